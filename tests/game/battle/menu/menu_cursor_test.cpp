/*
 * Checks how the battle menu turns key presses into cursor moves and button answers. A key handler
 * called with 1 puts the cursor on its starting cell, remembered or default; called with 0 it
 * handles the pressed key and returns a button index, or -1 when nothing is chosen. The remember
 * calls store the chosen button's cell in a battler's memory, which a later starting call reads
 * back. Tests watch the cell in cursorRow and cursorColumn, the picture in the corner sprites, and
 * some moves by their sound. TargetCursorTest repeats the cursor set-up after switching the
 * fixture to a double battle.
 */
#include "menu_fixture.h"
#include "support/sound_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class MenuCursorTest : public test::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Sound 1500 is an index into the sequences, so 1501 entries are the fewest that contain
        // it.
        test::SoundArchiveDesc desc = test::SparseSoundArchive(1501);
        desc.sequences[MENU_CURSOR_SOUND] = test::TimedSequence(4, 3);
        sound_ = std::make_unique<test::SoundLayer>(desc);
        sound_->Frame();
        MakeCursor();
    }

    void TearDown() override
    {
        // The sound layer is released first, ahead of the fixture's own teardown.
        sound_.reset();
        MenuFixture::TearDown();
    }

    void MakeCursor()
    {
        BattleMenu_CreateBallRows(nullptr, menu_);
        // Without the open archive the rows are not drawn; the frame is.
        CursorFrame_LoadGraphics(system_->spriteSystem, system_->spriteManager, system_->paletteData, BATTLE_HEAP,
            20411, 20035, 20405, 20394);
        // TargetCursorTest comes through here a second time after Double(). A frame the menu still
        // holds is kept, so its pointer is not overwritten and lost.
        if (menu_->cursor == nullptr) {
            menu_->cursor = CursorFrame_New(system_->spriteSystem, system_->spriteManager, BATTLE_HEAP, 20411, 20035,
                20405, 20394, 5, 0);
        }
        ASSERT_NE(menu_->cursor, nullptr);
        // Corners() follows these sprite pointers unchecked, so a missing one has to show up here.
        for (SpriteHandle *corner : menu_->cursor->sprites) {
            ASSERT_NE(corner, nullptr) << "the frame's members are in archive 27";
        }
    }

    // Whether sound 1500 started since the last look.
    bool Beeped()
    {
        // Each call runs one sound frame and looks only at what that frame prepared. Asking
        // therefore uses the sound up: a second call does not report the same beep again.
        const std::vector<u32> ids = sound_->Prepared(sound_->Frame());
        return std::find(ids.begin(), ids.end(), MENU_CURSOR_SOUND) != ids.end();
    }

    // Passes 0, the key-reading call. Tests that want the starting cell call the handler
    // themselves with 1.
    s32 Keys(s32 (*handler)(BattleMenu *, u32), SimButton button)
    {
        Press(button);
        return handler(menu_, 0);
    }

    // Writes the cell with no range check, so tests can also start from cells outside the grid.
    void At(s32 row, s32 column)
    {
        menu_->cursorRow = static_cast<s8>(row);
        menu_->cursorColumn = static_cast<s8>(column);
    }

    // The four corners' positions on the lower screen.
    std::vector<std::pair<s16, s16>> Corners(u32 count = 4)
    {
        // The order is top left, top right, bottom left, bottom right, as x and y. The fifth
        // corner is left out unless a larger count is asked for.
        std::vector<std::pair<s16, s16>> out;
        for (u32 i = 0; i < count; i++) {
            s16 x = 0, y = 0;
            SpriteSystem_GetSpritePositionWithSubOffset(menu_->cursor->sprites[i]->sprite, &x, &y,
                BATTLE_MENU_SUB_OFFSET * 4096);
            out.emplace_back(x, y);
        }
        return out;
    }

    std::unique_ptr<test::SoundLayer> sound_;
};

