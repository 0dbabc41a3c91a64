// The bounce rules on their own: run stages and levels with their
// bonuses, push strengths by weight, the pushes' draws from the global
// generator, poses by height, coasting, the fall and recovery, the other
// players' icons, and two copies of the rules agreeing on one seed.
#include "game/plaza_games/bounce/bounce_game.h"

#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives the rules one frame at a time: a test writes the game's fields (height, counters,
// stylus), calls BounceGame_Step and reads back the fields, the effect counters and the messages
// in the link's sent log. Heights and positions are fixed point with 4096 as 1.0. The random
// generator is global and shared by every game in the process, so a test whose result depends on
// draws sets the seed itself just before stepping. Games made through New belong to the fixture,
// which frees them before it ends the session.
class BounceGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        CommSession_Start(0);
    }

    void TearDown() override
    {
        // The games go back before the next SetUp resets the heaps they were allocated from.
        for (BounceGame *game : games_) {
            BounceGame_Free(game);
        }
        CommSession_End();
    }

    BounceGame *New(s32 players = 2, s32 own = 0)
    {
        // The check is an EXPECT because gtest's ASSERT macros only compile in functions that
        // return void, and this one returns the game.
        BounceGame *game = BounceGame_New(players, own, nullptr, HEAP_ID_APPLICATION);
        EXPECT_NE(game, nullptr);
        games_.push_back(game);
        return game;
    }

    // Picks the state messages out of the sent log in sending order and keeps the first byte of
    // each. The log runs on through a test until CommSession_ClearSent empties it, so later
    // expectations repeat the earlier entries: { 1 } becomes { 1, 2 }.
    std::vector<u32> SentStates()
    {
        std::vector<u32> states;
        for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
            const CommSentMessage m = CommSession_GetSent(i);
            if (m.command == BOUNCE_CMD_STATE) {
                states.push_back(m.firstByte);
            }
        }
        return states;
    }

    std::vector<BounceGame *> games_;
};

TEST_F(BounceGameTest, RunStagesAndLevelsFollowTheRunCounter)
{
    struct Case {
        s32 counter;
        s32 stage;
        s32 level;
        s32 reported;
    };
    // Between thresholds both keep the value they had (set first to 3 and 2).
    const Case cases[] = {
        { 0, 0, 0, 0 }, { 118, 3, 2, 0 }, { 119, 1, 2, 0 }, { 269, 2, 2, 0 }, { 299, 3, 1, 1 },
        { 419, 3, 2, 0 }, { 569, 4, 2, 0 }, { 599, 3, 2, 1 }, { 719, 5, 2, 0 }, { 899, 3, 3, 1 },
        { 1199, 3, 4, 1 }, { 1200, 3, 2, 0 },
    };
    BounceGame *game = New();
    for (const Case &c : cases) {
        // Both fields are set again for each row, so that a value left alone can be told from one
        // written, and no row leans on the one before.
        game->runStage = 3;
        game->level = 2;
        game->runCounter = c.counter;
        EXPECT_EQ(BounceGame_UpdateRun(game), c.reported) << c.counter;
        EXPECT_EQ(game->runStage, c.stage) << c.counter;
        // The level changes in two cases: at counter 0, which clears it without reporting, and on
        // the reported rows. Elsewhere the preset 2 must survive, as at counter 119, where only
        // the stage moves.
        EXPECT_EQ(game->level, c.reported != 0 ? c.level : (c.counter == 0 ? 0 : 2)) << c.counter;
    }
}

