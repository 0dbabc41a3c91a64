// The bag run as an application and played by keys: tossing with and
// without the count, registering, the give, script and sell modes with
// their refusals, the special items' in-bag uses, pocket switching, the
// position memory written back, and hostile pockets and positions.
#include "tests/game/menu_screens/bag/bag_app_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace test_bag;

// Rows count from the header at 0, so the first item is at row 1 and the second at row 2. The
// stack of 5 takes the path through the count, the stack of 1 the path straight to the prompt.
TEST_F(BagAppTest, TossingAsksTheCountOnlyForMoreThanOne)
{
    Put(BAG_POCKET_ITEMS, { { kPlain, 5 }, { kCheap, 1 } });
    Start(BAG_SCREEN_MODE_FIELD);
    // Start without a list of pockets opens the bag with all eight.
    EXPECT_EQ(App()->pocketCount, 8);
    EXPECT_EQ(BagApp_CurrentEntry(App())->entryCount, 5) << "two rows, header, close, footer";
    Press(SIM_BUTTON_A);
    ASSERT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU);
    EXPECT_EQ(Commands(), (std::vector<u8> { BAG_COMMAND_GIVE, BAG_COMMAND_TOSS, BAG_COMMAND_CANCEL }));
    ChooseCommand(BAG_COMMAND_TOSS);
    ASSERT_EQ(App()->state, BAG_APP_STATE_TOSS_QUANTITY);
    EXPECT_EQ(App()->maximum, 5);
    // Down from 1 wraps to the maximum, Up from it back to 1; Right and
    // Left clamp.
    struct Step {
        SimButton key;
        s16 count;
    };
    // Each step starts from the count the one before it left, so the order matters: from 1, Down
    // gives 5, Up 1, Left stays at 1, Right stops at 5, Down gives 4, Left 1 and Up 2. The run has
    // to end on 2, because that is the number tossed next.
    for (const Step &s : { Step { SIM_BUTTON_DOWN, 5 }, Step { SIM_BUTTON_UP, 1 }, Step { SIM_BUTTON_LEFT, 1 },
             Step { SIM_BUTTON_RIGHT, 5 }, Step { SIM_BUTTON_DOWN, 4 }, Step { SIM_BUTTON_LEFT, 1 },
             Step { SIM_BUTTON_UP, 2 } }) {
        Press(s.key);
        EXPECT_EQ(App()->count, s.count);
    }
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_LIST));
    // The 2 chosen above are gone: 5 - 2 = 3.
    EXPECT_EQ(Held(kPlain), 3u);

    // The item held once asks at once.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ChooseCommand(BAG_COMMAND_TOSS);
    // Either state will do. What matters is that the quantity state was not entered for a stack of
    // 1.
    EXPECT_TRUE(App()->state == BAG_APP_STATE_TOSS_PROMPT || App()->state == BAG_APP_STATE_TOSS_CONFIRM)
        << "no count: " << App()->state;
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_LIST));
    EXPECT_EQ(Held(kCheap), 0u);
    // The header, one item, the close row and the footer make 4. The cursor keeps row 2, where the
    // tossed item stood, and the close row has moved up into it.
    EXPECT_EQ(BagApp_CurrentEntry(App())->entryCount, 4) << "the list rebuilt without it";
    EXPECT_EQ(BagApp_CurrentEntry(App())->cursorRow, 2) << "the cursor on the close row";
}

