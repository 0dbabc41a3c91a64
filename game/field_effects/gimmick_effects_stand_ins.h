#pragma once
// The gimmick maps' field effects as the field events ask for them. Each
// call keeps a record of what was asked so that the field's code can be
// checked. The clock room's rows, the random exit's markers (a trainer's
// beam, a door's model), loading a kind and kind 20's option (the emote
// icons' fog-off flag) also reach the field's effect manager
// (scene_effects.h, emote_effects.h); the sliding blocks (kind 31) are still
// only their record and show nothing. Main thread only.
//
// Sources: gimmick_effects_stand_ins.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 CLOCK_ROW_LEFT = 0;
inline constexpr u32 CLOCK_ROW_RIGHT = 1;
inline constexpr u32 CLOCK_ROW_BOTH = 2;

// Places the left, right or both rows of four effect objects at z 19.
void ClockRowEffect_Place(FieldSystem *fieldSystem, u32 rows);
void ClockRowEffect_Activate(FieldSystem *fieldSystem, u32 row);
// What the last calls asked (0xFF: none since the reset).
u32 ClockRowEffect_GetPlaced();
u32 ClockRowEffect_GetActivated();
void ClockRowEffect_Reset();

inline constexpr u32 FIELD_EFFECT_MARKER = 32;

void FieldEffects_LoadKind(FieldSystem *fieldSystem, u32 kind);
void FieldEffects_SetKind20Option(FieldSystem *fieldSystem, u32 option, u32 value);
// The beam's effect, or a handle standing for it when none could be made
// (never null).
void *MarkerEffect_AttachToObject(FieldSystem *fieldSystem, void *object, u32 style, u32 layer);
void MarkerEffect_PlaceDoorMarker(FieldSystem *fieldSystem, s32 x, s32 y, s32 z, u32 style);

struct MarkerEffectLog {
    u32 loadedKind;
    u32 attached;
    u32 lastStyle;
    u32 doorMarkers;
    s32 doorX, doorY, doorZ;
    u32 doorStyle;
    u32 kind20Option6;
};
const MarkerEffectLog *MarkerEffect_GetLog();
void MarkerEffect_ResetLog();

inline constexpr u32 FIELD_EFFECT_SLIDE_BLOCK = 31;
inline constexpr u32 SLIDE_BLOCK_EFFECTS = 20;

// A block's or obstacle's look: its position, and movements and breaks that
// are done as soon as they start.
struct SlideBlockEffect {
    u32 inUse;
    u32 pushable;
    FixedVec3 position;
    u32 moves;
    u32 pushes;
    u32 breaks;
    s32 animSpeed;
};

void SlideBlockEffect_Reserve(FieldSystem *fieldSystem, u32 obstacles, u32 blocks);
// Null when all 20 are taken.
SlideBlockEffect *SlideBlockEffect_AddPushable(FieldSystem *fieldSystem, const FixedVec3 *position);
SlideBlockEffect *SlideBlockEffect_AddBreakable(FieldSystem *fieldSystem, const FixedVec3 *position);
void SlideBlockEffect_Remove(SlideBlockEffect *effect);
void SlideBlockEffect_StartMove(SlideBlockEffect *effect, u32 push);
bool SlideBlockEffect_IsMoveDone(const SlideBlockEffect *effect);
void SlideBlockEffect_StartBreak(SlideBlockEffect *effect);
bool SlideBlockEffect_IsBreakDone(const SlideBlockEffect *effect);
void SlideBlockEffect_SetAnimSpeed(SlideBlockEffect *effect, s32 speed);
void ObjectPool_SetObjectPosition(SlideBlockEffect *effect, const FixedVec3 *position);
u32 SlideBlockEffect_CountInUse();
