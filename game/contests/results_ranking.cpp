// The results' arithmetic: each round's raw scores weighted by the mode
// into points, the points normalised into bars of a 192-pixel total, and
// the ranking by the bars' sums (contest.h), and the results block's
// byte layout (results_screen.h).
#include "game/contests/contest.h"
#include "game/contests/results_screen.h"

#include <cstring>
#include <utility>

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

namespace {

s32 FirstMaximum(const s16 values[CONTEST_SLOTS])
{
    s32 best = values[0];
    for (u32 slot = 1; slot < CONTEST_SLOTS; slot++) {
        if (values[slot] > best) {
            best = values[slot];
        }
    }
    return best;
}

void PutS16(u8 *out, s32 value)
{
    out[0] = static_cast<u8>(value);
    out[1] = static_cast<u8>(static_cast<u32>(value) >> 8);
}

s16 GetS16(const u8 *in)
{
    return static_cast<s16>(static_cast<u16>(in[0] | in[1] << 8));
}

void PutSlots(u8 *out, const s16 values[CONTEST_SLOTS])
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        PutS16(out + 2 * slot, values[slot]);
    }
}

void GetSlots(const u8 *in, s16 values[CONTEST_SLOTS])
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        values[slot] = GetS16(in + 2 * slot);
    }
}

bool IsPermutation(const u8 slots[CONTEST_SLOTS])
{
    u32 seen = 0;
    for (u32 i = 0; i < CONTEST_SLOTS; i++) {
        if (slots[i] >= CONTEST_SLOTS) {
            return false;
        }
        seen |= 1u << slots[i];
    }
    return seen == (1u << CONTEST_SLOTS) - 1;
}

// Offsets of the block's fields.
enum BlockOffset : u32 {
    BLOCK_SCORES = 0,
    BLOCK_ROW_ORDER = 48,
    BLOCK_PLACES = 53,
    BLOCK_POINTS = 58,
    BLOCK_TOTAL = 82,
    BLOCK_PERCENT = 90,
    BLOCK_TOTAL_BAR = 122,
    BLOCK_BARS = 130,
};
constexpr u32 kScoreBytes = sizeof(ContestScore);

} // namespace

void ContestResults_ComputeResults(ContestManager *manager, ContestResultsBlock *block)
{
    for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; round++) {
        for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
            block->points[round][slot] = 0;
        }
    }
    const u32 mode = manager->mode;
    const bool visual = mode <= 4;
    const bool dance = mode == 1 || mode == 2 || mode == 5 || mode == 6;
    const bool acting = mode == 0 || mode == 2 || mode == 7 || mode == 8;
    if (visual) {
        ContestResults_ComputeRoundPoints(manager, CONTEST_ROUND_VISUAL, block->points[CONTEST_ROUND_VISUAL]);
    }
    if (dance) {
        ContestResults_ComputeRoundPoints(manager, CONTEST_ROUND_DANCE, block->points[CONTEST_ROUND_DANCE]);
    }
    if (acting) {
        ContestResults_ComputeRoundPoints(manager, CONTEST_ROUND_ACTING, block->points[CONTEST_ROUND_ACTING]);
    }
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        s32 total = 0;
        for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; round++) {
            total += block->points[round][slot];
        }
        block->total[slot] = static_cast<u16>(total);
        block->totalBar[slot] = 0;
    }
    for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; round++) {
        // A best of 0 (the round not held, or nobody scored) gives 0 percent.
        const s32 best = FirstMaximum(block->points[round]);
        const s32 length = ContestResults_GetBarLength(manager, round);
        for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
            const s32 percent = best > 0 ? block->points[round][slot] * 100 / best : 0;
            block->percent[round][slot] = static_cast<s16>(percent);
            block->bars[round][slot] = static_cast<s16>(percent * length / 100);
            block->totalBar[slot] = static_cast<s16>(block->totalBar[slot] + block->bars[round][slot]);
        }
    }
    u32 place[CONTEST_SLOTS];
    s32 key[CONTEST_SLOTS];
    u16 tie[CONTEST_SLOTS];
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        place[slot] = slot;
        key[slot] = block->totalBar[slot];
        tie[slot] = static_cast<u16>(Contest_Random());
    }
    for (u32 i = 0; i + 1 < CONTEST_SLOTS; i++) {
        for (u32 j = CONTEST_SLOTS - 1; j > i; j--) {
            if (key[j - 1] < key[j] || (key[j - 1] == key[j] && tie[j - 1] < tie[j])) {
                std::swap(key[j - 1], key[j]);
                std::swap(tie[j - 1], tie[j]);
                std::swap(place[j - 1], place[j]);
            }
        }
    }
    for (u32 p = 0; p < CONTEST_SLOTS; p++) {
        block->places[p] = static_cast<u8>(place[p]);
        manager->scores[place[p]].placing = static_cast<u8>(p);
    }
    std::memcpy(block->scores, manager->scores, sizeof block->scores);
}