// The first command of the menu depends on the registration: Register while the item is not
// registered, Deselect while it is. Each choice returns to the list, so the menu can be opened
// again in the same run.
TEST_F(BagAppTest, RegisteringAndDeselectingAKeyItem)
{
    Put(BAG_POCKET_KEY_ITEMS, { { kKey, 1 } });
    Start(BAG_SCREEN_MODE_FIELD, { 7 });
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Commands(), (std::vector<u8> { BAG_COMMAND_REGISTER, BAG_COMMAND_CANCEL }));
    ChooseCommand(BAG_COMMAND_REGISTER);
    EXPECT_EQ(App()->state, BAG_APP_STATE_LIST);
    EXPECT_EQ(Bag_GetRegisteredItem(bag_), kKey);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Commands(), (std::vector<u8> { BAG_COMMAND_DESELECT, BAG_COMMAND_CANCEL }));
    ChooseCommand(BAG_COMMAND_DESELECT);
    // Item 0 stands for no registration.
    EXPECT_EQ(Bag_GetRegisteredItem(bag_), 0u);
    // Cancel by B and by the row.
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(App()->state, BAG_APP_STATE_LIST);
    Press(SIM_BUTTON_A);
    ChooseCommand(BAG_COMMAND_CANCEL);
    EXPECT_EQ(App()->state, BAG_APP_STATE_LIST);
    // The slot is read directly, to show that none of the four trips through the menu changed the
    // stack.
    EXPECT_EQ(Bag_GetPocketSlot(bag_, BAG_POCKET_KEY_ITEMS, 0)->quantity, 1) << "nothing tossed";
}

// Each case is a whole run of the application: fill the pockets, start, leave by one way, wait for
// the end, compare the two result fields, finish.
TEST_F(BagAppTest, EachLeavingCommandWritesItsResult)
{
    struct Case {
        const char *name;
        u8 mode;
        std::vector<u8> pockets;
        u16 item;
        // Signed and wider than the u8 of a command, so that -1 cannot be mistaken for one.
        s32 command; // -1: B on the list
        u16 action;
        u16 resultItem;
    };
    // A close reports item 0. In the give mode the action is the same for a close as for a choice,
    // so there the item alone tells the two apart.
    const Case cases[] = {
        { "give", BAG_SCREEN_MODE_FIELD, { 0 }, kPlain, BAG_COMMAND_GIVE, BAG_EXIT_GIVE, kPlain },
        { "check tag", BAG_SCREEN_MODE_FIELD, { 4 }, kBerry, BAG_COMMAND_CHECK_TAG, BAG_EXIT_BERRY_TAG, kBerry },
        { "the mixer's choice", BAG_SCREEN_MODE_MIXER, { 4 }, kBerry, BAG_COMMAND_CHOOSE, BAG_EXIT_MIXER_BERRY, kBerry },
        { "closed in the field", BAG_SCREEN_MODE_FIELD, { 0 }, kPlain, -1, BAG_EXIT_CLOSE, 0 },
        { "closed by the mixer", BAG_SCREEN_MODE_MIXER, { 4 }, kBerry, -1, BAG_EXIT_CLOSE, 0 },
        { "closed in the script's bag", BAG_SCREEN_MODE_SCRIPT, { 0 }, kPlain, -1, BAG_EXIT_CLOSE, 0 },
        { "closed while giving: action 4, no item", BAG_SCREEN_MODE_GIVE, { 0 }, kPlain, -1, BAG_EXIT_GIVE_TO_SLOT,
            0 },
        { "closed while selling", BAG_SCREEN_MODE_SELL, { 0 }, kPlain, -1, BAG_EXIT_CLOSE, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both pockets are filled for every case; the case's list of pockets decides which of them
        // is opened.
        Put(BAG_POCKET_ITEMS, { { kPlain, 2 } });
        Put(BAG_POCKET_BERRIES, { { kBerry, 3 } });
        Start(c.mode, c.pockets);
        if (c.command < 0) {
            Press(SIM_BUTTON_B);
        } else {
            Press(SIM_BUTTON_A);
            ChooseCommand(static_cast<u8>(c.command));
        }
        ASSERT_TRUE(WaitEnd());
        EXPECT_EQ(args_->resultAction, c.action);
        EXPECT_EQ(args_->resultItem, c.resultItem);
        Finish();
    }
}

// With no close row and B ignored, choosing the berry is the way this test ends the run.
TEST_F(BagAppTest, TheMixersVariantHasNoCloseRowAndIgnoresB)
{
    Put(BAG_POCKET_BERRIES, { { kBerry, 3 } });
    Start(BAG_SCREEN_MODE_MIXER_VARIANT, { 4 });
    EXPECT_EQ(BagApp_CurrentEntry(App())->entryCount, 3) << "header, the berry, footer";
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    // One check covers both keys: had B closed the bag or Down left the berry, A would not have
    // opened this menu.
    EXPECT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU) << "B did nothing and Down stays on the berry";
    ChooseCommand(BAG_COMMAND_CHOOSE);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(args_->resultAction, BAG_EXIT_MIXER_BERRY);
}

