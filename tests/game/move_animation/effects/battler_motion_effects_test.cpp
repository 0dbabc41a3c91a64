/*
 * Plays the effects that tilt, orbit, shake, blink and slide the battlers' pictures and compares
 * the traces with known lengths, digests and positions. Each run goes through RunEffect, which
 * plays a script to its end and records the pictures frame by frame. Reset comes before each run
 * in a loop, except where a slide back must start from where the slide out ended. Starts that find
 * nothing to move are tested as well: they must create no task, change no picture and still let
 * the script end.
 */
#include "tests/game/move_animation/effects/motion_effect_fixture.h"

#include "game/graphics/bg/bg_config.h"
#include "game/move_animation/effects/anim_movers.h"

#include <cstdio>

namespace {

using test::Changes;
using test::EffectTrace;
using test::MotionEffectFixture;

class BattlerMotionEffectsTest : public MotionEffectFixture {};

// Has other fields than the Row of the squash tests; the unnamed namespace keeps the two types
// apart when both are linked into one program.
struct Row {
    const char *name;
    u32 id;
    // Many of these words hold a picture code: 2 is the attacker, 8 the defender and 4 a partner,
    // in some effects with 256 added. 264 is thus the defender, and 0x10A (256 + 8 + 2) both
    // pictures.
    std::vector<u32> args;
    bool isDouble;
    u32 endFrame;
    u64 digest;
};

// Each effect through opcode 45: its length and the digest of its trace.
// Hostile words (no frames, codes outside the row's list, partners in a
// single battle) are rows too: each ends, and a start that finds nothing
// to move leaves every picture as it was.
TEST_F(BattlerMotionEffectsTest, EachEffectRunsThroughTheScript)
{
    // The rows that end on frame 2 all have the same digest, since their starts find nothing to
    // move and the pictures stay as they were. The orbit and the slide with no frames share
    // another one, with end frame 4.
    const Row rows[] = {
        { "tilt the attacker", 4, { 0, 3640, 4, 3 }, false, 14, 0x897e0fbe485fc763ull },
        { "tilt the defender about a point", 4, { 0, 2730, 3, 1, 12, 20 }, false, 12, 0x47d1804771b50c23ull },
        { "tilt with no frames", 4, { 0, 3640, 0, 0 }, false, 6, 0xd753ed3d8e123113ull },
        { "tilt, hostile frames", 4, { 0xFFFFFFFF, 0x7FFFFFFF, 1, 2 }, false, 8, 0x25339a7e8fe35ea3ull },
        { "orbit the attacker", 10, { 1, 8, 2 }, false, 12, 0xa171b5aa65c763f1ull },
        { "orbit the defender twice", 10, { 2, 6, 8 }, false, 16, 0x9f6c8e625337ec5bull },
        { "orbit, unknown code", 10, { 1, 8, 3 }, false, 2, 0xdfd7f261d45e9e3ull },
        { "orbit, no frames", 10, { 0, 0, 8 }, false, 4, 0xb71aea28f32c05c3ull },
        { "shake both pictures", 36, { 3, 1, 0, 2, 0x10A }, false, 14, 0x49236ffcb99ae073ull },
        { "shake, no cycles", 36, { 3, 1, 0, 0, 0x10A }, false, 6, 0x60f15f3049067723ull },
        { "blink", 50, { 2, 1 }, false, 13, 0x39eda98f6efded2full },
        { "slide", 51, { 6, 24, 264 }, false, 12, 0x401165f833cd5be7ull },
        { "slide the partner of a single battle", 51, { 6, 24, 260 }, false, 2, 0xdfd7f261d45e9e3ull },
        { "slide the partner", 51, { 6, 24, 260 }, true, 12, 0x8e5be87069e0701full },
        { "slide, unknown code", 51, { 6, 24, 8 }, false, 2, 0xdfd7f261d45e9e3ull },
        { "slide now", 52, { 5, 0xFFFFFFF0, 258 }, false, 9, 0xc67be84e61daa007ull },
        { "slide now, no frames", 52, { 0, 40, 258 }, false, 4, 0xb71aea28f32c05c3ull },
        { "slide both ways", 57, { 4, 16, 8, 264 }, false, 8, 0xe236169ba7d2893ull },
        { "orbit the target", 60, { 8, 1, 8 }, false, 12, 0x852c068c6fab1175ull },
        { "orbit the target, nothing collected", 60, { 0, 1, 8 }, false, 2, 0xdfd7f261d45e9e3ull },
        { "off the screen", 61, { 8, 8 }, false, 13, 0x2e3a2ea59e64c09full },
        { "off the screen, unknown code", 61, { 3, 8 }, false, 2, 0xdfd7f261d45e9e3ull },
        { "off the screen, no frames", 61, { 2, 0 }, false, 5, 0xca55be758a74784full },
        { "off and", 77, { 0, 2, 6 }, false, 11, 0xb0d6d221cc7954b7ull },
        { "back on", 77, { 1, 8, 6 }, false, 11, 0x180c6de1b8fec9c7ull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        // The words 6, 24, 260 appear in two rows: in a single battle they end on frame 2 with
        // nothing moved, in a double battle the partner slides until frame 12.
        if (row.isDouble) {
            Double();
        }
        EffectTrace trace = RunEffect(row.id, row.args);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
    }
}

TEST_F(BattlerMotionEffectsTest, TiltGoesOutAndBackInItsFramesThenResetsItsCentre)
{
    EffectTrace trace = RunEffect(4, { 0, 3640, 4, 3 });
    ASSERT_NE(trace.endFrame, 0u);
    // 3640 over 4 frames is 910 a frame, out and then back. Changes drops repeats, so this list
    // proves the order of the angles but not how long one is held; the table row with the same
    // words pins the length.
    EXPECT_EQ(Changes(trace.Of(0, CREATURE_SPRITE_ROTATION_Z)),
        (std::vector<s32> { 0, 910, 1820, 2730, 3640, 2730, 1820, 910, 0 }));
    // The centre is set to (40 s, 40) while it turns, then cleared.
    EXPECT_EQ(Changes(trace.Of(0, CREATURE_SPRITE_ROTATION_CENTER_X)), (std::vector<s32> { 40, 0 }));
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_ROTATION_CENTER_Y), 0);
}

