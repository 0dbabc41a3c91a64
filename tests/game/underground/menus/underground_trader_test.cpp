// The sphere traders: the generator's vectors, the day's offers and buying
// prices, paying and selling with their refusals, a tile no trader stands
// on, and the screen driven by keys from the underground's talk command.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/graphics/bg/bg_config.h"
#include "game/link/room/comm_player.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_trader.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/archive_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/map_data_builder.h"
#include "support/menu_screen.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_goods_builder.h"
#include "support/underground_menu_screen.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// One expected slot: the item's id, then the sphere kind and size the trader asks for it, so { 33,
// 5, 17 } is item 33 for a sphere of kind 5 and size 17.
struct Offer {
    u16 id;
    u8 kind;
    u8 size;
};

void ExpectOffers(const UndergroundTraderOffers &offers, const std::vector<Offer> &expected, const char *name)
{
    // The size check keeps the loop from indexing past a short vector. A failure here returns from
    // this helper only, and the calling test runs on with its next case.
    ASSERT_EQ(expected.size(), UNDERGROUND_TRADER_OFFERS);
    for (u32 n = 0; n < UNDERGROUND_TRADER_OFFERS; n++) {
        EXPECT_EQ(offers.ids[n], expected[n].id) << name << " slot " << n;
        EXPECT_EQ(offers.prices[n].kind, expected[n].kind) << name << " slot " << n;
        EXPECT_EQ(offers.prices[n].size, expected[n].size) << name << " slot " << n;
    }
}

