/*
 * Holds the rules of a match: stages, clock, scoring, combo and the order of work in a frame. The
 * host state belongs to the parent, whose clock picks the stage from the total hits; each player's
 * game then blends from the old stage's values to the new ones. Landings raise the own score and
 * combo, and score reports from all players decide the leader's colour in rounds.
 * BallToss_InitGame must come first, then BallToss_ApplyVariant for the first stage's values, then
 * BallToss_PlayRules once per frame.
 */
#include "game/plaza_games/ball_toss/ball_toss.h"

#include "game/sound/sound.h"

#include <bit>
#include <cstring>

namespace {

s32 ReadWord(const u8 *p)
{
    return static_cast<s32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24);
}

s32 ClampScore(s64 score)
{
    return score < 0 ? 0 : score > BALL_TOSS_SCORE_MAX ? BALL_TOSS_SCORE_MAX : static_cast<s32>(score);
}

// Fixes the order of the six blended values; ApplyBlendValues reads them back by the same
// positions. The threshold at 0 is blended along but not applied to the game.
void StageToValues(const BallTossStage &stage, s32 *values)
{
    values[0] = stage.hitThreshold;
    values[1] = stage.spin;
    values[2] = stage.cameraHeight;
    values[3] = stage.cameraPitch;
    values[4] = stage.bucketOffset;
    values[5] = stage.bucketScale;
}

void ApplyBlendValues(BallTossGame *game)
{
    const s32 *v = game->blend.current;
    // A reversed spin is negative and wraps into 16 bits: -200 becomes 65336, the same turn
    // backwards.
    game->bucket.spin = static_cast<u16>(v[1]);
    game->cameraHeight = v[2];
    game->cameraPitch = v[3] & 0xFFFF;
    game->bucket.base.z = v[4];
    BallToss_SetBucketScale(&game->bucket, v[5]);
}

} // namespace

// Keeps the pointer and copies nothing, so the data must outlive the table. Bytes after the last
// whole record are not counted.
void BallToss_SetStageTable(BallTossStageTable *table, const u8 *data, u32 size)
{
    table->data = data;
    table->count = data != nullptr ? size / BALL_TOSS_STAGE_SIZE : 0;
}

BallTossStage BallToss_ReadStage(const BallTossStageTable *table, u32 index)
{
    if (table == nullptr || table->count == 0) {
        return {};
    }
    if (index >= table->count) {
        index = table->count - 1;
    }
    const u8 *p = table->data + static_cast<size_t>(index) * BALL_TOSS_STAGE_SIZE;
    return { ReadWord(p), ReadWord(p + 4), ReadWord(p + 8), ReadWord(p + 12), ReadWord(p + 16), ReadWord(p + 20) };
}

// The spin variant flips the sign of the spin. The scale variant takes only the bucket's scale
// from the mirrored stage: stage 1 uses that of stage 4, and stages from 5 on use that of stage 0.
// All other values stay those of the stage itself.
BallTossStage BallToss_StageValues(const BallTossStageTable *table, u32 index, bool scaleReversed, bool spinReversed)
{
    // Without stage data the bucket keeps its first size and stands still.
    if (table == nullptr || table->count == 0) {
        return { 0, 0, 0, 0, 0, 2500 };
    }
    BallTossStage stage = BallToss_ReadStage(table, index);
    if (spinReversed) {
        stage.spin = -stage.spin;
    }
    if (scaleReversed) {
        const u32 mirrored = index >= 5 ? 0 : 5 - index;
        stage.bucketScale = BallToss_ReadStage(table, mirrored).bucketScale;
    }
    return stage;
}

void BallToss_InitHostState(BallTossHostState *host, s32 frames, s32 playerCount, const BallTossStageTable *stages)
{
    *host = {};
    host->framesLeft = frames;
    host->running = 1;
    host->playerCount = playerCount < 0 ? 0 : playerCount > 4 ? 4 : playerCount;
    host->stages = stages;
}

// Counts down and returns 1 on every call once no frames are left. Until then it moves the stage
// on while the hits exceed its threshold: with thresholds 10 and 25, 10 hits stay in stage 0 and
// 11 move to stage 1. Several stages can be passed in one call.
u32 BallToss_RunMatchClock(BallTossHostState *host)
{
    if (host->framesLeft > 0 && host->running != 0) {
        host->framesLeft--;
    }
    if (host->framesLeft < 1) {
        return 1;
    }
    const u32 count = host->stages != nullptr ? host->stages->count : 0;
    if (count == 0) {
        return 0;
    }
    u32 index = host->stageIndex;
    while (index < count && BallToss_ReadStage(host->stages, index).hitThreshold < host->totalHits) {
        index++;
    }
    // More hits than the last threshold keep the last stage.
    if (index >= count) {
        index = count - 1;
    }
    // The stage never goes back, and an index above 255 cannot be sent.
    if (index > host->stageIndex && index <= 0xFF) {
        host->stageIndex = static_cast<u8>(index);
        host->stageChanged = 1;
    }
    return 0;
}

