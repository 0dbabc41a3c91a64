// The three games' applications over a link session the test plays: the
// whole cycle to the vote (both yes plays again, one no ends), the launch
// tails as each game reads them, and a link that breaks or a parent that
// never sends ending the game through the shutdown.
#include "game/plaza_games/plaza_games.h"

#include "game/plaza_games/balloon_pop/balloon_pop.h"
#include "support/balloon_pop_loop.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/system/memory/heap.h"
#include "game/system/input/input.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class PlazaGamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::ReleaseAllInput();
        Input_Init();
        PlazaGames_ResetLaunches();
        test::BalloonPopLoop_Install();
    }

    void TearDown() override
    {
        if (process_ != nullptr) {
            Process_End(process_);
            Process_Free(process_);
        }
        CommCmd_ClearTable();
        CommSession_End();
        test::BalloonPopLoop_Remove();
    }

    void Link(u32 own)
    {
        CommSession_Start(own);
        CommSessionInfo info {};
        CommSession_SetOwnInfo(&info);
        const u32 peer = own == 0 ? 1 : 0;
        CommSession_Join(peer);
        CommSession_Receive(peer, COMM_CMD_PLAYER_INFO, &info, sizeof info);
        peer_ = peer;
    }

    void Launch(const ProcessTemplate *game, u32 kind)
    {
        args_ = {};
        MinigameArgs_SetFlags(&args_, kind, false, false);
        process_ = Process_Create(game, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(process_, nullptr);
    }

    // Plays the peer: it keeps up with every sync point, answers the vote
    // as told, and, as the parent, draws 0. The link hands each command
    // back to its sender. Returns the frames until the game ended.
    u32 Play(bool ownYes, bool peerYes, u32 maxFrames, u32 *syncs129 = nullptr)
    {
        u32 frames = 0;
        bool inIntro = false;
        while (frames < maxFrames) {
            // The answer key, pressed anew every other frame.
            test::HoldButtons(frames % 2 == 0 ? std::vector<SimButton> { ownYes ? SIM_BUTTON_A : SIM_BUTTON_B }
                                              : std::vector<SimButton> {});
            Input_Update();
            CommSession_ClearSent();
            if (Process_Run(process_) != 0) {
                Process_Free(process_);
                process_ = nullptr;
                return frames;
            }
            frames++;
            ScreenWipe_Update(); // the main loop's step after each frame
            test::BalloonPopLoop_Deliver(peer_);
            for (std::vector<CommSentMessage> sent = Sent(); !sent.empty(); sent = Sent()) {
                CommSession_ClearSent();
                for (const CommSentMessage &message : sent) {
                    const u32 command = message.command;
                    if (command == COMM_CMD_SYNC) {
                        continue;
                    }
                    // The first bytes of a message are logged; the rest reads
                    // as zeros (all the scores of a match without throws).
                    u8 body[20] = {};
                    std::memcpy(body, message.data, sizeof message.data);
                    CommCmd_Dispatch(CommSession_GetOwnNetId(), command, message.size, body);
                    // Bounce's peer reports its score too.
                    if (command == 25 && BounceTableIn()) {
                        const u32 score[2] = { 1, 0 };
                        CommCmd_Dispatch(peer_, 25, 8, score);
                    }
                    // Ball toss's peer keeps pace: its score reports and its
                    // final score after the parent's end.
                    if (peer_ != 0 && command == 28 && message.size == 4) {
                        const u8 zero[4] = {};
                        CommCmd_Dispatch(peer_, 28, 4, zero);
                    }
                    if (peer_ != 0 && command == 23 && inMatch_) {
                        const u8 zero[4] = {};
                        CommCmd_Dispatch(peer_, 25, 4, zero);
                    }
                    if (command == MINIGAME_CMD_ANSWER_YES || command == MINIGAME_CMD_ANSWER_NO) {
                        CommCmd_Dispatch(peer_, peerYes ? MINIGAME_CMD_ANSWER_YES : MINIGAME_CMD_ANSWER_NO, 0, nullptr);
                        if (peer_ == 0) {
                            // The peer is the parent: it announces the outcome.
                            const bool again = peerYes && command == MINIGAME_CMD_ANSWER_YES;
                            CommCmd_Dispatch(0, again ? MINIGAME_CMD_PLAY_AGAIN : MINIGAME_CMD_END, 0, nullptr);
                        }
                    }
                }
            }
            for (u32 point : { MINIGAME_SYNC_INTRO, MINIGAME_SYNC_RESULTS, 1u, 2u, 3u, 4u, 27u, 231u, BALLOON_POP_SYNC_CLOSE }) {
                const u8 bytes[2] = { static_cast<u8>(point), 0 };
                if (CommSession_IsSyncReached(point) == 0 && ownSync_ == point) {
                    CommSession_Receive(peer_, COMM_CMD_SYNC, bytes, 2);
                    if (point == MINIGAME_SYNC_INTRO && syncs129 != nullptr) {
                        ++*syncs129;
                    }
                }
            }
            if (parentSends_ && peer_ == 0 && BounceTableIn()) {
                // Bounce's parent: the start (taken once a round) and the end
                // (taken once the own game counted its frames).
                const u32 start[2] = { 0, 1 };
                CommCmd_Dispatch(0, 22, 8, start);
                CommCmd_Dispatch(0, 23, 0, nullptr);
            }
            if (parentSends_ && peer_ == 0 && ownSync_ == MINIGAME_SYNC_INTRO && !inIntro) {
                inIntro = true;
            }
            if (inIntro && parentSends_ && peer_ == 0) {
                const u32 value = 0;
                CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 4, &value);
                inIntro = false;
            }
            if ((breakAt_ != 0 && frames == breakAt_) || (breakAfterIntros_ != 0 && syncs129 != nullptr
                    && *syncs129 == breakAfterIntros_)) {
                CommSession_Leave(peer_);
            }
        }
        return frames;
    }

    // Only bounce's own table gives command 22 a payload of 8 bytes.
    static bool BounceTableIn() { return CommCmd_IsKnown(22) != 0 && CommCmd_GetSize(22) == 8; }

    std::vector<CommSentMessage> Sent()
    {
        std::vector<CommSentMessage> sent;
        for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
            const CommSentMessage m = CommSession_GetSent(i);
            if (m.command == COMM_CMD_SYNC) {
                ownSync_ = m.firstByte;
            } else if (m.command >= COMM_FIRST_TABLE_ID) {
                if (m.command == MINIGAME_CMD_DRAW) {
                    lastDraw_ = m.firstByte;
                }
                sent.push_back(m);
                // Between ball toss's sync 1 and sync 3 the ids are its own.
                inMatch_ = ownSync_ == 1 || ownSync_ == 2;
            }
        }
        return sent;
    }

    MinigameArgs args_ {};
    Process *process_ = nullptr;
    u32 peer_ = 1;
    u32 ownSync_ = 0;
    u32 lastDraw_ = 0;
    u32 breakAt_ = 0;
    u32 breakAfterIntros_ = 0;
    bool parentSends_ = true;
    bool inMatch_ = false;
};

