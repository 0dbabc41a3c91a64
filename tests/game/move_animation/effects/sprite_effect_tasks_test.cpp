/*
 * Runs sprite effects with tasks of their own, from a lone swinging sprite to groups of up to
 * fifteen, and checks their timing, places and clean-up. Tables of end frames and digests pin
 * whole runs, while the other tests read single frames of the trace, where index k is the effect's
 * frame k. The last tests build their scripts by hand to end effects from outside: by the script's
 * end, by an opcode without a handler or by freeing the sprite manager. These compare task counts,
 * and two of them heap sizes taken before the script was built, so a leftover task, sprite or
 * handle shows up as a difference.
 */
#include "tests/game/move_animation/effects/sprite_effect_fixture.h"

#include "game/move_animation/effects/anim_movers.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <functional>

namespace {

using test::SpriteEffectFixture;
using test::SpriteFrame;
using test::SpriteTrace;
using test::AnimScript;

// A run and its expected result. Both results depend on the whole set-up, so a changed argument,
// mode or seed calls for new numbers even where the effect itself is unchanged.
struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    bool doubleBattle;
    bool contest;
    u32 endFrame;
    u64 digest;
};

class SpriteEffectTasksTest : public SpriteEffectFixture {
protected:
    // The order matters: Reset, then the mode, then the seed, then the run, which starts drawing
    // random numbers from that seed.
    SpriteTrace RunRow(const Row &row)
    {
        Reset();
        if (row.doubleBattle) {
            Double();
        }
        if (row.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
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
            std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
                static_cast<unsigned long long>(trace.digest));
            // An end frame of 0 would mean that the script was still running at the frame limit,
            // for instance because wait_effects had not let it go on.
            EXPECT_EQ(trace.endFrame, row.endFrame);
            EXPECT_EQ(trace.digest, row.digest);
            EXPECT_EQ(trace.spritesLeft, 0u) << "the effect deleted its sprites";
            for (u32 b = 0; b < 2; b++) {
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_X), kStartX[b]) << "picture " << b << " back at its x";
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_X), 256);
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_Y), 256);
            }
        }
    }
};

TEST_F(SpriteEffectTasksTest, EachSpriteEffectRunsThroughOpcodeSeventyEight)
{
    // Script words are unsigned, so 0xFFFFFFF8 in the second row carries -8. The contest rows keep
    // the end frame of their battle rows and differ in the digest: the mode changes what is drawn,
    // not how long it takes.
    const Row rows[] = {
        { "pop twice beside the defender", 10, {}, false, false, 29, 0x99589e7133c12537ull },
        { "move and play", 25, { 8, 0xFFFFFFF8 }, false, false, 8, 0x8e422ba4c654c013ull },
        { "swing around the defender", 26, {}, false, false, 79, 0x6b0935efcc151e8eull },
        { "swing in a contest", 26, {}, false, true, 79, 0x3a3c204eb3bc3d14ull },
        { "play at the defender", 27, {}, false, false, 8, 0xaf12b620b62a887bull },
        { "play at the defender in a contest", 27, {}, false, true, 8, 0xeddcb4a2da0fdd9bull },
        { "jump in and fade", 28, {}, false, false, 47, 0x95d5f4cdfe87e309ull },
    };
    CheckRows(rows);
}

