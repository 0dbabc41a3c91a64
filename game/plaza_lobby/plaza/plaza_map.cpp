/*
 * Wraps a grid of plaza cells, filled from an archive member, and answers what stands on a cell. A
 * cell value carries an attribute in its low 15 bits and a marker above them; the lookups split
 * the two, and the attribute tests sort the first into kinds. The last two functions convert
 * between packed grid positions and world vectors.
 */
#include "game/plaza_lobby/plaza/plaza_map.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

struct PlazaMap {
    GridMap *grid;
};

namespace {

constexpr u32 kCellsMember = 0;
constexpr u32 kAttributeMask = 0x7FFF;
constexpr u32 kMarkerShift = 15;

u32 Value(const PlazaMap *map, s32 column, s32 row)
{
    return map != nullptr ? GridMap_GetAttribute(map->grid, column, row) : 0;
}

bool InRange(u32 value, u32 first, u32 last)
{
    return value >= first && value <= last;
}

} // namespace

// Only a failed allocation gives null. Without the archive or its cells the map is still returned,
// with the grid as GridMap_Create left it.
PlazaMap *PlazaMap_Create(u32 heapId)
{
    auto *map = static_cast<PlazaMap *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaMap)));
    if (map == nullptr) {
        return nullptr;
    }
    map->grid = GridMap_Create(PLAZA_MAP_WIDTH, PLAZA_MAP_HEIGHT, heapId);
    if (map->grid == nullptr) {
        Heap_Free(map);
        return nullptr;
    }
    if (Archive_Exists(PLAZA_MAP_ARCHIVE) && Archive_GetMemberCountById(PLAZA_MAP_ARCHIVE) > kCellsMember) {
        const u32 size = Archive_GetMemberSizeById(PLAZA_MAP_ARCHIVE, kCellsMember);
        void *cells = size != 0 ? Archive_LoadMemberByIdFromTail(PLAZA_MAP_ARCHIVE, kCellsMember, heapId) : nullptr;
        if (cells != nullptr) {
            GridMap_LoadCells(map->grid, cells, size);
            Heap_Free(cells);
        }
    }
    return map;
}

void PlazaMap_Delete(PlazaMap *map)
{
    if (map == nullptr) {
        return;
    }
    GridMap_Delete(map->grid);
    Heap_Free(map);
}

// The grid still belongs to the map and goes with it in PlazaMap_Delete.
GridMap *PlazaMap_GetGridMap(PlazaMap *map)
{
    return map != nullptr ? map->grid : nullptr;
}

u32 PlazaMap_GetWidth(const PlazaMap *map)
{
    return map != nullptr ? GridMap_GetWidth(map->grid) : 0;
}

// A null map counts as blocked everywhere, whereas its attributes and markers read as 0.
u32 PlazaMap_IsBlocked(const PlazaMap *map, s32 column, s32 row)
{
    return map != nullptr ? GridMap_IsBlocked(map->grid, column, row) : 1;
}

u32 PlazaMap_GetAttribute(const PlazaMap *map, s32 column, s32 row)
{
    return Value(map, column, row) & kAttributeMask;
}

// A cell value of 0x8003 gives marker 1 here and attribute 3 from PlazaMap_GetAttribute.
u32 PlazaMap_GetMarker(const PlazaMap *map, s32 column, s32 row)
{
    return Value(map, column, row) >> kMarkerShift;
}

// Searches row by row from the top left, with n counting matches from 0: for matches at (5, 1) and
// (2, 3), n = 1 gives (2, 3). Without such a match column and row are not written.
u32 PlazaMap_FindMarker(const PlazaMap *map, u32 marker, u16 *column, u16 *row, u32 n)
{
    if (map == nullptr) {
        return 0;
    }
    const s32 width = GridMap_GetWidth(map->grid);
    const s32 height = GridMap_GetHeight(map->grid);
    for (s32 y = 0; y < height; y++) {
        for (s32 x = 0; x < width; x++) {
            if (PlazaMap_GetMarker(map, x, y) != marker) {
                continue;
            }
            if (n-- == 0) {
                *column = static_cast<u16>(x);
                *row = static_cast<u16>(y);
                return 1;
            }
        }
    }
    return 0;
}

// The kinds cover 0 to 44 without overlap, except that the up-check values 39 to 41 are also check
// values. The marker bit has to be masked off first, or no range matches.
u32 PlazaMap_IsStepEventAttribute(u32 attribute)
{
    return attribute == 1 || InRange(attribute, 6, 35) || attribute == 44;
}

u32 PlazaMap_IsObjectAttribute(u32 attribute)
{
    return InRange(attribute, 2, 5);
}

u32 PlazaMap_IsUpCheckAttribute(u32 attribute)
{
    return InRange(attribute, 39, 41);
}

u32 PlazaMap_IsCheckAttribute(u32 attribute)
{
    return InRange(attribute, 36, 41) || attribute == 43;
}

u32 PlazaMap_IsFreeFloorAttribute(u32 attribute)
{
    return attribute == 0 || attribute == 42;
}

void PlazaMap_GridPosToVec(u32 position, FixedVec3 *vector)
{
    vector->x = static_cast<s32>(GridPos_X(position)) * FX_ONE;
    vector->y = 0;
    vector->z = static_cast<s32>(GridPos_Y(position)) * FX_ONE;
}

// The division drops the fraction, so x = 3.5 * FX_ONE falls in column 3. The height y is not
// used.
void PlazaMap_VecToGridPos(const FixedVec3 *vector, u32 *position)
{
    *position = GridPos_Pack(static_cast<u16>(vector->x / FX_ONE), static_cast<u16>(vector->z / FX_ONE));
}
