/*
 * Edits the save's gift block in place. A gift names its card by an index in its low two flag
 * bits, while a card embeds a full gift of its own, so either can be removed without the other.
 * Adding takes the lowest free slot and removing only zeroes the kind. The public functions that
 * change the block end by renewing its CRC.
 */
#include "game/data/link/gift_data.h"

#include "game/system/numbers/checksum.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Only the block number is passed on, so the block being edited must be the one inside the save
// container, not a copy.
void RenewCrc()
{
    SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
}

s32 FindFreeGift(const GiftData *block)
{
    for (u32 i = 0; i < GIFT_SLOT_COUNT; i++) {
        if (!Gift_IsKindValid(block->gifts[i].kind)) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// A card is in use while its embedded gift's kind is 1-13, even when its flags say it carries no
// gift.
s32 FindFreeCard(const GiftData *block)
{
    for (u32 j = 0; j < GIFT_CARD_COUNT; j++) {
        if (!Gift_IsKindValid(block->cards[j].gift.kind)) {
            return static_cast<s32>(j);
        }
    }
    return -1;
}

void PutGift(GiftData *block, u32 slot, const Gift *gift, u32 cardIndex)
{
    Gift *to = &block->gifts[slot];
    std::memcpy(to, gift, sizeof *to);
    // The copied card bits give way to the new index and the other six stay: flags 0xF5 with index
    // 2 become 0xF6.
    to->flags = static_cast<u8>((to->flags & ~GIFT_FLAGS_CARD_MASK) | (cardIndex & GIFT_FLAGS_CARD_MASK));
}

} // namespace

bool Gift_IsKindValid(u32 kind)
{
    return kind >= 1 && kind <= GIFT_KIND_LAST;
}

GiftData *GiftData_FromSave(SaveData *save)
{
    return static_cast<GiftData *>(SaveData_GetGiftData(save));
}

u32 GiftData_IsCrcValid(const SaveData *save)
{
    const auto *block = static_cast<const u8 *>(SaveData_GetBlockConst(save, SAVE_BLOCK_GIFT_DATA));
    const u32 size = save->blocks[SAVE_BLOCK_GIFT_DATA].size;
    if (block == nullptr || size < sizeof(GiftData) + 2) {
        return 0;
    }
    // The CRC sits in the first two of the block's last four bytes and covers all before those
    // four. The size check comes first because size - 4 would wrap on a tiny block.
    u16 stored;
    std::memcpy(&stored, block + size - 4, sizeof stored);
    return stored == Crc16_Compute(block, size - 4) ? 1 : 0;
}

u32 GiftData_HasFreeGiftSlot(const GiftData *block)
{
    return FindFreeGift(block) >= 0 ? 1 : 0;
}

u32 GiftData_HasFreeCardSlot(const GiftData *block)
{
    return FindFreeCard(block) >= 0 ? 1 : 0;
}

u32 GiftData_IsReceived(const GiftData *block, u32 id)
{
    if (id >= GIFT_ID_COUNT) {
        return 0;
    }
    // Id 13 is bit 5 of byte 1.
    return (block->received[id / 8] >> (id % 8)) & 1u;
}

void GiftData_SetReceived(GiftData *block, u32 id)
{
    if (id >= GIFT_ID_COUNT) {
        return;
    }
    block->received[id / 8] = static_cast<u8>(block->received[id / 8] | (1u << (id % 8)));
    RenewCrc();
}

void GiftData_ClearReceived(GiftData *block, u32 id)
{
    if (id >= GIFT_ID_COUNT) {
        return;
    }
    block->received[id / 8] = static_cast<u8>(block->received[id / 8] & ~(1u << (id % 8)));
    RenewCrc();
}

u32 GiftData_AddGift(GiftData *block, const Gift *gift, u32 cardIndex)
{
    const s32 slot = FindFreeGift(block);
    if (slot < 0) {
        return 0;
    }
    PutGift(block, static_cast<u32>(slot), gift, cardIndex);
    RenewCrc();
    return 1;
}

u32 GiftData_AddCard(GiftData *block, const GiftCard *card)
{
    const s32 cardSlot = FindFreeCard(block);
    const bool withGift = (card->flags & GIFT_CARD_FLAG_CARRIES_GIFT) != 0;
    // Without a gift, 0 means no slot is needed. Both slots are found before anything is written,
    // so a refused card is never half stored.
    const s32 giftSlot = withGift ? FindFreeGift(block) : 0;
    if (cardSlot < 0 || giftSlot < 0) {
        return 0;
    }
    std::memcpy(&block->cards[cardSlot], card, sizeof *card);
    if (withGift) {
        PutGift(block, static_cast<u32>(giftSlot), &card->gift, static_cast<u32>(cardSlot));
    }
    RenewCrc();
    return 1;
}

GiftCard *GiftData_GetCard(GiftData *block, u32 index)
{
    if (index >= GIFT_CARD_COUNT || !Gift_IsKindValid(block->cards[index].gift.kind)) {
        return nullptr;
    }
    return &block->cards[index];
}

u32 GiftData_IsCardUsed(const GiftData *block, u32 index)
{
    return index < GIFT_CARD_COUNT && Gift_IsKindValid(block->cards[index].gift.kind) ? 1 : 0;
}

u32 GiftData_HasCard(const GiftData *block)
{
    for (u32 j = 0; j < GIFT_CARD_COUNT; j++) {
        if (GiftData_IsCardUsed(block, j)) {
            return 1;
        }
    }
    return 0;
}

// Index 3 finds gifts that belong to no card.
u32 GiftData_HasGiftOfCard(const GiftData *block, u32 index)
{
    for (const Gift &gift : block->gifts) {
        if (Gift_IsKindValid(gift.kind) && (gift.flags & GIFT_FLAGS_CARD_MASK) == index) {
            return 1;
        }
    }
    return 0;
}

// A gift linked to the card keeps its slot and index, and the received bit stays.
void GiftData_RemoveCard(GiftData *block, u32 index)
{
    if (index >= GIFT_CARD_COUNT) {
        return;
    }
    block->cards[index].gift.kind = 0;
    RenewCrc();
}

void GiftData_RemoveCardAndGift(GiftData *block, u32 index)
{
    if (index >= GIFT_CARD_COUNT) {
        return;
    }
    GiftCard *card = &block->cards[index];
    card->gift.kind = 0;
    // The card's id is still readable, as only its kind was zeroed. This call skips the CRC for
    // ids of 2,048 or more and runs before the gift is emptied, so the renewal at the end is still
    // needed.
    GiftData_ClearReceived(block, card->giftId);
    for (Gift &gift : block->gifts) {
        if (Gift_IsKindValid(gift.kind) && (gift.flags & GIFT_FLAGS_CARD_MASK) == index) {
            gift.kind = 0;
            gift.flags = static_cast<u8>(gift.flags & ~GIFT_FLAGS_CARD_MASK);
            break;
        }
    }
    RenewCrc();
}

void GiftData_RemoveGift(GiftData *block, u32 slot)
{
    if (slot >= GIFT_SLOT_COUNT) {
        return;
    }
    block->gifts[slot].kind = 0;
    block->gifts[slot].flags = static_cast<u8>(block->gifts[slot].flags & ~GIFT_FLAGS_CARD_MASK);
    RenewCrc();
}

// For callers that wrote through a pointer, such as one from GiftData_GetCard.
void GiftData_TouchCrc(GiftData *block)
{
    (void)block;
    RenewCrc();
}
