// Facility D's opponent screen driven by keys: revealing, changing levels,
// buying statistics and moves, the information rank and its gates, too
// few points, the markers and hidden creatures, the exit, and the linked
// messages and decisions, hostile ones included.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/records/facility_link.h"
#include "game/field/records/facility_record_ids.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"

#include <cstring>
#include <vector>

namespace {

// Bounds each wait for a state of the screen, so a screen that never gets there fails its test
// instead of hanging it.
constexpr int kFrameCap = 400;

// Drives the real screen process through button input, one frame at a time, and reads its state
// straight from the process data. Points and ranks are set through the save's records before the
// screen opens, since the screen draws its first state from them.
class FacilityDOpponentScreenTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        // A fixed seed, set before the challenge is made, gives the same opponents on each run.
        Random_SetSeed(7);
        for (u32 species : { 10u, 20u, 30u }) {
            const CreatureRecord c = test::MakeCreature({ .species = species });
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        d_ = FacilityDChallenge_New(save_, 0, 0, 0, 1, 2);
        ASSERT_NE(d_, nullptr);
        FacilityDChallenge_PrepareFresh(d_);
        // Builds the party only when the preparation left it empty, which keeps the count at the
        // three that the tests rely on.
        if (Party_GetCount(d_->opponents) == 0) {
            FacilityD_BuildOpponentParty(d_);
        }
        ASSERT_EQ(Party_GetCount(d_->opponents), 3u);
    }

    void TearDown() override
    {
        // The screen has to end before the challenge is freed, because the challenge takes the
        // arrays back when the screen ends.
        CloseScreen();
        FacilityDChallenge_Free(d_);
        FacilityFixture::TearDown();
    }

    // The friend slot is worked out from the record id itself, here and in SetRecord, so a value
    // is read from the slot it was written to.
    u32 Record(u32 id)
    {
        return FacilityData_GetRecord(SaveData_GetFacilityData(save_), id, FacilityRecords_GetFriendSlot(id));
    }
    void SetRecord(u32 id, u32 v)
    {
        FacilityData_SetRecord(SaveData_GetFacilityData(save_), id, FacilityRecords_GetFriendSlot(id), v);
    }
    // Mode 0 is the screen played alone. The linked tests pass 2, which has a balance of its own.
    u32 Balance(u32 mode = 0) { return Record(FacilityRecordId_RunCountD(mode)); }
    void SetBalance(u32 v, u32 mode = 0) { SetRecord(FacilityRecordId_RunCountD(mode), v); }
    void SetInfoRank(u32 v) { SetRecord(FacilityRecordId_IndexedD(0, 2), v); }
    u32 Level(u32 slot) { return Creature_GetValue(Party_GetCreature(d_->opponents, slot), CREATURE_VALUE_LEVEL, nullptr); }

    void Open()
    {
        ASSERT_TRUE(FacilityD_OpenScreen(&system_, d_, FACILITY_D_SCREEN_OPPONENTS));
        ASSERT_NE(system_.child, nullptr);
        // One frame has to run before the process data is looked at. On failure the last log line
        // is printed, as it may tell why the screen did not start.
        Frame();
        ASSERT_NE(S(), nullptr) << (test::FacilityLogLines().empty() ? "" : test::FacilityLogLines().back());
        for (int i = 0; i < kFrameCap && !(S()->phase == FACILITY_D_PHASE_MENU && S()->step == 1); ++i) {
            Frame();
        }
        ASSERT_EQ(S()->phase, FACILITY_D_PHASE_MENU);
        // Dropping the sounds of the opening lets the tests count exactly the effects that their
        // own keys cause.
        Sound_ResetEffectLog();
    }

    // Needs a child process. The pointer it gives ends with CloseScreen, so a test that closes and
    // opens again must fetch it anew.
    FacilityDOpponentScreen *S() { return static_cast<FacilityDOpponentScreen *>(Process_GetData(system_.child)); }

    // One frame with the key held; true when the screen has ended.
    bool Frame(SimButton key = SIM_BUTTON_COUNT)
    {
        // SIM_BUTTON_COUNT is no real button and stands for no key held.
        test::HoldButtons(key != SIM_BUTTON_COUNT ? std::vector<SimButton> { key } : std::vector<SimButton> {});
        Input_Update();
        const bool ended = Process_Run(system_.child) == 1;
        ScreenWipe_Update();
        // Input is updated once more with nothing held, so the same key in the next frame counts
        // as a new press and not as one held down.
        test::HoldButtons({});
        Input_Update();
        // A screen that ends is closed at once, so after a true result there is no child left and
        // pointers from S() must not be used.
        if (ended) {
            CloseScreen();
        }
        return ended;
    }

    void CloseScreen()
    {
        // Makes a second call harmless: Frame may already have closed the screen when a test or
        // TearDown calls this.
        if (system_.child == nullptr) {
            return;
        }
        // A screen cut short still runs its exit step, which gives heap 100 back.
        if (Process_GetData(system_.child) != nullptr) {
            u32 word = 0;
            FacilityDOpponentScreen_ProcessTemplate.exit(system_.child, &word);
        }
        Process_Free(system_.child);
        // The callback runs after the process is freed and gets the arguments the screen was
        // opened with. The three fields are cleared afterwards, so the next Open starts without a
        // child.
        system_.childDone(system_.childArgs);
        system_.child = nullptr;
        system_.childDone = nullptr;
        system_.childArgs = nullptr;
    }