TEST_F(BattlerMotionEffectsTest, OrbitMovesEightTimesAndRestoresOnTheNinthFrame)
{
    EffectTrace trace = RunEffect(10, { 1, 8, 2 });
    ASSERT_NE(trace.endFrame, 0u);
    u32 live = 0;
    for (u32 n : trace.live) {
        live += n;
    }
    // Eight moves plus the frame that puts the picture back, with one live task on each.
    EXPECT_EQ(live, 9u);
    std::vector<s32> xs = trace.Of(0, CREATURE_SPRITE_X);
    // The first move already leaves the start; the ninth frame returns.
    EXPECT_NE(xs[1], kStartX[0]);
    // The exact start must come back, not just a nearby value: a full circle in truncated steps
    // need not close by itself.
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_X), kStartX[0]);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), kStartY[0]);
}

TEST_F(BattlerMotionEffectsTest, ShakeOfTheBackgroundAloneMovesNoPicture)
{
    BgConfig *bg = Bg_NewConfig(test::kAnimHeap);
    environment_.bgConfig = bg;
    std::vector<s32> offsets;
    onFrame_ = [&] { offsets.push_back(Bg_GetXOffset(bg, 3)); };
    // The fourth word is the number of cycles and the last picks what shakes; 0x400 is background
    // layer 3 alone. One cycle by 3 goes to 3, 0, -3 and 0, after the 0 of the frame that runs the
    // opcode.
    EffectTrace trace = RunEffect(36, { 3, 0, 0, 1, 0x400 });
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_EQ(Changes(offsets), (std::vector<s32> { 0, 3, 0, -3, 0 }));
    EXPECT_EQ(Changes(trace.Of(0, CREATURE_SPRITE_X)), std::vector<s32> { kStartX[0] });
    EXPECT_EQ(Changes(trace.Of(1, CREATURE_SPRITE_X)), std::vector<s32> { kStartX[1] });
    // The hook reads the layer's offset on every frame, so the config is freed only after the run.
    Heap_Free(bg);
}

TEST_F(BattlerMotionEffectsTest, BlinkWithoutIntervalFlipsFourFramesAndEndsShown)
{
    EffectTrace trace = RunEffect(50, { 2, 0 });
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> hidden = trace.Of(0, CREATURE_SPRITE_HIDDEN);
    // Frame 1 runs the opcode; frames 2-5 flip; frame 6 ends shown.
    EXPECT_EQ(std::vector<s32>(hidden.begin(), hidden.begin() + 6), (std::vector<s32> { 0, 1, 0, 1, 0, 0 }));
    // Entry 4 is frame 5, the last flip, with the task still live; by the end of frame 6 it is
    // gone. Two blinks thus take four flips and one closing frame.
    EXPECT_EQ(trace.live[4], 1u);
    EXPECT_EQ(trace.live[5], 0u);
}

