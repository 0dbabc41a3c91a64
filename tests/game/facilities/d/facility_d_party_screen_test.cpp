// Facility D's party screen driven by keys: restores, rentals and rank
// raises charged to the balance, the refusals with their messages, the
// cursor over the columns and the exit button, and the views.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_screen.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/link/comm_session.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/game_data_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <iterator>

namespace {

// The tests play the screen as a player would: the fixture prepares a party and a save, Open
// starts a screen on a chosen balance and ranks, and Press feeds it keys frame by frame. Checks
// then read the screen's fields, the save and the party, which the screen changes directly. The
// earlier tests use the Step function, which runs the menus. The later ones use Frame, which wraps
// the menus in phases and handles a linked partner, whose messages are placed into the link data
// by hand.
constexpr u32 A = INPUT_KEY_A;
constexpr u32 B = INPUT_KEY_B;
constexpr u32 UP = INPUT_KEY_UP;
constexpr u32 DOWN = INPUT_KEY_DOWN;
constexpr u32 LEFT = INPUT_KEY_LEFT;
constexpr u32 RIGHT = INPUT_KEY_RIGHT;

// One party and one screen are shared by a test's steps. Opening a screen again replaces the
// screen but not the party, so restored HP and given items carry over from one case to the next
// within a test.
class FacilityDPartyScreenTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::WriteGameArchive(9, std::vector<test::Bytes>(3, test::MoveRecord({ .pp = 35 })));
        // Item 24 restores all HP, item 41 every move's PP.
        std::vector<test::Bytes> items(468, test::ItemRecord({}));
        items[24] = test::ItemRecord({ { 38, 1 }, { 54, 255 } });
        items[41] = test::ItemRecord({ { 37, 1 }, { 55, 255 } });
        // The list is filled with neutral records so that other item numbers, such as the rental
        // items, have an entry too. The creatures below are built after the game data, because
        // their maximum PP comes from the move records.
        test::WriteGameArchive(15, items);
        party_ = Party_New(HEAP_ID_FIELD);
        for (u32 i = 0; i < 4; ++i) {
            CreatureRecord c = test::MakeCreature({ .species = static_cast<u16>(25 + i) });
            const u32 move = 1;
            for (u32 j = 0; j < 4; ++j) {
                Creature_SetValue(&c, CREATURE_VALUE_MOVE_1 + j, &move);
                const u32 pp = Creature_GetValue(&c, CREATURE_VALUE_MAX_PP_1 + j, nullptr);
                Creature_SetValue(&c, CREATURE_VALUE_PP_1 + j, &pp);
            }
            // PP is full at this point and the stats are calculated before the creature joins the
            // party. The maximum HP read below depends on that.
            Creature_CalcStats(&c);
            Party_AddCreature(party_, &c);
        }
        // The first creature is damaged.
        const u32 hp = MaxHp(0) - 20;
        Creature_SetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_HP, &hp);
    }

    void TearDown() override
    {
        Heap_Free(party_);
        FacilityFixture::TearDown();
    }

    // Brings the save to exact points and ranks for the mode and starts a new screen on it. Mode 0
    // shows three columns and mode 2, the linked one, four.
    void Open(u8 mode, u16 points, u16 restoreRank = 1, u16 rentalRank = 1)
    {
        FacilityDChallenge_Free(FacilityDChallenge_New(save_, mode, 0, 0, 1, 2));
        const u16 now = FacilityD_GetPoints(save_, mode);
        // The balance may lie on either side of the wanted value, as earlier cases spend points,
        // so the difference is either spent or earned. The subtraction stays positive in both
        // branches.
        if (now > points) {
            FacilityD_SpendPoints(SaveData_GetFacilityData(save_), mode, now - points);
        } else {
            FacilityD_EarnPoints(save_, mode, static_cast<u16>(points - now));
        }
        // A failed ASSERT leaves Open but not the test that called it, so the steps after it would
        // still run on a screen that was not set up for them.
        ASSERT_EQ(FacilityD_GetPoints(save_, mode), points);
        FacilityD_WriteRank(save_, mode, 0, restoreRank);
        FacilityD_WriteRank(save_, mode, 1, rentalRank);
        // Clearing the screen drops the state, cursor and link data of an earlier case. Setup
        // comes last so that it starts from the balance and ranks just written.
        screen_ = {};
        FacilityDPartyScreen_Setup(&screen_, save_, mode, party_, 0);
    }

    // One frame per key; true when the screen finished on the last.
    bool Press(std::initializer_list<u32> keys)
    {
        bool done = false;
        for (u32 key : keys) {
            done = FacilityDPartyScreen_Step(&screen_, key);
        }
        return done;
    }

    // Frames without keys until the state is reached (an effect plays).
    bool WaitFor(u8 state)
    {
        for (int i = 0; i < 60 && screen_.state != state; ++i) {
            FacilityDPartyScreen_Step(&screen_, 0);
        }
        return screen_.state == state;
    }

    u32 MaxHp(u32 slot) { return Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_MAX_HP, nullptr); }
    u32 Hp(u32 slot) { return Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_HP, nullptr); }
    u32 Held(u32 slot)
    {
        return Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_HELD_ITEM, nullptr);
    }
    // Reads mode 0 alone. The tests in mode 2 ask FacilityD_GetPoints for that mode themselves.
    u16 Points() { return FacilityD_GetPoints(save_, 0); }

    Party *party_ = nullptr;
    // Setup hands this screen the party above, so the changes it makes can be read back through
    // the slot helpers.
    FacilityDPartyScreen screen_ {};
};