    // The second frame, without a key, lets the screen act on the press. It needs a screen that is
    // still running, so a key that may end the screen goes through Frame instead.
    void Press(SimButton key)
    {
        Frame(key);
        Frame();
    }

    void Keys(std::initializer_list<SimButton> keys)
    {
        for (SimButton k : keys) {
            Press(k);
        }
    }

    // Frames until the menu waits at the step.
    bool RunToStep(u8 step)
    {
        // The state is looked at before a frame is run, so a step already reached costs no frame.
        // A screen that ends on the way gives false, like one that runs out of frames.
        for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
            if (S()->phase == FACILITY_D_PHASE_MENU && S()->step == step) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Window 7 holds the message, and the tests tell messages apart by their entry number in it.
    // Its slot0 carries the number or species put into the text.
    u16 Message() { return S()->windows[7].entry; }

    // From the prompt: the action list (it opens where it was last left), its item, A.
    void Action(u32 item)
    {
        Press(SIM_BUTTON_A);
        // Three Ups bring the list to its top from wherever it was left, so the count of Downs
        // below starts from item 0. Item 0 reveals, 1 changes the level and 2 opens the
        // information list.
        Keys({ SIM_BUTTON_UP, SIM_BUTTON_UP, SIM_BUTTON_UP });
        for (u32 i = 0; i < item; ++i) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
    }

    // From the prompt: the information list's item.
    void Info(u32 item)
    {
        Action(2);
        // Step 6 is the information list. Unlike the action list it is not wound back first, so
        // the Downs count from where it opens. Item 0 is statistics, 1 moves and 2 the rise in
        // rank.
        ASSERT_EQ(S()->step, 6);
        for (u32 i = 0; i < item; ++i) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
    }

    FacilityDChallenge *d_ = nullptr;
};

// Follows one reveal from the price question to the message, then asks for the same creature
// again. With 10 points the first reveal leaves 9, and the second must leave 9 as well.
TEST_F(FacilityDOpponentScreenTest, RevealingCostsOnePointOnceAndShowsTheCreature)
{
    SetBalance(10);
    Open();
    const FacilityDOpponentScreen *s = S();
    EXPECT_EQ(s->count, 3);
    EXPECT_EQ(s->partnerCursorSprite.visible, 0) << "no partner alone";
    EXPECT_EQ(s->drawnPoints[0], 10);
    // With three creatures the cursor stands at 72, 136 and 200.
    EXPECT_EQ(s->ownCursor.x, 72);
    for (u8 i = 0; i < 3; ++i) {
        EXPECT_EQ(s->hidden[i].visible, 1);
        EXPECT_EQ(s->hidden[i].x, 60 + 64 * i);
        EXPECT_EQ(s->drawnLevels[i], Level(i)) << "a hidden creature shows its level";
        EXPECT_LT(s->drawnGenders[i], 3);
        EXPECT_EQ(s->hpShown[i], 0);
    }
    Action(0);
    EXPECT_EQ(s->step, 3);
    EXPECT_EQ(Message(), 16);
    EXPECT_EQ(s->windows[7].slot0, 1u) << "the price asked";
    Press(SIM_BUTTON_A);
    // Step 15 shows the result and waits for a key, after which the menu goes back to its prompt
    // at step 1.
    ASSERT_TRUE(RunToStep(15));
    EXPECT_EQ(Balance(), 9u);
    EXPECT_EQ(d_->arrays[0][0], 0) << "the challenge takes the arrays when the screen ends";
    EXPECT_EQ(s->arrays[0][0], 1);
    EXPECT_EQ(Message(), 20);
    EXPECT_EQ(Sound_CountLoggedEffect(1572), 1u);
    EXPECT_EQ(s->hidden[0].visible, 0);
    EXPECT_EQ(s->icons[0].visible, 1);
    EXPECT_EQ(s->bases[0].visible, 1);
    EXPECT_EQ(s->hpShown[0], 1);
    // The drawn HP is compared with the creature itself, so a number that is shown but taken from
    // another slot would fail.
    EXPECT_EQ(s->drawnHp[0], Creature_GetValue(Party_GetCreature(d_->opponents, 0), CREATURE_VALUE_HP, nullptr));
    EXPECT_EQ(s->drawnPoints[0], 9);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToStep(1));
    // Again: no question, no payment, entry 20 again.
    Action(0);
    EXPECT_EQ(s->step, 15);
    EXPECT_EQ(Message(), 20);
    EXPECT_EQ(Balance(), 9u);
}

