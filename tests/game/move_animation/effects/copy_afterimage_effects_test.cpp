/*
 * Runs effects that animate copies of a creature picture, or sprites made by the script, and
 * checks the per-frame trace that RunCopyScript returns. One table holds the end frame and digest
 * of each effect, which catches any change the digest covers but does not say what changed. The
 * other tests read single properties from the trace, such as distances, hiding, fades, scales and
 * blend weights, and so explain what a digest change may mean. Sides, mode and status are set on
 * the fixture before the run, because the trace covers the whole script.
 */
#include "tests/game/move_animation/effects/copy_effect_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using test::AnimScript;
using test::CopyTrace;

constexpr u32 kHiddenByStatus = 0x40;

// Wraps the building of a one-effect script, so that a test only names the effect, its copies and
// the battler role of each copy.
class CopyAfterimageEffectsTest : public test::CopyEffectFixture {
protected:
    // The copies and script sprites are created ahead of the effect in the script, as the effect
    // looks for them when it starts. The effect gets no arguments, and a returned endFrame of 0
    // means the script did not finish.
    CopyTrace Run(u32 id, u32 copies, const std::vector<u32> &roles = {}, u32 scriptSprites = 0)
    {
        AnimScript script;
        OwnCopies(script, copies, roles);
        if (scriptSprites != 0) {
            ScriptSprites(script, scriptSprites);
        }
        Effect(script, id, {});
        return RunCopyScript(script);
    }

    // Must be called before Run, which plays the script with the params_ of that moment.
    void OpponentAttacks()
    {
        params_.attacker = 1;
        params_.defender = 0;
    }
};

// One run and its recorded result. The digest condenses the trace, so a deliberate change in an
// effect's motion means recording a new value.
struct Row {
    const char *name;
    u32 id;
    u32 copies;
    std::vector<u32> roles;
    u32 scriptSprites;
    std::function<void(test::CopyEffectFixture *)> setUp;
    u32 endFrame;
    u64 digest;
};

