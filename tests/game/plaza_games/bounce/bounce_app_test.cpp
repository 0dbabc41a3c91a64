// The bounce application: its commands against hostile peers, the own
// score and the results, and whole games through the real template with
// a scripted stylus over a link session the test plays for the peers.
#include "game/plaza_games/bounce/bounce_app.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Shared ground for the tests below. A test either fills app_ with MakeApp and dispatches commands
// straight into it, or starts process_ and steps it frame by frame. Both ways begin with fresh
// heaps and no input held, and TearDown removes whatever a failed assertion left behind.
class BounceAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::ReleaseAllInput();
        Input_Init();
        // The pen's point straight from the panel: no secondary processor
        // answers single-sample requests here.
        Input_SetTouchAutoSampling(1);
    }

    // process_ is still set only when a test stopped before its process finished. Such a process
    // has to be ended before it is freed.
    void TearDown() override
    {
        if (process_ != nullptr) {
            Process_End(process_);
            Process_Free(process_);
        }
        // Tests that never call MakeApp come here with a null game. A test that frees the game
        // itself has to null the pointer, or this would free it a second time.
        BounceGame_Free(app_.game);
        // Registration handed the command table a pointer to app_, which dies with the fixture, so
        // the table may not outlive the test.
        CommCmd_ClearTable();
        CommSession_End();
    }

    // An application record with the given link ids as players.
    void MakeApp(std::vector<s32> ids, s32 own)
    {
        // Slots past the given ids are filled with BOUNCE_NO_PLAYER: ids { 0, 2, 3 } give the
        // order 0, 2, 3, 255. The record is cleared first, so flags from an earlier set-up cannot
        // count as received.
        app_ = {};
        for (u32 i = 0; i < BOUNCE_PLAYERS; i++) {
            app_.playerOrder[i] = i < ids.size() ? ids[i] : static_cast<s32>(BOUNCE_NO_PLAYER);
        }
        app_.ownNetId = own;
        app_.players.count = static_cast<u8>(ids.size());
        app_.game = BounceGame_New(static_cast<s32>(ids.size()), own, nullptr, HEAP_ID_APPLICATION);
        Bounce_RegisterCommands(&app_);
    }

    // Opens the session as `own` and brings each peer in the way the link would: it joins first,
    // then its player info arrives. The same zeroed info serves for everybody, as only its arrival
    // matters here.
    void Link(u32 own, std::vector<u32> peers)
    {
        CommSession_Start(own);
        CommSessionInfo info {};
        CommSession_SetOwnInfo(&info);
        for (u32 peer : peers) {
            CommSession_Join(peer);
            CommSession_Receive(peer, COMM_CMD_PLAYER_INFO, &info, sizeof info);
        }
        peers_ = peers;
    }

    BounceApp app_ {};
    // Null means that no process is running. Run clears it when the game finishes by itself, and
    // the flow tests use that as their proof of a proper end.
    Process *process_ = nullptr;
    std::vector<u32> peers_;
};

// The score is the total in whole tens times 100, capped at 100000: 9999 gives 999 tens and so
// 99900. The total of 2000000000 would come to 20000000000, more than 32 bits hold, so it checks
// that the cap works without wrapping. An untouched game gives 1 whatever its total.
TEST_F(BounceAppTest, OwnScoreEdges)
{
    struct Case {
        s32 total;
        s32 touched;
        u32 score;
    };
    const Case cases[] = {
        { 0, 1, 0 }, { 9, 1, 0 }, { 10, 1, 100 }, { 9999, 1, 99900 }, { 10000, 1, 100000 },
        { 2000000000, 1, 100000 }, { 5000, 0, 1 }, { 0, 0, 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Bounce_OwnScore(c.total, c.touched), c.score) << c.total << " touched " << c.touched;
    }
}

