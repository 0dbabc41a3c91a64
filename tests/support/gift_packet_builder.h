#pragma once
// Gift packets as a source sends them: the card's bytes 260-339 copied into
// the 80-byte header in front of it, and gift blocks filled slot by slot.
#include "game/data/link/gift_data.h"
#include "game/online/gift/gift_record.h"
#include "support/creature_builder.h"

#include <cstring>

namespace test {

struct GiftPacketValues {
    u16 kind = 4;
    u32 mask = 0;
    u16 id = 5;
    u8 flags = 0;
    u8 sharesLeft = 3;
    u8 timesShared = 7;
    const char *title = "A gift";
};

inline void SyncGiftHeader(GiftPacket *packet)
{
    std::memcpy(&packet->header, reinterpret_cast<const u8 *>(&packet->card) + offsetof(GiftCard, title),
        sizeof packet->header);
}

inline GiftPacket MakeGiftPacket(const GiftPacketValues &v)
{
    GiftPacket packet {};
    GiftCard &card = packet.card;
    card.gift.kind = v.kind;
    card.gameMask = v.mask;
    card.giftId = v.id;
    card.flags = v.flags;
    card.sharesLeft = v.sharesLeft;
    card.timesShared = v.timesShared;
    std::fill(std::begin(card.title), std::end(card.title), u16 { 0xFFFF });
    for (u32 i = 0; v.title[i] != '\0' && i < GIFT_CARD_TITLE_LENGTH; i++) {
        card.title[i] = static_cast<u16>(v.title[i]);
    }
    std::fill(std::begin(card.body), std::end(card.body), u16 { 0xFFFF });
    if (v.kind == 1 || v.kind == 2 || v.kind == 13) {
        const CreatureRecord creature = EncodeCreature(PlainCreature {});
        std::memcpy(card.gift.payload + GIFT_CREATURE_OFFSET, &creature, sizeof creature);
    }
    SyncGiftHeader(&packet);
    return packet;
}

// Marks every gift or card slot in use with the kind.
inline void FillGiftSlots(GiftData *block, u16 kind = 4)
{
    for (Gift &gift : block->gifts) {
        gift.kind = kind;
    }
}

inline void FillCardSlots(GiftData *block, u16 kind = 4)
{
    for (GiftCard &card : block->cards) {
        card.gift.kind = kind;
    }
}

} // namespace test
