// The toolkit screens' drawing without a window: what the shutter writes
// into the window registers line by line, the panels' per-line offsets,
// the balloon counter's and the vote's pictures through a club game, and
// archives with missing or short members, which are logged piece by piece
// while the screens run to their end.
#include "tests/game/plaza_games/minigame_screens_fixture.h"
#include "support/ball_toss_archive.h"
#include "support/balloon_pop_loop.h"
#include "support/bounce_archive.h"

#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/minigame_screens.h"
#include "game/plaza_games/plaza_games.h"
#include "game/plaza_games/plaza_games_calls.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/vram_transfer.h"
#include "reg/reg_display.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

namespace {

// The tests drive the intro, countdown and result screens by game frames or direct steps, and read
// registers, offset tables, getters and the log instead of pictures. Graphics log lines gather in
// this list through a sink set in SetUp; the sink is a lambda without captures, so the list has to
// live outside the fixture. RunIntro and RunResults take a screen to its end and play the peers'
// part after each of its frames. They return the frames used, and a count equal to the cap means
// the screen never finished. A test that starts the fixture more than once stops it in between.
std::vector<std::string> sLog;

class MinigameScreensTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives a single test, so lines of the test before are dropped here.
        sLog.clear();
        GameLog_SetSink(GAME_LOG_GRAPHICS, [](const char *line) { sLog.emplace_back(line); });
    }

    void TearDown() override
    {
        // This also covers a test that an ASSERT left early; if the test has already stopped the
        // fixture, Stop returns at once. The sink goes last, so lines logged while stopping still
        // have a place to go.
        s_.Stop();
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
    }

    // Looks for a part of a line among those gathered since the last clear, so a check that
    // something was not logged speaks for that stretch alone.
    static bool Logged(const std::string &part)
    {
        for (const std::string &line : sLog) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The intro through its draw, as player 0 (its own draw comes back
    // as the link brings every command to its sender too).
    u32 RunIntro(MinigameIntro *intro)
    {
        u32 frames = 0;
        while (MinigameTool_IsIntroDone(intro) == 0 && frames < 2000) {
            s_.Frame([&] { MinigameTool_StepIntro(intro); });
            // Reported after each own step, so the peers are already there on the frame after the
            // intro reaches its sync point.
            s_.PeersSync(MINIGAME_SYNC_INTRO);
            // The draw is dispatched again on each frame spent at step 15, as link id 0 with a
            // four-byte value of 0.
            if (MinigameTool_GetIntroStep(intro) == 15) {
                const u32 value = 0;
                CommCmd_Dispatch(0, MINIGAME_CMD_DRAW, 4, &value);
            }
            frames++;
        }
        return frames;
    }

    // Sends sync points but no replay answers: a club game's caller must dispatch those first, or
    // the loop runs to its limit.
    u32 RunResults(MinigameResults *results, u32 limit = 3000)
    {
        u32 frames = 0;
        while (MinigameTool_IsResultsDone(results) == 0 && frames < limit) {
            s_.Frame([&] { MinigameTool_StepResults(results); });
            s_.PeersSync(MINIGAME_SYNC_RESULTS);
            frames++;
        }
        return frames;
    }

    // Declared before the fixture, so it is destroyed after it.
    test::TempDir dir_;
    test::MinigameScreens s_;
};

// ApplyShutterLine is called by hand for chosen lines, so the registers can be read after each
// one; over a whole frame later lines would overwrite them.
TEST_F(MinigameScreensTest, TheShutterMasksTheBandsLinesAndRestoresTheWindowsAtTheEnd)
{
    s_.Start();
    EngineRegisters &e = DisplayRegisters.main;
    // Window 1 on and 0x1F outside it stand for a game's own setup, which the shutter has to
    // borrow and give back.
    e.dispcnt |= DISPCNT_WIN1_ON;
    e.winout = 0x1F;
    MinigameCountdown *countdown = MinigameTool_NewCountdown(test::kMinigameHeap);
    EXPECT_EQ(MinigameTool_GetCountdownPalette(countdown), -1) << "nothing loaded yet";
    MinigameGfx play {};
    ASSERT_TRUE(MinigameGfx_Init(&play, nullptr, 0, 4, test::kMinigameHeap));
    MinigameTool_StartCountdown(countdown);
    MinigameTool_StepCountdown(countdown);
    // The getter gave -1 before the start; a value of 0 or more shows the palette has its place
    // after the first step.
    EXPECT_GE(MinigameTool_GetCountdownPalette(countdown), 0);
    struct Line {
        u32 line;
        bool window0;
        bool window1;
        u16 outside;
    };
    // Closed: the whole band 73-121 but its middle (95-99 at step 0) masked.
    const Line closed[] = { { 72, false, true, 0x1F }, { 73, true, false, 0x2F }, { 94, true, false, 0x2F },
        { 96, false, false, 0x2F }, { 98, false, false, 0x2F }, { 121, true, false, 0x2F },
        { 122, false, true, 0x1F }, { 191, false, true, 0x1F } };
    // Outside the band, window 1 and 0x1F stay as the game set them. On a masked line window 0 is
    // on and 0x2F clears bit 4, the sprites' bit, so sprites vanish there. On the middle lines
    // both windows are off, the outside setting has no effect and the sprites show through.
    for (const Line &l : closed) {
        MinigameTool_ApplyShutterLine(countdown, l.line);
        EXPECT_EQ((e.dispcnt & DISPCNT_WIN0_ON) != 0, l.window0) << l.line;
        EXPECT_EQ((e.dispcnt & DISPCNT_WIN1_ON) != 0, l.window1) << l.line;
        EXPECT_EQ(e.winout & 0x3F, l.outside) << l.line;
    }
    // With both edges at 0 window 0 holds no pixels, so the whole of a masked line counts as
    // outside and follows winout.
    EXPECT_EQ(e.win0h, 0);
    EXPECT_EQ(e.win0v, 0);
    while (MinigameTool_GetShutterOpenStep(countdown) < 8) {
        MinigameTool_StepCountdown(countdown);
    }
    for (u32 line = 0; line < 192; line++) {
        MinigameTool_ApplyShutterLine(countdown, line);
        EXPECT_EQ(e.dispcnt & DISPCNT_WIN0_ON, 0u) << "fully open: line " << line << " shows everything";
    }
    // A line past the screen writes nothing.
    const u32 before = e.dispcnt;
    // The display's line counter runs on past 191 during the vertical blank, so a number such as
    // 200 has to be harmless.
    MinigameTool_ApplyShutterLine(countdown, 200);
    EXPECT_EQ(e.dispcnt, before);
    // The windows are checked for the game's values once the countdown is done, not when the
    // shutter is open.
    while (MinigameTool_IsCountdownDone(countdown) == 0) {
        MinigameTool_StepCountdown(countdown);
    }
    EXPECT_NE(e.dispcnt & DISPCNT_WIN1_ON, 0u) << "window 1 as it was";
    EXPECT_EQ(e.dispcnt & DISPCNT_WIN0_ON, 0u);
    EXPECT_EQ(e.winout & 0x3F, 0x1F);
    MinigameTool_FreeCountdown(countdown);
    MinigameGfx_Free(&play);
}

TEST_F(MinigameScreensTest, EachPanelsBandOfLinesTakesItsOffsetAndTheHBlankAppliesIt)
{
    s_.Start();
    s_.Link(0, { "ANN", "BEN", "CAT", "DEE" });
    MinigameIntro *intro = MinigameTool_NewBallTossIntro(&s_.table, test::kMinigameHeap);
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(intro->draw, nullptr);
    // The peers stay silent in this loop, so the intro is caught at step 9 with its panels at
    // rest.
    for (int i = 0; i < 600 && MinigameTool_GetIntroStep(intro) != 9; i++) {
        s_.Frame([&] { MinigameTool_StepIntro(intro); });
    }
    ASSERT_EQ(MinigameTool_GetIntroStep(intro), 9u);
    const s16 *shown = MinigameDraw_GetShownOffsets(intro->draw);
    ASSERT_NE(shown, nullptr);
    // Rows 18, 12, 0, 6 by place: every band of 48 lines from row x 8 - 1
    // rests at -8; line 191 belongs to the band of row 0.
    for (u32 line : { 0u, 47u, 95u, 144u, 190u, 191u }) {
        EXPECT_EQ(shown[line], -8) << line;
    }
    MinigameDraw_ApplyOffsetLine(intro->draw, 100);
    EXPECT_EQ(DisplayRegisters.main.bgofs[0].ofs & 0x1FF, static_cast<u32>(-8) & 0x1FF);
    EXPECT_EQ(DisplayRegisters.main.bgofs[1].ofs & 0x1FF, static_cast<u32>(-8) & 0x1FF);
    // Sliding out: the first panel leaves at once, the others wait 3 frames
    // each, so their bands differ mid-way.
    s_.PeersSync(MINIGAME_SYNC_INTRO);
    for (int i = 0; i < 200 && MinigameTool_GetIntroStep(intro) != 12; i++) {
        s_.Frame([&] { MinigameTool_StepIntro(intro); });
        s_.PeersSync(MINIGAME_SYNC_INTRO);
    }
    // Four frames into the slide, player 0 with no delay is moving while player 3 still has part
    // of its 3 x 3 = 9 frames to wait.
    for (int i = 0; i < 4; i++) {
        s_.Frame([&] { MinigameTool_StepIntro(intro); });
    }
    // Fetched again instead of reusing the old pointer, because the getter gives null once the
    // offsets have stopped.
    shown = MinigameDraw_GetShownOffsets(intro->draw);
    ASSERT_NE(shown, nullptr);
    // Player 0 sits at row 18 (lines 143-190), player 3 (delay 9) at row 6.
    EXPECT_LT(shown[150], -8) << "player 0 is on its way out";
    EXPECT_EQ(shown[60], -8) << "player 3 has not moved yet";
    // Carries on from the middle of the slide, so the count covers the remaining frames alone.
    EXPECT_LT(RunIntro(intro), 2000u);
    EXPECT_EQ(MinigameDraw_GetShownOffsets(intro->draw), nullptr) << "stopped with the wipe";
    MinigameTool_FreeIntro(intro);
}

TEST_F(MinigameScreensTest, AClubBalloonGameCountsSeventeenOutAndShowsTheVoteWindowThenEnds)
{
    s_.Start(test::MinigameToolMembers(), true);
    // The start-up that made the save also bound the winners' news to the
    // plaza lobby.
    EXPECT_EQ(PlazaGames_GetResultNewsSender(), &LobbySystem_SendMinigameResultNews);
    s_.Link(0, { "ANN", "BEN", "CAT" }, false);
    MinigameScores scores {};
    scores.gameData = 17;
    MinigameTool_RankScores(&scores, 3);
    // The club left both screens faded to black.
    ScreenWipe_SetBothBrightnessToColor(0);
    MinigameResults *results = MinigameTool_NewBalloonPopResults(&s_.table, &scores, test::kMinigameHeap);
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->draw, nullptr);
    // The low five bits of master_bright are the strength of the fade, so 0 means the black left
    // by the club is gone.
    EXPECT_EQ(DisplayRegisters.sub.master_bright & 0x1F, 0) << "the lower screen shows";
    u32 frames = 0;
    while (MinigameDraw_IsVoteShown(results->draw) == 0 && frames < 3000) {
        s_.Frame([&] { MinigameTool_StepResults(results); });
        s_.PeersSync(MINIGAME_SYNC_RESULTS);
        frames++;
    }
    ASSERT_EQ(MinigameDraw_IsVoteShown(results->draw), 1u) << "step " << MinigameTool_GetResultsStep(results);
    EXPECT_EQ(results->counterCount, 17u);
    EXPECT_EQ(MinigameTool_GetCounterShown(results), 2u);
    // The effect is logged once for each balloon counted, so a count that jumped would show up
    // here even if it ended at 17.
    EXPECT_EQ(Sound_CountLoggedEffect(1404), 17u);
    EXPECT_EQ(MinigameTool_GetResultsMessage(results, 1), 3);
    // The own answer is no; one more frame is stepped before the message is read.
    MinigameTool_AnswerReplay(results, false);
    s_.Frame([&] { MinigameTool_StepResults(results); });
    EXPECT_EQ(MinigameTool_GetResultsMessage(results, 1), 15) << "waiting for the others";
    // The answers as the link brings them back, then the parent's end.
    CommCmd_Dispatch(0, MINIGAME_CMD_ANSWER_NO, 0, nullptr);
    CommCmd_Dispatch(1, MINIGAME_CMD_ANSWER_YES, 0, nullptr);
    CommCmd_Dispatch(2, MINIGAME_CMD_ANSWER_YES, 0, nullptr);
    // The end comes from link id 0 after all three answers are in; RunResults dispatches none of
    // this itself.
    CommCmd_Dispatch(0, MINIGAME_CMD_END, 0, nullptr);
    EXPECT_LT(RunResults(results), 3000u);
    // One no against two yeses is enough to decide against another game.
    EXPECT_EQ(MinigameTool_GetReplayDecision(results), 0u);
    EXPECT_EQ(MinigameTool_IsResultsDone(results), 1u);
    MinigameTool_FreeResults(results);
}