// Sprite effect 0 never ends itself: its own test below.
TEST_F(SpriteEffectTasksTest, EachGroupOfCopiesRunsThroughOpcodeSeventyEight)
{
    // Equal digests are part of what is tested. Group counts 3 and 9 give the same run because 9
    // is clamped to 3, while 0 gives a run of its own. Converging pairs look the same for 6 and 2,
    // sparkles for 12 and 0xFFFFFFFF, and the flash copies in single and double battles.
    const Row rows[] = {
        { "a group of three", 19, { 3 }, false, false, 67, 0xb217208b15c9be28ull },
        { "a group, count 0", 19, { 0 }, false, false, 67, 0xa4c27427b750397eull },
        { "a group, count 9", 19, { 9 }, false, false, 67, 0xb217208b15c9be28ull },
        { "a group in a contest", 19, { 2 }, false, true, 67, 0x5ee31e0af8e7c4beull },
        { "converging pairs", 20, { 6 }, false, false, 63, 0xa21f018d412c48f7ull },
        { "converging pairs, count 2", 20, { 2 }, false, false, 63, 0xa21f018d412c48f7ull },
        { "sparkles", 21, { 12 }, false, false, 57, 0x3e540597cada2af0ull },
        { "sparkles, hostile word", 21, { 0xFFFFFFFF }, false, false, 57, 0x3e540597cada2af0ull },
        { "four copies", 22, {}, false, false, 46, 0xc6bfdddeeaedc283ull },
        { "flash copies", 23, {}, false, false, 130, 0x6f971f69a2f0bbeaull },
        { "flash copies in a double battle", 23, {}, true, false, 130, 0x6f971f69a2f0bbeaull },
    };
    CheckRows(rows);
}

// The sprite of a one-sprite effect on every traced frame (none once it
// was deleted).
std::vector<test::SpriteState> FirstSprite(const SpriteTrace &trace)
{
    std::vector<test::SpriteState> out;
    for (const SpriteFrame &frame : trace.frames) {
        // Skipping empty frames keeps index and trace frame equal as long as the sprite is there
        // from the first frame on; an empty frame ahead of it would shift the indexes.
        if (!frame.sprites.empty()) {
            out.push_back(frame.sprites[0]);
        }
    }
    return out;
}

TEST_F(SpriteEffectTasksTest, TheSwingSwapsPriorityOnItsEleventhAndThirtySecondFramesAndWigglesFromItsStart)
{
    SpriteTrace trace = RunSpriteEffect(26, {});
    ASSERT_NE(trace.endFrame, 0u);
    // Trace index 0 is the opcode's frame; the effect's frame k is index k.
    std::vector<test::SpriteState> s = FirstSprite(trace);
    // Covers the fixed indexes read below, the highest of which is 44.
    ASSERT_GT(s.size(), 50u);
    const s32 startX = MoveAnim_GetHomeCoord(system_, 1, 0);
    EXPECT_EQ(s[0].x, startX);
    EXPECT_EQ(s[0].y, MoveAnim_GetHomeCoord(system_, 1, 1) + 12);
    std::vector<u32> swaps;
    for (u32 k = 1; k < s.size(); k++) {
        // A swap is recorded at the first frame that shows the new priority, hence the start at 1
        // and the look back at k - 1.
        if (s[k].oamPriority != s[k - 1].oamPriority) {
            swaps.push_back(k);
        }
    }
    EXPECT_EQ(swaps, (std::vector<u32> { 11, 32 }));
    EXPECT_EQ(s[11].oamPriority, 3u) << "behind the battle background";
    // 42 steps and the 255: the wiggle starts turning on frame 44.
    EXPECT_EQ(s[43].x, startX);
    // Frame 43 is still upright and frame 44 is turned, which pins the start of the wiggle from
    // both sides.
    EXPECT_EQ(s[43].rotation, 0u);
    EXPECT_NE(s[44].rotation, 0u);
    // The expected place is 41 - 9 - 12 - 15 = 5 pixels to the right of the start.
    EXPECT_EQ(s[20].x, startX + 41 - 3 * 3 - 4 * 3 - 5 * 3) << "41 right, then on its way back";
}

