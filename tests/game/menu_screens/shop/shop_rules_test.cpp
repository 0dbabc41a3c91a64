// The shop's trade rules over a fresh save: prices by kind and the
// facility's table, the quantity a player may pick (and the price of 0),
// room and the no-room messages, purchases that take money only when the
// store takes the goods, the bonus, the counters, the down arrow and the
// journal kind of a visit.
#include "game/menu_screens/shop/shop_rules.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/game_records.h"
#include "game/data/seal_table.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ids are per kind: kPotion and kBall are rows of the item table SetUp writes, while kSeal and
// kGoods are looked up in the seal and goods tables. The same number therefore names a different
// ware under another kind.
constexpr u16 kPotion = 17;
constexpr u16 kBall = 4;
constexpr u16 kFree = 30;
constexpr u16 kSeal = 8;
constexpr u16 kGoods = 22;

// Item prices here come from records the fixture writes itself. Three rows have a price, and the
// other rows stay blank.
class ShopRulesTest : public testing::Test {
protected:
    // Built with the fixture, hence before SetUp writes its data, and destroyed after the test
    // body has run.
    test::TempDir dir_;
    // Null until SetUp has run; the fixture holds the pointer and does not release it.
    SaveData *save_ = nullptr;

    void SetUp() override
    {
        // The title data goes first and archive 15 after it, so nothing the tree writes can
        // replace the item table built here.
        test::WriteTitleDataTree();
        // Ids below ITEM_COUNT get a record even when it is blank. Ids from ITEM_COUNT on have
        // none, which the lookup of item 2000 relies on.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kPotion] = test::ItemRecord({ { ITEM_PARAM_PRICE, 300 } });
        items[kBall] = test::ItemRecord({ { ITEM_PARAM_PRICE, 200 }, { ITEM_PARAM_POCKET, 2 } });
        items[SHOP_BONUS_ITEM] = test::ItemRecord({ { ITEM_PARAM_PRICE, 200 }, { ITEM_PARAM_POCKET, 2 } });
        test::WriteGameArchive(15, items);
        save_ = test::StartSaveContainer();
    }

    TrainerInfo *Trainer() { return SaveData_GetTrainerInfo(save_); }
    Bag *TheBag() { return SaveData_GetBag(save_); }
};

TEST_F(ShopRulesTest, PricesComeFromTheKindsOwnTables)
{
    EXPECT_EQ(Shop_GetPrice(SHOP_KIND_ITEMS, kPotion), 300u);
    EXPECT_EQ(Shop_GetPrice(SHOP_KIND_ITEMS, 2000), 0u) << "an item past the table";
    // Compared with the goods table's own answer, as the seals are below, so the test checks which
    // table is asked and not what it holds.
    EXPECT_EQ(Shop_GetPrice(SHOP_KIND_UNDERGROUND_GOODS, kGoods), UndergroundGoods_GetPrice(kGoods));
    EXPECT_EQ(Shop_GetPrice(SHOP_KIND_SEALS, kSeal), SealTable_GetPrice(kSeal));
    // 9 is no shop kind, so the price is 0 although kPotion has a price of 300 as an item.
    EXPECT_EQ(Shop_GetPrice(9, kPotion), 0u);
    struct Row {
        u16 item;
        u32 points;
    };
    // Points do not follow the item record: item 4 costs 200 in money but 0 in points, and item 46
    // has a blank record yet costs 1 point. Ids without a place in the points table, 0 and 0xFFFF
    // included, give 0.
    for (const Row &r : { Row { 46, 1 }, Row { 45, 1 }, Row { 289, 16 }, Row { 214, 32 }, Row { 213, 48 },
             Row { 50, 48 }, Row { 367, 40 }, Row { 408, 64 }, Row { 353, 80 }, Row { 4, 0 }, Row { 0, 0 },
             Row { 0xFFFF, 0 } }) {
        EXPECT_EQ(Shop_GetFacilityPrice(r.item), r.points) << r.item;
        EXPECT_EQ(Shop_GetPrice(SHOP_KIND_EXCHANGE, r.item), r.points) << r.item;
    }
}

