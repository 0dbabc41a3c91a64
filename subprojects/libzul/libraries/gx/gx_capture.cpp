/*
 * Packs display capture settings and the main engine's BG3 bitmap and affine settings into the
 * display register image.
 */
#include "gx/gx_capture.h"

#include "gx/gx_display.h"
#include "reg/reg_display.h"

void GX_SetCapture(u32 size, u32 mode, u32 sourceA, u32 sourceB, u32 destination, u32 eva, u32 evb)
{
    // Each field is masked to its width, so a large value cannot spill into its neighbour. The
    // armed bit goes in on every call.
    DisplayRegisters.dispcapcnt = (eva & 0x1F) | (evb & 0x1F) << 8 | (destination & 3) << 16 | (size & 3) << 20
        | (sourceA & 1) << 24 | (sourceB & 1) << 25 | (mode & 3) << 29 | GX_CAPTURE_ARMED;
}

u32 GX_GetCapture()
{
    return DisplayRegisters.dispcapcnt;
}

void GX_SetBg3DirectColorBitmap(u32 screenSize, u32 areaOver, u32 screenBase)
{
    // Only priority (bits 0-1) and mosaic (bit 6) survive from the old value. Screen base 4 and
    // size 1 add 0x4484.
    u16 &control = DisplayRegisters.main.bgcnt[3];
    // Bit 7 with bit 2 (the character base's low bit) selects the direct-colour bitmap.
    control = static_cast<u16>((control & 0x43) | 0x84 | (screenBase & 0x1F) << 8 | (areaOver & 1) << 13
                               | (screenSize & 3) << 14);
}

void GX_SetBg3Affine(const FixedMtx22 *matrix, s32 centreX, s32 centreY, s32 x, s32 y)
{
    GX_MakeBgAffineParams(&DisplayRegisters.main.bg3, matrix, centreX, centreY, x, y);
}
