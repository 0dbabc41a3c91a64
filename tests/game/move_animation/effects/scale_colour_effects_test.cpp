/*
 * Runs the scaling, fading and flashing effects through real animation scripts and checks how long
 * they last, what they leave on the sprites and which colours they change. One fixture drives
 * effects on the battlers' pictures and keeps its own background palette; the other first scripts
 * a manager and own sprites, then the effect. Table tests pin the end frame and a digest of each
 * run, while the single tests sample attributes through onFrame_ or the returned trace. Loops over
 * several cases call Reset before each one, and changes to the environment or the battle come
 * after that reset and before the run.
 */
#include "tests/game/move_animation/effects/motion_effect_fixture.h"
#include "tests/game/move_animation/effects/sprite_effect_fixture.h"

#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/anim_movers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using test::Changes;
using test::EffectTrace;
using test::MotionEffectFixture;

// Adds a background palette filled with one known colour, 0x001F, so that a test can tell a faded
// colour from one the effect never reached.
class ScaleColourEffectsTest : public MotionEffectFixture {
protected:
    PaletteData *palette_ = nullptr;

    void SetUp() override
    {
        // The base set-up comes first, so nothing it does to environment_ can replace the palette
        // pointer stored below.
        MotionEffectFixture::SetUp();
        palette_ = PaletteData_New(test::kAnimHeap);
        PaletteData_AllocBuffers(palette_, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
        PaletteData_Fill(palette_, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0x001F, 0, 256);
        environment_.paletteData = palette_;
    }

    void TearDown() override
    {
        // The environment was handed palette_, so the base is torn down while the palette still
        // exists; freeing it first would leave a dangling pointer during that teardown.
        MotionEffectFixture::TearDown();
        PaletteData_Free(palette_);
    }

    // Reads the faded buffer, where the result of a fade lands; the unfaded buffer would not show
    // it.
    u16 Faded(u32 colour) { return PaletteData_GetFadedBuffer(palette_, PALETTE_KIND_MAIN_BG)[colour]; }
};

// One scripted run: args are the words passed to effect id, and endFrame and digest are the exact
// values expected from it.
struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    u32 endFrame;
    u64 digest;
};

TEST_F(ScaleColourEffectsTest, EachEffectRunsThroughTheScript)
{
    // The three background fades differ in palettes and colour yet share one digest, so these rows
    // pin their timing only; the colours are checked in the contest test below. The rows ending at
    // frame 2 also share a digest: that is the trace of a script whose effect had nothing to work
    // on.
    const Row rows[] = {
        { "fade the background", 33, { 0, 0, 0, 8, 0x7FFF }, 8, 0xedfb0062d7d1a603ull },
        { "fade palette 9", 33, { 2, 1, 0, 4, 0 }, 8, 0xedfb0062d7d1a603ull },
        { "fade, unknown palettes", 33, { 7, 0, 0, 8, 0 }, 8, 0xedfb0062d7d1a603ull },
        { "flash the defender", 34, { 8, 0, 2, 0x7FFF, 8, 10 }, 54, 0x8c21cacd7ba3c223ull },
        { "flash by type group", 34, { 0x802, 0, 1, 0x1F, 4, 0 }, 16, 0x315e4f8117b84083ull },
        { "flash, partner of a single battle", 34, { 4, 0, 1, 0x1F, 4, 0 }, 2, 0xdfd7f261d45e9e3ull },
        { "flash, hostile fraction", 34, { 2, 0, 1, 0x1F, 0xFFFF, 3 }, 43, 0xd72376054195672full },
        { "stretch", 42, { 264, 100, 120, 100, 80, 100, 0x50001, 0x40004 }, 18, 0x9286ac2fe7470934ull },
        { "stretch twice", 42, { 0x802, 100, 150, 100, 50, 100, 0x2, 0x30002 }, 17, 0x7bfd66bdcf62d83ull },
        { "stretch, no divisor", 42, { 264, 100, 120, 100, 80, 0, 0x50001, 0x40004 }, 4, 0xb71aea28f32c05c3ull },
        { "stretch, unknown code", 42, { 8, 100, 120, 100, 80, 100, 0x50001, 0x40004 }, 2, 0xdfd7f261d45e9e3ull },
        { "jiggle", 53, { 120, 80, 4, 4, 3 }, 19, 0x97838a18ef359a72ull },
        { "jiggle, no frames", 53, { 120, 80, 0, 0, 0 }, 8, 0xedfb0062d7d1a603ull },
        { "jiggle in x and y", 54, { 0x640078, 0x640050, 4, 0x780064, 0x500064, 4, 2 }, 18, 0x3b6a6c93e814055dull },
        // Without own sprites (their rows with them are the next test's).
        { "pulse, no own sprite", 35, { 1, 8, 100, 150, 100, 2, 0x40004, 0 }, 2, 0xdfd7f261d45e9e3ull },
        { "fade own sprites, no own manager", 38, { 15, 16, 0, 0, 16, 8 }, 2, 0xdfd7f261d45e9e3ull },
        { "shrink, no own sprites", 58, {}, 2, 0xdfd7f261d45e9e3ull },
        { "blend, no own sprite", 63, { 0x1E, 0, 2, 0, 16, 0x7FFF }, 2, 0xdfd7f261d45e9e3ull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        EffectTrace trace = RunEffect(row.id, row.args, 2000);
        // Printed before the checks, so the output holds the measured values of passing rows as
        // well as failing ones.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        // 256 is the unscaled size, 100 %. Whatever the row did, including the runs with no
        // divisor or no frames, the scale must be back there at the end.
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_SCALE_X), 256);
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_SCALE_Y), 256);
    }
}