TEST_F(ShopRulesTest, TheQuantityRunsToWhatTheMoneyBuysAtMost99)
{
    struct Case {
        u32 money, price;
        u16 maximum;
    };
    // The quotient is rounded down and then cut to 99: 500 / 200 gives 2, 199 / 200 gives 0, 9,899
    // / 100 gives 98, and 999,999 / 200 = 4,999 becomes 99. A price of 0 cannot be divided by and
    // gives 99, even with no money.
    const Case cases[] = { { 500, 200, 2 }, { 199, 200, 0 }, { 999'999, 200, 99 }, { 9'900, 100, 99 },
        { 9'899, 100, 98 }, { 0, 0, 99 }, { 500, 0, 99 } };
    for (const Case &c : cases) {
        EXPECT_EQ(Shop_MaxQuantity(c.money, c.price), c.maximum) << c.money << " at " << c.price;
    }
    TrainerInfo_SetMoney(Trainer(), 700);
    EXPECT_EQ(Shop_GetMoney(save_, SHOP_KIND_ITEMS), 700u);
    // The exchange draws on the facility's points and the item shop on the trainer's money, so 50
    // and 700 stand side by side and a change to one leaves the other.
    FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save_), 50, FACILITY_POINTS_SET);
    EXPECT_EQ(Shop_GetMoney(save_, SHOP_KIND_EXCHANGE), 50u);
    // An unsigned 50 - 80 would wrap to a huge balance, so the subtraction has to stop at 0.
    Shop_SubtractMoney(save_, SHOP_KIND_EXCHANGE, 80);
    EXPECT_EQ(Shop_GetMoney(save_, SHOP_KIND_EXCHANGE), 0u) << "points never below 0";
    EXPECT_EQ(Shop_GetMoney(save_, SHOP_KIND_ITEMS), 700u);
}

