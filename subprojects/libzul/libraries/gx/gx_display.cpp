/*
 * Changes the display registers in DisplayRegisters with small read-modify-write calls, so bits
 * that a call does not own survive it. GX_DisplayOff, GX_DisplayOn and GX_SetGraphicsMode share
 * sDisplayOn and sSavedDisplayMode: switching off puts mode 0 in the main dispcnt and remembers
 * the real mode, and a mode chosen meanwhile waits until GX_DisplayOn shows it. The blend, master
 * brightness and affine calls keep no state here and work on the block the caller passes.
 */
#include "gx/gx_display.h"

#include "gx/gx_vram.h"

namespace {

// The LCD and main-on-top bits are left out, so GX_SetPower cannot change them.
constexpr u32 kPowerMask = POWCNT_2D_MAIN | POWCNT_3D_RENDER | POWCNT_3D_GEOMETRY | POWCNT_2D_SUB;
constexpr u32 kDefaultDmaChannel = 3;

u16 sDisplayOn = 1;
// A saved 0 makes GX_DisplayOn show mode 1.
u16 sSavedDisplayMode;
u32 sDmaChannel = kDefaultDmaChannel;

u16 EffectFor(s32 level)
{
    return level >= 0 ? 2 : 3;
}

u16 Magnitude(s32 level)
{
    // Negates in unsigned arithmetic, which stays defined even for the lowest s32; nothing is
    // clamped to 16.
    return static_cast<u16>(level < 0 ? 0u - static_cast<u32>(level) : static_cast<u32>(level));
}

} // namespace

void GX_ResetDisplayState()
{
    sDisplayOn = 1;
    sSavedDisplayMode = 0;
    sDmaChannel = kDefaultDmaChannel;
}

void GX_InitDisplay()
{
    DisplayRegisterImage &r = DisplayRegisters;
    r.powcnt |= POWCNT_MAIN_ON_TOP;
    GX_SetPower(kPowerMask);
    GX_SetLcdPower(1);
    GX_ResetBankState();
    r.dispstat = 0;
    // Clearing leaves the affine matrices all zero, so the loop below has to come after it. Its
    // 256 is 1.0 with 8 fraction bits.
    r.main = EngineRegisters{};
    r.sub = EngineRegisters{};
    EngineRegisters *engines[] = { &r.main, &r.sub };
    for (EngineRegisters *engine : engines) {
        engine->bg2.pa = 256;
        engine->bg2.pd = 256;
        engine->bg3.pa = 256;
        engine->bg3.pd = 256;
    }
}

void GX_SetPower(u32 mask)
{
    u16 &powcnt = DisplayRegisters.powcnt;
    powcnt = static_cast<u16>((powcnt & ~kPowerMask) | (mask & kPowerMask));
}

void GX_SetLcdPower(u32 on)
{
    u16 &powcnt = DisplayRegisters.powcnt;
    powcnt = static_cast<u16>(on ? powcnt | POWCNT_LCD : powcnt & ~POWCNT_LCD);
}

void GX_SetDisplaySelect(u32 mainOnTop)
{
    u16 &powcnt = DisplayRegisters.powcnt;
    powcnt = static_cast<u16>(mainOnTop ? powcnt | POWCNT_MAIN_ON_TOP : powcnt & ~POWCNT_MAIN_ON_TOP);
}

void GX_SetVCountCompare(u32 line)
{
    u16 &dispstat = DisplayRegisters.dispstat;
    dispstat = static_cast<u16>((dispstat & 0x3F) | (line & 0xFF) << 8 | (line & 0x100) >> 1);
}

static u32 SetDispstatBit(u16 bit, u32 on)
{
    u16 &dispstat = DisplayRegisters.dispstat;
    u32 previous = dispstat & bit;
    dispstat = static_cast<u16>(on ? dispstat | bit : dispstat & ~bit);
    return previous;
}

u32 GX_EnableHBlankIrq(u32 on)
{
    return SetDispstatBit(DISPSTAT_HBLANK_IRQ, on);
}

u32 GX_EnableVBlankIrq(u32 on)
{
    return SetDispstatBit(DISPSTAT_VBLANK_IRQ, on);
}

u32 GX_IsDisplayOn()
{
    return sDisplayOn;
}

void GX_DisplayOff()
{
    u32 &dispcnt = DisplayRegisters.main.dispcnt;
    sDisplayOn = 0;
    sSavedDisplayMode = static_cast<u16>((dispcnt & DISPCNT_DISPLAY_MODE_MASK) >> DISPCNT_DISPLAY_MODE_SHIFT);
    dispcnt &= ~DISPCNT_DISPLAY_MODE_MASK;
}

void GX_DisplayOn()
{
    u32 &dispcnt = DisplayRegisters.main.dispcnt;
    u32 mode = sSavedDisplayMode != 0 ? sSavedDisplayMode : 1;
    sDisplayOn = 1;
    dispcnt = (dispcnt & ~DISPCNT_DISPLAY_MODE_MASK) | (mode << DISPCNT_DISPLAY_MODE_SHIFT & DISPCNT_DISPLAY_MODE_MASK);
}