TEST_F(ScaleColourEffectsTest, FlashHoldsOnlyAfterItsFirstFadeIn)
{
    std::vector<s32> fractions;
    // Samples the defender's fade fraction on each frame. The lambda holds a reference to a local
    // vector, so the run has to take place inside this test.
    onFrame_ = [&] { fractions.push_back(CreatureSprite_GetAttribute(all_[1], CREATURE_SPRITE_FADE_FRACTION)); };
    EffectTrace trace = RunEffect(34, { 8, 0, 2, 0x7FFF, 8, 10 });
    ASSERT_NE(trace.endFrame, 0u);
    // Runs of frames at the full fraction: the first holds 10 frames more.
    std::vector<u32> runs;
    u32 run = 0;
    for (s32 f : fractions) {
        // 8 is the full fraction asked for by the fifth argument. A run is stored only when the
        // fraction leaves 8 again, so one still open at the last sample is not counted.
        if (f == 8) {
            run++;
        } else if (run != 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    // Two runs for two flashes also proves that the second one faded back out. The size is
    // asserted first because the next line indexes both entries.
    ASSERT_EQ(runs.size(), 2u);
    // The tenth frame count comes from the last argument: runs of 12 and 2 would pass, while equal
    // runs would mean that the hold was lost or repeated.
    EXPECT_EQ(runs[0], runs[1] + 10);
}

TEST_F(ScaleColourEffectsTest, StretchStepsAtOnceHoldsAndResets)
{
    Reset();
    // The first step comes with the opcode's own frame.
    EffectTrace trace = RunEffect(42, { 264, 100, 120, 100, 80, 100, 0x50001, 0x40004 });
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> xs = trace.Of(1, CREATURE_SPRITE_SCALE_X);
    std::vector<s32> ys = trace.Of(1, CREATURE_SPRITE_SCALE_Y);
    // Index 0 is the first sample, so these two lines fail if the effect waits a frame before its
    // first step.
    EXPECT_GT(xs[0], 256);
    EXPECT_LT(ys[0], 256);
    // Out to 120 % x 80 % (307 x 204, less truncation), held 5 frames,
    // back, reset.
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 307, 1);
    // 256 * 120 / 100 is 307.2 and 256 * 80 / 100 is 204.8; the tolerance of 1 leaves room for the
    // truncation in the stepping.
    EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), 204, 1);
    const s32 peak = *std::max_element(xs.begin(), xs.end());
    // The frame that reaches the peak plus the 5 held ones makes at least 6 samples of the same
    // value. A peak that drifted by even one unit during the hold would fail here.
    EXPECT_GE(std::count(xs.begin(), xs.end(), peak), 6);
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_SCALE_X), 256);
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_SCALE_Y), 256);
    // The feet stay: the shrunk picture sits lower than its stored y.
    std::vector<s32> heights = trace.Of(1, CREATURE_SPRITE_Y);
    // Screen y grows downwards, so a largest y above the start value means that the picture was
    // moved down while it was shrunk.
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()), kStartY[1]);
}

