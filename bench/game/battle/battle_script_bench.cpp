// The battle script machine's speed on flow-only commands: a loop of add,
// unsigned compare and jump that never waits, run one Exec call (the
// per-call budget of commands) at a time; reported as commands a second.
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "support/battle_script_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr u32 kVarA = 23;
constexpr u32 kVarB = 29;

void Silent(const char *) { }

void BM_BattleScriptExec_FlowCommands(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    test::BattleScriptBuilder script;
    script.UpdateVar(7, kVarB, 0xFFFF'FFFF)
        .Label("loop")
        .UpdateVar(8, kVarA, 1)
        .CompareVars(2, kVarA, kVarB, "done")
        .GoTo("loop")
        .Label("done")
        .Return();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, script.Build() } });
    BattleScript_SetLogSink(Silent);
    BattleSystem system {};
    system.battlerCount = 2;
    auto context = std::make_unique<BattleContext>();
    system.ctx = context.get();
    BattleScript_Load(context.get(), BATTLE_SCRIPT_SUB_ARCHIVE, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BattleScript_Exec(&system, context.get()));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BATTLE_SCRIPT_FRAME_BUDGET);
    state.counters["commands_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * BATTLE_SCRIPT_FRAME_BUDGET, benchmark::Counter::kIsRate);
    BattleScript_SetLogSink(nullptr);
}
BENCHMARK(BM_BattleScriptExec_FlowCommands);

} // namespace