TEST_F(BounceGameTest, AFigureKeptUpForTheWholeGameScoresEveryLevelAndItsBonus)
{
    BounceGame *game = New();
    Random_SetSeed(1234);
    std::vector<s32> levelUpFrames;
    // A hundred steps more than the game lasts: the frame count must stay at 1200 and the extra
    // steps may add neither points nor level-ups.
    for (s32 frame = 0; frame < 1300; frame++) {
        // Held upright every frame: the pushes never bring it down.
        BounceGame_ResetPoses(game);
        const u32 before = game->effects.ownLevelUps;
        BounceGame_Step(game);
        // The counter is compared around the step, so each entry is the zero-based index of the
        // frame that raised the level. The run counter is tested before it moves on, hence 299 and
        // not 300.
        if (game->effects.ownLevelUps != before) {
            levelUpFrames.push_back(frame);
        }
    }
    EXPECT_EQ(game->frame, 1200) << "the game stops itself";
    EXPECT_EQ(levelUpFrames, (std::vector<s32> { 299, 599, 899, 1199 }));
    EXPECT_EQ(game->level, 4);
    // 300 frames at each of 1-4 points, then 700 + 1400 + 2100 + 2800.
    EXPECT_EQ(game->total, 3000 + 7000);
    EXPECT_EQ(game->state[0], BOUNCE_PLAYING);
    EXPECT_EQ(game->effects.ownFalls, 0u);
}

TEST_F(BounceGameTest, PushStrengthsAreDrawnByTheLevelsWeights)
{
    struct Case {
        s32 level;
        u32 r;
        s32 strength;
    };
    // The rows sit on both sides of each change. At level 2, r 17 still gives 20 and r 18 gives
    // 30; 57 and 58 part 30 from 35, and 87 and 88 part 35 from 40. Out of a hundred draws that
    // makes 18, 40, 30 and 12.
    const Case cases[] = {
        { 0, 0, 19 }, { 0, 99, 19 },
        { 1, 29, 20 }, { 1, 30, 20 }, { 1, 79, 20 }, { 1, 80, 25 }, { 1, 99, 25 },
        { 2, 17, 20 }, { 2, 18, 30 }, { 2, 57, 30 }, { 2, 58, 35 }, { 2, 87, 35 }, { 2, 88, 40 }, { 2, 99, 40 },
        { 3, 14, 20 }, { 3, 15, 30 }, { 3, 44, 30 }, { 3, 45, 35 }, { 3, 84, 35 }, { 3, 85, 45 }, { 3, 99, 45 },
        // Level 4 (the last frame only) uses level 3's row.
        { 4, 85, 45 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BounceGame_PushStrength(c.level, c.r), c.strength) << c.level << " r " << c.r;
    }
}

TEST_F(BounceGameTest, PeekLeavesTheGeneratorAndSignsAdvanceIt)
{
    Random_SetSeed(77);
    const u16 a = Bounce_PeekRandom();
    EXPECT_EQ(Bounce_PeekRandom(), a);
    EXPECT_EQ(Random_GetSeed(), 77u);
    // A local copy of the seed replays the generator's next draw without touching the global one,
    // so the value peeked and the sign drawn afterwards can both be predicted.
    u32 state = 77;
    const u16 next = Random_NextFromState(&state);
    EXPECT_EQ(a, next);
    // The sign uses up the very draw that was peeked: an odd value gives 1, an even one -1.
    EXPECT_EQ(Bounce_RandomSign(), (next & 1u) != 0 ? 1 : -1);
    EXPECT_EQ(Random_GetSeed(), state);
    EXPECT_EQ(Bounce_SignOf(-1), -1);
    EXPECT_EQ(Bounce_SignOf(0), 1);
    // Cut to 16 signed bits, 0x8000 is -32768 and so negative, while 0x10000 becomes 0, which
    // counts as positive.
    EXPECT_EQ(Bounce_SignOf(0x8000), -1) << "the 16-bit value decides";
    EXPECT_EQ(Bounce_SignOf(0x10000), 1);
}