TEST_F(BounceAppTest, ResultsFollowThePlayerOrderAndTurnOneIntoZero)
{
    // Link ids and player indices differ on purpose: ids 0, 2 and 3 become players 0, 1 and 2.
    // Code that used the link id as an index would put the scores in the wrong places.
    MakeApp({ 0, 2, 3 }, 0);
    EXPECT_EQ(Bounce_IndexOfNetId(&app_, 2), 1u);
    EXPECT_EQ(Bounce_IndexOfNetId(&app_, 1), BOUNCE_NO_PLAYER);
    EXPECT_EQ(app_.playerOrder[3], 255);
    // Indexed by link id, with the score in the first word. After reordering, players 0, 1 and 2
    // hold 1, 99900 and 0, while the 500 from id 1 must appear nowhere.
    const u32 scores[4][2] = { { 1, 0 }, { 500, 0 }, { 99900, 0 }, { 0, 0 } };
    for (u32 id = 0; id < 4; id++) {
        CommCmd_Dispatch(id, BOUNCE_CMD_SCORE, 8, scores[id]);
    }
    // Link id 1 has no player: its score is not counted, and a total
    // below 10 that reports 0 still counts as sent.
    EXPECT_EQ(Bounce_AllScoresIn(&app_), 1u);
    Bounce_BuildResults(&app_);
    EXPECT_EQ(app_.results.score[0], 0u) << "1 means never touched";
    EXPECT_EQ(app_.results.score[1], 99900u);
    EXPECT_EQ(app_.results.score[2], 0u);
    // The reset has to clear the marks of arrival along with the scores, or the next round would
    // look complete before anybody had reported.
    Bounce_ResetRound(&app_);
    EXPECT_EQ(Bounce_AllScoresIn(&app_), 0u);
    EXPECT_EQ(app_.receivedScores[2].score, 0u);
}

TEST_F(BounceAppTest, HostilePeersReachNothingOutsideTheTables)
{
    // The own side is the child with link id 1, so id 0 is the only sender whose start and end may
    // count.
    MakeApp({ 0, 1 }, 1);
    // The first byte is introDraw and the last four are the seed, low byte first: 44 33 22 11
    // reads as 0x11223344.
    const u8 start[8] = { 1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11 };
    const u32 state[1] = { 1 };
    const u32 score[2] = { 700, 0 };
    // The tables hold four players, so sender 4 is the first id that would index past their end.
    for (u32 sender = 4; sender < 16; sender++) {
        CommCmd_Dispatch(sender, BOUNCE_CMD_START, 8, start);
        CommCmd_Dispatch(sender, BOUNCE_CMD_END, 0, nullptr);
        CommCmd_Dispatch(sender, BOUNCE_CMD_PLAYER_STATE, 4, state);
        CommCmd_Dispatch(sender, BOUNCE_CMD_SCORE, 8, score);
        // The size claims 32 bytes but there is no data, so a handler that read the payload would
        // fault here.
        CommCmd_Dispatch(sender, BOUNCE_CMD_UNUSED, 32, nullptr);
    }
    // Only the parent (link id 0) starts and ends.
    CommCmd_Dispatch(1, BOUNCE_CMD_START, 8, start);
    CommCmd_Dispatch(1, BOUNCE_CMD_END, 0, nullptr);
    EXPECT_EQ(app_.started, 0);
    EXPECT_EQ(app_.ended, 0);
    EXPECT_EQ(app_.scoreReceived, 0);
    // 3 is the first value beyond the known states. 0xFFFFFFFF is -1 when taken as signed, which a
    // check of the upper bound alone would let through.
    for (u32 bad : { 3u, 4u, 0x7FFFFFFFu, 0xFFFFFFFFu }) {
        CommCmd_Dispatch(0, BOUNCE_CMD_PLAYER_STATE, 4, &bad);
        EXPECT_EQ(app_.game->state[0], 0) << bad;
    }
    // The same sender gets through with a valid state, which shows that the values above were
    // refused for themselves and not for their sender.
    CommCmd_Dispatch(0, BOUNCE_CMD_PLAYER_STATE, 4, state);
    EXPECT_EQ(app_.game->state[0], 1);
    // Sizes other than the table's are dropped.
    CommCmd_Dispatch(0, BOUNCE_CMD_START, 4, start);
    EXPECT_EQ(app_.started, 0);
    // 22 twice with different seeds: the first counts for the round.
    CommCmd_Dispatch(0, BOUNCE_CMD_START, 8, start);
    EXPECT_EQ(app_.started, 1);
    EXPECT_EQ(app_.startMessage.seed, 0x11223344u);
    EXPECT_EQ(app_.startMessage.introDraw, 1);
    EXPECT_EQ(Random_GetSeed(), 0x11223344u);
    // This start carries introDraw 0 and the seed 0x09090909. Neither the stored message nor the
    // random generator may take it over, because reseeding in mid-round would change the numbers
    // drawn from then on.
    const u8 other[8] = { 0, 0, 0, 0, 9, 9, 9, 9 };
    CommCmd_Dispatch(0, BOUNCE_CMD_START, 8, other);
    EXPECT_EQ(app_.startMessage.seed, 0x11223344u);
    EXPECT_EQ(Random_GetSeed(), 0x11223344u);
    // 23 repeated: the flag is simply set again.
    CommCmd_Dispatch(0, BOUNCE_CMD_END, 0, nullptr);
    CommCmd_Dispatch(0, BOUNCE_CMD_END, 0, nullptr);
    EXPECT_EQ(app_.ended, 1);
    // Scores of 0 and 2^32 - 1.
    const u32 zero[2] = { 0, 0 };
    const u32 huge[2] = { 0xFFFFFFFFu, 0xFFFFFFFFu };
    CommCmd_Dispatch(0, BOUNCE_CMD_SCORE, 8, zero);
    CommCmd_Dispatch(1, BOUNCE_CMD_SCORE, 8, huge);
    // The 0 from player 0 has to count as a report. Were arrival judged by a non-zero score, the
    // round would wait for ever.
    EXPECT_EQ(Bounce_AllScoresIn(&app_), 1u);
    Bounce_BuildResults(&app_);
    EXPECT_EQ(app_.results.score[0], 0u);
    EXPECT_EQ(app_.results.score[1], BOUNCE_SCORE_CAP);
    // Without a game (before the set-up) a state changes nothing.
    BounceGame_Free(app_.game);
    // Nulling the pointer serves twice: the state handler now meets a record without a game, and
    // TearDown does not free the game again. The dispatch below passes if it returns at all.
    app_.game = nullptr;
    CommCmd_Dispatch(0, BOUNCE_CMD_PLAYER_STATE, 4, state);
}

