/*
 * Plays short scripts of the small helper effects (holds, hiding, placing, greying) and checks the
 * task counts, picture attributes or palette after a fixed number of frames. The fixture supplies
 * two battlers with real sprites, and each test changes the environment before Play so that the
 * effect finds it ready. Frame steps the script by hand up to the moment of interest, and RunToEnd
 * then confirms that it still finishes, which also clears the way for the next case.
 */
#include "tests/game/move_animation/move_anim_fixture.h"

#include "support/creature_picture_fixture.h"

#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/move_effects.h"

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

class MoveEffectsUtilityTest : public MoveAnimFixture {
protected:
    CreatureSpriteManager *sprites_ = nullptr;
    BattleCreaturePicture pictures_[2] {};

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        test::WriteCreaturePictureArchives();
        sprites_ = CreatureSprite_NewManager(test::kAnimHeap);
        for (u32 b = 0; b < 2; b++) {
            CreaturePictureSpec spec {};
            // Both sprites stand at 1, 2, far from any home position, so the placing test cannot
            // pass unless the effect moves them.
            environment_.creatureSprites[b] = CreatureSprite_AddAt(sprites_, &spec, 1, 2, 0, b, b, nullptr, nullptr);
            pictures_[b].heightOffset = 6;
            environment_.pictures[b] = &pictures_[b];
        }
    }

    void TearDown() override
    {
        // Runs before the sprites are freed, as the environment still points at them.
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(sprites_);
    }

    s32 Attr(u32 battler, u32 id) { return CreatureSprite_GetAttribute(environment_.creatureSprites[battler], id); }
};

// Counted from the frame after the opcode: two frames at 1, then 0.
TEST_F(MoveEffectsUtilityTest, HoldEffectsCountTheirTwoFramesInTheirKind)
{
    struct Case {
        u32 effect;
        u32 effects;
        u32 sounds;
    };
    for (Case c : { Case { 1, 1, 0 }, Case { 2, 0, 1 }, Case { 3, 0, 0 } }) {
        SCOPED_TRACE(c.effect);
        AnimScript script;
        // The wait outlasts the four frames counted below, so the script is still running when the
        // counts drop to 0.
        script.Effect(c.effect).Op("wait", { 10 }).Op("end");
        ASSERT_TRUE(Play(script));
        std::vector<std::pair<u32, u32>> counts;
        for (u32 i = 0; i < 4; i++) {
            Frame();
            counts.emplace_back(MoveAnim_GetEffectTaskCount(system_), MoveAnim_GetSoundTaskCount(system_));
        }
        const std::pair<u32, u32> live { c.effects, c.sounds };
        EXPECT_EQ(counts, (std::vector<std::pair<u32, u32>> { live, live, { 0, 0 }, { 0, 0 } }));
        // Only the driver is left.
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u);
        EXPECT_NE(RunToEnd(), 0u);
    }
}

// The effect is asked to hide (1) or show (0) battler 1. With status 0 the request decides; with
// 0x40 a request to show leaves the picture hidden.
TEST_F(MoveEffectsUtilityTest, HidingKeepsABattlerHiddenByItsStatus)
{
    struct Case {
        u32 status;
        u32 hidden;
        s32 shown;
    };
    for (Case c : { Case { 0, 1, 1 }, Case { 0, 0, 0 }, Case { 0x40, 0, 1 }, Case { 0x20000000, 1, 1 } }) {
        SCOPED_TRACE(c.status + c.hidden);
        // Hidden beforehand, so the row that expects 0 proves that the effect itself shows the
        // picture.
        CreatureSprite_SetAttribute(environment_.creatureSprites[1], CREATURE_SPRITE_HIDDEN, 1);
        environment_.statusWord[1] = c.status;
        ASSERT_TRUE(Play(AnimScript().Effect(40, { 264, c.hidden }).Op("end")));
        Frame();
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_HIDDEN), c.shown);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_HIDDEN), 0);
        EXPECT_NE(RunToEnd(), 0u);
    }
}

TEST_F(MoveEffectsUtilityTest, PlaceHomePutsTheDefenderAtItsScreenPosition)
{
    ASSERT_TRUE(Play(AnimScript().Effect(62, { 264 }).Op("end")));
    Frame();
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_X), 192);
    // The height offset of 6 from SetUp is added to the home y of 48.
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_Y), 48 + 6);
    // Without its sprite the effect does nothing.
    environment_.creatureSprites[0] = nullptr;
    ASSERT_TRUE(Play(AnimScript().Effect(62, { 258 }).Op("end")));
    EXPECT_NE(RunToEnd(), 0u);
}

TEST_F(MoveEffectsUtilityTest, OwnSpriteAnimationEndsOnItsStepAfterItsFrames)
{
    struct Case {
        u32 a0;
        // An argument of 0 gives three frames, while 1 and 5 are taken as they are.
        u32 endsAfter; // frames the count stays at 1
    };
    for (Case c : { Case { 0, 3 }, Case { 1, 1 }, Case { 5, 5 } }) {
        SCOPED_TRACE(c.a0);
        ASSERT_TRUE(Play(AnimScript().Effect(78, { c.a0 }).Op("wait", { 20 }).Op("end")));
        u32 live = 0;
        for (u32 i = 0; i < 10; i++) {
            Frame();
            // At most one task is expected at a time, so the sum over ten frames is the number of
            // frames it lived. The wait of 20 keeps the script going past them.
            live += MoveAnim_GetEffectTaskCount(system_);
        }
        EXPECT_EQ(live, c.endsAfter);
        EXPECT_NE(RunToEnd(), 0u);
    }
}

TEST_F(MoveEffectsUtilityTest, GreyBackgroundAndBack)
{
    PaletteData *palette = PaletteData_New(test::kAnimHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
    PaletteData_Fill(palette, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0x001F, 0, 256);
    environment_.paletteData = palette;
    // A wait of 0 does not end the frame, so greying and restoring both happen within the single
    // Frame below.
    ASSERT_TRUE(Play(AnimScript().Effect(74, { 1 }).Op("wait", { 0 }).Effect(74, { 0 }).Op("end")));
    Frame();
    const u16 *faded = PaletteData_GetFadedBuffer(palette, PALETTE_KIND_MAIN_BG);
    EXPECT_EQ(faded[0], 0x001F); // already back in the same frame
    ASSERT_TRUE(Play(AnimScript().Effect(74, { 1 }).Op("end")));
    Frame();
    // Pure red, 31 in the lowest five bits, becomes level 9 in all three channels: 9 + 9 * 32 + 9
    // * 1024 = 0x2529.
    EXPECT_EQ(faded[0], 0x2529);
    EXPECT_EQ(faded[127], 0x2529);
    // The grey stops after the first 128 colours; 127 is the last one changed.
    EXPECT_EQ(faded[128], 0x001F);
    EXPECT_NE(RunToEnd(), 0u);
    PaletteData_Free(palette);
}

} // namespace
