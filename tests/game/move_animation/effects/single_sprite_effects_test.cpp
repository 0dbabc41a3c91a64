/*
 * Plays one-sprite effects by id through RunSpriteEffect and judges them by the trace that comes
 * back. The table test sends its rows through CheckRows and RunRow, which prepare the fixture, run
 * the script and compare end frame and digest. The other tests search the trace for one property,
 * such as the sign of a turn or the farthest y, or watch state outside it through onFrame_, which
 * runs after each stepped frame. Where a test calls Reset, its settings follow that call and
 * precede the run. An end frame of 0 means that the script did not finish within the frame limit.
 */
#include "tests/game/move_animation/effects/sprite_effect_fixture.h"

#include "game/graphics/palette/blend_fade.h"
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

// One table line: the effect with its script words and battle set-up, then what the run must give.
// endFrame counts stepped frames, so a script that ends on frame index 54 gives 55. digest folds
// the sprites, blend weights and four pictures of every traced frame into one number, so a shift
// of one pixel on one frame shows up in it.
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
    // Reset comes before the mode settings so that they apply to the fresh state this row runs on.
    SpriteTrace RunRow(const Row &row)
    {
        Reset();
        if (row.doubleBattle) {
            Double();
        }
        if (row.contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        // Set again for each row, so that an effect's random draws do not depend on which rows ran
        // earlier.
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
            // Printed ahead of the checks, so the measured values can be read for passing and
            // failing rows alike.
            std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
                static_cast<unsigned long long>(trace.digest));
            EXPECT_EQ(trace.endFrame, row.endFrame);
            EXPECT_EQ(trace.digest, row.digest);
            // The count was taken on the first frame without effect tasks, while the managers
            // still existed. After the script's end it would be 0 whatever the effect did.
            EXPECT_EQ(trace.spritesLeft, 0u) << "the effect deleted its sprites";
            // Battlers 0 and 1 are checked by value; 2 and 3 enter through the digest.
            for (u32 b = 0; b < 2; b++) {
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_X), kStartX[b]) << "picture " << b << " back at its x";
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_X), 256);
                EXPECT_EQ(Attr(b, CREATURE_SPRITE_SCALE_Y), 256);
            }
        }
    }
};

TEST_F(SingleSpriteEffectsTest, EachSpriteRunsThroughOpcodeSeventyEight)
{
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
    CheckRows(rows);
}

TEST_F(SingleSpriteEffectsTest, TheSwingOfAMirroredContestPictureIsMirroredAndTurnsBack)
{
    // In a contest the attacker faces the other way (its sign is -1); the
    // fixture's kind may be mirrored, which turns the swing back again and
    // mirrors the sprite.
    std::vector<u32> firstTurns;
    std::vector<s32> leastScaleX;
    for (bool contest : { false, true }) {
        Reset();
        if (contest) {
            MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
        }
        // Pins the precondition of both runs: the signs expected below describe a mirrored picture
        // in the contest run alone.
        ASSERT_EQ(MoveAnim_ShouldFlipInContest(system_, 0), contest ? 1u : 0u);
        SpriteTrace trace = RunSpriteEffect(4, {});
        ASSERT_NE(trace.endFrame, 0u);
        s32 least = 100000;
        bool turned = false;
        for (const SpriteFrame &frame : trace.frames) {
            if (frame.sprites.empty()) {
                continue;
            }
            least = std::min(least, frame.sprites[0].scaleX);
            // An angle takes 65536 as a full turn, so -1 degree is about 65354 and -40 degrees
            // about 58254: above 32768 means a turn to the negative side. Zero is passed over
            // because it has no direction.
            if (!turned && frame.sprites[0].rotation != 0) {
                firstTurns.push_back(frame.sprites[0].rotation);
                turned = true;
            }
        }
        leastScaleX.push_back(least);
    }
    // A run without a turn adds no entry, so stopping here keeps the read of index 1 in range.
    ASSERT_EQ(firstTurns.size(), 2u);
    EXPECT_GT(firstTurns[0], 32768u) << "-1 to -40 degrees";
    EXPECT_GT(firstTurns[1], 32768u) << "a contest's -s times the mirror";
    EXPECT_GT(leastScaleX[0], 0);
    EXPECT_LT(leastScaleX[1], 0) << "shown mirrored";
}

TEST_F(SingleSpriteEffectsTest, TheRiseSinksEightPixelsForAnOpponentAttacker)
{
    struct Case {
        u16 attacker;
        s32 dy;
    };
    for (Case c : { Case { 0, -24 }, Case { 1, 8 } }) {
        SCOPED_TRACE(c.attacker);
        Reset();
        params_.attacker = c.attacker;
        // The two battlers swap roles: attacker 0 gives defender 1, attacker 1 gives defender 0.
        params_.defender = static_cast<u16>(1 - c.attacker);
        SpriteTrace trace = RunSpriteEffect(7, {});
        ASSERT_NE(trace.endFrame, 0u);
        std::vector<s32> ys;
        for (const SpriteFrame &frame : trace.frames) {
            if (!frame.sprites.empty()) {
                ys.push_back(frame.sprites[0].y);
            }
        }
        ASSERT_FALSE(ys.empty());
        // y grows downwards, so the rise of 24 is found in the smallest y and the sink of 8 in the
        // largest. The trace cuts off fractions of a pixel, which the tolerance of 1 allows for.
        const s32 end = c.dy < 0 ? *std::min_element(ys.begin(), ys.end()) : *std::max_element(ys.begin(), ys.end());
        EXPECT_NEAR(end - kStartY[c.attacker], c.dy, 1);
        EXPECT_EQ(Attr(c.attacker, CREATURE_SPRITE_SCALE_Y), 256);
    }
}