// The grid is read row by row, two columns wide: 1 2, then blocked and 3, then 4 4. Down from the
// top left skips 0xFF and lands in row 2. The bottom row is one button over two cells, so right
// from its left half changes nothing, not even the column.
TEST_F(MenuCursorTest, TheGridMoverStepsSkipsBlockedCellsAndStaysSilentWhenNothingMoves)
{
    // 2 x 3 with a blocked cell in the middle of the left column.
    const u8 grid[] = { 1, 2, 0xFF, 3, 4, 4 };
    struct Case {
        const char *name;
        s32 row, column;
        SimButton key;
        u32 answer;
        s32 endRow, endColumn;
    };
    const Case cases[] = {
        { "up at the top", 0, 0, SIM_BUTTON_UP, MENU_CURSOR_NONE, 0, 0 },
        { "down past a blocked cell", 0, 0, SIM_BUTTON_DOWN, MENU_CURSOR_DOWN, 2, 0 },
        { "up past a blocked cell", 2, 0, SIM_BUTTON_UP, MENU_CURSOR_UP, 0, 0 },
        { "right", 0, 0, SIM_BUTTON_RIGHT, MENU_CURSOR_RIGHT, 0, 1 },
        { "left at the edge", 1, 1, SIM_BUTTON_LEFT, MENU_CURSOR_NONE, 1, 1 },
        { "inside one button is no move", 2, 0, SIM_BUTTON_RIGHT, MENU_CURSOR_NONE, 2, 0 },
        { "a cursor outside the grid is clamped first", 7, 9, SIM_BUTTON_A, MENU_CURSOR_A, 2, 1 },
        { "B", 1, 1, SIM_BUTTON_B, MENU_CURSOR_B, 1, 1 },
        { "down at the bottom", 2, 1, SIM_BUTTON_DOWN, MENU_CURSOR_NONE, 2, 1 },
    };
    for (const Case &c : cases) {
        // Called to use up a beep left by the case before, which would otherwise count for this
        // one.
        Beeped();
        At(c.row, c.column);
        Press(c.key);
        // Width comes before height: the cursor at row 7, column 9 is clamped to row 2, column 1
        // before the key is looked at.
        EXPECT_EQ(BattleMenu_MoveGridCursor(menu_, 2, 3, grid), c.answer) << c.name;
        EXPECT_EQ(menu_->cursorRow, c.endRow) << c.name;
        EXPECT_EQ(menu_->cursorColumn, c.endColumn) << c.name;
        // Relies on the order of the answers: the directions are numbered from MENU_CURSOR_RIGHT
        // up, with none, A and B below it. Clamping alone makes no sound.
        const bool moved = c.answer >= MENU_CURSOR_RIGHT;
        EXPECT_EQ(Beeped(), moved) << c.name;
    }
}

// The screen is three columns by two rows, with fight across the whole top row. A plain grid would
// treat left and right there as moves inside one button; this handler sends them down to the
// bottom corners instead. Up from the bottom middle stays put although fight lies above it.
TEST_F(MenuCursorTest, TheCommandScreenMovesFromFightSidewaysAndNeverUpFromTheBottomMiddle)
{
    OnScreen(BATTLE_MENU_COMMAND, 0);
    struct Case {
        const char *name;
        s32 row, column;
        SimButton key;
        s32 endRow, endColumn;
        bool sound;
    };
    const Case cases[] = {
        { "left from fight goes to bag", 0, 1, SIM_BUTTON_LEFT, 1, 0, true },
        { "right from fight goes to party", 0, 0, SIM_BUTTON_RIGHT, 1, 2, true },
        { "down from a fresh cursor reaches bag", 0, 0, SIM_BUTTON_DOWN, 1, 0, true },
        { "up from bag goes to fight", 1, 0, SIM_BUTTON_UP, 0, 0, true },
        { "up from party goes to fight", 1, 2, SIM_BUTTON_UP, 0, 2, true },
        { "up from the bottom-middle does nothing", 1, 1, SIM_BUTTON_UP, 1, 1, false },
        { "up at the top is silent", 0, 1, SIM_BUTTON_UP, 0, 1, false },
    };
    for (const Case &c : cases) {
        Beeped();
        At(c.row, c.column);
        // A move is no answer, so -1 comes back whether or not the cursor moved; the cell and the
        // sound tell the two apart.
        EXPECT_EQ(Keys(BattleMenu_CommandKeys, c.key), -1) << c.name;
        EXPECT_EQ(menu_->cursorRow, c.endRow) << c.name;
        EXPECT_EQ(menu_->cursorColumn, c.endColumn) << c.name;
        EXPECT_EQ(Beeped(), c.sound) << c.name;
    }
}