// The first entry of each menu leads to the HP restore, so A alone gets there: creature, main
// menu, restore menu, question, yes. The charge and the healing both happen in the frame of the
// yes, before the effect has played.
TEST_F(FacilityDPartyScreenTest, AnHpRestoreIsAskedChargedAndApplied)
{
    Open(0, 200);
    EXPECT_EQ(screen_.count, 3);
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_MAIN_MENU);
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_RESTORE_MENU);
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_RESTORE_YES_NO);
    EXPECT_EQ(screen_.message, 55u);
    EXPECT_EQ(screen_.slot0, 10);
    EXPECT_EQ(Points(), 200) << "nothing charged before yes";
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_EFFECT);
    EXPECT_EQ(screen_.message, 34u);
    EXPECT_EQ(screen_.lastSound, FACILITY_D_SOUND_RESTORE);
    EXPECT_EQ(Points(), 190);
    EXPECT_EQ(Hp(0), MaxHp(0));
    // State 19 follows the effect and waits for a key. Pressing A there before the state is
    // reached would test something else, hence the wait.
    ASSERT_TRUE(WaitFor(19));
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_CHOOSE);
    EXPECT_EQ(screen_.message, FACILITY_D_MESSAGE_NONE);
    EXPECT_EQ(screen_.list, FACILITY_D_LIST_NONE);
}

// Refusals come at two points. A rank that is too low answers on the pick itself, without a
// question, while messages 32, 37 and 41 come after the yes, which is why those cases have one
// more A at the end.
TEST_F(FacilityDPartyScreenTest, RefusedPurchasesAnswerWithTheirMessageAndChargeNothing)
{
    struct Case {
        const char *what;
        u16 points;
        u16 restoreRank;
        u8 column;
        std::initializer_list<u32> keys; // from the creature prompt
        u8 state;
        u32 message;
    };
    const Case cases[] = {
        { "PP at restore rank 1", 200, 1, 0, { A, A, DOWN, A }, FACILITY_D_STATE_RESTORE_MESSAGE, 33 },
        { "9 points against 10", 9, 1, 0, { A, A, A, A }, FACILITY_D_STATE_RESTORE_MESSAGE, 32 },
        { "full HP", 200, 1, 1, { A, A, A, A }, FACILITY_D_STATE_RESTORE_MESSAGE, 37 },
        { "both with everything full", 200, 3, 1, { A, A, DOWN, DOWN, A, A }, FACILITY_D_STATE_RESTORE_MESSAGE,
            37 },
        { "restore raise without 100 points", 99, 1, 0, { A, A, UP, UP, A, A }, FACILITY_D_STATE_RESTORE_MESSAGE,
            41 },
        { "held items at rental rank 1", 200, 1, 0, { A, DOWN, A, DOWN, A }, FACILITY_D_STATE_RENTAL_MESSAGE,
            54 },
    };
    for (const Case &c : cases) {
        Open(0, c.points, c.restoreRank);
        // The cursor is put on the column directly, so the key lists can start with the A that
        // opens the main menu.
        screen_.position = c.column;
        Press(c.keys);
        EXPECT_EQ(screen_.state, c.state) << c.what;
        EXPECT_EQ(screen_.message, c.message) << c.what;
        EXPECT_EQ(Points(), c.points) << c.what;
        // A or B goes back to the menu it came from.
        Press({ B });
        EXPECT_EQ(screen_.state,
            c.state == FACILITY_D_STATE_RESTORE_MESSAGE ? FACILITY_D_STATE_RESTORE_MENU : FACILITY_D_STATE_RENTAL_MENU)
            << c.what;
    }
    // A 9-point balance buys a PP restore at rank 2 (8 points).
    Open(0, 9, 2);
    // The variable holds the PP that is left, not the amount used: 35 less 3 gives 32. With the
    // first move below its maximum the PP restore has something to do.
    u32 used = Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_MAX_PP_1, nullptr) - 3;
    Creature_SetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_PP_1, &used);
    // The keys open the restore menu, go down to its second entry and say yes. The 9 points would
    // not pay for HP at 10 but cover PP at 8, so 1 point remains.
    Press({ A, A, DOWN, A, A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_EFFECT);
    EXPECT_EQ(screen_.message, 35u);
    EXPECT_EQ(Points(), 1);
}

