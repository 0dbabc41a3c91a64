/*
 * Writes the message for an item that cannot be used into the caller's string. Kinds 1-3 load a
 * bag message straight into it; other kinds format a general refusal through a temporary source
 * string and template. The other two functions forward here, the field one with kind 0 and the
 * trainer taken from the save.
 */
#include "game/data/item_message.h"

#include "game/system/files/archive.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

namespace {

// Index 0 only holds a place, so that kinds 1-3 can index the table directly.
constexpr u32 kEntryByKind[] = { 0, 56, 111, 112 };
constexpr u32 kEntryGeneralRefusal = 36;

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
    if (source != nullptr && stringTemplate != nullptr) {
        if (trainerInfo != nullptr) {
            StringTemplate_SetPlayerName(stringTemplate, 0, trainerInfo);
        }
        StringTemplate_Format(stringTemplate, string, source);
    } else {
        String_Clear(string);
    }
    // Either object may exist without the other, so each is tested and freed on its own.
    if (stringTemplate != nullptr) {
        StringTemplate_Free(stringTemplate);
    }
    if (source != nullptr) {
        String_Free(source);
    }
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