TEST_F(MenuCursorTest, ACommandScreenAnswersItsCellAndBIsBackOnlyWhenTheButtonSaysBack)
{
    OnScreen(BATTLE_MENU_COMMAND, 0);
    At(1, 2);
    EXPECT_EQ(Keys(BattleMenu_CommandKeys, SIM_BUTTON_A), 2) << "party";
    // B depends on backLabel and not on the cell: the cursor stays on party for both presses, and
    // only the label changes the answer from -1 to 3.
    menu_->backLabel = 0;
    EXPECT_EQ(Keys(BattleMenu_CommandKeys, SIM_BUTTON_B), -1) << "the first battler's run";
    menu_->backLabel = 1;
    EXPECT_EQ(Keys(BattleMenu_CommandKeys, SIM_BUTTON_B), 3) << "the partner's back button";
    // Row 2, column 5 is clamped to row 1, column 2, and up then leads to row 0 in the same
    // column.
    At(2, 5);
    EXPECT_EQ(Keys(BattleMenu_CommandKeys, SIM_BUTTON_UP), -1) << "a cursor from a taller grid is clamped first";
    EXPECT_EQ(menu_->cursorRow, 0);
    EXPECT_EQ(menu_->cursorColumn, 2);
    OnScreen(BATTLE_MENU_FIGHT_ONLY, 0);
    At(0, 0);
    EXPECT_EQ(Keys(BattleMenu_CommandKeys, SIM_BUTTON_DOWN), -1);
    EXPECT_EQ(menu_->cursorRow, 0) << "the fight-only screen has one cell";
    EXPECT_EQ(Keys(BattleMenu_CommandKeys, SIM_BUTTON_A), 0);
}

TEST_F(MenuCursorTest, TheMoveChosenLastIsWhereTheCursorStartsAndAnEmptySlotSendsItHome)
{
    OnScreen(BATTLE_MENU_MOVES_SCREEN, 0);
    const u16 fourMoves[4] = { 33, 45, 52, 10 };
    // The moves must be in the parameters before the starting call below, which checks that the
    // remembered slot still holds one.
    std::memcpy(menu_->params, fourMoves, sizeof fourMoves);
    // Move answers count from 1, with 0 for back. Move 4 is index 3, and in two columns that gives
    // row 3 / 2 = 1 and column 3 % 2 = 1.
    BattleMenu_RememberMoveCursor(menu_, 4);
    u8 *memory = Memory(0);
    EXPECT_EQ(memory[MENU_MEMORY_MOVE_COLUMN], 1);
    EXPECT_EQ(memory[MENU_MEMORY_MOVE_ROW], 1);
    BattleMenu_RememberMoveCursor(menu_, 0);
    EXPECT_EQ(memory[MENU_MEMORY_MOVE_ROW], 1) << "back is not remembered";

    // Cleared so that the 1, 1 expected below can only have come from the memory.
    menu_->cursorRow = menu_->cursorColumn = 0;
    EXPECT_EQ(BattleMenu_MoveKeys(menu_, 1), -1);
    EXPECT_EQ(menu_->cursorRow, 1);
    EXPECT_EQ(menu_->cursorColumn, 1);
    EXPECT_EQ(Corners(), (std::vector<std::pair<s16, s16>> { { 136, 96 }, { 247, 96 }, { 136, 136 }, { 247, 136 } }));
    EXPECT_EQ(Keys(BattleMenu_MoveKeys, SIM_BUTTON_A), 4);

    // The memory still points at slot 4, which is now 0, an empty slot. The start falls back to
    // move 1 and rewrites the memory too, so the old cell does not return when a fourth move does.
    const u16 twoMoves[4] = { 33, 45, 0, 0 };
    std::memcpy(menu_->params, twoMoves, sizeof twoMoves);
    menu_->cursorRow = menu_->cursorColumn = 0;
    BattleMenu_MoveKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorRow, 0);
    EXPECT_EQ(menu_->cursorColumn, 0);
    EXPECT_EQ(memory[MENU_MEMORY_MOVE_ROW], 0) << "the memory starts over on move 1";
    EXPECT_EQ(Keys(BattleMenu_MoveKeys, SIM_BUTTON_B), 0) << "B is back";
}

