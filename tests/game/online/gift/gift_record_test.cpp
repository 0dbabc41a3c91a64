// The gift checks and storing on a real save container: the receivable
// rules in their order, storing with each flag combination, and packets
// that lie about themselves refused before anything is stored.
#include "game/data/link/gift_data.h"
#include "game/online/gift/gift_record.h"
#include "game/system/save/save_data.h"
#include "support/gift_packet_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using test::GiftPacketValues;
using test::MakeGiftPacket;

// The members are initialised in the order they are declared, and each needs the one before: the
// directory first, then the container, then the gift block inside it. GoogleTest builds a new
// fixture for each test, but the cases of a loop share one block, so loops that change it clear it
// themselves.
class GiftRecordTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = test::StartSaveContainer();
    GiftData *block_ = GiftData_FromSave(save_);

    // Returns a copy, so a snapshot taken before a call stays as it was and can be compared with
    // the block afterwards.
    std::vector<u8> BlockBytes() const
    {
        const auto *at = reinterpret_cast<const u8 *>(block_);
        return { at, at + sizeof(GiftData) };
    }
};

// The prepare function brings the zeroed block into the state that the case needs before its
// packet is checked.
struct ReceivableCase {
    const char *name;
    GiftPacketValues values;
    void (*prepare)(GiftData *block);
    u32 result;
};

void Nothing(GiftData *) { }
void GiftsFull(GiftData *block) { test::FillGiftSlots(block); }
void CardsFull(GiftData *block) { test::FillCardSlots(block); }
// Id 5 matches the id that the received cases give their packets.
void Received5(GiftData *block) { GiftData_SetReceived(block, 5); }
// Makes several refusals possible at once, so the answer shows which rule is tested first.
void ReceivedAndFull(GiftData *block)
{
    GiftData_SetReceived(block, 5);
    test::FillGiftSlots(block);
    test::FillCardSlots(block);
}

TEST_F(GiftRecordTest, ReceivableRulesRunInOrder)
{
    // Cases where two rules apply fix their order: already received comes before a full album, a
    // full album before full gift slots, and full gift slots before the shared copy answer. The
    // album counts only if the packet stores a card. For a mask that doesn't name this game the id
    // decides: 100 and 120 pass, while 99 and 153 do not.
    const ReceivableCase cases[] = {
        { "mask 0 is every game", { .mask = 0 }, Nothing, GIFT_CHECK_OK },
        { "mask 0, gift slots full", { .mask = 0 }, GiftsFull, GIFT_CHECK_GIFTS_FULL },
        { "this game's bit", { .mask = 0x1000 }, Nothing, GIFT_CHECK_OK },
        { "bit 7 alone", { .mask = 0x80 }, Nothing, GIFT_CHECK_NOT_FOR_GAME },
        { "bit 7 with id 100", { .mask = 0x80, .id = 100 }, Nothing, GIFT_CHECK_OK },
        { "another game, id 120", { .mask = 0x0004, .id = 120 }, Nothing, GIFT_CHECK_OK },
        { "another game, id 99", { .mask = 0x0004, .id = 99 }, Nothing, GIFT_CHECK_NOT_FOR_GAME },
        { "another game, id 153", { .mask = 0x0004, .id = 153 }, Nothing, GIFT_CHECK_NOT_FOR_GAME },
        { "once, already received", { .id = 5, .flags = GIFT_CARD_FLAG_ONCE }, Received5, GIFT_CHECK_RECEIVED },
        { "not once, received before", { .id = 5 }, Received5, GIFT_CHECK_OK },
        { "once wins over full slots", { .id = 5, .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD },
            ReceivedAndFull, GIFT_CHECK_RECEIVED },
        { "card with the album full", { .flags = GIFT_CARD_FLAG_STORE_CARD }, CardsFull, GIFT_CHECK_CARDS_FULL },
        { "no card, album full", { .flags = 0 }, CardsFull, GIFT_CHECK_OK },
        { "card, both full", { .flags = GIFT_CARD_FLAG_STORE_CARD }, ReceivedAndFull, GIFT_CHECK_CARDS_FULL },
        { "shared copy", { .flags = GIFT_CARD_FLAG_SHARED_COPY }, Nothing, GIFT_CHECK_SHARED_COPY },
        { "shared copy, slots full", { .flags = GIFT_CARD_FLAG_SHARED_COPY }, GiftsFull, GIFT_CHECK_GIFTS_FULL },
        { "id 2047 has its bit", { .id = 2047, .flags = GIFT_CARD_FLAG_ONCE }, Nothing, GIFT_CHECK_OK },
    };
    for (const ReceivableCase &c : cases) {
        std::memset(block_, 0, sizeof *block_);
        c.prepare(block_);
        // Has to follow the prepare step, which changes the block. With a stale CRC the check
        // would answer GIFT_CHECK_NOT_FOR_GAME for every case, as
        // ADamagedGiftBlockRefusesEveryGift shows.
        SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
        GiftPacket packet = MakeGiftPacket(c.values);
        EXPECT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE), c.result) << c.name;
    }
}

