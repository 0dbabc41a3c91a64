/*
 * Puts a bag message into the caller's string: either a refusal or the amounts an item holds.
 * Texts without slots go straight from the message bank into the string. Texts with slots are
 * loaded as a new source string, get their values through a new template, and end in one helper
 * that formats and frees both. If either of those could not be made, the string ends up empty
 * rather than keeping earlier text.
 */
#include "game/data/items/item_message.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/coins.h"
#include "game/system/files/archive.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

namespace {

// Indexed by kind, so kind 2 gives entry 111. The leading 0 only pads the table, since kind 0
// takes the general refusal and never reads it.
constexpr u32 kEntryByKind[] = { 0, 56, 111, 112 };
constexpr u32 kEntryGeneralRefusal = 36;

// Ties an item to its bank entry. digits[n] is the width for template slot n and belongs to
// counts[n] from CountCaseContents, so the two must keep the same order.
struct CaseContents {
    u16 item;
    u16 entry;
    u8 digits[2];
};

// digits 0: no number in that slot.
constexpr CaseContents kCaseContents[] = {
    { 0, 99, { 0, 0 } },
    { 432, 97, { 4, 0 } },
    { 434, 92, { 4, 0 } },
    { 435, 93, { 3, 2 } },
    { 444, 57, { 5, 0 } },
};

// Writes only the counts the item has, so the caller must pass the array zeroed.
void CountCaseContents(SaveData *save, u32 item, u32 counts[2])
{
    switch (item) {
    case 432:
        counts[0] = FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save), 0, FACILITY_POINTS_READ);
        break;
    case 434:
        counts[0] = BallCapsules_CountCaseSeals(SaveData_GetBallCapsules(save));
        break;
    case 435: {
        const AccessoryCase *accessories = &SaveData_GetDressUpData(save)->accessoryCase;
        counts[0] = AccessoryCase_CountAccessories(accessories);
        counts[1] = AccessoryCase_CountBackdrops(accessories);
        break;
    }
    case 444:
        counts[0] = Coins_Get(SaveData_GetCoins(save));
        break;
    default:
        break;
    }
}

// The message from its source through the template, or an empty string when
// either could not be made; both are freed.
void FormatAndFree(StringTemplate *stringTemplate, String *string, String *source)
{
    if (source != nullptr && stringTemplate != nullptr) {
        StringTemplate_Format(stringTemplate, string, source);
    } else {
        String_Clear(string);
    }
    // Each pointer is tested on its own because one may exist when the other failed.
    if (stringTemplate != nullptr) {
        StringTemplate_Free(stringTemplate);
    }
    if (source != nullptr) {
        String_Free(source);
    }
}

} // namespace

void Item_GetCannotUseMessage(const TrainerInfo *trainerInfo, String *string, u32 item, u32 kind, u32 heapId)
{
    (void)item;
    if (string == nullptr) {
        return;
    }
    if (kind >= 1 && kind <= 3) {
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, ITEM_MESSAGE_BANK_BAG, kEntryByKind[kind], heapId, string);
        return;
    }
    String *source = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, ITEM_MESSAGE_BANK_REFUSAL, kEntryGeneralRefusal, heapId);
    StringTemplate *stringTemplate = StringTemplate_New(heapId);
    // Without trainer info the text is still formatted, just with slot 0 left unset.
    if (source != nullptr && stringTemplate != nullptr && trainerInfo != nullptr) {
        StringTemplate_SetPlayerName(stringTemplate, 0, trainerInfo);
    }
    FormatAndFree(stringTemplate, string, source);
}

void ItemMessage_FormatCannotUse(const TrainerInfo *trainerInfo, String *string, u32 item, u32 kind, u32 heapId)
{
    Item_GetCannotUseMessage(trainerInfo, string, item, kind, heapId);
}

void ItemMessage_FormatFieldUseRefusal(SaveData *save, String *string, u32 item, u32 heapId)
{
    const TrainerInfo *trainerInfo = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    Item_GetCannotUseMessage(trainerInfo, string, item, 0, heapId);
}

u32 Item_FormatCaseContentsMessage(SaveData *save, String *string, u32 item, u32 heapId)
{
    const CaseContents *contents = nullptr;
    for (const CaseContents &row : kCaseContents) {
        // Item 0 has a row of its own here, so it counts as a match and not as "no item".
        contents = row.item == item ? &row : contents;
    }
    if (contents == nullptr || string == nullptr) {
        return 0;
    }
    u32 counts[2] = {};
    // Without a save the counts stay 0 and the message is still made.
    if (save != nullptr) {
        CountCaseContents(save, item, counts);
    }
    String *source = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, ITEM_MESSAGE_BANK_BAG, contents->entry, heapId);
    StringTemplate *stringTemplate = StringTemplate_New(heapId);
    for (u32 slot = 0; slot < 2 && source != nullptr && stringTemplate != nullptr; slot++) {
        // Item 435 sets slot 0 with 3 digits and slot 1 with 2; item 434 sets slot 0 with 4 digits
        // and skips slot 1.
        if (contents->digits[slot] != 0) {
            StringTemplate_SetNumber(stringTemplate, slot, static_cast<s32>(counts[slot]), contents->digits[slot],
                NUMBER_FILL_LEFT_ALIGN, 1);
        }
    }
    FormatAndFree(stringTemplate, string, source);
    return 1;
}