TEST_F(FacilityDPartyScreenTest, ABerryGoesToTheChosenCreatureAndAHeldItemIsReplacedOnlyAfterTwoQuestions)
{
    Open(0, 200);
    // Right moves to column 1, A opens the main menu, Down and A enter the rental menu and the
    // last A opens its first entry, the berry list.
    Press({ RIGHT, A, DOWN, A, A });
    EXPECT_EQ(screen_.position, 1);
    ASSERT_EQ(screen_.state, FACILITY_D_STATE_ITEM_LIST);
    // Eight berries and the row that goes back.
    EXPECT_EQ(FacilityDPartyScreen_GetListCount(&screen_), 9u);
    EXPECT_EQ(FacilityDPartyScreen_GetListValue(&screen_, 7), 158);
    EXPECT_EQ(FacilityDPartyScreen_GetListValue(&screen_, 8), FACILITY_D_MENU_BACK);
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_ITEM_YES_NO);
    EXPECT_EQ(screen_.item, 149);
    EXPECT_EQ(screen_.slot0, 2);
    // The creature holds nothing yet, so yes gives the berry without a replace question and takes
    // 2 points, from 200 to 198.
    Press({ A });
    EXPECT_EQ(screen_.message, 59u);
    EXPECT_EQ(screen_.lastSound, FACILITY_D_SOUND_GIVE);
    EXPECT_EQ(Held(1), 149u);
    EXPECT_EQ(Points(), 198);
    ASSERT_TRUE(WaitFor(19));
    Press({ A });

    // The same creature again, the sixth berry (2 points): 60, then 61.
    Press({ A, DOWN, A, A, DOWN, DOWN, DOWN, DOWN, DOWN, A, A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_REPLACE_NOTICE);
    EXPECT_EQ(screen_.message, 60u);
    Press({ A });
    EXPECT_EQ(screen_.state, 17);
    EXPECT_EQ(screen_.message, 61u);
    // No goes back to the list and not to the creature prompt, and the list cursor stays on the
    // sixth berry. The next keys depend on that.
    Press({ B });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_ITEM_LIST);
    EXPECT_EQ(Held(1), 149u) << "no keeps the held item";
    // The four keys pick the berry again, say yes, pass the notice and confirm the replacement.
    // The balance drops from 198 to 196, so the attempt that ended in no cost nothing.
    Press({ A, A, A, A });
    EXPECT_EQ(Held(1), 156u);
    EXPECT_EQ(Points(), 196);
}