TEST_F(GiftRecordTest, GiftIdsPastTheBitsAreRefusedAndReadNoBit)
{
    // The received bits cover ids 0 to 2047 in 256 bytes. Id 2048 would fall on byte 256, the
    // first one past them, and 40000 on byte 5000.
    for (u32 id : { 2048u, 2049u, 4095u, 40000u, 65534u }) {
        std::memset(block_, 0, sizeof *block_);
        SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
        GiftPacket packet = MakeGiftPacket({ .id = static_cast<u16>(id), .flags = GIFT_CARD_FLAG_ONCE });
        const std::vector<u8> before = BlockBytes();
        EXPECT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME) << id;
        // The check of the header alone has to refuse the id as well, since it can be called
        // without the rest of the packet.
        EXPECT_EQ(GiftCard_CheckReceivable(save_, &packet.header, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME);
        // Setting such an id has to do nothing at all. The comparison covers the whole block
        // because a stray bit could land in any of the fields behind the bit array.
        GiftData_SetReceived(block_, id);
        EXPECT_EQ(GiftData_IsReceived(block_, id), 0u);
        EXPECT_EQ(BlockBytes(), before) << "no bit outside the 2,048";
    }
}

TEST_F(GiftRecordTest, TheResetMarkerIsRefusedFromEverySourceButTheSecondSlot)
{
    // Both the mask and the id carry the reset values, and the header and card agree, so the
    // refusal comes from the marker and not from a packet at odds with itself.
    GiftPacket packet = MakeGiftPacket({ .mask = GIFT_RESET_MASK, .id = GIFT_RESET_ID });
    for (u32 source : { GIFT_SOURCE_HANDHELD, GIFT_SOURCE_DISTRIBUTION, GIFT_SOURCE_ONLINE }) {
        EXPECT_EQ(GiftPacket_Check(save_, &packet, source), GIFT_CHECK_NOT_FOR_GAME) << source;
    }
    // The marker must not touch the save when it comes from one of these sources.
    EXPECT_EQ(SaveData_Exists(save_), 0u) << "nothing was written";
}

TEST_F(GiftRecordTest, ADamagedGiftBlockRefusesEveryGift)
{
    SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
    GiftPacket packet = MakeGiftPacket({});
    // Shows first that this packet is accepted, so the refusal below can only come from the
    // changed byte. If this fails, the rest of the test proves nothing and is not run.
    ASSERT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE), GIFT_CHECK_OK);
    // A single bit in slot 5, which the packet has nothing to do with, is enough: the CRC covers
    // the block as a whole.
    block_->gifts[5].payload[9] ^= 0x40; // changed behind the CRC's back
    const std::vector<u8> before = BlockBytes();
    EXPECT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME);
    // The check only reports the damage and doesn't repair or clear the block.
    EXPECT_EQ(BlockBytes(), before);
}

TEST_F(GiftRecordTest, APacketThatDisagreesWithItselfIsRefused)
{
    struct Mutation {
        const char *name;
        void (*apply)(GiftPacket *packet);
    };
    // The first five break the agreement between the header and the card's copy of it. The last
    // three leave that agreement alone and put the kind outside 1 to 13. Byte 79 is the last of
    // the 80-byte header, so the comparison has to reach its very end, reserved byte included.
    const Mutation mutations[] = {
        { "header id differs", [](GiftPacket *p) { p->header.giftId = 6; } },
        { "header flags differ", [](GiftPacket *p) { p->header.flags ^= GIFT_CARD_FLAG_STORE_CARD; } },
        { "header mask differs", [](GiftPacket *p) { p->header.gameMask = 0x1000; } },
        { "title differs", [](GiftPacket *p) { p->card.title[3] ^= 1; } },
        { "byte 79 differs", [](GiftPacket *p) { p->card.reserved339 = 9; } },
        { "kind 0", [](GiftPacket *p) { p->card.gift.kind = 0; } },
        { "kind 14", [](GiftPacket *p) { p->card.gift.kind = 14; } },
        { "kind 0xFFFF", [](GiftPacket *p) { p->card.gift.kind = 0xFFFF; } },
    };
    for (const Mutation &m : mutations) {
        // Built anew each time, so that each refusal is due to one mutation only.
        GiftPacket packet = MakeGiftPacket({});
        m.apply(&packet);
        EXPECT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME) << m.name;
    }
}

