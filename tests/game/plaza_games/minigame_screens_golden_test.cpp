// The minigame toolkit's screens in the real window, compared with PNG
// goldens by both compositors: the intro's title banner, the four panels
// of a four-player intro, the countdown half open, the result screen with
// the winner's panel flashing, the balloon counter at 17 and the vote's
// window.
#include "tests/game/plaza_games/minigame_screens_fixture.h"

#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/minigame_screens.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using test::MinigameScreens;

// Four scene functions run one after another on a single started fixture inside a forked child;
// each prints the state it stopped at and returns its count of failed goldens. A scene steps game
// frames until its screen reports the wanted state, under a frame cap that turns a stuck screen
// into a wrong printed line instead of a hang. It then compares a frame that steps nothing, so the
// picture can't move on between the two compositors. The linking scenes end their session before
// the next one links. The parent test judges the exit code and the printed lines together.
int IntroGoldens(MinigameScreens &s)
{
    int failures = 0;
    s.Link(0, { "ANN", "BEN", "CAT", "DEE" });
    MinigameIntro *intro = MinigameTool_NewBallTossIntro(&s.table, test::kMinigameHeap);
    if (intro == nullptr || intro->draw == nullptr) {
        std::printf("no intro\n");
        return 1;
    }
    // The banner has settled and the start message is up.
    for (int i = 0; i < 200 && MinigameTool_GetIntroStep(intro) != 5; i++) {
        s.Frame([&] { MinigameTool_StepIntro(intro); });
    }
    // Ten more frames are run after step 5 is first seen, and the line printed next must still say
    // 5, so the picture is taken well inside that step and not on its first frame.
    for (int i = 0; i < 10; i++) {
        s.Frame([&] { MinigameTool_StepIntro(intro); });
    }
    std::printf("intro step %u\n", MinigameTool_GetIntroStep(intro));
    // The != 0 folds the comparison's result into 0 or 1, so one golden adds at most one failure
    // however many compositors disagree.
    failures += test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__, "minigame_intro_banner.png")
        != 0;
    // PeersSync isn't called in this scene: the intro gets to step 9 on the own player's frames
    // alone.
    for (int i = 0; i < 400 && MinigameTool_GetIntroStep(intro) != 9; i++) {
        s.Frame([&] { MinigameTool_StepIntro(intro); });
    }
    std::printf("panels step %u\n", MinigameTool_GetIntroStep(intro));
    failures += test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__, "minigame_intro_panels.png")
        != 0;
    MinigameTool_FreeIntro(intro);
    CommSession_End();
    return failures;
}

int CountdownGolden(MinigameScreens &s)
{
    // The play's screen: nothing but the sprite transfers.
    MinigameGfx play {};
    if (!MinigameGfx_Init(&play, nullptr, 0, 4, test::kMinigameHeap)) {
        std::printf("no play screen\n");
        return 1;
    }
    MinigameCountdown *countdown = MinigameTool_NewCountdown(test::kMinigameHeap);
    MinigameTool_StartCountdown(countdown);
    // The countdown moves on first and is drawn after, so the picture shows this frame's state;
    // the play screen's VBlank work follows the draw.
    auto step = [&] {
        MinigameTool_StepCountdown(countdown);
        MinigameTool_DrawCountdown(countdown);
        MinigameGfx_VBlank(&play);
    };
    // The shutter counts its open steps up to 8, where no line is masked any more, so stopping at
    // 4 catches it half way.
    for (int i = 0; i < 20 && MinigameTool_GetShutterOpenStep(countdown) < 4; i++) {
        s.Frame(step);
    }
    std::printf("open step %u\n", MinigameTool_GetShutterOpenStep(countdown));
    const int failures = test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__,
        "minigame_countdown_opening.png") != 0;
    // The countdown goes before the play screen it was drawn with.
    MinigameTool_FreeCountdown(countdown);
    MinigameGfx_Free(&play);
    return failures;
}

