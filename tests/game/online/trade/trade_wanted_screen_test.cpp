// The wanted-creature screen: seen species only, genders a species fixes,
// the level rows and their back paths, the confirmation and the deposit
// record it builds; and order lists that are short or hold numbers past
// the species.
#include "trade_deposit_fixture.h"

#include "game/online/trade/trade_transfer_screen.h"
#include "game/party/country_table.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace deposittest;

namespace {

// Frame and RunTo take this as the step they run, so a test names the screen once and passes its
// work.
s32 Wanted(TradeExchangeWork *work)
{
    return TradeWantedScreen_Main(work);
}

// Copies only the first count entries, so a comparison checks the number of rows and their order
// as well as the values.
std::vector<s32> Values(const TradeList &list)
{
    return std::vector<s32>(list.values, list.values + list.count);
}

// Down to the entry of the value on the open list, then A.
void Choose(TradeExchangeWork *work, TradeList *list, s32 value)
{
    const std::vector<s32> values = Values(*list);
    const auto at = std::find(values.begin(), values.end(), value);
    // A failed assertion returns from this helper alone; the calling test carries on and reports
    // its own mismatches after it.
    ASSERT_NE(at, values.end()) << "no entry " << value;
    // The absolute row is scroll plus cursor, and the sign picks the direction: from scroll 3 and
    // cursor 5 (row 8) to index 2 gives -6, so the first loop is skipped and Up is pressed six
    // times.
    const s32 steps = static_cast<s32>(at - values.begin()) - (list->scroll + list->cursor);
    for (s32 i = 0; i < steps; i++) {
        Frame(Wanted, work, { SIM_BUTTON_DOWN });
    }
    for (s32 i = 0; i < -steps; i++) {
        Frame(Wanted, work, { SIM_BUTTON_UP });
    }
    Frame(Wanted, work, { SIM_BUTTON_A });
}

// Opens the screen with two party members and a chosen order list. The tests steer by the states
// where a list or question takes input: 4 the letters, 6 a group's species, 9 the genders, 12 the
// level rows, 15 the confirmation.
struct WantedScreen : Screens {
    explicit WantedScreen(const std::vector<u16> &order = NumberOrder())
    {
        WriteSpeciesOrder(order);
        AddToParty(Creature(133, 12));
        AddToParty(Creature(25, 34));
        // Slot 1 is the second member, species 25 at level 34; the offered summary, the panel and
        // the deposit record are all checked against it.
        work.selectedSlot = 1;
        work.offered = Creature_GetBoxForm(Party_GetCreature(args.party, 1));
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(TradeWantedScreen_Init(&work), 2);
    }
    ~WantedScreen() { TradeWantedScreen_Exit(&work); }
    void ToLetters() { ASSERT_TRUE(RunTo(Wanted, &work, 4)); }
    // Can be called again after backing out to state 0, since ToLetters first runs the screen on
    // until the letters take input.
    void Group(s32 letter)
    {
        ToLetters();
        Choose(&work, &work.list, letter);
        ASSERT_TRUE(RunTo(Wanted, &work, 6));
    }
};

TEST(TradeWantedScreen, TheSpeciesListOffersOnlySeenSpecies)
{
    // Declared before the screen so that it is destroyed after it: the screen's exit still runs
    // with the directory in place.
    test::TempDir dir;
    WantedScreen s;
    s.See(25);
    s.See(7);
    // Seen, yet it must not show in the group 1 list below; the short order list test finds 100
    // under group 2.
    s.See(100); // group 1
    EXPECT_EQ(s.work.offeredSummary.species, 25);
    EXPECT_EQ(s.work.offeredSummary.level, 34);
    EXPECT_EQ(s.work.offeredPanel.level, 34);
    s.Group(1);
    EXPECT_EQ(Values(s.work.list), (std::vector<s32> { 7, 25, TRADE_LIST_BACK }));
    // Back: to the letters with message 9; a group of none shows only back.
    Choose(&s.work, &s.work.list, TRADE_LIST_BACK);
    EXPECT_EQ(s.work.state, 0);
    ASSERT_TRUE(RunTo(Wanted, &s.work, 4));
    EXPECT_EQ(s.work.message, 9);
    Choose(&s.work, &s.work.list, 3);
    ASSERT_TRUE(RunTo(Wanted, &s.work, 6));
    // The back row is there even with no species to list, so the list is never empty and can be
    // left with A.
    EXPECT_EQ(Values(s.work.list), (std::vector<s32> { TRADE_LIST_BACK }));
    // B on the species list: the letters again; B on them: the box screen.
    Frame(Wanted, &s.work, { SIM_BUTTON_B });
    ASSERT_TRUE(RunTo(Wanted, &s.work, 4));
    Frame(Wanted, &s.work, { SIM_BUTTON_B });
    // The button frame only starts the leaving; the next frame returns 4, with nextScreen and
    // screenArg set. Both answers at the confirmation end the same way.
    EXPECT_EQ(Frame(Wanted, &s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_BOX);
    EXPECT_EQ(s.work.screenArg, 5);
}

TEST(TradeWantedScreen, AGroupsListReopensAtItsRowsWithinAVisit)
{
    test::TempDir dir;
    WantedScreen s;
    for (u16 species = 1; species <= 20; species++) {
        s.See(species);
    }
    s.Group(1);
    for (int i = 0; i < 8; i++) {
        Frame(Wanted, &s.work, { SIM_BUTTON_DOWN });
    }
    EXPECT_EQ(s.work.list.scroll + s.work.list.cursor, 8);
    Frame(Wanted, &s.work, { SIM_BUTTON_B });
    ASSERT_TRUE(RunTo(Wanted, &s.work, 4));
    // A is pressed without moving, so this also relies on the letters reopening on group 1.
    Frame(Wanted, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Wanted, &s.work, 6));
    // 3 + 5 is row 8, the row that was left with B. The page turn below adds 6 to the scroll
    // alone, which makes it row 14.
    EXPECT_EQ(s.work.list.scroll, 3);
    EXPECT_EQ(s.work.list.cursor, 5);
    // A page turn keeps the row.
    Frame(Wanted, &s.work, { SIM_BUTTON_RIGHT });
    EXPECT_EQ(s.work.list.scroll, 9);
    EXPECT_EQ(s.work.list.cursor, 5);
}

// A species of one gender skips the gender list, and backing out of the
// level list then goes to the letters; one of two genders asks, and
// backing out of the gender list goes to the letters too.
TEST(TradeWantedScreen, FixedGendersSkipTheGenderList)
{
    struct Case {
        u16 species;
        u8 gender;
    };
    for (const Case &c : { Case { kMaleOnly, 1 }, Case { kFemaleOnly, 2 }, Case { kGenderless, 3 } }) {
        SCOPED_TRACE(c.species);
        test::TempDir dir;
        WantedScreen s;
        s.See(c.species);
        s.Group(1);
        Choose(&s.work, &s.work.list, c.species);
        // A fixed gender goes straight on to state 10, the way to the level rows; a species of two
        // genders goes to state 7 instead.
        EXPECT_EQ(s.work.state, 10);
        EXPECT_EQ(s.work.wanted.gender, c.gender);
        ASSERT_TRUE(RunTo(Wanted, &s.work, 12));
        Frame(Wanted, &s.work, { SIM_BUTTON_B });
        EXPECT_EQ(s.work.state, 0);
    }
    test::TempDir dir;
    WantedScreen s;
    s.See(25);
    s.Group(1);
    Choose(&s.work, &s.work.list, 25);
    EXPECT_EQ(s.work.state, 7);
    EXPECT_EQ(s.work.wantedPanel.genderMessage, 0) << "no sign while the gender is open";
    ASSERT_TRUE(RunTo(Wanted, &s.work, 9));
    // These are row values, not stored genders, which are one higher: choosing 1 stores 2, and
    // choosing 2 (either) puts 3 in the deposit record, the same number a genderless species gets.
    EXPECT_EQ(Values(s.work.list), (std::vector<s32> { 2, 0, 1, TRADE_LIST_BACK }));
    Choose(&s.work, &s.work.list, TRADE_LIST_BACK);
    EXPECT_EQ(s.work.state, 0);
    EXPECT_EQ(s.work.message, 0);
    // Back from the level list of a two-gender species: the gender list.
    s.Group(1);
    Choose(&s.work, &s.work.list, 25);
    ASSERT_TRUE(RunTo(Wanted, &s.work, 9));
    Choose(&s.work, &s.work.list, 1);
    EXPECT_EQ(s.work.wanted.gender, 2);
    EXPECT_EQ(s.work.wantedPanel.genderMessage, 120);
    ASSERT_TRUE(RunTo(Wanted, &s.work, 12));
    Frame(Wanted, &s.work, { SIM_BUTTON_B });
    EXPECT_EQ(s.work.state, 7);
}

TEST(TradeWantedScreen, TheLevelRowsAndTheDepositRecord)
{
    struct Case {
        s32 row;
        u8 minLevel;
        u8 maxLevel;
        s32 message;
    };
    // The message is 122 plus the row, so row 5 gives 127. Row 5 pairs a minimum of 40 with a
    // maximum of 0, so minimum <= maximum does not hold for every record.
    const Case cases[] = { { 0, 0, 0, 122 }, { 1, 0, 9, 123 }, { 5, 40, 0, 127 }, { 11, 100, 100, 133 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        test::TempDir dir;
        WantedScreen s;
        s.See(7);
        TrainerInfo_SetNameChars(static_cast<TrainerInfo *>(s.args.trainerInfo), std::array<u16, 8> { 0x101, 0x102, 0xFFFF }.data());
        TrainerInfo_SetGender(static_cast<TrainerInfo *>(s.args.trainerInfo), 1);
        s.Group(1);
        Choose(&s.work, &s.work.list, 7);
        ASSERT_TRUE(RunTo(Wanted, &s.work, 9));
        Choose(&s.work, &s.work.list, 2); // either
        ASSERT_TRUE(RunTo(Wanted, &s.work, 12));
        // Twelve level rows, 0 to 11, and the back row.
        EXPECT_EQ(s.work.list.count, 13);
        Choose(&s.work, &s.work.list, c.row);
        EXPECT_EQ(s.work.wanted.minLevel, c.minLevel);
        EXPECT_EQ(s.work.wanted.maxLevel, c.maxLevel);
        EXPECT_EQ(s.work.wantedPanel.levelMessage, c.message);
        ASSERT_TRUE(RunTo(Wanted, &s.work, 15));
        EXPECT_EQ(s.work.message, 23);
        Frame(Wanted, &s.work, { SIM_BUTTON_A });
        EXPECT_EQ(Frame(Wanted, &s.work), 4);
        EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_TRANSFER);
        EXPECT_EQ(s.work.screenArg, TRADE_SEQUENCE_DEPOSIT);
        EXPECT_EQ(s.work.wipeBoth, 1);
        // Read as raw bytes to pin the record's layout, not just its values. Species take two
        // bytes, low byte first: 25, 0 is the offered species, followed by its gender 1 and level
        // 34, then the wanted 7, 0, its gender and the two levels.
        const auto *bytes = reinterpret_cast<const u8 *>(&s.work.ownRecord);
        const u8 summary[] = { 25, 0, 1, 34, 7, 0, 3, c.minLevel, c.maxLevel, 0 };
        for (u32 i = 0; i < sizeof summary; i++) {
            EXPECT_EQ(bytes[236 + i], summary[i]) << "byte " << 236 + i;
        }
        EXPECT_EQ(bytes[246], 1) << "trainer gender";
        EXPECT_EQ(s.work.ownRecord.trainerName[0], 0x101);
        EXPECT_EQ(bytes[290], 12);
        EXPECT_EQ(bytes[291], 2);
    }
}

TEST(TradeWantedScreen, NoAtTheConfirmationGoesBackToTheBoxes)
{
    test::TempDir dir;
    WantedScreen s;
    s.See(kGenderless);
    s.Group(1);
    Choose(&s.work, &s.work.list, kGenderless);
    // No gender list comes between, as the species is genderless.
    ASSERT_TRUE(RunTo(Wanted, &s.work, 12));
    Choose(&s.work, &s.work.list, 0);
    ASSERT_TRUE(RunTo(Wanted, &s.work, 15));
    Frame(Wanted, &s.work, { SIM_BUTTON_B });
    EXPECT_EQ(Frame(Wanted, &s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_BOX);
    EXPECT_EQ(s.work.screenArg, 5);
    EXPECT_EQ(s.work.ownRecord.wantedSpecies, 0) << "nothing built";
}

// A short order list ends its groups at its length; numbers past the
// species are skipped; a missing list offers only back.
TEST(TradeWantedScreen, ShortOrHostileOrderListsStayInBounds)
{
    {
        test::TempDir dir;
        std::vector<u16> order = NumberOrder();
        // Index i holds species i + 1, so the edits replace species 3, 4 and 91, and the cut drops
        // everything above 100. Of the seen species, 3, 4, 101 and 493 must therefore stay out of
        // the lists.
        order.resize(100);
        order[2] = 600;
        order[3] = 0;
        order[90] = 0xFFFF;
        WantedScreen s(order);
        for (u16 species : { 2, 3, 4, 90, 92, 100, 101, 493 }) {
            s.See(species);
        }
        s.Group(1);
        EXPECT_EQ(Values(s.work.list), (std::vector<s32> { 2, TRADE_LIST_BACK }));
        Frame(Wanted, &s.work, { SIM_BUTTON_B });
        s.Group(2);
        EXPECT_EQ(Values(s.work.list), (std::vector<s32> { 90, 92, 100, TRADE_LIST_BACK }));
        Frame(Wanted, &s.work, { SIM_BUTTON_B });
        // This group starts beyond the 100 entries left, so even the seen 493 cannot appear.
        s.Group(9);
        EXPECT_EQ(Values(s.work.list), (std::vector<s32> { TRADE_LIST_BACK }));
    }
    test::TempDir dir;
    // The plain base writes no order list, so this part has to call Init and Exit itself.
    Screens s;
    s.See(25);
    ASSERT_EQ(TradeWantedScreen_Init(&s.work), 2);
    ASSERT_TRUE(RunTo(Wanted, &s.work, 4));
    Frame(Wanted, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Wanted, &s.work, 6));
    EXPECT_EQ(Values(s.work.list), (std::vector<s32> { TRADE_LIST_BACK }));
    TradeWantedScreen_Exit(&s.work);
}

TEST(TradeSelectionLists, TheSearchKindsLevelsAndTheCountryList)
{
    TradeWanted wanted {};
    // Search rows count from 1 where deposit rows start at 0: row 1 is 1 to 10 here but 0 to 9 for
    // a deposit, and row 10 is 91 to 100. Search also has one row fewer, so its back row is 11,
    // not 12.
    EXPECT_EQ(TradeExchange_SetLevelRow(&wanted, 1, TRADE_LEVELS_SEARCH), 1u);
    EXPECT_EQ(wanted.minLevel, 1);
    EXPECT_EQ(wanted.maxLevel, 10);
    EXPECT_EQ(TradeExchange_SetLevelRow(&wanted, 11, TRADE_LEVELS_SEARCH), 0u) << "back";
    EXPECT_EQ(TradeExchange_SetLevelRow(&wanted, 12, TRADE_LEVELS_DEPOSIT), 0u) << "back";
    EXPECT_EQ(TradeExchange_SetLevelRow(&wanted, -1, TRADE_LEVELS_DEPOSIT), 0u);
    EXPECT_EQ(wanted.maxLevel, 10) << "unchanged";
    EXPECT_EQ(TradeExchange_FindLevelRow(91, 100, TRADE_LEVELS_SEARCH), 10);
    EXPECT_EQ(TradeExchange_FindLevelRow(100, 100, TRADE_LEVELS_DEPOSIT), 11);
    // A range that matches no row gives 0, the same answer as the first row.
    EXPECT_EQ(TradeExchange_FindLevelRow(5, 7, TRADE_LEVELS_DEPOSIT), 0);
    TradeExchangeArgs args {};
    TradeExchangeWork work {};
    work.args = &args;
    TradeExchange_OpenCountryList(&work);
    ASSERT_EQ(work.list.count, 132);
    EXPECT_EQ(work.list.values[131], 131);
    TradeExchange_SetCountryFromList(&work, 1);
    // Row 0 stands for no country, so the region order is read at the value minus one.
    EXPECT_EQ(work.searchCountry, CountryTable_GetRegionOrder(0)[0]);
    TradeExchange_SetCountryFromList(&work, 100);
    EXPECT_EQ(work.searchCountry, 110);
    // Follows a stored 110 on purpose: with 0 there, a back row that cleared the country would go
    // unnoticed.
    TradeExchange_SetCountryFromList(&work, 131);
    EXPECT_EQ(work.searchCountry, 110) << "back leaves it";
    TradeExchange_SetCountryFromList(&work, 0);
    EXPECT_EQ(work.searchCountry, 0);
}

} // namespace
