/*
 * Checks the effects that scroll a background overlay across the battlers' copies and the sprite
 * effects that blink, swap or throw sprites. The two kinds are started by different script
 * commands, so RunOverlay and RunSprite each build a matching scene and return a trace with one
 * entry for each frame. A table test pins complete runs, and further tests work out frame counts,
 * weights, positions and rotations from the traces. The overlay graphics come from an archive that
 * the fixture writes before a test begins. The last tests cover the creator tables and the affine
 * mode of the scaled sprites.
 */
#include "tests/game/move_animation/effects/copy_effect_fixture.h"

#include "support/archive_builder.h"

#include "game/move_animation/effects/move_effects.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using test::AnimScript;
using test::CopyTrace;

class ScrollOverlayEffectsTest : public test::CopyEffectFixture {
protected:
    void SetUp() override
    {
        CopyEffectFixture::SetUp();
        std::map<u32, std::vector<u8>> members;
        test::AddOverlayBgSetMembers(members);
        // Archive 7 has to hold the background sets before an overlay is played, so it is written
        // here, once the base set-up is done.
        test::WriteArchiveMembers(Archive_GetPath(7), members);
    }

    // Scripts the own copies first and then the overlay. Three copies is the normal scene; passing
    // 2 leaves the third one out, and the overlay then ends at once.
    CopyTrace RunOverlay(u32 id, const std::vector<u32> &args, u32 copies = 3)
    {
        AnimScript script;
        OwnCopies(script, copies, { 0, 1, 0 });
        Effect(script, id, args);
        return RunCopyScript(script);
    }

    CopyTrace RunSprite(u32 id, const std::vector<u32> &args)
    {
        AnimScript script;
        ScriptSprites(script, 0);
        SpriteEffect(script, id, args);
        return RunCopyScript(script);
    }
};

// sprite chooses between the two effect tables. The id alone would not do, because 17 has a
// creator in both.
struct Row {
    const char *name;
    bool sprite;
    u32 id;
    std::vector<u32> args;
    std::function<void()> setUp;
    u32 endFrame;
    u64 digest;
};

