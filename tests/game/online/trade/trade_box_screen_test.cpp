// The box screen: the cursor's whole move table, the boxes stepping through
// the party, the slot marks, the refusals and the checks before a creature
// goes, the summary's hand-off and the way back to the same box and slot.
#include "trade_deposit_fixture.h"

#include "game/data/creature/creature_icon.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/sys_task.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

using namespace deposittest;

namespace {

s32 Box(TradeExchangeWork *work)
{
    return TradeBoxScreen_Main(work);
}

// Every position with each key: {up, down, left, right}; the title's
// left and right step the box and keep the cursor.
TEST(TradeBoxScreen, TheCursorFollowsTheMoveTable)
{
    struct Row {
        u16 position;
        u16 up, down, left, right;
    };
    const Row rows[] = {
        { 0, 31, 6, 5, 1 }, { 1, 31, 7, 0, 2 }, { 2, 31, 8, 1, 3 }, { 3, 31, 9, 2, 4 }, { 4, 31, 10, 3, 5 },
        { 5, 31, 11, 4, 0 }, { 6, 0, 12, 11, 7 }, { 7, 1, 13, 6, 8 }, { 8, 2, 14, 7, 9 }, { 9, 3, 15, 8, 10 },
        { 10, 4, 16, 9, 11 }, { 11, 5, 17, 10, 6 }, { 12, 6, 18, 17, 13 }, { 13, 7, 19, 12, 14 },
        { 14, 8, 20, 13, 15 }, { 15, 9, 21, 14, 16 }, { 16, 10, 22, 15, 17 }, { 17, 11, 23, 16, 12 },
        { 18, 12, 24, 23, 19 }, { 19, 13, 25, 18, 20 }, { 20, 14, 26, 19, 21 }, { 21, 15, 27, 20, 22 },
        { 22, 16, 28, 21, 23 }, { 23, 17, 29, 22, 18 }, { 24, 18, 31, 30, 25 }, { 25, 19, 31, 24, 26 },
        { 26, 20, 31, 25, 27 }, { 27, 21, 31, 26, 28 }, { 28, 22, 31, 27, 29 }, { 29, 23, 31, 28, 30 },
        { 30, 30, 30, 29, 24 }, { 31, 26, 2, 31, 31 },
    };
    ASSERT_EQ(std::size(rows), 32u);
    for (const Row &r : rows) {
        EXPECT_EQ(TradeBoxScreen_Move(r.position, TRADE_KEY_UP), r.up) << "up from " << r.position;
        EXPECT_EQ(TradeBoxScreen_Move(r.position, TRADE_KEY_DOWN), r.down) << "down from " << r.position;
        EXPECT_EQ(TradeBoxScreen_Move(r.position, TRADE_KEY_LEFT), r.left) << "left from " << r.position;
        EXPECT_EQ(TradeBoxScreen_Move(r.position, TRADE_KEY_RIGHT), r.right) << "right from " << r.position;
    }
    // Positions past the table go to the first slot rather than anywhere.
    EXPECT_EQ(TradeBoxScreen_Move(32, TRADE_KEY_UP), 0);
    EXPECT_EQ(TradeBoxScreen_Move(0xFFFF, TRADE_KEY_RIGHT), 0);
}

TEST(TradeBoxScreen, TheTitleStepsThroughTheBoxesAndTheParty)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(25));
    s.AddToParty(Creature(133));
    const CreatureRecord boxed = Creature(7, 20);
    BoxStorage_SetCreature(s.args.boxStorage, 0, 4, &boxed.box);
    s.work.screenArg = 5;
    s.work.selectedSlot = 31;
    ASSERT_EQ(TradeBoxScreen_Init(&s.work), 2);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    EXPECT_EQ(s.work.iconInfo[1].species, 133);
    EXPECT_EQ(s.work.cursorPriority, 0) << "the title is drawn over the grid";
    // Right from the party is box 0, left from box 0 the party; 17 is
    // left of the party.
    const struct {
        SimButton key;
        u16 box;
    } steps[] = { { SIM_BUTTON_RIGHT, 0 }, { SIM_BUTTON_LEFT, 18 }, { SIM_BUTTON_LEFT, 17 }, { SIM_BUTTON_RIGHT, 18 },
        { SIM_BUTTON_RIGHT, 0 } };
    for (const auto &step : steps) {
        Frame(Box, &s.work, { step.key });
        EXPECT_EQ(s.work.selectedBox, step.box);
        EXPECT_EQ(s.work.selectedSlot, 31);
    }
    EXPECT_EQ(s.work.iconInfo[4].species, 7);
    EXPECT_EQ(s.work.iconInfo[4].level, 20);
    EXPECT_EQ(s.work.iconInfo[1].species, 0) << "box 0's empty slot";
    EXPECT_EQ(s.work.iconMember[1], 0) << "hidden";
    Frame(Box, &s.work, { SIM_BUTTON_DOWN });
    EXPECT_EQ(s.work.selectedSlot, 2);
    Frame(Box, &s.work, { SIM_BUTTON_DOWN });
    EXPECT_EQ(s.work.selectedSlot, 8);
    EXPECT_EQ(s.work.cursorPriority, 1);
}

