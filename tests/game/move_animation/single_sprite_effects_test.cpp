/*
 * Runs single-sprite effects without arguments and compares each trace with a recorded end frame
 * and digest. Every row starts from a reset fixture, then takes on its kind of battle and a fixed
 * random seed before the effect runs. Afterwards the effect's sprites must be gone and both
 * creature pictures back in place at their normal scale.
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

struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    bool doubleBattle;
    bool contest;
    u32 endFrame;
    u64 digest;
};

class SingleSpriteEffectsTest : public SpriteEffectFixture {
protected:
    SpriteTrace RunRow(const Row &row)
    {
        // Reset first: a double battle or contest set by an earlier row must not reach this one,
        // and the row's own choice must outlast the reset.
        Reset();
        if (row.doubleBattle) {
            Double();
        }
        if (row.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        // Seeded right before each run, so that a digest does not depend on how many random
        // numbers earlier rows drew.
        Random_SetSeed(7);
        return RunSpriteEffect(row.id, row.args);
    }
};

TEST_F(SingleSpriteEffectsTest, EachSpriteRunsThroughOpcodeSeventyEight)
{
    // Effects 4 and 9 appear twice. The contest and the double battle change their digests but not
    // their end frames, 55 and 91, so only what is drawn differs, not the timing.
    const Row rows[] = {
        { "swing in front of the attacker", 4, {}, false, false, 55, 0x78c2d03fcfe4c2c0ull },
        { "swing sprite in a contest", 4, {}, false, true, 55, 0x87761056e58936d8ull },
        { "stack over the defender", 5, {}, false, false, 65, 0xfd0caaa2c59b29bbull },
        { "arc there and back", 6, {}, false, false, 47, 0x27fe74550cc703ecull },
        { "rise, grow and fade", 7, {}, false, false, 49, 0xeb8a88b1af59dbe2ull },
        { "strokes round the defender", 8, {}, false, false, 113, 0x1ad784f34610ab8full },
        { "zigzag and flash", 9, {}, false, false, 91, 0x9756b3663608bafeull },
        { "zigzag in a double battle", 9, {}, true, false, 91, 0x9d1978289d489d00ull },
        { "pulse, shrink and flash", 11, {}, false, false, 70, 0x7d33245e51768168ull },
        { "absorb the attacker", 13, {}, false, false, 28, 0x94144ee46c8fdcd0ull },
        { "fade in and out", 18, {}, false, false, 27, 0x5062328993e0b277ull },
        { "palette cycle", 31, {}, false, false, 29, 0x5378c619d32008d7ull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SpriteTrace trace = RunRow(row);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        EXPECT_EQ(trace.spritesLeft, 0u) << "the effect deleted its sprites";
        // Both pictures are checked whichever one the effect worked on, since a shift or scale
        // left behind would carry over into whatever is drawn next.
        for (u32 b = 0; b < 2; b++) {
            EXPECT_EQ(Attr(b, CREATURE_SPRITE_X), kStartX[b]) << "picture " << b << " back at its x";
            EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_X), 256);
            EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_Y), 256);
        }
    }
}

} // namespace
