/*
 * Answers ground questions through a table of two functions, one for a tile's attribute and one
 * for the height at a point. OpsOf picks the table stored in the field system, so the queries
 * built on it need not know whether data comes from the loader's window or the preloaded buffer.
 * StepBlocked joins both: height difference first, then an optional gimmick, then the attribute.
 * Preloaded attributes can be read only between TerrainAttributes_LoadAll, which builds the
 * buffer, and TerrainAttributes_FreeAll, which releases it.
 */
#include "game/field_events/tasks/terrain_ops.h"

#include "game/field/map/land_data.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr s32 kTile = 0x10000;
constexpr s32 kBlockTiles = static_cast<s32>(LAND_DATA_BLOCK_TILES);
constexpr s32 kBlock = kTile * kBlockTiles;

// Both tables last for the whole program, so a pointer handed out by TerrainAttributes_SelectOps
// is never freed.
const TerrainOps kStreamed { TerrainOps_GetAttributeStreamed, TerrainOps_GetHeightStreamed };
const TerrainOps kPreloaded { TerrainOps_GetAttributePreloaded, TerrainOps_GetHeightPreloaded };

const TerrainOps *OpsOf(const FieldSystem *fieldSystem)
{
    const auto *ops = static_cast<const TerrainOps *>(fieldSystem->terrainAttributeOps);
    return ops != nullptr ? ops : &kStreamed;
}

// The floor of a fixed-point coordinate in tiles.
s32 TileOf(s32 coordinate)
{
    // The shift rounds down, so -1 gives tile -1; a division would give 0 and merge it with the
    // first tile.
    return coordinate >> 16;
}

u16 AttributeOf(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, bool *loaded)
{
    u16 attribute = TILE_ATTRIBUTES_NONE;
    *loaded = OpsOf(fieldSystem)->getAttribute(fieldSystem, tileX, tileZ, &attribute) != 0;
    return attribute;
}

// Far past any matrix (16,384 tiles) a tile's centre is held at that
// distance, so that no later sum leaves the fixed-point range.
s32 TileCentre(s32 tile)
{
    constexpr s64 kLimit = s64 { 1 } << 30;
    // Tile 3 has its centre at 3 x 65536 + 32768 = 229376. The sum is made in 64 bits because a
    // 32-bit product would overflow from tile 32768 on, before the clamp could act.
    const s64 centre = s64 { tile } * kTile + kTile / 2;
    return static_cast<s32>(std::clamp<s64>(centre, -kLimit, kLimit));
}

// Compares the ground at the tile's centre with the object's height: ground 81920 higher gives 1,
// 81919 higher gives 0. A null kind is accepted here because the operations, which store through
// their pointer unchecked, write into a local first.
s32 HeightDelta(FieldSystem *fieldSystem, s32 objectHeight, s32 tileX, s32 tileZ, u8 *kind)
{
    u8 found = TERRAIN_HEIGHT_NONE;
    const s32 centreX = TileCentre(tileX);
    const s32 centreZ = TileCentre(tileZ);
    // Held in 64 bits so that the subtractions below cannot overflow when the heights are far
    // apart.
    const s64 height = OpsOf(fieldSystem)->getHeight(fieldSystem, objectHeight, centreX, centreZ, &found);
    if (kind != nullptr) {
        *kind = found;
    }
    if (height - objectHeight >= TERRAIN_STEP_HEIGHT_LIMIT) {
        return 1;
    }
    if (objectHeight - height >= TERRAIN_STEP_HEIGHT_LIMIT) {
        return -1;
    }
    return 0;
}