TEST_F(BounceAppTest, TheTimerRunsTwelveHundredFramesAndHoldsAtZero)
{
    BounceTimer *timer = BounceTimer_New(2, nullptr, HEAP_ID_APPLICATION);
    ASSERT_NE(timer, nullptr);
    u32 running = 0;
    // The call that returns 0 ends the loop uncounted, so 1199 running frames plus that one make
    // 1200. The tick after the loop is the 1201st and must stay at 0 and not go negative.
    while (BounceTimer_Tick(timer) != 0) {
        running++;
    }
    EXPECT_EQ(running, 1199u);
    EXPECT_EQ(BounceTimer_Tick(timer), 0u);
    EXPECT_EQ(timer->framesLeft, 0);
    BounceTimer_Free(timer);
}

// A whole game through the real template. The test plays the peers: they
// echo the link's commands, keep up with every sync point, fall once
// (command 24), report their scores, and as parent send 22 and 23.
class BounceGameFlowTest : public BounceAppTest {
protected:
    // What a run left to see, kept outside the process because its record is gone once it ends.
    // The starting values are ones a finished game does not produce: 0xFFFFFFFF says that no score
    // was sent, and a rank of -1 that no results were reached.
    struct Outcome {
        u32 frames = 0;
        u32 ownScore = 0xFFFFFFFFu;
        std::vector<u32> ownStates;
        // Holds only commands sent while the bounce table was registered, so those of the intro
        // and the result screen do not mix in.
        std::vector<u32> sentOrder;
        u32 iconDropsSeen = 0;
        bool startedDuringDemo = false;
        s32 ranks[4] = { -1, -1, -1, -1 };
        u32 results[4] = {};
        s32 firstEndAtFrame = -1; // the game's frame count when 23 first went out
        u32 ends = 0;
    };