TEST_F(SpriteEffectTasksTest, TheSecondPopBeginsOnTheFifthFrameAfterTheFirstEnds)
{
    SpriteTrace trace = RunSpriteEffect(10, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<test::SpriteState> s = FirstSprite(trace);
    std::vector<u32> shown;
    for (u32 k = 1; k < s.size(); k++) {
        // Records every change of the draw flag. The sprite starts hidden, so entry 0 is the first
        // showing, entry 1 the hiding and entry 2 the second showing.
        if (s[k].draw != s[k - 1].draw) {
            shown.push_back(k);
        }
    }
    // Shown, hidden after 4 + 2 frames of scaling, shown again 5 frames later.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[2] - shown[1], 5u);
    const s32 x = kStartX[1];
    const s32 y = kStartY[1];
    // The pops sit on opposite sides of the defender's picture, 24 pixels right and then 24 left,
    // the second one 8 pixels higher.
    EXPECT_EQ(s[shown[0]].x, x + 24);
    EXPECT_EQ(s[shown[0]].y, y - 16);
    EXPECT_EQ(s[shown[2]].x, x - 24);
    EXPECT_EQ(s[shown[2]].y, y - 24);
    // 100 % to 140 % to 120 %.
    s32 peak = 0;
    for (const auto &state : s) {
        peak = std::max(peak, state.scaleX);
    }
    // Scales are traced in thousandths of 4096. An exact 140 % would be 5734 and read 1400; 1398
    // stands for a raw scale of about 5726.
    EXPECT_EQ(peak, 1398) << "140 % less the fixed-point truncation";
}

TEST_F(SpriteEffectTasksTest, TheJumpFadesFromFifteenOneToZeroSixteenOverSixteenFrames)
{
    SpriteTrace trace = RunSpriteEffect(28, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<u32> weights;
    for (const SpriteFrame &frame : trace.frames) {
        // A weight held over several frames is listed once, so the list keeps the order of the
        // changes.
        if (weights.empty() || weights.back() != frame.blend) {
            weights.push_back(frame.blend);
        }
    }
    std::vector<u32> expected;
    // Builds 16 pairs that each sum to 16, from 15 | 1 << 8 = 271 to 0 | 16 << 8 = 4096. eva wraps
    // below 0 after the last pair, but evb is 17 by then and the loop ends before using it.
    for (u32 eva = 15, evb = 1; evb <= 16; eva--, evb++) {
        expected.push_back(eva | evb << 8);
    }
    // Makes the step back of 16 from the end valid. Only the tail is compared, because other
    // weights may come before the fade.
    ASSERT_GE(weights.size(), expected.size());
    EXPECT_EQ(std::vector<u32>(weights.end() - 16, weights.end()), expected);
    std::vector<test::SpriteState> s = FirstSprite(trace);
    EXPECT_EQ(s[0].x, -30);
    EXPECT_EQ(s[0].y, 160);
    EXPECT_EQ(s[0].oamPriority, 3u);
}

TEST_F(SpriteEffectTasksTest, PlayAtTheDefenderInAContestIgnoresItsPosition)
{
    struct Case {
        bool contest;
        s32 x;
        s32 y;
    };
    // The x of the second case is not read: outside a contest the expected x is the defender's
    // home coordinate.
    for (Case c : { Case { true, 72, 32 }, Case { false, 0, 32 } }) {
        SCOPED_TRACE(c.contest);
        Reset();
        if (c.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        SpriteTrace trace = RunSpriteEffect(27, {});
        std::vector<test::SpriteState> s = FirstSprite(trace);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s[0].x, c.contest ? c.x : MoveAnim_GetHomeCoord(system_, 1, 0));
        EXPECT_EQ(s[0].y, c.y) << "the opponent's defender: y 32";
        EXPECT_EQ(trace.spritesLeft, 0u);
    }
}

TEST_F(SpriteEffectTasksTest, TheGroupHoldsFullWeightFromItsFifteenthFrameUntilItsCounterPasses44)
{
    SpriteTrace trace = RunSpriteEffect(19, { 3 });
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<u32> full;
    for (u32 k = 0; k < trace.frames.size(); k++) {
        // Blend packs eva in the low byte and evb above it, so 15 means eva 15 with evb 0. The
        // fade out ends on the reverse, 15 << 8 = 3840.
        if (trace.frames[k].blend == 15) {
            full.push_back(k);
        }
    }
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front(), 15u);
    EXPECT_EQ(full.back(), 45u) << "the counter's 45th frame, then the fade out";
    EXPECT_EQ(trace.frames[1].sprites.size(), 3u);
    // 128 is the middle of the 256-pixel-wide screen.
    EXPECT_EQ(trace.frames[1].sprites[0].x, 128);
    EXPECT_EQ(trace.frames.back().blend, 0u | 15u << 8);
}

TEST_F(SpriteEffectTasksTest, HostileCountsGiveGroupsOfTheirClampedSize)
{
    struct Case {
        u32 id;
        u32 count;
        size_t sprites;
    };
    // Effect 19 clamps its count to 1 to 3: 0 gives 1, 2 stays, 0xFFFFFFFF gives 3. The word
    // therefore counts as a large unsigned number; taken as -1 it would be clamped to 1. Effect 20
    // makes 6 sprites for either count.
    for (Case c : { Case { 19, 0, 1 }, Case { 19, 2, 2 }, Case { 19, 0xFFFFFFFF, 3 }, Case { 20, 0, 6 },
             Case { 20, 99, 6 } }) {
        SCOPED_TRACE(testing::Message() << c.id << " with " << c.count);
        Reset();
        SpriteTrace trace = RunSpriteEffect(c.id, { c.count });
        ASSERT_NE(trace.endFrame, 0u);
        EXPECT_EQ(trace.frames[1].sprites.size(), c.sprites);
        EXPECT_EQ(trace.spritesLeft, 0u);
    }
}

TEST_F(SpriteEffectTasksTest, TheFirstPairIsSpritesZeroAndThreeFromTheirCorners)
{
    SpriteTrace trace = RunSpriteEffect(20, { 6 });
    ASSERT_NE(trace.endFrame, 0u);
    // Six sprites exist on this frame but one pair is drawn, so the hidden ones have to be
    // filtered out before counting.
    std::vector<test::SpriteState> shown = test::Visible(trace.frames[1]);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].x, 80);
    EXPECT_EQ(shown[0].y, 50);
    EXPECT_EQ(shown[1].x, 180);
    EXPECT_EQ(shown[1].y, 100);
    // The last pair ends apart at (88, 80) and (168, 80), shown while the
    // group fades out.
    u32 last = 1;
    // Stops on the last frame before the sprites are deleted. The size is tested before the index,
    // so a trace that ends with sprites is not read past its end.
    while (last + 1 < trace.frames.size() && !trace.frames[last + 1].sprites.empty()) {
        last++;
    }
    std::vector<test::SpriteState> end = test::Visible(trace.frames[last]);
    ASSERT_EQ(end.size(), 2u);
    // The linear mover's fixed-point steps may stop a pixel short.
    EXPECT_NEAR(end[0].x, 88, 1);
    EXPECT_NEAR(end[1].x, 168, 1);
}

