/*
 * Builds launch records on the caller's heap and carries a result prepared in advance into such a
 * record. The setters write to one pending result shared by the whole program.
 * PartyMenu_ApplyStandInResult copies it out and empties it, so the setters have to run again for
 * each later run.
 */
#include "game/party_screens/party_menu.h"

#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"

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

} // namespace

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

// The action pair and the selection have separate flags, so either can be applied alone. The reset
// also runs for a null record, which drops the pending result.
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

// A short list is padded with zeros: count 2 with 3, 1 stores 3, 1, 0, 0, 0, 0. Count 0 still sets
// the flag, so the record's selection is then overwritten with zeros.
void PartyMenu_SetStandInSelection(const u8 *selection, u32 count)
{
    std::memset(sPartyResult.selection, 0, sizeof(sPartyResult.selection));
    for (u32 i = 0; i < count && i < PARTY_MENU_SELECTION_LENGTH; ++i) {
        sPartyResult.selection[i] = selection[i];
    }
    sPartyResult.selectionSet = true;
}
