// The bag's rules without a screen: the item menu's commands by item and
// place, the list's clamp and centre, the position memory, selling's price,
// maximum and counter, drops, the dial's steps and angle, the pocket icons'
// layouts and the cursor slide, and hostile pocket contents.
#include "game/menu_screens/bag/bag_app.h"

#include "game/data/items/item_data.h"
#include "game/system/memory/heap.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ids 20 to 24 get their price and marks from the records SetUp writes. Id 600 gets no record at
// all and stands for an id beyond the item table.
constexpr u16 kPlain = 20;
constexpr u16 kUsable = 21;
constexpr u16 kKey = 22;
constexpr u16 kKeyUsable = 23;
constexpr u16 kCheap = 24;
constexpr u16 kBerry = 149;
constexpr u16 kMail = 137;
constexpr u16 kMachine = 328;
constexpr u16 kItem449 = 449;
constexpr u16 kCycle = 450;
constexpr u16 kPastTable = 600;

// Gives each test fresh game heaps and a small item archive in a temporary directory, so prices
// and marks are fixed by the test.
class BagRulesTest : public testing::Test {
protected:
    test::TempDir dir_;

    void SetUp() override
    {
        test::ResetGameHeaps();
        // Every id starts with a default record, and the lines below replace only those whose
        // marks or price matter.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        // The odd price makes the rounding of the half visible: 301 sells for 150. The price of 1
        // further down is the extreme case and sells for 0.
        items[kPlain] = test::ItemRecord({ { ITEM_PARAM_PRICE, 301 } });
        items[kUsable] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 1 }, { ITEM_PARAM_PRICE, 200 } });
        items[kKey] = test::ItemRecord({ { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 } });
        items[kKeyUsable] = test::ItemRecord(
            { { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 }, { ITEM_PARAM_FIELD_USE, 2 } });
        items[kCheap] = test::ItemRecord({ { ITEM_PARAM_PRICE, 1 } });
        items[kBerry] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 3 } });
        items[kMail] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 7 } });
        items[kMachine] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 5 } });
        items[kItem449] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 8 }, { ITEM_PARAM_IMPORTANT, 1 } });
        items[kCycle] = test::ItemRecord(
            { { ITEM_PARAM_FIELD_USE, 4 }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 } });
        test::WriteGameArchive(15, items);
    }
};

// Returns only the commands that were written, so comparing vectors checks their number and their
// order together.
std::vector<u8> Commands(const BagItemContext &context)
{
    u8 commands[BAG_COMMAND_LIMIT] {};
    const u32 n = BagApp_BuildCommands(context, commands);
    return std::vector<u8>(commands, commands + n);
}