TEST_F(SpriteEffectTasksTest, SparklesDrawTheirNumbersInOrderAndAllTwelveAppear)
{
    Random_SetSeed(11);
    SpriteTrace trace = RunSpriteEffect(21, { 0 });
    ASSERT_NE(trace.endFrame, 0u);
    // The same draws by hand: delay, corner, x, y per sparkle.
    Random_SetSeed(11);
    // Seeding with 11 again replays the sequence the effect has just used, so these draws match
    // its own one for one.
    std::vector<std::pair<s32, s32>> places;
    for (u32 j = 0; j < 12; j++) {
        // The delay and corner draws are thrown away but must be made; without them x and y would
        // take the wrong numbers from the sequence.
        Random_Next();
        Random_Next();
        // The corners form a grid of three columns by two rows with cells of 53 by 50 pixels, and
        // twelve sparkles put two in each cell. Sparkle 7 has 7 % 6 = 1, so its x is 93 to 145 and
        // its y 30 to 79.
        const s32 x = std::array<s32, 6> { 40, 93, 146, 40, 93, 146 }[j % 6] + Random_Next() % 53;
        const s32 y = std::array<s32, 6> { 30, 30, 30, 80, 80, 80 }[j % 6] + Random_Next() % 50;
        places.emplace_back(x, y);
    }
    ASSERT_EQ(trace.frames[1].sprites.size(), 12u);
    std::vector<std::pair<s32, s32>> made;
    for (const auto &s : trace.frames[1].sprites) {
        made.emplace_back(s.x, s.y);
        // The sparkles already have their places on this frame but are not drawn yet.
        EXPECT_EQ(s.draw, 0u);
    }
    // Both lists are sorted so that the order in which the manager keeps its sprites does not
    // matter.
    std::sort(made.begin(), made.end());
    std::sort(places.begin(), places.end());
    EXPECT_EQ(made, places);
    size_t most = 0;
    for (const SpriteFrame &frame : trace.frames) {
        most = std::max(most, test::Visible(frame).size());
    }
    // Twelve on a single frame means that they are all visible at the same time, not merely one
    // after another.
    EXPECT_EQ(most, 12u);
    EXPECT_EQ(trace.spritesLeft, 0u);
}

