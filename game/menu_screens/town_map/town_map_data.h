#pragma once
// The town map's fixed data and the rules that read it: the block records
// of "data/tmap_block.dat" (a u32 count, then 24-byte records), the 20
// place markers, the 13 name substitutes, the cursor limits, the bottom
// map's scroll clamp and the recent-position marks.
//
// Bounds: a block file's count is capped by the whole records the file
// holds and by what the heap can give; a file cut short keeps its whole
// records; a missing file gives an empty table. Lookups outside the grid,
// the marker rows or the mark list answer nothing.
//
// Sources: town_map_data.cpp.
#include "zul/types.h"

inline constexpr const char *TOWN_MAP_BLOCK_FILE = "data/tmap_block.dat";
inline constexpr u32 TOWN_MAP_BLOCK_RECORD_SIZE = 24;
inline constexpr s32 TOWN_MAP_GRID_WIDTH = 30;
inline constexpr u32 TOWN_MAP_MARKER_COUNT = 20;
inline constexpr u32 TOWN_MAP_MAX_MARKS = 5;
inline constexpr s32 TOWN_MAP_CURSOR_MIN_X = 1;
inline constexpr s32 TOWN_MAP_CURSOR_MAX_X = 28;
inline constexpr s32 TOWN_MAP_CURSOR_MIN_Y = 6;
inline constexpr s32 TOWN_MAP_CURSOR_MAX_Y = 28;
inline constexpr s32 TOWN_MAP_DEFAULT_X = 3;
inline constexpr s32 TOWN_MAP_DEFAULT_Y = 27;
inline constexpr u16 TOWN_MAP_NO_TEXT = 0xFFFF;

struct TownMapBlock {
    u16 x;
    u16 y;
    u16 signKind;
    u16 signPicture;
    u16 textA;
    u16 textB;
    u16 textAX;
    u16 textAY;
    u16 textBX;
    u16 textBY;
    u16 features;
    u16 index;
};
static_assert(sizeof(TownMapBlock) == TOWN_MAP_BLOCK_RECORD_SIZE);

struct TownMapBlockTable {
    u32 count;
    TownMapBlock *blocks;
};

// Never null unless the heap cannot hold the table record itself.
TownMapBlockTable *TownMapBlockTable_Load(const char *path, u32 heapId);
void TownMapBlockTable_Free(TownMapBlockTable *table);
// The first record of the block decides: null when it needs features
// none of which are given, or when the block has no record.
const TownMapBlock *TownMapBlockTable_Find(const TownMapBlockTable *table, s32 x, s32 y, u32 features);

// Whether text A (0) or B (1) of the record may be drawn under its
// condition byte (0 for records past the opener's 200).
bool TownMapBlock_TextAllowed(const TownMapBlock *block, const u8 *conditions, u32 conditionCount, u32 which);

struct TownMapMarkerRow {
    u16 mapId;
    u8 frame;
    u8 paletteBase;
    u8 kind;
    u8 x;
    u8 y;
};
const TownMapMarkerRow *TownMapMarkers_GetRow(u32 row);
// The first row of the map whose kind accepts the block, or -1.
s32 TownMapMarkers_FindRow(u32 mapId, s32 x, s32 y);

// The map whose name a block shows: the substitute for map id 0 on its
// blocks, else the map id itself (map 0 elsewhere).
u32 TownMap_NameMapId(u32 mapId, s32 x, s32 y);
// The grid cell's map id (index x + 30 y), 0 outside the grid or without one.
u16 TownMapGrid_GetMapId(const u16 *grid, s32 x, s32 y);

// The bottom map's scroll for a cursor block before the clamp, and the
// clamp the layers take (x 8-248, y 80-304).
void TownMap_ScrollForBlock(s32 x, s32 y, s32 *scrollX, s32 *scrollY);
void TownMap_ClampScroll(s32 scrollX, s32 scrollY, s32 *layerX, s32 *layerY);
// The top screen's pixel of a block.
void TownMap_BlockPixel(s32 x, s32 y, s32 *pixelX, s32 *pixelY);

struct TownMapTrailStop;
struct TownMapRecentMark {
    s32 x;
    s32 y;
    u16 value;
    u16 index;
};
struct TownMapRecentMarks {
    u32 count;
    TownMapRecentMark marks[TOWN_MAP_MAX_MARKS];
    u32 current;
    u32 previous;
    u32 frames;
    bool shown;
};
// Marks from the opener's stops: the first stop not present ends the list,
// the player's block gets none and stops on one block share a mark.
void TownMapRecent_Build(TownMapRecentMarks *trail, const TownMapTrailStop *stops, u32 stopCount, s32 playerX, s32 playerY);
// A frame of the blink: true on the frames a mark changes (the first and
// every 26th after); the shown mark is then `previous`.
bool TownMapRecent_Blink(TownMapRecentMarks *trail);
