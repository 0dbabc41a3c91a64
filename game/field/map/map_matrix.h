#pragma once
// The map matrix: the grid of 32 x 32-tile land-data blocks a map is laid
// out on (matrix 0, 30 x 30, is shared by every outdoor map). Members of
// archive 41: width, height, two table flags, a name of at most 16 bytes,
// then map-header ids (16-bit), altitudes (8-bit) and land-data ids (16-bit,
// 0xFFFF none), W x H each, row by row. A member whose W x H passes 900 or
// whose tables run past its end is refused (reported, the matrix left
// empty: 0 x 0); a longer name keeps its first 16 bytes. The matrix id is
// kept whole (16 bits). Cell lookups report a cell outside the matrix and
// read the nearest cell inside it instead. Main thread only.
//
// Sources: map_matrix.cpp.
#include "zul/types.h"

inline constexpr u32 MAP_MATRIX_MAX_CELLS = 900;
inline constexpr u32 MAP_MATRIX_NAME_LENGTH = 16;
inline constexpr u32 MAP_MATRIX_WORLD_WIDTH = 30;
inline constexpr u16 MAP_MATRIX_NO_LAND_DATA = 0xFFFF;
inline constexpr u32 ARCHIVE_ID_MAP_MATRIX = 41;

struct MapMatrix {
    u8 width;
    u8 height;
    u16 matrixId;
    u16 mapIds[MAP_MATRIX_MAX_CELLS];
    u8 altitudes[MAP_MATRIX_MAX_CELLS];
    u16 landDataIds[MAP_MATRIX_MAX_CELLS];
    char name[MAP_MATRIX_NAME_LENGTH];
};

// Empty (0 x 0, id 0); null when the heap is full.
MapMatrix *MapMatrix_New();
MapMatrix *MapMatrix_NewFromHeap(u32 heapId);
void MapMatrix_Free(MapMatrix *matrix);
// The matrix the map's header names; cells without a map-id table get the
// map id. The member is read through a temporary block on heap 11.
void MapMatrix_Load(u32 mapId, MapMatrix *matrix);
void MapMatrix_Copy(const MapMatrix *source, MapMatrix *destination);

u8 MapMatrix_GetWidth(const MapMatrix *matrix);
u8 MapMatrix_GetHeight(const MapMatrix *matrix);
u16 MapMatrix_GetId(const MapMatrix *matrix);
u16 MapMatrix_GetLandDataId(const MapMatrix *matrix, s32 cell);
u16 MapMatrix_GetLandDataIdChecked(s32 cell, const MapMatrix *matrix);
u16 MapMatrix_GetMapIdAt(const MapMatrix *matrix, s32 x, s32 z);
u16 MapMatrix_GetMapIdAtIndex(const MapMatrix *matrix, s32 cell);
u8 MapMatrix_GetAltitude(const MapMatrix *matrix, s32 x, s32 z, s32 rowWidth);
// Reads another matrix member (its cells without a map-id table read 0).
u16 MapMatrix_GetMapIdInMatrix(u32 matrixId, s32 x, s32 z);

// Matrix 0's map ids (900 values, rows of 30) in a block of 1,800 bytes.
u16 *MapMatrix_LoadWorldMapIds(u32 heapId);
u16 MapMatrix_GetWorldMapId(const u16 *table, s32 x, s32 z);
void MapMatrix_FreeWorldMapIds(u16 *table);

// Story changes to the world matrix in memory (cells outside it are skipped).
void MapMatrix_ApplyWorldPatch1(MapMatrix *matrix);
void MapMatrix_ApplyWorldPatch2(MapMatrix *matrix);
