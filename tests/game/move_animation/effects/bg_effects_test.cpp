/*
 * Plays short animation scripts, each starting one picture or background effect, and compares what
 * the effect writes to sprite attributes, blend registers, BG offsets and line tables with fixed
 * values. A test builds an AnimScript, hands it to Play, advances it with Frame and samples the
 * state after each step; RunToEnd or a bounded loop then carries the script to its end.
 * Table-driven cases run in one fixture instance, so whatever a case leaves in the sprites,
 * registers or offsets is still there when the next one starts. Tests that read scroll offsets use
 * a derived fixture that also puts a BG configuration into the environment.
 */
#include "tests/game/move_animation/effects/motion_effect_fixture.h"

#include "support/creature_picture_fixture.h"

#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/move_animation/effects/move_effects.h"
#include "reg/reg_display.h"

#include <utility>

#include <array>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

constexpr u32 kEffectRiseOrSink = 64;
// Given as the first argument of effects 64 and 67; with the default sides it selects
// creatureSprites[1], the sprite whose attributes the tests read.
constexpr u32 kDefenderCode = 8;

// Adds two real creature sprites to the animation environment, so that effects which move or clip
// a picture have something to act on. Index 0 shows its back, index 1 its front.
class BgEffectsTest : public MoveAnimFixture {
protected:
    CreatureSpriteManager *creatures_ = nullptr;
    // Kept as a member because CreatureSprite_AddAt is given a pointer to each entry, so the
    // templates last as long as the test.
    std::array<CreaturePictureSpec, 2> pictureTemplates_ {};

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        test::WriteCreaturePictureArchives();
        creatures_ = CreatureSprite_NewManager(test::kAnimHeap);
        ASSERT_NE(creatures_, nullptr);
        // Index 0 lands at (60, 120) and index 1 at (160, 60). The y of 60 is the resting height
        // that the rise, sink and reveal tests set again and measure from.
        for (u32 b = 0; b < 2; b++) {
            CreatureSprite_MakeTemplate(&pictureTemplates_[b], 25, 0, b == 0 ? CREATURE_FACE_BACK : CREATURE_FACE_FRONT, 0, 0, 0);
            environment_.creatureSprites[b]
                = CreatureSprite_AddAt(creatures_, &pictureTemplates_[b], 60 + 100 * b, 120 - 60 * b, 0, b, b, nullptr, nullptr);
            ASSERT_NE(environment_.creatureSprites[b], nullptr);
        }
    }

    void TearDown() override
    {
        // The base fixture goes down first, while the sprites its environment points to still
        // exist; freeing the manager earlier would leave those pointers dangling during the base
        // teardown.
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(creatures_);
    }

    s32 Attr(u32 b, u32 id) const { return CreatureSprite_GetAttribute(environment_.creatureSprites[b], id); }
};

// The drawn part grows by the step each action while the picture moves up
// by it, so that its bottom edge stays on one line; the bound ends it.
TEST_F(BgEffectsTest, APictureRisesFromALineAndSinksBackIntoIt)
{
    struct Case {
        const char *name;
        u32 rising;
        u32 interval;
        // Shows whether the start itself sets the height: the second case begins at 0 yet its
        // first recorded value is 80.
        s32 startHeight; // attribute 18 before the effect
        std::vector<s32> heights;
    };
    const Case cases[] = {
        { "rising by 8 every frame", 1, 1, 0, { 0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80 } },
        // The start draws the whole picture; the first action comes on frame 2.
        { "rising every second frame", 1, 2, 0, { 80, 0, 0, 8, 8, 16, 16, 24, 24, 32, 32, 40 } },
        { "sinking from the full picture", 0, 0, 0, { 80, 72, 64, 56, 48, 40, 32, 24, 16, 8, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends with another height and position, so both are put back before the
        // script starts.
        CreatureSprite_SetAttribute(environment_.creatureSprites[1], CREATURE_SPRITE_PARTIAL_HEIGHT, c.startHeight);
        CreatureSprite_SetAttribute(environment_.creatureSprites[1], CREATURE_SPRITE_Y, 60);
        AnimScript script;
        script.Effect(kEffectRiseOrSink, { kDefenderCode, c.rising, 0, 8, c.interval }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        // This frame is not recorded. The effect has already switched partial drawing on by its
        // end, and entry 0 of the lists belongs to the frame after it.
        Frame();
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_PARTIAL_DRAW), 1) << "partial drawing on at the start";
        std::vector<s32> heights;
        std::vector<s32> ys;
        for (size_t n = 0; n < c.heights.size(); n++) {
            Frame();
            heights.push_back(Attr(1, CREATURE_SPRITE_PARTIAL_HEIGHT));
            ys.push_back(Attr(1, CREATURE_SPRITE_Y));
        }
        EXPECT_EQ(heights, c.heights);
        // Each action moves the top edge: the bottom (y + height) stays put.
        for (size_t n = 2; n < ys.size(); n++) {
            // Frames between two actions are skipped, as nothing is due to move on them. The loop
            // starts at 2 because in the second case the change from 80 to 0 between entries 0 and
            // 1 is the first action leaving the whole picture, not a growth step.
            if (heights[n] != heights[n - 1]) {
                EXPECT_EQ(ys[n] + heights[n], ys[n - 1] + heights[n - 1]) << n;
            }
        }
        EXPECT_NE(RunToEnd(50), 0u) << "ends the frame after the bound";
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_PARTIAL_DRAW), 1) << "partial drawing stays on";
    }
}

