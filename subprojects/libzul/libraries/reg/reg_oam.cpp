/*
 * Looks up OBJ dimensions in a table by size and shape.
 */
#include "reg/reg_oam.h"

namespace {

struct ObjSize {
    u8 width;
    u8 height;
};

// [size][shape]
const ObjSize kObjSizes[4][4] = {
    { { 8, 8 }, { 16, 8 }, { 8, 16 }, { 8, 8 } },
    { { 16, 16 }, { 32, 8 }, { 8, 32 }, { 8, 8 } },
    { { 32, 32 }, { 32, 16 }, { 16, 32 }, { 8, 8 } },
    { { 64, 64 }, { 64, 32 }, { 32, 64 }, { 8, 8 } },
};

} // namespace

void Oam_GetObjSize(u32 shape, u32 size, u32 *width, u32 *height)
{
    // Masking keeps both indices inside the table; shape 1, size 2 gives 32 x 16.
    const ObjSize &entry = kObjSizes[size & 3][shape & 3];
    *width = entry.width;
    *height = entry.height;
}