TEST_F(MenuCursorTest, TheCommandCursorIsRememberedExceptForTheBackButton)
{
    OnScreen(BATTLE_MENU_COMMAND, 0);
    u8 *memory = Memory(0);
    // Party is button 2, the right cell of the bottom row, hence column 2 and row 1.
    BattleMenu_RememberCommandCursor(menu_, 2);
    EXPECT_EQ(memory[MENU_MEMORY_COMMAND_COLUMN], 2);
    EXPECT_EQ(memory[MENU_MEMORY_COMMAND_ROW], 1);
    // This is a separate field from backLabel: backLabel decides what the B key answers, while
    // backFlag keeps button 3 from being stored.
    menu_->backFlag = 1;
    BattleMenu_RememberCommandCursor(menu_, 3);
    EXPECT_EQ(memory[MENU_MEMORY_COMMAND_COLUMN], 2) << "back is not remembered";
    menu_->backFlag = 0;
    // Fight covers three cells, and it is stored as the leftmost one, whichever cell the cursor
    // was on.
    BattleMenu_RememberCommandCursor(menu_, 0);
    EXPECT_EQ(memory[MENU_MEMORY_COMMAND_COLUMN], 0) << "the first cell of fight";
    EXPECT_EQ(memory[MENU_MEMORY_COMMAND_ROW], 0);
    BattleMenu_RememberCommandCursor(menu_, 2);
    menu_->cursorRow = menu_->cursorColumn = 0;
    BattleMenu_CommandKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorColumn, 2);
    EXPECT_EQ(menu_->cursorRow, 1);
    // The corners sit 8 pixels inside the button's box: 176 + 8 = 184 and 255 - 8 = 247 across,
    // 144 + 8 = 152 and 192 - 8 = 184 down.
    EXPECT_EQ(Corners(), (std::vector<std::pair<s16, s16>> { { 184, 152 }, { 247, 152 }, { 184, 184 }, { 247, 184 } }))
        << "the party button's box 144-192, 176-255";
}

TEST_F(MenuCursorTest, TwoChoiceAndTwoButtonScreensStartOnTheFirstButton)
{
    OnScreen(BATTLE_MENU_SWITCH_QUESTION, 0);
    BattleMenu_ChoiceKeys(menu_, 1);
    // Moves to the second button, so the A below answers 1, the same as B does from any cell tried
    // here.
    EXPECT_EQ(Keys(BattleMenu_ChoiceKeys, SIM_BUTTON_DOWN), -1);
    EXPECT_EQ(Keys(BattleMenu_ChoiceKeys, SIM_BUTTON_A), 1);
    EXPECT_EQ(Keys(BattleMenu_ChoiceKeys, SIM_BUTTON_B), 1) << "B is no";
    OnScreen(BATTLE_MENU_TWO_BUTTON, 0);
    // Left on the second row on purpose: the starting call has to bring it back to 0.
    menu_->cursorRow = 1;
    BattleMenu_TwoButtonKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorRow, 0);
    EXPECT_EQ(Keys(BattleMenu_TwoButtonKeys, SIM_BUTTON_B), -1) << "B does nothing";
    EXPECT_EQ(Keys(BattleMenu_TwoButtonKeys, SIM_BUTTON_A), 0);
}

// Sweeps the screens that have a key handler. For each, three target modes, four starting values,
// seven keys and three presses make 252 presses, and an answer must be -1 or the index of a hit
// box the screen has. The cursor is not reset between keys, so later presses start wherever
// earlier ones ended.
TEST_F(MenuCursorTest, EveryScreensKeysAnswerOnlyButtonsTheScreenHas)
{
    const SimButton keys[] = { SIM_BUTTON_UP, SIM_BUTTON_DOWN, SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT, SIM_BUTTON_A,
        SIM_BUTTON_B, SIM_BUTTON_X };
    u8 *memory = Memory(0);
    for (u32 screen = 0; screen < BATTLE_MENU_SCREENS; screen++) {
        const BattleMenuScreen *row = BattleMenu_GetScreenRow(screen);
        if (row->keys == nullptr) {
            continue;
        }
        s32 buttons = 0;
        // The hit box list carries no count; a top of 255 ends it. A list without that entry would
        // be read past its end.
        while (row->hitBoxes[buttons].top != 255) {
            buttons++;
        }
        for (u8 mode : { u8 { 0 }, u8 { 2 }, u8 { 8 } }) {
            for (u8 start : { u8 { 0 }, u8 { 1 }, u8 { 5 }, u8 { 200 } }) {
                // A memory from anywhere, even a byte no screen writes.
                std::memset(memory, start, 7);
                OnScreen(screen, 0);
                menu_->targetMode = mode;
                // As a signed byte the start value 200 becomes -56, so the handlers also meet a
                // negative row and column, not just ones that are too large.
                menu_->cursorRow = static_cast<s8>(start);
                menu_->cursorColumn = static_cast<s8>(start);
                row->keys(menu_, 1);
                for (SimButton key : keys) {
                    // Repeated presses carry the cursor to an edge of the grid and on against it.
                    for (u32 press = 0; press < 3; press++) {
                        const s32 answer = Keys(row->keys, key);
                        EXPECT_TRUE(answer == -1 || (answer >= 0 && answer < buttons))
                            << "screen " << screen << " mode " << u32 { mode } << " start " << u32 { start }
                            << " answers " << answer;
                    }
                }
            }
        }
    }
}

