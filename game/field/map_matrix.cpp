/*
 * Reads sizes, land-data ids and altitudes from a map matrix stored row by row, with fixed
 * fallbacks for a null matrix or a cell out of range.
 */
#include "game/field/map_matrix.h"

#include "game/system/frame/debug_assert.h"

u32 MapMatrix_GetWidth(const MapMatrix *matrix)
{
    return matrix == nullptr ? 0 : matrix->width;
}

u32 MapMatrix_GetHeight(const MapMatrix *matrix)
{
    return matrix == nullptr ? 0 : matrix->height;
}

u16 MapMatrix_GetLandDataIdChecked(u32 n, const MapMatrix *matrix)
{
    if (matrix == nullptr || n >= u32 { matrix->width } * matrix->height || n >= MAP_MATRIX_MAX_CELLS) {
        Debug_AssertFailed();
        return MAP_MATRIX_EMPTY_CELL;
    }
    return matrix->landDataIds[n];
}

u8 MapMatrix_GetAltitude(const MapMatrix *matrix, u32 x, u32 z, u32 rowWidth)
{
    const u32 n = x + z * rowWidth;
    // Without the x test, x = 5 in rows of 5 would read the first cell of the next row.
    if (matrix == nullptr || x >= rowWidth || n >= MAP_MATRIX_MAX_CELLS) {
        Debug_AssertFailed();
        return 0;
    }
    return matrix->altitudes[n];
}