TEST_F(PlazaGamesTest, EachGameRunsItsCycleToTheVoteWhereOneNoEndsAndBothYesPlayAgain)
{
    struct Case {
        const ProcessTemplate *game;
        u32 kind;
        u32 own;
        bool ownYes;
        bool peerYes;
        u32 intros; // sync 129 reached
        s32 linkBroken;
    };
    // Both yes loops until the peer leaves in the second intro.
    const Case cases[] = {
        { &BallToss_ProcessTemplate, MINIGAME_BALL_TOSS, 0, true, false, 1, 0 },
        { &BounceGame_ProcessTemplate, MINIGAME_BOUNCE, 1, false, true, 1, 0 },
        { &BalloonPop_ProcessTemplate, MINIGAME_BALLOON_POP, 0, true, false, 1, 0 },
        { &BallToss_ProcessTemplate, MINIGAME_BALL_TOSS, 0, true, true, 2, 1 },
        { &BalloonPop_ProcessTemplate, MINIGAME_BALLOON_POP, 1, true, true, 2, 1 },
        { &BounceGame_ProcessTemplate, MINIGAME_BOUNCE, 0, true, true, 2, 1 },
    };
    for (const Case &c : cases) {
        Link(c.own);
        Launch(c.game, c.kind);
        ownSync_ = 0;
        breakAfterIntros_ = c.linkBroken != 0 ? 2 : 0;
        u32 syncs = 0;
        const u32 frames = Play(c.ownYes, c.peerYes, 20000, &syncs);
        EXPECT_EQ(process_, nullptr) << c.kind << ": still running after " << frames << " frames";
        EXPECT_EQ(syncs, c.intros) << c.kind;
        EXPECT_EQ(args_.linkBroken, c.linkBroken) << c.kind;
        EXPECT_EQ(PlazaGames_GetLastLaunch().kind, c.kind);
        EXPECT_EQ(PlazaGames_GetLastLaunch().fromPlaza, 0u);
        EXPECT_EQ(CommCmd_GetContext(), nullptr) << "the screens took their commands away";
        CommCmd_ClearTable();
        CommSession_End();
    }
}

