#pragma once
// The ground of a land-data block: the 16-bit tile attributes and the
// height data, a set of sloped plates from which the ground height under a
// point is found, plus height areas (flat rectangles scripts raise or move).
// Height sections are checked where they are read: counts that do not fit
// the section or the 36,864-byte buffer, and plate, point, normal, constant
// or strip indexes past their arrays, leave the record unloaded.
//
// Sources: terrain_heights.cpp.
#include "zul/types.h"

struct ArchiveHandle;

inline constexpr u32 LAND_DATA_BLOCK_TILES = 32;
inline constexpr u32 LAND_DATA_TILE_COUNT = LAND_DATA_BLOCK_TILES * LAND_DATA_BLOCK_TILES;
inline constexpr u16 TILE_ATTRIBUTES_NONE = 0xFFFF;
inline constexpr u16 TILE_ATTRIBUTE_COLLISION = 0x8000;
inline constexpr u32 HEIGHT_BUFFER_SIZE = 36864;
inline constexpr u32 HEIGHT_SECTION_HEADER_SIZE = 16;
// More plates holding one point are not looked at.
inline constexpr u32 HEIGHT_MAX_CANDIDATES = 10;

inline u8 TileAttribute_GetBehavior(u16 attribute)
{
    return static_cast<u8>(attribute & 0xFF);
}

inline bool TileAttribute_IsBlocked(u16 attribute)
{
    return (attribute & TILE_ATTRIBUTE_COLLISION) != 0;
}

// Quadrant 0-3 of a tile in its block: x mod 32 of 16 or more adds 1,
// (index / tiles per row) mod 32 of 16 or more adds 2.
u32 LandData_GetTileQuadrant(u32 tileIndex, u32 tilesPerRow);

struct HeightPoint {
    s32 x;
    s32 z;
};

struct HeightNormal {
    s32 x;
    s32 y;
    s32 z;
};

struct HeightPlate {
    u16 pointA;
    u16 pointB;
    u16 normal;
    u16 constant;
};

struct HeightStrip {
    s32 zBound;
    u16 plateCount;
    u16 firstIndex;
};

static_assert(sizeof(HeightPoint) == 8 && sizeof(HeightNormal) == 12);
static_assert(sizeof(HeightPlate) == 8 && sizeof(HeightStrip) == 8);

struct HeightData {
    const HeightPlate *plates;
    const s32 *constants;
    const HeightStrip *strips;
    const u16 *plateIndices;
    const HeightPoint *points;
    const HeightNormal *normals;
    u32 loaded;
    u32 stripCount;
};

HeightData *HeightData_New(u32 heapId);
void HeightData_Free(HeightData *data);
void HeightData_Clear(HeightData *data);
void HeightData_MarkUnloaded(HeightData *data);

// 1 with the ground height at the block-local point, or 0 when the record
// is not loaded or no plate holds the point. Of several plates the one
// nearest to currentHeight wins, the earlier on a tie.
int HeightData_GetHeight(s32 currentHeight, s32 x, s32 z, const HeightData *data, s32 *height);

// The bytes of the six arrays a section's 16-byte header announces.
u32 HeightData_GetArraysSize(const u8 *header);
// The arrays' layout in the buffer from a section's 16-byte header: 1 when
// it fits sectionSize and the buffer (the record then points into the
// buffer, not loaded yet), else 0.
int HeightData_Layout(const u8 *header, u32 sectionSize, HeightData *data, void *buffer);
// After the arrays are read: 1 when every index stays inside its array
// (the record is marked loaded), else 0 (the record stays unloaded).
int HeightData_Validate(HeightData *data, const u8 *header);

// Reads a whole section at the file offset at once: 1 when loaded.
int HeightData_Load(ArchiveHandle *archive, u32 fileOffset, u32 sectionSize, HeightData *data, void *buffer);

struct HeightArea {
    s32 x;
    s32 z;
    s32 width;
    s32 depth;
    s32 height;
    u32 used;
};

struct HeightAreas {
    u32 count;
    HeightArea *entries;
};

HeightAreas *HeightAreas_New(u32 count, u32 heapId);
void HeightAreas_Set(u32 n, s32 x, s32 z, s32 width, s32 depth, s32 height, HeightAreas *areas);
void HeightAreas_SetHeight(u32 n, s32 height, HeightAreas *areas);
// 0 after the failed check for an entry past the count or unused.
s32 HeightAreas_GetHeight(u32 n, const HeightAreas *areas);
// 1 and the first used entry containing the tile, else 0.
int HeightAreas_Find(s32 x, s32 z, const HeightAreas *areas, u32 *n);
void HeightAreas_Free(HeightAreas *areas);
