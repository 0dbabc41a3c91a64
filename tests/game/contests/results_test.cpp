// The results' arithmetic over a bare record: round points by the mode's
// weights and the bar lengths.
#include "game/contests/contest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using Slots = std::array<s32, CONTEST_SLOTS>;

// make_unique with empty parentheses value-initialises the record, and the tests count on scores
// they leave unset reading as 0.
std::unique_ptr<ContestManager> MakeManager(u32 mode)
{
    auto manager = std::make_unique<ContestManager>();
    manager->mode = static_cast<u8>(mode);
    return manager;
}

// At rank 0 unlinked a condition of 10 h gives h hearts and accessory
// points of 9 the 4 bonus hearts.
void SetVisualRaw(ContestManager *manager, const Slots &raw)
{
    // The hearts come from the condition and the rest from the accessory bonus: raw 12 becomes
    // condition 80 and 9 points, so 8 + 4, while raw 6 is condition 60 with no bonus.
    for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
        const s32 bonus = raw[slot] > 8 ? 4 : 0;
        manager->scores[slot].condition = static_cast<s16>((raw[slot] - bonus) * 10);
        manager->scores[slot].accessoryPoints = static_cast<s16>(bonus == 4 ? 9 : 0);
    }
}

Slots Points(const ContestManager *manager, u32 round)
{
    // The fill of -1 makes a slot the call leaves unwritten differ from an expected 0.
    s16 out[CONTEST_SLOTS] = { -1, -1, -1, -1 };
    ContestResults_ComputeRoundPoints(manager, round, out);
    return { out[0], out[1], out[2], out[3] };
}

// The factor is the round's weight divided by the best raw score, cut to a whole number; each
// score times it is then divided by 100 with rounding. With factor 277, 6 gives 1662 and so 17
// points, and 3 gives 831 and so 8. In the acting row -20 at factor 1000 gives -20000; adding 50
// and cutting toward zero leaves -199, not -200.
TEST(ContestResultsPointsTest, EachRoundsRawScoresWeightedByTheModeAgainstTheFirstBest)
{
    struct Case {
        u32 mode;
        u32 round;
        Slots raw;
        Slots points;
    };
    const std::vector<Case> cases {
        { 2, CONTEST_ROUND_VISUAL, { 12, 6, 6, 3 }, { 33, 17, 17, 8 } }, // factor 3333 / 12 = 277
        { 0, CONTEST_ROUND_VISUAL, { 7, 12, 0, 12 }, { 35, 60, 0, 60 } }, // factor 500
        { 1, CONTEST_ROUND_DANCE, { 40, 25, 0, 10 }, { 30, 19, 0, 8 } },  // factor 75
        { 7, CONTEST_ROUND_ACTING, { 10, -20, 3, 1 }, { 100, -199, 30, 10 } }, // toward zero
        { 0, CONTEST_ROUND_DANCE, { 40, 25, 0, 10 }, { 0, 0, 0, 0 } },  // not held: weight 0
        { 5, CONTEST_ROUND_DANCE, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },     // held, nobody scored
        { 7, CONTEST_ROUND_ACTING, { -3, -1, -8, -2 }, { 0, 0, 0, 0 } }, // best below 0
        { 9, CONTEST_ROUND_ACTING, { 10, 5, 0, 0 }, { 0, 0, 0, 0 } },   // no such mode
        { 2, 3, { 10, 5, 0, 0 }, { 0, 0, 0, 0 } },                      // no such round
    };
    for (const Case &c : cases) {
        auto manager = MakeManager(c.mode);
        for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
            if (c.round == CONTEST_ROUND_DANCE) {
                manager->scores[slot].danceScore = static_cast<s16>(c.raw[slot]);
            } else {
                // Round 3 lands here too, so its expected zeros are checked against scores that
                // are not zero.
                manager->scores[slot].actingScore = static_cast<s16>(c.raw[slot]);
            }
        }
        if (c.round == CONTEST_ROUND_VISUAL) {
            SetVisualRaw(manager.get(), c.raw);
        }
        EXPECT_EQ(Points(manager.get(), c.round), c.points) << "mode " << c.mode << " round " << c.round;
    }
}

TEST(ContestResultsPointsTest, OnlyTheAskedRoundsScoresCountAndNoRecordGivesZeros)
{
    auto manager = MakeManager(2);
    SetVisualRaw(manager.get(), { 12, 6, 6, 3 });
    for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
        manager->scores[slot].danceScore = static_cast<s16>(slot + 1);
    }
    EXPECT_EQ(Points(manager.get(), CONTEST_ROUND_ACTING), (Slots { 0, 0, 0, 0 }))
        << "neither the hearts nor the dance scores are acting scores";
    EXPECT_EQ(Points(manager.get(), CONTEST_ROUND_DANCE), (Slots { 8, 17, 25, 33 })); // factor 833
    EXPECT_EQ(Points(nullptr, CONTEST_ROUND_VISUAL), (Slots { 0, 0, 0, 0 }));
    // A null output array has no result to compare; the call only has to return.
    ContestResults_ComputeRoundPoints(manager.get(), CONTEST_ROUND_VISUAL, nullptr);
}

TEST(ContestResultsPointsTest, BarLengthsShareThe192PixelsByTheModesWeights)
{
    // Rows are modes and columns are rounds. Each length is 192 times the weight over 10000,
    // rounded: weight 6000 gives 115.2 and so 115, weight 3333 gives 63.99 and so 64.
    const s32 expected[10][CONTEST_RESULT_ROUNDS] = { { 115, 0, 77 }, { 134, 58, 0 }, { 64, 64, 64 },
        { 192, 0, 0 }, { 192, 0, 0 }, { 0, 192, 0 }, { 0, 192, 0 }, { 0, 0, 192 }, { 0, 0, 192 }, { 0, 0, 0 } };
    for (u32 mode = 0; mode < 10; ++mode) {
        auto manager = MakeManager(mode);
        for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; ++round) {
            EXPECT_EQ(ContestResults_GetBarLength(manager.get(), round), expected[mode][round])
                << "mode " << mode << " round " << round;
        }
        // The index one past the last round must give 0 in every mode.
        EXPECT_EQ(ContestResults_GetBarLength(manager.get(), CONTEST_RESULT_ROUNDS), 0);
    }
}

} // namespace
