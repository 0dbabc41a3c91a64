#pragma once
// The two effects that follow a map object for as long as it exists: the
// shadow (kind 0), a dark blob whose strength and size follow the time of
// day, and the reflection (kind 1), a mirrored copy of the object's actor on
// water and ice that wobbles on water. Both end themselves when their
// object goes away or changes; a reflection also when the object's
// reflection status clears.
//
// Bounds: an add for a kind that is not loaded, or into a full pool, makes
// nothing (null). A shadow model that did not load draws nothing; a
// reflection whose object has no actor record yet (or whose reflection
// model did not load) draws nothing and tries again at every update.
//
// Sources: shadow_effects.cpp.
#include "fx/fx_types.h"
#include "game/field_effects/kinds/model_resource.h"
#include "game/graphics/scene3d/actor3d.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct FieldSystem;
struct MapObject;
struct PoolObject;
struct SysTask;

inline constexpr u32 SHADOW_MODEL_COUNT = 3;
inline constexpr u32 SHADOW_FIRST_MEMBER = 17;
inline constexpr u32 REFLECTION_MODEL_KEY = 2;
inline constexpr u32 REFLECTION_MODEL_MEMBER = 20;
inline constexpr u32 SHADOW_TIME_PERIODS = 5;

enum ShadowDayState : u32 {
    SHADOW_DAY_START = 0,
    SHADOW_DAY_STEADY = 1,
    SHADOW_DAY_MOVING = 2,
};

struct ShadowResource {
    u32 state;
    u32 period;
    s32 alpha; // 20.12; the integer part is the model's alpha
    FixedVec3 scale;
    FieldEffectManager *manager;
    SysTask *task;
    ModelResource models[SHADOW_MODEL_COUNT];
    RenderObject renderObjs[SHADOW_MODEL_COUNT];
};

struct ReflectionResource {
    FieldEffectManager *manager;
};

// Rows 0 and 1 of the manager's kind table.
void *ShadowResource_New(FieldEffectManager *manager);
void ShadowResource_Free(void *resource);
void *ReflectionResource_New(FieldEffectManager *manager);
void ReflectionResource_Free(void *resource);
// The time-of-day task's frame.
void ShadowResource_RunDayTask(ShadowResource *resource);

PoolObject *FieldEffect_AddShadow(MapObject *object);
// Plain shadow model 0-2 (members 17-19) at unit scale; another index makes
// nothing.
PoolObject *FieldEffect_AddShadowModel(MapObject *object, u32 modelIndex);
// Ground type 0 (water), 1 (deep, ice) or 2 (still; no wobble).
PoolObject *FieldEffect_AddReflection(MapObject *object, s32 groundType);
// The reflection of an actor the map-object renderer built itself.
PoolObject *FieldEffect_AddActorReflection(FieldEffectManager *manager, const Actor3DResource *record,
    Actor3D *source, const FixedVec3 *position, s32 groundType, u32 priority);

// For the effects' users and tests.
bool ShadowEffect_IsShown(PoolObject *effect);
Actor3D *ReflectionEffect_GetActor(PoolObject *effect);
s32 ReflectionEffect_GetScaleX(PoolObject *effect);
