/*
 * Answers what a tile holds, how high the ground is and whether a step is blocked, reading the
 * ground through the table of functions that OpsOf takes from the field system. The streamed
 * functions ask the land-data loader, while the preloaded ones index one flat array of attributes
 * and treat the ground as level. Both step tests end in StepBlocked, which needs the height query
 * first because the kind it reports decides how the tile's behaviour is judged.
 */
#include "game/field_events/terrain_ops.h"

#include "game/field/land_data.h"
#include "game/field/map_matrix.h"
#include "game/field/field_system.h"
#include "game/field/terrain_heights.h"
#include "game/system/frame/debug_assert.h"

#include <cstdlib>

namespace {

constexpr s32 kTile = 0x10000;
constexpr s32 kBlock = kTile * static_cast<s32>(LAND_DATA_BLOCK_TILES);

const TerrainOps kStreamed { TerrainOps_GetAttributeStreamed, TerrainOps_GetHeightStreamed };
const TerrainOps kPreloaded { TerrainOps_GetAttributePreloaded, TerrainOps_GetHeightPreloaded };

const TerrainOps *OpsOf(const FieldSystem *fieldSystem)
{
    const auto *ops = static_cast<const TerrainOps *>(fieldSystem->terrainAttributeOps);
    // Falling back to a table here means the callers can use the result without a null check.
    return ops != nullptr ? ops : &kStreamed;
}

// The floor of a fixed-point coordinate in tiles.
s32 TileOf(s32 coordinate)
{
    // Rounds toward the lower tile for negative values as well: -0x8000 gives -1, not 0.
    return coordinate >> 16;
}

u16 AttributeOf(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, bool *loaded)
{
    u16 attribute = TILE_ATTRIBUTES_NONE;
    *loaded = OpsOf(fieldSystem)->getAttribute(fieldSystem, tileX, tileZ, &attribute) != 0;
    return attribute;
}

// Shared by both step tests: flag 1 higher, -1 lower, else 0.
int StepBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, s8 *heightFlag)
{
    u8 kind = TERRAIN_HEIGHT_NONE;
    const s32 centreX = tileX * kTile + kTile / 2;
    const s32 centreZ = tileZ * kTile + kTile / 2;
    const s32 height = OpsOf(fieldSystem)->getHeight(fieldSystem, position->y, centreX, centreZ, &kind);
    // The 64-bit difference keeps two distant heights of opposite sign from overflowing.
    const s64 difference = s64 { height } - position->y;
    s8 flag = 0;
    // The limit itself already counts: from a position at 0, ground at 81920 sets flag 1, ground
    // at 81919 leaves 0, and ground at -81920 sets -1.
    if (std::llabs(difference) >= TERRAIN_STEP_HEIGHT_LIMIT) {
        flag = difference > 0 ? 1 : -1;
    }
    if (heightFlag != nullptr) {
        *heightFlag = flag;
    }
    if (flag != 0) {
        return 1;
    }
    bool loaded = false;
    const u16 attribute = AttributeOf(fieldSystem, tileX, tileZ, &loaded);
    // Here an unreadable attribute blocks the step just as the collision bit does, so nothing
    // walks onto ground that is not loaded.
    if (!loaded || TileAttribute_IsBlocked(attribute)) {
        return 1;
    }
    // Only reached on readable, open ground within the height limit; the behaviour then matters
    // only if the height came from a height area.
    return kind == TERRAIN_HEIGHT_AREA && TileAttribute_GetBehavior(attribute) == TILE_BEHAVIOR_BLOCKED_ON_AREA;
}

} // namespace

void TerrainAttributes_SelectOps(const TerrainOps **out, u32 kind)
{
    switch (kind) {
    case TERRAIN_OPS_STREAMED:
        *out = &kStreamed;
        break;
    case TERRAIN_OPS_PRELOADED:
        *out = &kPreloaded;
        break;
    default:
        Debug_AssertFailed();
        *out = &kStreamed;
        break;
    }
}

int TerrainOps_GetAttributeStreamed(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute)
{
    const LandDataLoader *loader = fieldSystem->landDataLoader;
    u32 position = 0;
    if (loader == nullptr || !LandDataLoader_FindBlockForTile(loader, tileX, tileZ, &position)) {
        *attribute = 255;
        return 0;
    }
    *attribute = LandDataLoader_GetTileAttributeInBlock(loader, position, tileX, tileZ);
    return 1;
}

