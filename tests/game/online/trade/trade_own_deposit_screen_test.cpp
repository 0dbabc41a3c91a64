// The own-deposit screen: the deposit's panels and wish, the take-back's
// questions (mail and a full party refused with message 36), and records
// from the service whose display fields lie outside their tables.
#include "trade_deposit_fixture.h"

#include "game/online/trade/trade_transfer_screen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace deposittest;

namespace {

// Drives the own-deposit screen one frame at a time, with Own as the function that RunTo and Frame
// step. Each test builds its own Screens, fills the party and ownRecord, calls
// TradeDepositScreen_Init and then alternates waiting for a state with a single key press. State 1
// takes the first key, state 8 the choice and state 6 the yes or no, so a press has to follow the
// RunTo for its state. What the screen did is then read from the shared work: its panels, the
// message number, and the next screen with its argument.
s32 Own(TradeExchangeWork *work)
{
    return TradeDepositScreen_Main(work);
}

// The offered fields repeat the species and level of the creature itself. The panels are expected
// to follow these fields and not the creature, which is why the table of odd records below can
// change them alone. An item of 0 leaves the creature without one; the mail test passes 137.
TradeExchangeRecord Deposit(u32 item = 0)
{
    TradeExchangeRecord r {};
    r.creature = Creature(25, 34, item);
    r.offeredSpecies = 25;
    r.offeredGender = 2;
    r.offeredLevel = 34;
    r.wantedSpecies = 7;
    r.wantedGender = 1;
    r.wantedMinLevel = 40;
    r.trainerGender = 1;
    // Three characters and the end mark are given; the other four places are zero and lie behind
    // the mark.
    const u16 name[8] = { 0x101, 0x102, 0x103, 0xFFFF };
    std::copy(name, name + 8, r.trainerName);
    return r;
}

TEST(TradeDepositScreen, ShowsTheDepositAndTakesItBack)
{
    test::TempDir dir;
    Screens s;
    s.AddToParty(Creature(133));
    s.work.ownRecord = Deposit();
    ASSERT_EQ(TradeDepositScreen_Init(&s.work), 2);
    EXPECT_EQ(s.work.creaturePanel.speciesName, 25u);
    // Gender 2 of the offered creature gives message 120, and gender 1 of the wish, checked below,
    // gives 119.
    EXPECT_EQ(s.work.creaturePanel.genderMessage, 120);
    EXPECT_EQ(s.work.creaturePanel.level, 34u);
    EXPECT_EQ(s.work.trainerPanel.name[2], 0x103);
    EXPECT_EQ(s.work.trainerPanel.name[3], 0xFFFF);
    EXPECT_EQ(s.work.trainerPanel.gender, 1);
    EXPECT_EQ(s.work.wantedPanel.speciesName, 7u);
    EXPECT_EQ(s.work.wantedPanel.genderMessage, 119);
    // The wished minimum of 40 is found in row 5, and the messages count up from 122 for row 0, so
    // 122 + 5 = 127.
    EXPECT_EQ(s.work.wantedPanel.levelMessage, 127) << "level row 5";
    EXPECT_EQ(s.work.pictureSpecies, 25u);
    ASSERT_TRUE(RunTo(Own, &s.work, 1));
    Frame(Own, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 5);
    ASSERT_TRUE(RunTo(Own, &s.work, 8));
    EXPECT_EQ(s.work.choice.labels[0], 54);
    Frame(Own, &s.work, { SIM_BUTTON_A }); // take back
    EXPECT_EQ(s.work.message, 6);
    ASSERT_TRUE(RunTo(Own, &s.work, 6));
    // No: back to the start; then yes: the take-back sequence.
    Frame(Own, &s.work, { SIM_BUTTON_DOWN });
    Frame(Own, &s.work, { SIM_BUTTON_A });
    // No puts the state back to 0, so the screen has to run up to state 1 again before it can take
    // the next A.
    EXPECT_EQ(s.work.state, 0);
    ASSERT_TRUE(RunTo(Own, &s.work, 1));
    Frame(Own, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Own, &s.work, 8));
    Frame(Own, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Own, &s.work, 6));
    // Here A comes without DOWN before it, so the answer is the first one, yes.
    Frame(Own, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(Frame(Own, &s.work), 4);
    EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_TRANSFER);
    EXPECT_EQ(s.work.screenArg, TRADE_SEQUENCE_TAKE_BACK);
    EXPECT_EQ(s.work.wipeBoth, 1);
}

TEST(TradeDepositScreen, BAndTheSecondChoiceLeaveForTheMenu)
{
    // Both ways out must end alike: B at the first wait, or the second entry of the choice. Each
    // starts from fresh work, so nothing is left over from the other.
    for (bool choice : { false, true }) {
        test::TempDir dir;
        Screens s;
        s.AddToParty(Creature(133));
        s.work.ownRecord = Deposit();
        TradeDepositScreen_Init(&s.work);
        ASSERT_TRUE(RunTo(Own, &s.work, 1));
        if (choice) {
            Frame(Own, &s.work, { SIM_BUTTON_A });
            ASSERT_TRUE(RunTo(Own, &s.work, 8));
            Frame(Own, &s.work, { SIM_BUTTON_DOWN });
            Frame(Own, &s.work, { SIM_BUTTON_A });
        } else {
            Frame(Own, &s.work, { SIM_BUTTON_B });
        }
        EXPECT_EQ(Frame(Own, &s.work), 4);
        EXPECT_EQ(s.work.nextScreen, TRADE_SCREEN_MENU);
        // The menu gets argument 0, unlike the take-back, which names its sequence there.
        EXPECT_EQ(s.work.screenArg, 0);
    }
}