TEST_F(ScaleColourEffectsTest, JiggleEndsItsFirstLegRightOfItsStartByItsFrames)
{
    struct Case {
        u32 frames;
        s32 dx;
    };
    // The end x depends on the frame count of a leg: 2 frames leave the sprite 2 pixels right of
    // its start, 3 and 4 leave it exactly there. The y and the scale return in each case.
    for (Case c : { Case { 2, 2 }, Case { 3, 0 }, Case { 4, 0 } }) {
        SCOPED_TRACE(c.frames);
        Reset();
        EffectTrace trace = RunEffect(53, { 120, 80, c.frames, 4, 2 });
        ASSERT_NE(trace.endFrame, 0u);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_X), kStartX[0] + c.dx);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), kStartY[0]);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_SCALE_X), 256);
    }
}

TEST_F(ScaleColourEffectsTest, PackedSizesUseTheLowByteOfTheLowerHalf)
{
    // 0x12378 in the low half: 0x78 = 120 %; the bits above the byte are
    // no size.
    EffectTrace trace = RunEffect(54, { 0x641278, 0x640064, 4, 0x780064, 0x640064, 4, 0 });
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> xs = trace.Of(0, CREATURE_SPRITE_SCALE_X);
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 307, 1);
    // The y words go from 100 to 100, so the list of changes must hold the single value 256: y
    // never moved.
    EXPECT_EQ(Changes(trace.Of(0, CREATURE_SPRITE_SCALE_Y)), std::vector<s32> { 256 });
}

TEST_F(ScaleColourEffectsTest, BackgroundFadeInAContestTakesPalettesZeroToTwo)
{
    // The mode is set before the run because it decides which palettes the background fade takes.
    MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
    EffectTrace trace = RunEffect(33, { 0, 0, 16, 16, 0x7FFF });
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_EQ(Faded(0), 0x7FFF);
    // A palette has 16 colours, so palettes 0 to 2 cover colours 0 to 47. Colour 47 is the last
    // one faded and 48, the first of palette 3, keeps the fill from SetUp.
    EXPECT_EQ(Faded(47), 0x7FFF);
    EXPECT_EQ(Faded(48), 0x001F);
}

TEST_F(ScaleColourEffectsTest, AMissingPictureStartsNoTask)
{
    // The first word of each list is the effect id and the rest are its arguments; they are split
    // again at the call. Codes 2 and 258 pick the attacker's picture here, where 8 and 264 picked
    // the defender's in the tests above.
    const std::vector<std::vector<u32>> scripts = {
        { 34, 2, 0, 1, 0x1F, 4, 0 },
        { 42, 258, 100, 120, 100, 80, 100, 0x1, 0x40004 },
        { 53, 120, 80, 4, 4, 3 },
        { 54, 0x640078, 0x640050, 4, 0x780064, 0x500064, 4, 2 },
    };
    for (const auto &words : scripts) {
        SCOPED_TRACE(words[0]);
        Reset();
        // Cleared after Reset, so that the reset cannot put the picture back.
        environment_.creatureSprites[0] = nullptr;
        EffectTrace trace = RunEffect(words[0], std::vector<u32>(words.begin() + 1, words.end()));
        // No task may be live on the first sample, and the script must still reach its end: an
        // effect that gives up must not leave the script waiting.
        EXPECT_EQ(trace.live.front(), 0u);
        EXPECT_NE(trace.endFrame, 0u);
    }
}

// The effects on own sprites: the script makes the own manager and own
// sprites 0-2 copying the defender (role 1) before the effect.
class OwnSpriteColourEffectsTest : public test::SpriteEffectFixture {
protected:
    // Builds the whole script around one effect. The manager and graphics come before the sprites
    // that need them, and an ownSprites of 0 gives a manager without sprites, which is a different
    // case from having no manager.
    test::SpriteTrace RunOwnEffect(u32 id, const std::vector<u32> &args, u32 ownSprites = 3)
    {
        test::AnimScript script;
        script.Op("own_manager").Op("own_graphics", { 0 });
        for (u32 slot = 0; slot < ownSprites; slot++) {
            script.Op("own_sprite", { 1, 0, slot, 0 });
        }
        // The effect opcode is followed by the id, the argument count and then that many words, so
        // the count must match args exactly or the next opcodes would be read from the wrong
        // place.
        script.Op("effect").Word(id).Word(static_cast<u32>(args.size()));
        for (u32 word : args) {
            script.Word(word);
        }
        // The manager is freed only after the effects have finished and one more wait, since the
        // effects work on its sprites until then.
        script.Op("wait_effects").Op("wait", { 1 }).Op("free_own_manager").Op("end");
        return RunScript(script);
    }
};