    // Each pass is one frame: set the stylus, run the process once, then answer as the peers what
    // it sent. It returns with process_ null when the game ends by itself. After maxFrames it
    // returns with process_ still set, which is why callers assert on it first. At least one peer
    // is needed, since peers[0] plays the fall.
    Outcome Run(u32 own, std::vector<u32> peers, bool touch, bool peerParentEarly, u32 maxFrames = 8000,
        s32 breakAtPlayFrame = -1)
    {
        Outcome out;
        Link(own, peers);
        args_ = {};
        MinigameArgs_SetFlags(&args_, MINIGAME_BOUNCE, true, false);
        process_ = Process_Create(&BounceGame_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        u32 ownSync = 0;
        bool peerFell = false;
        while (out.frames < maxFrames) {
            // The record can still be null before the process has set itself up, hence the null
            // checks throughout the loop.
            auto *app = static_cast<BounceApp *>(Process_GetData(process_));
            // The stylus sweeps inside the circle during play.
            if (touch && app != nullptr && app->state == 10) {
                // The offsets run from -15 to 14 and from -10 to 9, so x stays within 113 to 142
                // and y within 118 to 137. The two periods differ, and the path repeats after 60
                // frames.
                const s32 t = static_cast<s32>(out.frames);
                test::SetTouch(static_cast<u16>(128 + (t % 30) - 15), static_cast<u16>(128 + (t % 20) - 10), 1);
            } else {
                test::ReleaseAllInput();
            }
            // Has to come between setting the stylus and running the process, so that the game
            // sees this frame's touch and not the last one.
            Input_Update();
            // The peer parent's start reaches a child still in its demo.
            if (app != nullptr && own != 0 && app->game != nullptr && app->state == 6 && peerParentEarly) {
                // The words are introDraw 1 and seed 4242. Sent again each frame of the demo,
                // which is harmless as the first start counts.
                const u32 start[2] = { 1, 4242 };
                CommCmd_Dispatch(0, BOUNCE_CMD_START, 8, start);
                out.startedDuringDemo = app->started != 0;
            }
            if (app != nullptr && app->state == 18) {
                // Copied before the process runs, because that run may be the last one and leave
                // no record to read.
                std::memcpy(out.results, app->results.score, sizeof out.results);
                for (u32 i = 0; i < 4; i++) {
                    out.ranks[i] = app->results.rank[i];
                }
            }
            if (app != nullptr && app->game != nullptr) {
                u32 drops = 0;
                for (u32 d : app->game->effects.iconDrops) {
                    drops += d;
                }
                // Keeps the highest sum over all players seen in any frame, so the count survives
                // the end of the game.
                out.iconDropsSeen = drops > out.iconDropsSeen ? drops : out.iconDropsSeen;
            }
            // Emptied just before the run, so that the loop below finds only what this frame sent
            // and answers nothing twice.
            CommSession_ClearSent();
            if (Process_Run(process_) != 0) {
                Process_Free(process_);
                process_ = nullptr;
                return out;
            }
            out.frames++;
            ScreenWipe_Update();
            // Fetched anew because the run may just have created the record.
            app = static_cast<BounceApp *>(Process_GetData(process_));
            for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
                const CommSentMessage m = CommSession_GetSent(i);
                // Sync points are only noted here. The peers answer them at the end of the pass,
                // after the commands.
                if (m.command == COMM_CMD_SYNC) {
                    ownSync = m.firstByte;
                    continue;
                }
                if (m.command < COMM_FIRST_TABLE_ID) {
                    continue;
                }
                // The link also returns a command to its own sender, and the game waits for that
                // copy, so each one is dispatched back under the own id.
                CommCmd_Dispatch(own, m.command, m.size, m.data);
                // The intro and the result screen register tables of their own over the same ids.
                // An entry of 8 bytes at 22 is what tells the bounce table apart, and it is asked
                // anew for each message because the table can change in between.
                const bool bounceTable = CommCmd_IsKnown(22) != 0 && CommCmd_GetSize(22) == 8;
                if (bounceTable) {
                    out.sentOrder.push_back(m.command);
                }
                if (bounceTable && m.command == BOUNCE_CMD_END) {
                    out.ends++;
                    if (out.firstEndAtFrame < 0 && app != nullptr && app->game != nullptr) {
                        out.firstEndAtFrame = app->game->frame;
                    }
                }
                if (bounceTable && m.command == BOUNCE_CMD_PLAYER_STATE) {
                    out.ownStates.push_back(m.firstByte);
                }
                if (bounceTable && m.command == BOUNCE_CMD_SCORE) {
                    std::memcpy(&out.ownScore, m.data, 4);
                    u32 n = 0;
                    // The peers report as soon as the own score is out, each with 1000 times its
                    // id plus one: peer 0 sends 1000 and peer 2 sends 3000.
                    for (u32 peer : peers) {
                        const u32 score[2] = { 1000u * (peer + 1), 0 };
                        CommCmd_Dispatch(peer, BOUNCE_CMD_SCORE, 8, score);
                        n++;
                    }
                }
                if (!bounceTable && (m.command == MINIGAME_CMD_DRAW)) {
                    // The intro's draw from the own parent came back above.
                }
            }
            const bool bounceTable = CommCmd_IsKnown(22) != 0 && CommCmd_GetSize(22) == 8;
            // From state 7 on, the parent's start and end come every frame, so a child finds them
            // whenever it looks. This relies on a repeated start being ignored and a repeated end
            // changing nothing.
            if (bounceTable && own != 0 && app != nullptr && app->state >= 7) {
                const u32 start[2] = { 0, 4242 };
                CommCmd_Dispatch(0, BOUNCE_CMD_START, 8, start);
                CommCmd_Dispatch(0, BOUNCE_CMD_END, 0, nullptr);
            }
            // One peer falls a little into the play and recovers 90 frames on.
            if (bounceTable && app != nullptr && app->game != nullptr && app->state == 10) {
                const u32 fallen = 1;
                const u32 recovering = 2;
                if (app->game->frame == 100 && !peerFell) {
                    CommCmd_Dispatch(peers[0], BOUNCE_CMD_PLAYER_STATE, 4, &fallen);
                    peerFell = true;
                }
                if (app->game->frame == 190) {
                    CommCmd_Dispatch(peers[0], BOUNCE_CMD_PLAYER_STATE, 4, &recovering);
                }
                // The default of -1 matches no frame, so the link holds unless a test names one.
                if (app->game->frame == breakAtPlayFrame) {
                    for (u32 peer : peers) {
                        CommSession_Leave(peer);
                    }
                }
            }
            if (!bounceTable && own != 0 && ownSync == MINIGAME_SYNC_INTRO) {
                const u32 draw = 0;
                CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 4, &draw);
            }
            // Peers reach a sync point only after the own side has, and repeat it until the
            // session reports it reached. Without these answers the process would wait until
            // maxFrames.
            for (u32 point : { MINIGAME_SYNC_INTRO, MINIGAME_SYNC_RESULTS, BOUNCE_SYNC_END, BOUNCE_SYNC_EXIT }) {
                const u8 bytes[2] = { static_cast<u8>(point), 0 };
                if (ownSync == point && CommSession_IsSyncReached(point) == 0) {
                    for (u32 peer : peers) {
                        CommSession_Receive(peer, COMM_CMD_SYNC, bytes, 2);
                    }
                }
            }
        }
        return out;
    }

    // A member and not a local of Run: the process works on it by pointer, and the tests read
    // linkBroken from it after Run has returned.
    MinigameArgs args_ {};
};