TEST_F(SpriteEffectTasksTest, FourCopiesEndOnTheirFortiethFrameAndFlashCopiesAtT124)
{
    SpriteTrace four = RunSpriteEffect(22, {});
    ASSERT_NE(four.endFrame, 0u);
    u32 lastWithSprites = 0;
    for (u32 k = 0; k < four.frames.size(); k++) {
        if (!four.frames[k].sprites.empty()) {
            lastWithSprites = k;
        }
    }
    EXPECT_EQ(lastWithSprites, 39u) << "deleted on its 40th frame";
    EXPECT_EQ(four.frames[1].sprites.size(), 4u);

    Reset();
    SpriteTrace flash = RunSpriteEffect(23, {});
    ASSERT_NE(flash.endFrame, 0u);
    u32 first = 0;
    lastWithSprites = 0;
    for (u32 k = 0; k < flash.frames.size(); k++) {
        // first doubles as the not-found mark, so it takes the first frame with eva 14 and evb 1
        // (14 + 256 = 270) and then stays.
        if (first == 0 && flash.frames[k].blend == (14u | 1u << 8)) {
            first = k;
        }
        if (!flash.frames[k].sprites.empty()) {
            lastWithSprites = k;
        }
    }
    EXPECT_EQ(first, 110u);
    EXPECT_EQ(lastWithSprites, 123u) << "deleted at t 124";
}

TEST_F(SpriteEffectTasksTest, TheDriftNeverEndsItselfAndTheScriptsEndDeletesItsThreeSprites)
{
    AnimScript script;
    LoadEffectSprite(script);
    // The wait of 6 keeps the script alive long enough for frames 2 and 3 to show the drift
    // moving.
    SpriteEffect(script, 0, {}).Op("wait_effects").Op("wait", { 6 }).Op("end");
    // Taken before the script starts, so the driver task is not in it yet; this is why one more
    // task is expected at the end.
    const u16 tasksBefore = SysTask_GetUsedCount(SysTask_GetMainList());
    SpriteTrace trace = RunScript(script);
    ASSERT_NE(trace.endFrame, 0u) << "the wait for effects did not wait for it";
    EXPECT_EQ(trace.frames[2].sprites.size(), 3u);
    EXPECT_EQ(trace.frames[3].sprites[0].x - trace.frames[2].sprites[0].x, 1);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore + 1) << "only the driver left";
}

TEST_F(SpriteEffectTasksTest, AScriptThatFaultsEndsItsLiveSpriteEffectsAndTheirSprites)
{
    // Both heaps are measured before anything is built, as the baseline for the last two checks.
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 appStart = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    AnimScript script;
    // The two effects need 15 + 12 = 27 sprites together, more than the default capacity of 20.
    LoadEffectSprite(script, 0, 32);
    SpriteEffect(script, 16, {});
    SpriteEffect(script, 21, {});
    // An opcode without a handler ends the script while both run.
    script.Op("wait", { 20 }).Word(85);
    SpriteTrace trace = RunScript(script);
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_EQ(trace.frames[5].sprites.size(), 27u);
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    // A few more frames run after the fault, so a task that outlived the script would be stepped
    // and counted here.
    for (u32 n = 0; n < 3; n++) {
        Frame();
    }
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "only the driver";
    // The script's words stay loaded until the next start.
    MoveAnim_FreeScript(system_);
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), appStart) << "every sprite and handle freed";
}

