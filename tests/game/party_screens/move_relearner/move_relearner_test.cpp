// The move relearner run as an application by keys: the dialogue paths
// (teach, give up, forget through the summary screen and back), the slot
// and PP of a taught move, the page and list surviving the summary, the
// details shown for small powers and accuracies, the row icons recycled on
// scrolling, and hostile lists (a move past the table, more than 254 moves).
#include "tests/game/party_screens/move_relearner/move_relearner_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace test;

// One row is a whole run of the relearner. known fills the creature's moves and list the offered
// ones; keys answers the relearner's own screens and summaryKeys the summary's. The run is then
// judged by the exact sequence of message kinds, the result and the four move slots. movesAfter
// needs four entries, with 0 for an empty slot, because the loop indexes slots 0 to 3 without
// looking at its size.
struct DialogueCase {
    const char *name;
    std::vector<u16> known;
    std::vector<u16> list;
    std::vector<SimButton> keys;
    std::vector<SimButton> summaryKeys; // each trip through the summary
    std::vector<u8> messages;
    u8 result;
    std::vector<u16> movesAfter;
};

// Plays each row from a fresh party to the finished state, reads the messages while the work still
// exists, then lets the application end and checks what it left in the arguments and the creature.
TEST_F(MoveRelearnerTest, DialoguePaths)
{
    // In the yes/no questions A is yes and B is no. Traced for "slot 1 forgotten": message 0 is
    // the list, A picks the move and brings 4, A agrees to forget and opens the summary, Down and
    // A choose slot 1 there, 10 asks about that move, A confirms, and 5 and 6 follow. With B at 10
    // the summary opens again and plays its keys anew, so 10 appears twice.
    const DialogueCase cases[] = {
        { "only the closing entry: A asks whether to give up", { 1, 2 }, {}, { SIM_BUTTON_A, SIM_BUTTON_A }, {},
            { 0, 2 }, MOVE_RELEARNER_GAVE_UP, { 1, 2, 0, 0 } },
        { "B, no, back to the list, B, yes", { 1 }, { kNew },
            { SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_A }, {}, { 0, 2, 0, 2 },
            MOVE_RELEARNER_GAVE_UP, { 1, 0, 0, 0 } },
        { "three known: the first empty slot", { 1, 2, 3 }, { kNew }, { SIM_BUTTON_A, SIM_BUTTON_A }, {},
            { 0, 1, 3 }, MOVE_RELEARNER_TAUGHT, { 1, 2, 3, kNew } },
        { "teach? no goes back to the list", { 1 }, { kNew, 41 },
            { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A }, {}, { 0, 1, 0, 1, 3 },
            MOVE_RELEARNER_TAUGHT, { 1, 41, 0, 0 } },
        { "four known, summary left without a choice, give up", { 1, 2, 3, 4 }, { kNew },
            { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A }, { SIM_BUTTON_B }, { 0, 4, 7, 8 },
            MOVE_RELEARNER_GAVE_UP, { 1, 2, 3, 4 } },
        { "four known, no to forgetting: kind 7, no: kind 4 again", { 1, 2, 3, 4 }, { kNew },
            { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_A }, {}, { 0, 4, 7, 4, 7, 8 },
            MOVE_RELEARNER_GAVE_UP, { 1, 2, 3, 4 } },
        { "four known, slot 1 forgotten", { 1, 2, 3, 4 }, { kNew }, { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A },
            { SIM_BUTTON_DOWN, SIM_BUTTON_A }, { 0, 4, 10, 5, 6 }, MOVE_RELEARNER_TAUGHT, { 1, kNew, 3, 4 } },
        { "declining to forget reopens the summary", { 1, 2, 3, 4 }, { kNew },
            { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_A }, { SIM_BUTTON_DOWN, SIM_BUTTON_A },
            { 0, 4, 10, 10, 5, 6 }, MOVE_RELEARNER_TAUGHT, { 1, kNew, 3, 4 } },
        { "a tutor's move past the table is not taught", { 1 }, { 600 }, { SIM_BUTTON_A, SIM_BUTTON_A }, {},
            { 0, 2 }, MOVE_RELEARNER_GAVE_UP, { 1, 0, 0, 0 } },
    };
    for (const DialogueCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture object, so the party, the arguments and the ended flag are
        // reset by hand; otherwise a result from the row before could satisfy this one.
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        relearnerArgs_ = {};
        relearnerEnded_ = false;
        // A list of exactly one move runs in teach mode; longer lists and the empty one run in
        // relearn mode.
        StartRelearner(c.known, c.list, c.list.size() == 1 ? MOVE_RELEARNER_MODE_TEACH : MOVE_RELEARNER_MODE_RELEARN);
        keys_.SetKeys(c.keys, c.summaryKeys);
        // Stops at the done state, before the application is run to its end, because the message
        // log is read through the work. The null check comes first since the state can't be read
        // without the work.
        RunUntil([&] { return Work() != nullptr && Work()->state == RELEARNER_STATE_DONE; });
        ASSERT_FALSE(relearnerEnded_);
        EXPECT_EQ(Messages(), c.messages);
        RunToEnd();
        EXPECT_EQ(relearnerArgs_.result, c.result);
        for (u32 slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + slot), c.movesAfter[slot]) << "slot " << slot;
        }
        // The next row starts a new process, so this one is freed here and its pointer cleared.
        Process_Free(relearner_);
        relearner_ = nullptr;
    }
}