TEST_F(ScrollOverlayEffectsTest, EachEffectRunsThroughTheScript)
{
    // Matching digests show how words are limited. A blink count of 0 runs as 1 and 7 runs as 3; a
    // swap count of 9 runs as 2. Overlay sets 0 to 3 play for 40 frames, while 4 and 0xFFFFFFFF
    // end at frame 2 with nothing shown.
    const Row rows[] = {
        { "overlay down, set 0 over the attacker", false, 80, { 0, 0 }, nullptr, 40, 0xe7f625c81389ca85ull },
        { "overlay down, set 3 over the defender", false, 80, { 3, 1 }, nullptr, 40, 0x4693c8bd52fb82feull },
        { "overlay up", false, 81, { 1, 1 }, nullptr, 40, 0x2251909cfe09b7ccull },
        { "overlay down again", false, 82, { 0, 0 }, nullptr, 40, 0xe7f625c81389ca85ull },
        { "overlay up fast", false, 83, { 2, 0 }, nullptr, 40, 0x99fc120a9be284e3ull },
        { "overlay in a contest", false, 80, { 0, 1 }, [this] { MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST); }, 40, 0x834b89331ba77885ull },
        { "overlay, a battler of type 5", false, 80, { 0, 0xFFFFFFFF },
            [this] {
                Double();
                params_.defender = 3;
            },
            40, 0x743fdb3779c6fbd5ull },
        { "overlay set 4", false, 80, { 4, 0 }, nullptr, 2, 0x7a547eadddf8e6f3ull },
        { "overlay set 0xFFFFFFFF", false, 83, { 0xFFFFFFFF, 0 }, nullptr, 2, 0x7a547eadddf8e6f3ull },
        { "blink, squeeze and fade one", true, 1, { 1 }, nullptr, 119, 0x7d06f1448c48cea7ull },
        { "blink, squeeze and fade three", true, 1, { 3 }, nullptr, 119, 0x20af3cf35e033394ull },
        { "blink, a count of 0", true, 1, { 0 }, nullptr, 119, 0x7d06f1448c48cea7ull },
        { "blink, a count of 7", true, 1, { 7 }, nullptr, 119, 0x20af3cf35e033394ull },
        { "swap a pair on arcs", true, 3, { 2 }, nullptr, 114, 0x6e4b7e9e7dc04146ull },
        { "swap in a contest", true, 3, { 2 }, [this] { MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST); }, 114, 0x13d6c229b3a2dda6ull },
        { "swap, a count of 9", true, 3, { 9 }, nullptr, 114, 0x6e4b7e9e7dc04146ull },
        { "arc to the defender", true, 17, { 8, 0xFFF8, 12, 20 }, nullptr, 15, 0xec70cb29feb63e76ull },
        { "arc to a partner", true, 17, { 8, 0, 12, 20 },
            [this] {
                Double();
                params_.defender = 2;
            },
            15, 0xbcf1541dae8a5e0eull },
        { "arc with hostile words", true, 17, { 0xFFFFFFFF, 0x80000000, 0, 0xFFFFFFFF }, nullptr, 4, 0x6e6fb27d4ce2c817ull },
        { "overlay without copies", false, 80, { 0, 0 }, [] {}, 2, 0xc41c8fc0bff08983ull },
        { "swap without the attacker's picture", true, 3, { 2 }, [this] { environment_.creatureSprites[0] = nullptr; }, 2,
            0xb12e4cbc58a2d3edull },
        { "arc without the defender's picture", true, 17, { 8, 8, 12, 20 },
            [this] { environment_.creatureSprites[1] = nullptr; }, 2, 0xb12e4cbc58a2d3edull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ResetCopies();
        if (row.setUp) {
            row.setUp();
        }
        // The row's name decides the number of copies here, so renaming that row without changing
        // this string would run it with three copies and miss its digest.
        const bool withoutCopies = std::string(row.name) == "overlay without copies";
        CopyTrace trace = row.sprite ? RunSprite(row.id, row.args) : RunOverlay(row.id, row.args, withoutCopies ? 2 : 3);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        // Nothing left of the overlay: windows off, layer 2 unscrolled, and
        // every sprite a sprite effect made is gone before the end.
        const test::CopyFrame &last = trace.frames.back();
        EXPECT_EQ(last.windows, 0u);
        EXPECT_EQ(last.bg2x, 0);
        EXPECT_EQ(last.bg2y, 0);
        // The frame before the last is examined, since the sprites must be gone before the script
        // ends and not merely with it; the size check keeps the index from wrapping below 0.
        if (row.sprite && trace.frames.size() >= 2) {
            EXPECT_EQ(trace.frames[trace.frames.size() - 2].listedCount, 0u);
        }
    }
}

// 36 frames of 3 pixels: 2 set-up frames, 22 at full weight, a 12-frame
// fade; the layer's offsets back to 0 the frame after. 82 is 80.
TEST_F(ScrollOverlayEffectsTest, TheOverlayScrollsThirtySixFramesAndReturns)
{
    ResetCopies();
    CopyTrace down = RunOverlay(80, { 1, 0 });
    ASSERT_NE(down.endFrame, 0u);
    std::vector<s32> ys;
    size_t first = 0;
    // Skips the frames before the scroll starts. The first offset that is not 0 marks frame 1 of
    // the 36.
    while (first < down.frames.size() && down.frames[first].bg2y == 0) {
        first++;
    }
    for (size_t n = first; n < down.frames.size() && down.frames[n].bg2y != 0; n++) {
        ys.push_back(down.frames[n].bg2y);
    }
    ASSERT_EQ(ys.size(), 36u);
    for (size_t n = 0; n < ys.size(); n++) {
        // The offsets run 3, 6, 9 up to 3 * 36 = 108, so a skipped or doubled step shows at the
        // frame where it happens.
        EXPECT_EQ(ys[n], 3 * static_cast<s32>(n + 1));
    }
    ASSERT_LT(first + 36, down.frames.size());
    EXPECT_EQ(down.frames[first + 36].bg2y, 0);
    EXPECT_EQ(down.frames[first + 36].windows, 0u);
    EXPECT_EQ(down.frames[first + 1].blendWeights, 12u | 4u << 8) << "full weight from the second frame";
    EXPECT_EQ(down.frames[first + 1].windows, 4u) << "through the OBJ window";
    // Frame 24 of the scroll, after 2 set-up frames and 22 at full weight, is the last before the
    // fade. Twelve frames later, at first + 35, the weights have gone from 12 and 4 to 0 and 16.
    EXPECT_EQ(down.frames[first + 23].blendWeights, 12u | 4u << 8);
    EXPECT_EQ(down.frames[first + 35].blendWeights, 0u | 16u << 8);
    EXPECT_EQ(down.frames[first + 35].own[0].drawn, 0) << "the copies hidden with the overlay";
    EXPECT_EQ(PaletteData_GetColor(palettes_, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED, 129), 0x001F + 1)
        << "set 1's palette at colour 128";
    ResetCopies();
    // Effect 82 with the same words must give the same trace as 80, hence the comparison of
    // digests and not only of lengths.
    CopyTrace again = RunOverlay(82, { 1, 0 });
    EXPECT_EQ(again.endFrame, down.endFrame);
    EXPECT_EQ(again.digest, down.digest);
}