// Needs no menu or sprites: a mode becomes a set of four positions, and the set becomes corner
// coordinates. Mode 2 covers the top row and the bottom right cell. Its left side ends at 72 and
// its right side at 136, so a fifth corner at 144, 136 closes the inner edge. Mode 7 is the mirror
// image, closed at 112, 136. Modes 1, 3 and 5 are plain rectangles and need none.
TEST(MenuGroupFrameTest, GroupModesAreFramedAsOneWithAFifthCornerForAnLShape)
{
    struct Case {
        u32 mode;
        s16 corners[4][2];
        u8 hasExtra;
        u8 extraAnimation;
        s16 extra[2];
    };
    const Case cases[] = {
        { 1, { { 8, 16 }, { 247, 16 }, { 8, 72 }, { 247, 72 } }, 0, 0, { 0, 0 } },
        { 2, { { 8, 16 }, { 247, 16 }, { 8, 72 }, { 247, 136 } }, 1, CURSOR_CORNER_BOTTOM_LEFT, { 144, 136 } },
        { 3, { { 8, 16 }, { 247, 16 }, { 8, 136 }, { 247, 136 } }, 0, 0, { 0, 0 } },
        { 5, { { 8, 96 }, { 247, 96 }, { 8, 136 }, { 247, 136 } }, 0, 0, { 0, 0 } },
        { 7, { { 8, 16 }, { 247, 16 }, { 8, 136 }, { 247, 72 } }, 1, CURSOR_CORNER_BOTTOM_RIGHT, { 112, 136 } },
    };
    for (const Case &c : cases) {
        u8 set[4];
        TargetScreen_GetModeSet(c.mode, set);
        MenuGroupFrame frame {};
        BattleMenu_GetGroupFrame(set, &frame);
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(frame.corners[i][0], c.corners[i][0]) << "mode " << c.mode << " corner " << i;
            EXPECT_EQ(frame.corners[i][1], c.corners[i][1]) << "mode " << c.mode << " corner " << i;
        }
        EXPECT_EQ(frame.hasExtra, c.hasExtra) << "mode " << c.mode;
        // The extra corner's values are compared only when the frame says it has one.
        if (c.hasExtra != 0) {
            EXPECT_EQ(frame.extraAnimation, c.extraAnimation) << "mode " << c.mode;
            EXPECT_EQ(frame.extra[0], c.extra[0]) << "mode " << c.mode;
            EXPECT_EQ(frame.extra[1], c.extra[1]) << "mode " << c.mode;
        }
    }
}

class TargetCursorTest : public MenuCursorTest {
protected:
    void SetUp() override
    {
        // The base set-up builds its cursor before the battle becomes a double one, so MakeCursor
        // has to run again after Double().
        MenuCursorTest::SetUp();
        Double();
        MakeCursor();
    }
};

