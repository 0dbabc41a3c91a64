// Ball toss's rules: the stage table as stored, the parent's clock and
// stage advance, final scores, phases and tilts, points by combo, the
// stage blend and the leader tracker.
#include "game/plaza_games/ball_toss/ball_toss.h"

#include "game/sound/sound.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes records the way the table stores them: six little-endian words each, in this field order.
// The order has to match what BallToss_ReadStage reads, or the expected values land in other
// fields.
std::vector<u8> StageBytes(const std::vector<BallTossStage> &stages)
{
    std::vector<u8> out;
    for (const BallTossStage &s : stages) {
        for (s32 v : { s.hitThreshold, s.spin, s.cameraHeight, s.cameraPitch, s.bucketOffset, s.bucketScale }) {
            // Shifting the unsigned value gives the two's complement bytes of a negative field:
            // -300 becomes D4 FE FF FF.
            const u32 u = static_cast<u32>(v);
            out.insert(out.end(), { static_cast<u8>(u), static_cast<u8>(u >> 8), static_cast<u8>(u >> 16),
                                      static_cast<u8>(u >> 24) });
        }
    }
    return out;
}

// Every field differs from record to record, so a value shows which record it was read from. Spins
// run from 100 to 150 and scales from 4096 to 6656.
std::vector<BallTossStage> SixStages()
{
    std::vector<BallTossStage> s;
    for (s32 i = 0; i < 6; i++) {
        s.push_back({ 3 + i * 4, 100 + i * 10, 4096 * i, 0x1000 + i, 4096 * 10 * i, 4096 + 512 * i });
    }
    return s;
}

TEST(BallTossRules, StageRecordsReadLittleEndianAndClampToTheLast)
{
    std::vector<u8> bytes = StageBytes({ { 7, -300, 0x12345, 0x2000, -4096, 4096 }, { 20, 5, 6, 7, 8, 9 } });
    bytes.push_back(0xAA); // a torn tail is no record
    BallTossStageTable table;
    // 49 bytes at 24 a record make two whole records, and the odd byte is dropped.
    BallToss_SetStageTable(&table, bytes.data(), static_cast<u32>(bytes.size()));
    ASSERT_EQ(table.count, 2u);
    const BallTossStage first = BallToss_ReadStage(&table, 0);
    EXPECT_EQ(first.hitThreshold, 7);
    EXPECT_EQ(first.spin, -300);
    EXPECT_EQ(first.cameraHeight, 0x12345);
    EXPECT_EQ(first.bucketOffset, -4096);
    for (u32 index : { 1u, 2u, 5u, 255u }) {
        EXPECT_EQ(BallToss_ReadStage(&table, index).hitThreshold, 20) << index;
    }
    // A table without records reads as zeros at any index instead of touching the null data.
    BallTossStageTable empty;
    BallToss_SetStageTable(&empty, nullptr, 0);
    EXPECT_EQ(BallToss_ReadStage(&empty, 3).bucketScale, 0);
}

TEST(BallTossRules, VariantsMirrorTheScaleAndReverseTheSpin)
{
    const std::vector<u8> bytes = StageBytes(SixStages());
    BallTossStageTable table;
    BallToss_SetStageTable(&table, bytes.data(), static_cast<u32>(bytes.size()));
    struct Case {
        u32 index;
        s32 scale;
    };
    // Index 6 and beyond read their scale from record 0.
    for (const Case c : { Case { 0, 4096 + 512 * 5 }, Case { 2, 4096 + 512 * 3 }, Case { 5, 4096 },
             Case { 6, 4096 }, Case { 9, 4096 } }) {
        EXPECT_EQ(BallToss_StageValues(&table, c.index, true, false).bucketScale, c.scale) << c.index;
    }
    EXPECT_EQ(BallToss_StageValues(&table, 1, false, true).spin, -110);
    EXPECT_EQ(BallToss_StageValues(&table, 1, false, false).bucketScale, 4096 + 512);
    // A table shorter than six mirrors into what it has.
    const std::vector<u8> two = StageBytes({ { 0, 1, 0, 0, 0, 111 }, { 0, 1, 0, 0, 0, 222 } });
    BallToss_SetStageTable(&table, two.data(), static_cast<u32>(two.size()));
    // Index 0 mirrors to record 5, which clamps to the last of the two and gives 222. Index 7 lies
    // past the mirror and reads record 0, giving 111.
    EXPECT_EQ(BallToss_StageValues(&table, 0, true, false).bucketScale, 222);
    EXPECT_EQ(BallToss_StageValues(&table, 7, true, false).bucketScale, 111);
}