// Alone, the given sprite is hidden for 7 steps, then from step 8 toggles
// every second step; squeezed to 60 %; deleted at the end.
TEST_F(ScrollOverlayEffectsTest, OneBlinkingSpriteStartsOnTheEighthStepWithPeriodTwo)
{
    ResetCopies();
    CopyTrace trace = RunSprite(1, { 1 });
    ASSERT_NE(trace.endFrame, 0u);
    size_t made = 0;
    // Finds the frame in which the sprite first appears; the steps below are counted from there
    // and not from the start of the script.
    while (made < trace.frames.size() && trace.frames[made].listedCount == 0) {
        made++;
    }
    // Keeps the 16 frames read below inside the trace.
    ASSERT_LT(made + 50, trace.frames.size());
    std::vector<u8> drawn;
    for (size_t n = made + 1; n <= made + 16; n++) {
        EXPECT_EQ(trace.frames[n].listedCount, 1u);
        drawn.push_back(trace.frames[n].listed[0].drawn);
    }
    // The eighth zero is followed by pairs: two frames drawn, two hidden. A period of one step or
    // an early start would shift this pattern.
    EXPECT_EQ(drawn, (std::vector<u8> { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0 }));
    s32 narrowest = 256;
    for (const auto &f : trace.frames) {
        if (f.listedCount == 1) {
            narrowest = std::min(narrowest, f.listed[0].scaleX);
        }
    }
    // 60 % of 256 is 153.6. The search starts at 256, so a sprite that never shrank would fail.
    EXPECT_NEAR(narrowest, 154, 2);
    // The copies' rows: three sprites, each placed 4 pixels higher.
    ResetCopies();
    CopyTrace three = RunSprite(1, { 3 });
    ASSERT_NE(three.endFrame, 0u);
    EXPECT_EQ(three.frames[10].listedCount, 3u);
}

// The two sprites fall unseen (first weight 0) and appear at full weight
// once sprite 0 passes line 104.
TEST_F(ScrollOverlayEffectsTest, TheSwappingSpritesFallUnseenAndAppearPastLine104)
{
    ResetCopies();
    CopyTrace trace = RunSprite(3, { 2 });
    ASSERT_NE(trace.endFrame, 0u);
    u32 falls = 0;
    size_t appear = 0;
    // Starts at 1 because each frame is compared with the one before, which also leaves 0 free to
    // mean that the sprites have not appeared.
    for (size_t n = 1; n < trace.frames.size() && appear == 0; n++) {
        const test::CopyFrame &f = trace.frames[n];
        const test::CopyFrame &was = trace.frames[n - 1];
        // Both frames must list the pair before their heights are compared, and only a move of
        // exactly 2 pixels counts as falling.
        if (f.listedCount == 2 && was.listedCount == 2 && f.listed[0].y == was.listed[0].y + 2) {
            falls++;
            EXPECT_EQ(f.blendWeights & 0xFF, 0u);
        }
        if (f.listedCount == 2 && (f.blendWeights & 0xFF) == 16) {
            appear = n;
        }
    }
    // 25 steps reach 54 + 50 = 104, which is not yet past the line; the 26th reaches 106.
    EXPECT_EQ(falls, 26u) << "from 54 past 104 by 2";
    ASSERT_NE(appear, 0u);
    EXPECT_GT(trace.frames[appear].listed[0].y, 104);
    // The whole word being 16 means full weight for the sprites and 0 for what lies behind them.
    EXPECT_EQ(trace.frames[appear].blendWeights, 16u);
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_SCALE_Y), 256) << "the attacker back at its size";
}

