/*
 * Runs effects that work on picture copies, script sprites or the BG3 scroll, and checks the trace
 * that each run leaves. Run builds a script that first creates the copies and sprites an effect
 * needs and then starts it, and RunCopyScript plays it and records every frame. A table test pins
 * end frame and digest for many setups, including ones without the needed copies or sprites, and
 * the remaining tests read positions, colours, scales and scroll values out of the frames.
 * ResetCopies comes before the settings of each further run, since params_, environment_ and
 * system_ carry over between runs in a test.
 */
#include "tests/game/move_animation/effects/copy_effect_fixture.h"

#include "game/graphics/palette/palette_color.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using test::AnimScript;
using test::CopyTrace;

class QuakeCopyEffectsTest : public test::CopyEffectFixture {
protected:
    // Copies and script sprites are set up ahead of the effect in the same script, so they are
    // there when it starts. A count of 0 leaves that step out, which is how the tests start an
    // effect without what it works on.
    CopyTrace Run(u32 id, const std::vector<u32> &args, u32 copies, const std::vector<u32> &roles = {},
        u32 scriptSprites = 0)
    {
        AnimScript script;
        if (copies != 0) {
            OwnCopies(script, copies, roles);
        }
        if (scriptSprites != 0) {
            ScriptSprites(script, scriptSprites);
        }
        Effect(script, id, args);
        return RunCopyScript(script);
    }
};

// One run with its setup and expected outcome. setUp may be null; otherwise it runs after the
// reset and before the script is built, so it can change the battlers, the mode or the move's
// power.
struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    u32 copies;
    u32 scriptSprites;
    std::function<void()> setUp;
    u32 endFrame;
    u64 digest;
};

TEST_F(QuakeCopyEffectsTest, EachEffectRunsThroughTheScript)
{
    // The end frame tells the two kinds of outcome apart. An effect that lacks its copies, script
    // sprites or picture ends at frame 2, while a complete one needs 24 frames or more. Some
    // setups must make no difference: id 24 has the same digest in single and double battles.
    const Row rows[] = {
        { "slide grey copies", 7, {}, 4, 0, nullptr, 92, 0xc6f25fb990ad169dull },
        { "slide, the opponent attacks", 7, {}, 4, 0,
            [this] {
                // The same slide seen from the other side: it still ends at frame 92, but with a
                // different digest.
                params_.attacker = 1;
                params_.defender = 0;
            },
            92, 0x7482f5d6d7d6a6fdull },
        { "grey copy through the window", 21, {}, 2, 0, nullptr, 24, 0x45d6f7b401866047ull },
        { "shrink ghost copies", 22, {}, 3, 0, nullptr, 67, 0x94bfff7862c1bef9ull },
        { "shrink ghosts in a contest", 22, {}, 3, 0, [this] { MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST); }, 67, 0x65cf0691f31877fbull },
        { "quake with flashes", 24, {}, 0, 0, nullptr, 182, 0xb81e41ab5d4d2253ull },
        { "quake with flashes, double", 24, {}, 0, 0, [this] { Double(); }, 182, 0xb81e41ab5d4d2253ull },
        { "drift the attacker's copy", 26, { 1 }, 1, 0, nullptr, 24, 0x798e2e7a8ac1e5a3ull },
        { "drift the defender's copy", 26, { 0 }, 1, 0, nullptr, 24, 0x9181ef0203d92297ull },
        { "quake by power 90", 28, {}, 0, 0, [this] { params_.movePower = 90; }, 44, 0xc9920467227d0f7ull },
        { "quake by power 10", 28, {}, 0, 0, [this] { params_.movePower = 10; }, 44, 0x13586aa5f2a72407ull },
        { "quake by power 150, double", 28, {}, 0, 0,
            [this] {
                params_.movePower = 150;
                Double();
            },
            44, 0x11b9d0d9ee9dbea7ull },
        { "shake a sprite pair", 39, {}, 2, 0, nullptr, 44, 0xd4dadc6b2b108223ull },
        { "spring a sprite", 49, {}, 0, 2, nullptr, 33, 0xa7b0064a94627b2full },
        { "spring, the opponent attacks", 49, {}, 0, 2,
            [this] {
                params_.attacker = 1;
                params_.defender = 0;
            },
            33, 0x1eed9765664277bdull },
        { "spring in a contest", 49, {}, 0, 2, [this] { MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST); }, 33, 0x8f1d18cb22a764e9ull },
        { "slide without all copies", 7, {}, 3, 0, nullptr, 2, 0xcebf649d3da2f6f3ull },
        { "grey window without copies", 21, {}, 1, 0, nullptr, 2, 0x6a79ec7cc5eb73f3ull },
        { "ghosts without a picture", 22, {}, 3, 0, [this] { environment_.creatureSprites[0] = nullptr; }, 2, 0xdeb6cf5d573387b9ull },
        { "drift without a copy", 26, { 1 }, 0, 0, nullptr, 2, 0xc4abecb51fbcc059ull },
        { "pair without copies", 39, {}, 1, 0, nullptr, 2, 0x6a79ec7cc5eb73f3ull },
        { "spring without script sprites", 49, {}, 0, 0, nullptr, 2, 0xc4abecb51fbcc059ull },
        { "quake by power without pictures", 28, {}, 0, 0,
            [this] {
                // With both creature sprites gone this quake still runs to frame 44 like the other
                // rows of id 28, unlike the copy effects, which stop at frame 2.
                params_.movePower = 30;
                environment_.creatureSprites[0] = nullptr;
                environment_.creatureSprites[1] = nullptr;
            },
            44, 0xf72c319ddbdd72e7ull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ResetCopies();
        if (row.setUp) {
            row.setUp();
        }
        CopyTrace trace = Run(row.id, row.args, row.copies, {}, row.scriptSprites);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        // However the effect ended, early or in full, the last recorded frame must have BG3
        // unscrolled and no windows switched on.
        EXPECT_EQ(trace.frames.back().bg3x, 0);
        EXPECT_EQ(trace.frames.back().bg3y, 0);
        EXPECT_EQ(trace.frames.back().windows, 0u);
    }
}