// Slot 3 is the first empty one after three known moves. It is given three PP Ups beforehand, so
// the 0 read at the end shows that teaching resets the count and doesn't merely find it at zero.
TEST_F(MoveRelearnerTest, TaughtMoveHasNoPpUpsAndItsBasePp)
{
    StartRelearner({ 1, 2, 3 }, { 47 });
    CreatureRecord *creature = Party_GetCreature(&party_, 0);
    const u32 three = 3;
    Creature_SetValue(creature, CREATURE_VALUE_PP_UPS_1 + 3, &three);
    keys_.SetKeys({ SIM_BUTTON_A, SIM_BUTTON_A });
    RunToEnd();
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 3), 47u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_UPS_1 + 3), 0u);
    // The test table gives move m a base PP of 5 + m % 10, so move 47 has 5 + 7 = 12, with nothing
    // added for the earlier PP Ups.
    EXPECT_EQ(Value(CREATURE_VALUE_PP_1 + 3), 5u + 47 % 10);
    EXPECT_EQ(relearnerArgs_.replacedSlot, 3);
}

// Right turns to page 1, then eight Downs select entry 8: the cursor stops at row 6 and the list
// scrolls by 2. Entry 8 of a list that starts at move 10 is move 18, the one the summary must be
// given.
TEST_F(MoveRelearnerTest, CursorScrollAndPageSurviveTheSummary)
{
    std::vector<u16> list;
    for (u16 m = 10; m < 22; ++m) {
        list.push_back(m);
    }
    StartRelearner({ 1, 2, 3, 4 }, list);
    std::vector<SimButton> keys { SIM_BUTTON_RIGHT };
    for (int i = 0; i < 8; ++i) {
        keys.push_back(SIM_BUTTON_DOWN);
    }
    RunKeys(keys);
    EXPECT_EQ(relearnerArgs_.cursor, 6);
    EXPECT_EQ(relearnerArgs_.listPosition, 2);
    EXPECT_EQ(relearnerArgs_.flag, 1);
    keys_.SetKeys({ SIM_BUTTON_A, SIM_BUTTON_A }, { SIM_BUTTON_B });
    // Both conditions are needed: the question of kind 4 also waits for yes or no, so the state
    // alone would stop the run before the summary had been visited.
    RunUntil([&] { return Work()->messageCount >= 3 && Work()->state == RELEARNER_STATE_YES_NO; });
    ASSERT_FALSE(relearnerEnded_);
    EXPECT_EQ(Messages(), (std::vector<u8> { 0, 4, 7 }));
    EXPECT_EQ(relearnerArgs_.replacedSlot, 4) << "left without a choice";
    EXPECT_EQ(relearnerArgs_.cursor, 6);
    EXPECT_EQ(relearnerArgs_.listPosition, 2);
    EXPECT_EQ(relearnerArgs_.flag, 1);
    EXPECT_EQ(Work()->cursorPalette, 1);
    EXPECT_FALSE(Work()->pageArrowsShown);
    EXPECT_EQ(Work()->summaryArgs.moveToLearn, 18);
    // Left/Right only in the list: the page stays while a question is up.
    keys_.SetKeys({ SIM_BUTTON_RIGHT });
    // Waits until the script reports its press; checked earlier, the page would be unchanged
    // simply because Right had not been read.
    RunUntil([&] { return keys_.Pressed() >= 1; });
    EXPECT_EQ(relearnerArgs_.flag, 1);
}

