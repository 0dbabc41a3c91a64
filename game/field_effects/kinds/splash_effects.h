#pragma once
// Short one-shot animations at or around a map object: the two splashes
// (kinds 17 and 18, animated plain models), the behaviour-23 animation
// (kind 21), the object mark (22), the landing (23, with the alternate
// world's three extra landings), the movement-action animation (27) and the
// plant-patch change (28), which plays five passes of different speeds and
// whose set lives from its first effect to its last.
//
// Bounds: an add for a null object, a kind that is not loaded or a full
// pool makes nothing (null); a landing index outside 0-3, or 1-3 before the
// extras are loaded, is reported and makes nothing. An effect whose actor
// or model did not load runs its course without drawing.
//
// Sources: splash_effects.cpp.
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct MapObject;
struct PoolObject;
struct Actor3D;

inline constexpr u32 FIELD_EFFECT_KIND_SPLASH = 17;
inline constexpr u32 FIELD_EFFECT_KIND_SPLASH_DEEP = 18;
inline constexpr u32 FIELD_EFFECT_KIND_TILE_LOOP = 21;
inline constexpr u32 FIELD_EFFECT_KIND_OBJECT_MARK = 22;
inline constexpr u32 FIELD_EFFECT_KIND_LANDING = 23;
inline constexpr u32 FIELD_EFFECT_KIND_ACTION_ANIM = 27;
inline constexpr u32 FIELD_EFFECT_KIND_PATCH_CHANGE = 28;
inline constexpr u32 PATCH_CHANGE_PASSES = 5;

struct SplashResource {
    FieldEffectManager *manager;
    ModelResource model;
    AnimResource anim;
};

struct ActorAnimResource {
    u32 extrasLoaded; // the landing's extras
    FieldEffectManager *manager;
};

struct PatchChangeResource {
    s32 liveCount;
    u32 loaded;
    FieldEffectManager *manager;
};

// Rows 17, 18, 21, 22, 23, 27 and 28 of the manager's kind table.
void *SplashResource_New(FieldEffectManager *manager);
void *DeepSplashResource_New(FieldEffectManager *manager);
void SplashResource_Free(void *resource);
void *TileLoopResource_New(FieldEffectManager *manager);
void TileLoopResource_Free(void *resource);
void *ObjectMarkResource_New(FieldEffectManager *manager);
void ObjectMarkResource_Free(void *resource);
void *LandingResource_New(FieldEffectManager *manager);
void LandingResource_Free(void *resource);
void *ActionAnimResource_New(FieldEffectManager *manager);
void ActionAnimResource_Free(void *resource);
void *PatchChangeResource_New(FieldEffectManager *manager);
void PatchChangeResource_Free(void *resource);

PoolObject *FieldEffect_AddSplash(MapObject *object, s32 tileX, s32 tileY, s32 tileZ);
PoolObject *FieldEffect_AddDeepSplash(MapObject *object, s32 tileX, s32 tileY, s32 tileZ);
PoolObject *FieldEffect_AddTileLoop(MapObject *object, s32 parameter);
PoolObject *FieldEffect_AddObjectMark(MapObject *object);
PoolObject *FieldEffect_AddLanding(MapObject *object);
PoolObject *FieldEffect_AddLandingAt(MapObject *object, s32 index);
void FieldEffect_LoadLandingExtras(FieldEffectManager *manager);
PoolObject *FieldEffect_AddActionAnim(MapObject *object);
PoolObject *FieldEffect_AddPatchChange(MapObject *object);

// For tests: an actor effect's actor, and the patch change's pass (-1 for
// an ended object).
Actor3D *ActorAnimEffect_GetActor(PoolObject *effect);
s32 PatchChangeEffect_GetPass(PoolObject *effect);
