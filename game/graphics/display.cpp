/*
 * Controls the visible layers, VRAM banks and screen order, and hands out palette addresses.
 * Toggles decide from the masks in sMainLayers and sSubLayers, not from the registers. The Write
 * functions touch only the register and the Reset functions only the variable, so the two can
 * differ until a Set or an effective toggle writes the whole mask again.
 */
#include "game/graphics/display.h"

#include "game/system/frame/top_screen.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

namespace {

constexpr u32 kLayerShift = 8;
constexpr u32 kLayerBits = 0x1Fu << kLayerShift;

u32 sMainLayers;
u32 sSubLayers;

u32 WriteLayerBits(EngineRegisters &engine, u32 mask)
{
    engine.dispcnt = (engine.dispcnt & ~kLayerBits) | (mask << kLayerShift & kLayerBits);
    return engine.dispcnt;
}

// The test looks at the mask as a whole. With layers 0b00011 and mask 0b00110, showing returns
// 0b00010 and changes nothing, while hiding flips both bits to 0b00101 and so turns layer 2 on.
// Values of on other than 0 and 1 flip without a test.
u32 ToggleLayers(u32 *layers, u32 mask, u32 on, u32 (*write)(u32))
{
    u32 m = mask & 0xFF;
    if (on == 1) {
        if ((*layers & m) != 0) {
            return *layers & m;
        }
    } else if (on == 0 && (*layers & m) == 0) {
        return 0;
    }
    *layers ^= m;
    return write(*layers);
}

u16 *Palette(u32 offset)
{
    return reinterpret_cast<u16 *>(PaletteImage + offset);
}

} // namespace

u32 Display_WriteMainLayerBits(u32 mask)
{
    return WriteLayerBits(DisplayRegisters.main, mask);
}

u32 Display_WriteSubLayerBits(u32 mask)
{
    return WriteLayerBits(DisplayRegisters.sub, mask);
}

void Display_ResetMainLayers()
{
    sMainLayers = 0;
}

void Display_ResetSubLayers()
{
    sSubLayers = 0;
}

u32 Display_ToggleMainLayers(u32 mask, u32 on)
{
    return ToggleLayers(&sMainLayers, mask, on, Display_WriteMainLayerBits);
}

void Display_ShowMainLayers(u32 mask, u32 on)
{
    // One at a time: a toggle of a partly shown mask flips all of it.
    for (u32 layer = 0; layer < 5; ++layer) {
        if ((mask & 1u << layer) != 0) {
            Display_ToggleMainLayers(1u << layer, on);
        }
    }
}

u32 Display_ToggleSubLayers(u32 mask, u32 on)
{
    return ToggleLayers(&sSubLayers, mask, on, Display_WriteSubLayerBits);
}

void Display_ShowSubLayers(u32 mask, u32 on)
{
    for (u32 layer = 0; layer < 5; ++layer) {
        if ((mask & 1u << layer) != 0) {
            Display_ToggleSubLayers(1u << layer, on);
        }
    }
}

// The variable keeps the mask as given, while the register takes only its low five bits.
void Display_SetMainLayers(u32 mask)
{
    sMainLayers = mask;
    Display_WriteMainLayerBits(mask);
}

void Display_SetSubLayers(u32 mask)
{
    sSubLayers = mask;
    Display_WriteSubLayerBits(mask);
}

u32 Display_GetMainLayers()
{
    return sMainLayers;
}

void Display_SetVramBanks(const VramBankTemplate *banks)
{
    static const GxVramPurpose kPurposes[] = {
        GX_VRAM_PURPOSE_BG,
        GX_VRAM_PURPOSE_BG_EXT_PLTT,
        GX_VRAM_PURPOSE_SUB_BG,
        GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT,
        GX_VRAM_PURPOSE_OBJ,
        GX_VRAM_PURPOSE_OBJ_EXT_PLTT,
        GX_VRAM_PURPOSE_SUB_OBJ,
        GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT,
        GX_VRAM_PURPOSE_TEX,
        GX_VRAM_PURPOSE_TEX_PLTT,
    };
    // Paired with kPurposes by index, so both lists must keep the same order and length.
    const u32 masks[] = {
        banks->mainBg,
        banks->mainBgExtPalette,
        banks->subBg,
        banks->subBgExtPalette,
        banks->mainObj,
        banks->mainObjExtPalette,
        banks->subObj,
        banks->subObjExtPalette,
        banks->texture,
        banks->texturePalette,
    };
    // All purposes are released before the first is set, because a bank may move from one purpose
    // to another.
    for (GxVramPurpose purpose : kPurposes) {
        GX_ResetBankFor(purpose);
    }
    for (int i = 0; i < 10; i++) {
        GX_SetBankFor(kPurposes[i], masks[i]);
    }
}

void Display_EnableBothScreens()
{
    GX_DisplayOn();
    // The sub engine knows only display modes 0 (off) and 1, so setting the one bit is enough.
    DisplayRegisters.sub.dispcnt |= 1u << DISPCNT_DISPLAY_MODE_SHIFT;
}

void Display_EnableSubScreen()
{
    DisplayRegisters.sub.dispcnt |= 1u << DISPCNT_DISPLAY_MODE_SHIFT;
}

void Display_SetTopEngine(u32 mainOnTop)
{
    if (mainOnTop != 0) {
        DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
    } else {
        DisplayRegisters.powcnt &= static_cast<u16>(~POWCNT_MAIN_ON_TOP);
    }
}

void Display_ApplyScreenSwap()
{
    Display_SetTopEngine(System_GetTopScreen() == 0 ? 1 : 0);
}

u16 *PaletteRam_GetMainBg()
{
    return Palette(MAIN_BG_PALETTE_OFFSET);
}

u16 *PaletteRam_GetSubBg()
{
    return Palette(SUB_BG_PALETTE_OFFSET);
}

u16 *PaletteRam_GetMainObj()
{
    return Palette(MAIN_OBJ_PALETTE_OFFSET);
}

u16 *PaletteRam_GetSubObj()
{
    return Palette(SUB_OBJ_PALETTE_OFFSET);
}

u32 PaletteRam_GetMainBgSize()
{
    return PALETTE_SIZE;
}

u32 PaletteRam_GetSubBgSize()
{
    return PALETTE_SIZE;
}