// Each case changes one circumstance of a known menu. Important items lose give and toss, machines
// lose only toss, and the mixer modes replace the usual menu with a fixed one whatever the item's
// marks are.
TEST_F(BagRulesTest, TheItemMenuOffersTheCommandsOfTheItemAndThePlace)
{
    // The field packs two things: bit 0 says the player is cycling and the room sits above it. The
    // rooms are therefore 4 and 6, both with bit 0 clear.
    constexpr u16 kLinkRoom = 2 << 1;
    constexpr u16 kSpecialRoom = 3 << 1;
    constexpr u16 kCycling = 1;
    struct Case {
        const char *name;
        BagItemContext context;
        std::vector<u8> commands;
    };
    // A context reads item, pocket, screen mode, the packed place, registered item, and whether an
    // empty patch is faced. Among the codes 0 is use, 5 toss, 6 register, 7 deselect, 8 give, 9
    // check tag and 11 cancel. Facing a patch puts 3 where 0 would be, and cycling puts 1 there.
    // The link room removes 0 and 3 but leaves the mail's 2.
    const Case cases[] = {
        { "plain item: give, toss, cancel", { kPlain, BAG_POCKET_ITEMS, 0, 0, 0, false }, { 8, 5, 11 } },
        { "usable item", { kUsable, BAG_POCKET_ITEMS, 0, 0, 0, false }, { 0, 8, 5, 11 } },
        { "berry: tag first", { kBerry, BAG_POCKET_BERRIES, 0, 0, 0, false }, { 9, 0, 8, 5, 11 } },
        { "berry facing an empty patch", { kBerry, BAG_POCKET_BERRIES, 0, 0, 0, true }, { 9, 3, 8, 5, 11 } },
        { "mail", { kMail, BAG_POCKET_MAIL, 0, 0, 0, false }, { 2, 8, 5, 11 } },
        { "mail in the link room", { kMail, BAG_POCKET_MAIL, 0, kLinkRoom, 0, false }, { 2, 8, 5, 11 } },
        { "usable item in the link room", { kUsable, BAG_POCKET_ITEMS, 0, kLinkRoom, 0, false }, { 8, 5, 11 } },
        { "usable item in the special room", { kUsable, BAG_POCKET_ITEMS, 0, kSpecialRoom, 0, false }, { 8, 5, 11 } },
        { "berry in the link room", { kBerry, BAG_POCKET_BERRIES, 0, kLinkRoom, 0, true }, { 9, 8, 5, 11 } },
        { "important registrable: register, cancel", { kKey, BAG_POCKET_KEY_ITEMS, 0, 0, 0, false }, { 6, 11 } },
        { "the registered one: deselect", { kKey, BAG_POCKET_KEY_ITEMS, 0, 0, kKey, false }, { 7, 11 } },
        { "another registered", { kKey, BAG_POCKET_KEY_ITEMS, 0, 0, kCycle, false }, { 6, 11 } },
        { "usable key item", { kKeyUsable, BAG_POCKET_KEY_ITEMS, 0, 0, 0, false }, { 0, 6, 11 } },
        { "cycle while cycling", { kCycle, BAG_POCKET_KEY_ITEMS, 0, kCycling, 0, false }, { 1, 6, 11 } },
        { "cycle on foot", { kCycle, BAG_POCKET_KEY_ITEMS, 0, 0, 0, false }, { 0, 6, 11 } },
        { "item 449", { kItem449, BAG_POCKET_KEY_ITEMS, 0, 0, 0, false }, { 4, 11 } },
        { "machine: no toss", { kMachine, BAG_POCKET_MACHINES, 0, 0, 0, false }, { 0, 8, 11 } },
        { "the mixer", { kBerry, BAG_POCKET_BERRIES, BAG_SCREEN_MODE_MIXER, 0, 0, true }, { 10, 9, 11 } },
        { "the mixer's variant", { kPlain, BAG_POCKET_BERRIES, BAG_SCREEN_MODE_MIXER_VARIANT, 0, 0, false },
            { 10, 9, 11 } },
        { "an item past the table reads as plain", { kPastTable, BAG_POCKET_ITEMS, 0, 0, 0, false }, { 8, 5, 11 } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Commands(c.context), c.commands) << c.name;
    }
}

// The count takes in the header, the close row and the footer, so it is the number of items plus
// three; all other fields are zero.
BagPocketEntry Entry(u8 count, u16 scroll, u16 cursor)
{
    BagPocketEntry entry {};
    entry.entryCount = count;
    entry.scroll = scroll;
    entry.cursorRow = cursor;
    return entry;
}

