// Whole trainer battles of one creature a side on the demonstration's
// scripts, headless through the battle application, the AI answering both
// sides: 1,000 battles of seeds 0-999 an iteration, reported as battles a
// second and as time per turn (the battles' whole engine work over the
// turns they took: both actions resolved, the turn's script to its end,
// the display commands queued; the target is 1 ms of CPU): with the
// application's set-up and tear-down, and the running battle's frames
// alone. Every iteration's display log must be the same as the first's
// (the battles are seeded), or the benchmark fails.
#include "game/battle/battle_app.h"
#include "support/display_log.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "support/battle_demo_data.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>

namespace {

constexpr u32 kBattles = 1'000;
constexpr int kFrameCap = 2'000;

void Silent(const char *) { }

// Turns fought by every battle so far (step 12 starts the next one), and
// the time their frames of the running battle took (the application's set-up
// and tear-down left out).
u64 sTurns;
double sRunSeconds;

// One battle to its end; a hash of its display log (FNV-1a).
u64 Fight(u32 seed)
{
    test::ResetDisplayLog();
    BattleSetup *setup = test::NewBattleDemoSetup({ 7, 100, 100, 100 }, { 16, 100, 100, 100 }, 65);
    setup->randomSeed = seed;
    BattleController_ResetStepTrace();
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup, HEAP_ID_APPLICATION);
    int frames = 0;
    for (bool ended = false; frames < kFrameCap && !ended; frames++) {
        const bool running = process->subState == BATTLE_APP_RUN;
        const auto start = std::chrono::steady_clock::now();
        ended = Process_Run(process) != 0;
        if (!ended) {
            SysTask_RunList(SysTask_GetMainList());
        }
        if (running) {
            sRunSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    Process_Free(process);
    const BattleStepTrace *trace = BattleController_GetStepTrace();
    sTurns += 1 + static_cast<u64>(std::count(trace->steps, trace->steps + std::min<u32>(trace->count, BATTLE_STEP_TRACE_SIZE), 12));
    u64 hash = 0xCBF2'9CE4'8422'2325ull ^ setup->result;
    const test::DisplayCommandLog *log = test::DisplayLog();
    for (u32 i = 0; i < log->count; i++) {
        const test::DisplayCommandEntry &e = log->entries[i];
        for (u32 value : { static_cast<u32>(e.battler), static_cast<u32>(e.command), e.value }) {
            hash = (hash ^ value) * 0x100'0000'01B3ull;
        }
    }
    BattleSetup_Free(setup);
    return hash;
}

void BM_BattleDemo_SeededBattles(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    // Growth by the level cubed: the gains never reach a level-up, whose
    // statistics window would wait for a key.
    test::WriteCreatureDataTree({ .growthRate = 1 });
    test::WriteTrainerMessageTables({});
    test::WriteBattleDemoData();
    Port_OpenDoors();
    BattleScript_SetLogSink(Silent);
    u64 first = 0;
    bool haveFirst = false;
    sTurns = 0;
    sRunSeconds = 0;
    for (auto _ : state) {
        u64 all = 0;
        for (u32 seed = 0; seed < kBattles; seed++) {
            all = all * 31 + Fight(seed);
        }
        if (!haveFirst) {
            first = all;
            haveFirst = true;
        } else if (all != first) {
            state.SkipWithError("the display log differs between runs of the same seeds");
            break;
        }
        benchmark::DoNotOptimize(all);
    }
    state.counters["battles_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBattles, benchmark::Counter::kIsRate);
    state.counters["turns_per_battle"] = static_cast<double>(sTurns) / (static_cast<double>(state.iterations()) * kBattles);
    // CPU seconds per turn, the battles' set-up included; and the running
    // battle's alone (wall time of its frames), in microseconds.
    state.counters["cpu_per_turn"] = benchmark::Counter(static_cast<double>(sTurns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["run_us_per_turn"] = sTurns > 0 ? sRunSeconds * 1e6 / static_cast<double>(sTurns) : 0;
    BattleScript_SetLogSink(nullptr);
}
// Three runs of the 1,000: the second and third check the first's log.
BENCHMARK(BM_BattleDemo_SeededBattles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