TEST_F(BounceGameTest, AnUprightFirstPushDrawsBothSignsAndAtLevel0HasNoXPart)
{
    // Each seed needs a new game, since pushedOnce stays set once the first push has started.
    for (u32 seed : { 1u, 2u, 3u, 4u, 1000u }) {
        BounceGame *game = New();
        // With x and z both 0 the figure leans nowhere, so the push has no direction to take from
        // it and must draw its signs.
        game->top = { 0, 100 * 4096, 0 };
        Random_SetSeed(seed);
        // The peek does not advance the generator: z's sign is the first draw.
        u32 state = seed;
        const s32 sz = (Random_NextFromState(&state) & 1u) != 0 ? 1 : -1;
        BounceGame_Step(game);
        EXPECT_EQ(game->pushedOnce, 1);
        EXPECT_EQ(game->pushFramesLeft, 21) << "22 frames, one stepped";
        // The peek does not advance it: two draws, z's sign then x's.
        u32 expected = seed;
        Random_NextFromState(&expected);
        Random_NextFromState(&expected);
        // The sign for x is drawn even though level 0 gives x no part. Leaving out that draw would
        // shift every later draw, and copies sharing a seed would part.
        EXPECT_EQ(Random_GetSeed(), expected) << seed;
        EXPECT_EQ(game->pushArcX.accel, 0) << "no x part at level 0";
        EXPECT_EQ(game->leadArcZ.accel > 0 ? 1 : -1, sz) << seed;
    }
}

TEST_F(BounceGameTest, TiltedFigurePushesAgainstItsLeanWithoutDrawing)
{
    struct Case {
        s32 x;
        s32 z;
        s32 sx;
        s32 sz;
    };
    // In these rows the z sign is the opposite of z's own, and the x sign is minus the product of
    // both leans: x 5 with z 5 gives -1, but x 5 with z -5 gives 1.
    const Case cases[] = {
        // z pushes against the lean; x follows it unless z is negative.
        { 5 * 4096, 5 * 4096, -1, -1 },
        { -5 * 4096, 5 * 4096, 1, -1 },
        { 5 * 4096, -5 * 4096, 1, 1 },
        { -5 * 4096, -5 * 4096, -1, 1 },
    };
    for (const Case &c : cases) {
        BounceGame *game = New();
        game->level = 1;
        // At counter 0 the run update would put the level back to 0, where a push has no x part.
        // 300 lies just past the level 1 threshold and on none of the others.
        game->runCounter = 300;
        game->top = { c.x, 90 * 4096, c.z };
        Random_SetSeed(99);
        BounceGame_Step(game);
        EXPECT_EQ(Random_GetSeed(), 99u) << "nothing drawn";
        EXPECT_EQ(game->leadArcX.accel > 0 ? 1 : -1, c.sx) << c.x << "," << c.z;
        EXPECT_EQ(game->leadArcZ.accel > 0 ? 1 : -1, c.sz) << c.x << "," << c.z;
    }
}

