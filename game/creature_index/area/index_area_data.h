#pragma once
// Where a species lives: archive 188's marker and shape tables and the
// area lists of each species, and the helpers that turn them into a byte
// grid (areas ORed in, then outlined), a drawing of the grid from a tile
// sheet and marker sprites.
//
// A list's last u32 is not an area: every operation stops before it.
// Bounds: the data is clipped where it is used. Area ids of 0 or past a
// table are skipped; shape cells outside the grid are skipped and cells
// past a shape's 32 stored bytes count as empty; markers past the sprite
// count are not placed. Each of these is also a failed check.
//
// Sources: index_area_data.cpp.
#include "zul/types.h"

struct SpriteHandle;
struct Window;

inline constexpr u32 INDEX_AREA_ARCHIVE = 188;
inline constexpr u32 INDEX_AREA_LIST_KINDS = 10;
inline constexpr u32 INDEX_AREA_LIST_STRIDE = 495;
inline constexpr u32 INDEX_AREA_FIRST_LIST = 4;
inline constexpr u32 INDEX_AREA_SHAPE_CELLS = 32;
inline constexpr s32 INDEX_AREA_GRID_SIZE = 30;
inline constexpr u32 INDEX_AREA_MARKER_COUNT = 44;

struct IndexAreaMarker {
    u8 column;
    u8 row;
    u8 variant;
    u8 reserved;
};
static_assert(sizeof(IndexAreaMarker) == 4);

struct IndexAreaShape {
    u8 x;
    u8 y;
    u8 width;
    u8 height;
    u8 cells[INDEX_AREA_SHAPE_CELLS];
};
static_assert(sizeof(IndexAreaShape) == 36);

struct IndexAreaList {
    u32 *ids; // owned
    s32 count; // the final element included
};

// The member of a species' list of a kind (0-9).
u32 IndexArea_ListMember(u32 species, u32 kind);
// An empty list (count 0) when the archive or member is missing or short.
void IndexArea_LoadList(IndexAreaList *list, u32 species, u32 kind, u32 heapId);
void IndexArea_FreeList(IndexAreaList *list);
// Null and count 0 when missing.
IndexAreaMarker *IndexArea_LoadMarkers(u32 heapId, u32 *count);
IndexAreaShape *IndexArea_LoadShapes(u32 heapId, u32 *count);

void IndexArea_AddShape(u8 *grid, s32 width, s32 height, const IndexAreaShape *shape);
// Adds the shapes of every area of the list but the excluded ones; the
// number added.
s32 IndexArea_AddShapes(u8 *grid, s32 width, s32 height, const IndexAreaShape *shapes, u32 shapeCount,
    const IndexAreaList *list, const u32 *exclude, s32 excludeCount);
void IndexArea_PlaceMarker(SpriteHandle *sprite, s32 x0, s32 y0, s32 cellWidth, s32 cellHeight,
    const IndexAreaMarker *marker, u32 animation0, u32 animation1);
// Places the list's markers from sprite first on; the next free sprite,
// the number placed in placed.
s32 IndexArea_PlaceMarkers(SpriteHandle *const *sprites, s32 first, s32 spriteCount, s32 x0, s32 y0, s32 cellWidth,
    s32 cellHeight, const IndexAreaMarker *markers, u32 markerCount, const IndexAreaList *list, u32 animation0,
    u32 animation1, const u32 *exclude, s32 excludeCount, s32 *placed);
// The outline tile of a set of neighbour bits (0 for a set not in the table).
u8 IndexArea_OutlineTile(u32 bits);
void IndexArea_Outline(u8 *grid, s32 width, s32 height);
// Sheet width and height in pixels; a tile n at column n mod (width /
// tile size), row n div (width / tile size) of the sheet.
void IndexArea_DrawGrid(Window *window, const void *sheet, u32 sheetWidth, u32 sheetHeight, u32 tileSize,
    const u8 *grid, s32 gridWidth, s32 gridHeight, s32 x, s32 y);
// Whether the list holds the id among its areas (the last element not).
bool IndexArea_ListHas(const IndexAreaList *list, u32 id);
