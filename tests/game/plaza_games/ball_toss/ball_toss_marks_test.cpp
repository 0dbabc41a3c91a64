// Ball toss's 2D effects as state: placement tables, the landing markers'
// choice and rise, the tap markers, the motion curves and the combo
// display, the touch screen's cross-fade.
#include "game/plaza_games/ball_toss/ball_toss_marks.h"

#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/sound/sound.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 1.0 in fixed point with 12 fraction bits. Taps, curves and scales use it, while marker positions
// are whole pixels.
constexpr s32 kOne = 4096;

TEST(BallTossMarks, MarkersAndPlatesByOwnIndexCountAndPlayer)
{
    struct Case {
        u32 own, count, index;
        BallTossPoint marker;
        BallTossPoint plate;
    };
    // Places are relative to the viewer. Among three, the next index, wrapping round, stands at
    // the right: 2 for own 1, and 0 for own 2. Among four, 2 and 3 face each other, so each sees
    // the other at the top, matching the angles of BallToss_SideAngle. An own plate is 0, 0, just
    // like a miss, so only the marker tells those two apart.
    const Case cases[] = {
        { 0, 2, 0, { 128, 144 }, { 0, 0 } },
        { 0, 2, 1, { 128, 48 }, { 12, 2 } },
        { 1, 3, 2, { 208, 64 }, { 23, 4 } },
        { 2, 3, 0, { 208, 64 }, { 23, 4 } },
        { 2, 4, 3, { 128, 48 }, { 12, 2 } },
        { 3, 4, 0, { 208, 96 }, { 23, 6 } },
        { 3, 4, 3, { 128, 144 }, { 0, 0 } },
        // Outside the table: nothing is read beyond it.
        { 2, 2, 0, { 0, 0 }, { 0, 0 } },
        { 0, 5, 0, { 0, 0 }, { 0, 0 } },
        { 0, 4, 4, { 0, 0 }, { 0, 0 } },
        { 0, 1, 0, { 0, 0 }, { 0, 0 } },
    };
    for (const Case &c : cases) {
        const BallTossPoint m = BallToss_MarkerPos(c.own, c.count, c.index);
        const BallTossPoint p = BallToss_PlateTiles(c.own, c.count, c.index);
        // The label runs the three numbers together: 132 is own 1, count 3, index 2.
        EXPECT_EQ(m.x, c.marker.x) << c.own << c.count << c.index;
        EXPECT_EQ(m.y, c.marker.y) << c.own << c.count << c.index;
        EXPECT_EQ(p.x, c.plate.x) << c.own << c.count << c.index;
        EXPECT_EQ(p.y, c.plate.y) << c.own << c.count << c.index;
    }
    // Every own index sees itself at the bottom centre.
    for (u32 count = 2; count <= 4; count++) {
        for (u32 own = 0; own < count; own++) {
            EXPECT_EQ(BallToss_MarkerPos(own, count, own).y, 144) << count << " " << own;
        }
    }
}

TEST(BallTossMarks, LandingsTakeTheLastHiddenSpriteThenTheOldestAndRiseSixteenPixels)
{
    BallTossMarkerSet set;
    BallToss_InitMarkers(&set, { 128, 144 }, true);
    // A set has three sprites and hidden ones are taken from the end, so the landings get 2, 1 and
    // 0. No step runs in between, so all three stand at the same height when the fourth landing
    // must choose one to reuse.
    EXPECT_EQ(BallToss_ShowLanding(&set, 0, 0, 0), 2u);
    EXPECT_EQ(set.animation[2], 2);
    EXPECT_EQ(set.palette[2], 3);
    EXPECT_EQ(BallToss_ShowLanding(&set, 0, 1, 0), 1u);
    EXPECT_EQ(BallToss_ShowLanding(&set, 0, 7, 2), 0u);
    EXPECT_EQ(set.animation[0], 7) << "combo at most 2, own set, last phase";
    EXPECT_EQ(set.palette[0], 7);
    // All shown: sprite 2 has been pushed back furthest.
    EXPECT_EQ(BallToss_ShowLanding(&set, 0, 0, 0), 2u);
    BallTossMarkerSet other;
    BallToss_InitMarkers(&other, { 48, 64 }, false);
    const u32 s = BallToss_ShowLanding(&other, 2, 1, 0);
    EXPECT_EQ(other.animation[s], 9);
    EXPECT_EQ(other.palette[s], 5);
    // The first landing of this set took sprite 2, so this one gets sprite 1 and leaves the sprite
    // followed below untouched.
    EXPECT_EQ(BallToss_ShowLanding(&other, 2, -3, 2), 1u);
    EXPECT_EQ(other.animation[1], 11) << "a negative combo reads as 0";
    // Each step lifts the marker one pixel: from 64 it reaches 48 at step 16 and is hidden by the
    // next.
    for (s32 frame = 1; frame <= 16; frame++) {
        BallToss_StepMarkers(&other);
        EXPECT_EQ(BallToss_MarkerY(&other, s), 64 - frame);
    }
    BallToss_StepMarkers(&other);
    EXPECT_EQ(other.shown[s], 0) << "hidden at 17";
    // Sprite 7 does not exist; the answer is the set's base height.
    EXPECT_EQ(BallToss_MarkerY(&other, 7), 64);
}