// After the ninth slide (an even one) the copies stay 32 out on both sides
// of the attacker's x, the blend faded out to (0, 15).
TEST_F(QuakeCopyEffectsTest, TheSlidingCopiesStayWhereTheLastSlidePutThem)
{
    CopyTrace trace = Run(7, {}, 4);
    ASSERT_NE(trace.endFrame, 0u);
    // The last frame but one is used to read where the copies came to rest and how far the blend
    // had faded.
    const test::CopyFrame &last = trace.frames[trace.frames.size() - 2];
    const s32 x = kStartX[0];
    // The line movers' steps may stop a pixel short.
    EXPECT_NEAR(last.own[0].x, x + 32, 1);
    EXPECT_NEAR(last.own[1].x, x - 32, 1);
    EXPECT_NEAR(last.own[2].x, x + 32, 1);
    EXPECT_NEAR(last.own[3].x, x - 32, 1);
    // The copies are drawn higher than the battler's base y by its elevation.
    EXPECT_EQ(last.own[0].y, kStartY[0] - Attr(0, CREATURE_SPRITE_ELEVATION));
    // The shift binds tighter than the or, so this is 0 in the low byte and 15 in the high byte,
    // 0x0F00.
    EXPECT_EQ(last.blendWeights, 0u | 15u << 8);
    // The slides shorten: nine of them, the copies turning back each time.
    u32 turns = 0;
    s32 direction = 0;
    for (size_t n = 1; n < trace.frames.size(); n++) {
        const s32 d = trace.frames[n].own[0].x - trace.frames[n - 1].own[0].x;
        // Frames without movement are skipped and keep the last direction, so a pause between two
        // slides does not hide a turn. Asking for the copy in the previous frame keeps its first
        // appearance from counting as movement.
        if (d != 0 && trace.frames[n - 1].own[0].present) {
            // The first movement has no earlier direction and is no turn. Steps of +3, 0 and -3
            // count as one turn, so nine slides in alternating directions give eight.
            turns += direction != 0 && (d > 0) != (direction > 0) ? 1 : 0;
            direction = d;
        }
    }
    EXPECT_EQ(turns, 8u);
}

// Black on shakes 0, 2, 4, 6 and white on 1, 3, 5, 7, each for three
// frames; amplitudes 12 down to 0; the pictures and BG3 back at the end.
TEST_F(QuakeCopyEffectsTest, TheQuakeFlashesBlackThenWhiteAndEndsStill)
{
    std::vector<u16> colours;
    // Takes the first faded background colour on each frame during Run, which gives a list that
    // can be compared with the two flash colours.
    onFrame_ = [&] { colours.push_back(PaletteData_GetFadedBuffer(palettes_, PALETTE_KIND_MAIN_BG)[0]); };
    CopyTrace trace = Run(24, {}, 0);
    ASSERT_NE(trace.endFrame, 0u);
    // This has to equal the fixture's first background colour, as the flash colours below are
    // blended from it. The same value is expected again once the effect is over.
    const u16 base = 0x1234;
    u16 dark = 0;
    u16 light = 0;
    Palette_BlendColors(&base, &dark, 1, 10, 0x0000);
    Palette_BlendColors(&base, &light, 1, 10, 0x7FFF);
    std::vector<char> flashes;
    for (size_t n = 0; n < colours.size(); n++) {
        const char kind = colours[n] == dark ? 'b' : colours[n] == light ? 'w' : '-';
        // A flash is counted on its first frame, when the colour differs from the frame before, so
        // three equal frames give one letter. A change straight from black to white still counts
        // as a new flash.
        if (kind != '-' && (n == 0 || colours[n - 1] != colours[n])) {
            flashes.push_back(kind);
        }
    }
    EXPECT_EQ(std::string(flashes.begin(), flashes.end()), "bwbwbwbw");
    s32 widest = 0;
    for (const auto &f : trace.frames) {
        // The amplitudes shrink from shake to shake, so the largest offset over the whole run is
        // that of the first, 12 pixels.
        widest = std::max(widest, std::abs(f.bg3x));
    }
    EXPECT_EQ(widest, 12);
    // The last shake moves nothing: 21 frames still before the end.
    for (size_t n = trace.frames.size() - 21; n < trace.frames.size(); n++) {
        EXPECT_EQ(trace.frames[n].bg3x, 0) << n;
    }
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_X), kStartX[0]);
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_X), kStartX[1]);
    EXPECT_EQ(colours.back(), 0x1234);
}

