// The weather's pure per-frame work on one core: the darkness circle's line
// tables for one radius (target 0.5 ms for the tween frame), and 2,000
// particle moves through the wrap, as a pre-filled snow start does (target
// 4 ms for that frame).
#include "game/field_effects/darkness_circle.h"
#include "game/field_effects/weather_particles.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_DarknessCircleTables(benchmark::State &state)
{
    u16 left[DARKNESS_CIRCLE_LINES];
    u16 right[DARKNESS_CIRCLE_LINES];
    s32 radius = 256 * FX_ONE;
    for (auto _ : state) {
        DarknessCircle_BuildTables(radius, 128, 84, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
        radius = radius > 32 * FX_ONE ? radius - 7 * FX_ONE : 256 * FX_ONE;
    }
}
BENCHMARK(BM_DarknessCircleTables);

void Fall(WeatherParticle *particle)
{
    FixedVec3 p = WeatherParticle_GetPosition(particle);
    p.x -= 3 * FX_ONE;
    p.y += 5 * FX_ONE;
    WeatherParticle_SetPosition(particle, p);
}

void BM_TwoThousandParticleMoves(benchmark::State &state)
{
    auto effect = std::make_unique<WeatherEffect>();
    WeatherEffect_InitParticles(effect.get());
    for (u32 i = 0; i < WEATHER_PARTICLE_COUNT; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect.get(), 16);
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

} // namespace
