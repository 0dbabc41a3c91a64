/*
 * Gives scripts access to the base message box: it shows an entry with the own player's name
 * filled in, closes the box and puts item, trap or goods names into its slots. A query can also be
 * started and polled, and both steps work on one static record.
 */
#include "game/underground/menus/underground_script_messages.h"

#include "game/system/records/trainer_info.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

namespace {

constexpr u32 kSlots = 8;

struct Query {
    u32 value;
    u32 localId;
};

// One record for the whole program: a new query overwrites the last, and each start returns this
// same address.
Query sQuery;

// Asks the link first and falls back on the save of the current visit; null when neither has a
// profile.
const TrainerInfo *OwnProfile()
{
    const UndergroundLinkOps &link = UndergroundLink_Get();
    if (const TrainerInfo *profile = link.profile(link.ownId())) {
        return profile;
    }
    const UndergroundVisit *visit = UndergroundVisit_Get();
    SaveData *save = visit != nullptr ? UndergroundField_GetSaveData(visit->fieldSystem) : nullptr;
    return save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
}

void SetName(u32 slot, u32 id, void (*set)(UndergroundMessageBox *box, u32 slot, u32 id))
{
    if (slot < kSlots) {
        set(Underground_GetBaseMessageBox(), slot, id);
    }
}

} // namespace

u8 UndergroundScript_ShowBaseMessage(u32 entry)
{
    UndergroundMessageBox *box = Underground_GetBaseMessageBox();
    if (box == nullptr) {
        return UNDERGROUND_SCRIPT_NO_PRINTER;
    }
    UndergroundMessageBox_SetBank(box, UNDERGROUND_BANK_PEOPLE);
    UndergroundMessageBox_SetPlayerNameSlot0(box, OwnProfile());
    return UndergroundMessageBox_ShowEntry(box, entry, 0, nullptr);
}

void UndergroundScript_CloseBaseMessage()
{
    UndergroundMessageBox_Close(Underground_GetBaseMessageBox());
}

void UndergroundScript_SetItemName(u32 slot, u32 id)
{
    SetName(slot, id, UndergroundMessageBox_SetItemName);
}

void UndergroundScript_SetTrapName(u32 slot, u32 id)
{
    SetName(slot, id, UndergroundMessageBox_SetTrapName);
}

void UndergroundScript_SetGoodsName(u32 slot, u32 id)
{
    SetName(slot, id, UndergroundMessageBox_SetGoodsName);
}

void *UndergroundScript_StartQuery(u32 value, FieldSystem *, u32 objectLocalId)
{
    sQuery = { value, objectLocalId };
    return &sQuery;
}

u32 UndergroundScript_PollQuery(void *handle)
{
    // A handle that did not come from UndergroundScript_StartQuery, such as null, reads as running
    // at each poll.
    return handle == &sQuery ? UNDERGROUND_QUERY_NO_ANSWER : UNDERGROUND_QUERY_RUNNING;
}