// Each case writes an archive with some damaged members, then takes a bounce intro, the countdown,
// the finish banner and two kinds of result screen to their end on it.
TEST_F(MinigameScreensTest, MissingOrShortMembersAreLoggedAndTheScreensStillRunToTheirEnd)
{
    struct Case {
        const char *name;
        std::vector<u32> members;
        // Two values are markers and not sizes: 0xFFFE fills the member with noise, and 0xFFFF
        // puts a valid but tiny screen in its place.
        u32 size; // bytes left of each
        const char *logged;
    };
    const Case cases[] = {
        { "no panel frames", { 9 }, 0, "member 9 is missing or short" },
        { "short frames and counter", { 9, 26 }, 8, "member 26 is missing or short" },
        { "no sprite sets", { 11, 12, 13, 14, 15 }, 0, "member 11 is missing or short" },
        { "no backgrounds or palettes", { 4, 5, 6, 7, 8, 10, 24, 25 }, 2, "member 5 is missing or short" },
        { "a frame screen too small to hold a panel", { 9 }, 0xFFFF, "member 9" },
        { "noise where files should be", { 0, 1, 2, 3, 4, 5, 6, 9, 11, 12, 13, 14, 15, 16, 17, 18, 24, 25, 26 }, 0xFFFE,
            "member 9 holds no screen" },
    };
    for (const Case &c : cases) {
        sLog.clear();
        // A fresh full set for each case, so damage doesn't carry over to the next.
        std::vector<std::vector<u8>> members = test::MinigameToolMembers();
        for (u32 m : c.members) {
            if (c.size == 0xFFFE) {
                // The member's number is mixed into the byte so members differ: member 9 becomes
                // 96 bytes of 0xA5 ^ 9 = 0xAC.
                members[m] = std::vector<u8>(96, static_cast<u8>(0xA5 ^ m));
            } else if (c.size == 0xFFFF) {
                // A well-formed screen of 8 x 2 tiles: its rows stop short of
                // any frame.
                members[m] = test::MinigameScreen(8, 2, std::vector<u16>(16, 1));
            } else {
                // A size of 0 leaves an empty member in the list and doesn't remove it, so the
                // members after it keep their numbers.
                members[m].resize(c.size);
            }
        }
        s_.Start(members);
        s_.Link(0, { "ANN", "BEN" });
        MinigameIntro *intro = MinigameTool_NewBounceIntro(&s_.table, test::kMinigameHeap);
        ASSERT_NE(intro, nullptr) << c.name;
        EXPECT_LT(RunIntro(intro), 2000u) << c.name;
        MinigameTool_FreeIntro(intro);
        MinigameGfx play {};
        ASSERT_TRUE(MinigameGfx_Init(&play, nullptr, 0, 4, test::kMinigameHeap)) << c.name;
        MinigameCountdown *countdown = MinigameTool_NewCountdown(test::kMinigameHeap);
        // One countdown object serves both passes, first for the countdown and then for the finish
        // banner.
        for (int pass = 0; pass < 2; pass++) {
            if (pass == 0) {
                MinigameTool_StartCountdown(countdown);
            } else {
                MinigameTool_StartFinishBanner(countdown);
            }
            for (u32 f = 0; f < 400 && MinigameTool_IsCountdownDone(countdown) == 0; f++) {
                s_.Frame([&] {
                    MinigameTool_StepCountdown(countdown);
                    MinigameTool_DrawCountdown(countdown);
                    MinigameGfx_VBlank(&play);
                });
            }
            EXPECT_EQ(MinigameTool_IsCountdownDone(countdown), 1u) << c.name;
        }
        MinigameTool_FreeCountdown(countdown);
        MinigameGfx_Free(&play);
        MinigameScores scores {};
        scores.score[0] = 5;
        scores.score[1] = 3;
        scores.gameData = 16;
        MinigameTool_RankScores(&scores, 2);
        // Linked as a plaza game, these result screens must end without any replay answer, so sync
        // points are all RunResults has to supply.
        for (u32 kind : { 1u, 2u }) {
            MinigameResults *results = MinigameTool_NewResults(&s_.table, &scores, kind, test::kMinigameHeap);
            ASSERT_NE(results, nullptr) << c.name;
            EXPECT_LT(RunResults(results), 3000u) << c.name << " kind " << kind;
            MinigameTool_FreeResults(results);
        }
        // The tiny screen is well formed, so no log line is asked of that case, just that the
        // screens finish.
        if (c.size != 0xFFFF) {
            EXPECT_TRUE(Logged(c.logged)) << c.name;
        }
        // Frees the profiles and the heap that the next round's Start and Link create again.
        s_.Stop();
    }
    // Without the archive at all: one line, nothing drawn, the screen runs.
    sLog.clear();
    s_.Start();
    // Removed after Start, which writes the archive.
    std::remove(Archive_GetPath(test::kMinigameArchive));
    s_.Link(0, { "ANN" });
    MinigameIntro *intro = MinigameTool_NewBallTossIntro(&s_.table, test::kMinigameHeap);
    ASSERT_NE(intro, nullptr);
    // The intro exists without its drawing part, and the run below shows that its steps don't
    // depend on it.
    EXPECT_EQ(intro->draw, nullptr);
    EXPECT_TRUE(Logged("archive 171 is missing"));
    EXPECT_LT(RunIntro(intro), 2000u);
    MinigameTool_FreeIntro(intro);
}

