// The results' arithmetic: each round's raw scores weighted by the mode
// into points, the points normalised into bars of a 192-pixel total, and
// the ranking by the bars' sums (contest.h).
#include "game/contests/contest.h"

namespace {

constexpr s32 kPointsScale = 100;
constexpr s32 kWeightScale = 10000;

// Ten-thousandths by mode (0-8) and round (visual, dance, acting).
constexpr s32 kRoundWeights[CONTEST_MODE_COUNT][CONTEST_RESULT_ROUNDS] = {
    { 6000, 0, 4000 },
    { 7000, 3000, 0 },
    { 3333, 3333, 3333 },
    { 10000, 0, 0 },
    { 10000, 0, 0 },
    { 0, 10000, 0 },
    { 0, 10000, 0 },
    { 0, 0, 10000 },
    { 0, 0, 10000 },
};

s32 RawScore(const ContestManager *manager, u32 round, u32 slot)
{
    switch (round) {
    case CONTEST_ROUND_VISUAL:
        return Contest_GetVisualHearts(manager, slot) + Contest_GetVisualBonus(manager, slot);
    case CONTEST_ROUND_DANCE:
        return manager->scores[slot].danceScore;
    case CONTEST_ROUND_ACTING:
        return manager->scores[slot].actingScore;
    default:
        return 0;
    }
}

s16 ClampToS16(s32 value)
{
    if (value > 0x7FFF) {
        return 0x7FFF;
    }
    if (value < -0x8000) {
        return -0x8000;
    }
    return static_cast<s16>(value);
}

} // namespace

s32 ContestResults_GetRoundWeight(const ContestManager *manager, u32 round)
{
    if (manager == nullptr || manager->mode >= CONTEST_MODE_COUNT || round >= CONTEST_RESULT_ROUNDS) {
        return 0;
    }
    return kRoundWeights[manager->mode][round];
}

s32 ContestResults_GetBarLength(const ContestManager *manager, u32 round)
{
    return (ContestResults_GetRoundWeight(manager, round) * CONTEST_BAR_TOTAL + kWeightScale / 2) / kWeightScale;
}

void ContestResults_ComputeRoundPoints(const ContestManager *manager, u32 round, s16 out[CONTEST_SLOTS])
{
    if (out == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        out[slot] = 0;
    }
    if (manager == nullptr || round >= CONTEST_RESULT_ROUNDS) {
        return;
    }
    s32 raw[CONTEST_SLOTS];
    u32 best = 0;
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        raw[slot] = RawScore(manager, round, slot);
        if (raw[slot] > raw[best]) {
            best = slot;
        }
    }
    // A best of 0 or less (a round not held, or nobody scored) gives factor 0.
    const s32 factor = raw[best] > 0 ? ContestResults_GetRoundWeight(manager, round) / raw[best] : 0;
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        out[slot] = ClampToS16((raw[slot] * factor + kPointsScale / 2) / kPointsScale);
    }
}
