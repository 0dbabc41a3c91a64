// The link trade in the real window, run by script command 174 against the
// scripted second screen, compared with PNG goldens by both compositors:
// both parties while browsing with the partner's cursor mirrored onto its
// side, the own creature's menu, the screen back from the summary on the
// slot the summary ended on, frame 21 of the exchange (the offered icons at
// (48, 48) and (176, 48), the exchange arrows) and a refusal; both quit and
// the map is back. Each moment is a state of the screen, with the cursor's
// colour pulse at a fixed angle.
#include "game/graphics/sprites/sprite.h"
#include "sim/g3/sim_renderer.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/host_clock.h"
#include "support/summary_keys.h"
#include "trade_screen_fixture.h"

#include <cstdio>

namespace {

using test::TradeMove;

class TradeScreenGoldenTest : public test::TradeScreenField {
protected:
    bool OpenInSetUp() override { return false; }

    void WindowFrame(const std::vector<SimButton> &buttons = {})
    {
        test::HoldButtons(buttons);
        test::RunGameFrameWith([this] {
            Comm_Update();
            Process_Run(process_);
            return 0;
        });
        partner_->Seam().Respond();
    }
    // The same frame with the keys as SummaryKeys read them.
    void WindowFrameHeldInput()
    {
        Comm_Update();
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        Render3D_ProcessSwapRequest();
        SysTask_RunList(SysTask_GetPrintList());
        SIM_RunHostFrame();
        SIM_EndVBlank();
        BlendFade_Update();
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        partner_->Seam().Respond();
    }
    void WindowPress(SimButton button)
    {
        WindowFrame({ button });
        WindowFrame();
    }
    bool WindowRunUntil(const std::function<bool()> &condition, int limit = 600)
    {
        for (int i = 0; i < limit && !condition(); ++i) {
            WindowFrame();
        }
        return condition();
    }
    // The moment: the condition with the cursor's pulse at 180 degrees.
    int Capture(const std::function<bool()> &condition, const char *golden)
    {
        const bool reached = WindowRunUntil([&] { return condition() && Screen()->cursorAngle == 180; }, 900);
        std::printf("%s %s\n", golden, reached ? "reached" : "never reached");
        if (!reached) {
            return 30;
        }
        return test::CompareEachCompositorWithGolden([this] { WindowFrame(); }, __FILE__, golden);
    }
    bool InBrowse() { return Screen() != nullptr && Screen()->mainState == TRADE_MAIN_BROWSE && InDialog(TRADE_DIALOG_BROWSE); }
};

TEST_F(TradeScreenGoldenTest, BrowsingOfferingTheSummaryTheExchangeAndARefusal)
{
    const test::ChildResult child = test::ForkRun([this] {
        test::HostClock clock { "UTC0" };
        clock.SetUtc(2026, 12, 30, 14, 0, 0);
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        OpenTradeField();
        if (!opened_ || partner_ == nullptr) {
            return 20;
        }
        // The partner's cursor on its second creature, then its offer of
        // it and, after the game's agreement, its refusal.
        partner_->moves = { TradeMove { 1, std::nullopt }, TradeMove { 1, TRADE_DECISION_OFFER },
            TradeMove { std::nullopt, TRADE_DECISION_REFUSE }, TradeMove { 12, TRADE_DECISION_QUIT } };
        StartTrade();
        int result = 0;
        result = std::max(result, Capture([this] { return InBrowse() && Screen()->partnerCursor == 7; },
                                      "trade_screen_browsing.png"));

        // The summary of the own party, left on the second creature.
        WindowPress(SIM_BUTTON_A);
        if (!WindowRunUntil([this] { return InDialog(TRADE_DIALOG_OWN_ANSWER); }, 60)) {
            return 21;
        }
        result = std::max(result, Capture([this] { return InDialog(TRADE_DIALOG_OWN_ANSWER); },
                                      "trade_screen_own_menu.png"));
        WindowPress(SIM_BUTTON_A);
        if (!WindowRunUntil([this] { return Screen()->mainState == TRADE_MAIN_SUMMARY_RUN; }, 120)) {
            return 22;
        }
        test::SummaryKeys keys({ SIM_BUTTON_DOWN });
        for (int i = 0; i < 900 && Screen()->mainState == TRADE_MAIN_SUMMARY_RUN; ++i) {
            keys.Frame(Screen()->summary);
            WindowFrameHeldInput();
        }
        test::ReleaseAllInput();
        result = std::max(result, Capture([this] { return InBrowse() && Screen()->cursor == 1; },
                                      "trade_screen_after_summary.png"));

        // The offer of the second creature against the partner's.
        WindowPress(SIM_BUTTON_A);
        if (!WindowRunUntil([this] { return InDialog(TRADE_DIALOG_OWN_ANSWER); }, 60)) {
            return 23;
        }
        WindowPress(SIM_BUTTON_DOWN);
        WindowPress(SIM_BUTTON_A);
        if (!WindowRunUntil([this] { return Screen()->exchangeFrame == 21; }, 300)) {
            return 24;
        }
        // Frame 21 itself: the capture runs the frame that shows it.
        const TradeScreenSprites &s = Screen()->sprite;
        const FixedVec3 *own = Sprite_GetPosition(s.icons[1]);
        const FixedVec3 *theirs = Sprite_GetPosition(s.icons[7]);
        std::printf("icons at (%d, %d) and (%d, %d), exchange shown %d\n", own->x >> 12, own->y >> 12,
            theirs->x >> 12, theirs->y >> 12, Sprite_GetDrawFlag(s.exchange));
        result = std::max(result,
            test::CompareEachCompositorWithGolden([this] { WindowFrame(); }, __FILE__, "trade_screen_exchange.png"));

        // Yes to the trade; the partner refuses.
        if (!WindowRunUntil([this] { return InDialog(TRADE_DIALOG_TRADE_ANSWER) && Screen()->yesNo != nullptr; }, 60)) {
            return 25;
        }
        WindowPress(SIM_BUTTON_A);
        result = std::max(result, Capture([this] { return InDialog(TRADE_DIALOG_WAIT_FOR_A); },
                                      "trade_screen_refusal.png"));
        WindowPress(SIM_BUTTON_A);

        // Both quit: the map comes back and the script goes on.
        if (!WindowRunUntil([this] { return InBrowse(); }, 60)) {
            return 26;
        }
        WindowPress(SIM_BUTTON_B);
        WindowPress(SIM_BUTTON_A);
        if (!WindowRunUntil([this] { return InDialog(TRADE_DIALOG_QUIT_ANSWER) && Screen()->yesNo != nullptr; }, 60)) {
            return 27;
        }
        WindowPress(SIM_BUTTON_A);
        WindowRunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 600);
        std::printf("map back %d, after %u\n", FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0, Var(test::kAfterTrade));
        std::fflush(stdout);
        return result;
    }, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("icons at (48, 48) and (176, 48), exchange shown 1"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("map back 1, after 1"), std::string::npos) << child.output;
}

} // namespace