TEST(BallTossRules, TheClockRunsTwelveHundredFramesAndTheStageFollowsHits)
{
    const std::vector<u8> bytes = StageBytes(SixStages()); // thresholds 3, 7, 11, 15, 19, 23
    BallTossStageTable table;
    BallToss_SetStageTable(&table, bytes.data(), static_cast<u32>(bytes.size()));
    BallTossHostState host;
    BallToss_InitHostState(&host, BALL_TOSS_MATCH_FRAMES, 2, &table);
    struct Step {
        u32 hits;
        u8 stage;
        u8 changed;
    };
    // A stage is left when the total exceeds its threshold, not when it equals it: 3 hits keep
    // stage 0 and 4 reach stage 1. One step may pass several, as 12 hits go beyond 3, 7 and 11,
    // and 200 hits stop at the last stage.
    const Step steps[] = { { 3, 0, 0 }, { 4, 1, 1 }, { 12, 3, 1 }, { 12, 3, 0 }, { 200, 5, 1 }, { 200, 5, 0 } };
    for (const Step &s : steps) {
        while (host.totalHits < s.hits) {
            BallToss_CountHit(&host);
        }
        // Cleared by hand so that the value read below belongs to this step alone.
        host.stageChanged = 0;
        EXPECT_EQ(BallToss_RunMatchClock(&host), 0u);
        EXPECT_EQ(host.stageIndex, s.stage) << s.hits;
        EXPECT_EQ(host.stageChanged, s.changed) << s.hits;
    }
    // Each step above already used one frame of the clock. The call that ends the loop returns
    // nonzero without being counted, hence the + 1 below.
    u32 frames = static_cast<u32>(std::size(steps));
    while (BallToss_RunMatchClock(&host) == 0) {
        frames++;
    }
    EXPECT_EQ(frames + 1, 1200u);
    EXPECT_EQ(BallToss_RunMatchClock(&host), 1u);
}

TEST(BallTossRules, FinalScoresAreTakenOncePerPlayerAndCapped)
{
    BallTossHostState host;
    BallToss_InitHostState(&host, 1200, 3, nullptr);
    BallToss_StoreFinalScore(&host, 0, 150000);
    // The first score for a player stands, so this 5 does not replace the capped 99999. The -40
    // below is stored as 0 but still counts as that player's report.
    BallToss_StoreFinalScore(&host, 0, 5);
    BallToss_StoreFinalScore(&host, 1, -40);
    BallToss_StoreFinalScore(&host, 3, 700); // no fourth player
    EXPECT_EQ(BallToss_AllFinalScores(&host), 0u);
    BallToss_StoreFinalScore(&host, 2, 1200);
    EXPECT_EQ(BallToss_AllFinalScores(&host), 1u);
    EXPECT_EQ(host.finalScore[0], 99999);
    EXPECT_EQ(host.finalScore[1], 0);
    EXPECT_EQ(host.finalScore[2], 1200);
    EXPECT_EQ(host.finalScore[3], 0);
}

TEST(BallTossRules, PhasesAndTiltsFollowTheFrame)
{
    struct Case {
        s32 frame;
        s32 phase;
        u16 tilt;
    };
    // Tilts are 16-bit angles with 65536 to the full turn, so 3640 is about 20 degrees and 16383
    // about 90. The last phase swings up for 25 frames from 750 and back down by 800; ten frames
    // from either end read 5097 going up and 5098 coming down.
    const Case cases[] = { { 0, 0, 3640 }, { 659, 0, 3640 }, { 660, 1, 16383 }, { 749, 1, 16383 },
        { 750, 2, 3640 }, { 760, 2, 3640 + 5097 }, { 775, 2, 3640 + 12743 }, { 790, 2, 3640 + 5098 },
        { 800, 2, 3640 } };
    for (const Case &c : cases) {
        EXPECT_EQ(BallToss_PhaseAt(c.frame), c.phase) << c.frame;
        EXPECT_EQ(BallToss_PhaseTilt(c.phase, c.frame), c.tilt) << c.frame;
    }
}

TEST(BallTossRules, PointsByComboAndTheLastPhaseTriples)
{
    struct Case {
        s32 combo;
        s32 normal;
        s32 last;
    };
    for (const Case c : { Case { 0, 100, 300 }, Case { 1, 200, 600 }, Case { 2, 300, 900 }, Case { 40, 300, 900 } }) {
        EXPECT_EQ(BallToss_Points(c.combo, 0), c.normal);
        EXPECT_EQ(BallToss_Points(c.combo, 1), c.normal);
        EXPECT_EQ(BallToss_Points(c.combo, 2), c.last);
    }
    BallTossGame game;
    BallToss_InitGame(&game, 1200, 2, 0, nullptr);
    // Running totals: the landings pay 100, 200, 300 and again 300, because points stop growing at
    // a combo of 2.
    const s32 expected[] = { 100, 300, 600, 900 };
    for (s32 total : expected) {
        BallToss_ScoreLanding(&game);
        EXPECT_EQ(game.score, total);
    }
    EXPECT_EQ(game.comboShown, 1);
    game.score = 99900;
    // At 99 the combo no longer rises. The landing is worth 900 in phase 2, which would make
    // 100800, so the score stops at 99999.
    game.combo = 99;
    game.phase = 2;
    BallToss_ScoreLanding(&game);
    EXPECT_EQ(game.score, 99999);
    EXPECT_EQ(game.combo, 99);
    BallToss_ResetCombo(&game);
    EXPECT_EQ(game.combo, 0);
    EXPECT_EQ(game.comboShown, 0);
}

