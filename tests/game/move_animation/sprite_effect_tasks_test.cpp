#include "sprite_effect_fixture.h"

#include "game/system/numbers/random.h"

#include <cstdio>

namespace {

using test::SpriteEffectFixture;
using test::SpriteTrace;

class SpriteEffectTasksTest : public SpriteEffectFixture {};

struct Row {
    const char *name;
    u32 id;
    std::vector<u32> args;
    u32 endFrame;
    u64 digest;
};

void CheckRows(SpriteEffectFixture *fixture, const std::vector<Row> &rows,
    const std::function<SpriteTrace(const Row &)> &run)
{
    (void)fixture;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Random_SetSeed(7);
        SpriteTrace trace = run(row);
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        EXPECT_EQ(trace.spritesLeft, 0u) << "the effect deleted its sprites";
    }
}

TEST_F(SpriteEffectTasksTest, EachSpriteEffectRunsThroughOpcodeSeventyEight)
{
    const std::vector<Row> rows = {
        { "pop twice beside the defender", 10, {}, 0, 0 },
        { "move and play", 25, { 8, 0xFFFFFFF8 }, 0, 0 },
        { "swing around the defender", 26, {}, 0, 0 },
        { "play at the defender", 27, {}, 0, 0 },
        { "jump in and fade", 28, {}, 0, 0 },
        { "a group of three", 19, { 3 }, 0, 0 },
        { "a group, count 0", 19, { 0 }, 0, 0 },
        { "a group, count 9", 19, { 9 }, 0, 0 },
        { "converging pairs", 20, { 6 }, 0, 0 },
        { "converging pairs, count 2", 20, { 2 }, 0, 0 },
        { "sparkles", 21, { 12 }, 0, 0 },
        { "four copies", 22, {}, 0, 0 },
        { "flash copies", 23, {}, 0, 0 },
    };
    CheckRows(this, rows, [this](const Row &row) {
        Reset();
        return RunSpriteEffect(row.id, row.args);
    });
}

} // namespace