TEST_F(BattlerMotionEffectsTest, SlideOffTheScreenGoesToItsSidesEdge)
{
    struct Case {
        u32 code;
        u32 battler;
        s32 edge;
    };
    // Code 8 moves the defender out past the right side, code 2 the attacker past the left. Only x
    // changes, which the check of y confirms.
    for (Case c : { Case { 8, 1, 336 }, Case { 2, 0, -80 } }) {
        SCOPED_TRACE(c.code);
        Reset();
        EffectTrace trace = RunEffect(61, { c.code, 8 });
        ASSERT_NE(trace.endFrame, 0u);
        EXPECT_EQ(Attr(c.battler, CREATURE_SPRITE_X), c.edge);
        EXPECT_EQ(Attr(c.battler, CREATURE_SPRITE_Y), kStartY[c.battler]);
        // And back on to its home.
        EffectTrace back = RunEffect(77, { 1, c.code, 8 });
        ASSERT_NE(back.endFrame, 0u);
        // There is no Reset between the two runs, so effect 77 starts from the edge where effect
        // 61 left the picture. It must arrive at the battler's home coordinate, which is asked
        // from the system and not taken from the start position.
        EXPECT_EQ(Attr(c.battler, CREATURE_SPRITE_X), MoveAnim_GetHomeCoord(system_, c.battler, 0));
    }
}

TEST_F(BattlerMotionEffectsTest, SlideStaysWhereItArrives)
{
    struct Case {
        u32 id;
        std::vector<u32> args;
        u32 battler;
        s32 dx;
        s32 dy;
    };
    // The offsets are given as seen from the attacker. For the defender they are negated: 24
    // becomes -24 in effect 51, and effect 57 turns both 16 and 8 around.
    const Case cases[] = {
        { 51, { 6, 24, 264 }, 1, -24, 0 }, // the opponent's picture slides mirrored
        { 52, { 6, 24, 258 }, 0, 24, 0 },
        { 57, { 4, 16, 8, 264 }, 1, -16, -8 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Reset();
        EffectTrace trace = RunEffect(c.id, c.args);
        ASSERT_NE(trace.endFrame, 0u);
        // The slide must not return the picture: after the script has ended it still stands at the
        // start plus the offset.
        EXPECT_EQ(Attr(c.battler, CREATURE_SPRITE_X), kStartX[c.battler] + c.dx);
        EXPECT_EQ(Attr(c.battler, CREATURE_SPRITE_Y), kStartY[c.battler] + c.dy);
    }
}

TEST_F(BattlerMotionEffectsTest, APartnerOfASingleBattleOrAMissingPictureStartsNothing)
{
    struct Case {
        u32 id;
        std::vector<u32> args;
        bool removePictures;
    };
    // The first three rows keep both pictures and fail because 260 and 272 name partners, which a
    // single battle does not have. The others use codes that would work, but with the pictures
    // removed.
    const Case cases[] = {
        { 51, { 6, 24, 260 }, false },
        { 52, { 6, 24, 272 }, false },
        { 57, { 6, 24, 0, 260 }, false },
        { 4, { 0, 100, 4, 0 }, true },
        { 10, { 1, 8, 8 }, true },
        { 50, { 2, 1 }, true },
        { 51, { 6, 24, 264 }, true },
        { 57, { 6, 24, 0, 264 }, true },
        { 60, { 8, 1, 8 }, true },
        { 61, { 8, 8 }, true },
        { 77, { 1, 8, 8 }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Reset();
        if (c.removePictures) {
            environment_.creatureSprites[0] = nullptr;
            environment_.creatureSprites[1] = nullptr;
        }
        // Taken after Reset and after the pointers are cleared, so the comparison below covers
        // only what the effect itself did.
        const test::PictureState before = State(1);
        EffectTrace trace = RunEffect(c.id, c.args);
        EXPECT_EQ(trace.live.front(), 0u);
        EXPECT_NE(trace.endFrame, 0u);
        EXPECT_EQ(State(1), before);
    }
}

} // namespace
