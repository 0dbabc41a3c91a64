// The summary screen's move lists driven by keys: the cursor's skips and
// wrap through row 4, the lists' slides, the move information's hearts and
// contest dots, reordering in the record, mode 1's lock, and the choice of
// a move to forget with its results.
#include "tests/game/party_screens/summary/summary_screen_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/move_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace test;

// The elements are bytes, so sizeof gives the number of pages, 2, when OpenChoice hands the list
// over.
constexpr u8 kMoveChoicePages[] = { 3, 5 };
// The choice tests put this move in slot 0, where A must refuse it as long as there is a move to
// learn.
constexpr u16 kHiddenMachineMove = 15;

// Tests drive the screen by key presses and frames, then check four things: the process's
// substate, the sprites, the panel layer's scroll offsets and the creature's record. The helpers
// here read those or bring the screen to the state a test starts from.
class SummaryMoveListTest : public SummaryScreenTest {
public:
    void SetUp() override
    {
        SummaryScreenTest::SetUp();
        // Move 33: power 40, accuracy 100, category 1, type 3, contest
        // effect 5 (three hearts) in category 2; move 34 power 1 and no
        // accuracy; move 35 a contest effect past the table.
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 20 }));
        moves[33] = test::MoveRecord({ .moveClass = 1, .power = 40, .type = 3, .accuracy = 100, .pp = 35,
            .contestEffect = 5, .contestCategory = 2 });
        moves[34] = test::MoveRecord({ .power = 1, .type = 4, .pp = 10, .contestEffect = 6 });
        // Effect 23 still has a heart and a text of its own, so 24 is the first number past the
        // effect table.
        moves[35] = test::MoveRecord({ .type = 5, .pp = 15, .contestEffect = 24 });
        test::WriteGameArchive(9, moves);
    }

    // The cursor's row is in the low four bits; the mask keeps the upper bits out of the
    // comparison.
    u32 Row() { return Screen()->moveCursor & 0x0F; }
    // At 136 the panel is closed and at 0 it is fully slid in.
    s32 PanelX() { return Bg_GetXOffset(Screen()->bgConfig, SUMMARY_PANEL_LAYER); }
    // The panel layer's map holds both lists, one above the other: offset 0 shows the battle
    // moves, 256 the contest moves.
    s32 PanelY() { return Bg_GetYOffset(Screen()->bgConfig, SUMMARY_PANEL_LAYER); }

    // Counts the full hearts from the tilemap itself, so it tests what is drawn and not a stored
    // number. A tile that is neither heart fails the test but does not stop the count.
    u32 FullHearts()
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(Screen()->bgConfig, SUMMARY_PANEL_LAYER));
        u32 full = 0;
        for (u32 i = 0; i < SUMMARY_HEARTS; ++i) {
            // Hearts are two tiles wide, so heart i starts at column 2 * i + 2. Map row 47 is
            // pixel 376, which is 120 on screen when the panel is scrolled by 256. The mask keeps
            // the tile number and drops the flip and palette bits.
            const u16 tile = map[Bg_GetTilemapIndex(2 * i + 2, 47, BG_SCREEN_SIZE_64x64)] & 0x3FF;
            EXPECT_TRUE(tile == SUMMARY_HEART_FULL || tile == SUMMARY_HEART_EMPTY) << tile;
            // The heart's lower right tile is one row down and one to the right, 32 + 1 tiles
            // further on in the tile set. Checking two opposite corners catches a heart that is
            // drawn in part.
            EXPECT_EQ(map[Bg_GetTilemapIndex(2 * i + 3, 48, BG_SCREEN_SIZE_64x64)] & 0x3FF, tile + 33);
            full += tile == SUMMARY_HEART_FULL ? 1 : 0;
        }
        return full;
    }

    // A on the page opens its list; the frames until the list takes keys.
    void OpenList(u8 page)
    {
        SummaryScreen_ShowPage(Screen(), page);
        // The slide takes several frames, during which the list does not yet take keys; the six
        // extra frames let it finish before a test presses anything.
        Play(test::InputScript {}.Press(SIM_BUTTON_A), 6);
        ASSERT_EQ(process_->subState, SUMMARY_STATE_MOVE_LIST);
    }

    void Press(SimButton button, u32 extra = 0) { Play(test::InputScript {}.Press(button), extra); }

    CreatureRecord *First() { return Party_GetCreature(&party_, 0); }
    u32 Value(u32 field) { return Creature_GetValue(First(), field, nullptr); }

    // Starts the screen in the mode that asks for a move to forget and plays frames until it takes
    // keys. The two arguments are filled in after Start, since args_ is written through here, and
    // before the frames below.
    void OpenChoice(u16 moveToLearn)
    {
        Start(0, SUMMARY_MODE_LEARN_MOVE, 1, kMoveChoicePages, sizeof kMoveChoicePages);
        args_->moveToLearn = moveToLearn;
        args_->chosenSlot = SUMMARY_NO_MOVE_CHOSEN;
        // The limit of 40 frames and the check of ended_ keep a screen that never reaches the
        // choice from hanging the test; the assertion after the loop then shows the state it
        // stopped in.
        for (int i = 0; i < 40 && !ended_ && process_->subState != SUMMARY_STATE_FORGET_MOVE; ++i) {
            Frame();
        }
        ASSERT_EQ(process_->subState, SUMMARY_STATE_FORGET_MOVE);
    }
};