// Looks for a plate height and an area height independently, so a point with no held block can
// still stand on an area. The origin's y is taken off the current height for the plate lookup and
// added to whichever height is returned.
s32 TerrainOps_GetHeightStreamed(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind)
{
    const LandDataLoader *loader = fieldSystem->landDataLoader;
    *kind = TERRAIN_HEIGHT_NONE;
    if (loader == nullptr) {
        return 0;
    }
    const FixedVec3 *origin = LandDataLoader_GetOriginPosition(loader);
    const s32 localX = x - origin->x;
    const s32 localZ = z - origin->z;
    const s32 tileX = TileOf(localX) + LandDataLoader_GetOriginX(loader);
    const s32 tileZ = TileOf(localZ) + LandDataLoader_GetOriginZ(loader);

    s32 plates = 0;
    bool hasPlates = false;
    u32 position = 0;
    // The sign tests protect the remainders below, which would turn negative for a point before
    // the origin.
    if (localX >= 0 && localZ >= 0 && LandDataLoader_FindBlockForTile(loader, tileX, tileZ, &position)) {
        const LandDataBlock *block = LandDataLoader_GetBlock(loader, position);
        if (block != nullptr && block->heights != nullptr) {
            // Block-local: relative to the centre of the block the point lies in.
            const s32 inBlockX = localX % kBlock - kBlock / 2;
            // Moves the range from 0 up to the block width so that it centres on 0: the block's
            // near edge becomes -kBlock / 2 and its middle 0.
            const s32 inBlockZ = localZ % kBlock - kBlock / 2;
            hasPlates = HeightData_GetHeight(currentHeight - origin->y, inBlockX, inBlockZ, block->heights, &plates) != 0;
        }
    }
    s32 area = 0;
    bool hasArea = false;
    u32 n = 0;
    const auto *areas = static_cast<const HeightAreas *>(fieldSystem->heightAreas);
    if (areas != nullptr && HeightAreas_Find(tileX, tileZ, areas, &n)) {
        area = HeightAreas_GetHeight(n, areas);
        hasArea = true;
    }
    s32 height = 0;
    if (hasPlates && hasArea) {
        const bool areaNearer = std::llabs(s64 { area } - currentHeight) < std::llabs(s64 { plates } - currentHeight);
        // Both conditions must hold, so an area at or below the plates is never chosen, however
        // near it is. With plates 0, area 0x20000 and current height 0x18000, the distances are
        // 0x18000 and 0x8000, and the area is taken.
        const bool useArea = plates < area && areaNearer;
        height = useArea ? area : plates;
        *kind = useArea ? TERRAIN_HEIGHT_AREA : TERRAIN_HEIGHT_PLATES;
    } else if (hasPlates) {
        height = plates;
        *kind = TERRAIN_HEIGHT_PLATES;
    } else if (hasArea) {
        height = area;
        *kind = TERRAIN_HEIGHT_AREA;
    } else {
        return 0;
    }
    return height + origin->y;
}

int TerrainOps_GetAttributePreloaded(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, u16 *attribute)
{
    const auto *attributes = static_cast<const u16 *>(fieldSystem->terrainAttributes);
    const MapMatrix *matrix = fieldSystem->mapMatrix;
    // Without a matrix both bounds become 0, so the range test below refuses every tile and no
    // separate null check is needed.
    const s32 tilesPerRow = matrix == nullptr ? 0 : MapMatrix_GetWidth(matrix) * static_cast<s32>(LAND_DATA_BLOCK_TILES);
    const s32 rows = matrix == nullptr ? 0 : MapMatrix_GetHeight(matrix) * static_cast<s32>(LAND_DATA_BLOCK_TILES);
    if (attributes == nullptr || tileX < 0 || tileZ < 0 || tileX >= tilesPerRow || tileZ >= rows) {
        *attribute = 255;
        return 0;
    }
    *attribute = attributes[tileZ * tilesPerRow + tileX];
    return 1;
}

// Reports plates for every point, so the height-area rule in StepBlocked does not apply with these
// operations.
s32 TerrainOps_GetHeightPreloaded(FieldSystem *, s32, s32, s32, u8 *kind)
{
    *kind = TERRAIN_HEIGHT_PLATES;
    return 0;
}

s32 TerrainOps_GetHeight(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind)
{
    return OpsOf(fieldSystem)->getHeight(fieldSystem, currentHeight, x, z, kind);
}

u32 TerrainAttributes_GetBehavior(FieldSystem *fieldSystem, s32 tileX, s32 tileZ)
{
    bool loaded = false;
    const u16 attribute = AttributeOf(fieldSystem, tileX, tileZ, &loaded);
    // Both a failed read and the TILE_ATTRIBUTES_NONE word end as TERRAIN_BEHAVIOR_NOT_LOADED, so
    // callers have one value to test.
    return loaded && attribute != TILE_ATTRIBUTES_NONE ? TileAttribute_GetBehavior(attribute) : TERRAIN_BEHAVIOR_NOT_LOADED;
}

int FieldSystem_IsTerrainBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, s8 *heightFlag)
{
    return StepBlocked(fieldSystem, position, tileX, tileZ, heightFlag);
}

int TerrainAttributes_IsStepBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, u8 *heightFlag)
{
    // StepBlocked needs a signed flag to write to; the local also lets the caller pass null.
    s8 flag = 0;
    const int blocked = StepBlocked(fieldSystem, position, tileX, tileZ, &flag);
    if (heightFlag != nullptr) {
        *heightFlag = static_cast<u8>(flag);
    }
    return blocked;
}
