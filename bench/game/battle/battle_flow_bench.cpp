// Whole trainer battles in the battle application on flow-only scripts,
// every fight through the full fight steps (the checks, the hit, the
// outcome and after-hit steps, the move memory) with the standard
// sub-scripts; the move's script ends the battle on the sixth action.
// Reported as battles a second.
#include "game/battle/battle_app.h"
#include "game/battle/battle_controller.h"
#include "game/battle/battle_services_stand_ins.h"
#include "support/display_log.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <benchmark/benchmark.h>

namespace {

// Serves both as the fighters' move and as the number its script is filed under, so the two must
// agree. It has nothing to do with kVarOutcome, a script variable that happens to have the same
// number.
constexpr u32 kMove = 33;
constexpr u32 kVarCounter = 9;
constexpr u32 kVarConst = 23;
constexpr u32 kVarOutcome = 33;
constexpr u32 kEndingAction = 6;

void Silent(const char *) { }

// Writes the archives the battle reads its scripts from, so it must run before the first battle.
void WriteScripts()
{
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts());
    test::BattleScriptBuilder move;
    // The comparison takes two variables, so the limit is first put in one. Each use of the move
    // then counts up by one: counts 1 to 5 differ from 6 and return at once, while the sixth jumps
    // to the end label and puts 1 in the outcome.
    move.UpdateVar(7, kVarConst, kEndingAction)
        .UpdateVar(8, kVarCounter, 1)
        .CompareVars(0, kVarCounter, kVarConst, "end")
        .Return()
        .Label("end")
        .UpdateVar(7, kVarOutcome, 1)
        .Return();
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, { { kMove, move.Build() } });
}

// Builds a fighter at full HP whose one given move is kMove. Its 30 PP are more than a battle of
// six actions can use up.
void AddFighter(BattleSetup *setup, u32 side, u32 species)
{
    CreatureRecord creature = test::MakeCreature({ .species = species });
    const u32 hp = 20;
    const u32 level = 10;
    const u32 pp = 30;
    const u32 move = kMove;
    Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
    Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &hp);
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
    Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
    // The PP values follow the four move values, so four past the first move is that move's PP.
    Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + 4, &pp);
    BattleSetup_AddCreatureToParty(setup, &creature, side);
}

void BM_BattleApp_FlowBattles(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteCreatureDataTree({});
    test::WriteTrainerMessageTables({});
    WriteScripts();
    Port_OpenDoors();
    BattleScript_SetLogSink(Silent);
    for (auto _ : state) {
        test::ResetDisplayLog();
        BattleSetup *setup = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER);
        // The same seed each time makes every iteration the same battle, so the timings can be
        // compared.
        setup->randomSeed = 0x1234'5678;
        AddFighter(setup, 0, 7);
        AddFighter(setup, 1, 16);
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup, HEAP_ID_APPLICATION);
        // The process does its whole frame in the condition, hence the empty body. The cap keeps a
        // battle that never ends from hanging the benchmark.
        for (int frames = 0; frames < 2'000 && Process_Run(process) == 0; frames++) {
        }
        Process_Free(process);
        // Read before the setup is freed, and after the process that works on the setup is gone.
        const bool won = setup->result == 1;
        BattleSetup_Free(setup);
        if (!won) {
            state.SkipWithError("the battle did not end won");
            // The library does not leave the loop by itself after an error, so the break is
            // needed; the log sink is still reset below.
            break;
        }
    }
    state.counters["battles_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    BattleScript_SetLogSink(nullptr);
}
BENCHMARK(BM_BattleApp_FlowBattles)->Unit(benchmark::kMillisecond);

} // namespace
