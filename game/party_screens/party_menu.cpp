#include "game/party_screens/party_menu.h"

#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>
#include <cstring>

namespace {

struct PartyResult {
    bool set;
    u8 action;
    u8 slot;
    u8 selection[PARTY_MENU_SELECTION_LENGTH];
    bool selectionSet;
};
PartyResult sPartyResult {};

struct SummaryResult {
    bool set;
    u8 cursor;
    u8 moveSlot;
};
SummaryResult sSummaryResult {};

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 SummaryMain(Process *process, u32 *)
{
    auto *args = static_cast<SummaryArgs *>(Process_GetArgs(process));
    if (args != nullptr && sSummaryResult.set) {
        args->cursor = sSummaryResult.cursor;
        args->chosenMoveSlot = sSummaryResult.moveSlot;
    }
    sSummaryResult = {};
    return 1;
}

} // namespace

const ProcessTemplate SummaryScreen_ProcessTemplate { StepDone, SummaryMain, StepDone, -1 };

PartyMenuArgs *PartyMenuArgs_New(u32 heapId, SaveData *save, void *fieldSystem, u8 launcherByte, u8 mode)
{
    auto *args = static_cast<PartyMenuArgs *>(Heap_AllocFromHead(heapId, sizeof(PartyMenuArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    std::memset(args, 0, sizeof(*args));
    if (save != nullptr) {
        args->party = SaveData_GetParty(save);
        args->bag = SaveData_GetBag(save);
        args->mailbox = SaveData_GetMailbox(save);
        args->options = SaveData_GetOptions(save);
    }
    args->fieldSystem = fieldSystem;
    args->ruleBytes[0] = launcherByte;
    args->mode = mode;
    return args;
}

void PartyMenu_SetStandInResult(u8 action, u8 slot)
{
    sPartyResult.set = true;
    sPartyResult.action = action;
    sPartyResult.slot = slot;
}

void PartyMenu_ApplyStandInResult(PartyMenuArgs *args)
{
    if (args != nullptr && sPartyResult.set) {
        args->resultAction = sPartyResult.action;
        args->slot = sPartyResult.slot;
    }
    if (args != nullptr && sPartyResult.selectionSet) {
        std::memcpy(args->selection, sPartyResult.selection, sizeof(args->selection));
    }
    sPartyResult = {};
}

void PartyMenu_ClearStandInResult()
{
    sPartyResult = {};
}

void SummaryScreen_SetStandInResult(u8 cursor, u8 chosenMoveSlot)
{
    sSummaryResult = { true, cursor, chosenMoveSlot };
}

void SummaryScreen_ClearStandInResult()
{
    sSummaryResult = {};
}

void SummaryScreen_SetPages(SummaryArgs *args, const u8 *pages, u32 count)
{
    if (args == nullptr) {
        return;
    }
    std::memset(args->pages, SUMMARY_PAGE_END, sizeof(args->pages));
    std::memcpy(args->pages, pages, std::min(count, SUMMARY_PAGE_LIST_LENGTH - 1));
}

void SummaryScreen_SetPlayerInfo(SummaryArgs *args, const TrainerInfo *info)
{
    if (args == nullptr || info == nullptr) {
        return;
    }
    args->playerName = TrainerInfo_GetNameChars(info);
    args->playerId = TrainerInfo_GetId(info);
    args->playerGender = static_cast<u8>(TrainerInfo_GetGender(info));
}

void PartyMenu_SetStandInSelection(const u8 *selection, u32 count)
{
    std::memset(sPartyResult.selection, 0, sizeof(sPartyResult.selection));
    for (u32 i = 0; i < count && i < PARTY_MENU_SELECTION_LENGTH; ++i) {
        sPartyResult.selection[i] = selection[i];
    }
    sPartyResult.selectionSet = true;
}
