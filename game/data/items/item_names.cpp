/*
 * Loads an item's name or description through one shared helper; the two differ only in the bank,
 * and the item id is the entry number.
 */
#include "game/data/items/item_data.h"

#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"

namespace {

constexpr u32 kBankItemNames = 392;
constexpr u32 kBankItemDescriptions = 391;

void LoadEntry(String *string, u32 bank, u32 item, u32 heapId)
{
    // Ids from 468 up never reach the loader, and clearing removes any earlier text.
    if (item >= ITEM_COUNT) {
        String_Clear(string);
        return;
    }
    MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, bank, item, heapId, string);
}

} // namespace

void Item_LoadNameInto(String *string, u32 item, u32 heapId)
{
    LoadEntry(string, kBankItemNames, item, heapId);
}

void Item_LoadDescriptionInto(String *string, u32 item, u32 heapId)
{
    LoadEntry(string, kBankItemDescriptions, item, heapId);
}
