/*
 * Sets the main engine's window, scroll, blend and mosaic values by writing fields of the shared
 * DisplayRegisters. Where a register also holds bits that belong to something else, the setter
 * clears its own field and merges the new value in; otherwise it overwrites the whole register.
 * Window, scroll and mosaic values are cut to their field width rather than rejected.
 */
#include "gx/gx_window_regs.h"

#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kWindowShift = 13;
constexpr u32 kWindowMask = DISPCNT_WIN0_ON | DISPCNT_WIN1_ON | DISPCNT_OBJ_WIN_ON;

// Six-bit window field: planes in bits 0-4, effects in bit 5 as a plain flag, so planes 0x11 with
// effects 2 gives 0x31.
u32 Area(u32 planes, u32 effects)
{
    return (planes & 0x1F) | (effects != 0 ? 0x20 : 0);
}

void SetInside(u32 shift, u32 planes, u32 effects)
{
    EngineRegisters &e = DisplayRegisters.main;
    // Window 0 sits at shift 0 and window 1 at shift 8; clearing just six bits keeps the other
    // window's field.
    e.winin = static_cast<u16>((e.winin & ~(0x3Fu << shift)) | Area(planes, effects) << shift);
}

u16 Span(u32 a, u32 b)
{
    // The first edge goes in the high byte. An edge of 256 wraps to 0.
    return static_cast<u16>((a & 0xFF) << 8 | (b & 0xFF));
}

} // namespace

void GX_SetWindow0InsidePlanes(u32 planes, u32 effects)
{
    SetInside(0, planes, effects);
}

void GX_SetWindow1InsidePlanes(u32 planes, u32 effects)
{
    SetInside(8, planes, effects);
}

void GX_SetWindowOutsidePlanes(u32 planes, u32 effects)
{
    EngineRegisters &e = DisplayRegisters.main;
    e.winout = static_cast<u16>((e.winout & ~0x3Fu) | Area(planes, effects));
}

void GX_SetWindow0Rect(u32 x1, u32 y1, u32 x2, u32 y2)
{
    DisplayRegisters.main.win0h = Span(x1, x2);
    DisplayRegisters.main.win0v = Span(y1, y2);
}

void GX_SetWindow1Rect(u32 x1, u32 y1, u32 x2, u32 y2)
{
    DisplayRegisters.main.win1h = Span(x1, x2);
    DisplayRegisters.main.win1v = Span(y1, y2);
}

void GX_SetVisibleWindows(u32 mask)
{
    EngineRegisters &e = DisplayRegisters.main;
    e.dispcnt = (e.dispcnt & ~kWindowMask) | (mask & 7) << kWindowShift;
}

u32 GX_GetVisibleWindows()
{
    return (DisplayRegisters.main.dispcnt & kWindowMask) >> kWindowShift;
}

void GX_SetBgOffset(u32 layer, s32 x, s32 y)
{
    if (layer >= 4) {
        return;
    }
    // Nine bits per axis, so a scroll of -1 is stored as 0x1FF.
    DisplayRegisters.main.bgofs[layer].ofs = (static_cast<u32>(x) & 0x1FF) | (static_cast<u32>(y) & 0x1FF) << 16;
}

u32 GX_GetVCount()
{
    return DisplayRegisters.vcount;
}

void GX_SetMainBlendAlpha(u32 firstPlanes, u32 secondPlanes, u32 eva, u32 evb)
{
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, firstPlanes, secondPlanes, eva, evb);
}

void GX_ChangeBlendAlpha(u32 eva, u32 evb)
{
    DisplayRegisters.main.blend.bldalpha = static_cast<u16>((eva & 0x1F) | (evb & 0x1F) << 8);
}

void GX_BlendNone()
{
    DisplayRegisters.main.blend.bldcnt = 0;
}

void GX_SetBgMosaicSize(u32 h, u32 v)
{
    u16 &mosaic = DisplayRegisters.main.mosaic;
    mosaic = static_cast<u16>((mosaic & 0xFF00) | (h & 0xF) | (v & 0xF) << 4);
}