TEST_F(BagAppTest, TheGiveModeNeverReturnsAnImportantItem)
{
    // The important item comes first, so the cursor starts on it and the refusal is met before the
    // choice that succeeds.
    Put(BAG_POCKET_ITEMS, { { kImportant, 1 }, { kPlain, 1 } });
    Start(BAG_SCREEN_MODE_GIVE);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(App()->state, BAG_APP_STATE_CHOOSE_MESSAGE);
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_CHOOSE_LIST));
    // The refusal left the cursor on row 1, so one Down reaches the plain item. A then ends the
    // run without an item menu.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(args_->resultAction, BAG_EXIT_GIVE_TO_SLOT);
    EXPECT_EQ(args_->resultItem, kPlain);
}

TEST_F(BagAppTest, TheScriptsItemsPocketTakesOnlyItsOwnItemsAndTheBerryPocketAny)
{
    struct Case {
        const char *name;
        std::vector<u8> pockets;
        u16 item;
        bool refused;
    };
    const Case cases[] = {
        { "an item without the script's use", { 0 }, kPlain, true },
        { "the script's item", { 0 }, kScriptItem, false },
        { "any berry", { 4 }, kOtherBerry, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same item goes into both pockets, so the pocket opened and the item's own use are
        // what decide the outcome. The berry passes by its pocket, the plain item fails in the
        // items pocket.
        Put(BAG_POCKET_ITEMS, { { c.item, 1 } });
        Put(BAG_POCKET_BERRIES, { { c.item, 1 } });
        Start(BAG_SCREEN_MODE_SCRIPT, c.pockets);
        Press(SIM_BUTTON_A);
        if (c.refused) {
            EXPECT_EQ(App()->state, BAG_APP_STATE_MESSAGE_WAIT);
            ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_SCRIPT_LIST));
            // A refusal returns to the list with the bag still open, so this case needs B to end.
            // It then reports a plain close with item 0.
            Press(SIM_BUTTON_B);
        }
        ASSERT_TRUE(WaitEnd());
        EXPECT_EQ(args_->resultAction, c.refused ? BAG_EXIT_CLOSE : BAG_EXIT_USE);
        EXPECT_EQ(args_->resultItem, c.refused ? 0 : c.item);
        Finish();
    }
}

// The three items stand for a normal sale, a price that halves to nothing and a refusal. They are
// sold in one run, so the money and the sale counter carry over from step to step.
TEST_F(BagAppTest, SellingPaysHalfThePriceForTheCountChosen)
{
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    TrainerInfo_SetMoney(trainer, 1000);
    Put(BAG_POCKET_ITEMS, { { kPlain, 5 }, { kCheap, 2 }, { kImportant, 1 } });
    Start(BAG_SCREEN_MODE_SELL);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_SELL_QUANTITY));
    EXPECT_EQ(App()->unitPrice, 150u);
    Press(SIM_BUTTON_UP);
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(App()->count, 3);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_SELL_LIST));
    // 1000 + 3 x 150 = 1450.
    EXPECT_EQ(TrainerInfo_GetMoney(trainer), 1450u);
    EXPECT_EQ(Held(kPlain), 2u);
    // The counter stands at 2 after one sale of three units, so it follows neither the units nor
    // the number of sales.
    EXPECT_EQ(args_->saleCounter, 2) << "a sale of several";

    // Price 1 sells for 0, and the sale of one counts one.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_SELL_QUANTITY));
    // The half is a whole number rounded down: 1 / 2 = 0.
    EXPECT_EQ(App()->unitPrice, 0u);
    // No key has changed the count, so accepting from here sells the starting count of 1.
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_SELL_LIST));
    EXPECT_EQ(TrainerInfo_GetMoney(trainer), 1450u);
    EXPECT_EQ(Held(kCheap), 1u);
    EXPECT_EQ(args_->saleCounter, 3);

    // An important item is refused.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    // The refusal comes before the quantity state, so no count is asked for.
    EXPECT_EQ(App()->state, BAG_APP_STATE_SELL_DONE);
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_SELL_LIST));
    EXPECT_EQ(Held(kImportant), 1u);
    EXPECT_EQ(TrainerInfo_GetMoney(trainer), 1450u);
}

