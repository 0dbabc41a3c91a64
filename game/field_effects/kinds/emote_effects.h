#pragma once
// Emote icons (kind 20): an icon pops above a map object in a short arc,
// stands for 30 frames and then reports done; its creator removes it. The
// two icon sets are loaded while at least one icon of the set is alive.
// The delayed icon waits three updates before it shows.
//
// Bounds: a set above 1, a null object, a kind that is not loaded or a full
// pool makes nothing (null); an icon whose actor could not be made runs and
// reports done without drawing. Done and hide accept null.
//
// Sources: emote_effects.cpp.
#include "zul/types.h"

struct FieldEffectManager;
struct FieldSystem;
struct MapObject;
struct PoolObject;
struct Actor3D;

inline constexpr u32 FIELD_EFFECT_KIND_EMOTE = 20;
inline constexpr u32 EMOTE_SET_COUNT = 2;
inline constexpr u32 EMOTE_SOUND = 1501;

struct EmoteResource {
    u16 liveCounts[EMOTE_SET_COUNT];
    u8 loaded[EMOTE_SET_COUNT];
    u8 fogOff;
    FieldEffectManager *manager;
};

// Row 20 of the manager's kind table.
void *EmoteResource_New(FieldEffectManager *manager);
void EmoteResource_Free(void *resource);

PoolObject *FieldEffect_AddEmote(MapObject *object, u32 set, s32 sound, s32 delayed);
int FieldEffect_IsEmoteDone(PoolObject *icon);
void FieldEffect_HideEmote(PoolObject *icon);
void FieldEffect_SetEmoteFogOff(FieldSystem *fieldSystem, u32 fogOff);

// For tests: the icon's height above its base (20.12) and actor; 0 and
// null for an ended object.
s32 EmoteEffect_GetOffsetY(PoolObject *icon);
Actor3D *EmoteEffect_GetActor(PoolObject *icon);