// Raising costs 1 and lowering 15: the balance goes 20, 19, 4, and the points spent add up to 16.
// Undoing the change gives nothing back.
TEST_F(FacilityDOpponentScreenTest, RaiseThenLowerReturnsToFiftyWithBothPaymentsStanding)
{
    SetBalance(20);
    Open();
    const FacilityDOpponentScreen *s = S();
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(s->cursor, 1);
    EXPECT_EQ(s->ownCursor.x, 72 + 64);
    Action(1);
    ASSERT_EQ(s->step, 4);
    EXPECT_EQ(Message(), 21);
    Press(SIM_BUTTON_A); // raise
    ASSERT_EQ(s->step, 5);
    EXPECT_EQ(Message(), 25);
    EXPECT_EQ(s->windows[7].slot0, 1u);
    Press(SIM_BUTTON_A);
    // Looked at right after the key, while the effect still runs. By step 15 it has to be gone
    // again.
    EXPECT_EQ(s->effect.exists, 1) << "the action effect";
    EXPECT_EQ(s->effect.animation, 9);
    EXPECT_EQ(s->effect.x, 80 + 64);
    ASSERT_TRUE(RunToStep(15));
    EXPECT_EQ(s->effect.exists, 0);
    EXPECT_EQ(Message(), 31);
    EXPECT_EQ(Sound_CountLoggedEffect(1587), 1u);
    EXPECT_EQ(s->arrays[1][1], 1);
    EXPECT_EQ(Level(1), 55u);
    EXPECT_EQ(s->drawnLevels[1], 55);
    EXPECT_EQ(Balance(), 19u);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToStep(1));
    // Raising again is refused with 29.
    Action(1);
    Press(SIM_BUTTON_A);
    // The refusal comes straight after raise is picked, without the price question at step 5, so
    // nothing is paid.
    EXPECT_EQ(s->step, 15);
    EXPECT_EQ(Message(), 29);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToStep(1));
    Action(1);
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A }); // lower
    EXPECT_EQ(s->windows[7].slot0, 15u);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToStep(15));
    EXPECT_EQ(Message(), 32);
    EXPECT_EQ(Sound_CountLoggedEffect(1588), 1u);
    EXPECT_EQ(s->arrays[1][1], 0) << "the opposite undoes the change";
    EXPECT_EQ(Level(1), 50u);
    EXPECT_EQ(Balance(), 4u);
    EXPECT_EQ(Record(FacilityRecordId_PointsSpentD(0)), 16u);
}

// In the first case slots 0 and 2 are bought. Right from 0 skips 1 and lands on 2, Right again
// wraps to 0, and Left wraps back to 2. With only slot 0 bought, each key leaves the cursor where
// it is.
TEST_F(FacilityDOpponentScreenTest, BoughtStatisticsBrowseOnlyBoughtSlots)
{
    struct Case {
        u8 bought[3];
        u8 afterRight;
        u8 afterSecondRight;
        u8 afterLeft;
    } const cases[] = {
        { { 1, 0, 1 }, 2, 0, 2 },
        { { 1, 0, 0 }, 0, 0, 0 },
        { { 1, 1, 1 }, 1, 2, 1 },
    };
    for (const Case &c : cases) {
        // The purchases are put into the challenge before the screen opens, because the screen
        // works on its own arrays until it ends.
        std::memcpy(d_->arrays[2], c.bought, 3);
        SetBalance(10);
        Open();
        const FacilityDOpponentScreen *s = S();
        for (u8 i = 0; i < 3; ++i) {
            EXPECT_EQ(s->statsMarkers[i].visible, c.bought[i]) << "markers from the start";
        }
        Info(0);
        ASSERT_EQ(s->step, 16) << "bought: the view at once, free";
        EXPECT_EQ(s->details, FACILITY_D_DETAILS_STATS);
        EXPECT_EQ(Balance(), 10u);
        Press(SIM_BUTTON_RIGHT);
        EXPECT_EQ(s->cursor, c.afterRight);
        Press(SIM_BUTTON_RIGHT);
        EXPECT_EQ(s->cursor, c.afterSecondRight);
        Press(SIM_BUTTON_LEFT);
        EXPECT_EQ(s->cursor, c.afterLeft);
        // The view has to follow the cursor: the slot whose details are shown changes together
        // with it.
        EXPECT_EQ(s->detailsSlot, c.afterLeft);
        Press(SIM_BUTTON_B);
        EXPECT_EQ(s->step, 2);
        EXPECT_EQ(s->details, FACILITY_D_DETAILS_NONE);
        // Each case needs a screen opened on its own purchases, so this one is ended before the
        // loop goes on.
        CloseScreen();
    }
}

