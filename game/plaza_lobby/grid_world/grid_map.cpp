/*
 * Steps packed pixel positions from cell to cell and answers what a map cell holds. A map is a
 * row-by-row array of 32-bit words: bit 0 says blocked, the bits above it are the attribute. Reads
 * go through one bounds check, and outside the map a cell counts as blocked with attribute 0, so
 * callers can ask about a neighbour without testing the edge.
 */
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_world_internal.h"
#include "game/system/memory/heap.h"

#include <cstring>

struct GridMap {
    u16 width;
    u16 height;
    // Owned by the map; null when width or height is 0, in which case no coordinate is inside.
    u32 *cells;
};

namespace {

// Has bit 0 set, so GridMap_IsBlocked reports cells outside the map, or a null map, as blocked.
constexpr u32 kOutside = 0xFFFFFFFFu;

// Negative coordinates read as large unsigned halves, so they fall outside.
bool Inside(const GridMap *map, s32 column, s32 row)
{
    if (map == nullptr) {
        GridWorld_Report("null map");
        return false;
    }
    return static_cast<u16>(column) < map->width && static_cast<u16>(row) < map->height;
}

u32 ReadCell(const GridMap *map, s32 column, s32 row)
{
    if (!Inside(map, column, row)) {
        return kOutside;
    }
    // With width 10, column 3 of row 2 is cell 2 * 10 + 3 = 23.
    return map->cells[static_cast<u32>(static_cast<u16>(row)) * map->width + static_cast<u16>(column)];
}

} // namespace

// The halves wrap at 16 bits: a step up from y 0 gives 65536 minus the cell size, which reads as a
// negative number when taken as signed. A bad direction returns the position unchanged.
u32 GridPos_Step(u32 position, u32 direction)
{
    u16 x = GridPos_X(position);
    u16 y = GridPos_Y(position);
    switch (direction) {
    case GRID_DIR_UP:
        y = static_cast<u16>(y - GRID_CELL_SIZE);
        break;
    case GRID_DIR_DOWN:
        y = static_cast<u16>(y + GRID_CELL_SIZE);
        break;
    case GRID_DIR_LEFT:
        x = static_cast<u16>(x - GRID_CELL_SIZE);
        break;
    case GRID_DIR_RIGHT:
        x = static_cast<u16>(x + GRID_CELL_SIZE);
        break;
    default:
        GridWorld_Report("direction above 3");
        break;
    }
    return GridPos_Pack(x, y);
}

u32 GridDir_Opposite(u32 direction)
{
    static const u8 kOpposite[4] = { GRID_DIR_DOWN, GRID_DIR_UP, GRID_DIR_RIGHT, GRID_DIR_LEFT };
    if (direction > GRID_DIR_RIGHT) {
        GridWorld_Report("direction above 3");
        return direction;
    }
    return kOpposite[direction];
}

GridMap *GridMap_Create(u16 width, u16 height, u32 heapId)
{
    auto *map = static_cast<GridMap *>(Heap_AllocFromHead(heapId, sizeof(GridMap)));
    const u32 bytes = static_cast<u32>(width) * height * sizeof(u32);
    u32 *cells = bytes != 0 ? static_cast<u32 *>(Heap_AllocFromHead(heapId, bytes)) : nullptr;
    if (map == nullptr || (bytes != 0 && cells == nullptr)) {
        GridWorld_Report("no room for a map");
        if (map != nullptr) {
            Heap_Free(map);
        }
        if (cells != nullptr) {
            Heap_Free(cells);
        }
        return nullptr;
    }
    // A new map has no blocked cells until GridMap_LoadCells fills it.
    if (cells != nullptr) {
        std::memset(cells, 0, bytes);
    }
    map->width = width;
    map->height = height;
    map->cells = cells;
    return map;
}

void GridMap_Delete(GridMap *map)
{
    if (map == nullptr) {
        return;
    }
    if (map->cells != nullptr) {
        Heap_Free(map->cells);
    }
    Heap_Free(map);
}

// Copies the cells, so the source can be released afterwards. Bytes beyond the map's size are
// ignored.
void GridMap_LoadCells(GridMap *map, const void *source, u32 sourceSize)
{
    if (map == nullptr || source == nullptr) {
        GridWorld_Report("null map or cells");
        return;
    }
    u32 bytes = static_cast<u32>(map->width) * map->height * sizeof(u32);
    if (sourceSize < bytes) {
        GridWorld_Report("short cell table");
        // Rounds down to whole cells: 10 bytes copy 2 cells. The remaining cells keep their former
        // values.
        bytes = sourceSize & ~3u;
    }
    if (bytes != 0) {
        std::memcpy(map->cells, source, bytes);
    }
}

u16 GridMap_GetWidth(const GridMap *map)
{
    return map != nullptr ? map->width : 0;
}

u16 GridMap_GetHeight(const GridMap *map)
{
    return map != nullptr ? map->height : 0;
}

u32 GridMap_IsBlocked(const GridMap *map, s32 column, s32 row)
{
    return ReadCell(map, column, row) & 1u;
}

u32 GridMap_GetAttribute(const GridMap *map, s32 column, s32 row)
{
    // Tested separately, because the outside value shifted down would look like a huge attribute.
    return Inside(map, column, row) ? ReadCell(map, column, row) >> 1 : 0;
}
