// The weather's per-frame work on one core: the darkness circle's line
// tables for one radius (target 0.5 ms for the tween frame); 2,000 particle
// moves through the wrap, and the real frame of a pre-filled snow start
// (target 4 ms for that frame); and a frame's main and V-blank lists with
// driving snow overlapping the blizzard, two particle slots on the 96
// sprites, alone and over 32 map objects with a shadow each (target 2 ms).
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/field_effects/weather/darkness_circle.h"
#include "game/field_effects/weather/weather_particles.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/effect_field.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/weather_field.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Rebuilds both line tables on every iteration with a changing radius, so the time is an average
// over large and small circles, not the cost of one size.
void BM_DarknessCircleTables(benchmark::State &state)
{
    u16 left[DARKNESS_CIRCLE_LINES];
    u16 right[DARKNESS_CIRCLE_LINES];
    s32 radius = 256 * FX_ONE;
    for (auto _ : state) {
        DarknessCircle_BuildTables(radius, 128, 84, left, right);
        // Nothing reads the tables, so without these two calls the optimiser could drop the work
        // being measured.
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
        // The radius runs 256, 249, 242 and so on down to 32, since 32 steps of 7 take off 224. At
        // 32 the test fails and it returns to 256, which gives a cycle of 33 radii.
        radius = radius > 32 * FX_ONE ? radius - 7 * FX_ONE : 256 * FX_ONE;
    }
}
BENCHMARK(BM_DarknessCircleTables);

// Callback for WeatherEffect_ForEachParticle: takes 3 units off x and adds 5 to y. It goes through
// the position getter and setter, so their cost is part of each measured move.
void Fall(WeatherParticle *particle)
{
    FixedVec3 p = WeatherParticle_GetPosition(particle);
    p.x -= 3 * FX_ONE;
    p.y += 5 * FX_ONE;
    WeatherParticle_SetPosition(particle, p);
}

// One iteration is 42 passes over WEATHER_PARTICLE_COUNT particles, so the reported time covers
// the whole batch and has to be divided to get the cost of one move.
void BM_TwoThousandParticleMoves(benchmark::State &state)
{
    auto effect = std::make_unique<WeatherEffect>();
    WeatherEffect_InitParticles(effect.get());
    for (u32 i = 0; i < WEATHER_PARTICLE_COUNT; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect.get(), 16);
        // Start positions are spread out, for example particle 10 at (50, 30), so the particles do
        // not all sit on one spot and move in step.
        WeatherParticle_SetPosition(particle, {static_cast<s32>(i * 5) * FX_ONE, static_cast<s32>(i * 3) * FX_ONE, 0});
    }
    for (auto _ : state) {
        for (int pass = 0; pass < 42; ++pass) {
            WeatherEffect_ForEachParticle(effect.get(), Fall);
        }
        benchmark::DoNotOptimize(effect->particles[0].position);
    }
}
BENCHMARK(BM_TwoThousandParticleMoves);

// Fixture for the weather-only frames: the constructor builds heap 4, then the sprite memory and
// BG config on it, then the weather system on the field. The destructor undoes this in the
// opposite order, with the heap last.
struct WeatherBench {
    test::TempDir dir;
    std::unique_ptr<test::WeatherSpriteMemory> memory;
    std::unique_ptr<FieldSystem> field;
    WeatherSystem *system = nullptr;

    WeatherBench()
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x60000);
        memory = std::make_unique<test::WeatherSpriteMemory>(4);
        field = std::make_unique<FieldSystem>();
        field->bgConfig = test::NewWeatherBgConfig(4);
        system = WeatherSystem_New(field.get());
        // A fixed seed gives every run the same random sequence, which keeps timings comparable.
        RandomMT_Init(1);
    }
    ~WeatherBench()
    {
        WeatherSystem_Free(system);
        Bg_FreeTilemapBuffer(field->bgConfig, 2);
        Heap_Free(field->bgConfig);
        // Released by hand because members are destroyed only after the destructor's body, which
        // would be after Heap_Destroy has taken away the heap this memory was created with.
        memory.reset();
        Heap_Destroy(4);
    }
    // Static because the task lists are global: it needs no fixture and also serves the benchmark
    // that builds its own field. Drawing is not included.
    static void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
    }
};

