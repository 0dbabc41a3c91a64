/*
 * Drives the ball rows of the battle menu through creation, wobbling, showing, hiding and choice
 * of drawing. Most tests call MakeRows first, then hand in six values or states per row, show the
 * rows, and step the main task list one frame at a time. Results are read straight from
 * menu_->ballStates and from the ball sprites. Balls 0 to 5 are the player's row and 6 to 11 the
 * opponent's.
 */
#include "menu_fixture.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BallRowsTest : public test::MenuFixture {
protected:
    void TearDown() override
    {
        // The menu goes before the archive its rows were made from, and the base fixture comes
        // last. objects_ is still null in a test that never calls MakeRows, so the close depends
        // on it.
        FreeMenu();
        if (objects_ != nullptr) {
            Archive_Close(objects_);
        }
        MenuFixture::TearDown();
    }

    void MakeRows()
    {
        objects_ = Archive_Open(test::kPlatformArchive, BATTLE_HEAP);
        // A fatal assertion leaves only this helper, so the calling test goes on after it.
        ASSERT_NE(objects_, nullptr);
        // The label palette the first screen loads before the rows.
        SpriteSystem_LoadPaletteFromOpenArchive(system_->spriteSystem, system_->spriteManager, objects_,
            test::kMenuLabelPaletteMember, 0, 7, SPRITE_SCREEN_SUB, 20023);
        BattleMenu_CreateBallRows(objects_, menu_);
    }

    bool Shown(u32 ball) { return SpriteHandle_GetDrawFlag(menu_->ballSprites[ball]) != 0; }

    s16 X(u32 ball)
    {
        s16 x = 0, y = 0;
        SpriteSystem_GetSpritePositionWithSubOffset(menu_->ballSprites[ball]->sprite, &x, &y,
            BATTLE_MENU_SUB_OFFSET * 4096);
        return x;
    }

    // Ball 0's offsets, one per frame, from its first swing on.
    std::vector<s16> Swings(u32 frames)
    {
        std::vector<s16> offsets;
        bool swinging = false;
        for (u32 f = 0; f < frames; f++) {
            RunMainList();
            // Once true, swinging stays true, so the zeros where the ball crosses its rest
            // position are kept while the still frames before the first swing are dropped. The
            // result therefore does not depend on the random pause, but it is shorter than the
            // number of frames run.
            swinging = swinging || (menu_->ballStates[0].state >= 2 && menu_->ballStates[0].offset != 0);
            if (swinging) {
                offsets.push_back(menu_->ballStates[0].offset);
            }
        }
        return offsets;
    }

    ArchiveHandle *objects_ = nullptr;
};

TEST_F(BallRowsTest, ABallWobblesFromValue87NotAt86TwiceThenWaits)
{
    MakeRows();
    for (SpriteHandle *ball : menu_->ballSprites) {
        ASSERT_NE(ball, nullptr);
    }
    ASSERT_NE(menu_->cursor, nullptr) << "the rows bring the key cursor's frame";
    // 86 and 87 sit on either side of the limit for wobbling, and 255 is the largest value a u8
    // can hold.
    const u8 values[6] = { 87, 86, 0, 0, 0, 255 };
    BattleMenu_SetBallWobbleValues(menu_, values);
    BattleMenu_ShowBallRows(menu_);
    Random_SetSeed(7);
    // By the bounds the next test checks, the first swing shows by frame 20 at the latest. 40
    // frames then leave at least 21 offsets, more than the 12 compared.
    const std::vector<s16> offsets = Swings(40);
    // 2 frames right, 4 left, 2 back; then 1 right, 2 left, 1 back.
    const std::vector<s16> first = { 384, 768, 384, 0, -384, -768, -384, 0, 384, 0, -384, 0 };
    // Must be fatal: the range built below reads first.size() elements from offsets and would run
    // past the end of a shorter vector.
    ASSERT_GE(offsets.size(), first.size());
    EXPECT_EQ(std::vector<s16>(offsets.begin(), offsets.begin() + static_cast<long>(first.size())), first);
    EXPECT_EQ(menu_->ballStates[1].state, 0) << "86 never starts";
    EXPECT_EQ(menu_->ballStates[1].offset, 0);
    // After 40 frames ball 5 may be in a pause or in a swing, so the sum accepts either.
    EXPECT_NE(menu_->ballStates[5].state + menu_->ballStates[5].pause, 0) << "255 wobbles too";
    EXPECT_EQ(X(1), 12 + 19);
}