// Walks down four moves whose numbers give each combination of dashes, then steps onto the closing
// entry, where the details must be gone.
TEST_F(MoveRelearnerTest, DetailsOfSmallPowersAndAccuracies)
{
    // Powers m % 4: 8 → 0, 9 → 1, 10 → 2, 11 → 3; accuracy 0 for even m.
    StartRelearner({ 1 }, { 8, 9, 10, 11 });
    struct Row {
        bool powerDash;
        bool accuracyDash;
        u16 power;
    };
    // Powers 0 and 1 both show a dash, yet the number is still kept in power. Move 9 has power 1
    // and a non-zero accuracy, so just its power is dashed; move 10 has power 2 and accuracy 0, so
    // just its accuracy is.
    const Row rows[] = { { true, true, 0 }, { true, false, 1 }, { false, true, 2 }, { false, false, 3 } };
    RunKeys({});
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MoveRelearnerDetails &d = Work()->details;
        EXPECT_TRUE(d.shown);
        EXPECT_EQ(d.powerDash, rows[i].powerDash);
        EXPECT_EQ(d.accuracyDash, rows[i].accuracyDash);
        EXPECT_EQ(d.power, rows[i].power);
        // The moves are 8 to 11, so the PP runs 13, 14, 5, 6 and the category 2, 0, 1, 2.
        EXPECT_EQ(d.pp, 5 + (8 + i) % 10);
        EXPECT_EQ(d.category, (8 + i) % 3);
        EXPECT_TRUE(d.categoryShown);
        RunKeys({ SIM_BUTTON_DOWN });
    }
    // The closing entry: nothing read.
    EXPECT_FALSE(Work()->details.shown);
    EXPECT_FALSE(Work()->details.categoryShown);
}

// Scrolling by one entry must move one sprite to the other end and load one icon, leaving the
// other rows' icons alone. The load counter is compared before and after a single key to prove it.
TEST_F(MoveRelearnerTest, RowIconsRecycleOnePerScroll)
{
    std::vector<u16> list;
    for (u16 m = 20; m < 32; ++m) {
        list.push_back(m);
    }
    StartRelearner({ 1 }, list);
    RunKeys({});
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        EXPECT_EQ(Work()->rows[r].icon, (20 + r) % 18);
        EXPECT_TRUE(Work()->rows[r].shown);
    }
    // Six Downs bring the cursor from row 0 to row 6 without scrolling, so the next Down is the
    // first that scrolls.
    std::vector<SimButton> down(6, SIM_BUTTON_DOWN);
    RunKeys(down);
    u32 loads = Work()->iconLoads;
    RunKeys({ SIM_BUTTON_DOWN });
    EXPECT_EQ(relearnerArgs_.listPosition, 1);
    EXPECT_EQ(Work()->iconLoads, loads + 1);
    // Sprite 0 left the top and shows entry 7 at the bottom.
    EXPECT_EQ(Work()->rows[0].y, 128);
    // Entry 7 is move 27, whose type icon is 27 % 18 = 9. The bottom row lies at 32 + 16 * 6 =
    // 128.
    EXPECT_EQ(Work()->rows[0].icon, 27 % 18);
    EXPECT_EQ(Work()->rows[1].y, 32);
    // Up at the top row scrolls back: sprite 0 returns to the top with entry 0.
    RunKeys(std::vector<SimButton>(6, SIM_BUTTON_UP));
    loads = Work()->iconLoads;
    RunKeys({ SIM_BUTTON_UP });
    EXPECT_EQ(relearnerArgs_.listPosition, 0);
    EXPECT_EQ(Work()->iconLoads, loads + 1);
    EXPECT_EQ(Work()->rows[0].y, 32);
    EXPECT_EQ(Work()->rows[0].icon, 20 % 18);
    // The contest page shows the contest categories after the 18 types.
    RunKeys({ SIM_BUTTON_RIGHT });
    // Row 2 holds move 22: contest category 22 % 5 = 2, placed after the 18 types, gives icon 20.
    EXPECT_EQ(Work()->rows[2].icon, 22 % 5 + 18);
    EXPECT_TRUE(Work()->upArrowShown == false && Work()->downArrowShown);
}

