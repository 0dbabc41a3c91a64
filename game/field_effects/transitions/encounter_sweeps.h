#pragma once
// The window sweeps of the battle-start transitions: the strip split
// (bands of the picture sliding apart), the corner wipe (the halves
// receding into opposite corners) and the zigzag reveal (a layer revealed
// from the right behind a toothed edge). Each changes the main screen's
// two windows per line from a handler in the field's H-blank dispatcher and
// per frame from a V-blank task, and sets the transition's subEffectDone
// one frame after its motion ends.
//
// Bounds: with no dispatcher or both of its slots taken a sweep runs
// without its line handler and still ends. Records live in heap 4; New
// returns null without room and every call takes a null record as nothing.
//
// Sources: encounter_sweeps.cpp.
#include "game/field_effects/transitions/encounter_ramps.h"
#include "zul/types.h"

struct EncounterEffect;
struct FieldHBlank;
struct FieldHBlankSlot;
struct SysTask;

inline constexpr u32 ENCOUNTER_SWEEP_PRIORITY = 1024;
inline constexpr u32 ZIGZAG_LINES = 192;

struct SweepLink {
    FieldHBlank *hblank;
    FieldHBlankSlot *slot;
    SysTask *frameTask;
    SysTask *setupTask;
    s32 *subEffectDone;
    u32 running;
};

struct StripSplit {
    AccelMotion offset;
    u32 bandHeight;
    u32 state;
    SweepLink link;
};

struct CornerWipe {
    AccelMotion x;
    AccelMotion y;
    u32 splitLine;
    u32 state;
    SweepLink link;
};

struct ZigzagReveal {
    LinearRamp edge;
    u32 state;
    u8 teeth[ZIGZAG_LINES];
    SweepLink link;
};

StripSplit *StripSplit_New();
void StripSplit_Start(EncounterEffect *effect, StripSplit *split, u32 bandHeight, s32 frames, s32 start, s32 end,
                      s32 velocity);
void StripSplit_Restart(EncounterEffect *effect, StripSplit *split, u32 bandHeight, s32 frames, s32 start, s32 end,
                        s32 velocity);
void StripSplit_End(StripSplit *split);
void StripSplit_Free(StripSplit *split);
// The per-line work for line L, for tests and the dispatcher.
void StripSplit_HBlank(StripSplit *split, u32 line);

CornerWipe *CornerWipe_New();
void CornerWipe_Start(EncounterEffect *effect, CornerWipe *wipe, s32 frames, s32 velocityX, s32 velocityY);
void CornerWipe_End(CornerWipe *wipe);
void CornerWipe_Free(CornerWipe *wipe);
void CornerWipe_HBlank(CornerWipe *wipe, u32 line);

ZigzagReveal *ZigzagReveal_New();
void ZigzagReveal_Start(EncounterEffect *effect, ZigzagReveal *reveal, s32 frames, u32 toothHeight, u32 toothDepth,
                        u32 insidePlanes, u32 outsidePlanes);
void ZigzagReveal_End(ZigzagReveal *reveal);
void ZigzagReveal_Free(ZigzagReveal *reveal);
void ZigzagReveal_HBlank(ZigzagReveal *reveal, u32 line);
