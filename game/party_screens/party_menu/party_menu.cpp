/*
 * Makes the party menu's launch record on the caller's heap, clears it and fills in the save
 * data's records and the launcher's values.
 */
#include "game/party_screens/party_menu/party_menu.h"

#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"

#include <cstring>

PartyMenuArgs *PartyMenuArgs_New(u32 heapId, SaveData *save, void *fieldSystem, u8 launcherByte, u8 mode)
{
    auto *args = static_cast<PartyMenuArgs *>(Heap_AllocFromHead(heapId, sizeof(PartyMenuArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    std::memset(args, 0, sizeof(*args));
    // Without save data these four pointers stay null from the clear, while the launcher's values
    // below are still stored.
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
