// The map process's four init steps at home (map 415 of a synthetic data
// tree, its checkered floor block in the window), each timed on its own,
// and a running frame of the made map (update and draw submission).
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/game_heaps.h"
#include "support/home_field.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Opens and closes a map process on a synthetic home field and times its frames. Home prepares the
// display, heaps and task lists before it makes the field. Both benchmarks create the process and
// advance it by field frames; one books the first four frames as separate steps, the other runs
// until the map is active and then times further frames. CloseMap must follow, so that no process
// is left running.
struct Home : test::HomeField {
    test::TempDir dir;
    test::FieldOverlayScope overlays;

    Home()
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Make();
    }

    void CloseMap()
    {
        // The request does not end the process at once; it takes further frames to wind down, so
        // the loop runs until it is gone.
        FieldSystem_RequestMapEnd(&field);
        while (FieldSystem_IsMapProcessRunning(&field)) {
            FieldSystem_RunFrame(&field);
        }
    }
};

void BM_FieldMap_InitSteps(benchmark::State &state)
{
    Home home;
    double stepNs[4] = {};
    u64 runs = 0;
    for (auto _ : state) {
        FieldSystem_CreateMapProcess(&home.field);
        // Frame n after the creation is booked as step n, which holds as long as each init step
        // takes one frame.
        for (int step = 0; step < 4; ++step) {
            const auto start = std::chrono::steady_clock::now();
            FieldSystem_RunFrame(&home.field);
            stepNs[step] += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        state.PauseTiming();
        home.CloseMap();
        state.ResumeTiming();
        ++runs;
    }
    for (int step = 0; step < 4; ++step) {
        // Turns summed nanoseconds into mean microseconds: 6,000,000 ns over 3 runs gives 2000.
        state.counters["step" + std::to_string(step) + "_us"] = stepNs[step] / static_cast<double>(runs) / 1000.0;
    }
}
BENCHMARK(BM_FieldMap_InitSteps)->Unit(benchmark::kMicrosecond);

void BM_FieldMap_RunningFrame(benchmark::State &state)
{
    Home home;
    FieldSystem_CreateMapProcess(&home.field);
    while (!FieldSystem_IsMapActive(&home.field)) {
        FieldSystem_RunFrame(&home.field);
    }
    for (auto _ : state) {
        FieldSystem_RunFrame(&home.field);
        SysTask_RunList(SysTask_GetMainList());
    }
    home.CloseMap();
}
BENCHMARK(BM_FieldMap_RunningFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