TEST_F(MinigameScreensTest, EachPlazaGameRunsItsWholeCycleWithItsPicturesOnItsOwnHeap)
{
    s_.Start();
    test::WriteBallTossSceneArchive();
    test::WriteBounceArchive();
    s_.Link(0, { "ANN", "BEN" });
    // Installed once around all three games and delivering on each frame whatever the kind, until
    // it is removed after the loop.
    test::BalloonPopLoop_Install();
    for (u32 kind : { MINIGAME_BALL_TOSS, MINIGAME_BOUNCE, MINIGAME_BALLOON_POP }) {
        sLog.clear();
        MinigameArgs *args = PlazaGames_NewPlazaArgs(kind, nullptr, test::kMinigameHeap);
        ASSERT_NE(args, nullptr);
        Process *process = Process_Create(PlazaGames_GetTemplate(kind), args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        int ended = 0;
        u32 frames = 0;
        bool drew = false;
        u32 ownSync = 0;
        // Starts at the highest value, so the first reading replaces it.
        u32 leastFree = 0xFFFFFFFF;
        const u32 gameHeap = kind == MINIGAME_BALL_TOSS ? HEAP_ID_BALL_TOSS
            : kind == MINIGAME_BOUNCE                    ? HEAP_ID_BOUNCE
                                                         : HEAP_ID_BALLOON_POP;
        while (ended == 0 && frames < 4000) {
            // Emptied before the frame, so the loop below sees this frame's commands and
            // dispatches none of them twice.
            CommSession_ClearSent();
            s_.Frame([&] { ended = Process_Run(process); });
            test::BalloonPopLoop_Deliver(1);
            // A game's exit may wait for its peers after its heap went.
            if (ended == 0 && Heap_Exists(gameHeap)) {
                const u32 free = Heap_GetFreeSize(gameHeap);
                leastFree = free < leastFree ? free : leastFree;
            }
            // Every command comes back to its sender; the peer keeps up.
            for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
                const CommSentMessage m = CommSession_GetSent(i);
                if (m.command == COMM_CMD_SYNC) {
                    // Kept from frame to frame until another sync is sent, as both the match check
                    // and the peer's answer below rely on the last one.
                    ownSync = m.firstByte;
                }
                // Within ball toss's match (after its sync 1 or 2) the ids are
                // the match's: each comes back, and the peer reports zeros.
                if ((ownSync == 1 || ownSync == 2) && m.command >= COMM_FIRST_TABLE_ID) {
                    // The body starts as zeros and takes the bytes the message kept, so whatever a
                    // longer command reads beyond those is zero.
                    u8 body[20] = {};
                    std::memcpy(body, m.data, sizeof m.data);
                    const u8 zero[4] = {};
                    CommCmd_Dispatch(0, m.command, m.size, body);
                    // The peer answers 28 with 28, and 23 with 25, both with four zero bytes.
                    if (m.command == 28 || m.command == 23) {
                        CommCmd_Dispatch(1, m.command == 28 ? 28 : 25, 4, zero);
                    }
                    // Ids mean something else inside the match, so these must not reach the tests
                    // for the draw or for bounce's score below.
                    continue;
                }
                if (m.command == MINIGAME_CMD_DRAW) {
                    drew = true;
                }
                if (m.command >= COMM_FIRST_TABLE_ID) {
                    // Bounce's table alone gives 22 a payload; its peer scores too.
                    const bool bounce = CommCmd_IsKnown(22) != 0 && CommCmd_GetSize(22) == 8;
                    CommCmd_Dispatch(0, m.command, m.size, m.data);
                    // The peer's score goes out as two 32-bit words, 8 bytes in all, right after
                    // the own one has come back.
                    if (bounce && m.command == 25) {
                        const u32 score[2] = { 500, 0 };
                        CommCmd_Dispatch(1, 25, 8, score);
                    }
                }
            }
            // A peer's sync point is the last it sent: the one the game waits at.
            if (ownSync != 0) {
                // Done after the commands are read, so a sync sent in this frame is answered in
                // the same frame.
                s_.PeersSync(ownSync);
            }
            frames++;
        }
        EXPECT_NE(ended, 0) << kind << ": still running after " << frames << " frames";
        EXPECT_TRUE(drew) << kind;
        // The busiest screen leaves room to spare: a bigger archive member
        // or a longer bank still fits.
        EXPECT_GT(leastFree, Heap_HostSize(0x30000) / 2) << kind;
        EXPECT_EQ(args->linkBroken, 0) << kind;
        // The log was cleared when this game began, so these checks speak for this kind alone.
        EXPECT_FALSE(Logged("no room")) << kind;
        EXPECT_FALSE(Logged("missing")) << kind;
        EXPECT_FALSE(Logged("not drawn")) << kind << ": every piece of the archive was drawn";
        // The process goes before the arguments it was created with; those stay the test's own,
        // and their link flag was read after the game ended.
        Process_Free(process);
        PlazaGames_FreePlazaArgs(args);
    }
    test::BalloonPopLoop_Remove();
}