// Shared by the step tests: the delta first, then (for the player) the
// gimmick, then the tile.
bool StepBlocked(FieldSystem *fieldSystem, s32 objectHeight, s32 tileX, s32 tileZ, s8 *delta, bool askGimmick)
{
    u8 kind = TERRAIN_HEIGHT_NONE;
    const s32 d = HeightDelta(fieldSystem, objectHeight, tileX, tileZ, &kind);
    if (delta != nullptr) {
        *delta = static_cast<s8>(d);
    }
    // A height difference settles the answer before the gimmick or the attribute is asked; the
    // delta is already stored for the caller.
    if (d != 0) {
        return true;
    }
    int blocked = 0;
    // A nonzero return means the gimmick has decided. Its answer stands even when it lets the step
    // through, so the tile's collision bit is then not looked at.
    if (askGimmick && MapGimmick_CheckCollision(fieldSystem, tileX, tileZ, objectHeight, &blocked) != 0) {
        return blocked != 0;
    }
    bool loaded = false;
    const u16 attribute = AttributeOf(fieldSystem, tileX, tileZ, &loaded);
    // A tile whose attribute cannot be read does not stop the step; only the height and gimmick
    // tests above can refuse it.
    if (!loaded) {
        return false;
    }
    if (TileAttribute_IsBlocked(attribute)) {
        return true;
    }
    // The behaviour blocks only when the area height was the one chosen; the same tile is open
    // when its height came from the plates.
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

// Gathers up to two candidate heights, one from the plates of the block under the point and one
// from a height area covering its tile, then picks one. With neither, the result is 0 and the kind
// stays TERRAIN_HEIGHT_NONE.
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
    // The offset from the origin position is turned into tiles, then the origin's own tile is
    // added, because both lookups below take tiles counted that way.
    const s32 tileX = TileOf(localX) + LandDataLoader_GetOriginX(loader);
    const s32 tileZ = TileOf(localZ) + LandDataLoader_GetOriginZ(loader);

    s32 plates = 0;
    bool hasPlates = false;
    u32 position = 0;
    // A point before the origin gets no plates: % keeps a negative sign, so the place within the
    // block would come out wrong.
    if (localX >= 0 && localZ >= 0 && LandDataLoader_FindBlockForTile(loader, tileX, tileZ, &position)) {
        const LandDataBlock *block = LandDataLoader_GetBlock(loader, position);
        if (block != nullptr && block->heights != nullptr) {
            // Block-local: relative to the centre of the block the point lies in.
            const s32 inBlockX = localX % kBlock - kBlock / 2;
            // A block of 32 tiles is 0x200000 wide, so a local value of 0x210000 leaves 0x10000
            // and becomes -0xF0000 from the centre.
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
        // The area wins only when it is both higher than the plates and strictly nearer to the
        // current height. With plates 0 and area 0x30000, a current height of 0x28000 takes the
        // area, while 0x10000 stays on the plates; a tie also stays on the plates.
        const bool areaNearer = std::llabs(s64 { area } - currentHeight) < std::llabs(s64 { plates } - currentHeight);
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
    const auto *buffer = static_cast<const u8 *>(fieldSystem->terrainAttributes);
    const MapMatrix *matrix = fieldSystem->mapMatrix;
    *attribute = 255;
    // Negative tiles must be refused before the division, since -1 / 32 is 0 and would pass for
    // the first block.
    if (buffer == nullptr || matrix == nullptr || tileX < 0 || tileZ < 0) {
        return 0;
    }
    const s32 width = MapMatrix_GetWidth(matrix);
    const s32 blockX = tileX / kBlockTiles;
    const s32 blockZ = tileZ / kBlockTiles;
    if (blockX >= width || blockZ >= MapMatrix_GetHeight(matrix)) {
        return 0;
    }
    const s32 cell = blockX + width * blockZ;
    // The buffer has a slot byte only for the first 226 cells; a larger index would read into the
    // attributes that follow them.
    if (cell >= static_cast<s32>(TERRAIN_PRELOADED_CELLS)) {
        return 0;
    }
    const u8 slot = buffer[cell];
    if (slot >= TERRAIN_PRELOADED_BLOCKS) {
        return 0;
    }
    const u32 entry = static_cast<u32>(tileZ % kBlockTiles) * LAND_DATA_BLOCK_TILES + static_cast<u32>(tileX % kBlockTiles);
    // For tile (35, 40) on a matrix 4 blocks wide, the cell is 1 + 4 x 1 = 5 and the entry 8 x 32
    // + 3 = 259. If that cell holds slot 2, the word starts at byte 226 + 2 x 2048 + 518 = 4840,
    // low byte first.
    const u8 *bytes = buffer + TERRAIN_PRELOADED_CELLS + slot * TERRAIN_PRELOADED_BLOCK_SIZE + entry * 2;
    *attribute = static_cast<u16>(bytes[0] | bytes[1] << 8);
    return 1;
}

s32 TerrainOps_GetHeightPreloaded(FieldSystem *fieldSystem, s32, s32 x, s32 z, u8 *kind)
{
    const LandDataLoader *loader = fieldSystem->landDataLoader;
    const MapMatrix *matrix = fieldSystem->mapMatrix;
    const s32 tileX = x / kTile;
    const s32 tileZ = z / kTile;
    // Off the matrix the loader has nothing to say.
    const bool onMatrix = matrix != nullptr && tileX >= 0 && tileZ >= 0 && tileX / kBlockTiles < MapMatrix_GetWidth(matrix)
        && tileZ / kBlockTiles < MapMatrix_GetHeight(matrix);
    const bool held = loader != nullptr && onMatrix && LandDataLoader_FindBlockForTile(loader, tileX, tileZ, nullptr);
    *kind = held ? TERRAIN_HEIGHT_PLATES : TERRAIN_HEIGHT_NONE;
    return 0;
}

void TerrainAttributes_LoadAll(FieldSystem *fieldSystem, u32 blockCount)
{
    // Every distinct block is loaded; the mode's count is only what it expects.
    (void)blockCount;
    // An existing copy is kept as it is, so a different matrix needs TerrainAttributes_FreeAll
    // first.
    if (fieldSystem->terrainAttributes != nullptr) {
        return;
    }
    auto *buffer = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_FIELD, TERRAIN_PRELOADED_SIZE));
    if (buffer == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Each cell starts without a slot, so the cells skipped below already read as unreadable.
    std::memset(buffer, TERRAIN_PRELOADED_NO_SLOT, TERRAIN_PRELOADED_CELLS);
    std::memset(buffer + TERRAIN_PRELOADED_CELLS, 0xFF, TERRAIN_PRELOADED_SIZE - TERRAIN_PRELOADED_CELLS);
    fieldSystem->terrainAttributes = buffer;

    const MapMatrix *matrix = fieldSystem->mapMatrix;
    const u32 cells = matrix == nullptr ? 0 : u32 { MapMatrix_GetWidth(matrix) } * MapMatrix_GetHeight(matrix);
    u16 ids[TERRAIN_PRELOADED_BLOCKS] {};
    u32 count = 0;
    // A matrix with too many cells is reported, but its first 226 cells are still filled.
    bool bad = cells > TERRAIN_PRELOADED_CELLS;
    for (u32 cell = 0; cell < cells && cell < TERRAIN_PRELOADED_CELLS; ++cell) {
        const u16 id = MapMatrix_GetLandDataId(matrix, static_cast<s32>(cell));
        if (id == MAP_MATRIX_NO_LAND_DATA) {
            continue;
        }
        u32 slot = 0;
        // Cells with the same id share one slot: ids 7, 9, 7 give slots 0, 1, 0.
        while (slot < count && ids[slot] != id) {
            ++slot;
        }
        if (slot == count) {
            // With all 16 slots taken the cell keeps its no-slot byte, but the scan goes on
            // because later cells may repeat an id that has a slot.
            if (count == TERRAIN_PRELOADED_BLOCKS) {
                bad = true;
                continue;
            }
            ids[count++] = id;
        }
        buffer[cell] = static_cast<u8>(slot);
    }

    ArchiveHandle *archive = count == 0 ? nullptr : Archive_Open(ARCHIVE_ID_LAND_DATA, HEAP_ID_FIELD);
    bool readable[TERRAIN_PRELOADED_BLOCKS] {};
    for (u32 slot = 0; slot < count && archive != nullptr; ++slot) {
        u8 *area = buffer + TERRAIN_PRELOADED_CELLS + slot * TERRAIN_PRELOADED_BLOCK_SIZE;
        // An id past the archive's last member counts as size 0 and fails the test below, without
        // its size being asked for.
        const u32 size = ids[slot] < Archive_GetMemberCount(archive) ? Archive_GetMemberSize(archive, ids[slot]) : 0;
        if (size >= LAND_DATA_HEADER_SIZE + TERRAIN_PRELOADED_BLOCK_SIZE
            && Archive_ReadMemberPart(archive, ids[slot], LAND_DATA_HEADER_SIZE, TERRAIN_PRELOADED_BLOCK_SIZE, area)
                == TERRAIN_PRELOADED_BLOCK_SIZE) {
            readable[slot] = true;
        } else {
            bad = true;
        }
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    } else if (count != 0) {
        bad = true;
    }
    // Slots were handed out before the archive was read, so cells of a block that failed are reset
    // here; otherwise filler or a partial read would pass for attributes. When the archive did not
    // open, no slot is readable and every cell is reset.
    for (u32 cell = 0; cell < TERRAIN_PRELOADED_CELLS; ++cell) {
        if (buffer[cell] < TERRAIN_PRELOADED_BLOCKS && !readable[buffer[cell]]) {
            buffer[cell] = TERRAIN_PRELOADED_NO_SLOT;
        }
    }
    if (bad) {
        Debug_AssertFailed();
    }
}

void TerrainAttributes_FreeAll(FieldSystem *fieldSystem)
{
    if (fieldSystem->terrainAttributes != nullptr) {
        Heap_Free(fieldSystem->terrainAttributes);
        // Clearing the pointer makes later preloaded reads return 0, lets this be called twice and
        // allows TerrainAttributes_LoadAll to build a new copy.
        fieldSystem->terrainAttributes = nullptr;
    }
}

s32 TerrainAttributes_GetHeight(FieldSystem *fieldSystem, s32 currentHeight, s32 x, s32 z, u8 *kind)
{
    // kind must not be null, because the operations store into it unchecked.
    return OpsOf(fieldSystem)->getHeight(fieldSystem, currentHeight, x, z, kind);
}

bool TerrainAttributes_IsBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ)
{
    bool loaded = false;
    const u16 attribute = AttributeOf(fieldSystem, tileX, tileZ, &loaded);
    return loaded && TileAttribute_IsBlocked(attribute);
}