TEST(UndergroundRandomTest, StepsAsTheLinearGeneratorAndScalesByTheRange)
{
    // A range of 0 asks for the whole 16-bit value, so these first three draws show the generator
    // itself, before any scaling. Any change to a constant or to the order of step and shift shows
    // up here first.
    UndergroundRandom random;
    UndergroundRandom_Init(&random, 0);
    EXPECT_EQ(UndergroundRandom_Next(&random, 0), 38u) << "(0 x m + c) >> 16";
    EXPECT_EQ(UndergroundRandom_Next(&random, 0), 29'087u);
    EXPECT_EQ(UndergroundRandom_Next(&random, 0), 54'005u);
    UndergroundRandom_Init(&random, 0x12345678);
    // Two whole values, then four scaled ones, each below its range: 33 gives 32, 5 gives 1, 138
    // gives 69, and a range of 1 can only give 0. The draws share one generator, so their order
    // matters: inserting or removing one shifts all that follow.
    const u32 ranges[] = { 0, 0, 33, 5, 138, 1 };
    const u32 expected[] = { 60'159, 57'406, 32, 1, 69, 0 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(UndergroundRandom_Next(&random, ranges[i]), expected[i]) << i;
    }
    // The range is taken as 16 bits: 0x10000 is 0, the whole value.
    UndergroundRandom_Init(&random, 0);
    EXPECT_EQ(UndergroundRandom_Next(&random, 0x10000), 38u);
}

TEST(UndergroundTraderTest, TheTableFindsEachTraderAndNoOtherTile)
{
    // 77 is neither a kind nor an index that these lookups return, so a value still at 77 shows
    // that the lookup left it alone.
    u32 kind = 77;
    u32 index = 77;
    EXPECT_EQ(UndergroundTrader_Find(72, 104, &kind, &index), 1u);
    EXPECT_EQ(kind, 0u);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(UndergroundTrader_Find(279, 245, &kind, &index), 1u);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(index, 15u);
    EXPECT_EQ(UndergroundTrader_Find(40, 72, &kind, &index), 1u);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(index, 19u);
    // The outputs hold the last hit by now, so they go back to 77 before the misses. The first
    // miss is one tile below trader 0, and the second is trader 19's tile (40, 72) with neither
    // coordinate matching, which also swaps trader 0's two numbers.
    kind = 77;
    index = 77;
    EXPECT_EQ(UndergroundTrader_Find(72, 105, &kind, &index), 0u);
    EXPECT_EQ(UndergroundTrader_Find(104, 72, &kind, &index), 0u);
    EXPECT_EQ(kind, 77u) << "a missing tile writes nothing";
    EXPECT_EQ(index, 77u);
}

TEST(UndergroundTraderTest, TheDaysOffersComeFromTheSeedAndTheTrader)
{
    // The goods rows are shared by the whole program, not passed to the draw, so the test picks
    // its table before drawing anything.
    UndergroundGoods_UseKnownRows();
    struct Case {
        const char *name;
        u32 seed;
        u32 index;
        u32 kind;
        std::vector<Offer> offers;
    };
    // In each traps case trap 33 fills the first slot, while its price and the other four slots
    // change with seed and trader. Both goods cases hold the same five ids, 7, 10, 25, 28 and 38,
    // in another order and partly at other prices: goods 38 costs 97 in one and 92 in the other.
    const Case cases[] = {
        { "traps, seed 0", 0, 8, UNDERGROUND_TRADER_TRAPS,
            { { 33, 5, 17 }, { 20, 4, 4 }, { 11, 1, 5 }, { 2, 3, 3 }, { 7, 4, 13 } } },
        { "traps, another seed", 0x12345678, 9, UNDERGROUND_TRADER_TRAPS,
            { { 33, 1, 17 }, { 26, 2, 6 }, { 2, 3, 5 }, { 8, 3, 13 }, { 28, 5, 15 } } },
        { "traps, the seed wraps", 0xFFFFFFFF, 15, UNDERGROUND_TRADER_TRAPS,
            { { 33, 1, 18 }, { 5, 4, 13 }, { 1, 4, 5 }, { 28, 5, 17 }, { 27, 2, 5 } } },
        { "goods, seed 0", 0, 0, UNDERGROUND_TRADER_GOODS,
            { { 10, 4, 12 }, { 7, 3, 9 }, { 25, 1, 9 }, { 38, 1, 97 }, { 28, 4, 38 } } },
        { "goods, another seed", 0xCAFEBABE, 7, UNDERGROUND_TRADER_GOODS,
            { { 28, 4, 33 }, { 25, 1, 9 }, { 38, 1, 92 }, { 10, 4, 12 }, { 7, 3, 8 } } },
    };
    for (const Case &c : cases) {
        const UndergroundTraderOffers offers = UndergroundTrader_DrawOffers(c.seed, c.index, c.kind, false);
        ExpectOffers(offers, c.offers, c.name);
        // The same day: the same five again.
        const UndergroundTraderOffers again = UndergroundTrader_DrawOffers(c.seed, c.index, c.kind, false);
        // Comparing the raw bytes covers the whole struct, so a field that ExpectOffers does not
        // look at must repeat as well.
        EXPECT_EQ(std::memcmp(&offers, &again, sizeof offers), 0) << c.name;
    }
    // Two ways to have no offers: a kind that only buys, and an index one past the last trader,
    // 19. Both give id 0 in all five slots, so id 0 is how a caller recognizes an empty slot.
    const UndergroundTraderOffers none = UndergroundTrader_DrawOffers(0, 16, UNDERGROUND_TRADER_TREASURES, false);
    const UndergroundTraderOffers past = UndergroundTrader_DrawOffers(0, 20, UNDERGROUND_TRADER_TRAPS, false);
    for (u32 n = 0; n < UNDERGROUND_TRADER_OFFERS; n++) {
        EXPECT_EQ(none.ids[n], 0u) << "a treasure buyer sells nothing";
        EXPECT_EQ(past.ids[n], 0u) << "no trader 20";
    }
}

TEST(UndergroundTraderTest, AGoodsTraderWithTooFewGoodsLeavesSlotsEmpty)
{
    // A program table in which, without the national index, only three
    // goods are traded (7 and 25 wait for it): the last two slots give up
    // after their draws instead of drawing for ever.
    test::TempDir dir;
    std::vector<u8> table = test::BuildUndergroundGoodsTable();
    for (u32 id = 0; id < UNDERGROUND_GOODS_COUNT; id++) {
        // These five ids are the ones drawn in the goods cases above. Clearing byte 11 of the
        // other rows takes those goods out of trade, which leaves the trader exactly five
        // candidates for five slots.
        if (id != 7 && id != 10 && id != 25 && id != 28 && id != 38) {
            table[id * UNDERGROUND_GOODS_ROW_SIZE + 11] = 0;
        }
    }
    // Byte 24 marks goods that wait for the national index. With 7 and 25 marked, a draw without
    // the index has three candidates left: 10, 28 and 38.
    table[7 * UNDERGROUND_GOODS_ROW_SIZE + 24] = 1;
    table[25 * UNDERGROUND_GOODS_ROW_SIZE + 24] = 1;
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(20'000, { { 1'000, table } }));
    test::WriteDataFile("arm9ovt.bin", {});
    // Locating the table may print, and the capture keeps that text out of the test's output. The
    // captured string is dropped because only the source matters here.
    testing::internal::CaptureStdout();
    UndergroundGoods_LocateTable();
    testing::internal::GetCapturedStdout();
    // Had the search missed the table written above, the draws below would run on other rows and
    // say nothing about this one, so the test stops here.
    ASSERT_EQ(UndergroundGoods_GetSource(), UNDERGROUND_GOODS_SOURCE_PROGRAM);
    const UndergroundTraderOffers offers = UndergroundTrader_DrawOffers(0, 0, UNDERGROUND_TRADER_GOODS, false);
    std::vector<u32> ids(offers.ids, offers.ids + UNDERGROUND_TRADER_OFFERS);
    // Which of the three goods comes first depends on the draws, so only the first three ids are
    // sorted. The last two stay where they are, because the empty slots must come after the filled
    // ones.
    std::sort(ids.begin(), ids.begin() + 3);
    EXPECT_EQ(ids, (std::vector<u32> { 10, 28, 38, 0, 0 }));
    // An empty slot has no price either: kind 0 and size 0 go with id 0.
    EXPECT_EQ(offers.prices[3].kind, 0u);
    EXPECT_EQ(offers.prices[4].size, 0u);
    const UndergroundTraderOffers national = UndergroundTrader_DrawOffers(0, 0, UNDERGROUND_TRADER_GOODS, true);
    for (u32 n = 0; n < UNDERGROUND_TRADER_OFFERS; n++) {
        EXPECT_NE(national.ids[n], 0u) << "with the national index all five are traded";
    }
    // The located table would otherwise stay in use for later tests in the same process, whose
    // expected offers and prices belong to the known rows.
    UndergroundGoods_UseKnownRows();
}