TEST_F(FacilityDPartyScreenTest, RankRaisesChargeLiftTheRecordAndReopenTheMenuWithTheFlash)
{
    Open(0, 300, 1, 1);
    // The raise is the third entry of the rental menu, reached by two times Down after entering
    // it.
    Press({ A, DOWN, A, DOWN, DOWN, A });
    ASSERT_EQ(screen_.state, FACILITY_D_STATE_RENTAL_RANK_YES_NO);
    EXPECT_EQ(screen_.message, 38u);
    EXPECT_EQ(screen_.slot0, 100);
    Press({ A });
    EXPECT_EQ(screen_.message, 68u);
    EXPECT_EQ(FacilityD_ReadRank(save_, 0, 1), 2);
    EXPECT_EQ(Points(), 200);
    ASSERT_TRUE(WaitFor(13));
    // The menu comes back with its cursor still on the raise, so a single A asks for the next one.
    // The flash fields give the place where the new rank is shown to blink.
    Press({ A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_RENTAL_MENU);
    EXPECT_EQ(screen_.flashX, 211);
    EXPECT_EQ(screen_.flashY, 106);
    // From rank 2: 150 and message 69; then rank 3 only buzzes.
    Press({ A });
    EXPECT_EQ(screen_.slot0, 150);
    Press({ A });
    EXPECT_EQ(screen_.message, 69u);
    EXPECT_EQ(Points(), 50);
    ASSERT_TRUE(WaitFor(13));
    // The first A closes the message and reopens the menu, the second picks the raise at rank 3.
    // That gives the buzzer with no question and no charge, so the balance stays at 50.
    Press({ A, A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_RENTAL_MENU);
    EXPECT_EQ(screen_.lastSound, FACILITY_D_SOUND_BUZZER);
    EXPECT_EQ(FacilityD_ReadRank(save_, 0, 1), 3);
    EXPECT_EQ(Points(), 50);
    // The restore menu wraps: Up on its first row is the raise; at rank 3
    // it buzzes too.
    Open(0, 300, 3, 1);
    Press({ A, A, UP });
    EXPECT_EQ(FacilityDPartyScreen_GetListValue(&screen_, screen_.listRow), FACILITY_D_MENU_BACK);
    Press({ UP, A });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_RESTORE_MENU);
    EXPECT_EQ(screen_.lastSound, FACILITY_D_SOUND_BUZZER);
}

// Left from column 0 wraps to 2. Left and Down then go through column 1 to the button at 3, so Up
// returns to 1 and not to the column where the walk began. B on a column jumps to the button
// without ending the screen; A on the button ends it.
TEST_F(FacilityDPartyScreenTest, TheCursorLeavesByTheExitButton)
{
    Open(0, 200);
    Press({ LEFT });
    EXPECT_EQ(screen_.position, 2);
    Press({ LEFT, DOWN });
    EXPECT_EQ(screen_.position, 3);
    Press({ LEFT, RIGHT, B });
    EXPECT_EQ(screen_.position, 3) << "nothing moves on the button";
    Press({ UP });
    EXPECT_EQ(screen_.position, 1);
    EXPECT_FALSE(Press({ B }));
    EXPECT_EQ(screen_.position, 3);
    EXPECT_TRUE(Press({ A }));
    EXPECT_EQ(screen_.position, FacilityD_GetScreenExit(0));

    Open(2, 200);
    EXPECT_EQ(screen_.count, 4);
    EXPECT_TRUE(Press({ B, A }));
    EXPECT_EQ(screen_.position, 4);
}

// The third and fourth entries of the main menu open views, in states 20 and 21. Left and Right
// change the creature while the view is open and wrap as in the prompt.
TEST_F(FacilityDPartyScreenTest, TheViewsWalkTheColumnsAndGoBackToTheMainMenu)
{
    Open(0, 200);
    Press({ A, DOWN, DOWN, A });
    EXPECT_EQ(screen_.state, 20);
    EXPECT_EQ(screen_.view, FACILITY_D_VIEW_STATS);
    Press({ LEFT });
    EXPECT_EQ(screen_.position, 2);
    Press({ RIGHT });
    EXPECT_EQ(screen_.position, 0);
    Press({ B });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_MAIN_MENU);
    EXPECT_EQ(screen_.view, FACILITY_D_VIEW_NONE);
    // A single Down reaches the fourth entry, since the main menu came back with its cursor on the
    // third. The A pressed in state 21 returns to the main menu, where B then closes it.
    Press({ DOWN, A });
    EXPECT_EQ(screen_.state, 21);
    Press({ A, B });
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_CHOOSE) << "B on the main menu closes it";
}

// A state number without a handler must not leave the screen stuck: one frame without keys brings
// it back to the prompt and does not report it as finished.
TEST_F(FacilityDPartyScreenTest, AnUnknownStateFallsBackToTheCreaturePrompt)
{
    Open(0, 200);
    screen_.state = 200;
    EXPECT_FALSE(Press({ 0 }));
    EXPECT_EQ(screen_.state, FACILITY_D_STATE_CHOOSE);
}

} // namespace

