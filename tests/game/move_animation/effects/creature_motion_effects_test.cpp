/*
 * Runs the effects that move a battler's picture, each from a one-effect script, and checks the
 * traces they leave. Two table tests pin the length and digest of whole runs, so any change in a
 * path shows there, while the others pick out single facts such as pivots, angles and turning
 * points. Rows and cases share one fixture object, so each pass calls Reset first and then sets
 * sides, species and hooks, which Reset would wipe. The run around also needs the archives from
 * WritePictureChangeData, and drawing turned off.
 */
#include "tests/game/move_animation/effects/motion_effect_fixture.h"

#include "game/move_animation/effects/picture_change.h"
#include "game/system/files/archive.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstdio>
#include <string>

namespace {

using test::Changes;
using test::EffectTrace;
using test::MotionEffectFixture;

class CreatureMotionEffectsTest : public MotionEffectFixture {};

// One run of an effect with the results expected of it. Both table tests use it; endFrame counts
// from 1 and includes the frame on which the script ends.
struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    bool isDouble;
    u32 attacker;
    u32 defender;
    u32 mover; // the battler that moves
    u32 endFrame;
    u64 digest;
};

// Each effect through opcode 45: its length and the digest of its trace
// pin the frame counts and paths; every one but the run around leaves
// its picture as it found it.
TEST_F(CreatureMotionEffectsTest, EachEffectRunsThroughTheScriptAndPutsThePictureBack)
{
    const Row rows[] = {
        { "rear back", 9, {}, false, 0, 1, 0, 61, 0x4dde8d36930e0a1full },
        { "rear back from the far side", 9, {}, true, 1, 3, 1, 61, 0xbb652e63177fcb2cull },
        { "wobble attacker", 25, { 0 }, false, 0, 1, 0, 33, 0x6204a9883949c4fdull },
        { "wobble defender", 25, { 1 }, false, 0, 1, 1, 33, 0x930eca62dbd652cdull },
        { "wobble, opponent attacks", 25, { 0 }, false, 1, 0, 1, 33, 0x83f233e5a8915ecdull },
        { "bob", 29, {}, false, 0, 1, 0, 36, 0xbd296a1eb08ac2c3ull },
        { "orbit dash push", 30, {}, false, 0, 1, 0, 93, 0xf2a167ed1df092a5ull },
        { "orbit dash push, opponent attacks", 30, {}, false, 1, 0, 1, 93, 0xaf4540389ebe395dull },
        { "grow", 31, {}, false, 0, 1, 0, 44, 0xa5dbef1b7d602742ull },
        { "stretch shake", 43, {}, false, 0, 1, 1, 13, 0xcc52ffa957db361bull },
        { "shake lunge", 47, {}, false, 0, 1, 0, 41, 0x2d6a7782c14adecull },
        { "shake lunge, opponent attacks", 47, {}, false, 1, 0, 1, 41, 0x59c3053398a65fb6ull },
        { "knock back", 48, {}, false, 0, 1, 1, 32, 0xd035f83d0f38473bull },
        { "knock back the player's", 48, {}, false, 1, 0, 0, 32, 0x17aba062a5e334fbull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        if (row.isDouble) {
            // Must follow Reset, which clears the environment that Double fills in.
            Double();
        }
        params_.attacker = static_cast<u16>(row.attacker);
        params_.defender = static_cast<u16>(row.defender);
        // Both states are taken before the effect runs, since the pictures themselves are changed
        // in place.
        const test::PictureState start = State(row.mover);
        const test::PictureState defender = State(row.defender);
        EffectTrace trace = RunEffect(row.id, row.args);
        // Prints the measured values in the notation of the table, so that a row that differs can
        // be compared directly.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        ASSERT_FALSE(trace.frames.empty());
        // Something moved on the way.
        bool moved = false;
        // Any traced attribute counts as movement, not just the position: the grow effect may pass
        // by its scale alone. Without this check an effect that did nothing would still satisfy
        // the comparison of start and end.
        for (const auto &frame : trace.frames) {
            moved = moved || frame[row.mover] != start;
        }
        EXPECT_TRUE(moved);
        test::PictureState end = State(row.mover);
        // Indices into kTracedAttributes: x, y, z, the z rotation and the two scales. The rotation
        // centre is left out because some effects leave it changed; the rear back ends with it at
        // 40 pixels to one side.
        for (u32 i : { 0u, 1u, 2u, 4u, 7u, 8u }) {
            EXPECT_EQ(end[i], start[i]) << "attribute " << test::kTracedAttributes[i];
        }
        // Effect 30 is the one row set that also compares the other battler, whose whole traced
        // state has to be as before.
        if (row.id == 30) {
            EXPECT_EQ(State(row.defender), defender);
        }
    }
}

// Must run before the effect that reads the archives. The heights cover only kinds 25 and 7, the
// species given to the battlers, so a test with another species needs its kind added here.
void WritePictureChangeData()
{
    // What a picture change reads: heights by kind and picture, the kinds'
    // records, the decoy heights.
    std::map<u32, std::vector<u8>> heights;
    for (u32 kind : { 25u, 7u }) {
        for (u32 picture = 0; picture < 4; picture++) {
            // Four pictures per kind, numbered on from kind times 4: kind 25 fills members 100-103
            // and kind 7 members 28-31. All heights are 0.
            heights[kind * 4 + picture] = { 0 };
        }
    }
    test::WriteArchiveMembers(Archive_GetPath(5), heights);
    test::WriteArchiveMembers(Archive_GetPath(PICTURE_DATA_ARCHIVE), { { 0, std::vector<u8>(89 * 26, 0) } });
    test::WriteArchiveMembers(Archive_GetPath(PICTURE_HEIGHT_ARCHIVE), { { 134, { 0 } }, { 135, { 0 } } });
}

TEST_F(CreatureMotionEffectsTest, RunAroundRunsThroughTheScript)
{
    const Row rows[] = {
        { "run around", 71, { 2 }, false, 0, 1, 0, 52, 0xa94602c7c5574e18ull },
        { "run around, opponent attacks", 71, { 2 }, false, 1, 0, 1, 52, 0xf101f88b933e7e26ull },
        { "run around a partner", 71, { 2 }, true, 0, 2, 0, 52, 0xd194bce470061b20ull },
        { "run around, the defender runs", 71, { 8 }, false, 0, 1, 1, 52, 0x52b91914a6647849ull },
        { "run around, nothing collected", 71, { 0 }, false, 0, 1, 0, 2, 0xdfd7f261d45e9e3ull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        // Set after Reset, which turns drawing on again. The changed picture names members that
        // the fixture's archives do not have, so drawing it has to be skipped.
        draw_ = false;
        WritePictureChangeData();
        // Reset empties the environment, so the species are given anew for each row; they match
        // the kinds written above.
        environment_.species[0] = 25;
        environment_.species[1] = 7;
        if (row.isDouble) {
            Double();
        }
        params_.attacker = static_cast<u16>(row.attacker);
        params_.defender = static_cast<u16>(row.defender);
        EffectTrace trace = RunEffect(row.id, row.args);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        // Only y is compared with the start. The x on return is the home position of the battler's
        // type, which the far leg test below looks up.
        EXPECT_EQ(Attr(row.mover, CREATURE_SPRITE_Y), kStartY[row.mover]);
        // The row that collects nobody starts no task and ends on frame 2, so its shadow flag is
        // not touched and not checked.
        if (trace.live.front() != 0) {
            // The shadow stops following the picture's y.
            EXPECT_EQ(Attr(row.mover, CREATURE_SPRITE_SHADOW_Y_FOLLOWS), 0);
        }
    }
}

// Checks pivot, tilt and distance for both sides, in single and double battles. Even battlers are
// the player's and lean one way, odd ones the other, so the expected values mirror each other.
TEST_F(CreatureMotionEffectsTest, RearBackPivotsOnTheCornerAwayFromItsTarget)
{
    struct Case {
        bool isDouble;
        u32 attacker;
        u32 defender;
        s32 centreX;
        // A full turn is 65536, so 3640 is about 20 degrees; the same tilt the other way is held
        // as 65536 - 3640 = 61896, not as a negative number.
        s32 tilt; // the furthest angle, as attribute 9 holds it
    };
    for (Case c : { Case { false, 0, 1, -40, 3640 }, Case { false, 1, 0, 40, 65536 - 3640 },
             Case { true, 0, 2, -40, 3640 }, Case { true, 1, 3, 40, 65536 - 3640 } }) {
        SCOPED_TRACE(c.attacker * 10 + c.defender);
        Reset();
        if (c.isDouble) {
            Double();
        }
        params_.attacker = static_cast<u16>(c.attacker);
        params_.defender = static_cast<u16>(c.defender);
        EffectTrace trace = RunEffect(9, {});
        ASSERT_NE(trace.endFrame, 0u);
        // Read after the run: the effect leaves the rotation centre where it put it.
        EXPECT_EQ(Attr(c.attacker, CREATURE_SPRITE_ROTATION_CENTER_X), c.centreX);
        EXPECT_EQ(Attr(c.attacker, CREATURE_SPRITE_ROTATION_CENTER_Y), 40);
        std::vector<s32> angles = Changes(trace.Of(c.attacker, CREATURE_SPRITE_ROTATION_Z));
        EXPECT_NE(std::find(angles.begin(), angles.end(), c.tilt), angles.end());
        // Pulled back 32 pixels away from the target.
        std::vector<s32> xs = trace.Of(c.attacker, CREATURE_SPRITE_X);
        // The mover's thirds land within a pixel of it.
        const s32 furthest = c.attacker % 2 == 0 ? *std::min_element(xs.begin(), xs.end())
                                                 : *std::max_element(xs.begin(), xs.end());
        // Battler 0 starts at x 64 and has to get to about 32, battler 1 starts at 192 and has to
        // get to about 224.
        EXPECT_LE(std::abs(furthest - (kStartX[c.attacker] - 32 * (c.attacker % 2 == 0 ? 1 : -1))), 1);
    }
}

// The wobble is applied to the defender, but the side of its first swing depends on who attacks,
// so both directions are run.
TEST_F(CreatureMotionEffectsTest, WobbleOfTheDefenderTakesItsSideFromTheAttacker)
{
    struct Case {
        u32 attacker;
        u32 defender;
        // The pivot of the first swing; after an even number of swings the sprite is left with the
        // opposite one.
        s32 centreX;
        bool firstTiltPositive;
    };
    for (Case c : { Case { 0, 1, -16, true }, Case { 1, 0, 16, false } }) {
        SCOPED_TRACE(c.attacker);
        Reset();
        params_.attacker = static_cast<u16>(c.attacker);
        params_.defender = static_cast<u16>(c.defender);
        EffectTrace trace = RunEffect(25, { 1 });
        ASSERT_NE(trace.endFrame, 0u);
        std::vector<s32> angles = Changes(trace.Of(c.defender, CREATURE_SPRITE_ROTATION_Z));
        ASSERT_GE(angles.size(), 2u);
        // The first entry is the angle at the start and the second the first tilt. Angles are held
        // as 0-65535, so values from 0x8000 up are tilts to the negative side.
        EXPECT_EQ(angles[1] < 0x8000, c.firstTiltPositive);
        EXPECT_EQ(Attr(c.defender, CREATURE_SPRITE_ROTATION_CENTER_Y), 50);
        // The last swing of four alternates back to the first side.
        EXPECT_EQ(Attr(c.defender, CREATURE_SPRITE_ROTATION_CENTER_X), -c.centreX);
        // The attacker stays still.
        EXPECT_EQ(Changes(trace.Of(c.attacker, CREATURE_SPRITE_ROTATION_Z)), std::vector<s32> { 0 });
    }
}

// Uses the fixture as SetUp leaves it, with battler 0 attacking battler 1, so no Reset is needed.
TEST_F(CreatureMotionEffectsTest, KnockBackEndsAtTheStartAfterItsShakeAccumulated)
{
    EffectTrace trace = RunEffect(48, {});
    ASSERT_NE(trace.endFrame, 0u);
    const s32 knocked = kStartX[1] + 40; // the opponent's defender is knocked right
    std::vector<s32> xs = Changes(trace.Of(1, CREATURE_SPRITE_X));
    auto at = std::find(xs.begin(), xs.end(), knocked);
    ASSERT_NE(at, xs.end());
    // From its first arrival at 192 + 40 = 232 the picture must go 232, 236, 232, 236, 232.
    // Changes has dropped the repeats, so this checks the order of the positions and not how long
    // each is held.
    EXPECT_EQ(std::vector<s32>(at, at + 5), (std::vector<s32> { knocked, knocked + 4, knocked, knocked + 4, knocked }));
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_X), kStartX[1]);
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_Y), kStartY[1]);
}

