/*
 * Holds one save's gift block in file-wide pointers between open and close, so the slot calls need
 * no save argument. Finding and removing both go through GiftDelivery_GetSlot, whose null while
 * closed makes them find nothing and change nothing.
 */
#include "game/data/link/gift_delivery.h"

#include "game/system/save/save_data.h"

namespace {

u8 *sGiftData = nullptr;
const SaveData *sGiftSave = nullptr;

bool InUse(const Gift *gift)
{
    return gift->kind >= 1 && gift->kind <= GIFT_KIND_LAST;
}

} // namespace

void GiftDelivery_Open(SaveData *save)
{
    if (sGiftData == nullptr && save != nullptr) {
        sGiftData = static_cast<u8 *>(SaveData_GetGiftData(save));
        // Kept only to be compared in GiftDelivery_IsOpenFor; the slots are reached through the
        // block pointer.
        sGiftSave = save;
    }
    if (sGiftData != nullptr) {
        // Runs on repeated opens too, even when the save passed in was not taken.
        SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
    }
}

void GiftDelivery_Close()
{
    sGiftData = nullptr;
    sGiftSave = nullptr;
}

bool GiftDelivery_IsOpenFor(const SaveData *save)
{
    // The block is compared too: a later save may take a freed one's place.
    return sGiftData != nullptr && save != nullptr && save == sGiftSave
        && sGiftData == SaveData_GetBlockConst(save, SAVE_BLOCK_GIFT_DATA);
}

Gift *GiftDelivery_GetSlot(u32 slot)
{
    if (sGiftData == nullptr || slot >= GIFT_SLOT_COUNT) {
        return nullptr;
    }
    // Slot 2 starts at byte 256 + 2 * 260 = 776.
    return reinterpret_cast<Gift *>(sGiftData + GIFT_SLOTS_OFFSET + slot * GIFT_SIZE);
}

s32 GiftDelivery_FindPending()
{
    for (u32 slot = 0; slot < GIFT_SLOT_COUNT; slot++) {
        const Gift *gift = GiftDelivery_GetSlot(slot);
        if (gift != nullptr && InUse(gift)) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

void GiftDelivery_Remove(u32 slot)
{
    Gift *gift = GiftDelivery_GetSlot(slot);
    if (gift == nullptr) {
        return;
    }
    // This alone frees the slot; the payload bytes stay until overwritten.
    gift->kind = 0;
    gift->flags = static_cast<u8>(gift->flags & ~GIFT_FLAGS_CARD_MASK);
    SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
}