struct OwnRow {
    const char *name;
    u32 id;
    std::vector<u32> args;
    u32 ownSprites;
    u32 endFrame;
    u64 digest;
};

TEST_F(OwnSpriteColourEffectsTest, EachOwnSpriteEffectRunsThroughTheScript)
{
    // Here a run that finds nothing to do ends at frame 5 instead of 2, because the script also
    // makes and frees the manager. The fade's first word is a bit mask: 5 is binary 101, own
    // sprites 0 and 2. That fade lasts 15 frames even without sprites, whereas the pulse and the
    // blend stop at once.
    const OwnRow rows[] = {
        { "pulse own sprite 0", 35, { 1, 8, 100, 150, 100, 2, 0x40004, 0 }, 3, 31, 0xf2be371d531b6931ull },
        { "pulse on the attacker", 35, { 0, 4, 100, 50, 100, 1, 0x30003, 1 }, 3, 17, 0x24b7855319d5138cull },
        { "pulse, no divisor", 35, { 1, 8, 100, 150, 0, 2, 0x40004, 0 }, 3, 15, 0xc88c2d9e98e98661ull },
        { "pulse, own sprite 9", 35, { 1, 8, 100, 150, 100, 2, 0x40004, 9 }, 3, 5, 0xe0204dbc8dfbab2aull },
        { "pulse, no own sprite", 35, { 1, 8, 100, 150, 100, 2, 0x40004, 0 }, 0, 5, 0x98dbeb835acaf82full },
        { "fade own sprites 0 and 2", 38, { 5, 16, 0, 0, 16, 8 }, 3, 15, 0xdd2e33b8e2d67b9eull },
        { "fade, no frames", 38, { 5, 16, 0, 0, 16, 0 }, 3, 7, 0x76b6804ab0d0311eull },
        { "fade, no own sprites", 38, { 1, 16, 0, 0, 16, 8 }, 0, 15, 0x8ed19a7cbf5e7c67ull },
        { "shrink onto the defender", 58, {}, 3, 17, 0x6adee57e7255101cull },
        { "shrink, two own sprites", 58, {}, 2, 5, 0xa2a7e1ee89d75911ull },
        { "blend own sprite 0's palette", 63, { 0x2, 0, 2, 0, 16, 0x7FFF }, 3, 15, 0x3e890bae8b10dfbeull },
        { "blend, no own sprite", 63, { 0x2, 0, 2, 0, 16, 0x7FFF }, 0, 5, 0x98dbeb835acaf82full },
    };
    for (const OwnRow &row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        test::SpriteTrace trace = RunOwnEffect(row.id, row.args, row.ownSprites);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
    }
}

TEST_F(OwnSpriteColourEffectsTest, AMissingPictureStartsNoTask)
{
    struct Case {
        u32 id;
        std::vector<u32> args;
        u32 battler;
    };
    const Case cases[] = {
        { 35, { 1, 8, 100, 150, 100, 2, 0x40004, 0 }, 1 },
        { 35, { 0, 8, 100, 150, 100, 2, 0x40004, 0 }, 0 },
        { 58, {}, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " without picture " << c.battler);
        Reset();
        // The own sprites are made, hidden, without the picture.
        environment_.creatureSprites[c.battler] = nullptr;
        test::SpriteTrace trace = RunOwnEffect(c.id, c.args);
        ASSERT_NE(trace.endFrame, 0u);
        // The effect starts only after the own sprites are made, so the maximum over the whole run
        // is checked and not just the first sample.
        EXPECT_EQ(*std::max_element(trace.live.begin(), trace.live.end()), 0u);
    }
}

