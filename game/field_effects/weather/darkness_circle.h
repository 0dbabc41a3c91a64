#pragma once
// The darkness weather's circle of light: per-line left and right edges of
// window 1 for a radius around a centre, the lower half mirroring the upper
// one. Lines the circle does not reach get a zero-width span at the centre.
// Inside window 1 every layer shows, outside it every layer but BG0.
//
// The game writes the current tables while the line handler reads the
// shown ones; a V-blank task swaps them. The host runs H-blank handlers
// once a frame outside any line, so it composes no circle: the handler
// then writes nothing and window 1 keeps its whole-screen rectangle.
//
// Sources: darkness_circle.cpp.
#include "game/field_effects/weather/weather_particles.h"
#include "zul/types.h"

struct FieldHBlank;
struct FieldHBlankSlot;
struct ScanlineBuffer;
struct SysTask;

inline constexpr u32 DARKNESS_CIRCLE_LINES = 192;

// radius is fx32; left and right hold DARKNESS_CIRCLE_LINES entries each.
void DarknessCircle_BuildTables(s32 radius, s32 centreX, s32 centreY, u16 *left, u16 *right);

struct DarknessCircle {
    s16 centreX;
    s16 centreY;
    FxLinearStep radius;
    FieldHBlank *hblank;
    FieldHBlankSlot *handler;
    ScanlineBuffer *left;
    ScanlineBuffer *right;
    SysTask *swapTask;
    SysTask *enableTask;
    SysTask *freeTask;
    s32 tweening;
    u16 leftA[DARKNESS_CIRCLE_LINES];
    u16 leftB[DARKNESS_CIRCLE_LINES];
    u16 rightA[DARKNESS_CIRCLE_LINES];
    u16 rightB[DARKNESS_CIRCLE_LINES];
};

// The dispatcher may be null (no line handler).
void DarknessCircle_Init(DarknessCircle *circle, FieldHBlank *hblank);
void DarknessCircle_Start(DarknessCircle *circle, s32 from, s32 to, s16 centreX, s16 centreY, s16 frames);
// 1 when the tween is done.
u32 DarknessCircle_Step(DarknessCircle *circle);
// Window 1 off, handler and tasks removed, buffers freed, record zeroed.
void DarknessCircle_Free(DarknessCircle *circle);
// Frees at the next V-blank.
void DarknessCircle_ScheduleFree(DarknessCircle *circle);
// Safe on a zeroed or freed record; removes a scheduled free first.
void DarknessCircle_Release(DarknessCircle *circle);
void DarknessCircle_HBlank(FieldHBlankSlot *slot, void *data);
