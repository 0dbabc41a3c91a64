// Frame time while the alternate world moves a layer along the chain,
// headless: a walk field set up on synthetic map 577 (objects on it and on
// 579 and 580), a transition to the next layer run frame by frame and timed,
// then an untimed one back. Reports the mean and the longest frame of the
// transitions against the 16.6 ms of one frame.
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/field_events/torn_world/torn_world_layers.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/torn_chain_field.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr double kFrameBudgetUs = 16'600.0;

void BM_TornWorld_LayerTransitionFrames(benchmark::State &state)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::ResetDisplayHardware();
    test::TornChainField walk;
    if (!walk.StartChain()) {
        state.SkipWithError("no field");
        return;
    }
    walk.RunUntilOpen(60);
    test::WriteTornChainArchives({ { 576 }, { 577, 0x1, 24 }, { 579, 0xC, 24 }, { 580, 0x3, 24 }, { 581 } });
    TornWorldSystem *system = walk.OpenOn(577);
    if (system == nullptr) {
        state.SkipWithError("no mode");
        return;
    }
    double longest = 0;
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        if (TornWorld_TryStartLayerTransition(system, nullptr, 2) != TORN_WORLD_TRANSITION_STARTED) {
            state.SkipWithError("not started");
            break;
        }
        for (int i = 0; i < 30 && TornWorld_IsLayerTransitionRunning(system); ++i) {
            const auto start = std::chrono::steady_clock::now();
            walk.Frame();
            const auto end = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(end - start).count();
            longest = std::max(longest, us);
            total += us;
            ++frames;
        }
        state.PauseTiming();
        TornWorld_TryStartLayerTransition(system, nullptr, 1);
        walk.RunTransition(system);
        state.ResumeTiming();
    }
    const double mean = frames > 0 ? total / frames : 0;
    state.counters["frames"] = frames;
    state.counters["mean_frame_us"] = mean;
    state.counters["longest_frame_us"] = longest;
    state.counters["mean_ratio_to_16_6ms"] = mean / kFrameBudgetUs;
    state.counters["longest_ratio_to_16_6ms"] = longest / kFrameBudgetUs;
    walk.Close();
}
BENCHMARK(BM_TornWorld_LayerTransitionFrames)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