TEST(UndergroundTraderTest, BuyingPricesAreTheSameAllDayAndHalvedForTrapsAndGoods)
{
    UndergroundGoods_UseKnownRows();
    struct Case {
        const char *name;
        u32 seed;
        u32 index;
        u32 kind;
        u32 item;
        u32 priceKind;
        u32 size;
    };
    // A price of kind 0 and size 0 means that the trader does not take the item. The refused cases
    // sit just outside the valid ids, such as treasures 10 and 60 around the range 11 to 59, or
    // are valid ids without a price, such as trap 9 and goods 46. Goods 10 comes to 6 here, half
    // the 12 it costs in both offer cases above.
    const Case cases[] = {
        { "a treasure, not halved", 0x1000, 16, UNDERGROUND_TRADER_TREASURES, 12, 1, 57 },
        // Treasure 22's empty range draws the whole 16-bit value; the price
        // keeps its low byte.
        { "treasure 22", 0x1000, 16, UNDERGROUND_TRADER_TREASURES, 22, 4, 1 },
        { "treasure 22, seed 0", 0, 16, UNDERGROUND_TRADER_TREASURES, 22, 4, 75 },
        { "trap 33, a kind drawn", 0x1000, 8, UNDERGROUND_TRADER_TRAPS, 33, 3, 9 },
        { "goods 10, halved", 0x1000, 0, UNDERGROUND_TRADER_GOODS, 10, 4, 6 },
        { "trap 9 has no price", 0x1000, 8, UNDERGROUND_TRADER_TRAPS, 9, 0, 0 },
        { "a treasure below 11", 0x1000, 16, UNDERGROUND_TRADER_TREASURES, 10, 0, 0 },
        { "a treasure past 59", 0x1000, 16, UNDERGROUND_TRADER_TREASURES, 60, 0, 0 },
        { "goods past 138", 0x1000, 0, UNDERGROUND_TRADER_GOODS, 139, 0, 0 },
        { "goods 46 is not traded", 0x1000, 0, UNDERGROUND_TRADER_GOODS, 46, 0, 0 },
        { "a trap past 33", 0x1000, 8, UNDERGROUND_TRADER_TRAPS, 255, 0, 0 },
    };
    for (const Case &c : cases) {
        const UndergroundPrice price = UndergroundTrader_GetBuyingPrice(c.seed, c.index, c.kind, c.item);
        EXPECT_EQ(price.kind, c.priceKind) << c.name;
        EXPECT_EQ(price.size, c.size) << c.name;
        // Asking twice must not move the price: it follows from seed, trader, kind and item, not
        // from how many prices were asked before. The panel and the sale can therefore each work
        // it out and agree.
        const UndergroundPrice again = UndergroundTrader_GetBuyingPrice(c.seed, c.index, c.kind, c.item);
        EXPECT_EQ(again.size, price.size) << c.name;
    }
}

class UndergroundTradeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The new bytes are all zero, which the bag functions read as empty bags. The pointer
        // taken next looks into this vector, so block_ must not be resized afterwards, or data_
        // would be left pointing at freed memory.
        block_.resize(UNDERGROUND_BLOCK_SIZE);
        data_ = reinterpret_cast<UndergroundData *>(block_.data());
    }
    // Reads a bag in slot order, so a comparison checks both what is left and that the remaining
    // items kept their places.
    std::vector<u32> Bag(UndergroundBag bag) const
    {
        std::vector<u32> items;
        for (u32 i = 0; i < Underground_CountBag(data_, bag); i++) {
            items.push_back(Underground_GetBagItem(data_, bag, i));
        }
        return items;
    }
    std::vector<u8> block_;
    UndergroundData *data_ = nullptr;
};

TEST_F(UndergroundTradeTest, PayingChecksKindThenSizeThenRoomAndTakesTheWholeSphere)
{
    struct Case {
        const char *name;
        u32 trader;
        u32 sphereKind;
        u32 sphereSize;
        u32 fill;
        u32 result;
        bool sphereKept;
    };
    // The price is always kind 4, size 12. A successful purchase returns the id of the item
    // bought, here 20, and a refusal returns a code instead. The sizes 11 and 12 sit on either
    // side of the limit, which shows that an exact match pays. A fill of 40 leaves the item's own
    // bag without room.
    const Case cases[] = {
        { "the exact price", UNDERGROUND_TRADER_TRAPS, 4, 12, 0, 20, false },
        { "a larger sphere is consumed whole", UNDERGROUND_TRADER_TRAPS, 4, 99, 0, 20, false },
        { "the wrong kind", UNDERGROUND_TRADER_TRAPS, 3, 50, 0, UNDERGROUND_TRADE_WRONG_KIND, true },
        { "the right kind, too small", UNDERGROUND_TRADER_TRAPS, 4, 11, 0, UNDERGROUND_TRADE_TOO_SMALL, true },
        { "40 traps", UNDERGROUND_TRADER_TRAPS, 4, 12, 40, UNDERGROUND_TRADE_BAG_FULL, true },
        { "goods", UNDERGROUND_TRADER_GOODS, 4, 12, 0, 20, false },
        { "40 carried goods", UNDERGROUND_TRADER_GOODS, 4, 12, 40, UNDERGROUND_TRADE_BAG_FULL, true },
    };
    for (const Case &c : cases) {
        // Each case starts from empty bags. Filling in place keeps the vector's storage, so data_
        // stays valid.
        std::fill(block_.begin(), block_.end(), 0);
        for (u32 i = 0; i < c.fill; i++) {
            if (c.trader == UNDERGROUND_TRADER_TRAPS) {
                Underground_AddTrap(data_, 1);
            } else {
                Underground_AddCarriedGoods(data_, 1);
            }
        }
        // This sphere takes slot 0, so the one that pays is in slot 1, the index passed to the
        // purchase. A purchase that took the first sphere instead of the chosen one would be
        // caught by the last check in the loop.
        Underground_AddSphere(data_, 1, 5);
        Underground_AddSphere(data_, c.sphereKind, c.sphereSize);
        const UndergroundPrice price { 4, 12 };
        EXPECT_EQ(UndergroundTrader_Buy(data_, c.trader, 20, price, 1), c.result) << c.name;
        const UndergroundBag bag = c.trader == UNDERGROUND_TRADER_TRAPS ? UNDERGROUND_BAG_TRAPS
                                                                        : UNDERGROUND_BAG_CARRIED_GOODS;
        EXPECT_EQ(Underground_CountBag(data_, bag), c.fill + (c.result == 20 ? 1 : 0)) << c.name;
        // Two spheres go in. A purchase leaves one even when a 99 pays a price of 12, because no
        // remainder is handed back.
        EXPECT_EQ(Underground_CountSpheres(data_), c.sphereKept ? 2u : 1u) << c.name;
        EXPECT_EQ(Underground_GetBagItem(data_, UNDERGROUND_BAG_SPHERES, 0), 1u) << "the other sphere stays";
    }
    // A sphere index past the bag is no sphere of the price's kind.
    EXPECT_EQ(UndergroundTrader_Buy(data_, UNDERGROUND_TRADER_TRAPS, 20, { 4, 12 }, 39), UNDERGROUND_TRADE_WRONG_KIND);
    // Without any data the answer is the same as for a full bag, so a caller sees an ordinary
    // refusal.
    EXPECT_EQ(UndergroundTrader_Buy(nullptr, UNDERGROUND_TRADER_TRAPS, 20, { 4, 12 }, 0), UNDERGROUND_TRADE_BAG_FULL);
}

