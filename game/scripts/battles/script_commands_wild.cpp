// Wild and special battles from scripts, the special trees, and the day's
// mass outbreak. Every battle command that starts its battle yields; the
// script goes on once the battle task has ended, with its result in
// battleResult. A run without its own task to call the battle from (a run
// at once, or one that already called a flow) starts nothing and goes on.
#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/field/encounters/primed_trees.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/swarm.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"

#include <cstring>

namespace {

constexpr u32 kLinkBattleKind = 5;
// Picks the random seed that ScriptCmd_GetOutbreak works from; another index would give a
// different map and species.
constexpr u32 kOutbreakSeed = 2;

// Gives the address and not the value, because the battle is to fill it in later. It may be null
// and is passed on as it is.
u32 *BattleResult(ScriptContext *context)
{
    return static_cast<u32 *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context),
        SCRIPT_FIELD_BATTLE_RESULT));
}

using WildBattleCall = void (*)(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);

// Common body of the four wild battle commands, which differ only in the starter function and the
// flag they pass. Species and level are read before the task is looked up, so a run that can't
// start a battle still goes on at the next command.
s32 StartWildBattle(ScriptContext *context, WildBattleCall call, u32 flag)
{
    const u16 species = ScriptContext_ReadValue(context);
    const u16 level = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    call(task, species, level, BattleResult(context), flag);
    return 1;
}

} // namespace

s32 ScriptCmd_WildBattle(ScriptContext *context)
{
    return StartWildBattle(context, FieldTask_StartFixedWildBattle, 0);
}

// Same starter function as ScriptCmd_WildBattle, with the flag at 1 instead of 0.
s32 ScriptCmd_WildBattleFlagged(ScriptContext *context)
{
    return StartWildBattle(context, FieldTask_StartFixedWildBattle, 1);
}

s32 ScriptCmd_WildBattleFatefulFlagged(ScriptContext *context)
{
    return StartWildBattle(context, FieldTask_StartFixedWildBattleMarked, 1);
}

s32 ScriptCmd_WildBattleSpecial(ScriptContext *context)
{
    return StartWildBattle(context, FieldTask_StartScriptedWildBattle, 1);
}

// Takes one opponent and no partner, through a different starter and heap than the commands built
// on StartBattle.
s32 ScriptCmd_SingleTrainerBattle(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_StartSingleTrainerBattle(task, trainerId, HEAP_ID_BATTLE_SETUP, BattleResult(context));
    return 1;
}

// No result address is handed over, so a script shouldn't expect this command to have set
// battleResult for the demo.
s32 ScriptCmd_CatchingDemoBattle(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_StartCatchDemo(task);
    return 1;
}

s32 ScriptCmd_SpecialTreeBattle(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_StartTreeBattle(task, BattleResult(context));
    return 1;
}

// Needs the party menu block of an earlier menu command, whose selection names the slots. The
// block is used up here: running the command again without a new menu finds nothing, logs it and
// goes on.
s32 ScriptCmd_BattleWithChosenSlots(ScriptContext *context)
{
    ScriptManager *manager = ScriptContext_GetManager(context);
    auto *args = static_cast<PartyMenuArgs *>(ScriptAppArgs_Get(manager, SCRIPT_APP_PARTY_MENU));
    if (args == nullptr) {
        Script_Log("script %u: no party menu block holds chosen slots", context->scriptId);
        return 0;
    }
    u8 selection[PARTY_MENU_SELECTION_LENGTH];
    // The selection lives inside the block, so it has to be copied out before ScriptAppArgs_Free.
    // The block is freed ahead of the task check, so it is released even when no battle can start.
    std::memcpy(selection, args->selection, sizeof selection);
    ScriptAppArgs_Free(manager);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_StartLinkBattle(task, selection, kLinkBattleKind);
    return 1;
}

s32 ScriptCmd_PrimeSpecialTree(ScriptContext *context)
{
    if (context->fieldSystem != nullptr) {
        SpecialTree_Prime(context->fieldSystem);
    }
    return 0;
}

// Without a field system the answer is SPECIAL_TREE_STATE_EMPTY, so a script can branch on the
// variable either way.
s32 ScriptCmd_GetSpecialTreeState(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context) && result != nullptr) {
        *result = static_cast<u16>(context->fieldSystem != nullptr ? SpecialTree_GetState(context->fieldSystem)
                                                                    : SPECIAL_TREE_STATE_EMPTY);
    }
    return 0;
}

s32 ScriptCmd_StopSpecialTreeAnimation(ScriptContext *context)
{
    if (context->fieldSystem != nullptr) {
        SpecialTree_StopAnimation(context->fieldSystem);
    }
    return 0;
}

// Map and species come from one call on one saved seed, so they belong together, and asking again
// with the same seed is no new draw. If the run has ended or there is no save data, neither
// variable is touched.
s32 ScriptCmd_GetOutbreak(ScriptContext *context)
{
    u16 *map = ScriptContext_ReadVarPointer(context);
    u16 *species = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    u32 mapId = 0;
    u32 outbreak = 0;
    Swarm_GetMapAndSpecies(SpecialEncounters_GetRandomSeed(SaveData_GetSpecialEncounters(save), kOutbreakSeed), &mapId,
        &outbreak);
    // Each variable is tested by itself, so one that can't be resolved doesn't keep the other from
    // being stored.
    if (map != nullptr) {
        *map = static_cast<u16>(mapId);
    }
    if (species != nullptr) {
        *species = static_cast<u16>(outbreak);
    }
    return 0;
}
