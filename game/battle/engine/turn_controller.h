#pragma once
// The turn controller: 45 numbered steps in the context's controllerStep,
// one run per BattleController_RunStep call (declared in
// battle_controller.h). A battle loads its battlers, runs sub-script 0,
// then takes turns: every battler's command input, the actions in order,
// each as battle scripts (step 21 runs the script machine until the script
// ends, then goes to returnStep), the end of the turn. Faints and
// replacements play out at steps 33, 35, 39, 40 and 12, where a side out
// of creatures sets the outcome (battle_end.h); a non-zero outcome (bit 6
// clear) forces step 41 once, which plays the end sub-script, and step 44
// is the end.
//
// A script that cannot be loaded (no sub-script archive, a missing
// member) ends the battle with outcome 1 (logged), so no battle hangs on
// missing data.
//
// Sources: turn_controller.cpp, command_input.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr s32 BATTLE_STEP_RUN_SCRIPT = 21;
inline constexpr s32 BATTLE_STEP_DONE = 44;
inline constexpr u32 BATTLE_STEP_TRACE_SIZE = 16'384;

void BattleController_RunSubScript(BattleContext *context, u32 subScript);
// Runs sub-script n and comes back to returnStep.
void BattleController_RunSubScriptThen(BattleSystem *system, BattleContext *context, u32 subScript, s32 returnStep);

void BattleController_CollectInput(BattleSystem *system, BattleContext *context);
// 1 when the player must choose the target, else 0 with it stored.
u32 BattleController_GetMoveTargetKind(BattleSystem *system, BattleContext *context, u32 battler, u32 slot, u32 *range);

// The "RunFromTrainerBattles" switch, registered by the port; null reads 0.
void BattleController_SetRunFromTrainerBattles(const s32 *option);

// The steps run since the last reset, for tests (the first 16,384: a
// battle whose display tasks take their frames runs thousands).
struct BattleStepTrace {
    u8 steps[BATTLE_STEP_TRACE_SIZE];
    u32 count;
};
const BattleStepTrace *BattleController_GetStepTrace();
void BattleController_ResetStepTrace();