int ResultGolden(MinigameScreens &s)
{
    // The own player is index 1, BEN, whose 120 beats ANN's 80, so the flashing winner's panel is
    // the own player's.
    s.Link(1, { "ANN", "BEN" });
    MinigameScores scores {};
    scores.score[0] = 80;
    scores.score[1] = 120;
    // The ranking is done on the struct before the result screen is built from it.
    MinigameTool_RankScores(&scores, 2);
    MinigameResults *results = MinigameTool_NewBallTossResults(&s.table, &scores, test::kMinigameHeap);
    if (results == nullptr || results->draw == nullptr) {
        std::printf("no results\n");
        return 1;
    }
    // The flash's bright half: just after its step 0.
    for (int i = 0; i < 600 && !(results->flashOn != 0 && results->flashStep == 3); i++) {
        s.Frame([&] { MinigameTool_StepResults(results); });
    }
    std::printf("results step %u flash %u\n", MinigameTool_GetResultsStep(results), results->flashStep);
    const int failures = test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__,
        "minigame_results_winner.png") != 0;
    MinigameTool_FreeResults(results);
    CommSession_End();
    return failures;
}

int CounterAndVoteGoldens(MinigameScreens &s)
{
    int failures = 0;
    // With plaza false no profiles are put into the arguments; the table is filled with the save
    // at hand, which is why the run starts with one.
    s.Link(0, { "ANN", "BEN", "CAT" }, false);
    MinigameScores scores {};
    scores.gameData = 17;
    MinigameTool_RankScores(&scores, 3);
    MinigameResults *results = MinigameTool_NewBalloonPopResults(&s.table, &scores, test::kMinigameHeap);
    if (results == nullptr || results->draw == nullptr) {
        std::printf("no balloon results\n");
        return 1;
    }
    // The counter's picture comes from the first frame at step 8 or later, again without a word
    // from the peers.
    for (int i = 0; i < 1200 && MinigameTool_GetResultsStep(results) < 8; i++) {
        s.Frame([&] { MinigameTool_StepResults(results); });
    }
    std::printf("counter %u shown %u animation %u\n", results->counterCount, MinigameTool_GetCounterShown(results),
        MinigameTool_GetCounterAnimation(results));
    failures += test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__,
        "minigame_balloon_counter.png") != 0;
    // From here the two peers report the results sync point after each frame, and the loop ends on
    // the first frame that shows the vote window.
    for (int i = 0; i < 2000 && MinigameDraw_IsVoteShown(results->draw) == 0; i++) {
        s.Frame([&] { MinigameTool_StepResults(results); });
        s.PeersSync(MINIGAME_SYNC_RESULTS);
    }
    for (int i = 0; i < 4; i++) {
        s.Frame([&] { MinigameTool_StepResults(results); });
    }
    std::printf("vote shown %u message %d\n", MinigameDraw_IsVoteShown(results->draw),
        MinigameTool_GetResultsMessage(results, 1));
    failures += test::CompareEachCompositorWithGolden(MinigameScreens::Still, __FILE__, "minigame_vote_window.png")
        != 0;
    MinigameTool_FreeResults(results);
    CommSession_End();
    return failures;
}

int RunToGoldens()
{
    test::OpenCaptureWindow();
    MinigameScreens s;
    // One start with a save serves all four scenes, since the last one plays a club game.
    s.Start(test::MinigameToolMembers(), true);
    int failures = IntroGoldens(s);
    failures += CountdownGolden(s);
    failures += ResultGolden(s);
    failures += CounterAndVoteGoldens(s);
    // Text still in the stdio buffer could be lost if the child ends without the usual cleanup,
    // and the parent searches for these lines.
    std::fflush(stdout);
    s.Stop();
    return failures;
}

TEST(MinigameScreensGoldenTest, TheToolkitsScreensShowTheirPictures)
{
    // Made before the fork and held by the parent, so the directory outlasts the child.
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 120);
    // An exit code means something only for a child that ended by itself, so this is asserted
    // first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // A loop that runs into its cap prints another number, so these lines tell a screen caught at
    // the wrong step from a picture that merely differs.
    EXPECT_NE(child.output.find("intro step 5"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("panels step 9"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("open step 4"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("results step 9 flash 3"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("counter 17 shown 2 animation 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("vote shown 1 message 3"), std::string::npos) << child.output;
}

} // namespace