// Buying shows a message first and opens the view only after another key, whereas statistics
// bought earlier open at once. The price is 2, all of the balance here.
TEST_F(FacilityDOpponentScreenTest, StatisticsBoughtShowTheViewAfterAKey)
{
    SetBalance(2);
    Open();
    const FacilityDOpponentScreen *s = S();
    Info(0);
    ASSERT_EQ(s->step, 7);
    EXPECT_EQ(Message(), 43);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Balance(), 0u) << "exactly the price is enough";
    EXPECT_EQ(s->arrays[2][0], 1);
    EXPECT_EQ(s->statsMarkers[0].visible, 1);
    EXPECT_EQ(Message(), 47);
    EXPECT_EQ(s->details, FACILITY_D_DETAILS_NONE);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToStep(16));
    EXPECT_EQ(s->details, FACILITY_D_DETAILS_STATS);
    EXPECT_EQ(s->detailsPanelShown, 1);
    // The values are compared with the creature in the order the view shows them: held item,
    // nature, ability, then the five statistics in places 3 to 7. Speed comes last there although
    // it is third in the creature's own order.
    const CreatureRecord *c = Party_GetCreature(d_->opponents, 0);
    EXPECT_EQ(s->detailValues[0], Creature_GetValue(c, CREATURE_VALUE_HELD_ITEM, nullptr));
    EXPECT_EQ(s->detailValues[1], Creature_GetNature(c));
    EXPECT_EQ(s->detailValues[2], Creature_GetValue(c, CREATURE_VALUE_ABILITY, nullptr));
    EXPECT_EQ(s->detailValues[3], Creature_GetValue(c, CREATURE_VALUE_ATTACK, nullptr));
    EXPECT_EQ(s->detailValues[7], Creature_GetValue(c, CREATURE_VALUE_ATTACK + 2, nullptr)) << "speed last";
}

// The balance covers exactly one rise and one purchase of moves: 55 - 50 = 5, then 5 - 5 = 0. The
// moves must be refused before the rise and offered after it.
TEST_F(FacilityDOpponentScreenTest, TheInformationRankGatesMovesAndItsOwnRise)
{
    SetBalance(55);
    Open();
    const FacilityDOpponentScreen *s = S();
    EXPECT_EQ(FacilityDOpponentScreen_GetOwnRank(s), 1);
    Info(1);
    EXPECT_EQ(s->step, 14);
    EXPECT_EQ(Message(), 42) << "moves refused at rank 1";
    Press(SIM_BUTTON_A);
    // Step 14 leads back to the information list and not to the prompt, so the rise can be picked
    // without going through the action list again.
    ASSERT_EQ(s->step, 6);
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A });
    ASSERT_EQ(s->step, 9);
    EXPECT_EQ(Message(), 76);
    EXPECT_EQ(s->windows[7].slot0, 50u);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(s->step, 10);
    EXPECT_EQ(Message(), 80);
    EXPECT_EQ(Balance(), 5u);
    EXPECT_EQ(FacilityDOpponentScreen_GetOwnRank(s), 2);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(s->step, 6);
    EXPECT_EQ(s->flash.visible, 1);
    // Rank 2: the rise refused with 1523, the list stays open.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN });
    // Reset after the two Downs, so that the count of 1523 covers the refused press alone.
    Sound_ResetEffectLog();
    Press(SIM_BUTTON_A);
    EXPECT_EQ(s->step, 6);
    EXPECT_EQ(s->list, FACILITY_D_OPPONENT_LIST_INFO);
    EXPECT_EQ(Sound_CountLoggedEffect(1523), 1u);
    // Moves offered now.
    Keys({ SIM_BUTTON_UP, SIM_BUTTON_A });
    ASSERT_EQ(s->step, 8);
    EXPECT_EQ(Message(), 66);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(s->arrays[3][0], 1);
    EXPECT_EQ(s->movesMarkers[0].visible, 1);
    EXPECT_EQ(Message(), 70);
    EXPECT_EQ(Balance(), 0u);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToStep(17));
    EXPECT_EQ(s->details, FACILITY_D_DETAILS_MOVES);
    const CreatureRecord *c = Party_GetCreature(d_->opponents, 0);
    // The four moves fill places 0 to 3 and their highest PP places 8 to 11.
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(s->detailValues[k], Creature_GetValue(c, CREATURE_VALUE_MOVE_1 + k, nullptr));
        EXPECT_EQ(s->detailValues[8 + k], Creature_GetValue(c, CREATURE_VALUE_MAX_PP_1 + k, nullptr));
    }
}

TEST_F(FacilityDOpponentScreenTest, TooFewPointsAnswerAndChangeNothing)
{
    // Each balance is one point below a price: 0 for 1, 14 for 15, 1 for 2, 4 for 5 and 49 for 50.
    // The moves case starts at rank 2, because at rank 1 the rank would be refused before the
    // price came up.
    struct Case {
        u32 balance;
        u32 rank;
        bool info;
        u32 item;
        bool lower;
        u16 message;
        u8 step;
    } const cases[] = {
        { 0, 1, false, 0, false, 28, 15 }, // reveal
        { 14, 1, false, 1, true, 28, 15 }, // lower costs 15
        { 1, 1, true, 0, false, 46, 15 },  // statistics
        { 4, 2, true, 1, false, 69, 15 },  // moves
        { 49, 1, true, 2, false, 69, 14 }, // rank rise
    };
    for (const Case &c : cases) {
        SetBalance(c.balance);
        SetInfoRank(c.rank);
        Open();
        const FacilityDOpponentScreen *s = S();
        if (c.info) {
            Info(c.item);
        } else {
            Action(c.item);
            // Item 1 asks for a direction first. Down picks lower, the dear one at 15 points.
            if (c.item == 1) {
                Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A });
            }
        }
        // Accepts the price question. The shortage is answered only now, so the question itself
        // appears even with too few points.
        Press(SIM_BUTTON_A);
        EXPECT_EQ(Message(), c.message) << c.balance;
        EXPECT_EQ(s->step, c.step) << c.balance;
        EXPECT_EQ(Balance(), c.balance);
        // The cursor was never moved, so slot 0 is the one a wrong purchase would have marked.
        for (u32 a = 0; a < 4; ++a) {
            EXPECT_EQ(s->arrays[a][0], 0) << c.balance;
        }
        EXPECT_EQ(FacilityDOpponentScreen_GetOwnRank(s), c.rank);
        CloseScreen();
    }
}