// The selected list row is scroll plus cursor, and it must lie between 1 and the close row at
// count - 2. With 5 items the count is 8, so a stored 200 and 200 comes back as scroll 0 and
// cursor 6, the close row.
TEST_F(BagRulesTest, ClampAndCentrePullTheCursorOntoTheList)
{
    struct Case {
        const char *name;
        u8 count;
        u16 scroll, cursor;
        u16 clampedScroll, clampedCursor;
        u16 centredScroll, centredCursor;
    };
    // The scroll stops at count - 9: 15 rows allow 6 and 23 rows allow 14. That is why the case
    // near the end moves one step, from 13 and 8 to 14 and 7, and no further.
    const Case cases[] = {
        // An empty pocket: header, close, footer; the cursor on the close row.
        { "empty pocket", 3, 0, 1, 0, 1, 0, 1 },
        { "empty pocket, stored far down", 3, 0, 7, 0, 1, 0, 1 },
        { "a stored row 0 rests on row 1", 6, 0, 0, 0, 1, 0, 1 },
        { "three items, cursor past them: the close row", 6, 0, 8, 0, 4, 0, 4 },
        // Twenty items: m = 22, v = 7.
        { "long list, cursor 5: centred one step", 23, 0, 6, 0, 6, 1, 5 },
        { "long list, cursor 7: row 6", 23, 0, 7, 0, 7, 1, 6 },
        { "long list, cursor 8: row 6 too", 23, 0, 8, 0, 8, 2, 6 },
        { "long list near its end stops centring", 23, 13, 8, 13, 8, 14, 7 },
        { "scroll past a shrunk pocket", 8, 200, 200, 0, 6, 0, 6 },
        { "scroll 15 of 12 items", 15, 15, 3, 6, 3, 6, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BagPocketEntry entry = Entry(c.count, c.scroll, c.cursor);
        // Clamping comes first and may change which row is selected: scroll 15 with cursor 3 is
        // row 18, and becomes row 9.
        BagApp_ClampListPosition(&entry);
        EXPECT_EQ(entry.scroll, c.clampedScroll);
        EXPECT_EQ(entry.cursorRow, c.clampedCursor);
        // Centring works on the clamped position and keeps the selected row, trading cursor for
        // scroll: 0 and 8 become 2 and 6, still row 8.
        BagApp_CentreListCursor(&entry);
        EXPECT_EQ(entry.scroll, c.centredScroll);
        EXPECT_EQ(entry.cursorRow, c.centredCursor);
        EXPECT_LT(entry.scroll + entry.cursorRow, c.count - 1) << "never the footer";
        EXPECT_GE(entry.scroll + entry.cursorRow, 1) << "never the header";
    }
}

// The memory is kept by pocket id, while the screen's pockets are kept by their place in the list
// it was given. The two agree only when all eight are listed in order, so a second screen with the
// berries alone tells them apart.
TEST_F(BagRulesTest, PositionsComeFromTheMemoryByPocketId)
{
    Bag *bag = Bag_New(HEAP_ID_APPLICATION);
    ASSERT_NE(bag, nullptr);
    BagCursor *cursor = BagCursor_New(HEAP_ID_APPLICATION);
    // A pocket list has no length of its own; the end mark closes it.
    const u8 all[] = { 0, 1, 2, 3, 4, 5, 6, 7, BAG_POCKET_LIST_END };
    const u8 berries[] = { 4, BAG_POCKET_LIST_END };
    // The arguments are pocket, row, scroll. Row 0 would be the header, so it is stored here to
    // show that loading lifts it to 1 while the scroll of 2 stays.
    BagCursor_SetPocketPosition(cursor, 4, 0, 2);
    BagCursor_SetPocketPosition(cursor, 6, 3, 1);
    BagCursor_SetLastPocket(cursor, 6);

    BagScreenArgs *args = BagScreenArgs_NewWithPockets(bag, all, HEAP_ID_APPLICATION);
    args->positions = cursor;
    BagApp_LoadPocketPositions(args);
    // currentEntry is a place in the list, not a pocket id; here both are 6.
    EXPECT_EQ(args->currentEntry, 6);
    EXPECT_EQ(args->pockets[4].cursorRow, 1) << "row 0 becomes 1";
    EXPECT_EQ(args->pockets[4].scroll, 2);
    EXPECT_EQ(args->pockets[6].cursorRow, 3);
    EXPECT_EQ(BagApp_CountPockets(args), 8u);

    BagScreenArgs *one = BagScreenArgs_NewWithPockets(bag, berries, HEAP_ID_APPLICATION);
    one->positions = cursor;
    BagApp_LoadPocketPositions(one);
    // When the remembered pocket is not in the list, the screen starts on its first entry.
    EXPECT_EQ(one->currentEntry, 0) << "the remembered pocket 6 is not listed";
    EXPECT_EQ(BagApp_CountPockets(one), 1u);

    one->pockets[0].cursorRow = 5;
    one->pockets[0].scroll = 4;
    // Entry 0 of this screen is pocket 4, so the position must go back under 4, and the last
    // pocket changes from 6 to 4.
    BagApp_StorePocketPositions(one);
    u8 row = 0;
    u8 scroll = 0;
    BagCursor_GetPocketPosition(cursor, 4, &row, &scroll);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(scroll, 4);
    EXPECT_EQ(BagCursor_GetLastPocket(cursor), 4);

    BagScreenArgs *none = BagScreenArgs_NewWithPockets(bag, all, HEAP_ID_APPLICATION);
    // Without a memory each pocket starts on row 1 with no scroll, the same place an empty pocket
    // rests.
    BagApp_LoadPocketPositions(none);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(none->pockets[i].cursorRow, 1);
        EXPECT_EQ(none->pockets[i].scroll, 0);
    }
    BagApp_StorePocketPositions(none); // no memory: nothing to write
}