TEST_F(CopyAfterimageEffectsTest, EachEffectRunsThroughTheScript)
{
    // The last four rows give an effect fewer sprites than it needs, for example 3 copies where
    // effect 32 takes 4, and expect the script to end on frame 2. The last two share a digest
    // because neither creates a sprite.
    const Row rows[] = {
        { "orbit with afterimages", 8, 2, {}, 0, nullptr, 18, 0xfbfce854655e7fddull },
        { "wobble and stretch the defender", 11, 1, { 1 }, 0, nullptr, 17, 0x109dcf17646a5b22ull },
        { "fade in and shrink", 17, 1, {}, 0, nullptr, 55, 0xb858dbf95eaf389bull },
        { "shake and darken the defender", 18, 2, { 0, 1 }, 0, nullptr, 38, 0x4ab022b2d28035c4ull },
        { "vanish and orbit", 23, 1, {}, 0, nullptr, 87, 0xd5365f827416c08aull },
        { "stretch and teleport", 32, 4, { 0, 1, 0, 1 }, 0, nullptr, 54, 0xfdcb2af180cb669eull },
        { "fly a side sprite", 46, 0, {}, 2, nullptr, 10, 0x21424dfd60ad7fc3ull },
        { "dash with afterimages", 59, 2, {}, 0, nullptr, 25, 0x6b584346b7b65dc0ull },
        { "fade in and squash", 70, 3, { 0, 1, 1 }, 0, nullptr, 39, 0xb9a633d68b4d1e83ull },
        { "orbit without its copies", 8, 1, {}, 0, nullptr, 2, 0x6a79ec7cc5eb73f3ull },
        { "teleport without its copies", 32, 3, {}, 0, nullptr, 2, 0xcebf649d3da2f6f3ull },
        { "fly without script sprites", 46, 0, {}, 0, nullptr, 2, 0x5777a2477896983ull },
        { "squash without its copies", 70, 0, {}, 0, nullptr, 2, 0x5777a2477896983ull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row left, as all rows run in the same fixture.
        ResetCopies();
        if (row.setUp) {
            row.setUp(this);
        }
        CopyTrace trace = Run(row.id, row.copies, row.roles, row.scriptSprites);
        // Prints the measured values in the table's own form, for passing rows as well.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
    }
}

// Toward +x whatever the side: the attacker in 3 frames, the copies in 6
// and 8 out, 6 and 9 back.
TEST_F(CopyAfterimageEffectsTest, TheDashGoesRightOnTheOpponentsSideToo)
{
    OpponentAttacks();
    CopyTrace trace = Run(59, 2);
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> xs;
    u32 out = 0;
    u32 back = 0;
    // Counts the frames on which the second copy moved, so pauses between the way out and the way
    // back do not matter. It is the slower copy, hence 8 and 9.
    for (size_t n = 1; n < trace.frames.size(); n++) {
        const s16 was = trace.frames[n - 1].own[1].x;
        const s16 now = trace.frames[n].own[1].x;
        out += now > was ? 1 : 0;
        back += now < was ? 1 : 0;
    }
    EXPECT_EQ(out, 8u);
    EXPECT_EQ(back, 9u);
    s32 furthest = 0;
    for (const auto &pictures : trace.pictures) {
        // In a picture's entry, element 0 is its x; the hiding test below reads element 3 as its
        // hidden flag.
        furthest = std::max(furthest, pictures[1][0]);
    }
    EXPECT_EQ(furthest, kStartX[1] + 48);
    EXPECT_EQ(trace.pictures.back()[1][0], kStartX[1]);
    EXPECT_EQ(trace.frames.back().own[0].x, kStartX[1]) << "the copies stay at the attacker's x";
}

// Attacker type 5 against defender type 3: own sprite 1 darkens too and the
// defender is hidden, then shown; a defender hidden by its status is never
// hidden or shown by the effect.
TEST_F(CopyAfterimageEffectsTest, ThePairedDarkenHidesTheDefenderUnlessItsStatusDoes)
{
    struct Case {
        const char *name;
        u32 status;
        s32 hiddenBefore;
        bool everHidden;
        s32 hiddenAfter;
    };
    // In the last row everHidden is true because the picture starts hidden; the final 1 shows that
    // the effect did not reveal it.
    const Case cases[] = {
        { "paired", 0, 0, true, 0 },
        { "hidden by status, picture showing", kHiddenByStatus, 0, false, 0 },
        { "hidden by status, picture hidden", kHiddenByStatus, 1, true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetCopies();
        Double();
        // Battlers 3 and 1 are the pair with types 5 and 3 once Double has set up four battlers.
        params_.attacker = 3;
        params_.defender = 1;
        environment_.statusWord[1] = c.status;
        CreatureSprite_SetAttribute(all_[1], CREATURE_SPRITE_HIDDEN, c.hiddenBefore);
        bool objFading = false;
        // The flag is gathered over all frames because a fade is over before the script ends. The
        // shift binds tighter than the &, so one palette kind is tested. The lambda holds a
        // reference to this local, so onFrame_ must be replaced before a run outside its scope, as
        // is done for the unpaired case.
        onFrame_ = [&] { objFading = objFading || (PaletteData_GetFadingKinds(palettes_) & 1u << PALETTE_KIND_MAIN_OBJ) != 0; };
        CopyTrace trace = Run(18, 2, { 0, 1 });
        ASSERT_NE(trace.endFrame, 0u);
        bool hidden = false;
        for (const auto &pictures : trace.pictures) {
            hidden = hidden || pictures[1][3] == 1;
        }
        EXPECT_EQ(hidden, c.everHidden);
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_HIDDEN), c.hiddenAfter);
        EXPECT_TRUE(objFading) << "own sprite 1's palette fades with the defender";
        EXPECT_EQ(Attr(1, CREATURE_SPRITE_X), kStartX[1]);
    }
    // Unpaired (a single battle) no sprite palette fades.
    ResetCopies();
    bool objFading = false;
    onFrame_ = [&] { objFading = objFading || (PaletteData_GetFadingKinds(palettes_) & 1u << PALETTE_KIND_MAIN_OBJ) != 0; };
    CopyTrace trace = Run(18, 0);
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_FALSE(objFading);
    EXPECT_GT(trace.live[1], 0u) << "it needs no copy when unpaired";
}

TEST_F(CopyAfterimageEffectsTest, TheShrinkingCopyIsMirroredThroughoutInAContest)
{
    // The mode has to be set before the effect starts.
    MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
    CopyTrace trace = Run(17, 1);
    ASSERT_NE(trace.endFrame, 0u);
    u32 shown = 0;
    for (const auto &f : trace.frames) {
        // Frames where the copy is absent or not drawn have no scale to judge. A negative x scale
        // is the mirror, and the count checked afterwards keeps the test from passing on no frames
        // at all.
        if (f.own[0].present && f.own[0].drawn != 0) {
            shown++;
            EXPECT_LT(f.own[0].scaleX, 0);
            EXPECT_GT(f.own[0].scaleY, 0);
        }
    }
    EXPECT_GT(shown, 40u);
    EXPECT_EQ(trace.frames.back().own[0].drawn, 0) << "hidden at the end";
}