// A stack of 100 is one more than a single sale takes, which leaves one unit for the second half
// of the test.
TEST_F(BagAppTest, NinetyNineAtMostAreSoldInOneGo)
{
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    TrainerInfo_SetMoney(trainer, 0);
    Put(BAG_POCKET_ITEMS, { { kPlain, 100 } });
    Start(BAG_SCREEN_MODE_SELL, { 0 });
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_SELL_QUANTITY));
    EXPECT_EQ(App()->maximum, 99);
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(App()->count, 99) << "down from 1 wraps to the maximum";
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_SELL_LIST));
    EXPECT_EQ(Held(kPlain), 1u);
    EXPECT_EQ(TrainerInfo_GetMoney(trainer), 99u * 150u);
    // Declining keeps everything.
    Press(SIM_BUTTON_A);
    // With one unit left there is no count: the sale goes straight to the confirmation, where B
    // declines it.
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_SELL_CONFIRM));
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_SELL_LIST));
    EXPECT_EQ(Held(kPlain), 1u);
    EXPECT_EQ(TrainerInfo_GetMoney(trainer), 99u * 150u);
}

// The cases share one run and one pocket, so each begins with what the one before left. The step
// item goes from 2 to 1 in the third case and stays at 1 in the fourth.
TEST_F(BagAppTest, SpecialItemsAreUsedInTheBag)
{
    SpecialEncounters *encounters = SaveData_GetSpecialEncounters(save_);
    Put(BAG_POCKET_ITEMS, { { kEncounterItem68, 1 }, { kEncounterItem69, 1 }, { kStepItem, 2 } });
    Start(BAG_SCREEN_MODE_FIELD, { 0 });
    struct Case {
        const char *name;
        u32 row;
        u32 stepsBefore;
        u16 item;
        u32 heldAfter;
        u32 stepsAfter;
    };
    const Case cases[] = {
        { "item 68 is never used up", 0, 0, kEncounterItem68, 1, 0 },
        { "item 69 neither", 1, 0, kEncounterItem69, 1, 0 },
        { "the step counter starts and takes one", 2, 0, kStepItem, 1, kStepItemSteps },
        { "refused while the counter runs", 2, 40, kStepItem, 1, 40 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before each case, because the item's use is refused or allowed by whether this
        // counter is at 0.
        SpecialEncounters_SetRepelSteps(encounters, c.stepsBefore);
        // The position in the list is scroll plus cursor row, and the header takes position 0, so
        // item row 2 is at position 3. The loop goes down and not up: a new case must not name a
        // row above the last one.
        while (BagApp_CurrentEntry(App())->scroll + BagApp_CurrentEntry(App())->cursorRow < c.row + 1) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
        ChooseCommand(BAG_COMMAND_USE);
        EXPECT_EQ(App()->state, BAG_APP_STATE_USE_SEQUENCE);
        ASSERT_TRUE(AcceptUntil(BAG_APP_STATE_LIST));
        EXPECT_EQ(Held(c.item), c.heldAfter);
        EXPECT_EQ(SpecialEncounters_GetRepelSteps(encounters), c.stepsAfter);
    }
}

TEST_F(BagAppTest, PocketsSwitchWithTheKeysAndTheirPositionsAreKept)
{
    Put(BAG_POCKET_ITEMS, { { kPlain, 1 }, { kCheap, 1 } });
    Put(BAG_POCKET_BERRIES, { { kBerry, 1 } });
    BagCursor_SetLastPocket(cursor_, BAG_POCKET_BERRIES);
    Start(BAG_SCREEN_MODE_FIELD, { 0, 4, 7 });
    // The entry is an index into the pockets given to Start and not a pocket id: the berries are
    // pocket 4 but entry 1 of { 0, 4, 7 }.
    EXPECT_EQ(args_->currentEntry, 1) << "the remembered pocket";
    struct Step {
        SimButton key;
        u8 entry;
    };
    // The walk crosses both ends: Right from entry 2 wraps to 0, and Left from 0 wraps to 2. It
    // ends on the items pocket, whose position is checked after the run.
    for (const Step &s : { Step { SIM_BUTTON_RIGHT, 2 }, Step { SIM_BUTTON_RIGHT, 0 }, Step { SIM_BUTTON_LEFT, 2 },
             Step { SIM_BUTTON_LEFT, 1 }, Step { SIM_BUTTON_LEFT, 0 } }) {
        Press(s.key);
        // A switch takes several frames, so the next key waits until the list is back.
        ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
        EXPECT_EQ(args_->currentEntry, s.entry);
    }
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(WaitEnd());
    Finish();
    u8 row = 0;
    u8 scroll = 0;
    BagCursor_GetPocketPosition(cursor_, BAG_POCKET_ITEMS, &row, &scroll);
    // The cursor began on the first item at row 1, and one Down moved it to 2.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(BagCursor_GetLastPocket(cursor_), BAG_POCKET_ITEMS);
    // One pocket: no switching.
    Start(BAG_SCREEN_MODE_SCRIPT, { 4 });
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(App()->state, BAG_APP_STATE_SCRIPT_LIST);
    // The remembered items pocket is not in this list, so the bag opens at entry 0 and Right
    // leaves it there.
    EXPECT_EQ(args_->currentEntry, 0);
}

TEST_F(BagAppTest, HostilePocketsAndPositionsGiveDefinedResults)
{
    // An item past the table, a quantity above 999, a full ball pocket and
    // stored positions far past every pocket.
    Put(BAG_POCKET_ITEMS, { { 1000, 0xFFFF }, { 0xFFFF, 5 } });
    // Every slot gets a different item with quantity 1, so no slot is empty and the list has its
    // greatest length.
    for (u32 i = 0; i < BagPocket_GetSize(BAG_POCKET_BALLS); i++) {
        *Bag_GetPocketSlot(bag_, BAG_POCKET_BALLS, i) = { static_cast<u16>(1 + i), 1 };
    }
    for (u32 pocket = 0; pocket < BAG_POCKET_COUNT; pocket++) {
        // Both values are far beyond the longest pocket, so row and scroll each have to be brought
        // back into range when the bag opens.
        BagCursor_SetPocketPosition(cursor_, pocket, 250, 250);
    }
    BagCursor_SetLastPocket(cursor_, 0xFFFF);
    Start(BAG_SCREEN_MODE_FIELD);
    // A remembered pocket that matches no entry falls back to the first.
    EXPECT_EQ(args_->currentEntry, 0);
    BagPocketEntry *entry = BagApp_CurrentEntry(App());
    EXPECT_EQ(entry->entryCount, 5);
    // The header is at 0, the two items at 1 and 2, and the close row at 3, the last place the
    // cursor may stand. Two steps up from there reach the item 1000.
    EXPECT_EQ(entry->scroll + entry->cursorRow, 3) << "the close row";
    Press(SIM_BUTTON_UP);
    Press(SIM_BUTTON_UP);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU);
    EXPECT_EQ(App()->args->resultItem, 1000);
    EXPECT_EQ(Commands(), (std::vector<u8> { BAG_COMMAND_GIVE, BAG_COMMAND_TOSS, BAG_COMMAND_CANCEL }));
    ChooseCommand(BAG_COMMAND_TOSS);
    EXPECT_EQ(App()->maximum, 999) << "a quantity above 999 counts as 999";
    Press(SIM_BUTTON_B);
    // The full ball pocket lists its 15.
    Press(SIM_BUTTON_RIGHT);
    Press(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
    // 15 items with the header, the close row and the footer make 18.
    EXPECT_EQ(BagApp_CurrentEntry(App())->entryCount, 18);
    entry = BagApp_CurrentEntry(App());
    EXPECT_EQ(entry->scroll + entry->cursorRow, 16) << "pulled back to the close row";
    // The close row is at 16 and the cursor row is at most 8, so the list must have scrolled by at
    // least 8.
    EXPECT_LE(entry->cursorRow, 8);
}

} // namespace