TEST(TradeBoxScreen, TheGridShowsIconsItemsMailAndCapsules)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(25, 10, 0));
    s.AddToParty(Creature(133, 10, 17));   // an item
    s.AddToParty(Creature(1, 10, 137));    // mail
    CreatureRecord capsuled = Creature(4);
    const u32 capsule = 3;
    Creature_SetValue(&capsuled, CREATURE_VALUE_CAPSULE_ID, &capsule);
    s.AddToParty(capsuled);
    s.work.screenArg = 5;
    TradeBoxScreen_Init(&s.work);
    EXPECT_EQ(s.work.iconMember[0], CreatureIcon_GetMemberIndex(25, 0, 0));
    EXPECT_EQ(s.work.itemMark[0], 0);
    EXPECT_EQ(s.work.itemMark[1], 40);
    EXPECT_EQ(s.work.itemMark[2], 41);
    EXPECT_EQ(s.work.capsuleMark[3], 1);
    EXPECT_EQ(s.work.capsuleMark[0], 0);
    for (int slot = 4; slot < 30; slot++) {
        EXPECT_EQ(s.work.iconInfo[slot].species, 0);
        EXPECT_EQ(s.work.iconMember[slot], 0);
    }
    EXPECT_EQ(s.work.iconPalette[0], CreatureIcon_GetPaletteIndex(25, 0, 0) + 3);
}

// What may not go, and what the menu's second item asks first. Each case:
// the creature in the party's second place (or alone), the message shown
// and where the screen is after it.
TEST(TradeBoxScreen, TheRefusalsAndTheCapsuleQuestion)
{
    struct Case {
        const char *what;
        u32 field;
        u32 value;
        u32 species;
        bool alone;
        bool egg;
        s32 message;
    };
    const Case cases[] = {
        { "an event ribbon", 103, 1, 25, false, false, 37 },
        { "a ribbon of another land", 46, 1, 25, false, false, 37 },
        { "the last of the seven", 52, 1, 25, false, false, 37 },
        { "a formed 479", CREATURE_VALUE_FORM, 1, 479, false, false, 170 },
        { "a formed 487", CREATURE_VALUE_FORM, 1, 487, false, false, 170 },
        { "a formed 492", CREATURE_VALUE_FORM, 1, 492, false, false, 170 },
        { "item 112", CREATURE_VALUE_HELD_ITEM, 112, 25, false, false, 171 },
        { "a ball capsule", CREATURE_VALUE_CAPSULE_ID, 2, 25, false, false, 25 },
        { "the party's last creature", 0, 0, 25, true, false, 26 },
        { "an egg", 0, 0, 25, false, true, 27 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Screens s;
        if (!c.alone) {
            s.AddToParty(Creature(133));
        }
        CreatureRecord creature = Creature(c.species);
        if (c.field != 0) {
            Creature_SetValue(&creature, c.field, &c.value);
        }
        if (c.egg) {
            const u32 one = 1;
            Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &one);
        }
        s.AddToParty(creature);
        s.work.screenArg = 5;
        s.work.selectedSlot = c.alone ? 0 : 1;
        TradeBoxScreen_Init(&s.work);
        ASSERT_TRUE(RunTo(Box, &s.work, 1));
        Frame(Box, &s.work, { SIM_BUTTON_A });
        if (c.message == 26 || c.message == 27) {
            EXPECT_EQ(s.work.message, c.message);
            EXPECT_TRUE(RunTo(Box, &s.work, 1));
            EXPECT_EQ(s.work.choice.open, 0) << "no menu";
            continue;
        }
        EXPECT_EQ(s.work.message, 22);
        ASSERT_TRUE(RunTo(Box, &s.work, 8));
        Frame(Box, &s.work, { SIM_BUTTON_DOWN });
        Frame(Box, &s.work, { SIM_BUTTON_A }); // choose it
        if (c.message != 25) {
            EXPECT_TRUE(RunTo(Box, &s.work, 1));
            EXPECT_EQ(s.work.message, c.message);
            EXPECT_EQ(s.work.offered, nullptr);
            continue;
        }
        // The capsule question: no stays, yes goes on to the wish.
        ASSERT_TRUE(RunTo(Box, &s.work, 16));
        EXPECT_EQ(s.work.message, 25);
        Frame(Box, &s.work, { SIM_BUTTON_B });
        EXPECT_EQ(s.work.state, 1);
        EXPECT_EQ(s.work.message, 0);
        Frame(Box, &s.work, { SIM_BUTTON_A });
        ASSERT_TRUE(RunTo(Box, &s.work, 8));
        Frame(Box, &s.work, { SIM_BUTTON_DOWN });
        Frame(Box, &s.work, { SIM_BUTTON_A });
        ASSERT_TRUE(RunTo(Box, &s.work, 16));
        Frame(Box, &s.work, { SIM_BUTTON_A });
        EXPECT_EQ(Frame(Box, &s.work), 4);
        EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_WANTED);
        EXPECT_EQ(s.work.offered, Creature_GetBoxForm(Party_GetCreature(s.args.party, 1)));
    }
}

