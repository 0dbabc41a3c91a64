// The area data of the index's map: lists, tables, the grid and markers.
#include "game/creature_index/area/index_area_data.h"

#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kMarkerMember = 0;
constexpr u32 kShapeMember = 2;

// A whole member, or null with size 0 when the archive, the member or the
// room for it is missing.
void *LoadWhole(u32 member, u32 heapId, u32 *size)
{
    *size = 0;
    if (!Archive_Exists(INDEX_AREA_ARCHIVE) || member >= Archive_GetMemberCountById(INDEX_AREA_ARCHIVE)) {
        return nullptr;
    }
    const u32 bytes = Archive_GetMemberSizeById(INDEX_AREA_ARCHIVE, member);
    if (bytes == 0) {
        return nullptr;
    }
    void *data = Archive_LoadMemberById(INDEX_AREA_ARCHIVE, member, heapId);
    if (data != nullptr) {
        *size = bytes;
    }
    return data;
}

bool Excluded(u32 id, const u32 *exclude, s32 excludeCount)
{
    for (s32 i = 0; exclude != nullptr && i < excludeCount; i++) {
        if (exclude[i] == id) {
            return true;
        }
    }
    return false;
}

// An id that names a record of a table of count records.
bool Usable(u32 id, u32 count)
{
    if (id == 0 || id >= count) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

bool IsArea(const u8 *grid, s32 width, s32 height, s32 column, s32 row)
{
    return column >= 0 && row >= 0 && column < width && row < height && grid[row * width + column] == 1;
}

struct TileRow {
    u8 bits;
    u8 tile;
};
constexpr TileRow kTiles[] = {
    { 0, 0 }, { 1, 2 }, { 2, 3 }, { 3, 6 }, { 4, 4 }, { 5, 7 }, { 6, 9 }, { 7, 12 }, { 8, 5 }, { 9, 8 },
    { 10, 10 }, { 11, 13 }, { 12, 11 }, { 13, 14 }, { 14, 15 }, { 15, 16 }, { 16, 17 }, { 18, 42 }, { 24, 46 },
    { 26, 39 }, { 32, 18 }, { 34, 43 }, { 36, 44 }, { 38, 38 }, { 48, 21 }, { 50, 33 }, { 64, 19 }, { 65, 40 },
    { 72, 47 }, { 73, 37 }, { 80, 22 }, { 88, 35 }, { 96, 24 }, { 112, 27 }, { 128, 20 }, { 129, 41 },
    { 132, 45 }, { 133, 36 }, { 144, 23 }, { 160, 25 }, { 164, 34 }, { 176, 28 }, { 192, 26 }, { 193, 32 },
    { 208, 29 }, { 224, 30 }, { 240, 31 },
};

} // namespace

u32 IndexArea_ListMember(u32 species, u32 kind)
{
    return INDEX_AREA_FIRST_LIST + INDEX_AREA_LIST_STRIDE * kind + species;
}

void IndexArea_LoadList(IndexAreaList *list, u32 species, u32 kind, u32 heapId)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return;
    }
    list->ids = nullptr;
    list->count = 0;
    if (kind >= INDEX_AREA_LIST_KINDS || species >= INDEX_AREA_LIST_STRIDE) {
        Debug_AssertFailed();
        return;
    }
    u32 size = 0;
    void *data = LoadWhole(IndexArea_ListMember(species, kind), heapId, &size);
    if (data == nullptr) {
        return;
    }
    list->ids = static_cast<u32 *>(data);
    list->count = static_cast<s32>(size / 4);
}

void IndexArea_FreeList(IndexAreaList *list)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // An empty list (missing member) has nothing to free.
    if (list->ids != nullptr) {
        Heap_Free(list->ids);
    }
    list->ids = nullptr;
    list->count = 0;
}

IndexAreaMarker *IndexArea_LoadMarkers(u32 heapId, u32 *count)
{
    u32 size = 0;
    void *data = LoadWhole(kMarkerMember, heapId, &size);
    const u32 n = size / sizeof(IndexAreaMarker);
    // A member too short for one record is no table.
    if (n == 0 && data != nullptr) {
        Heap_Free(data);
        data = nullptr;
    }
    if (count != nullptr) {
        *count = n;
    }
    return static_cast<IndexAreaMarker *>(data);
}

IndexAreaShape *IndexArea_LoadShapes(u32 heapId, u32 *count)
{
    u32 size = 0;
    void *data = LoadWhole(kShapeMember, heapId, &size);
    const u32 n = size / sizeof(IndexAreaShape);
    // A member too short for one record is no table.
    if (n == 0 && data != nullptr) {
        Heap_Free(data);
        data = nullptr;
    }
    if (count != nullptr) {
        *count = n;
    }
    return static_cast<IndexAreaShape *>(data);
}

void IndexArea_AddShape(u8 *grid, s32 width, s32 height, const IndexAreaShape *shape)
{
    if (grid == nullptr || shape == nullptr) {
        return;
    }
    if (shape->x + shape->width > width || shape->y + shape->height > height) {
        Debug_AssertFailed();
    }
    for (s32 r = 0; r < shape->height; r++) {
        for (s32 c = 0; c < shape->width; c++) {
            const s32 column = shape->x + c;
            const s32 row = shape->y + r;
            const s32 cell = r * shape->width + c;
            // Cells outside the grid, or past the 32 stored, are not drawn.
            if (column >= width || row >= height || cell >= static_cast<s32>(INDEX_AREA_SHAPE_CELLS)) {
                continue;
            }
            grid[row * width + column] = static_cast<u8>(grid[row * width + column] | shape->cells[cell]);
        }
    }
}