// Row 4 is the way back and can be reached whatever the creature knows, while rows of empty slots
// are passed over. With moves in slots 0 and 2, Down goes from 0 past 1 to 2, past 3 to 4, then
// round to 0.
TEST_F(SummaryMoveListTest, TheCursorSkipsEmptySlotsAndWrapsThroughRow4)
{
    struct Case {
        const char *name;
        std::vector<u16> moves;
        SimButton key;
        std::vector<u32> rows;
    };
    const Case cases[] = {
        { "one move, down", { 33 }, SIM_BUTTON_DOWN, { 4, 0, 4, 0 } },
        { "one move, up", { 33 }, SIM_BUTTON_UP, { 4, 0, 4 } },
        { "a gap, down", { 33, 0, 34 }, SIM_BUTTON_DOWN, { 2, 4, 0, 2 } },
        { "a gap, up", { 33, 0, 34 }, SIM_BUTTON_UP, { 4, 2, 0, 4 } },
        { "four moves, up", { 33, 34, 35, 36 }, SIM_BUTTON_UP, { 4, 3, 2 } },
        { "no moves: row 4 only", {}, SIM_BUTTON_DOWN, { 4, 4, 4 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh party for each case puts the new creature at index 0, the one the screen opens
        // on.
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add({ .moves = c.moves });
        Open(0);
        OpenList(SUMMARY_PAGE_BATTLE_MOVES);
        EXPECT_EQ(Row(), 0u);
        Screen()->soundCount = 0;
        u32 moved = 0;
        u32 previous = 0;
        for (u32 expected : c.rows) {
            Press(c.key);
            EXPECT_EQ(Row(), expected);
            EXPECT_EQ(Sprite(SUMMARY_SPRITE_MOVE_CURSOR).y, 48 + 32 * static_cast<s32>(expected));
            // Counts the presses that change the row. Without moves the first Down goes from 0 to
            // 4 and the next two stay there, so three presses make one sound.
            moved += expected != previous ? 1 : 0;
            previous = expected;
        }
        EXPECT_EQ(SoundCount(SUMMARY_SOUND_CURSOR), moved) << "a sound for each move only";
        Finish();
    }
}

TEST_F(SummaryMoveListTest, TheBattleListSlidesInShowsTheMoveAndSlidesOut)
{
    Add({ .moves = { 33, 34 } });
    Open(0);
    SummaryScreen_ShowPage(Screen(), SUMMARY_PAGE_BATTLE_MOVES);
    EXPECT_EQ(PanelX(), 136);
    std::vector<s32> offsets;
    Play(test::InputScript {}.Press(SIM_BUTTON_A));
    EXPECT_EQ(SoundCount(SUMMARY_SOUND_MOVE_LIST), 1u);
    // The offset is noted after each frame, so the list starts with the first step: 136 - 64 = 72,
    // then 8, then 0 where -56 would overshoot. The second 0 is the frame in which the list starts
    // taking keys.
    for (int i = 0; i < 8 && process_->subState != SUMMARY_STATE_MOVE_LIST; ++i) {
        Frame();
        offsets.push_back(PanelX());
    }
    EXPECT_EQ(offsets, (std::vector<s32> { 72, 8, 0, 0 }));
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_ARROW_LEFT).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_MOVE_CURSOR).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_TYPE_1).shown);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_TYPE_1).x, 63);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_TYPE_2).shown) << "types 0 and 12 differ";
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_CREATURE_ICON).shown);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_CREATURE_ICON).x, 24);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_CREATURE_ICON).y, 48);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_CATEGORY).shown) << "move 33's category icon";
    Press(SIM_BUTTON_DOWN, 0);
    EXPECT_EQ(Row(), 1u);
    // Slots 2 and 3 are empty, so Down from row 1 lands on row 4.
    Press(SIM_BUTTON_DOWN, 0);
    EXPECT_EQ(Row(), 4u) << "the way back";
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_CATEGORY).shown) << "nothing to show on row 4";

    Press(SIM_BUTTON_A);
    offsets.clear();
    // Here the offset is noted before each frame, so the list starts with the open position. The
    // steps of 64 end at 136, not at 192.
    for (int i = 0; i < 8 && process_->subState != SUMMARY_STATE_PAGES; ++i) {
        offsets.push_back(PanelX());
        Frame();
    }
    EXPECT_EQ(offsets, (std::vector<s32> { 0, 64, 128, 136 }));
    EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    EXPECT_EQ(SoundCount(SUMMARY_SOUND_MOVE_LIST), 2u);
    for (u32 id : { SUMMARY_SPRITE_MOVE_CURSOR, SUMMARY_SPRITE_TYPE_1, SUMMARY_SPRITE_TYPE_2,
             SUMMARY_SPRITE_CREATURE_ICON, SUMMARY_SPRITE_CATEGORY }) {
        EXPECT_FALSE(Sprite(id).shown) << id;
    }
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_ARROW_LEFT).shown);
    // Still the page view: Right goes on to page 4.
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(Page(), SUMMARY_PAGE_CONDITION);
}

