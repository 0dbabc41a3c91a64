#pragma once
// Battles for the tests outside the battle engine, fought on the battle
// script builder's scripts. The opening sub-script waits for the display
// side a number of times (one wait a pass of the controller, two passes a
// frame), then sets the balls left, the turn count and the outcome and
// returns, and the controller ends the battle with that outcome. A watch
// sees the setup at each battle's end, wrapping the field's own door.
#include "game/battle/battle_app.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/engine/battle_script.h"
#include "game/field_events/battles/battle_start.h"
#include "support/battle_script_builder.h"

namespace test {

struct ScriptedBattle {
    u32 outcome = 1;
    u32 waits = 0;
    s32 balls = -1; // -1: left as they are
    s32 turns = -1;
};

// A battle runs its turns in at least three frames: loading, the opening
// script, the end; two waits add one.
inline constexpr u32 kScriptedBattleMinFrames = 3;
inline constexpr u32 WaitsForFrames(u32 frames)
{
    return frames > kScriptedBattleMinFrames ? 2 * (frames - kScriptedBattleMinFrames) : 0;
}

inline void WriteScriptedBattle(const ScriptedBattle &battle)
{
    constexpr u32 kSet = 7;
    constexpr u32 kAdd = 8;
    constexpr u32 kEqual = 0;
    constexpr u32 kVarCounter = 9;
    constexpr u32 kVarLimit = 23;
    constexpr u32 kVarTurns = 25;
    constexpr u32 kVarOutcome = 33;
    constexpr u32 kVarBalls = 55;
    BattleScriptBuilder script;
    if (battle.waits > 0) {
        script.UpdateVar(kSet, kVarLimit, battle.waits)
            .UpdateVar(kSet, kVarCounter, 0)
            .Label("wait")
            .Op(kBtlWaitDisplay)
            .UpdateVar(kAdd, kVarCounter, 1)
            .CompareVars(kEqual, kVarCounter, kVarLimit, "done")
            .GoTo("wait")
            .Label("done")
            .UpdateVar(kSet, kVarLimit, 0);
    }
    if (battle.balls >= 0) {
        script.UpdateVar(kSet, kVarBalls, static_cast<u32>(battle.balls));
    }
    if (battle.turns >= 0) {
        script.UpdateVar(kSet, kVarTurns, static_cast<u32>(battle.turns));
    }
    script.UpdateVar(kSet, kVarOutcome, battle.outcome).Return();
    WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, script.Build() } });
}

using BattleWatch = void (*)(const BattleSetup *setup);

inline BattleWatch &WatchedBattles()
{
    static BattleWatch watch;
    return watch;
}

inline void WriteWatchedResults(BattleSetup *setup, const BattleSetupResults *results)
{
    if (WatchedBattles() != nullptr && setup != nullptr) {
        WatchedBattles()(setup);
    }
    BattleStart_SetupAccess.writeResults(setup, results);
}

// The watch sees the setup once a battle, at its end, before the results
// are written into it (its parties are the battle's by then). Null goes
// back to the field's door alone.
inline void WatchBattles(BattleWatch watch)
{
    static const BattleSetupAccess kWatched = { BattleStart_SetupAccess.read, WriteWatchedResults,
        BattleStart_SetupAccess.writeEvolutionSlots, BattleStart_SetupAccess.fillTvRecord,
        BattleStart_SetupAccess.writeExchangeWord, BattleStart_SetupAccess.writeTrainerRecord };
    WatchedBattles() = watch;
    Battle_RegisterSetupAccess(watch != nullptr ? &kWatched : &BattleStart_SetupAccess);
}

// The frames the last battle ran its turns in (the application's run state).
inline u32 BattleRunFrames()
{
    const BattleAppTrace *trace = BattleApp_GetTrace();
    u32 frames = 0;
    for (u32 i = 0; i < trace->count; i++) {
        frames += trace->states[i] == BATTLE_APP_RUN ? 1 : 0;
    }
    return frames;
}

} // namespace test