TEST_F(FacilityDOpponentScreenTest, RevealedArraysShowEveryIconAndTheExitAnswersThree)
{
    // All four entries are set although this screen shows three creatures. The last check reads
    // entry 3 to see that it survives the way in and out.
    std::memset(d_->arrays[0], 1, 4);
    std::memset(d_->arrays[3], 1, 4);
    d_->arrays[1][2] = 1;
    SetBalance(3);
    Open();
    const FacilityDOpponentScreen *s = S();
    for (u8 i = 0; i < 3; ++i) {
        EXPECT_EQ(s->icons[i].visible, 1);
        EXPECT_EQ(s->hidden[i].visible, 0);
        EXPECT_EQ(s->hpShown[i], 1);
        EXPECT_EQ(s->movesMarkers[i].visible, 1);
        EXPECT_EQ(s->statsMarkers[i].visible, 0);
    }
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(s->cursor, 0) << "Up on a creature does nothing";
    // Left and Right go round the creatures only: from 0 the cursor lands on 2 and not on the exit
    // button at 3, which Down and B reach.
    Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(s->cursor, 2) << "Left from 0 wraps";
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(s->cursor, 3);
    EXPECT_EQ(s->ownCursor.x, 224);
    EXPECT_EQ(s->ownCursor.y, 160);
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(s->cursor, 2) << "back where it was";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(s->cursor, 3) << "B goes to the exit button";
    // Frame rather than Press, because the screen may end from here on and each result has to be
    // looked at.
    Frame(SIM_BUTTON_A);
    bool ended = false;
    for (int i = 0; i < kFrameCap && !ended; ++i) {
        ended = Frame();
    }
    ASSERT_TRUE(ended);
    // The answer is the exit position, which equals the count of creatures.
    EXPECT_EQ(d_->screenResults[0], 3);
    EXPECT_EQ(d_->arrays[1][2], 1) << "the arrays come back";
    EXPECT_EQ(d_->arrays[0][3], 1);
}

// A screen of the linked modes built by hand for the handlers, as the
// parent (the link's own id without a link).
class FacilityDOpponentLinkTest : public FacilityDOpponentScreenTest {
protected:
    // The base SetUp still makes the challenge, whose opponents are used here. The screen struct
    // itself is never run as a process; the tests call its handlers directly and read the fields.
    void SetUp() override
    {
        FacilityDOpponentScreenTest::SetUp();
        std::memset(&s_, 0, sizeof s_);
        s_.save = save_;
        s_.mode = 2;
        // With four creatures a choice runs from 0 to 7: 0 to 3 are the parent's slots and 4 to 7
        // the child's, each being the slot plus 4. Position 4 on its own is the exit button.
        s_.count = 4;
        s_.exitPosition = 4;
        s_.decision = FACILITY_D_OPPONENT_NO_DECISION;
        s_.arrays = arrays_;
        s_.opponents = d_->opponents;
        s_.partnerRanks[0] = s_.partnerRanks[1] = s_.partnerRanks[2] = 1;
        for (FacilityDOpponentWindow &w : s_.windows) {
            w.entry = FACILITY_D_WINDOW_CLEAR;
        }
    }

    // Packs 16-bit words into a message and leaves the rest zero. A word that does not fit whole
    // is left out: with size 11, word 4 takes bytes 8 and 9, but word 5 would need byte 11. In
    // message 21, word 1 is the cursor, 2 the decision, 4 the option and 5 the action.
    static std::vector<u8> Block(std::initializer_list<u16> words, u32 size = 40)
    {
        std::vector<u8> b(size);
        u32 i = 0;
        for (u16 w : words) {
            if (2 * i + 1 < size) {
                FacilityLink_SetWord(b.data(), i, w);
            }
            ++i;
        }
        return b;
    }

    FacilityDOpponentScreen s_ {};
    u8 arrays_[4][FACILITY_D_SIDE] {};
};