// Covers the three sums of a sale: half the price rounded down, no more than 99 at once, and a
// counter that fits in one byte.
TEST_F(BagRulesTest, SellingTakesHalfThePriceAtMost99AndCountsTheSales)
{
    EXPECT_EQ(BagApp_SaleUnitPrice(kPlain), 150u) << "301 / 2 rounds down";
    EXPECT_EQ(BagApp_SaleUnitPrice(kCheap), 0u) << "price 1 sells for 0";
    EXPECT_EQ(BagApp_SaleUnitPrice(kPastTable), 0u);
    struct Max {
        u16 held, maximum;
    };
    // 99 and 100 stand on either side of the limit: below it the whole stock may go, above it the
    // maximum stays at 99.
    for (const Max &m : { Max { 1, 1 }, Max { 5, 5 }, Max { 99, 99 }, Max { 100, 99 }, Max { 999, 99 } }) {
        EXPECT_EQ(BagApp_SaleMaximum(m.held), m.maximum) << m.held;
    }
    struct Count {
        u8 counter;
        u16 count;
        u8 after;
    };
    // A sale of one adds one and stops at 255, where a byte would otherwise wrap to 0. A sale of
    // several sets the counter to 2 whatever it held before, so 200 with 99 sold also gives 2.
    for (const Count &c : { Count { 0, 1, 1 }, Count { 1, 1, 2 }, Count { 254, 1, 255 }, Count { 255, 1, 255 },
             Count { 0, 3, 2 }, Count { 200, 99, 2 } }) {
        EXPECT_EQ(BagApp_CountSale(c.counter, c.count), c.after) << int(c.counter) << " + " << c.count;
    }
}

// A drop puts the entry just above the target row. Dropping row 3 on row 4 would leave it where it
// is, so it counts as no move, just like a drop on itself. Row 0 is the header and cannot be
// dragged.
TEST_F(BagRulesTest, ADropOnItselfOrTheNextRowMovesNothing)
{
    struct Case {
        u32 origin, target;
        bool moves;
        u32 from, to;
    };
    // Rows become slots by taking off the header: row 3 to row 6 is from 2 to 5.
    const Case cases[] = { { 3, 3, false, 0, 0 }, { 3, 4, false, 0, 0 }, { 3, 1, true, 2, 0 }, { 3, 6, true, 2, 5 },
        { 0, 2, false, 0, 0 } };
    for (const Case &c : cases) {
        u32 from = 99;
        u32 to = 99;
        EXPECT_EQ(BagApp_DropMoves(c.origin, c.target, &from, &to), c.moves) << c.origin << " to " << c.target;
        // from and to are only meaningful after a move, so they are left unchecked otherwise.
        if (c.moves) {
            EXPECT_EQ(from, c.from);
            EXPECT_EQ(to, c.to);
        }
    }
    // The slot at from ends just above the entry that was at the target.
    BagSlot slots[5] = { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 0, 0 } };
    // The order 1, 2, 3, 4 becomes 2, 3, 1, 4. Item 1 ends in slot 2, not slot 3, because taking
    // it out shifts the entries below it up by one.
    BagPocket_MoveSlot(slots, 0, 3);
    EXPECT_EQ(slots[0].item, 2);
    EXPECT_EQ(slots[2].item, 1);
    EXPECT_EQ(slots[3].item, 4);
}