TEST_F(UndergroundTradeTest, SellingGivesACappedSphereAndTakesTheItem)
{
    Underground_AddTreasure(data_, 12);
    Underground_AddTreasure(data_, 22);
    // The treasure in slot 1 is 22. The result is the kind of the sphere received, 4, not the id
    // of the item sold. The price of 200 shows the cap, since the sphere arrives with size 99.
    EXPECT_EQ(UndergroundTrader_Sell(data_, UNDERGROUND_TRADER_TREASURES, 1, { 4, 200 }), 4u);
    EXPECT_EQ(Bag(UNDERGROUND_BAG_TREASURES), (std::vector<u32> { 12 }));
    EXPECT_EQ(Underground_GetBagItemSize(data_, UNDERGROUND_BAG_SPHERES, 0), 99u) << "capped at 99";
    // Not taken, past the bag, or no room for the sphere: nothing changes.
    EXPECT_EQ(UndergroundTrader_Sell(data_, UNDERGROUND_TRADER_TREASURES, 0, { 0, 5 }), UNDERGROUND_TRADE_BAG_FULL);
    EXPECT_EQ(UndergroundTrader_Sell(data_, UNDERGROUND_TRADER_TREASURES, 1, { 2, 5 }), UNDERGROUND_TRADE_BAG_FULL);
    // Starts at 1 because the sphere from the sale already fills slot 0. The sale that follows has
    // a valid item and price and fails only for want of room, and the treasure must still be in
    // its bag afterwards.
    for (u32 i = 1; i < UNDERGROUND_BAG_SLOTS; i++) {
        Underground_AddSphere(data_, 1, 1);
    }
    EXPECT_EQ(UndergroundTrader_Sell(data_, UNDERGROUND_TRADER_TREASURES, 0, { 2, 5 }), UNDERGROUND_TRADE_BAG_FULL);
    EXPECT_EQ(Bag(UNDERGROUND_BAG_TREASURES), (std::vector<u32> { 12 }));
}