TEST_F(SummaryMoveListTest, TheContestListShowsHeartsByAppealAndDotsByCondition)
{
    // The first five contest values each place one dot; 0 and 255 cover both ends of the range.
    // The moves bring three hearts, one heart and an effect past the table.
    Add({ .moves = { 33, 34, 35 }, .contest = { 0, 100, 255, 40, 10, 0 } });
    Open(0);
    SummaryScreen_ShowPage(Screen(), SUMMARY_PAGE_CONTEST_MOVES);
    OpenList(SUMMARY_PAGE_CONTEST_MOVES);
    EXPECT_EQ(PanelY(), 256);
    EXPECT_EQ(FullHearts(), 3u) << "effect 5: appeal 30";
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_TYPE_1).shown) << "dots instead of the creature's types";
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_CREATURE_ICON).x, 32);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_CREATURE_ICON).y, 68);
    struct Dot {
        s16 x;
        s16 y;
    };
    // origin -/+ floor(|origin - target| (v + 44) / 300)
    const Dot dots[5] = {
        { 88, 73 - 24 * 44 / 300 },
        { 88 + 22 * 144 / 300, 73 - 8 * 144 / 300 },
        { 88 + 15 * 299 / 300, 73 + 19 * 299 / 300 },
        { 87 - 15 * 84 / 300, 73 + 19 * 84 / 300 },
        { 87 - 22 * 54 / 300, 73 - 8 * 54 / 300 },
    };
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_TRUE(Sprite(SUMMARY_SPRITE_DOTS + i).shown) << i;
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_DOTS + i).x, dots[i].x) << i;
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_DOTS + i).y, dots[i].y) << i;
    }
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(FullHearts(), 1u) << "effect 6: appeal 10";
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(FullHearts(), 0u) << "effect 24 is past the table: no hearts";
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Row(), 4u);
    EXPECT_EQ(FullHearts(), 0u);
    Press(SIM_BUTTON_B, 6);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_FALSE(Sprite(SUMMARY_SPRITE_DOTS + i).shown) << i;
    }
}