// Pockets are read from save data, so the counting may not rely on an empty slot at the end or on
// sensible quantities.
TEST_F(BagRulesTest, HostilePocketsStopAtTheirCapacityAndQuantitiesAt999)
{
    Bag *bag = Bag_New(HEAP_ID_APPLICATION);
    // Every ball slot filled: the list stops at 15 and reads nothing past.
    BagSlot *balls = Bag_GetPocket(bag, BAG_POCKET_BALLS);
    for (u32 i = 0; i < BagPocket_GetSize(BAG_POCKET_BALLS); i++) {
        // No slot is left empty, so only the capacity can stop the count, and 0xFFFF is the
        // largest quantity the field holds.
        balls[i] = { static_cast<u16>(1 + i), 0xFFFF };
    }
    EXPECT_EQ(BagApp_CountItemRows(balls, BAG_POCKET_BALLS), 15u);
    EXPECT_EQ(BagApp_SlotQuantity(balls[0]), 999) << "a quantity above 999 counts as 999";
    EXPECT_EQ(BagApp_SlotQuantity(BagSlot { 5, 12 }), 12);
    // A null pocket and a pocket id past 7 both count as empty.
    EXPECT_EQ(BagApp_CountItemRows(nullptr, 0), 0u);
    EXPECT_EQ(BagApp_CountItemRows(balls, 8), 0u) << "no pocket 8";
    EXPECT_EQ(BagApp_PocketCapacity(9), 0u);
    // Indexed by pocket id.
    const u32 capacities[] = { 165, 40, 15, 100, 64, 12, 30, 50 };
    for (u32 pocket = 0; pocket < 8; pocket++) {
        EXPECT_EQ(BagApp_PocketCapacity(pocket), capacities[pocket]);
    }
    // A hole ends the list.
    balls[4] = { 0, 3 };
    // An item of 0 ends the list even with a quantity beside it; the filled slots after it no
    // longer count.
    EXPECT_EQ(BagApp_CountItemRows(balls, BAG_POCKET_BALLS), 4u);
    // A quantity of 0 ends it just the same, so the list now stops after two rows.
    balls[2] = { 7, 0 };
    EXPECT_EQ(BagApp_CountItemRows(balls, BAG_POCKET_BALLS), 2u);
}

// A full turn is 502 pixels of movement, divided by the steps a turn to give the pixels for one
// step: 13 in the list, 27 in the menu. What does not fill a step waits in the remainder.
TEST(BagDialTest, StepsGatherThroughTheRemainderAndAReversalDropsThem)
{
    EXPECT_EQ(502 / BAG_DIAL_LIST_STEPS, 13u);
    EXPECT_EQ(502 / BAG_DIAL_MENU_STEPS, 27u);
    BagDial dial {};
    // Traced at 13 pixels a step: 6 is too little; 6 + 8 = 14 gives one step and leaves 1; 1 + 40
    // = 41 gives three more and leaves 2.
    BagDial_AddMovement(&dial, 6, BAG_DIAL_LIST_STEPS);
    EXPECT_EQ(dial.pendingSteps, 0);
    EXPECT_EQ(dial.remainder, 6);
    BagDial_AddMovement(&dial, 8, BAG_DIAL_LIST_STEPS);
    EXPECT_EQ(dial.pendingSteps, 1) << "slow circling gathers through the remainder";
    EXPECT_EQ(dial.remainder, 1);
    BagDial_AddMovement(&dial, 40, BAG_DIAL_LIST_STEPS);
    EXPECT_EQ(dial.pendingSteps, 4);
    EXPECT_EQ(dial.remainder, 2);
    // The four pending steps and the remainder of 2 are dropped before the new movement is
    // counted, so -30 gives -2 and leaves -4. A plain sum would leave the list still moving the
    // old way.
    BagDial_AddMovement(&dial, -30, BAG_DIAL_LIST_STEPS);
    EXPECT_EQ(dial.pendingSteps, -2) << "the reversal starts afresh";
    EXPECT_EQ(dial.remainder, -4);
    BagDial_AddMovement(&dial, -10, BAG_DIAL_LIST_STEPS);
    EXPECT_EQ(dial.pendingSteps, -3);
    EXPECT_EQ(dial.remainder, -1);
    // One step a frame.
    EXPECT_EQ(BagDial_TakeStep(&dial), -1);
    EXPECT_EQ(BagDial_TakeStep(&dial), -1);
    EXPECT_EQ(BagDial_TakeStep(&dial), -1);
    EXPECT_EQ(BagDial_TakeStep(&dial), 0);
    // The steps have all been taken, but the remainder of -1 is still there. With nothing pending
    // the change of direction does not drop it, so -1 + 54 = 53 gives one step, not two.
    BagDial_AddMovement(&dial, 54, BAG_DIAL_MENU_STEPS);
    EXPECT_EQ(dial.pendingSteps, 1) << "18 steps a turn: 27 pixels a step, the remainder kept";
    // With 0 steps a turn there is no step size to divide by, and with 503 the step size rounds
    // down to 0. Both calls must leave the dial as it was.
    BagDial_AddMovement(&dial, 100, 0);
    BagDial_AddMovement(&dial, 100, 503);
    EXPECT_EQ(dial.pendingSteps, 1) << "no steps a turn gathers nothing";
}