TEST(TradeBoxScreen, TheMenuCancelsAndBackLeavesForTheMenu)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(133));
    s.AddToParty(Creature(25));
    s.work.screenArg = 5;
    TradeBoxScreen_Init(&s.work);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    Frame(Box, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Box, &s.work, 8));
    Frame(Box, &s.work, { SIM_BUTTON_B });
    EXPECT_EQ(s.work.state, 1);
    EXPECT_EQ(s.work.message, 0);
    // An empty slot does nothing; B leaves for the menu.
    Frame(Box, &s.work, { SIM_BUTTON_DOWN });
    Frame(Box, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.state, 1);
    Frame(Box, &s.work, { SIM_BUTTON_B });
    EXPECT_EQ(Frame(Box, &s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_MENU);
    EXPECT_EQ(s.work.screenArg, 0);
}

// Hostile boxes: records failing their sum, eggs and species past 493 show
// and refuse without reading outside a table.
TEST(TradeBoxScreen, DamagedRecordsShowAsEggsAndCannotGo)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(133));
    test::PlainCreature plain = test::DecodeCreature(Creature(25));
    const BoxCreatureRecord bad = test::EncodeBoxCreature(plain, true);
    BoxStorage_SetCreature(s.args.boxStorage, 3, 0, &bad);
    CreatureRecord big = Creature(25);
    const u32 species = 600;
    Creature_SetValue(&big, CREATURE_VALUE_SPECIES, &species);
    BoxStorage_SetCreature(s.args.boxStorage, 3, 1, &big.box);
    s.work.screenArg = 5;
    s.work.selectedBox = 3;
    TradeBoxScreen_Init(&s.work);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    EXPECT_EQ(s.work.iconInfo[0].level, 0) << "a damaged record is an egg";
    Frame(Box, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 27);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    EXPECT_EQ(s.work.iconMember[1], CREATURE_ICON_NONE);
}

