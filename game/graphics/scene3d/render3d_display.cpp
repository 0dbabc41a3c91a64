/*
 * Changes single fields of the display and geometry registers for the 3D set-up. The disp3dcnt
 * switches share one read-modify-write helper, the viewport goes into an image variable, and the
 * buffer swap is sent as a command.
 */
#include "game/graphics/scene3d/render3d_display.h"

#include "g3/g3_commands.h"
#include "g3/g3_viewport_image.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"

namespace {

void WriteBit(u32 bit, u32 on)
{
    u16 value = DisplayRegisters.disp3dcnt & static_cast<u16>(~DISP3DCNT_BITS_12_13);
    if (on != 0) {
        value |= static_cast<u16>(1u << bit);
    } else {
        value &= static_cast<u16>(~(1u << bit));
    }
    DisplayRegisters.disp3dcnt = value;
}

} // namespace

void Render3D_SetDisp3dBit1(u32 value)
{
    // Only bit 0 of the value counts, so 2 means off; the other switches take any non-zero value
    // as on.
    WriteBit(1, value & 1);
}

void Render3D_SetAlphaTest(u32 on, u16 reference)
{
    WriteBit(2, on);
    if (on != 0) {
        GeometryRegisters.alpha_test_ref = reference;
    }
}

void Render3D_SetDisp3dBit3(u32 on)
{
    WriteBit(3, on);
}

void Render3D_SetDisp3dBit4(u32 on)
{
    WriteBit(4, on);
}

void Render3D_SetDisp3dBit5(u32 on)
{
    WriteBit(5, on);
}

void Render3D_SetBg0Priority(u32 priority)
{
    u16 &control = DisplayRegisters.main.bgcnt[0];
    control = static_cast<u16>((control & ~BGCNT_PRIORITY_MASK) | (priority & BGCNT_PRIORITY_MASK));
}

void Render3D_SwapBuffersNow(u32 sortMode, u32 depthMode)
{
    GX_SwapBuffers(sortMode, depthMode);
}

void Render3D_SetViewport(u32 x1, u32 y1, u32 x2, u32 y2)
{
    // The coordinates are not masked, so each has to fit in 8 bits: 0, 0, 255, 191 packs to
    // 0xBFFF0000.
    GeometryViewportImage = x1 | y1 << 8 | x2 << 16 | y2 << 24;
}
