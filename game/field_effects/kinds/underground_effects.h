#pragma once
// The underground's plain-model effects (kinds 2-10, preloaded in the
// underground): a model on a tile whose scale can grow (kind 3), marks that
// hang over a map object facing the camera (kinds 5, 6, 7; mark C leaves by
// itself), and one-shot animated models at a tile or in front of an object
// (kinds 8, 9, 10). Kinds 2 and 4 only hold a model each.
//
// Bounds: an add for a null field system or object, a kind that is not
// loaded or a full pool makes nothing (null); so does a scaled model index
// above 32. A mark whose object has gone is reported and removed. A model or
// animation that did not load draws nothing (an animated model then ends).
//
// Sources: underground_effects.cpp.
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct FieldSystem;
struct MapObject;
struct PoolObject;

inline constexpr u32 FIELD_EFFECT_KIND_UG_MODEL_A = 2;
inline constexpr u32 FIELD_EFFECT_KIND_UG_SCALED_MODEL = 3;
inline constexpr u32 FIELD_EFFECT_KIND_UG_MODEL_B = 4;
inline constexpr u32 FIELD_EFFECT_KIND_UG_MARK_A = 5;
inline constexpr u32 FIELD_EFFECT_KIND_UG_MARK_B = 6;
inline constexpr u32 FIELD_EFFECT_KIND_UG_MARK_C = 7;
inline constexpr u32 FIELD_EFFECT_KIND_UG_BURST = 8;
inline constexpr u32 FIELD_EFFECT_KIND_UG_TILE_ANIM = 9;
inline constexpr u32 FIELD_EFFECT_KIND_UG_FRONT_ANIM = 10;
inline constexpr u32 UG_SCALED_MODEL_COUNT = 33;
inline constexpr u32 UG_MARK_C_UPDATES = 60;
inline constexpr u32 UG_BURST_SOUND = 1545;

struct UgModelResource {
    FieldEffectManager *manager;
    ModelResource model;
    RenderObject renderObj;
};

struct UgScaledModelResource {
    FieldEffectManager *manager;
    ModelResource models[UG_SCALED_MODEL_COUNT];
    RenderObject renderObjs[UG_SCALED_MODEL_COUNT];
};

struct UgAnimResource {
    FieldEffectManager *manager;
    ModelResource model;
    AnimResource anim;
};

// Rows 2-10 of the manager's kind table.
void *UgModelAResource_New(FieldEffectManager *manager);
void *UgModelBResource_New(FieldEffectManager *manager);
void *UgMarkAResource_New(FieldEffectManager *manager);
void *UgMarkBResource_New(FieldEffectManager *manager);
void *UgMarkCResource_New(FieldEffectManager *manager);
void UgModelResource_Free(void *resource);
void *UgScaledModelResource_New(FieldEffectManager *manager);
void UgScaledModelResource_Free(void *resource);
void *UgBurstResource_New(FieldEffectManager *manager);
void *UgTileAnimResource_New(FieldEffectManager *manager);
void *UgFrontAnimResource_New(FieldEffectManager *manager);
void UgAnimResource_Free(void *resource);

PoolObject *FieldEffect_AddScaledModel(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, float scale, u32 modelIndex);
PoolObject *FieldEffect_AddGrowingModel(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, float target, u32 modelIndex);
PoolObject *FieldEffect_AddUgMarkA(MapObject *object);
PoolObject *FieldEffect_AddUgMarkB(MapObject *object);
PoolObject *FieldEffect_AddUgMarkC(MapObject *object);
PoolObject *FieldEffect_AddUgBurst(FieldSystem *fieldSystem, s32 tileX, s32 unused, s32 tileZ);
PoolObject *FieldEffect_AddUgTileAnim(FieldSystem *fieldSystem, s32 tileX, s32 tileZ);
PoolObject *FieldEffect_AddUgFrontAnim(MapObject *object);

// For tests: a scaled model's current scale (-1 for an ended object).
float UgScaledModel_GetScale(PoolObject *effect);