TEST(BallTossRules, AStageChangeDuringABlendStartsFromThePreviousRecord)
{
    const std::vector<u8> bytes = StageBytes(SixStages());
    BallTossStageTable table;
    BallToss_SetStageTable(&table, bytes.data(), static_cast<u32>(bytes.size()));
    BallTossGame game;
    BallToss_InitGame(&game, 1200, 2, 0, &table);
    BallToss_ApplyVariant(&game, false, false);
    EXPECT_EQ(game.bucket.spin, 100);
    BallToss_SetStage(&game, 2);
    // A blend takes 16 steps, so 8 of them are half the way.
    for (int i = 0; i < 8; i++) {
        BallToss_StepBlend(&game);
    }
    EXPECT_EQ(game.bucket.spin, 110); // halfway from 100 to 120
    BallToss_SetStage(&game, 3);
    EXPECT_EQ(game.blend.start[1], 120); // stage 2's record, not the 110 on screen
    BallToss_StepBlend(&game);
    // The blend works in whole numbers: the first of 16 steps from 120 to 130 adds 10 / 16, which
    // is 0.
    EXPECT_EQ(game.bucket.spin, 120 + 10 / 16);
    // Five more steps than the 15 left. The step counter has to stop at 16, or the values would
    // run on past the record.
    for (int i = 0; i < 20; i++) {
        BallToss_StepBlend(&game);
    }
    EXPECT_EQ(game.blend.step, 16);
    EXPECT_EQ(game.bucket.spin, 130);
    EXPECT_EQ(game.bucket.scale, 4096 + 512 * 3);
    EXPECT_EQ(game.bucket.base.z, 4096 * 30);
    // A stage past the table is held at the last record.
    BallToss_SetStage(&game, 255);
    EXPECT_EQ(game.stage, 5);
}

TEST(BallTossRules, TheLeaderShowsOnceEveryPlayerReported)
{
    BallTossGame game;
    BallToss_InitGame(&game, 1200, 3, 0, nullptr);
    // An all-zero cycle leaves the colour as it was.
    for (u32 i = 0; i < 3; i++) {
        BallToss_OnScoreReport(&game, 0, i);
    }
    BallToss_UpdateLeader(&game);
    EXPECT_EQ(game.leaderColour, BALL_TOSS_NO_LEADER);
    BallToss_OnScoreReport(&game, 300, 1);
    BallToss_OnScoreReport(&game, 900, 2);
    BallToss_UpdateLeader(&game);
    EXPECT_EQ(game.leaderColour, BALL_TOSS_NO_LEADER); // index 0 has not reported
    // The third report completes the cycle: 900 beats 500 and 300, so player 2 leads. The update
    // then empties the mask and the running leader for the next cycle.
    BallToss_OnScoreReport(&game, 500, 0);
    BallToss_UpdateLeader(&game);
    EXPECT_EQ(game.leaderColour, 2u);
    EXPECT_EQ(game.leader.mask, 0u);
    EXPECT_EQ(game.leader.leader, BALL_TOSS_NO_LEADER);
    for (u32 i = 0; i < 3; i++) {
        BallToss_OnScoreReport(&game, 0, i);
    }
    BallToss_UpdateLeader(&game);
    EXPECT_EQ(game.leaderColour, 2u);
    BallToss_OnScoreReport(&game, 1, 9); // outside the four entries
    EXPECT_EQ(game.leader.mask, 0u);
}

TEST(BallTossRules, ALandingPlaysTheLandingSoundThenTheCombosSound)
{
    BallTossGame game;
    BallToss_InitGame(&game, 1200, 2, 0, nullptr);
    struct Case {
        s32 comboBefore;
        u32 comboSound;
    };
    for (const Case c : { Case { 0, 1387 }, Case { 1, 1388 }, Case { 2, 1389 }, Case { 60, 1389 } }) {
        // The sound follows the combo as it stood before the landing: 0, 1 and 2 choose 1387, 1388
        // and 1389, and higher ones stay at 1389.
        game.combo = c.comboBefore;
        Sound_ResetEffectLog();
        BallToss_ScoreLanding(&game);
        const SoundEffectLog *log = Sound_GetEffectLog();
        ASSERT_EQ(log->count, 2u) << c.comboBefore;
        EXPECT_EQ(log->effects[0], 1386u);
        EXPECT_EQ(log->effects[1], c.comboSound) << c.comboBefore;
        EXPECT_EQ(game.lastSound, c.comboSound);
    }
    // The announcement as the upright phase begins.
    game.frame = BALL_TOSS_PHASE1_FRAME;
    // The frame is already the first upright one while the phase is still the old one; this
    // difference is what lets PlayRules notice the change and announce it.
    game.phase = 0;
    Sound_ResetEffectLog();
    BallToss_PlayRules(&game, nullptr);
    EXPECT_EQ(Sound_CountLoggedEffect(1390), 1u);
}

} // namespace