void BallToss_CountHit(BallTossHostState *host)
{
    // Stops at the top instead of wrapping, which would take the total back below the thresholds.
    if (host->totalHits < 0xFFFF) {
        host->totalHits++;
    }
}

void BallToss_StoreFinalScore(BallTossHostState *host, u32 index, s32 score)
{
    // The range test comes first so that the shift and the array only see a valid index. A second
    // score from the same player is ignored.
    if (index >= static_cast<u32>(host->playerCount) || (host->arrivedMask & (1u << index)) != 0) {
        return;
    }
    host->finalScore[index] = ClampScore(score);
    host->arrivedMask |= 1u << index;
}

u32 BallToss_AllFinalScores(const BallTossHostState *host)
{
    return std::popcount(host->arrivedMask) >= host->playerCount ? 1 : 0;
}

s32 BallToss_PhaseAt(s32 frame)
{
    return frame >= BALL_TOSS_PHASE2_FRAME ? 2 : frame >= BALL_TOSS_PHASE1_FRAME ? 1 : 0;
}

// Phase 1 holds one tilt and phase 0 the lean. Phase 2 swings between the two over 50 frames:
// frame 10 of the swing gives 3640 + 5097 = 8737, frame 25 the peak of 16383, and frame 30 is on
// the way down at 3640 + 10195 = 13835.
u16 BallToss_PhaseTilt(s32 phase, s32 frame)
{
    constexpr u16 kLean = 3640;
    if (phase == 1) {
        return 16383;
    }
    if (phase != 2) {
        return kLean;
    }
    const u32 m = static_cast<u32>(frame - BALL_TOSS_PHASE2_FRAME) % 50;
    u32 w = m * 25486 / 50;
    if (w > 12743) {
        w = 12743 - (w % 12743);
    }
    return static_cast<u16>(kLean + w);
}

// Combo is the number of landings before this one, so the first earns 100, the second 200 and
// later ones 300. Phase 2 triples that, making a second landing worth 600.
s32 BallToss_Points(s32 combo, s32 phase)
{
    const s32 points = combo <= 0 ? 100 : combo == 1 ? 200 : 300;
    return phase == 2 ? points * 3 : points;
}

void BallToss_InitGame(BallTossGame *game, s32 length, s32 playerCount, s32 ownIndex,
    const BallTossStageTable *stages)
{
    std::memset(game, 0, sizeof *game);
    game->counting = 1;
    game->length = length;
    game->playerCount = playerCount < 1 ? 1 : playerCount > 4 ? 4 : playerCount;
    // Checked against the count just clamped; an index outside it becomes 0.
    game->ownIndex = ownIndex < 0 || ownIndex >= game->playerCount ? 0 : ownIndex;
    game->stages = stages;
    game->leader.leader = BALL_TOSS_NO_LEADER;
    game->leaderColour = BALL_TOSS_NO_LEADER;
    game->framesSinceRelease = 2;
    // A step at the limit means no blend is running.
    game->blend.step = BALL_TOSS_BLEND_STEPS;
    BallToss_InitBucket(&game->bucket);
}

// Puts the values of stage 0 in place at once, without a blend, and so gives the bucket its first
// spin and scale.
void BallToss_ApplyVariant(BallTossGame *game, bool scaleReversed, bool spinReversed)
{
    game->scaleReversed = scaleReversed ? 1 : 0;
    game->spinReversed = spinReversed ? 1 : 0;
    game->variantSet = 1;
    game->stage = 0;
    game->previousStage = 0;
    StageToValues(BallToss_StageValues(game->stages, 0, scaleReversed, spinReversed), game->blend.current);
    game->blend.step = BALL_TOSS_BLEND_STEPS;
    ApplyBlendValues(game);
}

void BallToss_SetStage(BallTossGame *game, u32 index)
{
    // The parent never names a stage past the table; a peer that does is
    // held at the last record.
    const u32 count = game->stages != nullptr ? game->stages->count : 0;
    if (count == 0) {
        return;
    }
    if (index >= count) {
        index = count - 1;
    }
    game->previousStage = game->stage;
    game->stage = static_cast<u16>(index);
    s32 from[6];
    s32 to[6];
    const bool scale = game->scaleReversed != 0;
    const bool spin = game->spinReversed != 0;
    // The blend starts from the full values of the previous stage, not from those a running blend
    // has reached.
    StageToValues(BallToss_StageValues(game->stages, game->previousStage, scale, spin), from);
    StageToValues(BallToss_StageValues(game->stages, game->stage, scale, spin), to);
    for (u32 i = 0; i < 6; i++) {
        game->blend.start[i] = from[i];
        // The difference is taken in 64 bits because two 32-bit values can be too far apart for
        // 32.
        game->blend.delta[i] = static_cast<s32>(static_cast<s64>(to[i]) - from[i]);
    }
    game->blend.step = 0;
}