TEST_F(BgEffectsTest, ARiseWithoutACreatureSpriteStartsNothing)
{
    // With no sprite to act on the effect must leave no task behind, otherwise wait_effects would
    // hold the script; five frames are then enough for it to end.
    environment_.creatureSprites[1] = nullptr;
    AnimScript script;
    script.Effect(kEffectRiseOrSink, { kDefenderCode, 1, 0, 8, 1 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    EXPECT_NE(RunToEnd(5), 0u);
}

using Weights = std::pair<s32, s32>;

// Splits the blend register into its two weights, the first target's in the low byte and the
// second target's in the high byte. A value of 0x1D02 gives { 2, 29 }.
Weights BlendWeights()
{
    const u16 alpha = DisplayRegisters.main.blend.bldalpha;
    return { alpha & 0xFF, alpha >> 8 };
}

// Effect 44 blends layer 2 in by 2 a frame toward a6 (evb down to 7),
// waits for its scroll to pass a bound, then blends out.
TEST_F(BgEffectsTest, TheOverlayBlendsInTowardItsTarget)
{
    AnimScript script;
    // The y speed of 8 is what carries the scroll to its bound; the target a6 is 10 and the x
    // speed is 0.
    script.Effect(44, { 0, 0, 0, 0, 8, 0, 10, 3 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    std::vector<Weights> frames;
    for (u32 n = 0; n < 12; n++) {
        Frame();
        frames.push_back(BlendWeights());
    }
    // The second weight drops from 31 by 2 on each of the 12 frames, 31 - 24 = 7. The first climbs
    // to 8 in four frames, holds there, and takes its last step to 10 only on the frame where the
    // second arrives at 7.
    const std::vector<Weights> expected = { { 2, 29 }, { 4, 27 }, { 6, 25 }, { 8, 23 }, { 8, 21 }, { 8, 19 },
        { 8, 17 }, { 8, 15 }, { 8, 13 }, { 8, 11 }, { 8, 9 }, { 10, 7 } };
    EXPECT_EQ(frames, expected);
    // The mask leaves out bits 6 and 7, which hold the blend mode, so only the target bits are
    // compared. 0x04 is BG2 as first target; 0x39 has bits 0, 3, 4 and 5 set for the second
    // targets.
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt & 0x3F3F, 0x3904) << "BG2 over BG0, BG3, sprites, backdrop";
    EXPECT_NE(RunToEnd(200), 0u);
    EXPECT_EQ(BlendWeights(), Weights(0, 31)) << "blended out";
}

// The speeds slow every a7 + 2 frames (a negative one by 1, a positive one
// to 0); speeds that reach 0 end the overlay, which else waited forever.
TEST_F(BgEffectsTest, TheOverlaysSpeedsDecayAndStoppedSpeedsEndIt)
{
    struct Case {
        const char *name;
        u32 effect;
        // Script arguments are unsigned words, so a negative speed is passed as its two's
        // complement.
        u32 xSpeed;
        u32 decay;
        bool ends;
    };
    // With a7 = 3 the speed 4 falls to 0 at the first decay, after 5 frames. With a7 = 1 the speed
    // -2 needs two decays, 3 frames apart, through -1 to 0.
    const Case cases[] = {
        { "a positive speed stops at the first decay", 44, 4, 3, true },
        { "a negative speed slows by 1", 45, static_cast<u32>(-2), 1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnimScript script;
        script.Effect(c.effect, { 0, 0, 0, c.xSpeed, 0, 0, 10, c.decay }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        // The y speed is 0 in both cases, so the scroll alone may not reach its bound; the end
        // depends on the x speed running out.
        EXPECT_NE(RunToEnd(400), 0u) << "the effect ended";
        EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    }
}

// The overlay's layer 2 offsets, on a BG configuration.
class BgOverlayTest : public BgEffectsTest {
protected:
    BgConfig *bg_ = nullptr;

    void SetUp() override
    {
        BgEffectsTest::SetUp();
        bg_ = Bg_NewConfig(test::kAnimHeap);
        // Set after the base SetUp and before any Play, so an effect finds the configuration when
        // it starts.
        environment_.bgConfig = bg_;
    }
    void TearDown() override
    {
        // The configuration is freed last because the environment refers to it until the base
        // teardown is done.
        BgEffectsTest::TearDown();
        Heap_Free(bg_);
    }

    // Defaults to layer 2, the one the overlay scrolls; the shake test passes the layer
    // explicitly.
    std::pair<s32, s32> Offsets(u32 layer = 2) const { return { Bg_GetXOffset(bg_, layer), Bg_GetYOffset(bg_, layer) }; }
};

// With the side flip an attacker on the opponent's side starts at
// (-a1, -a2 - 84) with both speeds negated; on the player's side, or
// without the flip, at (a1, a2 + 84).
TEST_F(BgOverlayTest, TheOverlayStartsBySideAndFlip)
{
    struct Case {
        const char *name;
        u8 attackerType;
        u32 flip;
        std::pair<s32, s32> start;
        std::pair<s32, s32> step;
    };
    // All cases use a1 = 10 and a2 = 20, so the start is (10, 20 + 84) = (10, 104), or its
    // negative when mirrored. Type 1 stands for the opponent's side, and the mirror needs both
    // that type and the flip.
    const Case cases[] = {
        { "type 1 with the flip", 1, 1, { -10, -104 }, { -3, -5 } },
        { "type 0 with the flip", 0, 1, { 10, 104 }, { 3, 5 } },
        { "type 1 without the flip", 1, 0, { 10, 104 }, { 3, 5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        environment_.battlerTypes[0] = c.attackerType;
        // Flipping the lowest bit puts the other battler on the opposite side: 1 becomes 0 and 0
        // becomes 1.
        environment_.battlerTypes[1] = static_cast<u8>(c.attackerType ^ 1);
        AnimScript script;
        // A decay of 100 puts the first slowdown 102 frames away, so the frames compared below
        // still show the full speeds of 3 and 5.
        script.Effect(44, { 5, 10, 20, 3, 5, c.flip, 10, 100 }).Op("wait", { 3 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frame();
        EXPECT_EQ(Offsets(), c.start) << "set by the creator";
        Frame();
        // The step is taken between two frames that both follow the start, which keeps the
        // creator's placement out of the difference.
        const std::pair<s32, s32> first = Offsets();
        Frame();
        EXPECT_EQ(Offsets().first - first.first, c.step.first);
        EXPECT_EQ(Offsets().second - first.second, c.step.second);
        EXPECT_NE(RunToEnd(), 0u);
    }
}

// a7 = 3: every fifth frame a speed of -4 becomes -3 (and so on to 0) and
// one of +4 becomes 0.
TEST_F(BgOverlayTest, TheOverlaysDecayStepsItsSpeedsEveryA7PlusTwoFrames)
{
    AnimScript script;
    script.Effect(44, { 5, 0, 0, static_cast<u32>(-4), 4, 0, 10, 3 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    std::vector<s32> dx;
    std::vector<s32> dy;
    // Taken after the starting frame, so that the first difference is the first scroll step and
    // not the jump to the start position.
    std::pair<s32, s32> last = Offsets();
    for (u32 n = 0; n < 22; n++) {
        Frame();
        const std::pair<s32, s32> now = Offsets();
        dx.push_back(now.first - last.first);
        dy.push_back(now.second - last.second);
        last = now;
    }
    std::vector<s32> expectedX;
    std::vector<s32> expectedY;
    // Each x speed lasts 3 + 2 = 5 frames, 20 in all. The y speed is +4 for the first five only,
    // because one decay takes a positive speed straight to 0. The two zeros added to each list
    // complete the 22 recorded frames.
    for (s32 speed : { -4, -3, -2, -1 }) {
        expectedX.insert(expectedX.end(), 5, speed);
        expectedY.insert(expectedY.end(), 5, speed == -4 ? 4 : 0);
    }
    expectedX.insert(expectedX.end(), 2, 0);
    expectedY.insert(expectedY.end(), 2, 0);
    EXPECT_EQ(dx, expectedX);
    EXPECT_EQ(dy, expectedY);
    EXPECT_NE(RunToEnd(100), 0u) << "both speeds at 0 end it";
}

// Effect 45 blends in to (16, 4) and out to (0, 31) whatever a6 is.
TEST_F(BgOverlayTest, TheFixedOverlayIgnoresItsTarget)
{
    // The targets lie below, inside and above the fixed weight of 16, so an effect that used a6
    // would stop short of 16 or go past it.
    for (u32 target : { 0u, 10u, 31u }) {
        SCOPED_TRACE(target);
        AnimScript script;
        script.Effect(45, { 5, 0, 0, 0, 40, 0, target, 100 }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        std::vector<Weights> weights;
        // The loop also stops after 200 frames, so the assertion behind it tells a finished script
        // from one that hangs.
        for (u32 n = 0; n < 200 && MoveAnim_IsRunning(system_); n++) {
            Frame();
            weights.push_back(BlendWeights());
        }
        ASSERT_FALSE(MoveAnim_IsRunning(system_));
        EXPECT_NE(std::find(weights.begin(), weights.end(), Weights(16, 4)), weights.end());
        for (const Weights &w : weights) {
            EXPECT_LE(w.first, 16);
        }
        EXPECT_EQ(weights.back(), Weights(0, 31));
    }
}

// Effect 67's three ways: the drawn part's top moves up from the line
// while the picture stays (a5 nonzero), or the picture rises (step < 0)
// or sinks (step > 0) by the step while the drawn height follows; the end
// turns partial drawing off and, rising or sinking, puts the picture back.
TEST_F(BgEffectsTest, AnEffect67RevealRisesOrSinksAndPutsThePictureBack)
{
    struct Case {
        const char *name;
        s32 step;
        u32 interval;
        u32 fromLine;
        std::vector<s32> tops;    // attribute 16 changes
        std::vector<s32> heights; // attribute 18 changes
        std::vector<s32> ys;      // attribute 1 changes
    };
    // Rising starts at 60 + 80 = 140 and moves 20 at a time; it passes 60 and reaches 40 before
    // the end puts it back, while the height stays at 80. Sinking by 30 gives 80, 50, 20 and then
    // 0, not -10, as the height is held at zero. With a step of 0 the picture is still lowered to
    // 140 first, then restored.
    const Case cases[] = {
        { "reveal from a line by 16", 16, 1, 1, { 80, 64, 48, 32, 16, 0 }, { 0, 16, 32, 48, 64, 80 }, { 60 } },
        { "rise by 20 every second frame", -20, 2, 0, { 0 }, { 0, 20, 40, 60, 80 }, { 140, 120, 100, 80, 60, 40, 60 } },
        { "sink by 30", 30, 0, 0, { 0 }, { 80, 50, 20, 0 }, { 60, 90, 120, 150, 60 } },
        { "a step of 0 ends on its first step", 0, 1, 0, { 0 }, { 0 }, { 140, 60 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreatureSprite *sprite = environment_.creatureSprites[1];
        // The rise and sink count from the current y, and the reveal must be seen switching
        // partial drawing on, so each case starts from a resting, fully drawn picture.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, 60);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_PARTIAL_DRAW, 0);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_PARTIAL_Y, 0);
        AnimScript script;
        script.Effect(67, { kDefenderCode, 0, 0, static_cast<u32>(c.step), c.interval, c.fromLine })
            .Op("wait_effects")
            .Op("end");
        ASSERT_TRUE(Play(script));
        std::vector<s32> tops;
        std::vector<s32> heights;
        std::vector<s32> ys;
        std::vector<s32> partial;
        for (u32 n = 0; n < 60 && MoveAnim_IsRunning(system_); n++) {
            Frame();
            // The partial attributes are sampled only while the effect has a task, since its end
            // switches partial drawing off. The y is sampled on every frame, so the return to 60
            // appears in the list.
            if (MoveAnim_GetEffectTaskCount(system_) != 0) {
                tops.push_back(Attr(1, CREATURE_SPRITE_PARTIAL_Y));
                heights.push_back(Attr(1, CREATURE_SPRITE_PARTIAL_HEIGHT));
                partial.push_back(Attr(1, CREATURE_SPRITE_PARTIAL_DRAW));
            }
            ys.push_back(Attr(1, CREATURE_SPRITE_Y));
        }
        ASSERT_FALSE(MoveAnim_IsRunning(system_));
        // Runs of equal values fold into one entry, so these lists give the order of the steps and
        // not how many frames each lasts.
        EXPECT_EQ(test::Changes(tops), c.tops);
        EXPECT_EQ(test::Changes(heights), c.heights);
        EXPECT_EQ(test::Changes(ys), c.ys);
        EXPECT_EQ(test::Changes(partial), std::vector<s32> { 1 });
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_PARTIAL_DRAW), 0) << "the end turns partial drawing off";
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_Y), 60);
    }
}

TEST_F(BgEffectsTest, AnEffect67WithoutACreatureSpriteStartsNothing)
{
    environment_.creatureSprites[1] = nullptr;
    AnimScript script;
    script.Effect(67, { kDefenderCode, 0, 0, 8, 1, 1 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    EXPECT_NE(RunToEnd(5), 0u);
}

// Effect 68 shakes a4 + 1 times and leaves every touched axis at 0; a5
// picks BG2, else BG3.
TEST_F(BgOverlayTest, TheLayerShakeRunsItsRepetitionsAndLeavesTheScrollAtZero)
{
    struct Case {
        const char *name;
        u32 repetitions;
        u32 toBg2;
        u32 shakes;
    };
    const Case cases[] = {
        { "a4 0 on BG3", 0, 0, 1 },
        { "a4 2 on BG2", 2, 1, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const u32 layer = c.toBg2 != 0 ? 2 : 3;
        const u32 other = c.toBg2 != 0 ? 3 : 2;
        // Only the shaken layer's x is cleared; it is the base around which the shake swings and
        // to which it returns.
        Bg_SetOffset(bg_, layer, BG_OP_SET_X, 0);
        AnimScript script;
        script.Effect(68, { 2, 0, 0, 1, c.repetitions, c.toBg2 }).Op("wait_effects").Op("wait", { 2 }).Op("end");
        ASSERT_TRUE(Play(script));
        // The offsets that must stay untouched get nonzero marks, 7 and 9, so a stray reset to 0
        // would show.
        Bg_SetOffset(bg_, other, BG_OP_SET_X, 7);
        Bg_SetOffset(bg_, layer, BG_OP_SET_Y, 9);
        std::vector<s32> xs;
        Frame();
        for (u32 n = 0; n < 60 && MoveAnim_GetEffectTaskCount(system_) != 0; n++) {
            Frame();
            xs.push_back(Offsets(layer).first);
            EXPECT_EQ(Offsets(other).first, 7) << "the other layer untouched";
        }
        EXPECT_EQ(Offsets(layer).second, 9) << "y never touched";
        EXPECT_NE(RunToEnd(), 0u);
        std::vector<s32> expected;
        // One shake is right by 2, left by 2 and back to 0. With a4 = 2 that makes three rounds,
        // or nine changes.
        for (u32 n = 0; n < c.shakes; n++) {
            expected.insert(expected.end(), { 2, -2, 0 });
        }
        EXPECT_EQ(test::Changes(xs), expected);
    }
}

// Effect 76 waves BG3's lines 0-160 by up to 32 pixels: its table is
// there from the frame after its start until a0 frames later.
TEST_F(BgEffectsTest, TheBackgroundWaveRunsItsFramesOverLinesZeroTo160)
{
    struct Case {
        u32 frames;
        u32 waving; // frames with the wave's transfer task
    };
    for (const Case &c : { Case { 1, 1 }, Case { 12, 12 } }) {
        SCOPED_TRACE(c.frames);
        AnimScript script;
        script.Effect(76, { c.frames }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        u32 waving = 0;
        s32 widest = 0;
        bool below = false;
        for (u32 n = 0; n < 40 && MoveAnim_IsRunning(system_); n++) {
            Frame();
            // Counted before the V-blank list runs below, so a task that removes itself when run
            // is still seen on this frame.
            waving += SysTask_GetUsedCount(SysTask_GetVBlankList()) != 0 ? 1 : 0;
            // The pointer is null while no wave is active; those frames add nothing to the
            // measurements.
            if (const u32 *lines = MoveEffect_GetWaveEffectBgLines(system_)) {
                for (u32 line = 0; line < 192; line++) {
                    // The low half of each word is a signed x offset: 0xFFE0 reads as -32, not
                    // 65504.
                    const s32 x = static_cast<s16>(lines[line] & 0xFFFF);
                    if (line > 161 && x != 0) {
                        below = true;
                    }
                    widest = std::max(widest, x < 0 ? -x : x);
                }
            }
            // The frame's end swaps the tables, as the game's V-blank does.
            SysTask_RunList(SysTask_GetVBlankList());
        }
        ASSERT_FALSE(MoveAnim_IsRunning(system_));
        EXPECT_EQ(waving, c.waving);
        // The amplitude is checked only for the longer wave, where several frames of the table
        // have been sampled.
        if (c.frames > 1) {
            EXPECT_GE(widest, 30) << "an amplitude of 32 pixels";
            EXPECT_LE(widest, 32);
        }
        EXPECT_FALSE(below) << "only lines 0-160 wave";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    }
}

} // namespace
