// A door warp and the way back on the warp maps, headless: up into home's
// door (kind 1) and out again over the building's exit mat (kind 0), frame
// by frame. Reports the longest frame of the round trip against the 16.6 ms
// of one frame.
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/warp_maps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr double kFrameBudgetUs = 16'600.0;

// One frame with the buttons, timed.
double TimedFrame(test::WalkField &walk, const std::vector<SimButton> &buttons)
{
    const auto start = std::chrono::steady_clock::now();
    walk.Frame(buttons);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Holds the button until a warp starts, then runs it out; the longest frame.
double Warp(test::WalkField &walk, SimButton button)
{
    double longest = 0;
    for (int i = 0; i < 60 && !FieldSystem_HasTask(walk.field); ++i) {
        longest = std::max(longest, TimedFrame(walk, { button }));
    }
    for (int i = 0; i < 400 && (FieldSystem_HasTask(walk.field) || !FieldSystem_IsMapActive(walk.field)); ++i) {
        longest = std::max(longest, TimedFrame(walk, {}));
    }
    return longest;
}

void BM_Warp_LongestFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::ResetDisplayHardware();
    test::WalkField walk;
    if (!walk.Start(test::WarpMapsTree())) {
        state.SkipWithError("no field");
        return;
    }
    walk.RunUntilOpen(60);
    double longest = 0;
    int roundTrips = 0;
    for (auto _ : state) {
        longest = std::max(longest, Warp(walk, SIM_BUTTON_UP));
        const bool inside = walk.field->location->mapId == static_cast<s32>(test::kWalkSecondMap);
        longest = std::max(longest, Warp(walk, SIM_BUTTON_DOWN));
        roundTrips += inside && walk.field->location->mapId == 415 ? 1 : 0;
    }
    state.counters["round_trips"] = roundTrips;
    state.counters["longest_frame_us"] = longest;
    state.counters["ratio_to_16_6ms"] = longest / kFrameBudgetUs;
    walk.Close();
}
BENCHMARK(BM_Warp_LongestFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
