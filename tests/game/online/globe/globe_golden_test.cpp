// The globe in the real window, compared with PNG goldens by both
// compositors, over a save that holds two partners' marks (as the trade
// exchange's bookkeeping writes them) and one older mark: the first visit's menu, the region list of a country with
// regions, the confirmation of the chosen place, then the globe turned to
// the new home in the far view, the near view after A, and the partner's
// place named after a turn and X.
#include "game/online/globe/globe_app.h"
#include "game/online/globe/globe_internal.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/online/trade/trade_exchange_client.h"
#include "game/online/trade/trade_exchange_storage.h"
#include "game/online/trade/trade_exchange_work.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tests/game/online/globe/globe_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Two partners' places as the trade exchange's bookkeeping marks them
// after its trades.
void MarkTradePartners(SaveData *save)
{
    // work points at args without owning it, so args must live until the last record is marked;
    // the globe block itself belongs to save.
    auto args = std::make_unique<TradeExchangeArgs>();
    auto work = std::make_unique<TradeExchangeWork>();
    args->globe = SaveData_GetGlobeData(save);
    work->args = args.get();
    for (auto [country, region] : { std::pair<u8, u8> { 12, 4 }, { 3, 0 } }) {
        auto record = std::make_unique<TradeExchangeRecord>();
        record->country = country;
        record->region = region;
        TradeExchange_MarkPartnerPlace(work.get(), record.get());
    }
}

// Runs in the forked child and returns its exit code: how many of the six pictures differ, or 9
// when a menu did not come up in time. The data tree is written before the fonts are loaded, since
// their archive is part of it.
int RunToGoldens()
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteGlobeDataTree();
    System_InitVram();
    SaveData *save = test::StartSaveContainer();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    GlobeData *globe = SaveData_GetGlobeData(save);
    MarkTradePartners(save);
    // And a place met before.
    GlobeData_SetMark(globe, 12, 6, 2);
    Process *process = Process_Create(&Globe_ProcessTemplate, save, HEAP_ID_APPLICATION);
    auto app = [] { return GlobeApp_GetRunning(); };
    // Looks at the condition before each frame and once more after the last, so a condition
    // already met runs no frame, and 300 frames without it give false.
    auto until = [&](auto condition) {
        for (int i = 0; i < 300 && !condition(); ++i) {
            test::RunGameFrame(process);
        }
        return condition();
    };
    // The app may not exist in the first frames, so its pointer is tested before its state. A
    // state without a printer counts as printed.
    auto printed = [&](u32 state) {
        return until([&] {
            return app() != nullptr && app()->state == state
                && (app()->printer == GLOBE_NO_PRINTER || !TextPrinter_IsActive(app()->printer));
        });
    };
    // Each press is one frame with the button down and one with nothing held, so repeated presses
    // arrive as separate ones and not as one long hold.
    auto press = [&](SimButton button, int times = 1) {
        for (int i = 0; i < times; ++i) {
            test::HoldButtons({ button });
            test::RunGameFrame(process);
            test::ReleaseAllInput();
            test::RunGameFrame(process);
        }
    };
    // The menus hold still without a step; the globe is drawn by its step.
    auto still = [] { test::RunGameFrameWith([] { return 0; }); };
    auto step = [&] { test::RunGameFrame(process); };
    int failures = 0;
    if (!printed(4)) {
        std::printf("the first menu never took keys\n");
        return 9;
    }
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "globe_menu.png") != 0;
    press(SIM_BUTTON_DOWN);
    press(SIM_BUTTON_A);
    printed(6);
    press(SIM_BUTTON_A);
    printed(8);
    // Six steps down lead to country 12, and two steps down in its region list to region 3; the
    // home line checked by the test depends on both counts.
    press(SIM_BUTTON_DOWN, 6);
    press(SIM_BUTTON_A);
    if (!printed(10)) {
        std::printf("no region list\n");
        return 9;
    }
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "globe_regions.png") != 0;
    press(SIM_BUTTON_DOWN, 2);
    press(SIM_BUTTON_A);
    if (!printed(13)) {
        std::printf("no confirmation\n");
        return 9;
    }
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "globe_confirm.png") != 0;
    press(SIM_BUTTON_A);
    until([&] { return app()->state == 15; });
    for (int i = 0; i < 4; ++i) {
        step();
    }
    std::printf("home %u/%u turned %d,%d marks %u\n", GlobeData_GetOwnCountry(globe), GlobeData_GetOwnRegion(globe),
        app()->view.rotationX, app()->view.rotationY, app()->drawnMarks);
    failures += test::CompareEachCompositorWithGolden(step, __FILE__, "globe_far.png") != 0;
    press(SIM_BUTTON_A);
    // The wait would end at once if state 15 were still set, so it relies on the two frames of the
    // press having started the zoom.
    until([&] { return app()->state == 15; });
    step();
    std::printf("near %d scale %d\n", app()->view.distance / FX_ONE, app()->view.markScale.x);
    failures += test::CompareEachCompositorWithGolden(step, __FILE__, "globe_near.png") != 0;
    // In the near view a key turns 32 a frame, so six frames take rotationY from 4200 to 4392.
    // That is 8 from 12/4 at 4400 and 192 from the home, beyond the search's reach, so X names
    // 12/4 and the view ends on that place's exact angles.
    test::HoldButtons({ SIM_BUTTON_LEFT });
    for (int i = 0; i < 6; ++i) {
        step();
    }
    test::ReleaseAllInput();
    step();
    press(SIM_BUTTON_X);
    step();
    std::printf("named %u at %d,%d\n", app()->placeNameMode, app()->view.rotationX, app()->view.rotationY);
    failures += test::CompareEachCompositorWithGolden(step, __FILE__, "globe_name.png") != 0;
    std::fflush(stdout);
    Process_End(process);
    Process_Free(process);
    return failures;
}

// The window and the game's systems are set up in a child process, which hands back its exit code
// and printed lines. Checking exited first keeps a crash apart from a picture that differs.
TEST(GlobeGoldenTest, TheRegistrationMenusAndTheGlobesViewsShowTheirGraphics)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // rotationX holds the place's u and rotationY its v: 12 x 256 + 130 = 3202 and 12 x 300 + 3 x
    // 200 = 4200.
    const std::string home = "home 12/3 turned " + std::to_string(test::GlobeRegionU(12)) + ","
        + std::to_string(test::GlobeRegionV(12, 3)) + " marks 4";
    EXPECT_NE(child.output.find(home), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("near 80 scale 768"), std::string::npos) << child.output;
    const std::string named = "named 1 at " + std::to_string(test::GlobeRegionU(12)) + ","
        + std::to_string(test::GlobeRegionV(12, 4));
    EXPECT_NE(child.output.find(named), std::string::npos) << child.output;
}

} // namespace