class UndergroundTraderScreenTest : public test::UndergroundMenuScreen {
protected:
    void SetUp() override
    {
        // The base class comes first because block_ is used below. Seed 0 and the known rows make
        // the screen show the offers that the seed 0 cases above list for traders 0 and 8.
        test::UndergroundMenuScreen::SetUp();
        UndergroundGoods_UseKnownRows();
        block_->seed = 0;
    }
    // The own player in front of (x, z), facing it from below.
    void StandBefore(u16 x, u16 z)
    {
        man_->present[0] = 1;
        // The tile below has the larger z. The sum is an int, and the braces do not accept an int
        // where a u16 is wanted, hence the cast. The shown position is set to match, so the player
        // is not between two tiles.
        man_->ruling[0] = { x, static_cast<u16>(z + 1), 0, 0, 0, 0 };
        man_->shown[0] = man_->ruling[0];
    }
    // Frames until the screen reaches the state.
    bool Reach(u32 state, u32 limit = 400)
    {
        // Runs no frame if the screen is already in the state. The limit turns a state that never
        // comes into a false result instead of an endless loop.
        for (u32 i = 0; i < limit && UndergroundTrader_GetState() != state; i++) {
            Frame();
        }
        return UndergroundTrader_GetState() == state;
    }
    // Frames until box 2 printed, then A.
    void Answer()
    {
        WaitPrinted();
        Press(SIM_BUTTON_A);
    }
    // The talk command from the host that opens the trader.
    void Talk() { UndergroundVisit_HandleTalkToObject(0, 1, std::vector<u8> { 0 }.data(), nullptr); }
    // The screen tests recognize a message by its entry number in the base message box, so they do
    // not depend on its wording.
    u32 Entry() const { return UndergroundMessageBox_GetLastEntry(Underground_GetBaseMessageBox()); }
};

TEST_F(UndergroundTraderScreenTest, TalkingToNoTraderOpensNothingAndFreesTheInput)
{
    // Trader 0 stands at (72, 104), one tile to the left, so this talk finds nobody.
    StandBefore(73, 104);
    Talk();
    EXPECT_EQ(UndergroundTrader_IsOpen(), 0u);
    EXPECT_FALSE(InputStopped()) << "the field's input is free again";
    EXPECT_EQ(UndergroundVisit_Get()->closeHookTask, nullptr);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_OBJECT_ANSWER).size(), 1u) << "the host still hears of the talk";
}

TEST_F(UndergroundTraderScreenTest, BuyingWithALargeSphereGivesTheGoodsAndThePanelShowsEachPrice)
{
    // Slot 0 gets a sphere of the wrong kind, so the test has to move the cursor to slot 1 to pay
    // with the 40.
    Underground_AddSphere(Data(), 1, 3);
    Underground_AddSphere(Data(), 4, 40);
    StandBefore(72, 104);
    Talk();
    ASSERT_EQ(UndergroundTrader_IsOpen(), 1u);
    EXPECT_TRUE(InputStopped());
    EXPECT_NE(UndergroundVisit_Get()->closeHookTask, nullptr) << "registered as the active menu";
    Frame();
    EXPECT_EQ(Entry(), 0u) << "the goods trader's greeting";
    // State 3 is the first menu. Its top row is buying, so A alone leads on to the offers in state
    // 5.
    ASSERT_TRUE(Reach(3));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(5)) << "buy: the offers";
    const UndergroundTraderOffers *offers = UndergroundTrader_GetShownOffers();
    ASSERT_NE(offers, nullptr);
    EXPECT_EQ(offers->ids[0], 10u) << "the day's first offer of trader 0 at seed 0";
    // The panel follows the cursor: (4, 12) for goods 10, then (3, 9) for 7 and (1, 9) for 25. The
    // cursor ends three rows down, and the three presses of Up after the loop bring it back to
    // goods 10.
    for (u32 n = 0; n < 3; n++) {
        EXPECT_EQ(UndergroundTrader_GetPanelPrice().kind, offers->prices[n].kind) << n;
        EXPECT_EQ(UndergroundTrader_GetPanelPrice().size, offers->prices[n].size) << n;
        Press(SIM_BUTTON_DOWN);
    }
    Press(SIM_BUTTON_UP, 3);
    // Goods 10 for a sphere of kind 4, size 12 or more: the 40 pays.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(), 1u);
    Answer();
    ASSERT_TRUE(Reach(8));
    WaitPrinted();
    // State 8 lists the spheres in bag order, so one step down reaches the sphere of size 40.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(), 2u);
    EXPECT_EQ(UndergroundTrader_GetState(), 9u);
    EXPECT_EQ(Underground_CountSpheres(Data()), 1u) << "the whole sphere went";
    EXPECT_EQ(Underground_GetBagItem(Data(), UNDERGROUND_BAG_CARRIED_GOODS, 0), 10u);
    Answer();
    EXPECT_EQ(Entry(), 6u);
    Answer();
    EXPECT_EQ(Entry(), 8u);
    ASSERT_TRUE(Reach(3)) << "the first menu again";
    // B in the first menu does not close the screen at once. It brings the farewell, entry 9, and
    // the screen closes and frees the input after that is answered.
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Entry(), 9u);
    Answer();
    EXPECT_EQ(UndergroundTrader_IsOpen(), 0u);
    EXPECT_FALSE(InputStopped());
    EXPECT_EQ(UndergroundVisit_Get()->closeHookTask, nullptr);
}