TEST_F(BallRowsTest, TheWobblePausesTenToSeventeenFramesFirst)
{
    MakeRows();
    const u8 values[6] = { 100, 0, 0, 0, 0, 0 };
    BattleMenu_SetBallWobbleValues(menu_, values);
    BattleMenu_ShowBallRows(menu_);
    for (u32 seed = 0; seed < 16; seed++) {
        // Each seed starts from a fresh wait instead of the middle of the last swing. The second
        // field gets the same 100 that was set for ball 0 above.
        menu_->ballStates[0] = { 0, 100, 0, 0, 0, 0, 0 };
        Random_SetSeed(seed);
        u32 still = 0;
        // still also counts the frame in which the offset first leaves 0, so the range is 13 to
        // 20. The cap of 40 makes a ball that never moves fail the upper bound instead of looping
        // forever.
        while (menu_->ballStates[0].offset == 0 && still < 40) {
            RunMainList();
            still++;
        }
        // The waiting frame, the pause's frames and its last, then the swing.
        EXPECT_GE(still, 10u + 3u) << seed;
        EXPECT_LE(still, 17u + 3u) << seed;
    }
}

TEST_F(BallRowsTest, AHiddenRowKeepsItsBallsAtRest)
{
    MakeRows();
    const u8 values[6] = { 200, 200, 200, 200, 200, 200 };
    BattleMenu_SetBallWobbleValues(menu_, values);
    // 60 frames are three times the longest wait before a swing, so a ball that ignored its hidden
    // row would have moved by now.
    for (u32 f = 0; f < 60; f++) {
        RunMainList();
    }
    for (const BattleMenuBallState &ball : menu_->ballStates) {
        EXPECT_EQ(ball.state, 0);
        EXPECT_EQ(ball.offset, 0);
    }
    BattleMenu_ShowBallRows(menu_);
    BattleMenu_HideBallRows(menu_);
    for (u32 ball = 0; ball < BATTLE_MENU_BALLS; ball++) {
        EXPECT_FALSE(Shown(ball)) << ball;
    }
}

TEST_F(BallRowsTest, AWildBattleShowsThePlayersRowOnlyAndTheStatesPickTheDrawings)
{
    MakeRows();
    BattleMenu_ShowBallRows(menu_);
    for (u32 ball = 0; ball < BATTLE_MENU_BALLS; ball++) {
        EXPECT_EQ(Shown(ball), ball < 6) << ball;
    }
    const u8 player[6] = { 1, 2, 3, 0, 4, 255 };
    const u8 opponent[6] = { 3, 3, 2, 1, 0, 0 };
    BattleMenu_SetBallStates(menu_, player, opponent);
    // State 1 picks drawing 1, 2 picks 3, 3 picks 2, and 0 picks 0. States past 3, here 4 and 255,
    // also fall to drawing 0.
    const u32 expected[12] = { 1, 3, 2, 0, 0, 0, 2, 2, 3, 1, 0, 0 };
    for (u32 ball = 0; ball < BATTLE_MENU_BALLS; ball++) {
        EXPECT_EQ(SpriteHandle_GetAnimation(menu_->ballSprites[ball]), expected[ball]) << ball;
    }
    // The opponent's row runs leftward in steps of 12, so ball 11 stands at 186. Its balls have
    // their places even while the row is not shown.
    EXPECT_EQ(X(6), 246);
    EXPECT_EQ(X(11), 246 - 12 * 5);
}

TEST_F(BallRowsTest, ATrainerBattleShowsBothRows)
{
    Double();
    MakeRows();
    BattleMenu_ShowBallRows(menu_);
    for (u32 ball = 0; ball < BATTLE_MENU_BALLS; ball++) {
        EXPECT_TRUE(Shown(ball)) << ball;
    }
}

TEST_F(BallRowsTest, MissingBallMembersLeaveTheRowsUndrawnAndASecondCreationChangesNothing)
{
    // The file has to be rewritten before MakeRows opens it.
    test::WritePlatformArchive({ 204, 205, 206, 207, 208, 209 });
    {
        // The inner scope keeps the failed checks of this creation apart from those of the second
        // one, which a new counter takes below.
        test::AssertCounter asserts;
        MakeRows();
        EXPECT_GT(asserts.count(), 0);
    }
    for (SpriteHandle *ball : menu_->ballSprites) {
        EXPECT_EQ(ball, nullptr);
    }
    const u8 values[6] = { 200, 200, 200, 200, 200, 200 };
    BattleMenu_SetBallWobbleValues(menu_, values);
    BattleMenu_SetBallStates(menu_, values, values);
    BattleMenu_ShowBallRows(menu_);
    for (u32 f = 0; f < 30; f++) {
        RunMainList();
    }
    EXPECT_EQ(menu_->ballStates[0].state, 0) << "an undrawn ball counts as hidden";
    SysTask *task = menu_->ballRowTask;
    test::AssertCounter asserts;
    BattleMenu_CreateBallRows(objects_, menu_);
    // The second call is refused with a single failed check, and the unchanged pointer shows that
    // no other task took the first one's place.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(menu_->ballRowTask, task);
}

TEST_F(BallRowsTest, RowCallsBeforeTheRowsExistAreFailedChecksThatChangeNothing)
{
    test::AssertCounter asserts;
    BattleMenu_ShowBallRows(menu_);
    BattleMenu_HideBallRows(menu_);
    BattleMenu_DeleteBallRows(menu_);
    // Three calls give two failed checks in all, so at least one of them accepts missing rows
    // silently.
    EXPECT_EQ(asserts.count(), 2);
}

} // namespace