TEST(TradeBoxScreen, OfferingDimsWhatDoesNotFitAndRefusesMailWithAFullParty)
{
    test::TempDir dir;
    Screens s;
    for (u32 i = 0; i < 6; i++) {
        s.AddToParty(Creature(i == 1 ? 25 : 133, 30));
    }
    const CreatureRecord boxed = Creature(25, 30);
    BoxStorage_SetCreature(s.args.boxStorage, 0, 0, &boxed.box);
    TradeExchangeRecord &result = s.work.results[0];
    result.creature = Creature(7, 10, 137); // holds mail
    result.offeredSpecies = 7;
    result.wantedSpecies = 25;
    result.wantedGender = 3;
    result.wantedMinLevel = 20;
    s.work.screenArg = 6;
    TradeBoxScreen_Init(&s.work);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    const u8 base = static_cast<u8>(CreatureIcon_GetPaletteIndex(25, 0, 0) + 3);
    EXPECT_EQ(s.work.iconPalette[1], base) << "fits";
    EXPECT_EQ(s.work.iconPalette[0], CreatureIcon_GetPaletteIndex(133, 0, 0) + 6) << "dimmed";
    Frame(Box, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.state, 1) << "A on what does not fit only sounds";
    // The party's fitting creature can be offered; from a box it cannot,
    // with the mail and a full party.
    Frame(Box, &s.work, { SIM_BUTTON_RIGHT });
    Frame(Box, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 18);
    ASSERT_TRUE(RunTo(Box, &s.work, 10));
    Frame(Box, &s.work, { SIM_BUTTON_B });
    Frame(Box, &s.work, { SIM_BUTTON_UP });
    Frame(Box, &s.work, { SIM_BUTTON_RIGHT });
    ASSERT_EQ(s.work.selectedBox, 0);
    Frame(Box, &s.work, { SIM_BUTTON_DOWN });
    Frame(Box, &s.work, { SIM_BUTTON_LEFT });
    Frame(Box, &s.work, { SIM_BUTTON_LEFT });
    ASSERT_EQ(s.work.selectedSlot, 0);
    Frame(Box, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Box, &s.work, 10));
    Frame(Box, &s.work, { SIM_BUTTON_DOWN });
    Frame(Box, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 28);
    // With room in the party the offer goes: the exchange record asks for
    // the result's creature with no level limits.
    Party_RemoveCreature(s.args.party, 5);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    Frame(Box, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Box, &s.work, 10));
    Frame(Box, &s.work, { SIM_BUTTON_DOWN });
    Frame(Box, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(Frame(Box, &s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_TRANSFER);
    EXPECT_EQ(s.work.screenArg, TRADE_SEQUENCE_EXCHANGE);
    EXPECT_EQ(s.work.ownRecord.offeredSpecies, 25);
    EXPECT_EQ(s.work.ownRecord.offeredLevel, 30);
    EXPECT_EQ(s.work.ownRecord.wantedSpecies, 7);
    EXPECT_EQ(s.work.ownRecord.wantedMinLevel, 0);
    EXPECT_EQ(s.work.ownRecord.wantedMaxLevel, 0);
    EXPECT_EQ(s.work.wipeBoth, 1);
}

TEST(TradeBoxScreen, TheMatchingRule)
{
    struct Case {
        TradeIconInfo info;
        TradeWanted wanted;
        bool matches;
    };
    const Case cases[] = {
        { { 25, 1, 30 }, { 25, 3, 0, 0, 0 }, true },
        { { 25, 1, 30 }, { 26, 3, 0, 0, 0 }, false },
        { { 25, 1, 30 }, { 25, 2, 0, 0, 0 }, false },
        { { 25, 2, 30 }, { 25, 2, 30, 30, 0 }, true },
        { { 25, 2, 29 }, { 25, 2, 30, 0, 0 }, false },
        { { 25, 2, 31 }, { 25, 2, 0, 30, 0 }, false },
        { { 25, 1, 0 }, { 25, 3, 0, 0, 0 }, false }, // an egg never fits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TradeExchange_MatchesWanted(&c.info, &c.wanted), c.matches)
            << c.info.species << "/" << int(c.info.gender) << "/" << int(c.info.level);
    }
}

} // namespace