// Run under the sanitizers: a task left running would step the freed
// manager's sprites.
TEST_F(SpriteEffectTasksTest, FreeingAManagerMidEffectEndsTheEffectsOnItAndKeepsTheOthers)
{
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    const u32 appStart = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    AnimScript script;
    // Room for 15 + 12 + 3 = 30 sprites on manager 0.
    LoadEffectSprite(script, 0, 32);
    script.Op("sprite_manager", { 1, 8, 2, 2, 2, 2, 0, 0 });
    // A ring, the sparkles (whose tasks point into their master) and a
    // drift that never ends, all on manager 0.
    SpriteEffect(script, 16, {});
    SpriteEffect(script, 21, {});
    SpriteEffect(script, 0, {});
    // Manager 1 holds no sprites and goes first; the effects on manager 0 have to run on through
    // that.
    script.Op("wait", { 3 }).Op("free_sprite_manager", { 1 }).Op("wait", { 3 });
    script.Op("free_sprite_manager", { 0 }).Op("wait", { 6 }).Op("wait_effects").Op("end");
    std::vector<u16> tasks;
    // Adds one entry per traced frame, so tasks[n] and trace.frames[n] describe the same frame.
    onFrame_ = [&] { tasks.push_back(SysTask_GetUsedCount(SysTask_GetMainList())); };
    SpriteTrace trace = RunScript(script);
    ASSERT_NE(trace.endFrame, 0u);
    u32 freed = 0;
    while (freed < trace.frames.size() && !trace.frames[freed].sprites.empty()) {
        freed++;
    }
    // Also keeps the reads at freed - 1 and freed - 2 in range, while the check after it does so
    // for the reads at freed.
    ASSERT_GE(freed, 6u) << "freeing the other manager ended effects";
    ASSERT_LT(freed + 5, trace.frames.size()) << "manager 0's sprites never went";
    for (u32 n = 0; n < freed; n++) {
        EXPECT_EQ(trace.frames[n].sprites.size(), 30u) << "frame " << n;
        EXPECT_GT(trace.live[n], 0u) << "frame " << n;
    }
    // Index 29 is the last of the 30 sprites and belongs to the drift, which moves one pixel a
    // frame.
    EXPECT_EQ(trace.frames[freed - 1].sprites[29].x - trace.frames[freed - 2].sprites[29].x, 1) << "the drift ran on";
    EXPECT_EQ(trace.live[freed], 0u) << "the counted effects ended with their manager";
    EXPECT_EQ(tasks[freed], 1u) << "the drift, which never ends itself, too: only the driver left";
    for (u32 n = 0; n < 3; n++) {
        Frame();
    }
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "only the driver";
    MoveAnim_FreeScript(system_);
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), appStart) << "every sprite and handle freed";
}

TEST_F(SpriteEffectTasksTest, OpcodeSeventyEightInAnEmptySlotMakesNothing)
{
    // Empties the log first, so the single bad-slot fault expected below comes from this script.
    MoveAnim_ResetFaultLog();
    AnimScript script;
    LoadEffectSprite(script, 0);
    // Resources are loaded into slot 0 but the effect names slot 2. The opcode logs the fault,
    // starts nothing and lets the script go on to its end.
    SpriteEffect(script, 26, {}, 2).Op("wait_effects").Op("end");
    SpriteTrace trace = RunScript(script);
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_EQ(Faults(MOVE_ANIM_FAULT_BAD_SLOT), 1u);
    EXPECT_EQ(trace.live.front(), 0u);
    EXPECT_TRUE(trace.frames.front().sprites.empty());
}

} // namespace
