/*
 * Plays the effects that squash, flash, swing or hide the attacker's picture through a script and
 * checks what the pictures did on each frame. RunEffect returns a trace with the recorded
 * attributes, the number of live tasks per frame, the end frame and a digest. A table pins the
 * length and digest of whole runs, and the other tests look at single traits such as peaks, end
 * values and missing pictures. An end frame of 0 means that the script did not end.
 */
#include "tests/game/move_animation/effects/motion_effect_fixture.h"

#include "game/graphics/palette/palette_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace {

using test::Changes;
using test::EffectTrace;
using test::MotionEffectFixture;

class AttackerSquashEffectsTest : public MotionEffectFixture {};

// One run of an effect: its id, the argument words of the script, and the end frame and digest
// that the trace must have.
struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    u32 endFrame;
    u64 digest;
};

TEST_F(AttackerSquashEffectsTest, EachEffectRunsThroughTheScript)
{
    const Row rows[] = {
        { "resize and flash red", 5, { 150, 100, 8, 6 }, 88, 0x479b3b26ab01eef4ull },
        { "flash red at its size", 5, { 100, 100, 6, 4 }, 84, 0xa0497ab408494321ull },
        { "resize with no frames", 5, { 150, 100, 0, 0 }, 74, 0x5c98bd9598cba863ull },
        { "squash and stretch", 6, {}, 43, 0xa3d803f48f60fad2ull },
        { "pulse white", 13, {}, 31, 0x3221153833da7303ull },
        { "wobble scale", 14, {}, 30, 0x4b873a52f06e4f79ull },
        { "shoot up", 15, {}, 28, 0x227a74161ac1625aull },
        { "silhouette", 16, {}, 46, 0x6ed3f606ed16bba3ull },
        { "hop", 19, {}, 59, 0x728a3b6f82bb3744ull },
        { "swing", 27, { 0 }, 35, 0x3a2d3fe8b0acc97aull },
        { "shake the defender", 27, { 1, 3, 1, 0, 2 }, 13, 0x2f791ea3dea4b64bull },
        { "shake, hostile words", 27, { 1, 0xFFFF8000, 0x7FFF, 0xFFFFFFFF, 0 }, 5, 0x8146df2c341d25fbull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        EffectTrace trace = RunEffect(row.id, row.args, 2000);
        // Prints the measured values for passing rows too, so the whole table can be compared
        // after a deliberate change of timing.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
    }
}

TEST_F(AttackerSquashEffectsTest, ResizeAtItsOwnSizeTremblesFlashesThreeTimesAndHolds)
{
    std::vector<s32> fractions;
    // The trace is not asked for the fade here; the hook samples it once per frame instead. It
    // must be set before RunEffect, which plays all the frames.
    onFrame_ = [&] { fractions.push_back(CreatureSprite_GetAttribute(all_[0], CREATURE_SPRITE_FADE_FRACTION)); };
    EffectTrace trace = RunEffect(5, { 100, 100, 8, 4 });
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_EQ(Changes(trace.Of(0, CREATURE_SPRITE_SCALE_X)), std::vector<s32> { 256 });
    // Trembles: x goes 2 right and back while the first leg runs.
    std::vector<s32> xs = trace.Of(0, CREATURE_SPRITE_X);
    // Entry 0 is the frame in which the opcode runs, before the first move, so the comparison
    // starts at entry 1.
    EXPECT_EQ(std::vector<s32>(xs.begin() + 1, xs.begin() + 9),
        (std::vector<s32> { 66, 66, 64, 64, 66, 66, 64, 64 }));
    // Three flashes up to 10 and back.
    u32 peaks = 0;
    for (size_t i = 1; i < fractions.size(); i++) {
        // Counts only the frame that enters 10, so a peak held for several frames counts once.
        peaks += fractions[i] == 10 && fractions[i - 1] != 10 ? 1 : 0;
    }
    EXPECT_EQ(peaks, 3u);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_X), kStartX[0]);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), kStartY[0]);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_SCALE_Y), 256);
}

