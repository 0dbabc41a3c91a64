/*
 * Runs sprite effects by id and compares what each one did with recorded values. Each table row is
 * played from a reset fixture with a fixed random seed, and the resulting trace is reduced to an
 * end frame and a digest that must match exactly. The fixture's state outlives the run, so the two
 * creature pictures can be inspected afterwards for their x and scale.
 */
#include "sprite_effect_fixture.h"

#include "game/system/numbers/random.h"

#include <cstdio>
#include <functional>

namespace {

using test::SpriteEffectFixture;
using test::SpriteFrame;
using test::SpriteTrace;

struct Row {
    const char *name;
    u32 id;
    // Raw unsigned words handed to the effect in order; 0xFFFFFFF8 is the 32-bit pattern of -8.
    std::vector<u32> args;
    bool doubleBattle;
    bool contest;
    u32 endFrame;
    u64 digest;
};

class SpriteEffectTasksTest : public SpriteEffectFixture {
protected:
    SpriteTrace RunRow(const Row &row)
    {
        Reset();
        if (row.doubleBattle) {
            Double();
        }
        if (row.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        // The digest is compared bit for bit, so anything drawn from the generator has to repeat
        // on every run, whatever row came before.
        Random_SetSeed(7);
        return RunSpriteEffect(row.id, row.args);
    }
};

TEST_F(SpriteEffectTasksTest, EachSpriteEffectRunsThroughOpcodeSeventyEight)
{
    // Rows with equal digests pin inputs that must make no difference: group counts 3 and 9 match,
    // while count 0 ends on the same frame 67 with a different digest.
    const Row rows[] = {
        { "pop twice beside the defender", 10, {}, false, false, 29, 0x99589e7133c12537ull },
        { "move and play", 25, { 8, 0xFFFFFFF8 }, false, false, 8, 0x8e422ba4c654c013ull },
        { "swing around the defender", 26, {}, false, false, 79, 0x6b0935efcc151e8eull },
        { "swing in a contest", 26, {}, false, true, 79, 0x3a3c204eb3bc3d14ull },
        { "play at the defender", 27, {}, false, false, 8, 0xaf12b620b62a887bull },
        { "play at the defender in a contest", 27, {}, false, true, 8, 0xeddcb4a2da0fdd9bull },
        { "jump in and fade", 28, {}, false, false, 47, 0x95d5f4cdfe87e309ull },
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
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SpriteTrace trace = RunRow(row);
        // Printed before the checks, so a mismatching row still shows its actual values.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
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

} // namespace
