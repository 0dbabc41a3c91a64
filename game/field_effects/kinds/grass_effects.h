#pragma once
// The effects at the feet of an object standing in its ground: grass (kind
// 19, behaviour 2), tall grass (kind 24, behaviour 3) and the sinking
// ground (kind 25, behaviours 0xA6 and 0xA7). Stepped into (parameter 1),
// the effect rustles once and holds its last frame; placed (parameter 0), it
// starts on the held frame. It ends when its object leaves the tile or
// changes. Kind 19 also plays the grass radar's one-shot rustles.
//
// Bounds: an add for a kind that is not loaded, for a null object or into a
// full pool makes nothing (null); a rustle whose set did not load keeps no
// actor and reports done at once. A radar variant outside 0-2 plays
// variant 2's animation.
//
// Sources: grass_effects.cpp.
#include "zul/types.h"

struct FieldEffectManager;
struct FieldSystem;
struct MapObject;
struct PoolObject;
struct Actor3D;

inline constexpr u32 FIELD_EFFECT_KIND_GRASS = 19;
inline constexpr u32 FIELD_EFFECT_KIND_TALL_GRASS = 24;
inline constexpr u32 FIELD_EFFECT_KIND_SINK = 25;

struct GrassResource {
    FieldEffectManager *manager;
};

// Rows 19, 24 and 25 of the manager's kind table.
void *GrassResource_New(FieldEffectManager *manager);
void *TallGrassResource_New(FieldEffectManager *manager);
void *SinkResource_New(FieldEffectManager *manager);
void GrassResource_Free(void *resource);
void TallGrassResource_Free(void *resource);
void SinkResource_Free(void *resource);

PoolObject *FieldEffect_AddGrass(MapObject *object, s32 steppedIn);
PoolObject *FieldEffect_AddTallGrass(MapObject *object, s32 steppedIn);
PoolObject *FieldEffect_AddSink(MapObject *object, s32 steppedIn);
PoolObject *FieldEffect_AddGrassAtTile(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 variant);
// 1 for a null or ended object too, so that a rustle that could not be made
// does not hold its caller.
int FieldEffect_IsGrassAtTileDone(PoolObject *effect);

// For tests: the tile effect's state (0 rustling, 1 at the end, 2 holding)
// and actor; -1 and null for an ended object.
s32 GrassEffect_GetState(PoolObject *effect);
Actor3D *GrassEffect_GetActor(PoolObject *effect);