// A copy from another handheld: its header may say "shared, no allowance"
// while its card keeps the sharer's flags; anything else that disagrees,
// or a card that is no gift, is refused.
TEST_F(GiftRecordTest, ASharedCopyMayDifferInItsCopyBitsOnly)
{
    struct Case {
        const char *name;
        void (*apply)(GiftPacket *packet);
        u32 result;
    };
    // Only two header flags may differ from the card, the copy bit and the keep-shares bit, and
    // only for the handheld source. An accepted copy is answered with GIFT_CHECK_SHARED_COPY and
    // not with GIFT_CHECK_OK.
    const Case cases[] = {
        { "as the sharer sends it", [](GiftPacket *p) {
             // Clears keep-shares and sets the copy bit in the header alone, while the card below
             // it still has keep-shares set.
             p->header.flags = static_cast<u8>((p->header.flags & ~GIFT_CARD_FLAG_KEEP_SHARES) | GIFT_CARD_FLAG_SHARED_COPY);
         },
            GIFT_CHECK_SHARED_COPY },
        { "copy bit only", [](GiftPacket *p) { p->header.flags |= GIFT_CARD_FLAG_SHARED_COPY; }, GIFT_CHECK_SHARED_COPY },
        { "the store bit differs", [](GiftPacket *p) { p->header.flags ^= GIFT_CARD_FLAG_STORE_CARD; },
            GIFT_CHECK_NOT_FOR_GAME },
        { "the id differs", [](GiftPacket *p) { p->card.giftId = 6; }, GIFT_CHECK_NOT_FOR_GAME },
        { "the title differs", [](GiftPacket *p) { p->card.title[0] ^= 1; }, GIFT_CHECK_NOT_FOR_GAME },
        { "byte 79 differs", [](GiftPacket *p) { p->card.reserved339 = 1; }, GIFT_CHECK_NOT_FOR_GAME },
        { "deciphered under another key", [](GiftPacket *p) {
             // The XOR value changes with the position, as the output of a wrong key would. It
             // wraps at 256, so byte 166 meets 0x5A + 166 = 0x100, which is cut to 0, and stays as
             // it was. Nearly all the others change.
             for (u32 i = 0; i < sizeof p->card; i++) {
                 reinterpret_cast<u8 *>(&p->card)[i] ^= static_cast<u8>(0x5A + i);
             }
         },
            GIFT_CHECK_NOT_FOR_GAME },
    };
    for (const Case &c : cases) {
        GiftPacket packet = MakeGiftPacket({ .flags = GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_KEEP_SHARES });
        c.apply(&packet);
        EXPECT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_HANDHELD), c.result) << c.name;
    }
    // Other sources keep the exact agreement.
    GiftPacket copy = MakeGiftPacket({ .flags = GIFT_CARD_FLAG_STORE_CARD });
    // The same difference that the handheld source accepts as "copy bit only" is refused here, so
    // the allowance depends on the source given to the check.
    copy.header.flags |= GIFT_CARD_FLAG_SHARED_COPY;
    EXPECT_EQ(GiftPacket_Check(save_, &copy, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME);
}