TEST_F(OwnSpriteColourEffectsTest, TheShrinkEndsWithItsSpritesHiddenInTheDefendersOrder)
{
    struct Case {
        const char *name;
        bool doubleBattle;
        std::vector<u32> priorities;
    };
    // Defender type 1 in a single battle, 3 in a double one.
    for (const Case &c : { Case { "single", false, { 60, 70, 50 } }, Case { "double", true, { 30, 50, 70 } } }) {
        SCOPED_TRACE(c.name);
        Reset();
        // The battle type has to be set before the run, since the expected priorities follow from
        // the defender's type.
        if (c.doubleBattle) {
            Double();
        }
        std::vector<s32> scales;
        std::vector<u32> priorities;
        onFrame_ = [&] {
            SpriteHandle *own = MoveAnim_GetOwnSprite(system_, 0);
            // The script makes slots 0, 1 and 2 in that order, so once slot 2 exists the others do
            // too. The check also skips the frames before the sprites are made and after their
            // manager is freed.
            if (own == nullptr || MoveAnim_GetOwnSprite(system_, 2) == nullptr) {
                return;
            }
            float x = 0;
            float y = 0;
            SpriteHandle_GetAffineScale(own, &x, &y);
            // Rounding to whole percent keeps a float just under 0.2 from being cut down to 19.
            scales.push_back(static_cast<s32>(std::lround(x * 100)));
            // Only the first frame with the three sprites is recorded; the priorities must already
            // be right there.
            if (priorities.empty()) {
                for (u32 i = 0; i < 3; i++) {
                    priorities.push_back(SpriteHandle_GetPriority(MoveAnim_GetOwnSprite(system_, i)));
                }
            }
            // This holds for any sampled frame without a live task, so sprites that exist and are
            // drawn while no effect runs would fail as well.
            if (MoveAnim_GetEffectTaskCount(system_) == 0) {
                for (u32 i = 0; i < 3; i++) {
                    EXPECT_EQ(SpriteHandle_GetDrawFlag(MoveAnim_GetOwnSprite(system_, i)), 0) << "hidden at the end";
                }
            }
        };
        test::SpriteTrace trace = RunOwnEffect(58, {});
        ASSERT_NE(trace.endFrame, 0u);
        EXPECT_EQ(priorities, c.priorities);
        // Guards the next line, which dereferences the smallest element and needs at least one
        // sample.
        ASSERT_FALSE(scales.empty());
        EXPECT_EQ(*std::min_element(scales.begin(), scales.end()), 20) << "100 % to 20 % over 10 frames";
    }
}

TEST_F(OwnSpriteColourEffectsTest, TheBlendTakesTheOwnSpritesPaletteRowToTheColour)
{
    u32 row = 0;
    onFrame_ = [&] {
        const s32 index = MoveAnim_GetSpritePaletteIndex(MoveAnim_GetOwnSprite(system_, 0));
        // A negative index keeps the last row found, because the own sprites are freed before the
        // script ends while the palette is read after it.
        row = index >= 0 ? static_cast<u32>(index) : row;
    };
    test::SpriteTrace trace = RunOwnEffect(63, { 0x2, 0, 4, 0, 16, 0x7FFF });
    ASSERT_NE(trace.endFrame, 0u);
    const u16 *faded = PaletteData_GetFadedBuffer(palette_, PALETTE_KIND_MAIN_OBJ);
    EXPECT_EQ(faded[row * 16 + 1], 0x7FFF) << "the own sprite's row at full white";
    // Colour 1 of the following row is looked up with 16 colours to a row; the remainder wraps row
    // 15 round to row 0 and so keeps the index inside the 256 colours.
    EXPECT_EQ(faded[((row + 1) % 16) * 16 + 1], 0x03E0) << "the other rows untouched";
    // The main list is expected to hold one task after the run; a blend task still on it would
    // make the count 2.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "no blend task left behind";
}

TEST_F(OwnSpriteColourEffectsTest, ThePulseStandsOnTheBattlersFeetAndKeepsItsLastScale)
{
    float lastX = 0;
    float lastY = 0;
    onFrame_ = [&] {
        // Once the own sprite is gone the last sampled scale stays in lastX. Had no sprite ever
        // appeared, the starting 0 would fail the check against 1.
        if (SpriteHandle *own = MoveAnim_GetOwnSprite(system_, 0)) {
            SpriteHandle_GetAffineScale(own, &lastX, &lastY);
        }
    };
    test::SpriteTrace trace = RunOwnEffect(35, { 1, 8, 100, 150, 100, 1, 0x40004, 0 });
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_NEAR(lastX, 1.0f, 0.02f) << "back from 150 %";
    // The weights sit in separate bytes, the first target's in the low one: 8 | 8 << 8 is 0x0808.
    // They are read after the end, so the pulse leaves the blend register set.
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 8u | 8u << 8) << "eva 8, evb 16 - 8";
}

} // namespace
