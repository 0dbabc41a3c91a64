/*
 * Finds placed building models among the props of the loaded land-data blocks, by id and
 * optionally within a rectangle. The public searches are thin wrappers that pass Find a list of
 * ids and the outputs they want. Prop positions are relative to their block's centre, so Find adds
 * that centre before comparing with a rectangle in whole-matrix coordinates. Hidden props still
 * match, since only inUse is tested.
 */
#include "game/field/map/map_props.h"

#include "game/field/map/land_data.h"
#include "game/field/process/field_system.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr s32 kTileSize = 0x10000;
constexpr s32 kBlockSize = 32 * kTileSize;

bool Inside(const MapPropRect *rect, s32 x, s32 z)
{
    return x >= rect->minX && x <= rect->maxX && z >= rect->minZ && z <= rect->maxZ;
}

// The first prop of the four blocks (inside the rectangle when there is
// one) whose id the list holds (walked in order for each prop).
bool Find(const FieldSystem *fieldSystem, const u32 *ids, u32 count, const MapPropRect *rect, MapProp **out,
    u32 *outId, u32 *outBlock)
{
    const LandDataLoader *loader = fieldSystem != nullptr ? fieldSystem->landDataLoader : nullptr;
    if (loader == nullptr || ids == nullptr) {
        return false;
    }
    for (u32 n = 0; n < LAND_DATA_WINDOW_BLOCKS; ++n) {
        MapProp *props = LandDataLoader_GetBlockProps(loader, n);
        const s32 index = LandDataLoader_GetBlockMatrixIndex(loader, n);
        if (props == nullptr || index == LAND_DATA_NO_BLOCK) {
            continue;
        }
        FixedVec3 origin {};
        FieldSystem_GetBlockOrigin(static_cast<u32>(index), loader->width, &origin);
        for (u32 slot = 0; slot < MAP_PROPS_PER_BLOCK; ++slot) {
            MapProp *prop = &props[slot];
            if (prop->inUse == 0
                || (rect != nullptr && !Inside(rect, prop->position.x + origin.x, prop->position.z + origin.z))) {
                continue;
            }
            for (u32 i = 0; i < count; ++i) {
                if (prop->buildingId != ids[i]) {
                    continue;
                }
                // Outputs are written on a match alone, so a failed search leaves the caller's
                // values as they were.
                if (out != nullptr) {
                    *out = prop;
                }
                if (outId != nullptr) {
                    *outId = ids[i];
                }
                if (outBlock != nullptr) {
                    *outBlock = static_cast<u32>(index);
                }
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Tile (10, 20) with offset (-1, 0), width 2 and depth 1 gives x 0x90000 to 0xB0000 and z 0x140000
// to 0x150000.
void MapProp_MakeSearchRect(s32 tileX, s32 tileZ, s32 offsetX, s32 offsetZ, s32 width, s32 depth, MapPropRect *rect)
{
    const s32 x = tileX + offsetX;
    const s32 z = tileZ + offsetZ;
    if (x < 0 || z < 0 || x + width < 0 || z + depth < 0 || width < 0 || depth < 0) {
        Debug_AssertFailed();
    }
    *rect = { x * kTileSize, z * kTileSize, (x + width) * kTileSize, (z + depth) * kTileSize };
}

// In a 30-wide matrix block 65 is column 5, row 2, so its centre is x 0xB00000, z 0x500000.
void FieldSystem_GetBlockOrigin(u32 blockIndex, u32 matrixWidth, FixedVec3 *out)
{
    // A width of 0 becomes 1 to keep the division valid.
    const u32 width = matrixWidth != 0 ? matrixWidth : 1;
    *out = { static_cast<s32>(blockIndex % width) * kBlockSize + kBlockSize / 2, 0,
        static_cast<s32>(blockIndex / width) * kBlockSize + kBlockSize / 2 };
}

bool MapProp_FindInRect(const FieldSystem *fieldSystem, u32 buildingId, const MapPropRect *rect, MapProp **out)
{
    // A null rectangle fails here, because Find would take it as no limit and search everywhere.
    return rect != nullptr && Find(fieldSystem, &buildingId, 1, rect, out, nullptr, nullptr);
}

bool MapProp_FindAnyInRect(const FieldSystem *fieldSystem, const u32 *buildingIds, u32 count,
    const MapPropRect *rect, MapProp **out, u32 *outBuildingId)
{
    // Only the low 8 bits of the count are used, so 256 would search for nothing.
    return rect != nullptr && Find(fieldSystem, buildingIds, count & 0xFF, rect, out, outBuildingId, nullptr);
}

bool FieldSystem_FindPropByModel(const FieldSystem *fieldSystem, u32 buildingId, MapProp **out, u32 *outBlock)
{
    return Find(fieldSystem, &buildingId, 1, nullptr, out, nullptr, outBlock);
}

bool FieldSystem_FindPropByModels(const FieldSystem *fieldSystem, const u32 *buildingIds, u32 count, MapProp **out,
    u32 *outBuildingId)
{
    return Find(fieldSystem, buildingIds, count & 0xFF, nullptr, out, outBuildingId, nullptr);
}
