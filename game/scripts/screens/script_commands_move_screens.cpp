// The move screens from scripts: the summary screen choosing one of a
// party creature's moves, and the move relearner, each started as the
// field's child while the script waits for the field to have no process.
// The start commands keep the screen's record in field 19 and the result
// commands read and free it; a run that ends first frees it with the run.
// A slot past the party, or a field that cannot start a child, starts
// nothing and does not wait.
#include "game/data/creature/creature_growth.h"
#include "game/data/storage/party.h"
#include "game/field/menu/move_screen_launch.h"
#include "game/field/process/field_system.h"
#include "game/party_screens/move_relearner/move_relearner.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kScreenHeap = HEAP_ID_FIELD_TASKS;
constexpr u16 kNoMove = 255;

// Null past the party, and without a run to hold a screen's record.
CreatureRecord *PartyCreature(ScriptContext *context, u32 slot)
{
    FieldSystem *field = context->fieldSystem;
    if (field == nullptr || field->saveData == nullptr || ScriptContext_GetManager(context) == nullptr) {
        return nullptr;
    }
    Party *party = SaveData_GetParty(field->saveData);
    return slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
}

void FreeRelearnerArgs(MoveRelearnerArgs *args)
{
    if (args->moves != nullptr) {
        Heap_Free(args->moves);
    }
    Heap_Free(args);
}

// The screen's record is held under its kind before the screen starts, so
// that no started screen is left unheld; a start that fails holds nothing.
template <typename Start>
s32 StartHeld(ScriptContext *context, ScriptAppKind kind, Start start)
{
    ScriptManager *manager = ScriptContext_GetManager(context);
    if (!ScriptApp_CanStart(context) || !ScriptAppArgs_Hold(manager, kind, nullptr)) {
        return 0;
    }
    void *block = start();
    if (block == nullptr) {
        ScriptAppArgs_Free(manager);
        return 0;
    }
    ScriptAppArgs_SetBlock(manager, block);
    ScriptContext_WaitFor(context, ScriptApp_WaitNoProcess);
    return 1;
}

// The relearner with the move list (null: nothing starts); the list is
// freed with the record.
s32 OpenRelearner(ScriptContext *context, CreatureRecord *creature, u16 *moves, u8 mode)
{
    if (moves == nullptr) {
        return 0;
    }
    const s32 started = StartHeld(context, SCRIPT_APP_MOVE_RELEARNER, [&]() -> void * {
        auto *args = static_cast<MoveRelearnerArgs *>(Heap_AllocFromHead(kScreenHeap, sizeof(MoveRelearnerArgs)));
        if (args == nullptr) {
            return nullptr;
        }
        std::memset(args, 0, sizeof *args);
        SaveData *save = context->fieldSystem->saveData;
        args->creature = creature;
        args->trainerInfo = SaveData_GetTrainerInfo(save);
        args->options = SaveData_GetOptions(save);
        args->moves = moves;
        args->mode = mode;
        args->result = MOVE_RELEARNER_GAVE_UP;
        if (!FieldSystem_StartMoveRelearner(context->fieldSystem, args)) {
            args->moves = nullptr;
            FreeRelearnerArgs(args);
            return nullptr;
        }
        moves = nullptr;
        return args;
    });
    if (moves != nullptr) {
        Heap_Free(moves);
    }
    return started;
}

s32 RelearnerResult(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptManager *manager = ScriptContext_GetManager(context);
    auto *args = static_cast<MoveRelearnerArgs *>(ScriptAppArgs_Get(manager, SCRIPT_APP_MOVE_RELEARNER));
    if (args == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    ScriptVar_Store(result, args->result != MOVE_RELEARNER_TAUGHT ? kNoMove : 0);
    ScriptAppArgs_Free(manager);
    return 0;
}

} // namespace

s32 ScrCmd_ChooseCreatureMove(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context) || PartyCreature(context, slot) == nullptr) {
        return 0;
    }
    return StartHeld(context, SCRIPT_APP_SUMMARY, [context, slot]() -> void * {
        return SummaryScreen_NewMoveChoice(kScreenHeap, context->fieldSystem, static_cast<u8>(slot));
    });
}

s32 ScrCmd_GetChosenMove(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptManager *manager = ScriptContext_GetManager(context);
    auto *args = static_cast<SummaryScreenArgs *>(ScriptAppArgs_Get(manager, SCRIPT_APP_SUMMARY));
    if (args == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    ScriptVar_Store(result, args->chosenSlot == SUMMARY_NO_MOVE_CHOSEN ? kNoMove : args->chosenSlot);
    ScriptAppArgs_Free(manager);
    return 0;
}

s32 ScrCmd_CheckRelearnableMoves(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const CreatureRecord *creature = PartyCreature(context, slot);
    u16 *moves = creature != nullptr ? Creature_GetRelearnableMoves(creature, kScreenHeap) : nullptr;
    ScriptVar_Store(result, moves != nullptr && moves[0] != MOVE_LIST_END ? 1 : 0);
    if (moves != nullptr) {
        Heap_Free(moves);
    }
    return 0;
}

s32 ScrCmd_RelearnerYield(ScriptContext *)
{
    return 1;
}

s32 ScrCmd_OpenMoveRelearner(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    CreatureRecord *creature = ScriptContext_HasEnded(context) ? nullptr : PartyCreature(context, slot);
    if (creature == nullptr) {
        return 0;
    }
    return OpenRelearner(context, creature, Creature_GetRelearnableMoves(creature, kScreenHeap),
        MOVE_RELEARNER_MODE_RELEARN);
}

s32 ScrCmd_OpenMoveTeacher(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 move = ScriptContext_ReadValue(context);
    CreatureRecord *creature = ScriptContext_HasEnded(context) ? nullptr : PartyCreature(context, slot);
    if (creature == nullptr) {
        return 0;
    }
    auto *moves = static_cast<u16 *>(Heap_AllocFromHead(kScreenHeap, 2 * sizeof(u16)));
    if (moves != nullptr) {
        moves[0] = move;
        moves[1] = MOVE_RELEARNER_LIST_END;
    }
    return OpenRelearner(context, creature, moves, MOVE_RELEARNER_MODE_TEACH);
}

s32 ScrCmd_GetRelearnerResult(ScriptContext *context)
{
    return RelearnerResult(context);
}

s32 ScrCmd_GetRelearnerResult2(ScriptContext *context)
{
    return RelearnerResult(context);
}