void ContestResults_PackBlock(const ContestResultsBlock *block, u8 out[CONTEST_RESULTS_BLOCK])
{
    std::memset(out, 0, CONTEST_RESULTS_BLOCK);
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        const ContestScore &score = block->scores[slot];
        u8 *at = out + BLOCK_SCORES + kScoreBytes * slot;
        PutS16(at, score.condition);
        PutS16(at + 2, score.accessoryPoints);
        PutS16(at + 4, score.danceScore);
        PutS16(at + 6, score.actingScore);
        at[8] = score.placing;
        std::memcpy(at + 9, score.unused, sizeof score.unused);
        out[BLOCK_ROW_ORDER + slot] = block->rowOrder[slot];
        out[BLOCK_PLACES + slot] = block->places[slot];
        PutS16(out + BLOCK_TOTAL + 2 * slot, block->total[slot]);
    }
    for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; round++) {
        PutSlots(out + BLOCK_POINTS + 8 * round, block->points[round]);
        PutSlots(out + BLOCK_PERCENT + 8 * round, block->percent[round]);
        PutSlots(out + BLOCK_BARS + 8 * round, block->bars[round]);
    }
    PutSlots(out + BLOCK_TOTAL_BAR, block->totalBar);
}

bool ContestResults_UnpackBlock(const void *bytes, u32 size, ContestResultsBlock *out)
{
    if (bytes == nullptr || size < CONTEST_RESULTS_BLOCK) {
        return false;
    }
    const auto *in = static_cast<const u8 *>(bytes);
    ContestResultsBlock block {};
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        const u8 *at = in + BLOCK_SCORES + kScoreBytes * slot;
        ContestScore &score = block.scores[slot];
        score.condition = GetS16(at);
        score.accessoryPoints = GetS16(at + 2);
        score.danceScore = GetS16(at + 4);
        score.actingScore = GetS16(at + 6);
        score.placing = at[8];
        std::memcpy(score.unused, at + 9, sizeof score.unused);
        if (score.placing >= CONTEST_SLOTS) {
            return false;
        }
        block.rowOrder[slot] = in[BLOCK_ROW_ORDER + slot];
        block.places[slot] = in[BLOCK_PLACES + slot];
        block.total[slot] = static_cast<u16>(GetS16(in + BLOCK_TOTAL + 2 * slot));
    }
    if (!IsPermutation(block.places) || !IsPermutation(block.rowOrder)) {
        return false;
    }
    for (u32 round = 0; round < CONTEST_RESULT_ROUNDS; round++) {
        GetSlots(in + BLOCK_POINTS + 8 * round, block.points[round]);
        GetSlots(in + BLOCK_PERCENT + 8 * round, block.percent[round]);
        GetSlots(in + BLOCK_BARS + 8 * round, block.bars[round]);
    }
    GetSlots(in + BLOCK_TOTAL_BAR, block.totalBar);
    *out = block;
    return true;
}