TEST(TradeDepositScreen, MailCannotComeBackIntoAFullParty)
{
    test::TempDir dir;
    Screens s;
    // Six creatures leave no place in the party, which is half of the condition; the item 137 on
    // the deposit is the other half.
    for (int i = 0; i < 6; i++) {
        s.AddToParty(Creature(133));
    }
    s.work.ownRecord = Deposit(137);
    TradeDepositScreen_Init(&s.work);
    ASSERT_TRUE(RunTo(Own, &s.work, 1));
    Frame(Own, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Own, &s.work, 8));
    // The same press gives message 6 in the first test; with mail and a full party it gives 36 and
    // no question follows.
    Frame(Own, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 36);
    ASSERT_TRUE(RunTo(Own, &s.work, 1)) << "the screen stays";
    // With a place free the question comes.
    Party_RemoveCreature(s.args.party, 5);
    // Init is not called again, so message 6 shows that the party is looked at anew with each
    // request.
    Frame(Own, &s.work, { SIM_BUTTON_A });
    ASSERT_TRUE(RunTo(Own, &s.work, 8));
    Frame(Own, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 6);
}

// A record from the service with display fields outside their tables:
// shown as nothing or no sign, and nothing read outside a table.
TEST(TradeDepositScreen, AHostileRecordShowsWithinItsTables)
{
    struct Case {
        const char *what;
        u16 species;
        u8 gender;
        u8 level;
        u8 trainerGender;
        u8 appearance;
        bool unterminated;
        u16 wantedSpecies;
        u8 wantedGender;
    };
    const Case cases[] = {
        { "species 0", 0, 1, 10, 0, 0, false, 7, 1 },
        { "species 65,535", 0xFFFF, 2, 10, 0, 0, false, 0xFFFF, 2 },
        { "gender 0", 25, 0, 10, 0, 0, false, 7, 0 },
        { "gender 9", 25, 9, 10, 0, 0, false, 7, 9 },
        { "level 0", 25, 1, 0, 0, 0, false, 7, 1 },
        { "level 255", 25, 1, 255, 0, 0, false, 7, 1 },
        { "an unterminated name", 25, 1, 10, 0, 0, true, 7, 1 },
        { "trainer gender 7, appearance 99", 25, 1, 10, 7, 99, false, 7, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Screens s;
        s.AddToParty(Creature(133));
        // A good deposit is the base and just the display fields are replaced. The creature stays
        // species 25 at level 34, so a panel that read the creature would show 25 in the species 0
        // case and fail.
        TradeExchangeRecord r = Deposit();
        r.offeredSpecies = c.species;
        r.offeredGender = c.gender;
        r.offeredLevel = c.level;
        r.trainerGender = c.trainerGender;
        r.trainerAppearance = c.appearance;
        r.wantedSpecies = c.wantedSpecies;
        r.wantedGender = c.wantedGender;
        r.wantedMinLevel = 77; // no row
        // All eight places are filled, so no end mark is left for a copy to stop at.
        if (c.unterminated) {
            std::fill(r.trainerName, r.trainerName + 8, 0x120);
        }
        s.work.ownRecord = r;
        TradeDepositScreen_Init(&s.work);
        // Species run from 1 to 493. Both 0 and 65,535 must come out as 0, in the panel and in the
        // picture.
        const bool speciesShown = c.species >= 1 && c.species <= 493;
        EXPECT_EQ(s.work.creaturePanel.speciesName, speciesShown ? c.species : 0u);
        EXPECT_EQ(s.work.pictureSpecies, speciesShown ? c.species : 0u);
        EXPECT_EQ(s.work.creaturePanel.genderMessage, c.gender == 1 ? 119 : (c.gender == 2 ? 120 : 0));
        // The level is shown as it stands, without limits: 0 stays 0 and 255 stays 255.
        EXPECT_EQ(s.work.creaturePanel.level, c.level);
        EXPECT_EQ(s.work.trainerPanel.gender, c.trainerGender <= 1 ? c.trainerGender : 0);
        // With eight characters the end mark has to stand at index 8, so the panel's name needs a
        // ninth place. The ordinary name ends at index 3.
        EXPECT_EQ(s.work.trainerPanel.name[c.unterminated ? 8 : 3], 0xFFFF) << "names stop at 8";
        EXPECT_EQ(s.work.wantedPanel.speciesName, c.wantedSpecies <= 493 ? c.wantedSpecies : 0u);
        EXPECT_EQ(s.work.wantedPanel.levelMessage, 122) << "row 0 when none matches";
        // The screen still runs to its choice.
        ASSERT_TRUE(RunTo(Own, &s.work, 1));
        Frame(Own, &s.work, { SIM_BUTTON_A });
        EXPECT_TRUE(RunTo(Own, &s.work, 8));
    }
}

} // namespace