namespace {

// The summary runs as the screen's child on the creature under the cursor;
// the box screen comes back on the same box and slot, and the back button
// alone starts again on slot 0.
TEST(TradeSummaryScreen, RunsOnTheChosenCreatureAndComesBackToTheSameSlot)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(133));
    const CreatureRecord boxed = Creature(7, 20);
    BoxStorage_SetCreature(s.args.boxStorage, 3, 7, &boxed.box);
    s.work.screenArg = 5;
    s.work.selectedBox = 3;
    s.work.selectedSlot = 7;
    TradeBoxScreen_Init(&s.work);
    ASSERT_TRUE(RunTo(Box, &s.work, 1));
    Frame(Box, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Box, &s.work, 8));
    Frame(Box, &s.work, { SIM_BUTTON_A }); // the summary
    EXPECT_EQ(Frame(Box, &s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_SUMMARY);
    EXPECT_EQ(s.work.screenArg, 5);
    EXPECT_EQ(s.work.wipeBoth, 1);
    TradeBoxScreen_Exit(&s.work);

    ASSERT_EQ(TradeSummaryScreen_Init(&s.work), 2);
    ASSERT_NE(s.work.child, nullptr);
    EXPECT_EQ(s.work.rebuildDisplay, 1);
    const auto *summary = static_cast<const SummaryScreenArgs *>(s.work.childArgs);
    EXPECT_EQ(summary->creatures, BoxStorage_GetCreature(s.args.boxStorage, 3, 7));
    EXPECT_EQ(summary->kind, SUMMARY_KIND_BOXED);
    EXPECT_EQ(summary->mode, SUMMARY_MODE_VIEW_NO_REORDER);
    EXPECT_EQ(summary->count, 1);
    EXPECT_EQ(summary->pageMask, 0xFF);
    s32 step = 3;
    for (int frame = 0; frame < 600 && step == 3; frame++) {
        step = Frame(TradeSummaryScreen_Main, &s.work, frame % 20 == 10 ? std::vector<SimButton> { SIM_BUTTON_B }
                                                                        : std::vector<SimButton> {});
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    ASSERT_EQ(step, 4) << "B ends the summary";
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_BOX);
    EXPECT_EQ(s.work.screenArg, 5);
    EXPECT_EQ(TradeSummaryScreen_Exit(&s.work), 1);
    EXPECT_EQ(s.work.childArgs, nullptr);

    TradeBoxScreen_Init(&s.work);
    EXPECT_EQ(s.work.selectedBox, 3);
    EXPECT_EQ(s.work.selectedSlot, 7);
    EXPECT_EQ(s.work.iconInfo[7].species, 7);
    TradeBoxScreen_Exit(&s.work);
    s.work.selectedSlot = TRADE_BOX_BACK;
    TradeBoxScreen_Init(&s.work);
    EXPECT_EQ(s.work.selectedSlot, 0);
}

// A slot the summary cannot show (past the party) goes back at once.
TEST(TradeSummaryScreen, NoCreatureGoesBackAtOnce)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(133));
    s.work.selectedSlot = 4;
    s.work.screenArg = 6;
    TradeSummaryScreen_Init(&s.work);
    EXPECT_EQ(s.work.child, nullptr);
    EXPECT_EQ(TradeSummaryScreen_Main(&s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_BOX);
    EXPECT_EQ(s.work.screenArg, 6);
    TradeSummaryScreen_Exit(&s.work);
}

} // namespace

namespace {

// A box of arbitrary bytes: every slot is shown and chosen, in both modes,
// without reading outside a table (ASan, UBSan).
TEST(TradeBoxScreen, ABoxOfArbitraryBytesShowsAndRefusesSafely)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(133));
    s.AddToParty(Creature(25));
    u32 seed = 0x2027'0102;
    for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        // Odd slots fail their sum; even ones pass it with arbitrary content.
        test::PlainCreature plain;
        seed = seed * 1'103'515'245u + 12'345u;
        plain.personality = seed;
        for (u8 &b : plain.blocks) {
            seed = seed * 1'103'515'245u + 12'345u;
            b = static_cast<u8>(seed >> 16);
        }
        const BoxCreatureRecord record = test::EncodeBoxCreature(plain, slot % 2 == 1);
        BoxStorage_SetCreature(s.args.boxStorage, 5, slot, &record);
    }
    std::set<s32> shown;
    s.work.results[0].wantedSpecies = 0xFFFF;
    s.work.results[0].wantedGender = 200;
    for (s32 mode : { 5, 6 }) {
        s.work.screenArg = mode;
        s.work.selectedBox = 5;
        s.work.selectedSlot = 0;
        TradeBoxScreen_Init(&s.work);
        ASSERT_TRUE(RunTo(Box, &s.work, 1));
        for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
            EXPECT_LE(s.work.iconMember[slot], CREATURE_ICON_FIRST_FORM + 64);
            s.work.selectedSlot = static_cast<u16>(slot);
            Frame(Box, &s.work, { SIM_BUTTON_A });
            shown.insert(s.work.message);
            for (int i = 0; i < 4 && s.work.state != 1; i++) {
                Frame(Box, &s.work, { SIM_BUTTON_DOWN });
                Frame(Box, &s.work, { SIM_BUTTON_A });
                shown.insert(s.work.message);
                Frame(Box, &s.work, { SIM_BUTTON_B });
            }
            if (s.work.state == 2) {
                break; // one went on: the rest is the next screen's
            }
            EXPECT_TRUE(RunTo(Box, &s.work, 1)) << "slot " << slot;
        }
        TradeBoxScreen_Exit(&s.work);
    }
    EXPECT_TRUE(shown.count(22) == 1 && shown.count(27) == 1) << "both creatures and damaged records were chosen";
}

} // namespace
