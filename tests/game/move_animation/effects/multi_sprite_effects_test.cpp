/*
 * Runs move effects built from several sprites, chosen by id, to their end and checks what the
 * trace recorded on the way. The table test sends each row through RunRow, which prepares the
 * battle state, and CheckRows, which compares end frame and digest with stored values and then
 * looks for leftover sprites and changed pictures. The other tests call RunSpriteEffect themselves
 * and work out positions, priorities or timings from single frames, so a failure there says which
 * rule broke. The fixture's system_ and params_ are shared state: a test that runs more than one
 * effect calls Reset before each, and sets mode or battlers after it.
 */
#include "tests/game/move_animation/effects/sprite_effect_fixture.h"

#include "game/move_animation/effects/anim_movers.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <set>
#include <functional>

namespace {

using test::SpriteEffectFixture;
using test::SpriteFrame;
using test::SpriteTrace;

// One effect run and its expected outcome. Two rows may share an id and an end frame and differ in
// digest alone: id 15 ends at frame 59 in single and double battles, so the digest is what tells
// the two layouts apart.
struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    bool doubleBattle;
    bool contest;
    u32 endFrame;
    u64 digest;
};

class MultiSpriteEffectsTest : public SpriteEffectFixture {
protected:
    // Prepares the state in a fixed order: a fresh fixture, then the battle type and mode on top
    // of it, then the seed, then the effect. Calling Reset later would put the row's settings at
    // risk.
    SpriteTrace RunRow(const Row &row)
    {
        Reset();
        if (row.doubleBattle) {
            Double();
        }
        if (row.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        // Seeding for each row keeps its digest independent of the rows that ran before it and of
        // how many random numbers they drew.
        Random_SetSeed(7);
        return RunSpriteEffect(row.id, row.args);
    }

    // Each row's script through opcode 78: its end frame and trace digest,
    // its sprites deleted, the pictures back.
    void CheckRows(std::span<const Row> rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            SpriteTrace trace = RunRow(row);
            // Printed for passing rows too, in the table's own hexadecimal form, so after an
            // intended change to an effect the new end frame and digest can be copied from the
            // output.
            std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
                static_cast<unsigned long long>(trace.digest));
            EXPECT_EQ(trace.endFrame, row.endFrame);
            EXPECT_EQ(trace.digest, row.digest);
            EXPECT_EQ(trace.spritesLeft, 0u) << "the effect deleted its sprites";
            // Both battlers' pictures are checked, whichever of them the effect moved or scaled;
            // 256 is the unscaled size.
            for (u32 b = 0; b < 2; b++) {
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_X), kStartX[b]) << "picture " << b << " back at its x";
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_X), 256);
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_Y), 256);
            }
        }
    }
};

TEST_F(MultiSpriteEffectsTest, EachGroupRunsThroughOpcodeSeventyEight)
{
    const Row rows[] = {
        { "half orbit trio", 2, {}, false, false, 119, 0xe94420fe0f93816eull },
        { "six around the attacker", 12, {}, false, false, 91, 0xe0a706c70b14c226ull },
        { "converge, shake, expand", 14, {}, false, false, 93, 0xa65429343a318a8aull },
        { "wavy ring", 15, {}, false, false, 59, 0x3723eed975cdd327ull },
        { "wavy ring in a double battle", 15, {}, true, false, 59, 0x5fe5039463ca877ull },
        { "stream of fifteen", 16, {}, false, false, 170, 0x42a2209a631a77aull },
        { "line of eight", 24, {}, false, false, 162, 0xb3666d9c6e64ab93ull },
        { "line of eight in a contest", 24, {}, false, true, 162, 0xcd16316c00acdf33ull },
        { "rising pair", 29, {}, false, false, 50, 0xda3c7a4f4d78bd6bull },
        { "row in front", 30, {}, false, false, 32, 0xa215738a96018063ull },
        { "flat ring", 32, {}, false, false, 59, 0xfd76f0b641cd4fa1ull },
    };
    CheckRows(rows);
}

