// One game frame of a busy move animation: the script polling its wait for
// effects while 40 counted effect tasks and 4 sound tasks (repeating
// sounds) run on the main task list. Reported as the median and the 99th
// percentile of the frame's time, in microseconds.
#include "game/move_animation/move_anim.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/anim_script_builder.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/quiet_move_anim.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr u32 kHeap = 5;
constexpr u32 kEffects = 40;
constexpr u32 kSounds = 4;

bool StartBusyScript(MoveAnimSystem *system)
{
    MoveAnimParams params {};
    params.defender = 1;
    MoveAnimEnvironment environment {};
    environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
    environment.battlerTypes[1] = 1;
    return MoveAnim_Start(system, &params, 1, &environment) == 1;
}

void BM_MoveAnimFrame_40EffectTasks4SoundTasks(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000);
    MoveAnim_SetSoundCalls(&test::kQuietMoveAnimSound);
    test::AnimScript script;
    for (u32 i = 0; i < kSounds; i++) {
        script.Op("repeat_sound", { 1 + i, 0, 3, 0 });
    }
    script.Op("loop", { kEffects }).Effect(78, { 0x7FFFFFFF }).Op("loop_end").Op("wait_effects").Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 1, script.Bytes() } });
    MoveAnimSystem *system = MoveAnim_Create(kHeap);
    SysTask *driver = SysTask_Create(test::DriveMoveAnim, system, 0);
    StartBusyScript(system);
    SysTask_RunList(SysTask_GetMainList());

    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        // The repeating sounds end after 1,024 frames: start them again.
        if (MoveAnim_GetSoundTaskCount(system) != kSounds || MoveAnim_GetEffectTaskCount(system) != kEffects) {
            state.PauseTiming();
            MoveAnim_Delete(system);
            system = MoveAnim_Create(kHeap);
            SysTask_Remove(driver);
            driver = SysTask_Create(test::DriveMoveAnim, system, 0);
            StartBusyScript(system);
            SysTask_RunList(SysTask_GetMainList());
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        SysTask_RunList(SysTask_GetMainList());
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    test::ReportFramePercentiles(state, micros);
    SysTask_Remove(driver);
    MoveAnim_Delete(system);
    MoveAnim_SetSoundCalls(nullptr);
}
BENCHMARK(BM_MoveAnimFrame_40EffectTasks4SoundTasks);

} // namespace