TEST_F(BounceGameFlowTest, AParentPlaysAWholeGameWithTheStylusAndRanksTheScores)
{
    const Outcome out = Run(0, { 1, 2 }, true, false);
    ASSERT_EQ(process_, nullptr) << "still running after " << out.frames << " frames";
    EXPECT_GT(out.frames, 1200u);
    EXPECT_NE(out.ownScore, 0xFFFFFFFFu);
    EXPECT_NE(out.ownScore, 1u) << "the stylus touched";
    EXPECT_LE(out.ownScore, BOUNCE_SCORE_CAP);
    // Scores are whole hundreds, the cap included; only the untouched marker 1 is not.
    EXPECT_EQ(out.ownScore % 100, 0u);
    EXPECT_GE(out.iconDropsSeen, 1u) << "the peer's fall shows on its icon";
    // The start once, then the end each frame of play's tail, the score once.
    ASSERT_FALSE(out.sentOrder.empty());
    EXPECT_EQ(out.sentOrder.front(), BOUNCE_CMD_START);
    EXPECT_EQ(out.sentOrder.back(), BOUNCE_CMD_SCORE);
    u32 starts = 0;
    for (u32 c : out.sentOrder) {
        starts += c == BOUNCE_CMD_START ? 1 : 0;
    }
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(out.results[1], 2000u);
    EXPECT_EQ(out.results[2], 3000u);
    // The timer's end goes out in the frame of the game's last step (its
    // count reaching 1200), then again each frame until the own copy is back.
    EXPECT_EQ(out.firstEndAtFrame, 1200);
    EXPECT_GE(out.ends, 1u);
    EXPECT_EQ(args_.linkBroken, 0);
    EXPECT_EQ(CommCmd_GetContext(), nullptr) << "the result screen took its commands away";
}

