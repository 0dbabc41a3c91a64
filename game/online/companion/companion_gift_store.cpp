/*
 * Fills a zeroed gift card around two bounded text copies, then hands only the card's inner gift
 * to the save block, once a free slot is confirmed.
 */
#include "game/online/companion/companion_gift_store.h"

#include "game/data/link/gift_data.h"

#include <cstring>

namespace {

constexpr u32 kGameMask = 0x7; // versions 10, 11 and 12
constexpr u16 kGiftId = 1;
constexpr u16 kIconSpecies = 490;

// A null source gives an empty text, just the terminator. A source with no 0xFFFF within
// `capacity` loses its last copied character to one, so `capacity` must be at least 1.
void CopyText(u16 *to, const u16 *from, u32 capacity)
{
    for (u32 i = 0; i < capacity; ++i) {
        to[i] = from != nullptr ? from[i] : 0xFFFF;
        if (to[i] == 0xFFFF) {
            return;
        }
    }
    to[capacity - 1] = 0xFFFF;
}

}

void CompanionGift_BuildCard(GiftCard *card, const u16 *title, const u16 *body, u32 today)
{
    std::memset(card, 0, sizeof *card);
    card->gift.kind = COMPANION_GIFT_KIND;
    CopyText(card->title, title, GIFT_CARD_TITLE_LENGTH);
    card->gameMask = kGameMask;
    card->giftId = kGiftId;
    card->flags = GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT;
    CopyText(card->body, body, GIFT_CARD_BODY_LENGTH);
    card->iconSpecies[0] = kIconSpecies;
    card->receivedDate = today;
}

u32 CompanionGift_Store(GiftData *block, const GiftCard *card)
{
    if (!GiftData_HasFreeGiftSlot(block)) {
        return 0;
    }
    return GiftData_AddGift(block, &card->gift, GIFT_CARD_INDEX_NONE);
}