TEST_F(AttackerSquashEffectsTest, PulseWaitsForBothItsScaleAndItsFadeFourTimes)
{
    EffectTrace trace = RunEffect(13, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> scales = Changes(trace.Of(0, CREATURE_SPRITE_SCALE_X));
    // Up to 115 % (294, less the line's truncation) and back, twice.
    u32 peaks = 0;
    for (size_t i = 1; i + 1 < scales.size(); i++) {
        // Changes drops repeated values, so a held top is one entry above both its neighbours. The
        // floor of 292 leaves room for truncation below 294 and keeps small ripples from counting.
        // Growing and shrinking are pulses of their own, so four pulses make two peaks.
        peaks += scales[i] > scales[i - 1] && scales[i] > scales[i + 1] && scales[i] >= 292 ? 1 : 0;
    }
    EXPECT_EQ(peaks, 2u);
    EXPECT_EQ(scales.back(), 256);
    // A pulse lasts as long as its slower part: the fade of 6 steps by 2
    // with no delay beside 6 scale frames.
    u32 live = 0;
    for (u32 n : trace.live) {
        live += n;
    }
    // Sums the live tasks over all frames: four pulses of at least 6 frames each make 24.
    EXPECT_GE(live, 4u * 6u);
}

TEST_F(AttackerSquashEffectsTest, ShootUpLeavesTheAttackerHiddenAtItsStartWithNormalScale)
{
    EffectTrace trace = RunEffect(15, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> ys = trace.Of(0, CREATURE_SPRITE_Y);
    EXPECT_NE(std::find(ys.begin(), ys.end(), 0), ys.end()); // reached the top
    // The picture is put back at its start with normal scale but stays hidden, so a script has to
    // show it again itself.
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_HIDDEN), 1);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), kStartY[0]);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_SCALE_X), 256);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_SCALE_Y), 256);
}

TEST_F(AttackerSquashEffectsTest, SwingLeavesItsPivotAtAHundred)
{
    EffectTrace trace = RunEffect(27, { 0 });
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> angles;
    for (s32 a : trace.Of(0, CREATURE_SPRITE_ROTATION_Z)) {
        // The cast reads the angle as signed 16 bits: 61896 becomes -3640, while a value that is
        // already negative stays the same. Without it a swing to the other side could look like a
        // huge positive angle.
        angles.push_back(static_cast<s16>(a));
    }
    // Out to 20 degrees (3640, less the steps' truncation) on both sides.
    EXPECT_NEAR(*std::max_element(angles.begin(), angles.end()), 3640, 3);
    EXPECT_NEAR(*std::min_element(angles.begin(), angles.end()), -3640, 3);
    // The last swings are small: the final rows reach 5 degrees at most.
    std::vector<s32> tail(angles.end() - 6, angles.end());
    for (s32 a : tail) {
        EXPECT_LE(std::abs(a), 910);
    }
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_ROTATION_Z), 0);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_ROTATION_CENTER_Y), 100);
}

TEST_F(AttackerSquashEffectsTest, SilhouetteFadesTheBackgroundAndThePictureAndBack)
{
    PaletteData *palette = PaletteData_New(test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
    // The background starts as plain red, so both reaching white (0x7FFF) and coming back to
    // 0x001F can be told from a palette that was never touched.
    PaletteData_Fill(palette, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0x001F, 0, 256);
    environment_.paletteData = palette;
    std::vector<u16> first;
    onFrame_ = [&] { first.push_back(PaletteData_GetFadedBuffer(palette, PALETTE_KIND_MAIN_BG)[0]); };
    EffectTrace trace = RunEffect(16, {});
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_NE(std::find(first.begin(), first.end(), 0x7FFF), first.end());
    EXPECT_EQ(first.back(), 0x001F);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_FADE_FRACTION), 0);
    // The hook reads this palette on every frame, so it is freed only after RunEffect has
    // returned.
    PaletteData_Free(palette);
}

TEST_F(AttackerSquashEffectsTest, AMissingPictureStartsNoTask)
{
    for (u32 id : { 5u, 6u, 13u, 14u, 15u, 16u, 19u, 27u }) {
        SCOPED_TRACE(id);
        Reset();
        environment_.creatureSprites[0] = nullptr;
        EffectTrace trace = RunEffect(id, { 0, 150, 4, 4 });
        // No task is live on the first frame, yet the script still ends: its wait does not hang on
        // an effect that never started.
        EXPECT_EQ(trace.live.front(), 0u);
        EXPECT_NE(trace.endFrame, 0u);
    }
    // The shake needs the defender's picture too.
    Reset();
    // A first word of 1 selects the shake, which moves the defender, so here it is picture 1 that
    // is taken away.
    environment_.creatureSprites[1] = nullptr;
    EffectTrace trace = RunEffect(27, { 1, 2, 2, 0, 2 });
    EXPECT_EQ(trace.live.front(), 0u);
}

} // namespace