void BallToss_StepBlend(BallTossGame *game)
{
    BallTossStageBlend &blend = game->blend;
    if (blend.step >= static_cast<s32>(BALL_TOSS_BLEND_STEPS)) {
        return;
    }
    blend.step++;
    for (u32 i = 0; i < 6; i++) {
        // Worked out from the start each time instead of added up, so no rounding piles up and the
        // last step lands exactly on start + delta.
        blend.current[i] = static_cast<s32>(
            blend.start[i] + static_cast<s64>(blend.delta[i]) * blend.step / static_cast<s32>(BALL_TOSS_BLEND_STEPS));
    }
    ApplyBlendValues(game);
}

// Tracks the best score of the round as reports come in. A later player must beat the leader, so
// with 300 and then 300 the first to report stays ahead. A score of 0 never leads.
void BallToss_OnScoreReport(BallTossGame *game, u32 score, u32 index)
{
    if (index >= BALL_TOSS_PLAYERS) {
        return;
    }
    BallTossLeaderTracker &tracker = game->leader;
    tracker.score[index] = score;
    tracker.mask |= 1u << index;
    if (score != 0 && (tracker.leader >= BALL_TOSS_PLAYERS || tracker.score[tracker.leader] < score)) {
        tracker.leader = index;
    }
}

// Waits until every player has reported, then shows the leader and clears the round. If all scores
// were 0 the old colour stays.
void BallToss_UpdateLeader(BallTossGame *game)
{
    BallTossLeaderTracker &tracker = game->leader;
    if (std::popcount(tracker.mask) < game->playerCount) {
        return;
    }
    if (tracker.leader < BALL_TOSS_PLAYERS) {
        game->leaderColour = tracker.leader;
    }
    tracker.mask = 0;
    tracker.leader = BALL_TOSS_NO_LEADER;
}

// Points and sound use the combo before this landing raises it. The sum is made in 64 bits and
// then clamped to the score's range. The display opens when the combo reaches 3.
void BallToss_ScoreLanding(BallTossGame *game)
{
    static const u16 kComboSounds[] = { 1387, 1388, 1389 };
    const s32 points = BallToss_Points(game->combo, game->phase);
    game->score = ClampScore(static_cast<s64>(game->score) + points);
    BallToss_PlaySound(game, 1386);
    BallToss_PlaySound(game, kComboSounds[game->combo <= 0 ? 0 : game->combo == 1 ? 1 : 2]);
    if (game->combo <= BALL_TOSS_COMBO_MAX - 1) {
        game->combo++;
    }
    if (game->combo >= 3) {
        game->comboShown = 1;
    }
}

void BallToss_PlaySound(BallTossGame *game, u16 effect)
{
    game->lastSound = effect;
    Sound_PlayEffect(effect);
}

void BallToss_ResetCombo(BallTossGame *game)
{
    game->combo = 0;
    game->comboShown = 0;
}

// Runs one frame in a fixed order: phase, touch, stage blend, leader, balls, bucket. The balls are
// finished after both they and the bucket have moved. Returns 1 on each call once the frame count
// has reached the length, where it stops.
u32 BallToss_PlayRules(BallTossGame *game, const BallTossTouchFrame *touch)
{
    if (game->phase < 2) {
        const s32 next = game->phase == 0 ? BALL_TOSS_PHASE1_FRAME : BALL_TOSS_PHASE2_FRAME;
        if (game->frame >= next) {
            // At most one phase passes per frame, and only the change to phase 1 raises the
            // announcement.
            game->phase++;
            if (game->phase == 1) {
                game->announcementActive = 1;
                BallToss_PlaySound(game, 1390);
            }
        }
    }
    if (touch != nullptr && touch->touched != 0) {
        // No more than 8 samples are passed on, whatever the count says. A null touch takes the
        // other branch and counts as released.
        BallToss_TouchHeld(game, touch->samples, touch->count > 8 ? 8 : touch->count, touch->current);
    } else {
        BallToss_TouchReleased(game);
    }
    BallToss_StepBlend(game);
    BallToss_UpdateLeader(game);
    BallToss_StepBalls(game);
    BallToss_UpdateBucket(game);
    BallToss_FinishBalls(game);
    if (game->counting != 0 && game->frame < game->length) {
        game->frame++;
    }
    return game->frame >= game->length ? 1 : 0;
}