TEST_F(ShopRulesTest, APurchaseTakesTheMoneyOnlyWhenTheGoodsAreStored)
{
    TrainerInfo_SetMoney(Trainer(), 5'000);
    GameRecords *records = SaveData_GetGameRecords(save_);
    ASSERT_TRUE(Shop_HasRoom(save_, SHOP_KIND_ITEMS, kPotion, 3));
    // The last argument is the price of one: 3 x 300 = 900 leaves 5,000 - 900 = 4,100, and record
    // 35 grows by the same 900.
    ASSERT_TRUE(Shop_CompletePurchase(save_, SHOP_KIND_ITEMS, kPotion, 3, 300));
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 4'100u);
    EXPECT_EQ(Bag_GetItemQuantity(TheBag(), kPotion, SHOP_HEAP), 3u);
    EXPECT_EQ(Shop_GetOwnedCount(save_, SHOP_KIND_ITEMS, kPotion), 3u);
    EXPECT_EQ(GameRecords_Get(records, 35), 900u);

    // A full stack: no room, and a purchase that fails anyway takes nothing.
    Bag_TryAddItem(TheBag(), kPotion, 996, SHOP_HEAP);
    // 3 bought and 996 added make 999, so not even one more fits.
    EXPECT_FALSE(Shop_HasRoom(save_, SHOP_KIND_ITEMS, kPotion, 1));
    EXPECT_EQ(Shop_NoRoomMessage(SHOP_KIND_ITEMS), 7u);
    // Called although the room check has just said no: the purchase must go by whether the goods
    // were stored, or a caller that skips the check would pay for nothing.
    EXPECT_FALSE(Shop_CompletePurchase(save_, SHOP_KIND_ITEMS, kPotion, 1, 300));
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 4'100u);
    EXPECT_EQ(GameRecords_Get(records, 35), 900u);

    // Seals: owned plus placed stay at most 99.
    BallCapsules *capsules = SaveData_GetBallCapsules(save_);
    BallCapsules_SetCaseCount(capsules, kSeal, 97);
    EXPECT_EQ(Shop_GetOwnedCount(save_, SHOP_KIND_SEALS, kSeal), 97u);
    // 97 + 2 = 99 still fits, 97 + 3 = 100 does not.
    EXPECT_TRUE(Shop_HasRoom(save_, SHOP_KIND_SEALS, kSeal, 2));
    EXPECT_FALSE(Shop_HasRoom(save_, SHOP_KIND_SEALS, kSeal, 3));
    EXPECT_EQ(Shop_NoRoomMessage(SHOP_KIND_SEALS), 14u);
    // Read back rather than written out, so the seal and goods checks below hold whatever the item
    // purchases left.
    const u32 before = TrainerInfo_GetMoney(Trainer());
    EXPECT_FALSE(Shop_CompletePurchase(save_, SHOP_KIND_SEALS, kSeal, 3, 10)) << "the case refuses 100";
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), before) << "no money for seals that did not fit";
    EXPECT_EQ(BallCapsules_GetCaseCount(capsules, kSeal), 97u);
    // The refused three were not stored in part: the count is still 97, so two fit and cost 2 x 10
    // = 20.
    EXPECT_TRUE(Shop_CompletePurchase(save_, SHOP_KIND_SEALS, kSeal, 2, 10));
    EXPECT_EQ(BallCapsules_GetCaseCount(capsules, kSeal), 99u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), before - 20);

    // Goods: 200 fill the store (message 12).
    UndergroundData *underground = SaveData_GetUnderground(save_);
    EXPECT_TRUE(Shop_HasRoom(save_, SHOP_KIND_UNDERGROUND_GOODS, kGoods, 1));
    EXPECT_EQ(Shop_GetOwnedCount(save_, SHOP_KIND_UNDERGROUND_GOODS, kGoods), 0u);
    // The loop also ends when an add returns 0, so a store that refuses early cannot hang the
    // test; the assertion after it then reports the short count.
    while (Underground_CountGoods(underground) < SHOP_GOODS_LIMIT && Underground_AddGoods(underground, kGoods) != 0) {
    }
    ASSERT_EQ(Underground_CountGoods(underground), SHOP_GOODS_LIMIT);
    EXPECT_FALSE(Shop_HasRoom(save_, SHOP_KIND_UNDERGROUND_GOODS, kGoods, 1));
    EXPECT_EQ(Shop_NoRoomMessage(SHOP_KIND_UNDERGROUND_GOODS), 12u);
    EXPECT_FALSE(Shop_CompletePurchase(save_, SHOP_KIND_UNDERGROUND_GOODS, kGoods, 1, 100));
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), before - 20);
    // A quantity of 0 is reported as a failure, not as a purchase that succeeds without goods.
    EXPECT_FALSE(Shop_CompletePurchase(save_, SHOP_KIND_ITEMS, kPotion, 0, 300)) << "nothing bought";
}

TEST_F(ShopRulesTest, PointsPayTheFacilitysShop)
{
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save_);
    FacilityPlayer_UpdatePoints(player, 100, FACILITY_POINTS_SET);
    // Money enough for the price, so a charge to the wrong purse would show as 968 instead of
    // 1,000.
    TrainerInfo_SetMoney(Trainer(), 1'000);
    ASSERT_TRUE(Shop_CompletePurchase(save_, SHOP_KIND_EXCHANGE, 289, 2, Shop_GetFacilityPrice(289)));
    // Item 289 costs 16 points, so two take 32 and leave 68. The read mode with a change of 0
    // returns the balance. Spent points go to record 69, apart from the money spent in record 35.
    EXPECT_EQ(FacilityPlayer_UpdatePoints(player, 0, FACILITY_POINTS_READ), 68u);
    EXPECT_EQ(TrainerInfo_GetMoney(Trainer()), 1'000u) << "money untouched";
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 69), 32u);
}