TEST_F(MinigameScreensTest, TransfersLeftUpByTheScreenBeforeAreUsedAndLeftToIt)
{
    s_.Start();
    s_.Link(0, { "ANN", "BEN" });
    // The screen before: its own sprite transfers and queue.
    MinigameGfx before {};
    // These transfers are up before the intro is created, so it finds them in place and has to
    // work with them.
    ASSERT_TRUE(MinigameGfx_Init(&before, nullptr, 0, 4, test::kMinigameHeap));
    MinigameIntro *intro = MinigameTool_NewBallTossIntro(&s_.table, test::kMinigameHeap);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(Logged("already up"));
    EXPECT_LT(RunIntro(intro), 2000u);
    MinigameTool_FreeIntro(intro);
    // The intro may free just what it set up itself; tearing these down would leave the earlier
    // screen without its transfers.
    EXPECT_TRUE(CharTransfer_Exists()) << "still the screen before's";
    EXPECT_TRUE(PlttTransfer_Exists());
    EXPECT_TRUE(VramTransfer_Exists());
    // Freed by their owner, the transfers go, which shows the intro left no second hold on them.
    MinigameGfx_Free(&before);
    EXPECT_FALSE(CharTransfer_Exists());
    EXPECT_FALSE(VramTransfer_Exists());
}

} // namespace