TEST_F(FacilityDOpponentLinkTest, TheParentsFirstDecisionWinsAndLaterRequestsAreDropped)
{
    // The child's request becomes the decision: its cursor + count.
    auto request = Block({ 21, 2, 255, 0, 0, 0 });
    FacilityDOpponentScreen_OnDecisionMessage(&s_, 1, request.data(), 40);
    EXPECT_EQ(s_.decision, 6);
    EXPECT_EQ(s_.decidedAction, 0);
    // Turns the choice back into a slot: 6 - 4 = 2.
    EXPECT_EQ(FacilityDOpponentScreen_PositionFromChoice(4, s_.decision), 2);
    // A later one is dropped.
    auto later = Block({ 21, 1, 255, 0, 1, 1 });
    FacilityDOpponentScreen_OnDecisionMessage(&s_, 1, later.data(), 40);
    EXPECT_EQ(s_.decision, 6);
    EXPECT_EQ(s_.decidedAction, 0);
    EXPECT_EQ(s_.partnerRequestCursor, 0);
    // Applied as the child's: paid from the partner copy, never below 0.
    s_.partnerPoints = 0;
    // The parent's own balance is set as a control. The child's action must leave it at 10.
    SetBalance(10, 2);
    FacilityDOpponentScreen_ApplyLinkedAction(&s_, s_.decision, s_.decidedAction);
    EXPECT_EQ(s_.partnerPoints, 0);
    EXPECT_EQ(s_.payer, FACILITY_D_PAYER_PARTNER);
    EXPECT_EQ(Balance(2), 10u);
    EXPECT_EQ(arrays_[0][2], 1);
    // The parent's own: its balance.
    s_.decidedOption = 2;
    // Option 2 lowers. Choice 1 is below the count, so this time the parent pays and the partner's
    // copy has to stay at 20.
    s_.partnerPoints = 20;
    FacilityDOpponentScreen_ApplyLinkedAction(&s_, 1, FACILITY_D_OPPONENT_ACTION_LEVEL);
    EXPECT_EQ(s_.payer, FACILITY_D_PAYER_SELF);
    EXPECT_EQ(Balance(2), 0u) << "15 from 10, not below 0";
    EXPECT_EQ(s_.partnerPoints, 20);
    EXPECT_EQ(arrays_[1][1], 2);
}

// The partner's action is about its creature, named in the message, while
// this player's cursor stays where the partner's screen shows it.
TEST_F(FacilityDOpponentLinkTest, ThePartnersActionLeavesThisPlayersCursor)
{
    const u8 actions[] = { FACILITY_D_OPPONENT_ACTION_REVEAL, FACILITY_D_OPPONENT_ACTION_LEVEL,
        FACILITY_D_OPPONENT_ACTION_STATS, FACILITY_D_OPPONENT_ACTION_MOVES, FACILITY_D_OPPONENT_ACTION_RANK };
    // The species tells which creature the message names. With the cursor on 1 and the choice on
    // 2, a handler that used the cursor would put in the wrong one.
    const u32 species = Creature_GetValue(Party_GetCreature(d_->opponents, 2), CREATURE_VALUE_SPECIES, nullptr);
    for (u8 action : actions) {
        s_.cursor = 1;
        s_.decidedOption = 1;
        // The child's choice of slot 2, on the parent.
        if (action == FACILITY_D_OPPONENT_ACTION_RANK) {
            // The rise in rank has its own handler and concerns no creature, so only the cursor
            // and the payer are checked for it.
            FacilityDOpponentScreen_RaiseInfoRank(&s_, 2 + 4, action);
        } else {
            FacilityDOpponentScreen_ApplyLinkedAction(&s_, 2 + 4, action);
            EXPECT_EQ(s_.windows[7].slot0, species) << "the partner's creature, action " << +action;
        }
        EXPECT_EQ(s_.cursor, 1) << +action;
        EXPECT_EQ(s_.payer, FACILITY_D_PAYER_PARTNER) << +action;
    }
}