TEST_F(BounceGameTest, PosesFollowTheHeight)
{
    struct Case {
        s32 h;
        s32 pose;
    };
    // The rows bracket two bands, 47 to 59 for pose 2 and 62 to 74 for pose 1. The heights between
    // them, 60 and 61, and those outside both use pose 0.
    const Case cases[] = { { 45, 0 }, { 46, 0 }, { 47, 2 }, { 59, 2 }, { 60, 0 }, { 61, 0 }, { 62, 1 }, { 74, 1 },
        { 75, 0 }, { 100, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(BounceGame_PoseForHeight(c.h), c.pose) << c.h;
    }
    BounceGame *game = New();
    // One unit short of 47. The height drops the fraction, so this still counts as 46 and keeps
    // pose 0; rounding would give 47 and pose 2.
    game->top.y = 46 * 4096 + 4095;
    EXPECT_EQ(BounceGame_Height(game), 46);
}

TEST_F(BounceGameTest, AReleaseCoastsForEightFramesAtFallingRates)
{
    BouncePose pose {};
    BouncePose_SetIdentity(&pose);
    ASSERT_EQ(BouncePose_Drag(&pose, 150, 128, 130, 128, 1, 2.0f), 1);
    EXPECT_EQ(pose.coastFrames, 8);
    const float first = pose.rateX;
    std::vector<float> angles;
    for (s32 i = 0; i < 8; i++) {
        const float before = pose.quat[2];
        // The rate is read before the step that uses it up. The first step therefore turns at the
        // full rate and the eighth at one eighth of it, and what remains afterwards is 0.
        const float rate = pose.rateX;
        BouncePose_Coast(&pose);
        angles.push_back(rate);
        EXPECT_NE(pose.quat[2], before) << "step " << i;
    }
    EXPECT_EQ(pose.coastFrames, 0);
    EXPECT_FLOAT_EQ(angles[0], first);
    EXPECT_NEAR(angles[7], first / 8, 1e-6);
    EXPECT_NEAR(pose.rateX, 0.0f, 1e-6);
    // A drag of no length turns nothing.
    const float q = pose.quat[0];
    // Both points are the same, so the call reports 0 and the quaternion must stay bit for bit as
    // it was, which is why it is compared exactly.
    EXPECT_EQ(BouncePose_Drag(&pose, 10, 10, 10, 10, 0, 2.0f), 0);
    EXPECT_EQ(pose.quat[0], q);
}

TEST_F(BounceGameTest, HeldStylusSteersAndReleaseCoastsTheBallInTheGame)
{
    BounceGame *game = New();
    game->pushedOnce = 1; // no push: only the stylus turns the ball
    const s32 xs[] = { 130, 140, 150 };
    for (s32 x : xs) {
        game->touchHeld = 1;
        game->touchX = x;
        game->touchY = 128;
        BounceGame_Step(game);
    }
    EXPECT_EQ(game->touched, 1);
    EXPECT_EQ(game->lastTouchX, 150);
    // One spark for each of the three held frames.
    EXPECT_EQ(game->effects.sparks, 3u);
    game->touchHeld = 0;
    u32 turning = 0;
    for (s32 i = 0; i < 12; i++) {
        // A sideways sweep turns the ball in this component, so a change in it marks a frame that
        // still coasts. Twelve frames are stepped and only eight may turn, which shows that the
        // coasting ends by itself.
        const float before = game->ball.quat[2];
        BounceGame_Step(game);
        turning += game->ball.quat[2] != before ? 1 : 0;
    }
    EXPECT_EQ(turning, 8u);
    EXPECT_EQ(game->lastTouchX, 0);
    // Outside the circle (radius 48, 64 when large) counts as released.
    BounceGame *other = New();
    other->pushedOnce = 1;
    other->touchHeld = 1;
    // 50 from the centre is outside 48 but inside 64, so the same touch is refused first and
    // accepted once large is set.
    other->touchX = 128 + 50;
    other->touchY = 128;
    BounceGame_Step(other);
    EXPECT_EQ(other->touched, 0);
    other->large = 1;
    BounceGame_Step(other);
    EXPECT_EQ(other->touched, 1);
}

TEST_F(BounceGameTest, AFallLastsNinetyFramesAndTheRecoveryStepsTheGroupLevelBack)
{
    BounceGame *game = New(3, 0);
    game->groupLevel = 3;
    game->groupLevelPrev = 2;
    game->level = 2;
    // 700 is on no threshold of the run counter, so the level's drop to 0 below can only come from
    // the fall.
    game->runCounter = 700;
    game->top.y = 45 * 4096;
    CommSession_ClearSent();
    BounceGame_Step(game);
    EXPECT_EQ(game->state[0], BOUNCE_FALLEN);
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->effects.ownFalls, 1u);
    EXPECT_EQ(SentStates(), (std::vector<u32> { 1 }));
    s32 fallenFrames = 1;
    // The count starts at 1 for the step that fell. The limit of 200 ends the loop if the fall
    // never does, and the test then fails instead of hanging.
    while (game->state[0] == BOUNCE_FALLEN && fallenFrames < 200) {
        BounceGame_Step(game);
        fallenFrames++;
    }
    EXPECT_EQ(fallenFrames, 1 + 90);
    BounceGame_Step(game);
    EXPECT_EQ(game->state[0], BOUNCE_RECOVERING);
    // By this step the recovery has taken the group level from 3 to 2, stood the figure up at
    // height 100 and sent its message.
    EXPECT_EQ(game->groupLevel, 2);
    EXPECT_EQ(game->top.y, 100 * 4096);
    EXPECT_EQ(SentStates(), (std::vector<u32> { 1, 2 }));
    BounceGame_Step(game);
    EXPECT_EQ(game->state[0], BOUNCE_PLAYING);
    EXPECT_EQ(SentStates(), (std::vector<u32> { 1, 2 })) << "back to play without a message";
    // The next level needs 299 frames of standing since the recovery.
    for (s32 i = 0; i < 297; i++) {
        BounceGame_ResetPoses(game);
        BounceGame_Step(game);
    }
    EXPECT_EQ(game->level, 0);
    BounceGame_ResetPoses(game);
    BounceGame_Step(game);
    EXPECT_EQ(game->level, 1);
}

