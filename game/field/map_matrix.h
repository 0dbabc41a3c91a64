#pragma once
// The map matrix: the grid of land-data blocks a map is laid out on.
//
// Sources: map_matrix.cpp.
#include "zul/types.h"

inline constexpr u32 MAP_MATRIX_MAX_CELLS = 900;
inline constexpr u16 MAP_MATRIX_EMPTY_CELL = 0xFFFF;

struct MapMatrix {
    u8 width;
    u8 height;
    u16 id;
    u16 mapIds[MAP_MATRIX_MAX_CELLS];
    u8 altitudes[MAP_MATRIX_MAX_CELLS];
    u16 landDataIds[MAP_MATRIX_MAX_CELLS];
};

u32 MapMatrix_GetWidth(const MapMatrix *matrix);
u32 MapMatrix_GetHeight(const MapMatrix *matrix);
// 0xFFFF (empty) for a cell past the matrix.
u16 MapMatrix_GetLandDataIdChecked(u32 n, const MapMatrix *matrix);
// 0 for a cell past the matrix.
u8 MapMatrix_GetAltitude(const MapMatrix *matrix, u32 x, u32 z, u32 rowWidth);