void GX_SetGraphicsMode(u32 displayMode, u32 bgMode, u32 bg0Is3d)
{
    u32 &dispcnt = DisplayRegisters.main.dispcnt;
    sSavedDisplayMode = static_cast<u16>(displayMode);
    // Mode 0 counts as switching the display off: a later non-zero mode is only saved, and appears
    // after GX_DisplayOn.
    if (displayMode == 0) {
        sDisplayOn = 0;
    }
    u32 shownMode = sDisplayOn ? displayMode : 0;
    // A BG mode above 7 spills into bit 3, as on the handheld.
    dispcnt = (dispcnt & ~0x000F000Fu) | bgMode | bg0Is3d << 3 | shownMode << DISPCNT_DISPLAY_MODE_SHIFT;
}

void GX_SetSubBgMode(u32 bgMode)
{
    u32 &dispcnt = DisplayRegisters.sub.dispcnt;
    dispcnt = (dispcnt & ~DISPCNT_BG_MODE_MASK) | (bgMode & DISPCNT_BG_MODE_MASK);
}

// Bits 14-15 hold the direction, 1 up and 2 down, and the low bits the magnitude: -16 becomes
// 0x8010. The level is not clamped here.
void GX_EncodeMasterBrightness(u16 *masterBright, s32 level)
{
    if (level == 0) {
        *masterBright = 0;
    } else if (level > 0) {
        *masterBright = static_cast<u16>(0x4000 | level);
    } else {
        *masterBright = static_cast<u16>(0x8000 | (0u - static_cast<u32>(level)));
    }
}

s32 GX_DecodeMasterBrightness(const u16 *masterBright)
{
    // 0x8010 has 2 in its top bits and 16 in the low five, giving -16; directions 0 and 3 read as
    // 0.
    s32 factor = *masterBright & 0x1F;
    switch (*masterBright >> 14) {
    case 1:
        return factor;
    case 2:
        return -factor;
    default:
        return 0;
    }
}

u32 GX_SetDmaChannel(u32 channel)
{
    // Waiting for the previous channel is a no-op: every copy is immediate.
    u32 previous = sDmaChannel;
    sDmaChannel = channel;
    return previous;
}

u32 GX_GetDmaChannel()
{
    return sDmaChannel;
}

void GX_MakeBgAffineParams(BgAffineRegisters *block, const FixedMtx22 *matrix,
                           s32 centreX, s32 centreY, s32 x1, s32 y1)
{
    // From 12 fraction bits to 8: 4096 (1.0) becomes 256.
    block->pa = static_cast<s16>(matrix->m[0][0] >> 4);
    block->pb = static_cast<s16>(matrix->m[0][1] >> 4);
    block->pc = static_cast<s16>(matrix->m[1][0] >> 4);
    block->pd = static_cast<s16>(matrix->m[1][1] >> 4);
    // 32-bit arithmetic that wraps like the handheld's, then an arithmetic shift.
    u32 dx = static_cast<u32>(x1) - static_cast<u32>(centreX);
    u32 dy = static_cast<u32>(y1) - static_cast<u32>(centreY);
    // With the identity matrix, centre 128 and x1 10, dx is -118 and x is 4096 * (-118 + 128) =
    // 40960, stored as 2560, which is 10.0 with 8 fraction bits.
    u32 x = static_cast<u32>(matrix->m[0][0]) * dx + static_cast<u32>(matrix->m[0][1]) * dy
        + static_cast<u32>(centreX) * 4096u;
    u32 y = static_cast<u32>(matrix->m[1][0]) * dx + static_cast<u32>(matrix->m[1][1]) * dy
        + static_cast<u32>(centreY) * 4096u;
    block->x = static_cast<s32>(x) >> 4;
    block->y = static_cast<s32>(y) >> 4;
}

void GX_SetBlendAlpha(BlendRegisters *group, u32 firstPlanes, u32 secondPlanes, u32 eva, u32 evb)
{
    group->bldcnt = static_cast<u16>(firstPlanes | 1 << 6 | secondPlanes << 8);
    group->bldalpha = static_cast<u16>(eva | (evb & 0xFF) << 8);
}

void GX_SetBlendBrightness(BlendRegisters *group, u32 planes, s32 level)
{
    // bldalpha keeps its old coefficients; GX_SetBlendBrightnessExt replaces them too.
    group->bldcnt = static_cast<u16>(planes | EffectFor(level) << 6);
    group->bldy = Magnitude(level);
}

void GX_SetBlendBrightnessExt(BlendRegisters *group, u32 firstPlanes, u32 secondPlanes,
                              u32 eva, u32 evb, s32 level)
{
    group->bldalpha = static_cast<u16>(eva | (evb & 0xFF) << 8);
    group->bldcnt = static_cast<u16>(firstPlanes | secondPlanes << 8 | EffectFor(level) << 6);
    group->bldy = Magnitude(level);
}

void GX_ChangeBlendBrightness(BlendRegisters *group, s32 level)
{
    // Swaps brighten (2) and darken (3) only when the sign calls for the other. Effects 0 and 1
    // stay, though bldy is still written. bldcnt 0xBF with level -4 becomes 0xFF, and bldy 4.
    u16 effect = (group->bldcnt >> 6) & 3;
    if (level < 0 && effect == 2) {
        group->bldcnt = static_cast<u16>((group->bldcnt & ~0xC0) | 3 << 6);
    } else if (level >= 0 && effect == 3) {
        group->bldcnt = static_cast<u16>((group->bldcnt & ~0xC0) | 2 << 6);
    }
    group->bldy = Magnitude(level);
}
