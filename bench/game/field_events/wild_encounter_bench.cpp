// 10^5 seeded step checks: the rate modifiers, the roll and, on an
// encounter, the slot draw. Reports the median and the 99.9th percentile of
// one check in nanoseconds.
#include "game/field_events/encounters/wild_encounter.h"
#include "game/system/numbers/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void BM_WildEncounter_StepChecks(benchmark::State &state)
{
    constexpr int kChecks = 100000;
    std::vector<double> times(kChecks);
    WildEncounterParams params;
    WildEncounterParams_Fill(&params, false, 71, nullptr, 1);
    WildEncounterParams_SetRepel(&params, 50, 20);
    for (auto _ : state) {
        // The same seed, counter and input start each iteration, so the passes repeat the same
        // checks and differ only in their timing.
        Random_SetSeed(2026);
        u16 counter = 0;
        u32 found = 0;
        for (int i = 0; i < kChecks; i++) {
            const auto start = std::chrono::steady_clock::now();
            u32 rate = WildEncounter_ApplyAbilityToRate(0, 25, &params, 0);
            rate = WildEncounter_ApplyFluteToRate(rate, 2);
            rate = WildEncounter_ApplyHeldItemToRate(rate, 224);
            // The inputs are derived from i, so they vary without drawing random numbers: i = 35
            // gives true, false, 12 and 5 after the rate.
            const WildEncounterRollInput input { rate, (i & 1) != 0, false, 1u + static_cast<u32>(i % 12),
                                                 1u + static_cast<u32>(i % 31) };
            if (WildEncounter_RollStepWith(&counter, &input)) {
                const u32 slot = WildEncounter_ChooseSlot(ENCOUNTER_KIND_LAND, 0);
                found += !WildEncounter_IsRepelled(10 + slot * 2, &params);
                // The counter carries over from check to check and goes back to zero only after an
                // encounter.
                counter = 0;
            }
            // Each iteration overwrites the times, so the percentiles describe the last one.
            times[i] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        benchmark::DoNotOptimize(found);
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_ns"] = times[kChecks / 2];
    // After the sort an index is a rank: 99900 here, with 99 slower checks above it. The
    // multiplication has to come first, since 999 / 1000 is 0 in integers.
    state.counters["p99.9_ns"] = times[kChecks * 999 / 1000];
}

} // namespace

BENCHMARK(BM_WildEncounter_StepChecks)->Unit(benchmark::kMillisecond)->Iterations(3);
