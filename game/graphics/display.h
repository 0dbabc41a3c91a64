#pragma once
// Display helpers every screen uses: the visible-layer masks of both
// screens, the VRAM bank setup from a template, turning the displays on,
// which engine drives the top screen, and the palette image.
#include "zul/types.h"

// Bits 0-3 BG0-BG3, bit 4 OBJ: the order of dispcnt bits 8-12.
constexpr u32 DISPLAY_LAYER_BG0 = 1u << 0;
constexpr u32 DISPLAY_LAYER_BG1 = 1u << 1;
constexpr u32 DISPLAY_LAYER_BG2 = 1u << 2;
constexpr u32 DISPLAY_LAYER_BG3 = 1u << 3;
constexpr u32 DISPLAY_LAYER_OBJ = 1u << 4;

// The engine's dispcnt bits 8-12 become the mask; returns the new dispcnt.
u32 Display_WriteMainLayerBits(u32 mask);
u32 Display_WriteSubLayerBits(u32 mask);
// The mask variable becomes 0; the register keeps showing the layers.
void Display_ResetMainLayers();
void Display_ResetSubLayers();
// Shows (on = 1) or hides (on = 0) the layers of the mask. Showing a mask
// of which a layer is already shown changes nothing and returns the shown
// part; hiding a mask of which none is shown changes nothing and returns 0.
// Otherwise the mask's layers flip and the new dispcnt is returned.
u32 Display_ToggleMainLayers(u32 mask, u32 on);
// Each layer of the mask shown (on = 1) or hidden, whatever the others are:
// what a caller of more than one layer means.
void Display_ShowMainLayers(u32 mask, u32 on);
u32 Display_ToggleSubLayers(u32 mask, u32 on);
void Display_ShowSubLayers(u32 mask, u32 on);
void Display_SetMainLayers(u32 mask);
void Display_SetSubLayers(u32 mask);
u32 Display_GetMainLayers();

// Bank masks of the VRAM purposes (gx/gx_vram.h bits), in this order.
struct VramBankTemplate {
    u32 mainBg;
    u32 mainBgExtPalette;
    u32 subBg;
    u32 subBgExtPalette;
    u32 mainObj;
    u32 mainObjExtPalette;
    u32 subObj;
    u32 subObjExtPalette;
    u32 texture;
    u32 texturePalette;
};
static_assert(sizeof(VramBankTemplate) == 40);

// Every purpose of the template back to CPU-direct, then each set from it.
void Display_SetVramBanks(const VramBankTemplate *banks);

void Display_EnableBothScreens();
void Display_EnableSubScreen();
// 1: the main engine drives the top screen.
void Display_SetTopEngine(u32 mainOnTop);
inline void Display_SetMainOnTop(u32 on)
{
    Display_SetTopEngine(on);
}
// The top-screen setting of the system (0: main on top) applied.
void Display_ApplyScreenSwap();

// Starts of the four palettes of the palette image.
u16 *PaletteRam_GetMainBg();
u16 *PaletteRam_GetSubBg();
u16 *PaletteRam_GetMainObj();
u16 *PaletteRam_GetSubObj();
u32 PaletteRam_GetMainBgSize();
u32 PaletteRam_GetSubBgSize();