// Needs no screen: the hearts and texts come from the registered functions alone. Hearts are the
// appeal divided by 10, and the text entry is 45 plus the effect, so effect 23 gives 68. An effect
// past the table is treated as effect 0, with no hearts and entry 45.
TEST(SummaryContestEffectTest, HeartsAndTextOfEachEffectWithEffectsPastTheTableAsNone)
{
    static const SummaryContestEffects effects { ContestEffect_GetAppeal, ContestEffect_GetDescriptionId };
    struct Case {
        u32 effect;
        u32 hearts;
        u32 entry;
    };
    // The last case guards the sum as well: 45 + 0xFFFFFFFF would wrap round to 44 if the effect
    // were not checked first.
    const Case cases[] = { { 0, 0, 45 }, { 5, 3, 50 }, { 6, 1, 51 }, { 23, 1, 68 }, { 24, 0, 45 }, { 255, 0, 45 },
        { 0xFFFFFFFF, 0, 45 } };
    SummaryScreen_RegisterContestEffects(&effects);
    for (const Case &c : cases) {
        EXPECT_EQ(SummaryScreen_GetContestHearts(c.effect), c.hearts) << c.effect;
        EXPECT_EQ(SummaryScreen_GetContestTextEntry(c.effect), c.entry) << c.effect;
    }
    // Taking the registration back shows the answers without one, and leaves no pointer to this
    // test's table behind.
    SummaryScreen_RegisterContestEffects(nullptr);
    EXPECT_EQ(SummaryScreen_GetContestHearts(5), 0u) << "nothing registered";
    EXPECT_EQ(SummaryScreen_GetContestTextEntry(5), 45u);
}

TEST_F(SummaryMoveListTest, TwoPicksSwapMovesPpAndPpUpsInTheRecordAndTheirIcons)
{
    Add({ .moves = { 33, 34, 35 } });
    // The PP and PP Ups differ from slot to slot, so a value left behind or swapped with the wrong
    // slot shows up in the checks.
    const u32 pp[3] = { 30, 9, 14 };
    const u32 ups[3] = { 1, 0, 3 };
    for (u32 i = 0; i < 3; ++i) {
        Set(First(), CREATURE_VALUE_PP_1 + i, pp[i]);
        Set(First(), CREATURE_VALUE_PP_UPS_1 + i, ups[i]);
    }
    Open(0);
    OpenList(SUMMARY_PAGE_BATTLE_MOVES);
    // The heights are taken before the swap, because afterwards each of the two sprites must stand
    // where the other one stood.
    const s16 iconY0 = Sprite(SUMMARY_SPRITE_MOVE_TYPES + 0).y;
    const s16 iconY2 = Sprite(SUMMARY_SPRITE_MOVE_TYPES + 2).y;
    Press(SIM_BUTTON_A);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_SWAP);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_SWAP_MARKER).shown);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_SWAP_MARKER).y, 48);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_MOVE_LIST);
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_SWAP_MARKER).shown);
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1), 35u);
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 2), 33u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_1), 14u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_1 + 2), 30u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_UPS_1), 3u);
    EXPECT_EQ(Value(CREATURE_VALUE_PP_UPS_1 + 2), 1u);
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 1), 34u) << "the other slot stays";
    // The screen keeps its own copy of the moves, which must follow the record. The maximum PP
    // depends on the move and its PP Ups together, so slot 0 must now show move 35 with 3 PP Ups.
    const SummaryData &d = Screen()->data;
    EXPECT_EQ(d.moves[0], 35);
    EXPECT_EQ(d.pp[2], 30);
    EXPECT_EQ(d.maxPp[0], Move_GetMaxPp(35, 3));
    // The sprites travel with their moves: sprite 0 showed move 33, which is now in slot 2.
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_MOVE_TYPES + 0).y, iconY2) << "the icons change places";
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_MOVE_TYPES + 2).y, iconY0);
    EXPECT_EQ(SoundCount(SUMMARY_SOUND_DECIDE), 2u);

    // A second pick on the first one's row, on row 4, or B: nothing moves.
    struct Case {
        const char *name;
        std::vector<SimButton> keys;
    };
    const Case cases[] = {
        { "the same row", { SIM_BUTTON_A } },
        { "row 4", { SIM_BUTTON_DOWN, SIM_BUTTON_A } },
        { "B", { SIM_BUTTON_DOWN, SIM_BUTTON_B } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases leave the cursor on different rows, so each one first walks it back to row 2.
        // Down gets there from any row it can stand on, because slot 2 holds a move.
        while (Row() != 2) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
        ASSERT_EQ(process_->subState, SUMMARY_STATE_SWAP);
        // Cleared after the first pick, so the single sound expected below belongs to the key that
        // ends the swap, B included.
        Screen()->soundCount = 0;
        for (SimButton key : c.keys) {
            Press(key);
        }
        EXPECT_EQ(process_->subState, SUMMARY_STATE_MOVE_LIST);
        EXPECT_FALSE(Sprite(SUMMARY_SPRITE_SWAP_MARKER).shown);
        EXPECT_EQ(SoundCount(SUMMARY_SOUND_DECIDE), 1u);
        EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1), 35u);
        EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 1), 34u);
        EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 2), 33u);
    }
}