// Checks the integer arithmetic from pixels to degrees, then that the stored angle stays within
// one turn.
TEST(BagDialTest, TheAngleFollowsTheArcAndWraps)
{
    struct Case {
        s32 d;
        s32 degrees;
    };
    // A = 2d x 65535 / 502; ((A x 256) / 182) >> 8.
    for (const Case &c : { Case { 0, 0 }, Case { 1, 1 }, Case { 13, 18 }, Case { 251, 360 }, Case { -13, -19 },
             Case { -1, -2 } }) {
        EXPECT_EQ(BagDial_AngleForMovement(c.d), c.degrees) << c.d;
    }
    BagDial dial {};
    BagDial_Rotate(&dial, 350);
    // 350 + 36 = 386 wraps to 26, and 26 - 36 = -10 wraps back to 350. Two whole turns at once
    // must also come out unchanged, so one correction by 360 is not enough.
    BagDial_Rotate(&dial, 36);
    EXPECT_EQ(dial.angle, 26);
    BagDial_Rotate(&dial, -36);
    EXPECT_EQ(dial.angle, 350);
    BagDial_Rotate(&dial, -720);
    EXPECT_EQ(dial.angle, 350);
}

// Past the maximum the count goes to 1 and below 1 it goes to the maximum. A count already out of
// range, 9 of 5, is brought to the maximum, and a maximum of 0 still yields 1.
TEST(BagDialTest, CountsWrapBetweenOneAndTheMaximum)
{
    struct Case {
        u16 count, maximum;
        s32 step;
        u16 after;
    };
    for (const Case &c : { Case { 1, 5, 1, 2 }, Case { 5, 5, 1, 1 }, Case { 1, 5, -1, 5 }, Case { 3, 5, -1, 2 },
             Case { 9, 5, -1, 5 }, Case { 2, 2, 1, 1 }, Case { 4, 5, 0, 4 }, Case { 1, 0, 1, 1 } }) {
        EXPECT_EQ(BagDial_StepCount(c.count, c.maximum, c.step), c.after)
            << c.count << " of " << c.maximum << " step " << c.step;
    }
}

