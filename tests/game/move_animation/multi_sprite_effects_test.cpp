/*
 * Runs effects that move several sprites at once and compares each whole run with a recorded end
 * frame and digest. Every row resets the fixture, applies its battle settings, seeds the random
 * numbers and only then starts the effect. After the run no sprite may be left and both creature
 * pictures must have their starting x and scale again.
 */
#include "sprite_effect_fixture.h"

#include "game/move_animation/anim_movers.h"
#include "game/system/numbers/random.h"

#include <cstdio>
#include <functional>

namespace {

using test::SpriteEffectFixture;
using test::SpriteFrame;
using test::SpriteTrace;

// One recorded run: the effect, its arguments and battle settings, then the frame it ends in and
// the digest of its trace.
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
    SpriteTrace RunRow(const Row &row)
    {
        Reset();
        if (row.doubleBattle) {
            Double();
        }
        if (row.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        // The digest is compared exactly, so the random sequence has to be the same on each run,
        // whatever rows ran before.
        Random_SetSeed(7);
        return RunSpriteEffect(row.id, row.args);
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
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SpriteTrace trace = RunRow(row);
        // Printed ahead of the checks, so the output holds the actual values even for a row that
        // fails.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        // The end frame alone is too weak: effect 15 ends at frame 59 in both a single and a
        // double battle, and only the digests tell the two apart.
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
