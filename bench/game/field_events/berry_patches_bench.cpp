// The berry patches' per-frame mark with 64 patches on the walk map, and ten
// years of growth for a given number of planted plots (the cost grows with
// the plots, not the minutes).
#include "game/data/items/berry_plots.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/berries/berry_patches.h"
#include "support/display_hardware.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <benchmark/benchmark.h>

namespace {

// 3,653 days, or 5,260,320 minutes: ten years of 365 days plus three leap days, the most that ten
// years can hold. The value fits the s32 that BerryPatches_Grow is given.
constexpr u32 kTenYears = 10u * 365 * 24 * 60 + 3 * 24 * 60;

// Times the marking pass alone; walking in and placing the patches happen before the loop. A
// result of 60 or more from RunUntilOpen counts as a field that did not open, and the benchmark is
// skipped.
void BM_BerryPatches_MarkOnScreen64(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::WalkField walk;
    if (!walk.Start() || walk.RunUntilOpen(60) >= 60) {
        state.SkipWithError("no field");
        return;
    }
    auto *objects = static_cast<MapObjectManager *>(walk.field->mapObjectManager);
    const s32 x = PlayerAvatar_GetX(walk.Avatar());
    const s32 z = PlayerAvatar_GetZ(walk.Avatar());
    u32 added = 0;
    for (s32 i = 0; i < 64; i++) {
        // Four rows of 16 around the player: i = 35 goes to x - 5 and z. A patch that cannot be
        // added is left out of the "patches" counter.
        if (MapObject *patch = MapObjectManager_AddObject(objects, x - 8 + i % 16, z - 2 + i / 16, 1,
                BERRY_PATCH_GRAPHICS_ID, 0, 0)) {
            patch->data[0] = i;
            added++;
        }
    }
    for (auto _ : state) {
        BerryPatches_MarkOnScreen(walk.field);
        benchmark::ClobberMemory();
    }
    u32 marked = 0;
    for (u32 i = 0; i < 64; i++) {
        marked += BerryPatches_GetPlots()[i].onScreen;
    }
    state.counters["patches"] = added;
    state.counters["marked"] = marked;
    walk.Close();
}
BENCHMARK(BM_BerryPatches_MarkOnScreen64)->Unit(benchmark::kMicrosecond);

// Growth changes the plots, so each iteration clears and replants them with the timer paused.
void BM_BerryPatches_GrowTenYears(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::WalkField walk;
    if (!walk.Start() || walk.RunUntilOpen(60) >= 60) {
        state.SkipWithError("no field");
        return;
    }
    const u32 plots = static_cast<u32>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BerryPatches_Clear();
        for (u32 i = 0; i < plots; i++) {
            // The second argument cycles through 1 to 64: plot 63 gets 64 and plot 64 starts again
            // at 1.
            BerryPatches_SetPlot(i, 1 + i % 64, 1);
            BerryPlot *plot = BerryPlots_At(BerryPatches_GetPlots(), i);
            plot->onScreen = 1;
            plot->minutesLeft = 60;
            plot->moisture = 100;
            plot->yieldPotential = 5;
        }
        state.ResumeTiming();
        BerryPatches_Grow(walk.field, static_cast<s32>(kTenYears));
        benchmark::ClobberMemory();
    }
    // Makes the plot count the N against which Complexity() fits the times for 16, 64 and 128
    // plots.
    state.SetComplexityN(state.range(0));
    walk.Close();
}
BENCHMARK(BM_BerryPatches_GrowTenYears)->Arg(16)->Arg(64)->Arg(128)->Complexity()->Unit(benchmark::kMicrosecond);

} // namespace