TEST_F(BounceGameTest, GroupLevelRisesAfterSpellsWithoutFallsAndStopsAtEight)
{
    BounceGame *game = New(2, 0);
    s32 raisedAt = -1;
    for (s32 frame = 0; frame < 1200; frame++) {
        BounceGame_ResetPoses(game);
        BounceGame_Step(game);
        // The guard on raisedAt keeps the first rise only. Index 149 is the 150th step without a
        // fall; player 1 counts as standing throughout because no state is ever set for it.
        if (raisedAt < 0 && game->groupLevel == 1) {
            raisedAt = frame;
        }
    }
    EXPECT_EQ(raisedAt, 149);
    EXPECT_EQ(game->groupLevel, 8);
}

TEST_F(BounceGameTest, AnotherPlayersFallDropsItsIconOnlyWhenNoOtherDropRuns)
{
    BounceGame *game = New(3, 0);
    game->pushedOnce = 1;
    // Stands in for a state message from player 1. The pair changes in the next step, not in this
    // call.
    BounceGame_SetPlayerState(game, 1, BOUNCE_FALLEN);
    BounceGame_Step(game);
    EXPECT_EQ(game->iconPair[1], BOUNCE_ICONS_FALLEN);
    EXPECT_EQ(game->effects.iconDrops[1], 1u);
    BounceGame_SetPlayerState(game, 2, BOUNCE_FALLEN);
    BounceGame_Step(game);
    EXPECT_EQ(game->iconPair[2], BOUNCE_ICONS_PLAYING) << "player 1's drop still shows";
    // Two steps are needed here: the first turns player 1 from recovering to playing, and only the
    // next finds no drop in the way and starts the one player 2 has been waiting for.
    BounceGame_SetPlayerState(game, 1, BOUNCE_RECOVERING);
    BounceGame_Step(game);
    EXPECT_EQ(game->state[1], BOUNCE_PLAYING);
    BounceGame_Step(game);
    EXPECT_EQ(game->iconPair[2], BOUNCE_ICONS_FALLEN) << "still fallen once the first recovered";
    EXPECT_EQ(game->effects.iconDrops[2], 1u);
    // Hostile values never reach the tables.
    BounceGame_SetPlayerState(game, 4, 1);
    BounceGame_SetPlayerState(game, 15, 1);
    BounceGame_SetPlayerState(game, 1, 3);
    // As a signed 32-bit number this is -1, which a test of the upper bound alone would let
    // through.
    BounceGame_SetPlayerState(game, 1, 0xFFFFFFFFu);
    BounceGame_SetPlayerState(game, 0, 1);
    EXPECT_EQ(game->state[1], BOUNCE_PLAYING);
    EXPECT_EQ(game->state[0], BOUNCE_PLAYING) << "the own state is kept locally";
}