TEST_F(FacilityDOpponentLinkTest, HostileWordsAreDroppedOrClamped)
{
    // The size is handed over apart from the block, as the handler gets it. In the accepted cases
    // the cursor lies from 0 to 3, and a level change carries option 1 or 2.
    struct Case {
        std::vector<u8> block;
        u32 size;
        bool taken;
    } const cases[] = {
        { Block({ 21, 4, 0, 0, 0, 0 }), 40, false },    // cursor on the exit button
        { Block({ 21, 500, 0, 0, 0, 0 }), 40, false },  // far past
        { Block({ 21, 0, 0, 0, 0, 6 }), 40, false },    // action 6
        { Block({ 21, 0, 0, 0, 0, 0xFFFF }), 40, false },
        { Block({ 21, 0, 0, 0, 0, 1 }), 40, false },    // level option 0
        { Block({ 21, 0, 0, 0, 3, 1 }), 40, false },    // level option 3
        { Block({ 21, 0, 0, 0, 2, 1 }), 40, true },
        { Block({ 21, 3, 0, 0, 0, 4 }), 40, true },
        { Block({ 21, 0, 0, 0, 0, 0 }, 11), 11, false }, // short
    };
    for (const Case &c : cases) {
        // The parent keeps its first decision, so without this reset a message accepted earlier
        // would make all later ones look refused.
        s_.decision = FACILITY_D_OPPONENT_NO_DECISION;
        FacilityDOpponentScreen_OnDecisionMessage(&s_, 1, c.block.data(), c.size);
        EXPECT_EQ(s_.decision != FACILITY_D_OPPONENT_NO_DECISION, c.taken) << FacilityLink_GetWord(c.block.data(), 1);
        if (c.taken) {
            EXPECT_LT(s_.decision, 2 * s_.count);
        }
    }
    // Ranks clamp to 1-2.
    const struct {
        // Only the low byte of a word counts, and it is then held to 1 or 2: 0xFF02 gives 2, while
        // 0x0100 has a low byte of 0 and gives 1.
        u16 words[3];
        u8 ranks[3];
    } ranks[] = { { { 0, 3, 0xFF02 }, { 1, 2, 2 } }, { { 1, 2, 0x0100 }, { 1, 2, 1 } } };
    for (const auto &r : ranks) {
        auto b = Block({ 20, 0, r.words[0], r.words[1], r.words[2] });
        FacilityDOpponentScreen_OnRanksMessage(&s_, 1, b.data(), 40);
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_EQ(s_.partnerRanks[k], r.ranks[k]);
        }
    }
    // Cursors past the exit button are dropped; the exit button is taken.
    for (u16 cursor : { 4, 5, 255, 0xFFFF }) {
        auto b = Block({ 22, cursor });
        // Set to 1 each time, so a dropped message shows as 1 and an accepted one as 4.
        s_.partnerCursor = 1;
        FacilityDOpponentScreen_OnCursorMessage(&s_, 1, b.data(), 40);
        EXPECT_EQ(s_.partnerCursor, cursor == 4 ? 4 : 1) << cursor;
    }
    // The three bad cursors came after the good one, so this also shows that they did not move the
    // sprite.
    EXPECT_EQ(s_.partnerCursorSprite.x, 224) << "on the exit button";
    EXPECT_EQ(s_.partnerCursorSprite.animation, 17);
    // Messages of any size change nothing past the screen.
    for (u32 size : { 0u, 1u, 3u, 9u }) {
        // The sizes include nothing at all, half a word and one and a half words. For size 0 the
        // data pointer may be null, so the handlers must look at the size before they read.
        std::vector<u8> junk(size, 0xFF);
        FacilityDOpponentScreen_OnRanksMessage(&s_, 1, junk.data(), size);
        FacilityDOpponentScreen_OnCursorMessage(&s_, 1, junk.data(), size);
        FacilityDOpponentScreen_OnDecisionMessage(&s_, 1, junk.data(), size);
    }
    // Effects at a position past the count do nothing.
    FacilityDOpponentScreen_Reveal(&s_, 4);
    FacilityDOpponentScreen_ChangeLevel(&s_, 255, 1);
    // Slot 0 is valid here, but option 3 is neither raise nor lower.
    FacilityDOpponentScreen_ChangeLevel(&s_, 0, 3);
    for (u32 a = 0; a < 4; ++a) {
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(arrays_[a][i], 0);
        }
    }
}

// The price of 50 is taken from 30 partner points and stops at 0. The same rise by the parent
// takes 60 to 10 in the save instead.
TEST_F(FacilityDOpponentLinkTest, APartnersRankRiseLowersTheCopyAndRaisesItsRank)
{
    s_.partnerPoints = 30;
    SetBalance(60, 2);
    FacilityDOpponentScreen_RaiseInfoRank(&s_, 4 + 1, FACILITY_D_OPPONENT_ACTION_RANK); // the child's choice
    EXPECT_EQ(s_.partnerPoints, 0) << "not below 0";
    EXPECT_EQ(s_.partnerRanks[2], 2);
    EXPECT_EQ(s_.windows[7].entry, 80);
    EXPECT_EQ(Balance(2), 60u);
    // A repeated message must not push the rank past 2.
    FacilityDOpponentScreen_RaiseInfoRank(&s_, 5, FACILITY_D_OPPONENT_ACTION_RANK);
    EXPECT_EQ(s_.partnerRanks[2], 2) << "at most 2";
    s_.decision = 1;
    FacilityDOpponentScreen_RaiseInfoRank(&s_, 1, FACILITY_D_OPPONENT_ACTION_RANK);
    EXPECT_EQ(Balance(2), 10u);
    EXPECT_EQ(FacilityDOpponentScreen_GetOwnRank(&s_), 2);
    // After the parent's own rise the menu is marked to go on at the information list.
    EXPECT_EQ(s_.flags & FACILITY_D_RESUME_MASK, FACILITY_D_RESUME_INFO);
}

