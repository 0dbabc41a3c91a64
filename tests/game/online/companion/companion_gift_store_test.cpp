// The companion gift on a real save container: the card's fields, the gift
// in the first free slot without a card, and a full block refused.
#include "game/online/companion/companion_gift_store.h"

#include "game/data/link/gift_data.h"
#include "support/gift_packet_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds the gift card from texts and a date, then stores its gift in a save block. The first test
// checks the fixed fields and how an overlong body is cut. The second stores into a fresh save,
// then fills the slots and checks that a further store is refused.
TEST(CompanionGiftStore, TheCardCarriesTheFixedGift)
{
    const u16 title[] = { 10, 11, 0xFFFF };
    std::vector<u16> longBody(300, 12);
    GiftCard card;
    // The 0xAB fill makes fields the builder leaves unset fail the checks for 0.
    std::memset(&card, 0xAB, sizeof card);
    CompanionGift_BuildCard(&card, title, longBody.data(), 9000);
    EXPECT_EQ(card.gift.kind, 7);
    EXPECT_EQ(card.gift.flags, 0);
    EXPECT_EQ(card.gameMask, 0x7u);
    EXPECT_EQ(card.giftId, 1);
    EXPECT_EQ(card.flags, GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT);
    EXPECT_EQ(card.iconSpecies[0], 490);
    EXPECT_EQ(card.iconSpecies[1], 0);
    EXPECT_EQ(card.sharesLeft, 0);
    EXPECT_EQ(card.receivedDate, 9000u);
    EXPECT_EQ(card.title[1], 11);
    EXPECT_EQ(card.title[2], 0xFFFF);
    EXPECT_EQ(card.body[GIFT_CARD_BODY_LENGTH - 1], 0xFFFF) << "a long body is cut and ended";
}

TEST(CompanionGiftStore, TheGiftGoesIntoTheFirstFreeSlotWithoutACard)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    GiftData *block = GiftData_FromSave(save);
    GiftCard card;
    // Both texts may be null.
    CompanionGift_BuildCard(&card, nullptr, nullptr, 1);
    ASSERT_EQ(CompanionGift_Store(block, &card), 1u);
    EXPECT_EQ(block->gifts[0].kind, 7);
    EXPECT_FALSE(GiftData_HasCard(block)) << "the card itself is not stored";
    // The store has to leave the block's checksum matching its new contents.
    EXPECT_EQ(GiftData_IsCrcValid(save), 1u);

    test::FillGiftSlots(block);
    // A copy of the whole block, so a refused store that changes even one byte is noticed.
    const std::vector<u8> before(reinterpret_cast<u8 *>(block), reinterpret_cast<u8 *>(block) + sizeof *block);
    EXPECT_EQ(CompanionGift_Store(block, &card), 0u);
    EXPECT_EQ(std::memcmp(before.data(), block, sizeof *block), 0);
}

}
