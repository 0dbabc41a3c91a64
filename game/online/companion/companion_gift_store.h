#pragma once
// The companion gift itself: a card of gift type 7 (a special egg) for the
// three game versions, id 1, flags "store the card" and "carries a gift",
// creature icon 490, no shares, dated today. Only its gift goes into the
// save's first free gift slot, without a card.
// Sources: companion_gift_store.cpp.
#include "zul/types.h"

struct GiftCard;
struct GiftData;

inline constexpr u16 COMPANION_GIFT_KIND = 7;

// `title` and `body` end in 0xFFFF (cut to the card's lengths).
void CompanionGift_BuildCard(GiftCard *card, const u16 *title, const u16 *body, u32 today);
// 1 stored, 0 no free gift slot.
u32 CompanionGift_Store(GiftData *block, const GiftCard *card);