s32 IndexArea_AddShapes(u8 *grid, s32 width, s32 height, const IndexAreaShape *shapes, u32 shapeCount,
    const IndexAreaList *list, const u32 *exclude, s32 excludeCount)
{
    if (list == nullptr || list->ids == nullptr || shapes == nullptr) {
        return 0;
    }
    s32 added = 0;
    for (s32 i = 0; i + 1 < list->count; i++) {
        const u32 id = list->ids[i];
        if (Excluded(id, exclude, excludeCount) || !Usable(id, shapeCount)) {
            continue;
        }
        IndexArea_AddShape(grid, width, height, &shapes[id]);
        added++;
    }
    return added;
}

void IndexArea_PlaceMarker(SpriteHandle *sprite, s32 x0, s32 y0, s32 cellWidth, s32 cellHeight,
    const IndexAreaMarker *marker, u32 animation0, u32 animation1)
{
    if (sprite == nullptr || marker == nullptr) {
        return;
    }
    SpriteHandle_SetPosition(sprite, static_cast<s16>(x0 + cellWidth * marker->column),
        static_cast<s16>(y0 + cellHeight * marker->row));
    SpriteHandle_SetAnimation(sprite, marker->variant == 0 ? animation0 : animation1);
}

s32 IndexArea_PlaceMarkers(SpriteHandle *const *sprites, s32 first, s32 spriteCount, s32 x0, s32 y0, s32 cellWidth,
    s32 cellHeight, const IndexAreaMarker *markers, u32 markerCount, const IndexAreaList *list, u32 animation0,
    u32 animation1, const u32 *exclude, s32 excludeCount, s32 *placed)
{
    s32 next = first;
    s32 n = 0;
    if (list != nullptr && list->ids != nullptr && markers != nullptr && sprites != nullptr) {
        for (s32 i = 0; i + 1 < list->count; i++) {
            const u32 id = list->ids[i];
            if (Excluded(id, exclude, excludeCount) || !Usable(id, markerCount)) {
                continue;
            }
            // No sprite is left for further markers.
            if (next >= spriteCount) {
                Debug_AssertFailed();
                break;
            }
            IndexArea_PlaceMarker(sprites[next], x0, y0, cellWidth, cellHeight, &markers[id], animation0, animation1);
            next++;
            n++;
        }
    }
    if (placed != nullptr) {
        *placed = n;
    }
    return next;
}

u8 IndexArea_OutlineTile(u32 bits)
{
    for (const TileRow &row : kTiles) {
        if (row.bits == bits) {
            return row.tile;
        }
    }
    Debug_AssertFailed();
    return 0;
}

void IndexArea_Outline(u8 *grid, s32 width, s32 height)
{
    if (grid == nullptr) {
        return;
    }
    for (s32 row = 0; row < height; row++) {
        for (s32 column = 0; column < width; column++) {
            if (grid[row * width + column] != 0) {
                continue;
            }
            u32 bits = 0;
            bits |= IsArea(grid, width, height, column, row - 1) ? 0x01 : 0;
            bits |= IsArea(grid, width, height, column, row + 1) ? 0x02 : 0;
            bits |= IsArea(grid, width, height, column - 1, row) ? 0x04 : 0;
            bits |= IsArea(grid, width, height, column + 1, row) ? 0x08 : 0;
            if ((bits & 0x05) == 0 && IsArea(grid, width, height, column - 1, row - 1)) {
                bits |= 0x10;
            }
            if ((bits & 0x09) == 0 && IsArea(grid, width, height, column + 1, row - 1)) {
                bits |= 0x20;
            }
            if ((bits & 0x06) == 0 && IsArea(grid, width, height, column - 1, row + 1)) {
                bits |= 0x40;
            }
            if ((bits & 0x0A) == 0 && IsArea(grid, width, height, column + 1, row + 1)) {
                bits |= 0x80;
            }
            grid[row * width + column] = IndexArea_OutlineTile(bits);
        }
    }
}

void IndexArea_DrawGrid(Window *window, const void *sheet, u32 sheetWidth, u32 sheetHeight, u32 tileSize,
    const u8 *grid, s32 gridWidth, s32 gridHeight, s32 x, s32 y)
{
    if (window == nullptr || sheet == nullptr || grid == nullptr || tileSize == 0 || sheetWidth < tileSize) {
        return;
    }
    const u32 columns = sheetWidth / tileSize;
    for (s32 row = 0; row < gridHeight; row++) {
        for (s32 column = 0; column < gridWidth; column++) {
            const u32 n = grid[row * gridWidth + column];
            if (n == 0) {
                continue;
            }
            const u32 sx = tileSize * (n % columns);
            const u32 sy = tileSize * (n / columns);
            // A tile past the sheet's end is not drawn.
            if (sy + tileSize > sheetHeight) {
                continue;
            }
            Window_BlitBitmapRect(window, sheet, static_cast<u16>(sx), static_cast<u16>(sy),
                static_cast<u16>(sheetWidth), static_cast<u16>(sheetHeight),
                static_cast<u16>(x + static_cast<s32>(tileSize) * column),
                static_cast<u16>(y + static_cast<s32>(tileSize) * row), static_cast<u16>(tileSize),
                static_cast<u16>(tileSize));
        }
    }
}

bool IndexArea_ListHas(const IndexAreaList *list, u32 id)
{
    for (s32 i = 0; list != nullptr && list->ids != nullptr && i + 1 < list->count; i++) {
        if (list->ids[i] == id) {
            return true;
        }
    }
    return false;
}
