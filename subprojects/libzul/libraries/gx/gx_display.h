#pragma once
// Display control calls of the graphics library: power, interrupts, display
// on and off, graphics modes, master brightness, colour effects and the BG
// affine parameters. They write the register images of reg/reg_display.h.
#include "fx/fx_types.h"
#include "reg/reg_display.h"
#include "zul/types.h"

enum GxEngine {
    GX_ENGINE_MAIN = 0,
    GX_ENGINE_SUB = 1,
};

// Start-up: main engine on top, every engine powered, VRAM banks reset,
// 2D registers cleared and affine BGs at the identity matrix.
void GX_InitDisplay();

void GX_SetPower(u32 mask);        // powcnt bits 1, 2, 3 and 9
void GX_SetLcdPower(u32 on);
// 1: the main engine drives the top screen (powcnt bit 15); 0: the bottom.
void GX_SetDisplaySelect(u32 mainOnTop);
void GX_SetVCountCompare(u32 line);
u32 GX_EnableHBlankIrq(u32 on);    // previous state, 0 or 0x10
u32 GX_EnableVBlankIrq(u32 on);    // previous state, 0 or 8

u32 GX_IsDisplayOn();
void GX_DisplayOff();
void GX_DisplayOn();
void GX_SetGraphicsMode(u32 displayMode, u32 bgMode, u32 bg0Is3d);
void GX_SetSubBgMode(u32 bgMode);

// Level -16..16 on a master_bright image of either engine.
void GX_EncodeMasterBrightness(u16 *masterBright, s32 level);
s32 GX_DecodeMasterBrightness(const u16 *masterBright);

// All ones means plain CPU copies. Copies complete at once either way.
constexpr u32 GX_DMA_NOT_USE = 0xFFFFFFFF;
u32 GX_SetDmaChannel(u32 channel);
u32 GX_GetDmaChannel();

// Rotates and scales the BG about (centreX, centreY) and scrolls it to
// (x1, y1); the matrix is 20.12.
void GX_MakeBgAffineParams(BgAffineRegisters *block, const FixedMtx22 *matrix,
                           s32 centreX, s32 centreY, s32 x1, s32 y1);

void GX_SetBlendAlpha(BlendRegisters *group, u32 firstPlanes, u32 secondPlanes, u32 eva, u32 evb);
void GX_SetBlendBrightness(BlendRegisters *group, u32 planes, s32 level);
void GX_SetBlendBrightnessExt(BlendRegisters *group, u32 firstPlanes, u32 secondPlanes,
                              u32 eva, u32 evb, s32 level);
void GX_ChangeBlendBrightness(BlendRegisters *group, s32 level);

// The names the host and system core use for two of these calls.
inline void GX_SaveAndBlankDisplay() { GX_DisplayOff(); }
inline void GX_SetVCountMatchLine(u16 line) { GX_SetVCountCompare(line); }

// Library state back to its start values (display on, DMA channel 3).
void GX_ResetDisplayState();
