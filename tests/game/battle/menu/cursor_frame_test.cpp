/*
 * Runs the battle menu's pointing hand and its corner frame through their own calls, on the menu
 * fixture's sprite system. A test makes one of the two, places it, steps the main task list where
 * frames matter, and reads back positions, draw flags and animations. The hand's tap is polled
 * before the list runs, so the answer comes one frame behind the task that raises it. Both objects
 * are also made over archive data that leaves them without sprites, where their state still has to
 * work undrawn.
 */
#include "menu_fixture.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A hand id is one above the frame id in the same slot, so the two sets share none. Loading and
// creating must be given the same ids in the same order.
constexpr s32 kHandIds[4] = { 20412, 20036, 20406, 20395 };
constexpr s32 kFrameIds[4] = { 20411, 20035, 20405, 20394 };

class CursorFrameTest : public test::MenuFixture {
protected:
    void TearDown() override
    {
        // A test makes only one of the two objects, so the other pointer arrives here still null.
        // Both calls come before the fixture's own teardown.
        PointingHand_Delete(hand_);
        CursorFrame_Delete(frame_);
        MenuFixture::TearDown();
    }

    void MakeHand()
    {
        PointingHand_LoadGraphics(system_->spriteSystem, system_->spriteManager, BATTLE_HEAP, system_->paletteData,
            kHandIds[0], kHandIds[1], kHandIds[2], kHandIds[3]);
        hand_ = PointingHand_New(system_->spriteSystem, system_->spriteManager, BATTLE_HEAP, kHandIds[0], kHandIds[1],
            kHandIds[2], kHandIds[3], 10, 0);
        // A failure here ends only this helper; the calling test carries on with a null hand.
        ASSERT_NE(hand_, nullptr);
    }

    void MakeFrame()
    {
        // The result is kept, not asserted, because one test expects the load to fail and still
        // wants the frame created.
        loaded_ = CursorFrame_LoadGraphics(system_->spriteSystem, system_->spriteManager, system_->paletteData,
            BATTLE_HEAP, kFrameIds[0], kFrameIds[1], kFrameIds[2], kFrameIds[3]);
        frame_ = CursorFrame_New(system_->spriteSystem, system_->spriteManager, BATTLE_HEAP, kFrameIds[0],
            kFrameIds[1], kFrameIds[2], kFrameIds[3], 5, 0);
        ASSERT_NE(frame_, nullptr);
    }

    // Needs a drawn hand, since it goes through the sprite unchecked. The getter takes the offset
    // times 4096, while the show call takes it plain.
    s16 HandY()
    {
        s16 x = 0, y = 0;
        SpriteSystem_GetSpritePositionWithSubOffset(hand_->sprite->sprite, &x, &y, BATTLE_MENU_SUB_OFFSET * 4096);
        return y;
    }

    // The frames (counted from 1) in which a caller running before the
    // task sees the tap.
    std::vector<u32> SeenTaps(u32 frames, std::vector<s16> *ys = nullptr)
    {
        std::vector<u32> seen;
        for (u32 frame = 1; frame <= frames; frame++) {
            if (PointingHand_WasTapped(hand_) != 0) {
                seen.push_back(frame);
            }
            RunMainList();
            // Entry i holds the height after frame i + 1, so ys[75] belongs to frame 76.
            if (ys != nullptr && hand_->sprite != nullptr) {
                ys->push_back(HandY());
            }
        }
        return seen;
    }

    PointingHand *hand_ = nullptr;
    CursorFrame *frame_ = nullptr;
    bool loaded_ = false;
};

TEST_F(CursorFrameTest, TheHandTapsAtTheFirstBobWrapAfterItsDelayAndReportsItOnce)
{
    MakeHand();
    ASSERT_NE(hand_->sprite, nullptr);
    PointingHand_ShowAtWithOffset(hand_, 128, 60, BATTLE_MENU_SUB_OFFSET);
    PointingHand_SetTapDelay(hand_, 60);
    std::vector<s16> ys;
    // The delay runs out in frame 60, the bob wraps in frame 72, the tap's
    // fifth frame is 76: the caller sees it in frame 77 only.
    EXPECT_EQ(SeenTaps(100, &ys), std::vector<u32> { 77 });
    // The bob advances 10 degrees a frame: 90 in frame 9, the wrap at 180 in frame 18. The first
    // multiple of 18 after the 60-frame delay is 72, and counting that as the tap's first frame
    // makes 76 the fifth.
    EXPECT_EQ(ys[8], 60 - 14) << "the top of the bob at 90 degrees";
    EXPECT_EQ(ys[17], 60) << "home at the wrap";
    EXPECT_EQ(ys[75], 60 + 8) << "pressed down in the tap's fifth frame";
    EXPECT_EQ(ys[78], 60 + 2) << "lifted three frames later";
    EXPECT_FALSE(PointingHand_IsShown(hand_)) << "hidden three frames after that";
    EXPECT_EQ(SpriteHandle_GetDrawFlag(hand_->sprite), 0);
}