// The arguments are built by hand because this creature lies in an array of box records and not in
// the party. The swap must be written through that array, so the final checks read boxes directly.
TEST_F(SummaryMoveListTest, BoxedRecordsSwapInTheirOwnArray)
{
    BoxCreatureRecord boxes[1];
    const CreatureRecord full = Make({ .species = 10, .moves = { 33, 34 } });
    Creature_StoreBoxPart(&full, &boxes[0]);
    args_ = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
    // Fields not set below stay zero.
    std::memset(args_, 0, sizeof(*args_));
    args_->creatures = boxes;
    args_->kind = SUMMARY_KIND_BOXED;
    args_->count = 1;
    args_->contestPages = 1;
    SummaryScreen_SetPages(args_, kAllPages, sizeof kAllPages);
    process_ = Process_Create(&SummaryScreen_ProcessTemplate, args_, kHeap);
    for (int i = 0; i < 20 && process_->subState != SUMMARY_STATE_PAGES; ++i) {
        Frame();
    }
    OpenList(SUMMARY_PAGE_BATTLE_MOVES);
    // A picks row 0, Down goes to row 1, and the second A swaps the two.
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A }) {
        Press(key);
    }
    EXPECT_EQ(BoxCreature_GetValue(&boxes[0], CREATURE_VALUE_MOVE_1, nullptr), 34u);
    EXPECT_EQ(BoxCreature_GetValue(&boxes[0], CREATURE_VALUE_MOVE_1 + 1, nullptr), 33u);
}

// A on a move leaves the list as it is, without sound or marker. Up from row 0 wraps to row 4,
// where A closes the list just as B does.
TEST_F(SummaryMoveListTest, ModeOneIgnoresAOnAMoveAndClosesOnRow4OrB)
{
    Add({ .moves = { 33, 34 } });
    struct Case {
        const char *name;
        std::vector<SimButton> keys;
        u32 state;
    };
    const Case cases[] = {
        { "A on a move", { SIM_BUTTON_A }, SUMMARY_STATE_MOVE_LIST },
        { "A on row 4", { SIM_BUTTON_UP, SIM_BUTTON_A }, SUMMARY_STATE_CLOSE_MOVES },
        { "B", { SIM_BUTTON_B }, SUMMARY_STATE_CLOSE_MOVES },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(0, SUMMARY_MODE_VIEW_NO_REORDER);
        OpenList(SUMMARY_PAGE_BATTLE_MOVES);
        Screen()->soundCount = 0;
        for (SimButton key : c.keys) {
            Press(key);
        }
        // No extra frames follow the last key, so closing is seen in its first state, before the
        // panel has slid out.
        EXPECT_EQ(process_->subState, c.state);
        EXPECT_FALSE(Sprite(SUMMARY_SPRITE_SWAP_MARKER).shown);
        EXPECT_EQ(SoundCount(SUMMARY_SOUND_DECIDE), 0u);
        EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1), 33u);
        Finish();
    }
}