TEST_F(BounceGameTest, AnotherPlayersLongRunEarnsItsBadges)
{
    // The own id is 1, so the player watched is id 0. No message comes from it: its level is
    // worked out here from the frames it has stood, with one badge for each of the four levels.
    BounceGame *game = New(2, 1);
    game->pushedOnce = 1;
    for (s32 frame = 0; frame < 1200; frame++) {
        BounceGame_ResetPoses(game);
        BounceGame_Step(game);
    }
    EXPECT_EQ(game->otherLevel[0], 4);
    EXPECT_EQ(game->effects.badges[0], 4u);
}

TEST_F(BounceGameTest, TwoCopiesFedTheSameSeedAndStylusPushAlike)
{
    // What is compared for each push: the frame it began, the accelerations of both arcs on each
    // axis, and the seed afterwards, which also shows a draw too many or too few.
    struct Push {
        s32 frame;
        s32 leadX, leadZ, pushX, pushZ;
        u32 seedAfter;
    };
    auto play = [&](u32 seed) {
        BounceGame *game = New(2, 0);
        Random_SetSeed(seed);
        std::vector<Push> pushes;
        for (s32 frame = 0; frame < 1200; frame++) {
            // A stylus that sweeps to and fro across the circle.
            game->touchHeld = (frame / 30) % 3 != 2 ? 1 : 0;
            // x runs from 108 to 147 and y from 116 to 139, at most about 23 from the centre. The
            // touch thus stays inside the circle of 48, and only touchHeld, on for 60 frames in
            // every 90, decides whether the ball is steered.
            game->touchX = 128 + ((frame % 40) - 20);
            game->touchY = 128 + ((frame % 24) - 12);
            const s16 before = game->pushFramesLeft;
            BounceGame_Step(game);
            // A push sets 22 frames and steps one of them at once, so arriving at 21 marks its
            // first frame.
            if (game->pushFramesLeft == 21 && before != 21) {
                pushes.push_back({ frame, game->leadArcX.accel, game->leadArcZ.accel, game->pushArcX.accel,
                    game->pushArcZ.accel, Random_GetSeed() });
            }
        }
        return std::make_pair(pushes, game->total);
    };
    const auto a = play(0x1234567u);
    const auto b = play(0x1234567u);
    // Two empty lists would agree as well, so some pushes must have happened. The sizes are then
    // asserted equal because the loop indexes both lists by the length of the first.
    ASSERT_GT(a.first.size(), 3u);
    ASSERT_EQ(a.first.size(), b.first.size());
    for (size_t i = 0; i < a.first.size(); i++) {
        EXPECT_EQ(a.first[i].frame, b.first[i].frame) << i;
        EXPECT_EQ(a.first[i].leadX, b.first[i].leadX) << i;
        EXPECT_EQ(a.first[i].leadZ, b.first[i].leadZ) << i;
        EXPECT_EQ(a.first[i].pushX, b.first[i].pushX) << i;
        EXPECT_EQ(a.first[i].pushZ, b.first[i].pushZ) << i;
        EXPECT_EQ(a.first[i].seedAfter, b.first[i].seedAfter) << i;
    }
    EXPECT_EQ(a.second, b.second);
}