// Times only the first frame after a full start. The weather is loaded once, then each iteration
// ends and restarts it with the timer paused, so that every timed frame begins from a new start
// request.
void BM_SnowPrefillFrame(benchmark::State &state)
{
    WeatherBench bench;
    WeatherSystem_Request(bench.system, WEATHER_OP_LOAD, 5);
    for (auto _ : state) {
        state.PauseTiming();
        WeatherSystem_Request(bench.system, WEATHER_OP_END_NOW, 5);
        WeatherSystem_Request(bench.system, WEATHER_OP_START_FULL, 5);
        state.ResumeTiming();
        WeatherBench::Frame();
    }
    // Read after the loop, so it shows the flakes left by the last iteration and is no average.
    state.counters["flakes"] = WeatherEffect_CountParticles(WeatherSystem_GetEffect(bench.system, 5));
}
BENCHMARK(BM_SnowPrefillFrame)->Unit(benchmark::kMicrosecond);

void BM_DrivingSnowOverBlizzardFrame(benchmark::State &state)
{
    WeatherBench bench;
    for (u32 id : {6u, 7u}) {
        WeatherSystem_Request(bench.system, WEATHER_OP_LOAD, id);
        WeatherSystem_Request(bench.system, WEATHER_OP_START_FULL, id);
    }
    // Sixty untimed frames let both weathers get past their start, so the loop measures running
    // weather and not the start-up work.
    for (int i = 0; i < 60; ++i) {
        WeatherBench::Frame();
    }
    for (auto _ : state) {
        WeatherBench::Frame();
    }
    state.counters["particles"] = WeatherEffect_CountParticles(WeatherSystem_GetEffect(bench.system, 6))
        + WeatherEffect_CountParticles(WeatherSystem_GetEffect(bench.system, 7));
    state.counters["main_tasks"] = SysTask_GetUsedCount(SysTask_GetMainList());
}
BENCHMARK(BM_DrivingSnowOverBlizzardFrame)->Unit(benchmark::kMicrosecond);

// Puts the same two weathers on top of an EffectField, which supplies the field and heaps in place
// of WeatherBench; only the static Frame is borrowed from there. Teardown is therefore written out
// here, and the weather has to go before the world is closed.
void BM_DrivingSnowOverBlizzardWithFieldEffectsFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::EffectField world;
    world.Open();
    for (s32 n = 0; n < 32; n++) {
        // Two rows of 16 objects: n = 17 lands on (1, 1) with 3 and 1 as the last two arguments.
        MapObject *object = world.Add(n % 16, n / 16, 1 + static_cast<u32>(n) % 3, n & 3);
        test::EffectField::MarkDrawn(object);
        FieldEffect_AddShadow(object);
    }
    auto memory = std::make_unique<test::WeatherSpriteMemory>(HEAP_ID_FIELD_MAP);
    world.field.bgConfig = test::NewWeatherBgConfig(HEAP_ID_FIELD_MAP);
    WeatherSystem *system = WeatherSystem_New(&world.field);
    RandomMT_Init(1);
    for (u32 id : {6u, 7u}) {
        WeatherSystem_Request(system, WEATHER_OP_LOAD, id);
        WeatherSystem_Request(system, WEATHER_OP_START_FULL, id);
    }
    for (int i = 0; i < 60; ++i) {
        WeatherBench::Frame();
    }
    FieldEffectManager *effects = world.Effects();
    for (auto _ : state) {
        WeatherBench::Frame();
        // The shadows' draw pass is timed together with the task lists, unlike in the weather-only
        // benchmark.
        FieldEffectManager_Draw(effects);
    }
    state.counters["effects"] = ObjectPool_GetActiveCount(effects->pool);
    state.counters["particles"] = WeatherEffect_CountParticles(WeatherSystem_GetEffect(system, 6))
        + WeatherEffect_CountParticles(WeatherSystem_GetEffect(system, 7));
    state.counters["main_tasks"] = SysTask_GetUsedCount(SysTask_GetMainList());
    WeatherSystem_Free(system);
    Bg_FreeTilemapBuffer(world.field.bgConfig, 2);
    Heap_Free(world.field.bgConfig);
    // The config was freed on the line above, so clearing the pointer keeps a dangling one out of
    // world.Close().
    world.field.bgConfig = nullptr;
    memory.reset();
    world.Close();
}
BENCHMARK(BM_DrivingSnowOverBlizzardWithFieldEffectsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