// A group is one stop for the cursor: down leaves it straight for the back button, and up returns
// to the whole group with its fifth corner.
TEST_F(TargetCursorTest, ModeTwoFramesItsGroupWithFiveCornersAndBackHidesTheFifth)
{
    TargetBlock(2, 2);
    EXPECT_EQ(BattleMenu_TargetKeys(menu_, 1), -1);
    EXPECT_EQ(Corners(), (std::vector<std::pair<s16, s16>> { { 8, 16 }, { 247, 16 }, { 8, 72 }, { 247, 136 } }));
    ASSERT_TRUE(CursorFrame_IsCornerShown(menu_->cursor, CURSOR_CORNER_EXTRA));
    s16 x = 0, y = 0;
    SpriteSystem_GetSpritePositionWithSubOffset(menu_->cursor->sprites[4]->sprite, &x, &y,
        BATTLE_MENU_SUB_OFFSET * 4096);
    EXPECT_EQ(x, 144);
    EXPECT_EQ(y, 136);
    EXPECT_EQ(SpriteHandle_GetAnimation(menu_->cursor->sprites[4]), CURSOR_CORNER_BOTTOM_LEFT);

    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_DOWN), -1);
    EXPECT_FALSE(CursorFrame_IsCornerShown(menu_->cursor, CURSOR_CORNER_EXTRA));
    EXPECT_EQ(Corners(), (std::vector<std::pair<s16, s16>> { { 16, 160 }, { 240, 160 }, { 16, 184 }, { 240, 184 } }))
        << "the back button";
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_A), 4);
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_UP), -1);
    EXPECT_TRUE(CursorFrame_IsCornerShown(menu_->cursor, CURSOR_CORNER_EXTRA));
    // The group covers positions 1, 2 and 3, and A answers with the lowest of those present.
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_A), 1) << "the group answers its first present position";
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_B), 4);
}

// Position 3 is the top left cell, 1 the top right, 0 the bottom left and 2 the bottom right, with
// back as row 2. Two tests apply to a cell: the mode's set decides whether the cursor may stand
// there, and the battler's presence decides whether A is accepted.
TEST_F(TargetCursorTest, SingleModesSkipAbsentAndUnchoosablePositionsAndRememberPerMode)
{
    // Mode 8, the foe at position 3 fainted: the cursor starts top-right.
    TargetBlock(2, 8, { 5 });
    BattleMenu_TargetKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorRow, 0);
    EXPECT_EQ(menu_->cursorColumn, 1);
    // Left reaches the fainted foe's cell (it is in the set) but A there is refused.
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_LEFT), -1);
    EXPECT_EQ(menu_->cursorColumn, 0);
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_A), -1);
    // Down from there: position 0 (the chooser itself) is not in mode 8's set.
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_DOWN), -1);
    EXPECT_EQ(menu_->cursorRow, 2) << "over the masked cell to back";
    EXPECT_EQ(Keys(BattleMenu_TargetKeys, SIM_BUTTON_A), 4);

    // Position 2 is stored as row 1, column 1 together with the mode, since a cell remembered for
    // one mode may be outside another mode's set.
    BattleMenu_RememberTargetCursor(menu_, 2);
    u8 *memory = Memory(2);
    EXPECT_EQ(memory[MENU_MEMORY_TARGET_MODE], 8);
    EXPECT_EQ(memory[MENU_MEMORY_TARGET_ROW], 1);
    EXPECT_EQ(memory[MENU_MEMORY_TARGET_COLUMN], 1);
    BattleMenu_TargetKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorRow, 1) << "the same mode starts from memory";
    EXPECT_EQ(menu_->cursorColumn, 1);
    // With no fainted battler listed this time, position 3 can be chosen again. The stored mode 8
    // does not match 11, so the remembered cell is ignored.
    TargetBlock(2, 11);
    BattleMenu_TargetKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorRow, 0) << "another mode starts on the foe at the top left";
    EXPECT_EQ(menu_->cursorColumn, 0);
    BattleMenu_RememberTargetCursor(menu_, 4);
    EXPECT_EQ(memory[MENU_MEMORY_TARGET_MODE], 8) << "back is not remembered";
}

// The screen's battler type has no battler behind it, so there is no memory to point to. The three
// remember calls must then do nothing, and the starting call must still find a cell without
// reading a memory.
TEST_F(TargetCursorTest, WithoutABattlerOfTheScreensTypeTheCursorKeepsNoMemory)
{
    TargetBlock(1, 8);
    EXPECT_EQ(BattleMenu_GetCursorMemory(menu_), nullptr);
    BattleMenu_RememberTargetCursor(menu_, 2);
    BattleMenu_RememberMoveCursor(menu_, 3);
    BattleMenu_RememberCommandCursor(menu_, 1);
    BattleMenu_TargetKeys(menu_, 1);
    EXPECT_EQ(menu_->cursorRow, 0);
}

} // namespace