// With attacker and defender on the same side the turn goes the other way.
TEST_F(ScrollOverlayEffectsTest, TheArcTurnsTheOtherWayBetweenPartners)
{
    std::vector<u16> rotations[2];
    for (u32 c = 0; c < 2; c++) {
        ResetCopies();
        Double();
        // Battler 2 (type 4) against its partner 0 (type 2).
        params_.attacker = c == 0 ? 0 : 2;
        params_.defender = c == 0 ? 1 : 0;
        // c is captured by value, since each run's samples must go to its own list; the rest is by
        // reference and lives through both runs.
        onFrame_ = [&, c] {
            SpriteManager *manager = system_->spriteManagers[0];
            // The sprite list is circular with its head as sentinel, so a head whose next is
            // itself has no sprite to read.
            if (manager != nullptr && manager->spriteList->head.next != &manager->spriteList->head) {
                rotations[c].push_back(manager->spriteList->head.next->rotation);
            }
        };
        CopyTrace trace = RunSprite(17, { 8, 8, 12, 20 });
        ASSERT_NE(trace.endFrame, 0u);
        ASSERT_FALSE(rotations[c].empty());
    }
    // The facing sign +1: 3640 up to 23665; turned, -16383 down to -23665
    // (the value stepper's whole steps end within 10 of it).
    EXPECT_EQ(rotations[0].front(), 3640);
    // The rotation is an unsigned 16-bit angle. -16383 is stored as 49153, and the cast turns it
    // back so that the direction can be compared by sign.
    EXPECT_EQ(static_cast<s16>(rotations[1].front()), -16383);
    EXPECT_NEAR(rotations[0].back(), 23665, 10);
    EXPECT_NEAR(static_cast<s16>(rotations[1].back()), -23665, 10);
}

} // namespace

namespace {

// The families built here leave no id of theirs without a creator.
TEST(CopyEffectTablesTest, EveryIdOfTheseFamiliesHasItsCreator)
{
    for (u32 id : { 7u, 8u, 11u, 12u, 17u, 18u, 20u, 21u, 22u, 23u, 24u, 26u, 28u, 32u, 37u, 39u, 41u, 46u, 49u, 59u,
             70u, 79u, 80u, 81u, 82u, 83u }) {
        EXPECT_NE(MoveEffect_GetCreator(id), nullptr) << id;
    }
    // Equal pointers show that both ids lead to one creator, which is why their traces agree.
    EXPECT_EQ(MoveEffect_GetCreator(80), MoveEffect_GetCreator(82)) << "the same effect";
    for (u32 id : { 1u, 3u, 17u }) {
        EXPECT_NE(MoveSpriteEffect_GetCreator(id), nullptr) << id;
    }
    // Ids 84 here and 33 in the sprite table have no creator, and the lookup must answer with null
    // for them.
    EXPECT_EQ(MoveEffect_GetCreator(84), nullptr);
    EXPECT_EQ(MoveSpriteEffect_GetCreator(33), nullptr);
}

} // namespace

namespace {

// The blinking copies and the arcing sprite are double-size affine.
TEST_F(ScrollOverlayEffectsTest, TheScaledSpritesAreDoubleSizeAffine)
{
    struct Case {
        const char *name;
        u32 id;
        std::vector<u32> args;
    };
    const Case cases[] = {
        { "blink, squeeze and fade three", 1, { 3 } },
        { "arc to the defender", 17, { 8, 0xFFF8, 12, 20 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CopyTrace trace = RunSprite(c.id, c.args);
        ASSERT_NE(trace.endFrame, 0u);
        u32 doubled = 0;
        EXPECT_TRUE(test::OnlyDoubleSizeAffine(trace, &doubled));
        // A trace without any scaled sprite would satisfy the check above, so at least one
        // double-size sprite must have been counted.
        EXPECT_GT(doubled, 0u);
    }
}

} // namespace