TEST_F(PlazaGamesTest, APlazaGameEndsAfterOnePlayWithoutAVote)
{
    Link(0);
    for (u32 kind : { MINIGAME_BALL_TOSS, MINIGAME_BOUNCE, MINIGAME_BALLOON_POP }) {
        MinigameArgs *args = PlazaGames_NewPlazaArgs(kind, nullptr, HEAP_ID_APPLICATION);
        ASSERT_NE(args, nullptr);
        args->itemValue = 4;
        process_ = Process_Create(PlazaGames_GetTemplate(kind), args, HEAP_ID_APPLICATION);
        ownSync_ = 0;
        u32 syncs = 0;
        Play(false, false, 20000, &syncs);
        EXPECT_EQ(process_, nullptr) << kind;
        EXPECT_EQ(syncs, 1u) << kind;
        EXPECT_EQ(PlazaGames_GetLastLaunch().fromPlaza, 1u) << kind;
        EXPECT_EQ(args->itemValue, 4) << kind << ": scores 0 raise nothing";
        EXPECT_EQ(args->linkBroken, 0) << kind;
        PlazaGames_FreePlazaArgs(args);
    }
    EXPECT_EQ(PlazaGames_GetTemplate(3), nullptr);
}

TEST_F(PlazaGamesTest, AParentThatNeverSendsHoldsTheIntroUntilTheLinkBreaks)
{
    Link(1);
    Launch(&BounceGame_ProcessTemplate, MINIGAME_BOUNCE);
    parentSends_ = false;
    breakAt_ = 1500;
    const u32 frames = Play(true, true, 5000);
    EXPECT_EQ(process_, nullptr);
    EXPECT_GE(frames, 1500u) << "it waited for the draw";
    EXPECT_EQ(args_.linkBroken, 1);
}

TEST_F(PlazaGamesTest, TheLaunchTailIsReadInEachGamesOrder)
{
    struct Case {
        const ProcessTemplate *game;
        u32 kind;
        u8 bytes[8];
        u32 fromPlaza;
        u32 voice;
    };
    const Case cases[] = {
        { &BallToss_ProcessTemplate, MINIGAME_BALL_TOSS, { 1, 0, 0, 0, 0, 0, 0, 0 }, 0, 1 },
        { &BalloonPop_ProcessTemplate, MINIGAME_BALLOON_POP, { 0, 1, 0, 0, 0, 0, 0, 0 }, 1, 0 },
        { &BounceGame_ProcessTemplate, MINIGAME_BOUNCE, { 1, 0, 0, 0, 0, 0, 0, 0 }, 1, 0 },
        { &BounceGame_ProcessTemplate, MINIGAME_BOUNCE, { 0, 0, 0, 0, 1, 0, 0, 0 }, 0, 1 },
    };
    for (const Case &c : cases) {
        args_ = {};
        std::memcpy(&args_.flags, c.bytes, sizeof c.bytes);
        process_ = Process_Create(c.game, &args_, HEAP_ID_APPLICATION);
        // Nobody linked: the game ends through its shutdown at once.
        u32 frames = 0;
        while (Process_Run(process_) == 0 && frames < 100) {
            frames++;
        }
        Process_Free(process_);
        process_ = nullptr;
        EXPECT_LT(frames, 100u);
        EXPECT_EQ(PlazaGames_GetLastLaunch().fromPlaza, c.fromPlaza) << c.kind;
        EXPECT_EQ(PlazaGames_GetLastLaunch().voiceChat, c.voice) << c.kind;
    }
}

} // namespace