// Both players choose before either hears of the other. The parent's cursor 2 is decided while its
// message is built, so the child's raise of slot 1, which would have been choice 5, comes too
// late.
TEST_F(FacilityDOpponentLinkTest, TheParentsOwnRequestBuiltFirstWinsOverTheChilds)
{
    SetBalance(10, 2);
    s_.partnerPoints = 10;
    s_.action = FACILITY_D_OPPONENT_ACTION_REVEAL;
    s_.decidedAction = FACILITY_D_OPPONENT_ACTION_REVEAL;
    FacilityDOpponentScreen_SendLinkMessage(&s_, 21, 2); // not queued without a link; decided all the same
    EXPECT_EQ(s_.decision, 2) << "the parent's own cursor";
    auto child = Block({ 21, 1, 255, 0, 1, 1 });
    FacilityDOpponentScreen_OnDecisionMessage(&s_, 1, child.data(), 40);
    EXPECT_EQ(s_.decision, 2);
    EXPECT_EQ(s_.decidedAction, FACILITY_D_OPPONENT_ACTION_REVEAL) << "the child's raise dropped";
    FacilityDOpponentScreen_ApplyLinkedAction(&s_, s_.decision, s_.decidedAction);
    EXPECT_EQ(arrays_[0][2], 1);
    EXPECT_EQ(arrays_[1][1], 0);
    // Only the reveal is paid: 10 - 1 = 9.
    EXPECT_EQ(Balance(2), 9u);
    EXPECT_EQ(s_.partnerPoints, 10) << "the child paid nothing";
}

// A linked screen held in its menu: the partner's finished message and a
// decision, as the main step sees them.
TEST_F(FacilityDOpponentScreenTest, APartnersFinishLeavesTheMenuAndADecisionClearsIt)
{
    // The mode has to be set before the screen opens, since the count and the sprite places depend
    // on it. Open is not used, because it waits for the menu, which this test enters by hand
    // below.
    d_->mode = 2;
    ASSERT_TRUE(FacilityD_OpenScreen(&system_, d_, FACILITY_D_SCREEN_OPPONENTS));
    Frame();
    FacilityDOpponentScreen *s = S();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 4);
    EXPECT_EQ(s->partnerCursorSprite.visible, 1);
    // Four creatures start 32 further left than three: 28 instead of 60, and the cursor at 40
    // instead of 72.
    EXPECT_EQ(s->hidden[0].x, 28);
    s->phase = FACILITY_D_PHASE_MENU;
    s->step = 1;
    // Without a link message 55 cannot be queued: dropped, the cursor moves on.
    Press(SIM_BUTTON_RIGHT);
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(s->cursor, 2);
    EXPECT_EQ(s->ownCursor.x, 40 + 128);
    EXPECT_EQ(s->phase, FACILITY_D_PHASE_MENU);
    // Both are set before the same frame to fix their order. The partner's finish is handled first
    // and the message shown; the decision, slot 1 of the partner, is taken up one frame later and
    // clears the finish.
    s->partnerFinished = 1;
    s->decision = 5;
    Frame();
    EXPECT_EQ(s->phase, FACILITY_D_PHASE_LINKED_EXIT);
    EXPECT_EQ(s->windows[7].entry, 7) << "the partner has left";
    Frame();
    EXPECT_EQ(s->phase, FACILITY_D_PHASE_LINKED_ACTION) << "a decision during the exit is still applied";
    EXPECT_EQ(s->partnerFinished, 0);
    // Hostile phases and steps end in a defined place.
    s->phase = 200;
    // No phase has the number 200. The screen must go to its end phase instead of staying in a
    // state that nothing handles.
    s->step = 0;
    Frame();
    EXPECT_EQ(s->phase, FACILITY_D_PHASE_END);
}

// Choices 0 to 7 are accepted with four creatures, 8 and above are not. The last two cases have a
// valid choice but fail on the rest: a level change with option 0, and action 9.
TEST_F(FacilityDOpponentLinkTest, TheChildTakesTheParentsDecisionWithinTwiceTheCount)
{
    struct Case {
        u16 code;
        u16 option;
        u16 action;
        bool taken;
    } const cases[] = {
        { 0, 0, 0, true }, { 7, 1, 1, true }, { 5, 0, 5, true }, { 8, 0, 0, false }, { 255, 0, 0, false },
        { 0xFFFF, 0, 3, false }, { 2, 0, 1, false }, { 2, 2, 9, false },
    };
    for (const Case &c : cases) {
        s_.decision = FACILITY_D_OPPONENT_NO_DECISION;
        auto b = Block({ 21, 0, c.code, 0, c.option, c.action });
        // The false argument makes this the child's side, which reads the decision from word 2
        // instead of forming one from the cursor in word 1.
        FacilityDOpponentScreen_TakeDecision(&s_, false, b.data(), 40);
        EXPECT_EQ(s_.decision != FACILITY_D_OPPONENT_NO_DECISION, c.taken) << c.code << "/" << c.action;
        EXPECT_TRUE(s_.decision == FACILITY_D_OPPONENT_NO_DECISION || s_.decision < 8);
        if (c.taken) {
            EXPECT_EQ(s_.decidedAction, c.action);
        }
    }
    // The child never arbitrates: a later decision replaces the first.
    auto first = Block({ 21, 0, 1, 0, 0, 0 });
    auto second = Block({ 21, 0, 6, 0, 0, 3 });
    FacilityDOpponentScreen_TakeDecision(&s_, false, first.data(), 40);
    FacilityDOpponentScreen_TakeDecision(&s_, false, second.data(), 40);
    EXPECT_EQ(s_.decision, 6);
}

} // namespace
