#include "game/field/map_matrix.h"

#include "game/system/frame/debug_assert.h"

u8 MapMatrix_GetWidth(const MapMatrix *matrix)
{
    return matrix == nullptr ? 0 : matrix->width;
}

u8 MapMatrix_GetHeight(const MapMatrix *matrix)
{
    return matrix == nullptr ? 0 : matrix->height;
}

u16 MapMatrix_GetLandDataIdChecked(s32 cell, const MapMatrix *matrix)
{
    if (matrix == nullptr || cell < 0 || cell >= s32 { matrix->width } * matrix->height) {
        Debug_AssertFailed();
        return MAP_MATRIX_NO_LAND_DATA;
    }
    return matrix->landDataIds[cell];
}

u8 MapMatrix_GetAltitude(const MapMatrix *matrix, s32 x, s32 z, s32 rowWidth)
{
    const s32 n = x + z * rowWidth;
    if (matrix == nullptr || x < 0 || z < 0 || x >= rowWidth || n >= s32 { MAP_MATRIX_MAX_CELLS }) {
        Debug_AssertFailed();
        return 0;
    }
    return matrix->altitudes[n];
}