TEST_F(MultiSpriteEffectsTest, TheLineSitsOnEveryOtherStepFromTheFourthForAnOpponentAttacker)
{
    struct Case {
        const char *name;
        u16 attacker;
        bool contest;
        // Index into the path of the sprite nearest the attacker. The eight sprites take every
        // second step from there: 2, 4, ... 16 for the player's attacker and 4, 6, ... 18 for the
        // opponent's.
        u32 firstStep;
    };
    for (Case c : { Case { "player's attacker", 0, false, 2 }, Case { "opponent's attacker", 1, false, 4 },
             Case { "contest", 0, true, 2 } }) {
        SCOPED_TRACE(c.name);
        Reset();
        // Set after Reset and before the run. With two battlers, 1 - attacker is the other one.
        params_.attacker = c.attacker;
        params_.defender = static_cast<u16>(1 - c.attacker);
        if (c.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        SpriteTrace trace = RunSpriteEffect(24, {});
        ASSERT_NE(trace.endFrame, 0u);
        // The path by the mover itself: from the attacker's picture to the
        // defender's over 20 steps.
        AnimMover path {};
        AnimMover_InitLinear(&path, kStartX[c.attacker], kStartX[1 - c.attacker], kStartY[c.attacker],
            kStartY[1 - c.attacker], 20);
        // The entry for step 0 is a placeholder that is never compared, since the lowest index
        // used is 2. It makes steps[n] the position after n updates of the mover.
        std::vector<std::pair<s32, s32>> steps { { 0, 0 } };
        while (AnimMover_UpdateLinear(&path) != 0) {
            steps.emplace_back(path.x, path.y);
        }
        const std::vector<test::SpriteState> &sprites = trace.frames[1].sprites;
        ASSERT_EQ(sprites.size(), 8u);
        // Positions and priorities go into separate lists because the positions get sorted below;
        // the priorities are merely counted or compared with a uniform list.
        std::vector<std::pair<s32, s32>> placed;
        std::vector<u32> oam;
        for (const auto &sprite : sprites) {
            placed.emplace_back(sprite.x, sprite.y);
            oam.push_back(sprite.oamPriority);
        }
        std::vector<std::pair<s32, s32>> expected;
        for (u32 k = 0; k < 8; k++) {
            expected.push_back(steps[c.firstStep + 2 * k]);
        }
        // Sorting both sides makes the comparison independent of the order in which the effect
        // created its sprites along the line.
        std::sort(placed.begin(), placed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(placed, expected);
        if (c.contest) {
            EXPECT_EQ(oam, std::vector<u32>(8, 3u));
        } else {
            // Outside a contest the line is split evenly, four sprites at priority 3 and four at
            // 1, whereas a contest puts all eight at 3.
            EXPECT_EQ(std::count(oam.begin(), oam.end(), 3u), 4);
            EXPECT_EQ(std::count(oam.begin(), oam.end(), 1u), 4);
        }
        EXPECT_EQ(trace.spritesLeft, 0u);
    }
}

TEST_F(MultiSpriteEffectsTest, TheStreamLaunchesItsFifteenthOnFrame105AndEndsWhenItArrives)
{
    SpriteTrace trace = RunSpriteEffect(16, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<u32> launches;
    size_t shown = 0;
    for (u32 k = 0; k < trace.frames.size(); k++) {
        const size_t now = test::Visible(trace.frames[k]).size();
        // A launch is a frame that shows more sprites than the one before. The count is stored on
        // every frame, also when it falls, so that a later rise is measured from the current
        // number.
        if (now > shown) {
            launches.push_back(k);
        }
        shown = now;
    }
    ASSERT_EQ(launches.size(), 15u);
    EXPECT_EQ(launches.front(), 7u);
    EXPECT_EQ(launches.back(), 105u);
    u32 last = 0;
    for (u32 k = 0; k < trace.frames.size(); k++) {
        // This looks at sprites that exist, not at visible ones, so it finds the frame before the
        // deletion. Launched on frame 105 and alive for 59 frames, the last sprite is there up to
        // frame 163.
        if (!trace.frames[k].sprites.empty()) {
            last = k;
        }
    }
    EXPECT_EQ(last, 105u + 59u - 1) << "deleted when the last one has flown its 59 frames";
}

TEST_F(MultiSpriteEffectsTest, RingsPutAMemberBehindWhileItsAngleLiesBetweenTheLimits)
{
    for (u32 id : { 15u, 32u }) {
        SCOPED_TRACE(id);
        Reset();
        SpriteTrace trace = RunSpriteEffect(id, {});
        ASSERT_NE(trace.endFrame, 0u);
        std::set<u32> priorities;
        std::set<s32> ys;
        // From the ring's first step (the opcode's frame has the sprite at
        // the defender).
        for (u32 k = 1; k < trace.frames.size(); k++) {
            for (const auto &sprite : trace.frames[k].sprites) {
                priorities.insert(sprite.oamPriority);
                ys.insert(sprite.y);
            }
        }
        EXPECT_EQ(priorities, (std::set<u32> { 1, 2 })) << "1 in front, the effect layer + 1 behind";
        // Member i's x angle after n steps: i x 60 degrees + n x 0x7FFF / 48
        // (the player's attacker turns forwards), 48 steps at most.
        for (u32 k = 1; k < trace.frames.size() && trace.frames[k].sprites.size() == 6; k++) {
            for (u32 i : { 0u, 3u }) {
                // 10922 is a sixth of the 65536-unit circle, rounded down, and 0x7FFF / 48 is 682
                // in integer division. The step count stops at 48 because the ring has finished
                // turning by then.
                const u32 angle = (i * 10922 + std::min(k, 48u) * (0x7FFF / 48)) & 0xFFFF;
                // Member 0 is behind at frame 24 (24 x 682 = 16368, below 16383) and in front from
                // frame 25 (17050). Member 3 starts at 32766 and goes behind at frame 24, where
                // 32766 + 16368 = 49134 passes 48969.
                const u32 expected = angle < 0x3FFF || angle > 48969 ? 2 : 1;
                ASSERT_EQ(trace.frames[k].sprites[i].oamPriority, expected) << "member " << i << " frame " << k;
            }
        }
        if (id == 32) {
            // Id 32 keeps every sprite on one y for the whole run, while id 15 must show more than
            // five different ones.
            EXPECT_EQ(ys.size(), 1u) << "no vertical wave";
        } else {
            EXPECT_GT(ys.size(), 5u);
        }
    }
}

TEST_F(MultiSpriteEffectsTest, SixAroundTheAttackerSquashItSixTimes)
{
    SpriteTrace trace = RunSpriteEffect(12, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<s32> scales = test::Changes(trace.Of(0, CREATURE_SPRITE_SCALE_Y));
    EXPECT_EQ(std::count(scales.begin(), scales.end(), 204), 6) << "8/10 of 256 at each squash's foot";
    EXPECT_EQ(Attr(0, CREATURE_SPRITE_Y), kStartY[0]);
    // Each squash starts with its sprite; after sprites 0 and 1 the effect
    // holds 9 frames, after the others 1, so the gaps differ by 8.
    std::vector<s32> ys = trace.Of(0, CREATURE_SPRITE_SCALE_Y);
    std::vector<u32> starts;
    for (u32 k = 1; k < ys.size(); k++) {
        // A start is the step from exactly full height to anything lower, so the later frames of
        // the same squash are not counted. The loop begins at 1 because it looks back one frame.
        if (ys[k - 1] == 256 && ys[k] < 256) {
            starts.push_back(k);
        }
    }
    ASSERT_EQ(starts.size(), 6u);
    std::vector<s32> gaps;
    for (u32 i = 1; i < 6; i++) {
        gaps.push_back(static_cast<s32>(starts[i] - starts[i - 1]));
    }
    // With six starts there are five gaps. Gaps 0 and 1 follow sprites 0 and 1 and contain the
    // 9-frame hold; gaps 2 to 4 contain the 1-frame hold, hence the difference of 9 - 1 = 8.
    EXPECT_EQ(gaps[0], gaps[1]);
    EXPECT_EQ(gaps[2], gaps[3]);
    EXPECT_EQ(gaps[3], gaps[4]);
    EXPECT_EQ(gaps[0] - gaps[2], 8);
}

TEST_F(MultiSpriteEffectsTest, TheRowShowsSpriteZeroAtOnceAndTheOthersInTurn)
{
    SpriteTrace trace = RunSpriteEffect(30, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<size_t> shown;
    for (const SpriteFrame &frame : trace.frames) {
        shown.push_back(test::Visible(frame).size());
    }
    // Frame 1 must show exactly one sprite, and the peak over the whole run must be six, so at
    // some point the full row is visible together.
    EXPECT_EQ(shown[1], 1u) << "sprite 0 without a delay";
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 6u);
}

} // namespace