// Against an opponent the runner's picture switches to another member for the far leg; around a
// partner on its own side it keeps its member throughout.
TEST_F(CreatureMotionEffectsTest, RunAroundShowsTheOtherSideOnlyOnTheFarLeg)
{
    struct Case {
        bool isDouble;
        u32 defender;
        bool changes;
    };
    for (Case c : { Case { false, 1, true }, Case { true, 2, false } }) {
        SCOPED_TRACE(c.defender);
        Reset();
        draw_ = false;
        if (c.isDouble) {
            Double();
        }
        params_.defender = static_cast<u16>(c.defender);
        WritePictureChangeData();
        environment_.species[0] = 25;
        environment_.species[1] = 7;
        // Taken after Reset, which builds new sprites, and before the run, which may switch the
        // member.
        const u16 ownMember = CreatureSprite_GetSpec(all_[0])->characterMember;
        std::vector<u32> changedOn;
        u32 n = 0;
        // The hook refers to locals of this pass and is valid only until the pass ends; the next
        // Reset clears it before those locals are replaced.
        onFrame_ = [&] {
            // Counted up first, so frames are numbered from 1 like endFrame.
            n++;
            if (CreatureSprite_GetSpec(all_[0])->characterMember != ownMember) {
                changedOn.push_back(n);
            }
        };
        EffectTrace trace = RunEffect(71, { 2 });
        ASSERT_NE(trace.endFrame, 0u);
        std::vector<s32> xs = Changes(trace.Of(0, CREATURE_SPRITE_X));
        // Off the right edge, across to the left one, home.
        EXPECT_NE(std::find(xs.begin(), xs.end(), 335), xs.end());
        EXPECT_NE(std::find(xs.begin(), xs.end(), -80), xs.end());
        ScreenPos home {};
        MoveAnim_GetTypeScreenPos(environment_.battlerTypes[0], MOVE_ANIM_MODE_BATTLE, &home);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_X), home.x);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), kStartY[0]);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_Z), 0);
        EXPECT_EQ(Attr(0, CREATURE_SPRITE_SHADOW_Y_FOLLOWS), 0);
        if (!c.changes) {
            EXPECT_TRUE(changedOn.empty());
            continue;
        }
        // From the end of leg 1 (frame 17: frame 1 runs the opcode, leg 1
        // moves on frames 2-16) through leg 2's 15 moves to its end.
        ASSERT_FALSE(changedOn.empty());
        EXPECT_EQ(changedOn.front(), 17u);
        EXPECT_EQ(changedOn.back(), 32u);
        // Together with the two ends this proves an unbroken stretch: 17 to 32 is 16 frames, so
        // none in between showed the runner's own member.
        EXPECT_EQ(changedOn.size(), 16u);
        EXPECT_EQ(CreatureSprite_GetSpec(all_[0])->characterMember, ownMember);
    }
}

// With both sprites gone, each effect must give up without leaving a task; a leftover one would
// keep wait_effects waiting and endFrame at 0. The argument 2 is passed to every id, also to those
// that run without one above.
TEST_F(CreatureMotionEffectsTest, AMissingPictureStartsNoTask)
{
    for (u32 id : { 9u, 25u, 29u, 30u, 31u, 43u, 47u, 48u, 71u }) {
        SCOPED_TRACE(id);
        Reset();
        environment_.creatureSprites[0] = nullptr;
        environment_.creatureSprites[1] = nullptr;
        EffectTrace trace = RunEffect(id, { 2 });
        EXPECT_EQ(trace.live.front(), 0u);
        EXPECT_NE(trace.endFrame, 0u);
    }
}

} // namespace