TEST_F(CursorFrameTest, AHiddenHandCountsItsDelayButNeitherMovesNorTaps)
{
    MakeHand();
    PointingHand_ShowAt(hand_, 40, 146);
    PointingHand_SetTapDelay(hand_, 10);
    PointingHand_Hide(hand_);
    // Sixty frames outlast the delay of ten, so the tap gets requested, but with the angle held at
    // 0 no wrap comes to start it and the request stays set.
    EXPECT_TRUE(SeenTaps(60).empty());
    EXPECT_EQ(hand_->delay, 0);
    EXPECT_EQ(hand_->tapRequested, 1);
    EXPECT_EQ(hand_->angle, 0);
}

TEST_F(CursorFrameTest, WithoutItsMembersTheHandStillTapsUndrawn)
{
    // Has to be written before MakeHand loads from it. The hand object is still created, only its
    // sprite is null.
    test::WriteDataFile(Archive_GetPath(test::kPointingHandArchive), test::BuildArchive({ std::vector<u8>(4) }));
    MakeHand();
    EXPECT_EQ(hand_->sprite, nullptr);
    PointingHand_ShowAtWithOffset(hand_, 64, 22, BATTLE_MENU_SUB_OFFSET);
    PointingHand_SetTapDelay(hand_, 60);
    // The same frame as for the drawn hand: the tap's timing does not depend on the sprite.
    EXPECT_EQ(SeenTaps(100), std::vector<u32> { 77 }) << "a demonstration battle goes on";
}

TEST_F(CursorFrameTest, TheFifthCornerShowsOnlyWhenAskedAndEveryCornerHidesTogether)
{
    MakeFrame();
    ASSERT_TRUE(loaded_);
    // The arguments run left, right, top, bottom, so corner 3 lands on 240, 184.
    CursorFrame_SetRect(frame_, 16, 240, 160, 184);
    for (u32 c = 0; c < 4; c++) {
        ASSERT_NE(frame_->sprites[c], nullptr);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(frame_->sprites[c]), 1) << c;
        EXPECT_EQ(SpriteHandle_GetAnimation(frame_->sprites[c]), c) << c;
    }
    EXPECT_EQ(SpriteHandle_GetDrawFlag(frame_->sprites[CURSOR_CORNER_EXTRA]), 0);
    s16 x = 0, y = 0;
    SpriteSystem_GetSpritePositionWithSubOffset(frame_->sprites[3]->sprite, &x, &y, CURSOR_FRAME_SUB_OFFSET * 4096);
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 184);
    CursorFrame_ShowExtraCorner(frame_, 144, 136, CURSOR_CORNER_BOTTOM_LEFT, BATTLE_MENU_SUB_OFFSET);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(frame_->sprites[CURSOR_CORNER_EXTRA]), 1);
    EXPECT_EQ(SpriteHandle_GetAnimation(frame_->sprites[CURSOR_CORNER_EXTRA]), CURSOR_CORNER_BOTTOM_LEFT);
    CursorFrame_SetRect(frame_, 0, 8, 0, 8);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(frame_->sprites[CURSOR_CORNER_EXTRA]), 1) << "the corners leave the fifth";
    CursorFrame_Hide(frame_);
    for (SpriteHandle *sprite : frame_->sprites) {
        EXPECT_EQ(SpriteHandle_GetDrawFlag(sprite), 0);
    }
    EXPECT_FALSE(CursorFrame_IsCornerShown(frame_, CURSOR_CORNER_TOP_LEFT));
}

TEST_F(CursorFrameTest, ShortFrameMembersLoadNothingAndTheFrameDrawsNothing)
{
    test::WritePlatformArchive({ 80, 250, 251, 252 });
    // Must be in place before MakeFrame, or the asserts raised while loading would go uncounted.
    test::AssertCounter asserts;
    MakeFrame();
    EXPECT_FALSE(loaded_);
    EXPECT_GT(asserts.count(), 0);
    for (SpriteHandle *sprite : frame_->sprites) {
        EXPECT_EQ(sprite, nullptr);
    }
    CursorFrame_SetRect(frame_, 16, 240, 160, 184);
    CursorFrame_ShowExtraCorner(frame_, 1, 2, 3, 272);
    RunMainList();
    // The shown state is kept apart from the sprites: this corner counts as shown although its
    // sprite is null.
    EXPECT_TRUE(CursorFrame_IsCornerShown(frame_, CURSOR_CORNER_EXTRA));
    CursorFrame_Hide(frame_);
    CursorFrame_UnloadGraphics(system_->spriteManager, kFrameIds[0], kFrameIds[1], kFrameIds[2], kFrameIds[3]);
}

} // namespace
