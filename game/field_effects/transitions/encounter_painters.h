#pragma once
// The window painters of the battle-start transitions: trailing
// rectangles that paint columns, 32 x 32 blocks that fall into rows until
// the screen is full, and eight wedges that close around the centre. They
// only write the pixel buffer of a 256 x 256 window; the transition makes
// the window and schedules its copy.
//
// Bounds: every fill is clipped to the window's buffer; a null record or
// window does nothing (steps return 1). Records come from the given heap
// (heap 4 for the tile fall's own record); New returns null without room.
//
// Sources: encounter_painters.cpp.
#include "game/field_effects/transitions/encounter_ramps.h"
#include "zul/types.h"

struct EncounterEffect;
struct Window;

inline constexpr u32 TILE_FALL_BLOCKS = 48;
inline constexpr u32 WEDGE_SECTORS = 8;

struct PaintRect {
    LinearRamp x;
    LinearRamp y;
    Window *window;
    u8 width;
    u8 height;
    u8 active;
    u8 colour;
};

struct TileFall {
    Window *window;
    PaintRect *blocks[TILE_FALL_BLOCKS];
    u8 next;
    u8 landed;
    u8 framesPerBlock;
    u8 interval;
    s8 countdown;
    u8 colour;
    u8 active;
};

struct WedgeSector {
    Window *window;
    LinearRamp angle;
    u8 active;
    u8 colour;
};

struct WedgeFill {
    WedgeSector *sectors[WEDGE_SECTORS];
    u8 active;
};

void Window_FillClippedRect(Window *window, s32 top, s32 bottom, s32 left, s32 right, u8 colour);
void Window_FillDoubleWedge(Window *window, u16 angleA, u16 angleB, u8 colour);
s32 EncounterEffect_Tan(u16 angle);

PaintRect *PaintRect_New(u32 heapId);
void PaintRect_Free(PaintRect *rect);
void PaintRect_StartTrail(PaintRect *rect, s32 x0, s32 x1, s32 y0, s32 y1, s32 frames, Window *window, u8 width,
                          u8 height, u8 colour);
u32 PaintRect_StepTrail(PaintRect *rect);
void PaintRect_StartBlock(PaintRect *rect, s32 x0, s32 x1, s32 y0, s32 y1, s32 frames, Window *window, u8 width,
                          u8 height, u8 colour);
u32 PaintRect_StepBlock(PaintRect *rect);

TileFall *TileFall_New(u32 heapId);
void TileFall_Free(TileFall *fill);
void TileFall_Start(TileFall *fill, u8 framesPerBlock, u8 interval, Window *window, u8 colour);
u32 TileFall_Step(TileFall *fill);

WedgeSector *WedgeSector_New(u32 heapId);
void WedgeSector_Free(WedgeSector *sector);
void WedgeSector_Start(WedgeSector *sector, u8 frames, u16 startAngle, u16 endAngle, Window *window, u8 colour);
u32 WedgeSector_Step(WedgeSector *sector);

WedgeFill *WedgeFill_New(u32 heapId);
void WedgeFill_Free(WedgeFill *fill);
void WedgeFill_Start(WedgeFill *fill, u8 frames, Window *window, u8 colour);
u32 WedgeFill_Step(WedgeFill *fill);

// The full-screen BG3 window the painters draw into, cleared, with colour 15
// black; null without the field's BG layers or room. Close clears the layer's
// tiles and map again (a null window does nothing).
Window *EncounterPaint_OpenWindow(EncounterEffect *effect);
void EncounterPaint_CloseWindow(EncounterEffect *effect, Window *window);
