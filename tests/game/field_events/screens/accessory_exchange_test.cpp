// The exchange's rules on a save's bag and accessory case: paying, a case at
// its maximum, the items leaving before the accessory comes, rows past the
// table.
#include "game/field_events/screens/accessory_exchange.h"

#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Checks the exchange rules directly on a new save's bag and accessory case, with no screen or
// field running. SetUp writes the item archive before it starts the save and empties the case, so
// each test begins from known counts. The tests then add items or accessories, call the rule
// functions by row number and read the quantities back to see what moved.
class AccessoryExchangeTest : public testing::Test {
protected:
    void SetUp() override
    {
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            // Member numbers start at 0, so a highest member of 5 needs six records. Every record
            // is the same and puts its item in pocket 0.
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(15, std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        bag_ = SaveData_GetBag(save_);
        case_ = DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save_));
        AccessoryCase_Init(case_);
    }
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Bag *bag_ = nullptr;
    AccessoryCase *case_ = nullptr;
};

TEST_F(AccessoryExchangeTest, TenOfItem164BuyAccessory58)
{
    EXPECT_EQ(AccessoryExchange_GetItem(8), 164u);
    EXPECT_EQ(AccessoryExchange_GetRow(8).accessory, 58u);
    ASSERT_EQ(Bag_TryAddItem(bag_, 164, 9, 4), 1u);
    // Nine items are one short of the price; the tenth, added next, makes the row payable.
    EXPECT_EQ(AccessoryExchange_CanPay(bag_, 8), 0u);
    ASSERT_EQ(Bag_TryAddItem(bag_, 164, 1, 4), 1u);
    EXPECT_EQ(AccessoryExchange_CanPay(bag_, 8), 1u);
    EXPECT_EQ(AccessoryExchange_Exchange(case_, bag_, 8), 1u);
    EXPECT_EQ(Bag_GetItemQuantity(bag_, 164, 4), 0u);
    EXPECT_EQ(AccessoryCase_GetCount(case_, 58), 1u);
}

TEST_F(AccessoryExchangeTest, AFailedRemovalAddsNothing)
{
    test::AssertCounter asserts;
    ASSERT_EQ(Bag_TryAddItem(bag_, 164, 9, 4), 1u);
    // Called without asking CanPay first: the removal fails and is reported once, the nine items
    // stay, and no accessory is added.
    EXPECT_EQ(AccessoryExchange_Exchange(case_, bag_, 8), 0u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(AccessoryCase_GetCount(case_, 58), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(bag_, 164, 4), 9u);
}

TEST_F(AccessoryExchangeTest, AFullCaseReceivesNothingAndKeepsTheItems)
{
    AccessoryCase_Add(case_, 50, 9);
    ASSERT_EQ(Bag_TryAddItem(bag_, 149, 5, 4), 1u);
    // Paying and receiving are judged apart: the bag can pay for row 0 while accessory 50 is
    // already at its maximum of 9.
    EXPECT_EQ(AccessoryExchange_CanPay(bag_, 0), 1u);
    EXPECT_EQ(AccessoryExchange_CanReceive(case_, 0), 0u);
    EXPECT_EQ(AccessoryExchange_Exchange(case_, bag_, 0), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(bag_, 149, 4), 5u);
    // One full accessory is not enough, as other rows can still be received.
    EXPECT_EQ(AccessoryExchange_NoneAvailable(case_), 0u);
    for (u32 row = 0; row < ACCESSORY_EXCHANGE_ROWS; row++) {
        AccessoryCase_Add(case_, AccessoryExchange_GetRow(row).accessory, 9);
    }
    EXPECT_EQ(AccessoryExchange_NoneAvailable(case_), 1u);
}

TEST_F(AccessoryExchangeTest, RowsPastTheTableAreNone)
{
    ASSERT_EQ(Bag_TryAddItem(bag_, 149, 5, 4), 1u);
    // Row 22 is the first past the table, and the other value is the largest a u32 holds.
    for (u32 row : { 22u, 0xFFFFFFFFu }) {
        EXPECT_EQ(AccessoryExchange_GetItem(row), 0u);
        EXPECT_EQ(AccessoryExchange_CanPay(bag_, row), 0u);
        EXPECT_EQ(AccessoryExchange_CanReceive(case_, row), 0u);
        EXPECT_EQ(AccessoryExchange_Exchange(case_, bag_, row), 0u);
    }
    // Rows 0-7 cost one item, rows 8-21 more.
    for (u32 row = 0; row < ACCESSORY_EXCHANGE_ROWS; row++) {
        // Compares two truths, so it fails both if row 7 costs more than one and if row 8 costs
        // just one.
        EXPECT_EQ(AccessoryExchange_GetRow(row).count == 1, row < 8) << row;
    }
}

} // namespace
