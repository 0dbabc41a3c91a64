#pragma once
// Stands in for the gimmick maps' field effects; the overworld's field
// effects (game/field_effects) replace it.
//
// The gimmick maps' field effects as the field events ask for them. Each
// call keeps a record of what was asked so that the field's code can be
// checked. The clock room's rows, the random exit's markers (a trainer's
// beam, a door's model), loading a kind and kind 20's option (the emote
// icons' fog-off flag) also reach the field's effect manager
// (scene_effects.h, emote_effects.h). Main thread only.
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
