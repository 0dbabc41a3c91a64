#pragma once
// The interpolators the battle-start transitions move things with, the
// brightness ramp that applies its value at V-blank and the flash sequence
// every transition opens with.
//
// Bounds: a ramp of n frames gives n + 1 values, the last on the call that
// returns 1; later calls keep the end value and return 1. Zero frames count
// as one. Main thread only; the flash record lives in heap 4.
//
// Sources: encounter_ramps.cpp.
#include "zul/types.h"

struct SysTask;

inline constexpr u32 ENCOUNTER_HEAP = 4;
inline constexpr u32 ENCOUNTER_TASK_PRIORITY = 5;

struct LinearRamp {
    s32 value;
    s32 start;
    s32 delta;
    s32 step;
    s32 frames;
};

// Same fields, the values 20.12.
struct FxRamp {
    s32 value;
    s32 start;
    s32 delta;
    s32 step;
    s32 frames;
};

struct AccelMotion {
    s32 value;
    s32 start;
    s32 velocity;
    s32 acceleration;
    s32 t;
    s32 frames;
};

struct BrightnessRamp {
    LinearRamp ramp;
    u32 screen;  // 1 main, anything else sub
};

struct EncounterFlash {
    u32 state;
    u32 count;
    u32 done;
    u32 screen;
    s32 level;
    s32 otherLevel;
    BrightnessRamp flash;
    BrightnessRamp other;
    s32 *doneFlag;
};

void LinearRamp_Init(LinearRamp *ramp, s32 start, s32 end, s32 frames);
u32 LinearRamp_Step(LinearRamp *ramp);
void FxRamp_Init(FxRamp *ramp, s32 start, s32 end, s32 frames);
u32 FxRamp_Step(FxRamp *ramp);
void AccelMotion_Init(AccelMotion *motion, s32 start, s32 end, s32 velocity, s32 frames);
u32 AccelMotion_Step(AccelMotion *motion);

void BrightnessRamp_Init(BrightnessRamp *ramp, s32 from, s32 to, u32 screen, s32 frames);
// Steps, then applies the value at this frame's V-blank. The value travels
// in the apply task, so the ramp may be freed before that V-blank.
u32 BrightnessRamp_Step(BrightnessRamp *ramp);

void EncounterEffect_SetMasterBrightness(u32 screen, s32 level);
// The value is copied now and written at the next V-blank.
void EncounterEffect_SetMainBrightnessAtVBlank(const s32 *value);

// screen 1 or 2 (others are reported and taken as 1), count at least 1.
// Without heap room the flash is skipped: both screens take their end
// levels now and the done flag is 1 at once.
void EncounterFlash_Start(u32 screen, s32 level, s32 otherLevel, s32 *doneFlag, u32 count);