TEST_F(BounceGameFlowTest, FourPlayersRankTheirScoresInLinkIdOrder)
{
    const Outcome out = Run(3, { 0, 1, 2 }, false, false);
    ASSERT_EQ(process_, nullptr) << "still running after " << out.frames << " frames";
    EXPECT_EQ(out.ownScore, 1u);
    const u32 expected[4] = { 1000, 2000, 3000, 0 };
    // Rank 0 is the best. The own player 3 reported 1, which counts as 0 and so comes last behind
    // 3000, 2000 and 1000.
    const s32 ranks[4] = { 2, 1, 0, 3 };
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(out.results[i], expected[i]) << i;
        EXPECT_EQ(out.ranks[i], ranks[i]) << i;
    }
    EXPECT_GE(out.iconDropsSeen, 1u) << "player 0's fall shows on its icon";
}

TEST_F(BounceGameFlowTest, AChildThatNeverTouchesReportsOneAndTheResultsShowZero)
{
    const Outcome out = Run(1, { 0 }, false, false);
    ASSERT_EQ(process_, nullptr) << "still running after " << out.frames << " frames";
    EXPECT_EQ(out.ownScore, 1u);
    EXPECT_EQ(out.results[1], 0u);
    EXPECT_EQ(out.results[0], 1000u);
    EXPECT_EQ(out.ranks[0], 0);
    EXPECT_EQ(out.ranks[1], 1);
}

TEST_F(BounceGameFlowTest, AStartDuringTheChildsDemoIsKeptAndPassedAtOnce)
{
    const Outcome out = Run(2, { 0, 1 }, true, true);
    ASSERT_EQ(process_, nullptr) << "still running after " << out.frames << " frames";
    // The flag alone shows that the start was kept. That a score was sent as well shows that the
    // child went on from its demo through the whole play.
    EXPECT_TRUE(out.startedDuringDemo);
    EXPECT_NE(out.ownScore, 0xFFFFFFFFu);
}

TEST_F(BounceGameFlowTest, ALinkBreakDuringPlayEndsTheGameThroughTheShutdown)
{
    // Peer 1 leaves at play frame 300, well before the 1200 at which the timer would have ended
    // the game.
    const Outcome out = Run(0, { 1 }, true, false, 8000, 300);
    ASSERT_EQ(process_, nullptr) << "still running after " << out.frames << " frames";
    EXPECT_EQ(args_.linkBroken, 1);
    EXPECT_EQ(out.ownScore, 0xFFFFFFFFu) << "no score is sent after a break";
    EXPECT_EQ(ScreenWipe_IsDone(), true);
}

TEST_F(BounceGameFlowTest, APlayerWithoutPeersEndsThroughTheShutdown)
{
    // No session is opened here, so there is nobody to wait for. The process has to notice that
    // itself and finish within 200 frames instead of hanging at its first sync point.
    args_ = {};
    MinigameArgs_SetFlags(&args_, MINIGAME_BOUNCE, true, false);
    process_ = Process_Create(&BounceGame_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    u32 frames = 0;
    while (Process_Run(process_) == 0 && frames < 200) {
        frames++;
    }
    EXPECT_LT(frames, 200u);
    Process_Free(process_);
    process_ = nullptr;
    EXPECT_EQ(PlazaGames_GetLastLaunch().kind, MINIGAME_BOUNCE);
}

} // namespace
