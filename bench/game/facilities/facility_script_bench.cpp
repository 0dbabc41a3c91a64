// The complex's interpreter on its core commands: eight threads each run a
// counting loop of add, compare and conditional jump on a shared variable
// until 10^6 commands have run in all, frame after frame of the engine
// (each thread yields at its per-frame budget).
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/facility_script_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

constexpr u32 kThreads = 8;
constexpr u32 kCommands = 1'000'000;
constexpr u16 kLoops = kCommands / kThreads / 3;
constexpr u32 kFieldHeapSize = 0x38000;

void Silent(const char *) {}

struct Room {
    test::TempDir dir;
    FacilityAppArgs args {};
    FacilitySystem system {};

    Room()
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, FACILITY_HEAP, kFieldHeapSize);
        // Thread n counts shared variable 0x8008 + n up to the loop count.
        FacilityScriptBuilder b;
        for (u16 n = 0; n < kThreads; ++n) {
            const std::string loop = "loop" + std::to_string(n);
            const u16 var = static_cast<u16>(0x8008 + n);
            b.Label().Mark(loop).Op(FacilityOp::AddVar).Var(var).Value(1);
            b.Op(FacilityOp::CompareValue).Value(var).U16(kLoops).Op(FacilityOp::JumpIf).U8(0).To(loop);
            b.Op(FacilityOp::End);
        }
        test::WriteFacilityScripts({ { 0, b.Build() } });
        test::WriteFacilityBanks({ { 204, { "x" } } });
        args.sceneId = 1;
        system.args = &args;
        GameLog_SetSink(GAME_LOG_SCRIPT, Silent);
    }
    ~Room() { GameLog_SetSink(GAME_LOG_SCRIPT, nullptr); }
};

void BM_EightThreads_MillionCoreCommands(benchmark::State &state)
{
    Room room;
    u32 frames = 0;
    for (auto _ : state) {
        FacilityScriptEngine *engine = FacilityScriptEngine_New(&room.system, FACILITY_HEAP, 1);
        for (u16 n = 0; n < kThreads; ++n) {
            FacilityScriptEngine_StartThread(engine, FACILITY_SCRIPT_ANY, n);
        }
        frames = 0;
        while (FacilityScriptEngine_Run(engine) == 0) {
            ++frames;
        }
        FacilityScriptEngine_Free(engine);
    }
    const double commands = static_cast<double>(kThreads) * (3.0 * kLoops + 1);
    state.counters["commands"] = commands;
    state.counters["frames"] = frames;
    state.counters["ns_per_command"] = benchmark::Counter(commands * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EightThreads_MillionCoreCommands)->Unit(benchmark::kMillisecond);

} // namespace