u32 TerrainAttributes_GetBehavior(FieldSystem *fieldSystem, s32 tileX, s32 tileZ)
{
    bool loaded = false;
    const u16 attribute = AttributeOf(fieldSystem, tileX, tileZ, &loaded);
    // A tile that reads but holds TILE_ATTRIBUTES_NONE gives the same answer as one that cannot be
    // read.
    return loaded && attribute != TILE_ATTRIBUTES_NONE ? TileAttribute_GetBehavior(attribute) : TERRAIN_BEHAVIOR_NOT_LOADED;
}

s32 FieldSystem_GetStepHeightDelta(FieldSystem *fieldSystem, const MapObject *object, s32 tileX, s32 tileZ, u8 *kind)
{
    return HeightDelta(fieldSystem, object->position.y, tileX, tileZ, kind);
}

bool FieldSystem_IsObjectMoveBlocked(FieldSystem *fieldSystem, const MapObject *object, s32 tileX, s32 tileZ, s8 *delta)
{
    return StepBlocked(fieldSystem, object->position.y, tileX, tileZ, delta, false);
}

bool FieldSystem_IsPlayerMoveBlocked(FieldSystem *fieldSystem, const MapObject *object, s32 tileX, s32 tileZ, s8 *delta)
{
    return StepBlocked(fieldSystem, object->position.y, tileX, tileZ, delta, true);
}

int FieldSystem_IsTerrainBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, s8 *heightFlag)
{
    return StepBlocked(fieldSystem, position->y, tileX, tileZ, heightFlag, false) ? 1 : 0;
}

int TerrainAttributes_IsStepBlocked(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ, u8 *heightFlag)
{
    s8 flag = 0;
    const bool blocked = StepBlocked(fieldSystem, position->y, tileX, tileZ, &flag, false);
    if (heightFlag != nullptr) {
        *heightFlag = static_cast<u8>(flag);
    }
    return blocked ? 1 : 0;
}