TEST(BallTossMarks, TapsWobbleOutwardsShrinkAndEndOffTheScreen)
{
    BallTossTap taps[BALL_TOSS_TAPS] = {};
    EXPECT_EQ(BallToss_StartTap(taps, 40, 100), 0);
    EXPECT_EQ(BallToss_StartTap(taps, 200, 100), 1);
    EXPECT_EQ(taps[0].movesLeft, 1);
    EXPECT_EQ(taps[1].movesLeft, 0);
    // The marker's y is kept 512 pixels below the pen's, so 100 becomes 612.
    EXPECT_EQ(taps[0].at.y, 612 * kOne);
    for (u32 i = 2; i < BALL_TOSS_TAPS; i++) {
        BallToss_StartTap(taps, 128, 96);
    }
    EXPECT_EQ(BallToss_StartTap(taps, 1, 1), -1) << "no free marker: nothing happens";
    BallToss_StepTaps(taps);
    // Angle 190 at radius 8: cos is about -7.9, sin about -1.4.
    EXPECT_EQ(taps[0].at.x, (40 - 8) * kOne);
    EXPECT_EQ(taps[1].at.x, (200 + 8) * kOne) << "mirrored when it does not move left";
    EXPECT_EQ(taps[0].at.y, (612 - 2) * kOne);
    EXPECT_EQ(taps[0].scale, 9 * kOne / 10) << "0.9 until k reaches 11";
    // Counting starts at 1 for the step already made above.
    u32 frames = 1;
    while (taps[0].active != 0 && frames < 1000) {
        BallToss_StepTaps(taps);
        frames++;
    }
    EXPECT_LT(frames, 1000u) << "a tap marker always leaves the screen";
    EXPECT_EQ(taps[0].active, 0);
}

TEST(BallTossMarks, CurvesReachTheirEndInTheirLength)
{
    struct Case {
        s32 start, end, speed, length;
    };
    // The second curve ends where it starts, like the hop of the combo number at 48.0; the third
    // sets off with no speed; the last has no length at all.
    for (const Case c : { Case { -64 * kOne, 32 * kOne, 36 * kOne, 8 }, Case { 48 * kOne, 48 * kOne, 12 * kOne, 4 },
             Case { 0, 100 * kOne, 0, 10 }, Case { 5 * kOne, 9 * kOne, kOne, 0 } }) {
        BallTossCurve curve;
        BallToss_InitCurve(&curve, c.start, c.end, c.speed, c.length);
        // The return value tells whether the curve is over. With length 0 that is so at once and
        // the value stays at the start, so there is no end left to check.
        EXPECT_EQ(BallToss_StepCurve(&curve, 0), c.length > 0 ? 0u : 1u);
        EXPECT_EQ(curve.value, c.start);
        if (c.length == 0) {
            continue;
        }
        EXPECT_EQ(BallToss_StepCurve(&curve, c.length), 1u);
        EXPECT_NEAR(curve.value, c.end, kOne / 8) << c.start << " to " << c.end;
    }
}