// The list is open from the start, and turning the page exchanges what belongs to each list
// without leaving the choice: types for dots, and the panel's offset between 0 and 256. The
// cursor's row then decides the slot reported.
TEST_F(SummaryMoveListTest, TheMoveChoiceOpensWithTheListOpenOnPage3AndFollowsPageChanges)
{
    Add({ .moves = { 33, 34, 35, 36 } });
    OpenChoice(34);
    EXPECT_EQ(Page(), SUMMARY_PAGE_BATTLE_MOVES);
    EXPECT_EQ(PanelX(), 0) << "no slide";
    EXPECT_EQ(PanelY(), 0);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_MOVE_CURSOR).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_CREATURE_ICON).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_TYPE_1).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_NEW_MOVE_TYPE).shown) << "the new move's type in row 4";
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_NEW_MOVE_TYPE).y, 170);
    EXPECT_EQ(Screen()->tabByte & 0x0F, SUMMARY_NO_TABS);
    EXPECT_EQ(Screen()->cryCount, 1u) << "the cry after the fade";
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(Page(), SUMMARY_PAGE_CONTEST_MOVES);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_FORGET_MOVE);
    EXPECT_EQ(PanelY(), 256);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_DOTS).shown);
    EXPECT_EQ(FullHearts(), 3u) << "row 0's move 33";
    // With pages 3 and 5 in the list, Right on page 5 wraps round to page 3.
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(Page(), SUMMARY_PAGE_BATTLE_MOVES) << "only pages 3 and 5";
    EXPECT_EQ(PanelY(), 0);
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_DOTS).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_TYPE_1).shown);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    // The further 20 frames give the screen time to close and the process time to end, after which
    // the result is in args_.
    Press(SIM_BUTTON_A, 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->chosenSlot, 2);
    EXPECT_EQ(args_->cancelled, 0);
    EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 2), 35u) << "the screen only reports the choice";
}

TEST_F(SummaryMoveListTest, TheMoveChoiceReportsTheSlotRow4OrCancelAndKeepsHiddenMachineMoves)
{
    struct Case {
        const char *name;
        std::vector<u16> moves;
        u16 moveToLearn;
        std::vector<SimButton> keys;
        u8 slot;
        u8 cancelled;
        bool refused;
    };
    // B and A on row 4 both report slot 4; the cancelled flag tells them apart. After a refusal
    // one key, A or B, just clears the message, so the case ending in B needs a second B to
    // cancel. With move 0 or 600 to learn there is no new move, and the hidden machine's move can
    // be chosen.
    const Case cases[] = {
        { "B", { 33, 34 }, 36, { SIM_BUTTON_B }, 4, 1, false },
        { "A on row 4", { 33, 34 }, 36, { SIM_BUTTON_UP, SIM_BUTTON_A }, 4, 0, false },
        { "A on slot 1", { 33, 34 }, 36, { SIM_BUTTON_DOWN, SIM_BUTTON_A }, 1, 0, false },
        { "a hidden machine's move while learning", { kHiddenMachineMove, 34 }, 36,
            { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A }, 1, 0, true },
        { "a hidden machine's move with nothing to learn", { kHiddenMachineMove, 34 }, 0, { SIM_BUTTON_A }, 0, 0,
            false },
        { "a move to learn past the table is none", { kHiddenMachineMove, 34 }, 600, { SIM_BUTTON_A }, 0, 0,
            false },
        { "B after the refusal", { kHiddenMachineMove }, 36, { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_B }, 4, 1,
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add({ .moves = c.moves });
        OpenChoice(c.moveToLearn);
        bool refused = false;
        for (SimButton key : c.keys) {
            Press(key);
            // Looked at after each key, because the next key leaves the message again and the
            // final state would no longer show it.
            if (process_->subState == SUMMARY_STATE_FORGET_MESSAGE) {
                refused = true;
                EXPECT_EQ(Screen()->messageEntry, 156);
                EXPECT_FALSE(Sprite(SUMMARY_SPRITE_CATEGORY).shown);
            }
        }
        Play(test::InputScript {}, 20);
        EXPECT_TRUE(ended_);
        EXPECT_EQ(refused, c.refused);
        // The results are read from args_ before Finish ends the case.
        EXPECT_EQ(args_->chosenSlot, c.slot);
        EXPECT_EQ(args_->cancelled, c.cancelled);
        Finish();
    }
}

} // namespace
