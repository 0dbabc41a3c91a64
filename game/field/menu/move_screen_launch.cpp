/*
 * Prepares and starts the move choice and the move relearner as child processes of the field. Both
 * launchers first ask FieldSystem_CanStartChildProcess, so a refused start leaves the running
 * child alone and leaves the caller nothing to clean up.
 */
#include "game/field/menu/move_screen_launch.h"

#include "game/data/blocks/block_access.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/party_screens/move_relearner/move_relearner.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kFlagContestPages = 2424;
constexpr u8 kMoveChoicePages[] = { 3, 5 };

} // namespace

// Answers 1 or 0; without save data the flag is not read and the pages count as locked.
u32 SummaryScreen_AreContestPagesUnlocked(SaveData *save)
{
    return save != nullptr && VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), kFlagContestPages) ? 1 : 0;
}

bool FieldSystem_CanStartChildProcess(const FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->processBlock != nullptr
        && !FieldSystem_IsChildProcessRunning(fieldSystem);
}

// The returned block is the one the running screen works on, so the caller must keep it until the
// child has ended and then read chosenSlot from it. Nothing here frees it.
SummaryScreenArgs *SummaryScreen_NewMoveChoice(u32 heapId, FieldSystem *fieldSystem, u8 slot)
{
    // Checked before the allocation, so null always means that no block was left behind.
    if (!FieldSystem_CanStartChildProcess(fieldSystem) || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    auto *args = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(heapId, sizeof(SummaryScreenArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    // Fields not set below stay zero.
    std::memset(args, 0, sizeof *args);
    SaveData *save = fieldSystem->saveData;
    Party *party = SaveData_GetParty(save);
    args->creatures = party;
    args->options = SaveData_GetOptions(save);
    args->kind = SUMMARY_KIND_PARTY;
    args->mode = SUMMARY_MODE_LEARN_MOVE;
    // The whole party: the index names an entry of the list.
    args->count = static_cast<u8>(Party_GetCount(party));
    args->index = slot;
    args->chosenSlot = SUMMARY_NO_MOVE_CHOSEN;
    args->nationalIndex = SaveData_IsNationalIndexOn(save) != 0 ? 1 : 0;
    args->specialRibbons = SaveData_GetSpecialRibbons(save)->ribbons;
    args->contestPages = SummaryScreen_AreContestPagesUnlocked(save);
    // The size in bytes serves as the page count, 2 here, which holds only while the array has
    // one-byte entries.
    SummaryScreen_SetPages(args, kMoveChoicePages, sizeof kMoveChoicePages);
    SummaryScreen_SetPlayerInfo(args, SaveData_GetTrainerInfo(save));
    FieldSystem_StartChildProcess(fieldSystem, &SummaryScreen_ProcessTemplate, args);
    return args;
}

// The arguments stay the caller's when this answers false.
bool FieldSystem_StartMoveRelearner(FieldSystem *fieldSystem, MoveRelearnerArgs *args)
{
    if (args == nullptr || !FieldSystem_CanStartChildProcess(fieldSystem)) {
        return false;
    }
    FieldSystem_StartChildProcess(fieldSystem, &MoveRelearnerApp, args);
    return true;
}
