// The link battle's screens in the real window, in a two-player link
// battle against the partner on the link seam started from the field (and a
// four-player one), each compared with a PNG golden by both compositors: the versus
// screen after its slide and during its shake, the results screen with
// its banner, marks and recoloured loser, the save prompt with its yes/no
// menu, the draw, and a four-player battle's versus screen with four names
// and its preview with the partner's column half shown and whole.
#include "link_screen_fixture.h"

#include "game/system/numbers/random.h"
#include "sim/g3/sim_renderer.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

class LinkScreensGoldenTest : public test::LinkScreenFixture {
protected:
    u32 players_ = 2; // four: the partner plays ids 1-3 of a battle two a side

    void SetUp() override
    {
        startsInChild_ = true;
        test::LinkScreenFixture::SetUp();
    }

    // Runs the battle in the real window until `at` holds for the screen,
    // pressing what `press` asks on the way, then compares the next frame.
    void Compare(u32 outcome, const std::function<bool(const TeamIntroView &)> &at, const char *golden,
        bool recording = false, const std::function<void(const TeamIntroView &)> &press = nullptr)
    {
        test::ChildResult child = test::ForkRun([&] {
            test::ResetGeometry();
            test::OpenCaptureWindow();
            SIM_SetUpRenderer(SIM_GetRenderProgram());
            StartGame();
            // The shake draws its offsets from the game's generator: the
            // same as a fresh program's, whatever ran before.
            Random_SetSeed(0);
            LinkSetup(outcome, recording, recording);
            if (players_ > 2) {
                battleType_ = BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_PARTNER;
            }
            test::LinkBattlePartner partner(0, players_);
            StartFromField();
            // The partner answers what the last frame sent; the link's
            // update comes before the V-blank send, as the main loop's hook.
            auto step = [this, &partner] {
                partner.Respond();
                FieldSystem_RunTasks(&field_);
                Comm_Update();
                return FieldSystem_HasTask(&field_) ? 0 : 1;
            };
            bool reached = false;
            for (int frame = 0; frame < 3000 && !reached; frame++) {
                test::RunGameFrameWith(step);
                TeamIntroView view;
                if (TeamIntro_GetView(&view)) {
                    if (press) {
                        press(view);
                    }
                    reached = at(view);
                }
            }
            std::printf("reached %d\n", reached ? 1 : 0);
            const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrameWith(step); },
                __FILE__, golden);
            std::fflush(stdout);
            return result;
        }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("reached 1"), std::string::npos) << child.output;
    }
};

TEST_F(LinkScreensGoldenTest, TheVersusScreenAfterItsSlide)
{
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_VERSUS && v.stepIndex == 3 && v.counter == 2; },
        "versus_after_slide.png");
}

TEST_F(LinkScreensGoldenTest, TheVersusScreenDuringItsShake)
{
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_VERSUS && v.stepIndex == 3 && v.counter == 12; },
        "versus_shake.png");
}

TEST_F(LinkScreensGoldenTest, TheResultsWithBannerMarksAndTheRecolouredLoser)
{
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_RESULTS && v.stepIndex == 15; },
        "results_marks.png");
}

TEST_F(LinkScreensGoldenTest, TheSavePromptWithItsYesNoMenu)
{
    bool pressed = false;
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_RESULTS && v.promptState == 4; },
        "results_save_prompt.png", true, [&pressed](const TeamIntroView &v) {
            test::ReleaseAllInput();
            if (v.mode == TEAM_INTRO_RESULTS && v.promptState == 2 && !pressed) {
                test::HoldButtons({ SIM_BUTTON_A });
                pressed = true;
            }
        });
}

TEST_F(LinkScreensGoldenTest, TheDrawMark)
{
    Compare(5, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_RESULTS && v.stepIndex == 9; },
        "results_draw.png");
}

TEST_F(LinkScreensGoldenTest, TheVersusScreenWithFourNames)
{
    players_ = 4;
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_VERSUS && v.stepIndex == 3 && v.counter == 2; },
        "versus_four_names.png");
}

TEST_F(LinkScreensGoldenTest, ThePreviewOfAFourPlayerBattleWithThePartnersColumnWhole)
{
    players_ = 4;
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_PREVIEW && v.stepIndex == 3 && v.counter == 4; },
        "preview_whole.png");
}

TEST_F(LinkScreensGoldenTest, ThePreviewWithThePartnersColumnHalfShown)
{
    players_ = 4;
    Compare(1, [](const TeamIntroView &v) { return v.mode == TEAM_INTRO_PREVIEW && v.stepIndex == 2 && v.counter == 7; },
        "preview_half_revealed.png");
}

} // namespace