TEST_F(ShopRulesTest, TheBonusNeedsTenOfItemFourInOnePurchase)
{
    struct Case {
        u32 kind;
        u16 id, quantity;
        bool bonus;
    };
    // Ten is the lowest quantity that earns the bonus, and the item shop and the exchange both
    // grant it. Under seals and goods the id 4 names another ware, so a matching id alone must not
    // be enough.
    const Case cases[] = { { SHOP_KIND_ITEMS, kBall, 10, true }, { SHOP_KIND_ITEMS, kBall, 9, false },
        { SHOP_KIND_ITEMS, kBall, 5, false }, { SHOP_KIND_EXCHANGE, kBall, 12, true },
        { SHOP_KIND_ITEMS, kPotion, 10, false }, { SHOP_KIND_SEALS, kBall, 10, false },
        { SHOP_KIND_UNDERGROUND_GOODS, kBall, 10, false } };
    for (const Case &c : cases) {
        EXPECT_EQ(Shop_EarnsBonus(c.kind, c.id, c.quantity), c.bonus) << c.kind << " " << c.id << " x" << c.quantity;
    }
}

TEST_F(ShopRulesTest, CountersArrowAndJournal)
{
    // The counter tells none, one and several apart rather than adding up quantities. A trade of
    // one adds 1 and stops at 255, so the u8 cannot wrap to 0; a trade of more sets it to 2
    // whatever it held, as with 7 below.
    u8 purchases = 0;
    purchases = Shop_CountTrade(purchases, 1);
    EXPECT_EQ(purchases, 1);
    purchases = Shop_CountTrade(purchases, 3);
    EXPECT_EQ(purchases, 2) << "once 1, once 3";
    EXPECT_EQ(Shop_CountTrade(255, 1), 255);
    EXPECT_EQ(Shop_CountTrade(7, 2), 2);

    // Seven wares and the closing row show the down arrow; six do not.
    EXPECT_TRUE(Shop_ShowsDownArrow(8, 0));
    // The first argument counts the closing row, the second is the scroll. The arrow shows while
    // more than 7 entries remain from the scroll on: 8 - 0 and 20 - 12 leave 8, while 8 - 1 and 20
    // - 13 leave 7.
    EXPECT_FALSE(Shop_ShowsDownArrow(7, 0));
    EXPECT_FALSE(Shop_ShowsDownArrow(8, 1));
    EXPECT_TRUE(Shop_ShowsDownArrow(20, 12));
    EXPECT_FALSE(Shop_ShowsDownArrow(20, 13));

    struct Case {
        const char *name;
        u32 kind;
        u8 purchases, sales;
        u32 map, place;
        s32 journal;
    };
    // A visit with both purchases and sales gives 8 before the single kinds are looked at. The
    // last three rows have trades that would give 8, 4 and 6, so it is the map or the place that
    // turns them into -1, the value for no entry.
    const Case cases[] = {
        { "bought and sold", SHOP_KIND_ITEMS, 1, 1, 10, 3, 8 },
        { "bought several", SHOP_KIND_ITEMS, 2, 0, 10, 3, 5 },
        { "sold several", SHOP_KIND_ITEMS, 0, 2, 10, 3, 7 },
        { "bought one", SHOP_KIND_ITEMS, 1, 0, 10, 3, 4 },
        { "sold one", SHOP_KIND_ITEMS, 0, 1, 10, 3, 6 },
        { "nothing", SHOP_KIND_ITEMS, 0, 0, 10, 3, -1 },
        { "goods", SHOP_KIND_UNDERGROUND_GOODS, 2, 0, 10, 3, -1 },
        { "seals", SHOP_KIND_SEALS, 1, 0, 10, 3, -1 },
        { "points", SHOP_KIND_EXCHANGE, 1, 0, 10, 3, -1 },
        { "map 81", SHOP_KIND_ITEMS, 1, 1, 81, 3, -1 },
        { "map 446", SHOP_KIND_ITEMS, 1, 0, 446, 3, -1 },
        { "place 101", SHOP_KIND_ITEMS, 0, 1, 10, 101, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Shop_JournalKind(c.kind, c.purchases, c.sales, c.map, c.place), c.journal) << c.name;
    }
}

} // namespace