TEST_F(SingleSpriteEffectsTest, APulseWhoseAnimationEndsFirstNeverFlashesTheBackground)
{
    bool started = false;
    // Latched on each frame, because a flash that had begun and finished would look at the end
    // like one that never began.
    onFrame_ = [&] { started = started || !BlendFade_IsDone(1); };
    BlendFade_Init();
    SpriteTrace trace = RunSpriteEffect(11, {});
    ASSERT_NE(trace.endFrame, 0u) << "no wait for a flash that never began";
    EXPECT_FALSE(started);
    EXPECT_EQ(trace.spritesLeft, 0u);
}

TEST_F(SingleSpriteEffectsTest, APulseStillAnimatingFlashesTheBackgroundUpAndBack)
{
    // Sequence 0 lasts 60 frames: the flash starts 30 frames into it.
    const auto files = test::TrainerPictureFiles({ { { 120, 0 } } }, 0x03FF);
    // Replaces the member that SetUp wrote, so it has to happen before the script loads its sprite
    // resources.
    test::WriteArchiveMembers(Archive_GetPath(24), { { test::kAnimSpriteMember, test::EncodeLz77(files[3], false) } });
    std::vector<u16> levels;
    bool started = false;
    // The main loop steps the fades; this fixture does not.
    onFrame_ = [&] { BlendFade_Update(); started = started || !BlendFade_IsDone(1); levels.push_back(DisplayRegisters.main.blend.bldy); };
    BlendFade_Init();
    SpriteTrace trace = RunSpriteEffect(11, {});
    ASSERT_NE(trace.endFrame, 0u);
    const auto top = std::find(levels.begin(), levels.end(), 16);
    ASSERT_NE(top, levels.end()) << "the flash never reached full brightness";
    const auto first = std::find_if(levels.begin(), levels.end(), [](u16 v) { return v != 0; });
    // Up by steps of 2 over 8 frames, then down the same way.
    const std::vector<u16> up(first, top + 1);
    EXPECT_EQ(up, (std::vector<u16> { 2, 4, 6, 8, 10, 12, 14, 16 }));
    // top is the 16 itself, so the way down starts one entry later and takes eight values, 14 to
    // 0.
    const std::vector<u16> down(top + 1, std::min(top + 9, levels.end()));
    EXPECT_EQ(down, (std::vector<u16> { 14, 12, 10, 8, 6, 4, 2, 0 }));
    EXPECT_EQ(levels.back(), 0u) << "the background back at its end";
    // A fade counts as done before it begins as well as after it ends, so both checks are needed
    // to tell a finished flash from none.
    EXPECT_TRUE(started);
    EXPECT_TRUE(BlendFade_IsDone(1));
    EXPECT_EQ(trace.spritesLeft, 0u);
}

TEST_F(SingleSpriteEffectsTest, TheZigzagFadesOnlyThePresentPictures)
{
    // Keeps the strongest fade each battler reached, since a picture that has faded back reads 0
    // like one left alone.
    std::array<s32, 4> most {};
    onFrame_ = [&] {
        for (u32 b = 0; b < 4; b++) {
            most[b] = std::max(most[b], Attr(b, CREATURE_SPRITE_FADE_FRACTION));
        }
    };
    SpriteTrace trace = RunSpriteEffect(9, {});
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_GT(most[0], 0);
    EXPECT_GT(most[1], 0);
    EXPECT_EQ(most[2], 0) << "absent in a single battle";
    EXPECT_EQ(most[3], 0);
}

TEST_F(SingleSpriteEffectsTest, TheStrokesSumToZero)
{
    SpriteTrace trace = RunSpriteEffect(8, {});
    ASSERT_NE(trace.endFrame, 0u);
    std::vector<std::pair<s32, s32>> places;
    for (const SpriteFrame &frame : trace.frames) {
        // Frames after the deletion are left out, so the last place is the one held just before
        // the sprite went. If it equals the first, the strokes' offsets cancel out.
        if (!frame.sprites.empty()) {
            places.emplace_back(frame.sprites[0].x, frame.sprites[0].y);
        }
    }
    ASSERT_FALSE(places.empty());
    // The last argument picks the axis, 0 for x and 1 for y; battler 1 is the defender.
    const std::pair<s32, s32> home { MoveAnim_GetHomeCoord(system_, 1, 0), MoveAnim_GetHomeCoord(system_, 1, 1) };
    EXPECT_EQ(places.front(), home);
    EXPECT_EQ(places.back(), home);
    EXPECT_EQ(Attr(1, CREATURE_SPRITE_FADE_FRACTION), 0) << "the defender's whitening faded back";
}

// Every sprite effect that uses a battler's picture, of each Part.
TEST_F(SingleSpriteEffectsTest, AMissingPictureDeletesTheSpriteAndStartsNoTask)
{
    for (u32 id : { 5u, 6u, 7u, 8u, 13u, 10u, 23u, 12u, 14u, 24u }) {
        SCOPED_TRACE(id);
        Reset();
        // Both pictures are taken away, so the case holds whether an effect reads the attacker's
        // or the defender's.
        environment_.creatureSprites[0] = nullptr;
        environment_.creatureSprites[1] = nullptr;
        SpriteTrace trace = RunSpriteEffect(id, {});
        ASSERT_NE(trace.endFrame, 0u);
        // Index 0 is the frame on which opcode 78 ran; a task or sprite found here would mean that
        // the effect started in spite of the null picture.
        EXPECT_EQ(trace.live.front(), 0u);
        EXPECT_TRUE(trace.frames.front().sprites.empty());
    }
}

} // namespace
