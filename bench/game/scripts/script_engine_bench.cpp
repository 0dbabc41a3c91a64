// The interpreter's speed on the core commands: a counting loop of add,
// compare and conditional jump on a special variable, run at once until a
// million commands have run, and one frame of a field-task run that never
// yields (the per-frame budget of commands), against the 1 ms target.
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kCountingScript = 9100; // file 0, script 0
constexpr u16 kEndlessScript = 9101;  // file 0, script 1
constexpr u16 kLoops = 5000;
// One set, three commands for each of the 5,000 passes (add, compare, jump) and one end: 15,002. A
// change to the counting script must change this sum too.
constexpr u32 kCommandsPerRun = 3 * kLoops + 2;
constexpr u32 kCommandsPerIteration = 1000000;

// Drops the log lines, so that writing them does not count in the times.
void Silent(const char *) {}

struct Engine {
    // Declared first, so the directory is made before the data file is written and removed last.
    test::TempDir dir;
    FieldSystem field {};

    Engine()
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE);
        ScriptBuilder b;
        // Setting the variable to 0 first gives each run the same number of passes, whatever the
        // run before left in it.
        b.Script().Op(ScriptOp::SetVar).Var(0x8000).U16(0).Label("loop");
        b.Op(ScriptOp::AddVar).Var(0x8000).Value(1).Op(ScriptOp::CompareVarToValue).Var(0x8000).U16(kLoops);
        b.Op(ScriptOp::JumpIf).U8(0).To("loop").Op(ScriptOp::End);
        // This script has no end command; it loops over three commands until the frame's budget
        // stops it.
        b.Script().Label("endless").Op(ScriptOp::AddVar).Var(0x8001).Value(1);
        b.Op(ScriptOp::CompareVars).Var(0x8001).Var(0x8002).Op(ScriptOp::Jump).To("endless");
        test::WriteDataFile("fielddata/script/scr_seq.narc", test::BuildArchive({ b.Build() }));
        Script_SetLogSink(Silent);
    }
    ~Engine() { Script_SetLogSink(nullptr); }
};

void BM_RunScriptNow_MillionCoreCommands(benchmark::State &state)
{
    Engine engine;
    for (auto _ : state) {
        for (u32 run = 0; run < kCommandsPerIteration / kCommandsPerRun + 1; ++run) {
            FieldSystem_RunScriptNow(&engine.field, kCountingScript);
        }
    }
    // The division gives 66 runs, 990,132 commands, so one more is added: 67 runs make 1,005,134,
    // just past the million.
    const u32 commands = (kCommandsPerIteration / kCommandsPerRun + 1) * kCommandsPerRun;
    state.counters["commands"] = commands;
    // The inverted rate is time divided by commands, in seconds per command; the console shows it
    // with an n suffix.
    state.counters["ns_per_command"]
        = benchmark::Counter(static_cast<double>(commands) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunScriptNow_MillionCoreCommands)->Unit(benchmark::kMillisecond);

void BM_FieldTask_OneFrameBudget(benchmark::State &state)
{
    Engine engine;
    ScriptManager_Start(&engine.field, kEndlessScript, nullptr);
    // One untimed call first keeps the run's first frame out of the times.
    FieldSystem_RunTasks(&engine.field);
    std::vector<double> frameNs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FieldSystem_RunTasks(&engine.field);
        frameNs.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frameNs.begin(), frameNs.end());
    // The script cannot end by itself, so the run is ended from here, followed by one more call of
    // the tasks.
    FieldSystem_EndScriptRun(&engine.field);
    FieldSystem_RunTasks(&engine.field);
    state.counters["commands_per_frame"] = SCRIPT_FRAME_COMMAND_BUDGET;
    // Nanoseconds over 1e6 give milliseconds, so 1.0 is exactly the target and 0.25 means 250,000
    // ns.
    state.counters["p99_frame_vs_1ms"] = frameNs[frameNs.size() * 99 / 100] / 1e6;
}
BENCHMARK(BM_FieldTask_OneFrameBudget)->Unit(benchmark::kMicrosecond);

} // namespace
