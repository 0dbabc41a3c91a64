// Balloon pop's upper screen in the real window, compared with PNG goldens
// by both compositors: the bonus ring with all three items, a pick-up's
// flash, the front queue icon's warning and a burst in four players'
// colours. The whole application runs from the plaza's arguments; the
// other three players are stood in for by the link loop.
#include "support/balloon_pop_loop.h"
#include "tests/game/plaza_games/minigame_screens_fixture.h"

#include "game/plaza_games/balloon_pop/balloon_pop.h"
#include "game/plaza_games/plaza_games.h"
#include "support/balloon_pop_archive.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using test::MinigameScreens;

struct Run {
    MinigameScreens &s;
    Process *process;
    u32 ownSync = 0;
    bool peersReady = false;

    BalloonPopGame *Game()
    {
        auto *app = static_cast<BalloonPopApp *>(Process_GetData(process));
        return app != nullptr && app->child != nullptr ? static_cast<BalloonPopGame *>(Process_GetData(app->child))
                                                       : nullptr;
    }

    // One frame of the application; the stand-in players keep up.
    bool Frame()
    {
        int ended = 0;
        CommSession_ClearSent();
        s.Frame([&] { ended = Process_Run(process); });
        test::BalloonPopLoop_Deliver(1);
        BalloonPopGame *game = Game();
        if (game != nullptr && game->subState == 4 && !peersReady) {
            const u8 lower[4] = {};
            CommCmd_Dispatch(2, BALLOON_POP_CMD_READY, 4, lower);
            CommCmd_Dispatch(3, BALLOON_POP_CMD_READY, 4, lower);
            peersReady = true;
        }
        for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
            const CommSentMessage m = CommSession_GetSent(i);
            if (m.command == COMM_CMD_SYNC) {
                ownSync = m.firstByte;
            } else if (m.command >= COMM_FIRST_TABLE_ID) {
                CommCmd_Dispatch(0, m.command, m.size, m.data);
            }
        }
        if (ownSync != 0) {
            s.PeersSync(ownSync);
        }
        return ended != 0;
    }

    bool Until(const std::function<bool(BalloonPopGame *)> &done, u32 limit)
    {
        for (u32 i = 0; i < limit; i++) {
            BalloonPopGame *game = Game();
            if (game != nullptr && done(game)) {
                return true;
            }
            if (Frame()) {
                return false;
            }
        }
        return false;
    }
};

int Golden(const char *name)
{
    return test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__, name) != 0 ? 1 : 0;
}

int RunToGoldens()
{
    test::OpenCaptureWindow();
    MinigameScreens s;
    s.Start(test::MinigameToolMembers(), true);
    test::WriteBalloonPopArchive();
    s.Link(0, { "ANN", "BEN", "CAT", "DEE" });
    test::BalloonPopLoop_Install();
    MinigameArgs *args = PlazaGames_NewPlazaArgs(MINIGAME_BALLOON_POP, nullptr, test::kMinigameHeap);
    Process *process = Process_Create(PlazaGames_GetTemplate(MINIGAME_BALLOON_POP), args, HEAP_ID_APPLICATION);
    if (args == nullptr || process == nullptr) {
        std::printf("no game\n");
        return 1;
    }
    Run run { s, process };
    int failures = 0;
    // All three items ride once the ring rests after frame 900.
    if (!run.Until([](BalloonPopGame *g) { return g->ring.control.frameCount == 912; }, 3000)) {
        std::printf("the ring never turned\n");
        return 1;
    }
    BalloonPopGame *game = run.Game();
    std::printf("sprites %d, items %u %u %u\n", game->upperSprites != nullptr ? 1 : 0, game->ring.items[0].state,
        game->ring.items[1].state, game->ring.items[2].state);
    failures += Golden("balloon_pop_ring.png");
    BalloonPop_SetRingItemState(&game->ring.items[1], 3);
    run.Frame();
    run.Frame();
    std::printf("pick-up flash %u animation %u\n", game->ring.items[1].flash.shown, game->ring.items[1].item.animation);
    failures += Golden("balloon_pop_pickup.png");
    // The balloon in play at 80 %: the front icon warns.
    game->balloonActive = 1;
    game->balloon.capacity = 1000;
    game->balloon.air = 800;
    run.Frame();
    u32 frontState = 0;
    for (const BalloonPopQueueIcon &icon : game->queueIcons) {
        frontState = icon.slot == 0 ? icon.state : frontState;
    }
    std::printf("front icon state %u\n", frontState);
    failures += Golden("balloon_pop_queue_warning.png");
    // A burst with a quarter of the air from each player.
    for (s32 &air : game->balloon.airBySeat) {
        air = 200;
    }
    std::printf("burst %u\n", BalloonPop_StartExplosion(game));
    for (int i = 0; i < 8; i++) {
        run.Frame();
    }
    u32 confetti = 0;
    for (u32 i = 0; i < BALLOON_POP_CONFETTI; i++) {
        confetti += game->explosion.pieces[i].mark.sprite != nullptr ? 1 : 0;
    }
    std::printf("confetti sprites %u\n", confetti);
    failures += Golden("balloon_pop_burst.png");
    Process_Free(process);
    test::BalloonPopLoop_Remove();
    std::fflush(stdout);
    return failures;
}

TEST(BalloonPopGoldenTest, TheRingItsPickUpTheQueueAndABurstShowOnTheUpperScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("sprites 1, items 2 2 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("pick-up flash 1 animation 17"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("front icon state 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("burst 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("confetti sprites 36"), std::string::npos) << child.output;
}

} // namespace