// The 254 kept moves have indices 0 to 253, so the closing entry is index 254 and the count 255.
// The 300 Downs are more than the list needs, which also shows that the selection stops at the end
// and doesn't wrap.
TEST_F(MoveRelearnerTest, ListLongerThan254ShowsItsFirst254AndTheClosingEntry)
{
    std::vector<u16> list;
    for (u32 i = 0; i < 300; ++i) {
        list.push_back(static_cast<u16>(1 + i % 400));
    }
    StartRelearner({ 1 }, list);
    RunKeys({});
    EXPECT_EQ(Work()->entryCount, 255);
    RunKeys(std::vector<SimButton>(300, SIM_BUTTON_DOWN));
    EXPECT_EQ(relearnerArgs_.listPosition + relearnerArgs_.cursor, 254);
    EXPECT_EQ(MoveRelearner_SelectedMove(Work()), MOVE_RELEARNER_LIST_END);
    EXPECT_FALSE(Work()->details.shown);
    // Sprites change rows while scrolling, so the bottom one is found by its height and not by its
    // index.
    for (const MoveRelearnerRow &row : Work()->rows) {
        if (row.y == 32 + 16 * 6) {
            EXPECT_FALSE(row.shown) << "no icon beside the closing entry";
        }
    }
}

TEST_F(MoveRelearnerTest, ListWithoutItsEndStopsAtTheScanLimit)
{
    // 300 moves and no end in the first 256: still 254 and the closing entry.
    std::vector<u16> list(300, 5);
    // All 300 moves are the same number and still fill 254 entries: duplicates are not merged.
    StartRelearner({ 1 }, list);
    RunKeys({});
    EXPECT_EQ(Work()->entryCount, 255);
}

} // namespace

namespace {

// MOVE_COUNT is the first number past the move table. Both pages must leave the details empty for
// it, the contest page with no hearts filled.
TEST_F(MoveRelearnerTest, TutorMovePastTheTableShowsEmptyDetails)
{
    StartRelearner({ 1 }, { static_cast<u16>(MOVE_COUNT) }, MOVE_RELEARNER_MODE_TEACH);
    RunKeys({});
    EXPECT_FALSE(Work()->details.shown);
    EXPECT_FALSE(Work()->details.categoryShown);
    RunKeys({ SIM_BUTTON_RIGHT });
    EXPECT_FALSE(Work()->details.shown);
    EXPECT_EQ(Work()->details.fullHearts, 0);
}

} // namespace

namespace {

// The three moves have remainders 0, 1 and 2 by 3, so they reach the three effects in order. Their
// appeals of 5, 40 and 75 tenths lose the last digit and give 0, 4 and 7, the last held at 6.
TEST_F(MoveRelearnerTest, ContestPageFillsAppealOverTenHearts)
{
    // Effect e (move m % 3) appeals 35 e + 5 tenths: 0, 4 and 7 → 6 hearts.
    MoveRelearner_RegisterAppeal([](u32 effect) { return 35 * effect + 5; });
    StartRelearner({ 1 }, { 30, 31, 32 });
    RunKeys({ SIM_BUTTON_RIGHT });
    for (u8 hearts : { 0, 4, 6 }) {
        EXPECT_EQ(Work()->details.fullHearts, hearts);
        EXPECT_FALSE(Work()->details.categoryShown) << "the category icon is the battle page's";
        RunKeys({ SIM_BUTTON_DOWN });
    }
    // The registered function outlives the fixture, so it is taken out again before other tests
    // run.
    MoveRelearner_RegisterAppeal(nullptr);
}

} // namespace