// Touch rectangles and drawn icons come from separate functions, so the test ties them together
// for each supported number of pockets; a difference would put the touch area beside its icon.
TEST(BagDialTest, PocketIconsExistForOneFourSevenAndEightPockets)
{
    struct Case {
        u32 pockets;
        u32 count;
        u8 firstX, firstY;
        u8 lastTop, lastLeft;
    };
    // With one pocket the first icon is also the last: tile 17, 18 is pixel 136, 144, the same
    // corner as the rectangle's left and top.
    const Case cases[] = { { 1, 1, 17, 18, 144, 136 }, { 4, 4, 1, 4, 32, 208 }, { 7, 7, 2, 10, 32, 208 },
        { 8, 8, 1, 4, 32, 208 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pockets);
        u32 count = 0;
        const TouchShape *rects = BagDial_PocketRects(c.pockets, &count);
        ASSERT_NE(rects, nullptr);
        EXPECT_EQ(count, c.count);
        // The rectangles are followed by an end mark at index count, so they can also be walked
        // without the count.
        EXPECT_EQ(rects[count].rect.top, TOUCH_SHAPE_END);
        EXPECT_EQ(rects[count - 1].rect.top, c.lastTop);
        EXPECT_EQ(rects[count - 1].rect.left, c.lastLeft);
        u8 x = 0;
        u8 y = 0;
        ASSERT_TRUE(BagDial_PocketTile(c.pockets, 0, &x, &y));
        EXPECT_EQ(x, c.firstX);
        EXPECT_EQ(y, c.firstY);
        // An index equal to the count is already out of range.
        EXPECT_FALSE(BagDial_PocketTile(c.pockets, count, &x, &y));
        // Each rectangle is the 40 x 40 square under its 5 x 5 tile icon.
        for (u32 i = 0; i < count; i++) {
            ASSERT_TRUE(BagDial_PocketTile(c.pockets, i, &x, &y));
            EXPECT_EQ(rects[i].rect.left, x * 8) << i;
            EXPECT_EQ(rects[i].rect.top, y * 8) << i;
            EXPECT_EQ(rects[i].rect.right - rects[i].rect.left, 39) << i;
        }
    }
    for (u32 other : { 0u, 2u, 3u, 5u, 6u, 9u }) {
        // Starts at 7 so that the check for 0 proves the count was written; a caller that loops by
        // it then touches no rectangle.
        u32 count = 7;
        EXPECT_EQ(BagDial_PocketRects(other, &count), nullptr) << other;
        EXPECT_EQ(count, 0u);
    }
    // The centre button: x 104-150, y 56-102 under the exclusive rule.
    EXPECT_TRUE(Touch_IsPointInRect(&BagDial_CentreRect[0], 150, 102));
    EXPECT_FALSE(Touch_IsPointInRect(&BagDial_CentreRect[0], 151, 80));
    EXPECT_FALSE(Touch_IsPointInRect(&BagDial_CentreRect[0], 128, 103));
}

// Runs the slide to the right, to the left and over only three pixels, since the number of frames
// must not depend on the distance.
TEST(BagDialTest, TheCursorSlideTakesEightFramesAndLandsExactly)
{
    for (const auto &[from, to] : { std::pair { 20, 220 }, std::pair { 220, 20 }, std::pair { 100, 103 } }) {
        SCOPED_TRACE(from);
        BagSlide slide {};
        BagSlide_Start(&slide, from, to);
        // The unit is a length without a sign, so the checks below multiply it by the direction.
        const s32 c = slide.unit;
        std::vector<s32> xs;
        int frames = 0;
        // Step returns true on the frame that arrives, so the loop body sees seven positions and
        // the eighth is checked after it.
        while (!BagSlide_Step(&slide)) {
            xs.push_back(slide.x);
            frames++;
        }
        EXPECT_EQ(frames, 7);
        // Positions carry 12 fraction bits: 220 is 901120. The end must match to the last bit,
        // with no rounding left over from the steps.
        EXPECT_EQ(slide.x, to << 12);
        const s32 sign = to < from ? -1 : 1;
        ASSERT_EQ(xs.size(), 7u);
        EXPECT_EQ(xs[0], from << 12) << "the first step is 0";
        // The steps shrink as the cursor nears its goal: 40 units, then 25, down to 3 on the
        // seventh frame.
        EXPECT_EQ(xs[1] - xs[0], sign * 40 * c);
        EXPECT_EQ(xs[2] - xs[1], sign * 25 * c);
        EXPECT_EQ(xs[6] - xs[5], sign * 3 * c);
    }
}

} // namespace