// Power 10 is not in the table: 2 pixels in x and none in y; 90 gives 4
// in y and 6 in x; each leaves the pictures and BG3 as they were.
TEST_F(QuakeCopyEffectsTest, TheQuakeFollowsTheMovesPower)
{
    struct Case {
        u16 power;
        s32 x;
        s32 y;
    };
    // Besides power 10, 151 is not in the table either and gets the same 2 pixels in x and none in
    // y, so a power just above 150 does not take the strongest quake.
    for (const Case &c : { Case { 10, 2, 0 }, Case { 90, 6, 4 }, Case { 30, 3, 1 }, Case { 151, 2, 0 } }) {
        SCOPED_TRACE(c.power);
        ResetCopies();
        params_.movePower = c.power;
        CopyTrace trace = Run(28, {}, 0);
        ASSERT_NE(trace.endFrame, 0u);
        s32 x = 0;
        s32 y = 0;
        s32 pictureX = 0;
        for (size_t n = 0; n < trace.frames.size(); n++) {
            x = std::max(x, std::abs(trace.frames[n].bg3x));
            y = std::max(y, std::abs(trace.frames[n].bg3y));
            // Follows the x of battler 1's picture as a distance from its start. Its largest value
            // must match that of BG3, so background and picture shake equally far.
            pictureX = std::max(pictureX, std::abs(trace.pictures[n][1][0] - kStartX[1]));
        }
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(pictureX, c.x);
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_X), kStartX[1]);
    }
}

// In a contest script sprite 0 springs mirrored at (179, 120).
TEST_F(QuakeCopyEffectsTest, TheSpringIsMirroredInAContest)
{
    for (bool contest : { false, true }) {
        SCOPED_TRACE(contest ? "contest" : "battle");
        ResetCopies();
        if (contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        CopyTrace trace = Run(49, {}, 0, {}, 2);
        ASSERT_NE(trace.endFrame, 0u);
        u32 frames = 0;
        for (const auto &f : trace.frames) {
            // The positions are compared while both script sprites exist, which leaves out the
            // frames before their creation and after their deletion.
            if (f.script[0].present && f.script[1].present) {
                frames++;
                // A negative x scale is the mirroring, expected in a contest and not in a battle;
                // x also moves from 76 to 179.
                EXPECT_EQ(f.script[0].scaleX < 0, contest);
                EXPECT_EQ(f.script[0].x, contest ? 179 : 76);
                EXPECT_EQ(f.script[1].drawn, 0) << "the other hidden";
            }
        }
        // More than 24 frames must have passed the condition above, so the checks inside the loop
        // cannot succeed by never running.
        EXPECT_GT(frames, 24u);
        EXPECT_FALSE(trace.frames.back().script[0].present) << "both deleted at the end";
        EXPECT_FALSE(trace.frames.back().script[1].present);
    }
}

} // namespace

namespace {

// The ghosts and the spring are scaled double-size affine sprites, never cut
// down to their unscaled box.
TEST_F(QuakeCopyEffectsTest, TheScaledSpritesAreDoubleSizeAffine)
{
    struct Case {
        const char *name;
        u32 id;
        u32 copies;
        u32 scriptSprites;
    };
    // One effect that scales picture copies and one that scales a script sprite, so both kinds of
    // sprite are covered.
    const Case cases[] = {
        { "ghost copies", 22, 3, 0 },
        { "spring a sprite", 49, 0, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetCopies();
        CopyTrace trace = Run(c.id, {}, c.copies, {}, c.scriptSprites);
        ASSERT_NE(trace.endFrame, 0u);
        u32 doubled = 0;
        EXPECT_TRUE(test::OnlyDoubleSizeAffine(trace, &doubled));
        // The count shows that the run really contained double-size sprites for the check above to
        // judge.
        EXPECT_GT(doubled, 0u);
    }
}

} // namespace