// The sprite it does not fly goes at once, before the other moves; that
// one flies from (hx + 64, hy - 16) to (hx + 112, hy - 32) and goes too.
TEST_F(CopyAfterimageEffectsTest, TheSideSpriteFliesAfterTheOtherIsDeleted)
{
    AnimScript script;
    ScriptSprites(script, 2);
    Effect(script, 46, {});
    script.Op("wait", { 1 });
    CopyTrace trace = RunCopyScript(script);
    ASSERT_NE(trace.endFrame, 0u);
    const s16 hx = MoveAnim_GetHomeCoord(system_, 0, 0);
    const s16 hy = MoveAnim_GetHomeCoord(system_, 0, 1);
    size_t first = 0;
    // Finds the first frame without the second sprite. The first one must still be at its starting
    // point there, which proves the order.
    while (first < trace.frames.size() && trace.frames[first].script[1].present) {
        first++;
    }
    ASSERT_LT(first, trace.frames.size());
    EXPECT_EQ(trace.frames[first].script[0].x, hx + 64);
    EXPECT_EQ(trace.frames[first].script[0].y, hy - 16);
    std::vector<s16> xs;
    for (size_t n = first; n < trace.frames.size() && trace.frames[n].script[0].present; n++) {
        xs.push_back(trace.frames[n].script[0].x);
    }
    ASSERT_FALSE(xs.empty());
    // The last frame on which the sprite exists must show it at the far end, 48 pixels from its
    // start.
    EXPECT_EQ(xs.back(), hx + 112);
    EXPECT_FALSE(trace.frames.back().script[0].present);
}

// eva 15 and evb 0 on the 15th step, hidden on the 20th.
TEST_F(CopyAfterimageEffectsTest, TheSquashFadesInForFifteenStepsAndHidesOnTheTwentieth)
{
    CopyTrace trace = Run(70, 3, { 0, 1, 1 });
    ASSERT_NE(trace.endFrame, 0u);
    size_t full = 0;
    // The weights are packed with eva in the low byte and evb in the high byte, so 15 means eva 15
    // and evb 0.
    while (full < trace.frames.size() && trace.frames[full].blendWeights != 15u) {
        full++;
    }
    ASSERT_LT(full, trace.frames.size());
    // The index is unsigned, so full - 14 would wrap around if the full blend came too early.
    ASSERT_GE(full, 14u);
    EXPECT_EQ(trace.frames[full - 14].blendWeights, 1u | 14u << 8) << "the first step";
    size_t hidden = full;
    while (hidden < trace.frames.size() && trace.frames[hidden].own[0].drawn != 0) {
        hidden++;
    }
    // The full blend is step 15, so five frames later is step 20.
    EXPECT_EQ(hidden - full, 5u);
    // Scales count 256 as 1.0, so 0.2 becomes 51 after truncation. The frame before hiding is step
    // 19.
    EXPECT_EQ(trace.frames[hidden - 1].own[0].scaleY, static_cast<s32>(0.2f * 256)) << "the fourth squash still shows";
}

} // namespace

namespace {

// The scaled copies are double-size affine: a plain affine box would cut
// an enlarged copy down to its unscaled size.
TEST_F(CopyAfterimageEffectsTest, TheScaledCopiesAreDoubleSizeAffine)
{
    struct Case {
        const char *name;
        u32 id;
        u32 copies;
        std::vector<u32> roles;
    };
    const Case cases[] = {
        { "wobble and stretch the defender", 11, 1, { 1 } },
        { "fade in and shrink", 17, 1, {} },
        { "stretch and teleport", 32, 4, { 0, 1, 0, 1 } },
        { "fade in and squash", 70, 3, { 0, 1, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetCopies();
        CopyTrace trace = Run(c.id, c.copies, c.roles);
        ASSERT_NE(trace.endFrame, 0u);
        u32 doubled = 0;
        // The count shows that scaled copies were really seen; without it a trace with no affine
        // sprite could pass.
        EXPECT_TRUE(test::OnlyDoubleSizeAffine(trace, &doubled));
        EXPECT_GT(doubled, 0u);
    }
}

} // namespace