// Each player's process seeds the generator from command 22 and runs its
// own physics: fed the same stylus, two processes draw the same pushes.
TEST_F(BounceGameTest, TwoProcessesWithTheSameSeedAndStylusDrawTheSamePushes)
{
    auto player = [](u32 seed) {
        // The seed is captured by value because the inner function runs after the call that made
        // it has returned.
        return [seed] {
            test::ResetGameHeaps();
            BounceGame *game = BounceGame_New(2, 0, nullptr, HEAP_ID_APPLICATION);
            if (game == nullptr) {
                return 1;
            }
            Random_SetSeed(seed);
            for (s32 frame = 0; frame < 1200; frame++) {
                game->touchHeld = (frame / 25) % 4 != 3 ? 1 : 0;
                // x stays within 103 to 152 and y within 108 to 147, about 32 from the centre at
                // most, so the touch never leaves the circle.
                game->touchX = 128 + ((frame * 7) % 50) - 25;
                game->touchY = 128 + ((frame * 3) % 40) - 20;
                const s16 before = game->pushFramesLeft;
                BounceGame_Step(game);
                if (game->pushFramesLeft == 21 && before != 21) {
                    std::printf("push %d %d %d %08x\n", frame, game->pushArcX.accel, game->pushArcZ.accel,
                        Random_GetSeed());
                }
            }
            std::printf("total %d falls %u\n", game->total, game->effects.ownFalls);
            // Buffered lines would be lost if the child ended without flushing its output, and the
            // output is all the parent compares.
            std::fflush(stdout);
            BounceGame_Free(game);
            return 0;
        };
    };
    const std::vector<test::ChildResult> runs = test::ForkRunSideBySide({ player(0xBEEF), player(0xBEEF), player(7) });
    ASSERT_EQ(runs.size(), 3u);
    for (const test::ChildResult &run : runs) {
        ASSERT_TRUE(run.exited && run.exitCode == 0) << run.output;
    }
    // At least one push must be in the output, or the two equal outputs would prove nothing.
    EXPECT_NE(runs[0].output.find("push "), std::string::npos);
    EXPECT_EQ(runs[0].output, runs[1].output);
    EXPECT_NE(runs[0].output, runs[2].output) << "another seed, other pushes";
}

TEST_F(BounceGameTest, ArcsReachTheirEndOnTheStepAfterTheirDuration)
{
    BounceArc arc {};
    BounceArc_Init(&arc, 0, 20 * 4096, 0, 12);
    s32 steps = 0;
    while (BounceArc_Step(&arc) == 0 && steps < 100) {
        steps++;
    }
    // The loop counts the steps that returned 0, twelve here; the one that ended it is added back.
    // The limit of 100 stops an arc that never ends.
    EXPECT_EQ(steps + 1, 13);
    // The value is built up in fixed point over the steps, so 16 units, or 1/256, are allowed for
    // rounding.
    EXPECT_NEAR(arc.value, 20 * 4096, 16);
    BounceArc_Init(&arc, 0, 4096, 0, 0);
    EXPECT_EQ(BounceArc_Step(&arc), 1) << "a zero duration ends at once";
}

TEST_F(BounceGameTest, RoundingToFixedPointGoesHalfAwayFromZero)
{
    EXPECT_EQ(Bounce_ToFixed(1.0), 4096);
    EXPECT_EQ(Bounce_ToFixed(-1.0), -4096);
    // Half of the smallest step either way: cutting off the fraction would give 0 for both signs.
    EXPECT_EQ(Bounce_ToFixed(0.5 / 4096), 1);
    EXPECT_EQ(Bounce_ToFixed(-0.5 / 4096), -1);
    EXPECT_EQ(Bounce_ToFixed(0.0), 0);
    // 1e12 times 4096 does not fit in 32 bits, so the result stops at the largest positive value.
    EXPECT_EQ(Bounce_ToFixed(1e12), 0x7FFFFFFF);
}

