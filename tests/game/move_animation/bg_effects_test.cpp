#include "move_anim_fixture.h"

#include "support/creature_picture_fixture.h"

#include "game/data/creature/creature_picture.h"
#include "game/move_animation/move_effects.h"
#include "reg/reg_display.h"

#include <utility>

#include <array>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

constexpr u32 kEffectRiseOrSink = 64;
constexpr u32 kDefenderCode = 8;

class BgEffectsTest : public MoveAnimFixture {
protected:
    CreatureSpriteManager *creatures_ = nullptr;
    std::array<CreaturePictureSpec, 2> pictureTemplates_ {};

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        test::WriteCreaturePictureArchives();
        creatures_ = CreatureSprite_NewManager(test::kAnimHeap);
        ASSERT_NE(creatures_, nullptr);
        for (u32 b = 0; b < 2; b++) {
            CreatureSprite_MakeTemplate(&pictureTemplates_[b], 25, 0, b == 0 ? CREATURE_FACE_BACK : CREATURE_FACE_FRONT, 0, 0, 0);
            environment_.creatureSprites[b]
                = CreatureSprite_AddAt(creatures_, &pictureTemplates_[b], 60 + 100 * b, 120 - 60 * b, 0, b, b, nullptr, nullptr);
            ASSERT_NE(environment_.creatureSprites[b], nullptr);
        }
    }

    void TearDown() override
    {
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
        CreatureSprite_SetAttribute(environment_.creatureSprites[1], CREATURE_SPRITE_PARTIAL_HEIGHT, c.startHeight);
        CreatureSprite_SetAttribute(environment_.creatureSprites[1], CREATURE_SPRITE_Y, 60);
        AnimScript script;
        script.Effect(kEffectRiseOrSink, { kDefenderCode, c.rising, 0, 8, c.interval }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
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
    environment_.creatureSprites[1] = nullptr;
    AnimScript script;
    script.Effect(kEffectRiseOrSink, { kDefenderCode, 1, 0, 8, 1 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    EXPECT_NE(RunToEnd(5), 0u);
}

using Weights = std::pair<s32, s32>;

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
    script.Effect(44, { 0, 0, 0, 0, 8, 0, 10, 3 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    std::vector<Weights> frames;
    for (u32 n = 0; n < 12; n++) {
        Frame();
        frames.push_back(BlendWeights());
    }
    const std::vector<Weights> expected = { { 2, 29 }, { 4, 27 }, { 6, 25 }, { 8, 23 }, { 8, 21 }, { 8, 19 },
        { 8, 17 }, { 8, 15 }, { 8, 13 }, { 8, 11 }, { 8, 9 }, { 10, 7 } };
    EXPECT_EQ(frames, expected);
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
        u32 xSpeed;
        u32 decay;
        bool ends;
    };
    const Case cases[] = {
        { "a positive speed stops at the first decay", 44, 4, 3, true },
        { "a negative speed slows by 1", 45, static_cast<u32>(-2), 1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnimScript script;
        script.Effect(c.effect, { 0, 0, 0, c.xSpeed, 0, 0, 10, c.decay }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(400), 0u) << "the effect ended";
        EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    }
}

} // namespace