TEST_F(UndergroundTraderScreenTest, ATooSmallSphereIsKeptAndSellingATrapGivesItsPrice)
{
    // Trader 8 sells trap 33 first for kind 5, size 17 (seed 0).
    Underground_AddSphere(Data(), 5, 16);
    // The trap to be sold is in the bag from the start, since the purchase tried first is refused
    // and adds none.
    Underground_AddTrap(Data(), 33);
    StandBefore(232, 87);
    Talk();
    ASSERT_TRUE(Reach(3));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(5));
    EXPECT_EQ(UndergroundTrader_GetShownOffers()->ids[0], 33u) << "the trap trader's first offer";
    Press(SIM_BUTTON_A);
    Answer();
    ASSERT_TRUE(Reach(8));
    WaitPrinted();
    Press(SIM_BUTTON_UP, 2);
    Press(SIM_BUTTON_A);
    // Size 16 is one short of the 17 asked, so the refusal is entry 5 where a purchase shows entry
    // 2.
    EXPECT_EQ(Entry(), 5u);
    EXPECT_EQ(Underground_CountSpheres(Data()), 1u) << "kept";
    Answer();
    EXPECT_EQ(Entry(), 8u);
    ASSERT_TRUE(Reach(3));
    // Sell trap 33: its buying price is drawn for this trader and item.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(13));
    // Seed 0 and trader 8 are what the screen itself works with, so the direct call gives the
    // price that the panel has to show and the sale has to pay.
    const UndergroundPrice price = UndergroundTrader_GetBuyingPrice(0, 8, UNDERGROUND_TRADER_TRAPS, 33);
    EXPECT_EQ(UndergroundTrader_GetPanelPrice().kind, price.kind);
    EXPECT_EQ(UndergroundTrader_GetPanelPrice().size, price.size);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(), 10u);
    // State 15 waits for a yes or no, and A accepts. The trap leaves its bag only then, not when
    // it is picked from the list.
    ASSERT_TRUE(Reach(15));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(), 11u);
    EXPECT_EQ(Underground_CountTraps(Data()), 0u);
    // The refused sphere of size 16 still holds slot 0, so the payment lands in slot 1.
    EXPECT_EQ(Underground_GetBagItem(Data(), UNDERGROUND_BAG_SPHERES, 1), price.kind);
    EXPECT_EQ(Underground_GetBagItemSize(Data(), UNDERGROUND_BAG_SPHERES, 1), price.size);
    Answer();
    EXPECT_EQ(Entry(), 7u);
}

TEST_F(UndergroundTraderScreenTest, AClosingLinkForcesTheScreenShut)
{
    StandBefore(40, 471);
    Talk();
    ASSERT_TRUE(Reach(3));
    // The screen is closed within this call, without the farewell and before another frame runs.
    // The frame after it shows that nothing of the screen is left running, and the state reads
    // 0xFFFFFFFF when no screen is open.
    EXPECT_EQ(UndergroundVisit_CancelInteraction(), 1u);
    EXPECT_EQ(UndergroundTrader_IsOpen(), 0u);
    Frame();
    EXPECT_EQ(UndergroundTrader_GetState(), 0xFFFFFFFFu);
}

} // namespace
