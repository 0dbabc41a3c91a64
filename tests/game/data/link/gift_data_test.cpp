// The gift block's operations: slots found in order, a card with its gift
// linked by index, removals that keep or give back the received bit, and
// indices and ids out of range that change nothing.
#include "game/data/link/gift_data.h"
#include "game/system/save/save_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Members initialise in declaration order, so the save container exists before GiftData_FromSave
// takes the gift block out of it. Tests write through block_ directly to set slots up, which
// bypasses the CRC refresh the GiftData calls do.
class GiftDataTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = test::StartSaveContainer();
    GiftData *block_ = GiftData_FromSave(save_);

    GiftCard Card(u16 kind, u16 id, u8 flags) const
    {
        GiftCard card {};
        card.gift.kind = kind;
        card.gift.flags = 0xF0; // bits above the card index pass through
        card.giftId = id;
        card.flags = flags;
        return card;
    }
};

TEST_F(GiftDataTest, ACardCarryingItsGiftLinksTheSlotByIndex)
{
    // With card slot 0 and gift slot 0 both taken, the two searches each have to settle on index
    // 1.
    block_->cards[0].gift.kind = 1;
    block_->gifts[0].kind = 2;
    const GiftCard card = Card(5, 44, GIFT_CARD_FLAG_CARRIES_GIFT);
    ASSERT_EQ(GiftData_AddCard(block_, &card), 1u);
    ASSERT_NE(GiftData_GetCard(block_, 1), nullptr);
    EXPECT_EQ(block_->gifts[1].kind, 5);
    // The low bits receive card index 1 and the high bits stay: 0xF0 becomes 0xF1.
    EXPECT_EQ(block_->gifts[1].flags, 0xF1);
    EXPECT_EQ(GiftData_HasGiftOfCard(block_, 1), 1u);
    EXPECT_EQ(GiftData_HasGiftOfCard(block_, 2), 0u);
    EXPECT_TRUE(SaveData_CheckBlockCrc(SAVE_BLOCK_GIFT_DATA));

    const GiftCard bare = Card(6, 45, 0);
    ASSERT_EQ(GiftData_AddCard(block_, &bare), 1u);
    EXPECT_EQ(block_->gifts[2].kind, 0) << "no gift slot for a card without one";
    // Slot 0 was preset and the two adds took 1 and 2, so all three card slots are in use.
    EXPECT_EQ(GiftData_HasFreeCardSlot(block_), 0u);
    EXPECT_EQ(GiftData_AddCard(block_, &bare), 0u);
}

TEST_F(GiftDataTest, RemovingACardWithItsWaitingGiftGivesTheIdBack)
{
    const GiftCard card = Card(5, 44, GIFT_CARD_FLAG_CARRIES_GIFT);
    ASSERT_EQ(GiftData_AddCard(block_, &card), 1u);
    GiftData_SetReceived(block_, 44);
    GiftData_RemoveCardAndGift(block_, 0);
    EXPECT_EQ(GiftData_HasCard(block_), 0u);
    EXPECT_EQ(GiftData_IsReceived(block_, 44), 0u);
    EXPECT_EQ(block_->gifts[0].kind, 0);
    EXPECT_EQ(block_->gifts[0].flags & GIFT_FLAGS_CARD_MASK, 0);

    ASSERT_EQ(GiftData_AddCard(block_, &card), 1u);
    GiftData_SetReceived(block_, 44);
    // The order matters: once the gift is gone, removing the card finds no waiting gift and leaves
    // the received bit set.
    GiftData_RemoveGift(block_, 0); // handed out in the field
    GiftData_RemoveCard(block_, 0);
    EXPECT_EQ(GiftData_IsReceived(block_, 44), 1u) << "a handed-out gift stays received";
    EXPECT_TRUE(SaveData_CheckBlockCrc(SAVE_BLOCK_GIFT_DATA));
}

TEST_F(GiftDataTest, OutOfRangeIndicesAndIdsChangeNothing)
{
    // Non-zero filler makes a stray clear visible as well as a stray set. The CRC is brought up to
    // date before the snapshot, so a refresh alone changes no byte.
    test::FillSaveImage(save_, 3);
    SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
    const auto before = std::make_unique<GiftData>(*block_);
    // Ids run from 0 to 2047, so 2048 is the first one refused.
    GiftData_SetReceived(block_, 2048);
    GiftData_ClearReceived(block_, 0xFFFF);
    GiftData_RemoveCard(block_, 3);
    GiftData_RemoveCardAndGift(block_, 7);
    GiftData_RemoveGift(block_, 8);
    EXPECT_EQ(GiftData_GetCard(block_, 3), nullptr);
    EXPECT_EQ(GiftData_IsCardUsed(block_, 3), 0u);
    EXPECT_EQ(GiftData_IsReceived(block_, 2048), 0u);
    EXPECT_EQ(std::memcmp(before.get(), block_, sizeof *block_), 0);
}

TEST_F(GiftDataTest, KindsOutsideOneToThirteenAreFreeSlots)
{
    // 0 and 14 sit just outside the range, 0xFFFF is the largest u16.
    for (u16 kind : { u16 { 0 }, u16 { 14 }, u16 { 0xFFFF } }) {
        std::memset(block_, 0, sizeof *block_);
        for (Gift &gift : block_->gifts) {
            gift.kind = 1;
        }
        block_->gifts[7].kind = kind;
        EXPECT_EQ(GiftData_HasFreeGiftSlot(block_), 1u) << kind;
        Gift gift {};
        gift.kind = 9;
        ASSERT_EQ(GiftData_AddGift(block_, &gift, GIFT_CARD_INDEX_NONE), 1u);
        EXPECT_EQ(block_->gifts[7].kind, 9);
        // Kind 9 now fills slot 7, the last free one.
        EXPECT_EQ(GiftData_AddGift(block_, &gift, 0), 0u);
    }
}

} // namespace
