// The field effects' per-frame work on one core: 64 map objects with a
// shadow each and 16 of them with a reflection (80 effects), one pass of
// the main task list (the objects' and the effects' updates and the
// shadows' time of day) and the effects' draw pass. The target is 1 ms
// (6% of a 60 Hz frame) for both passes. A second set-up keeps 80 of the
// step effects alive instead: held grass of the three kinds, emote icons,
// tracks and splashes (topped up as they end).
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/grass_effects.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_effects/kinds/track_effects.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/memory/sys_task.h"
#include "support/effect_field.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

constexpr s32 kObjects = 64;
constexpr s32 kReflections = 16;

void Populate(test::EffectField &world)
{
    world.Open();
    for (s32 n = 0; n < kObjects; n++) {
        MapObject *object = world.Add(n % 16, n / 16, 1 + static_cast<u32>(n) % 3, n & 3);
        test::EffectField::MarkDrawn(object);
        FieldEffect_AddShadow(object);
        if (n < kReflections) {
            MapObject_SetStatus(object, MAP_OBJECT_REFLECTION_MADE);
            FieldEffect_AddReflection(object, n % 3);
        }
    }
}

void BM_FieldEffects_TaskAndDrawPass(benchmark::State &state)
{
    test::TempDir dir;
    test::EffectField world;
    Populate(world);
    FieldEffectManager *effects = world.Effects();
    for (auto _ : state) {
        SysTask_RunList(SysTask_GetMainList());
        FieldEffectManager_Draw(effects);
    }
    state.counters["effects"] = ObjectPool_GetActiveCount(effects->pool);
    state.counters["main_tasks"] = SysTask_GetUsedCount(SysTask_GetMainList());
    world.Close();
}
BENCHMARK(BM_FieldEffects_TaskAndDrawPass)->Unit(benchmark::kMicrosecond);

void BM_FieldEffects_DrawPass(benchmark::State &state)
{
    test::TempDir dir;
    test::EffectField world;
    Populate(world);
    FieldEffectManager *effects = world.Effects();
    SysTask_RunList(SysTask_GetMainList());
    for (auto _ : state) {
        FieldEffectManager_Draw(effects);
    }
    world.Close();
}
BENCHMARK(BM_FieldEffects_DrawPass)->Unit(benchmark::kMicrosecond);

constexpr s32 kStepObjects = 27;
constexpr s32 kStepEffects = 80;

MapObject *sStepObjects[kStepObjects];

void PopulateSteps(test::EffectField &world)
{
    world.Open();
    PoolObject *(*const grass[3])(MapObject *, s32) = { FieldEffect_AddGrass, FieldEffect_AddTallGrass,
        FieldEffect_AddSink };
    for (s32 n = 0; n < kStepObjects; n++) {
        MapObject *object = world.Add(n % 9, n / 9, 1, n & 3);
        object->previousX = object->x;
        object->previousZ = object->z + 1;
        sStepObjects[n] = object;
        grass[n % 3](object, 0);
        FieldEffect_AddEmote(object, static_cast<u32>(n) & 1, 0, n & 1);
    }
}

// Marks fade after 32 frames and splashes end with their animation: new
// ones, a splash for every fourth, keep the count at 80.
void TopUpTracks(FieldEffectManager *effects)
{
    for (s32 n = 0; ObjectPool_GetActiveCount(effects->pool) < kStepEffects; n = (n + 1) % kStepObjects) {
        MapObject *object = sStepObjects[n];
        PoolObject *made = n % 4 == 0 ? FieldEffect_AddSplash(object, object->x, object->y, object->z)
                                      : FieldEffect_AddTracks(object, n % 5);
        if (made == nullptr) {
            return;
        }
    }
}

void BM_FieldEffects_StepEffectsPass(benchmark::State &state)
{
    test::TempDir dir;
    test::EffectField world;
    PopulateSteps(world);
    FieldEffectManager *effects = world.Effects();
    for (auto _ : state) {
        TopUpTracks(effects);
        SysTask_RunList(SysTask_GetMainList());
        FieldEffectManager_Draw(effects);
    }
    state.counters["effects"] = ObjectPool_GetActiveCount(effects->pool);
    world.Close();
}
BENCHMARK(BM_FieldEffects_StepEffectsPass)->Unit(benchmark::kMicrosecond);

} // namespace