TEST(BallTossMarks, TheComboDisplaySlidesInHopsAndSlidesOutAfterItsHold)
{
    BallTossComboDisplay combo;
    BallToss_InitCombo(&combo);
    // Closing a display that is already closed must not start a slide out.
    BallToss_CloseCombo(&combo);
    BallToss_StepCombo(&combo);
    EXPECT_EQ(combo.state, BALL_TOSS_COMBO_CLOSED);
    BallToss_OpenCombo(&combo, 3);
    EXPECT_EQ(combo.shown, 1);
    // Nine steps and not eight, because the slide of length 8 spends its first step on frame 0.
    for (u32 i = 0; i < 9; i++) {
        BallToss_StepCombo(&combo);
    }
    EXPECT_EQ(combo.state, BALL_TOSS_COMBO_SHOWN);
    EXPECT_NEAR(combo.x.value, 32 * kOne, kOne / 8);
    // Only the last two digits are kept, so 104 shows as 4. The update also restarts the hop,
    // which the next step makes visible and which is over by the fifth.
    BallToss_UpdateCombo(&combo, 104);
    EXPECT_EQ(combo.number, 4) << "two digits";
    EXPECT_EQ(combo.hop, 0);
    BallToss_StepCombo(&combo);
    EXPECT_NE(combo.y.value, 48 * kOne) << "the hop lifts it";
    for (u32 i = 0; i < 4; i++) {
        BallToss_StepCombo(&combo);
    }
    EXPECT_EQ(combo.y.value, 48 * kOne);
    BallToss_CloseCombo(&combo);
    EXPECT_EQ(combo.hold, 12);
    BallToss_UpdateCombo(&combo, 9);
    EXPECT_EQ(combo.number, 4) << "not rewritten while sliding out";
    u32 frames = 0;
    while (combo.state != BALL_TOSS_COMBO_CLOSED && frames < 100) {
        BallToss_StepCombo(&combo);
        frames++;
    }
    // 12 steps of hold, then the slide of 8 with its extra step for frame 0, make 21.
    EXPECT_EQ(frames, 12u + 8u + 1u);
    EXPECT_EQ(combo.shown, 0);
}

TEST(BallTossMarks, EveryTenthStrokeCrossFadesToTheNextBackground)
{
    BallTossFlash flash;
    BallToss_InitFlash(&flash, 1);
    // Nine strokes change nothing; the tenth starts the fade, and current already names background
    // 0 before the first step of it.
    for (u32 i = 0; i < 9; i++) {
        BallToss_CountStroke(&flash);
    }
    EXPECT_EQ(flash.state, 0);
    BallToss_CountStroke(&flash);
    EXPECT_EQ(flash.state, 1);
    EXPECT_EQ(flash.current, 0);
    std::vector<u8> weights;
    // The weight grows by one a step, from 1 to the full 16 at the sixteenth step. The seventeenth
    // lets the fade finish and reorder the backgrounds.
    for (u32 i = 0; i < 17; i++) {
        BallToss_StepFlash(&flash);
        weights.push_back(flash.blendWeights[1]);
    }
    EXPECT_EQ(weights.front(), 1);
    EXPECT_EQ(weights[15], 16);
    EXPECT_EQ(flash.state, 3);
    EXPECT_EQ(flash.priority[0], 2) << "the new background on top";
    EXPECT_EQ(flash.priority[2], 1);
    EXPECT_EQ(flash.priority[1], 0);
    EXPECT_EQ(flash.blendWeights[0], 0);
}

TEST(BallTossMarks, TheDemonstrationThrowsTwoBallsAndEndsWhenTheyHaveLanded)
{
    BallTossGame game;
    // Own index 1 and not 0, so the thrower check below can't pass on a field that was merely left
    // at zero.
    BallToss_InitGame(&game, 1200, 2, 1, nullptr);
    Sound_ResetEffectLog();
    BallTossDemo demo;
    BallToss_StartDemo(&demo);
    std::vector<s32> aims;
    u32 frames = 0;
    u32 most = 0;
    // The loop never steps the balls itself, so BallToss_StepDemo has to move them and end them.
    // It returns nonzero once the demonstration is over.
    while (BallToss_StepDemo(&demo, &game) == 0 && frames < 2000) {
        frames++;
        if (demo.aimShown != 0) {
            aims.push_back(demo.aim.y);
        }
        u32 active = 0;
        for (const BallTossBall &ball : game.balls) {
            active += ball.state != BALL_TOSS_BALL_FREE ? 1 : 0;
            if (ball.state != BALL_TOSS_BALL_FREE) {
                EXPECT_EQ(ball.thrown.thrower, 1) << "thrown from the own side";
                EXPECT_NE(ball.state, BALL_TOSS_BALL_OWN) << "a demonstration ball never scores";
            }
        }
        most = active > most ? active : most;
    }
    EXPECT_LT(frames, 2000u);
    EXPECT_EQ(demo.active, 0);
    EXPECT_EQ(demo.handShown, 0);
    EXPECT_EQ(demo.loops, 2);
    EXPECT_EQ(Sound_CountLoggedEffect(1616), 2u);
    // At least one ball must have been seen, or the checks inside the loop would have passed
    // without running.
    EXPECT_GE(most, 1u);
    EXPECT_EQ(game.score, 0);
    ASSERT_GE(aims.size(), 4u);
    // Positions are logged only while the aim is shown; the first move takes it up by 30 pixels.
    EXPECT_EQ(aims[0], 177);
    EXPECT_EQ(aims[1], 147) << "the hand moves two frames at a time";
    EXPECT_FALSE(BallToss_AnyBallActive(&game));
}

} // namespace