TEST_F(BounceGameTest, TheOtherPlayersTakeIconSlotsInLinkIdOrder)
{
    struct Case {
        u8 mask;
        s32 own;
        u8 slots[4];
    };
    // 255 marks an id without icons, either absent or the own one. Mask 0xD with own id 2 leaves
    // ids 0 and 3, which take slots 0 and 1 with no gap for those left out.
    const Case cases[] = {
        { 0x3, 0, { 255, 0, 255, 255 } },
        { 0xD, 2, { 0, 255, 255, 1 } }, // players 0, 2, 3
        { 0xF, 1, { 0, 255, 1, 2 } },
        { 0xFF, 3, { 0, 1, 2, 255 } }, // ids past 3 are never players
    };
    for (const Case &c : cases) {
        BounceGame *game = New(2, c.own);
        BounceGame_SetPlayers(game, c.mask);
        for (u32 id = 0; id < 4; id++) {
            EXPECT_EQ(game->iconSlot[id], c.slots[id]) << int(c.mask) << " id " << id;
        }
    }
    struct Place {
        s32 count;
        u32 slot;
        s32 x;
        s32 left;
    };
    // The icons divide the 256-pixel width evenly, x being 256 * (slot + 1) / count rounded down:
    // three players give 85 and 170. Four players have three others, so slot 3 does not exist and
    // gives 0, as do counts of 1 and 5.
    const Place places[] = { { 2, 0, 128, 12 }, { 3, 0, 85, 5 }, { 3, 1, 170, 19 }, { 4, 0, 64, 1 },
        { 4, 2, 192, 23 }, { 4, 3, 0, 0 }, { 1, 0, 0, 0 }, { 5, 0, 0, 0 } };
    for (const Place &p : places) {
        EXPECT_EQ(BounceGame_IconX(p.count, p.slot), p.x) << p.count << "/" << p.slot;
        EXPECT_EQ(BounceGame_NameWindowLeft(p.count, p.slot), p.left) << p.count << "/" << p.slot;
    }
    // The arguments are the animation numbers of a player's first two icons, turned back into the
    // pair they belong to. A combination found in no row counts as waiting.
    EXPECT_EQ(BounceGame_IconPairOf(0, 3), BOUNCE_ICONS_PLAYING);
    EXPECT_EQ(BounceGame_IconPairOf(1, 2), BOUNCE_ICONS_FALLEN);
    EXPECT_EQ(BounceGame_IconPairOf(0, 4), 2);
    EXPECT_EQ(BounceGame_IconPairOf(1, 3), BOUNCE_ICONS_WAITING) << "outside the table";
}

TEST_F(BounceGameTest, ARefusedStateMessageIsSentAgainNextFrame)
{
    CommSession_End(); // nobody to send to: the link refuses
    BounceGame *game = New(2, 0);
    game->top.y = 40 * 4096;
    BounceGame_Step(game);
    EXPECT_EQ(game->state[0], BOUNCE_FALLEN);
    EXPECT_EQ(game->pendingState, BOUNCE_FALLEN);
    // The session is back before the next step, which sends the state kept in pendingState and
    // sets it to -1, meaning nothing is waiting. One entry in the log shows that the refused
    // attempt was not recorded as sent.
    CommSession_Start(0);
    BounceGame_Step(game);
    EXPECT_EQ(game->pendingState, -1);
    EXPECT_EQ(SentStates(), (std::vector<u32> { 1 }));
}

TEST_F(BounceGameTest, TheDemoSwingsTheBallFourTimesAndEndsWithItReset)
{
    BounceGame *game = New();
    s32 frames = 0;
    bool handMoved = false;
    bool turned = false;
    // The demo returns 0 while it runs. The limit of 1000 is checked below, so a demo that never
    // finishes fails the test instead of hanging it.
    while (BounceGame_RunDemo(game) == 0 && frames < 1000) {
        frames++;
        handMoved = handMoved || game->handAnimation == 2;
        // The first component is 1 for an upright ball and falls as it turns. Both flags hold once
        // set, since the demo puts the hand and the ball back before it ends.
        turned = turned || game->ball.quat[0] < 0.999f;
    }
    EXPECT_LT(frames, 1000);
    EXPECT_GT(frames, 4 * 12) << "four loops of twelve cels";
    EXPECT_TRUE(handMoved) << "the hand moves for the sideways swings";
    EXPECT_TRUE(turned);
    EXPECT_EQ(game->handVisible, 0);
    EXPECT_EQ(game->demoLoop, 0);
    EXPECT_GT(game->effects.sparks, 0u);
    EXPECT_NEAR(game->ball.quat[0], 1.0f, 1e-3) << "the ball is upright again";
    EXPECT_EQ(game->total, 0) << "the demo scores nothing";
}

} // namespace