TEST_F(GiftRecordTest, ACreatureGiftNeedsAClosedRecordWithItsSum)
{
    // Each of these kinds carries a creature record in its payload, and the same three packets are
    // tried for each.
    for (u16 kind : { u16 { 1 }, u16 { 2 }, u16 { 13 } }) {
        GiftPacket good = MakeGiftPacket({ .kind = kind });
        EXPECT_EQ(GiftPacket_Check(save_, &good, GIFT_SOURCE_ONLINE), GIFT_CHECK_OK) << kind;

        GiftPacket bad = good;
        // The last argument makes the builder encode a record that fails its sum. It replaces the
        // good one and nothing else in the packet changes.
        const CreatureRecord broken = test::EncodeCreature(test::PlainCreature {}, true);
        std::memcpy(bad.card.gift.payload + GIFT_CREATURE_OFFSET, &broken, sizeof broken);
        EXPECT_EQ(GiftPacket_Check(save_, &bad, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME) << kind;

        GiftPacket open = good;
        // Sets the decoded flag in the record's byte 4. A gift has to carry its record encoded, so
        // a record that says it is open is refused.
        open.card.gift.payload[GIFT_CREATURE_OFFSET + 4] |= CREATURE_FLAG_BLOCKS_DECODED;
        EXPECT_EQ(GiftPacket_Check(save_, &open, GIFT_SOURCE_ONLINE), GIFT_CHECK_NOT_FOR_GAME) << kind;
    }
}

// Every byte of the packet flipped in turn: whatever the check says, a
// store after an accepted check stays inside the block's slots.
TEST_F(GiftRecordTest, EveryMutatedByteGivesADefinedAnswer)
{
    // Carries both a card and a gift, so a store that follows an accepted check has to go through
    // both kinds of slot.
    const GiftPacket base = MakeGiftPacket({ .kind = 1, .flags = GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT });
    for (u32 at = 0; at < sizeof(GiftPacket); at++) {
        // An accepted round leaves a card and a gift behind. Without clearing, the slots would
        // fill up and later rounds would be refused for that reason instead of for their own byte.
        std::memset(block_, 0, sizeof *block_);
        SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
        GiftPacket packet = base;
        // XOR with a value other than 0 always changes the byte, so no round tests the unchanged
        // packet by accident.
        reinterpret_cast<u8 *>(&packet)[at] ^= 0xA5;
        const u32 result = GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE);
        ASSERT_LE(result, GIFT_CHECK_SHARED_COPY) << at;
        // Both answers let a packet go on to be stored, so the store has to succeed after either,
        // and the id has to have a received bit.
        if (result == GIFT_CHECK_OK || result == GIFT_CHECK_SHARED_COPY) {
            EXPECT_EQ(GiftPacket_Store(block_, &packet, 9), 1u) << at;
            EXPECT_LT(packet.header.giftId, GIFT_ID_COUNT);
        }
        // The card starts at byte 80 and its copy of the header at byte 260 of the card, so the
        // copy covers bytes 340 to 419 of the packet. A change on either side breaks their
        // agreement and has to be refused.
        if (at < GIFT_HEADER_SIZE || (at >= 80 + 260 && at < 80 + 340)) {
            EXPECT_EQ(result, GIFT_CHECK_NOT_FOR_GAME) << "header or its copy changed at " << at;
        }
    }
    EXPECT_TRUE(SaveData_CheckBlockCrc(SAVE_BLOCK_GIFT_DATA));
}

// The cards and gifts fields are the counts expected after the store, 0 or 1, and sharesLeft is
// what the stored card should hold, not what the packet brings.
struct StoreCase {
    const char *name;
    u8 flags;
    u32 cards;
    u32 gifts;
    u8 sharesLeft;
};