namespace {

// These have to match the numbers the screen keeps in its phase field. If its phases are
// renumbered, the tests below would set and expect the wrong ones.
constexpr u8 kPhaseChoose = 1;
constexpr u8 kPhaseLinkPurchase = 2;
constexpr u8 kPhaseLeaveLinked = 3;

// The first frame leaves the opening phase for the choosing one. B then goes to the exit button
// and A accepts it, but Frame reports the end one frame later, unlike Step, which returns true on
// the A itself.
TEST_F(FacilityDPartyScreenTest, AloneTheScreenOpensChoosesAndEndsOnTheExitButton)
{
    Open(0, 200);
    EXPECT_FALSE(FacilityDPartyScreen_Frame(&screen_, 0));
    EXPECT_EQ(screen_.phase, kPhaseChoose);
    EXPECT_FALSE(FacilityDPartyScreen_Frame(&screen_, B));
    EXPECT_FALSE(FacilityDPartyScreen_Frame(&screen_, A));
    EXPECT_TRUE(FacilityDPartyScreen_Frame(&screen_, 0));
    EXPECT_EQ(screen_.position, 3);
}

// The partner's words of a purchase message (link id 50).
std::array<u8, 2 * FACILITY_D_PARTY_LINK_WORDS> PurchaseWords(u8 own, u8 decided, u16 item, u8 action)
{
    std::array<u8, 2 * FACILITY_D_PARTY_LINK_WORDS> words {};
    const u16 values[] = { 11, own, decided, 0, item, action };
    for (u32 i = 0; i < std::size(values); ++i) {
        // Each word is stored low byte first, so item 150 becomes 0x96 followed by 0x00. The
        // number of values must not exceed FACILITY_D_PARTY_LINK_WORDS, or the writes would leave
        // the array.
        words[2 * i] = static_cast<u8>(values[i]);
        words[2 * i + 1] = static_cast<u8>(values[i] >> 8);
    }
    return words;
}

TEST_F(FacilityDPartyScreenTest, APartnerDecisionClosesTheMenusAndIsPaidByWhoChoseIt)
{
    // The child, in its main menu, gets the parent's berry for column 2;
    // a session takes what the screen sends.
    CommSession_Start(1);
    CommSession_Join(0);
    Open(2, 100);
    screen_.partnerPoints = 40;
    screen_.link.isParent = 0;
    // The phase is set by hand to skip the opening and start in the choosing phase, where messages
    // from the partner are looked at.
    screen_.phase = kPhaseChoose;
    Press({ A });
    ASSERT_EQ(screen_.state, FACILITY_D_STATE_MAIN_MENU);
    const auto words = PurchaseWords(2, 2, 150, FACILITY_D_ACTION_BERRY);
    FacilityDPartyLink_StorePurchase(&screen_.link, words.data());
    // The first frame takes the message, closes the menu and changes the phase; the second one
    // applies the purchase. Decided 2 lies below the count of 4, so the parent chose it and its
    // copy here goes from 40 to 38.
    FacilityDPartyScreen_Frame(&screen_, 0);
    EXPECT_EQ(screen_.phase, kPhaseLinkPurchase);
    EXPECT_EQ(screen_.list, FACILITY_D_LIST_NONE) << "the menu closed";
    FacilityDPartyScreen_Frame(&screen_, 0);
    EXPECT_EQ(screen_.message, 59u);
    EXPECT_EQ(screen_.lastSound, FACILITY_D_SOUND_GIVE);
    EXPECT_EQ(Held(2), 150u);
    EXPECT_EQ(screen_.partnerPoints, 38) << "the parent chose it: its copy pays";
    EXPECT_TRUE(screen_.partnerPaid) << "slot 5 names the parent";
    EXPECT_EQ(FacilityD_GetPoints(save_, 2), 100);

    // A decision outside the columns is dropped where it enters.
    Open(2, 100);
    screen_.link.isParent = 0;
    screen_.phase = kPhaseChoose;
    // Decided 9 is outside 0 to 7, the range for two sides of 4 columns. The message is dropped
    // and the screen stays in its choosing phase.
    const auto bad = PurchaseWords(2, 9, 150, FACILITY_D_ACTION_BERRY);
    FacilityDPartyLink_StorePurchase(&screen_.link, bad.data());
    FacilityDPartyScreen_Frame(&screen_, 0);
    EXPECT_EQ(screen_.phase, kPhaseChoose);
    CommSession_End();
}

// Brought into a linked purchase by the partner's message, each side still
// sends its message 50 first: the parent's carries the decision, which is
// how the child learns that its request was decided.
TEST_F(FacilityDPartyScreenTest, APulledInScreenSendsItsPurchaseMessageAndTheParentsCarriesTheDecision)
{
    struct Case {
        bool parent;
        u8 own;     // the partner's column
        u8 decided; // word 2 of the partner's message
        u16 sentDecided;
        u16 sentItem; // the decided purchase's on the parent, the own on the child
        u16 sentAction;
    };
    const Case cases[] = {
        // The child's request: decided as column 3 + the count.
        { true, 3, 0xFF, 3 + 4, 150, FACILITY_D_ACTION_BERRY },
        // The parent's decision for column 1; the child chose nothing.
        { false, 1, 1, 1, 0, 0 },
    };
    // The two cases give the berry to different columns, 3 and then 1. The party is kept between
    // them, so a berry left from the first case cannot make the second one pass.
    for (const Case &c : cases) {
        CommSession_Start(c.parent ? 0 : 1);
        CommSession_Join(c.parent ? 1 : 0);
        Open(2, 100);
        screen_.partnerPoints = 40;
        screen_.link.isParent = c.parent ? 1 : 0;
        screen_.phase = kPhaseChoose;
        const auto words = PurchaseWords(c.own, c.decided, 150, FACILITY_D_ACTION_BERRY);
        FacilityDPartyLink_StorePurchase(&screen_.link, words.data());
        // The count is taken after the partner's message is stored, so the difference shows that
        // the next frame sends exactly one message.
        const u32 sent = CommSession_GetSentCount();
        FacilityDPartyScreen_Frame(&screen_, 0);
        EXPECT_EQ(screen_.phase, kPhaseLinkPurchase) << c.parent;
        EXPECT_EQ(CommSession_GetSentCount(), sent + 1) << c.parent;
        // The words are read from the screen's own send buffer. For the child's request on column
        // 3 the parent sends 7, which is 3 + 4, with the item and action; the child repeats the
        // decided 1 but sends 0 for both, having chosen nothing.
        const auto word = [&](u32 i) { return FacilityLink_GetWord(screen_.link.send, i); };
        EXPECT_EQ(word(0), 11) << c.parent;
        EXPECT_EQ(word(1), screen_.position) << "its own cursor";
        EXPECT_EQ(word(2), c.sentDecided) << c.parent;
        EXPECT_EQ(word(4), c.sentItem) << c.parent;
        EXPECT_EQ(word(5), c.sentAction) << c.parent;
        FacilityDPartyScreen_Frame(&screen_, 0);
        EXPECT_EQ(Held(c.own), 150u) << "given on this screen too";
        EXPECT_EQ(screen_.partnerPoints, 38) << "the partner chose it: its copy pays";
        // The session ends within the loop, because the next case starts its own with the roles
        // exchanged.
        CommSession_End();
    }
}

// Linked, every way to the exit button tells the partner's screen, B too.
TEST_F(FacilityDPartyScreenTest, TheCursorReachesThePartnerByDownAndByB)
{
    for (u32 key : { DOWN, B }) {
        Open(2, 100);
        screen_.phase = kPhaseChoose;
        Press({ RIGHT });
        Press({ key });
        EXPECT_EQ(screen_.position, 4) << key;
        // The first word is 12, which sets this cursor message apart from a purchase message with
        // 11. The bytes are joined low byte first, and the second word carries the new position.
        EXPECT_EQ(screen_.link.send[0] | screen_.link.send[1] << 8, 12) << key;
        EXPECT_EQ(screen_.link.send[2] | screen_.link.send[3] << 8, 4) << "the exit button's position";
    }
}

TEST_F(FacilityDPartyScreenTest, ThePartnerLeavingShowsMessage8AndLeavesToo)
{
    Open(2, 100);
    screen_.phase = kPhaseChoose;
    // The two keys leave the restore menu open, so the test covers a partner leaving in the middle
    // of a choice. The menu has to close before message 8 is shown, and one frame is enough for
    // both.
    Press({ A, A });
    screen_.link.partnerLeft = 1;
    FacilityDPartyScreen_Frame(&screen_, 0);
    EXPECT_EQ(screen_.phase, kPhaseLeaveLinked);
    EXPECT_EQ(screen_.message, 8u);
    EXPECT_EQ(screen_.list, FACILITY_D_LIST_NONE);
}

} // namespace