TEST_F(GiftRecordTest, StoringFollowsTheFlags)
{
    const u8 card = GIFT_CARD_FLAG_STORE_CARD;
    const u8 gift = GIFT_CARD_FLAG_CARRIES_GIFT;
    const u8 keep = GIFT_CARD_FLAG_KEEP_SHARES;
    // Without the store-card flag the gift is always stored and the other two flags mean nothing.
    // With it, the gift is stored only if the carries-gift flag is set as well, and the packet's 3
    // shares survive only with keep-shares.
    const StoreCase cases[] = {
        { "plain gift", 0, 0, 1, 0 },
        { "plain gift, bits 3 and 4 ignored", static_cast<u8>(gift | keep), 0, 1, 0 },
        { "card alone", card, 1, 0, 0 },
        { "card with its gift", static_cast<u8>(card | gift), 1, 1, 0 },
        { "card keeping its shares", static_cast<u8>(card | keep), 1, 0, 3 },
        { "all three", static_cast<u8>(card | gift | keep), 1, 1, 3 },
    };
    for (const StoreCase &c : cases) {
        std::memset(block_, 0, sizeof *block_);
        block_->gifts[0].kind = 7; // the first slot taken: the gift goes to slot 1
        SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
        // The 3 shares and 7 times shared are both other than 0, so a field that is reset can be
        // told from one that is copied.
        GiftPacket packet = MakeGiftPacket({ .kind = 9, .id = 321, .flags = c.flags, .sharesLeft = 3, .timesShared = 7 });
        ASSERT_EQ(GiftPacket_Check(save_, &packet, GIFT_SOURCE_ONLINE), GIFT_CHECK_OK) << c.name;
        ASSERT_EQ(GiftPacket_Store(block_, &packet, 8765), 1u) << c.name;
        EXPECT_EQ(GiftData_IsReceived(block_, 321), 1u) << c.name;
        EXPECT_EQ(GiftData_HasCard(block_), c.cards) << c.name;
        EXPECT_EQ(block_->gifts[1].kind == 9 ? 1u : 0u, c.gifts) << c.name;
        if (c.cards != 0) {
            const GiftCard *stored = GiftData_GetCard(block_, 0);
            // Stops the test before the lines below would read through a null pointer.
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->sharesLeft, c.sharesLeft) << c.name;
            // The count of times shared starts again at 0 on the receiver's card, whatever the
            // packet says.
            EXPECT_EQ(stored->timesShared, 0) << c.name;
            EXPECT_EQ(stored->receivedDate, 8765u) << c.name;
        }
        if (c.gifts != 0) {
            // The masked flags tie a waiting gift to its card: index 0 for the first card in the
            // album, or GIFT_CARD_INDEX_NONE for a gift stored without one.
            EXPECT_EQ(block_->gifts[1].flags & GIFT_FLAGS_CARD_MASK, c.cards != 0 ? 0 : GIFT_CARD_INDEX_NONE) << c.name;
        }
        // The store changes the block after it was sealed above, so it has to bring the CRC up to
        // date itself. Otherwise the next check would refuse every gift.
        EXPECT_TRUE(SaveData_CheckBlockCrc(SAVE_BLOCK_GIFT_DATA)) << c.name;
    }
}

TEST_F(GiftRecordTest, AStoreIntoFullSlotsStoresNothing)
{
    test::FillCardSlots(block_);
    GiftPacket asCard = MakeGiftPacket({ .id = 40, .flags = GIFT_CARD_FLAG_STORE_CARD });
    const std::vector<u8> before = BlockBytes();
    // The store is called without a check before it, so it has to find out for itself that there
    // is no room.
    EXPECT_EQ(GiftPacket_Store(block_, &asCard, 1), 0u);
    EXPECT_EQ(BlockBytes(), before);

    // Empties the album again, so that only the gift slots are full in the second half.
    std::memset(block_, 0, sizeof *block_);
    test::FillGiftSlots(block_);
    GiftPacket withGift = MakeGiftPacket({ .id = 41, .flags = GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT });
    // There is room for the card but not for its gift. The store has to give up before writing
    // either, as the next two lines confirm: no card is left without its gift, and the id is not
    // marked received.
    EXPECT_EQ(GiftPacket_Store(block_, &withGift, 1), 0u);
    EXPECT_EQ(GiftData_HasCard(block_), 0u);
    EXPECT_EQ(GiftData_IsReceived(block_, 41), 0u);
}

TEST_F(GiftRecordTest, TheArrivalEffectGoesByKindAndPayload)
{
    GiftPacket item = MakeGiftPacket({ .kind = 3 });
    EXPECT_EQ(Gift_HasArrivalEffect(&item.card.gift), 0u);
    // For kind 3 the payload decides: the same gift goes from no effect to an effect when this
    // byte becomes 1.
    item.card.gift.payload[4] = 1;
    EXPECT_EQ(Gift_HasArrivalEffect(&item.card.gift), 1u);
    // Kind 13 has the effect with the payload the builder gives it, while kinds 4 and 1 do not.
    GiftPacket event = MakeGiftPacket({ .kind = 13 });
    EXPECT_EQ(Gift_HasArrivalEffect(&event.card.gift), 1u);
    GiftPacket generic = MakeGiftPacket({ .kind = 4 });
    EXPECT_EQ(Gift_HasArrivalEffect(&generic.card.gift), 0u);
    GiftPacket creature = MakeGiftPacket({ .kind = 1 });
    EXPECT_EQ(Gift_HasArrivalEffect(&creature.card.gift), 0u) << "egg location 0";
}

} // namespace
