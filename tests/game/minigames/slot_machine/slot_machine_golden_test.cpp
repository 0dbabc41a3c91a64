// The slot machine in the real window, compared with PNG goldens by both
// compositors: the upper screen's frame, reels and coin counter once the
// fade in is over, and a win of symbol 4 part-way through its count-up
// (a seeded draw of 0x10, a 3-coin bet, the stops Y, B, A).
#include "game/minigames/minigame_apps.h"
#include "game/minigames/slot_machine/slot_game.h"

#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/memory/sys_task.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/slot_machine_archive.h"
#include "support/slot_machine_seed.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

int PlayToGoldens()
{
    test::OpenCaptureWindow();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteSlotMachineArchive();
    static u32 coins = 100;
    static SlotMachineArgs args { &coins, 0, nullptr, 0, 0 };
    const u32 seed = test::SlotMachineSeedDrawing(SLOT_FLAG_SMALL4);
    Random_SetSeed(seed);
    Process *process = Process_Create(&SlotMachine_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    auto game = [&] { return static_cast<SlotMachineProcessData *>(process->data)->game; };
    auto frame = [&](std::initializer_list<SimButton> keys = {}) {
        test::HoldButtons(std::vector<SimButton>(keys));
        return test::RunGameFrame(process) != 0;
    };
    auto until = [&](const std::function<bool()> &done, int limit) {
        for (int i = 0; i < limit && !done(); i++) {
            frame();
        }
    };
    frame();
    until([&] { return process->subState == 1 && game()->state == 1; }, 60);
    int failures = test::CompareEachCompositorWithGolden([&] { frame(); }, __FILE__, "slot_machine_reels.png") != 0;
    frame({ SIM_BUTTON_X });
    frame();
    frame({ SIM_BUTTON_X });
    frame();
    std::printf("flags %d\n", game()->lotteryFlags);
    until([&] { return game()->state == 5; }, 30);
    for (SimButton key : { SIM_BUTTON_Y, SIM_BUTTON_B, SIM_BUTTON_A }) {
        frame({ key });
        frame();
    }
    until([&] { return game()->payout > 0; }, 200);
    std::printf("symbol %u lines %d payout %d coins %d\n", game()->winningSymbol, game()->winningLines,
        game()->payout, game()->coins);
    // Four coins in: one every fourth frame once the flash's first pass is over.
    int frames = 0;
    const s32 start = game()->payout;
    for (; frames < 100 && game()->payout > start - 4; frames++) {
        frame();
    }
    std::printf("four coins in %d frames\n", frames);
    failures += test::CompareEachCompositorWithGolden([&] { frame(); }, __FILE__, "slot_machine_count.png") != 0;
    until([&] { return game()->state == 1; }, 300);
    frame({ SIM_BUTTON_START });
    bool ended = false;
    for (int i = 0; i < 60 && !ended; i++) {
        ended = frame();
    }
    std::printf("ended %d coins %u\n", ended ? 1 : 0, coins);
    std::fflush(stdout);
    return failures;
}

// The bonus games' display: the flow is put at the start of the bonus
// games (the big win before them is another test's), so the icons, the
// spins left (15), the bonus coins (00000) and the streak number (1) show
// on the lower screen.
int PlayToBonusDisplay()
{
    test::OpenCaptureWindow();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteSlotMachineArchive();
    static u32 coins = 100;
    static SlotMachineArgs args { &coins, 0, nullptr, 0, 0 };
    Random_SetSeed(0x51);
    Process *process = Process_Create(&SlotMachine_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    auto game = [&] { return static_cast<SlotMachineProcessData *>(process->data)->game; };
    auto frame = [&] { return test::RunGameFrame(process) != 0; };
    frame();
    for (int i = 0; i < 60 && !(process->subState == 1 && game()->state == 1); i++) {
        frame();
    }
    SlotLampShow_Stop(game());
    game()->state = 41;
    for (int i = 0; i < 4; i++) {
        frame();
    }
    std::printf("state %d spins %d streak %d\n", game()->state, game()->bonusSpinsLeft, game()->bonusStreak);
    const int failures
        = test::CompareEachCompositorWithGolden([&] { frame(); }, __FILE__, "slot_machine_bonus_display.png") != 0;
    std::fflush(stdout);
    return failures;
}

// The lower screen's show on a seeded draw of 0x10: the presenter rising
// (eight frames after the lever); then, with the flow put at a bonus
// entry, the partner growing in behind the burst; and at the end of the
// last bonus game, the banners and results.
int PlayToShow()
{
    test::OpenCaptureWindow();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteSlotMachineArchive();
    static u32 coins = 100;
    static SlotMachineArgs args { &coins, 0, nullptr, 0, 0 };
    Random_SetSeed(test::SlotMachineSeedDrawing(SLOT_FLAG_SMALL4));
    Process *process = Process_Create(&SlotMachine_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    auto game = [&] { return static_cast<SlotMachineProcessData *>(process->data)->game; };
    auto frame = [&](std::initializer_list<SimButton> keys = {}) {
        test::HoldButtons(std::vector<SimButton>(keys));
        return test::RunGameFrame(process) != 0;
    };
    frame();
    for (int i = 0; i < 60 && !(process->subState == 1 && game()->state == 1); i++) {
        frame();
    }
    frame({ SIM_BUTTON_X });
    frame();
    frame({ SIM_BUTTON_X });
    for (int i = 0; i < 8; i++) {
        frame();
    }
    std::printf("flags %d sequence %u presenter %d\n", game()->lotteryFlags, game()->director.sequence,
        game()->director.presenter != nullptr ? 1 : 0);
    int failures = test::CompareEachCompositorWithGolden([&] { frame(); }, __FILE__, "slot_machine_presenter.png") != 0;
    // The presenter calls its partner in: the burst covers the change.
    game()->director.partnerKind = 0;
    SlotDirector_Play(game(), 3);
    for (int i = 0; i < 12; i++) {
        frame();
    }
    std::printf("step %u partner %d burst %d\n", game()->director.step, game()->director.partner != nullptr ? 1 : 0,
        game()->director.burst != nullptr ? 1 : 0);
    failures += test::CompareEachCompositorWithGolden([&] { frame(); }, __FILE__, "slot_machine_partner.png") != 0;
    for (int i = 0; i < 40; i++) {
        frame();
    }
    // The end of the bonus games: the results show for 45 frames.
    game()->bonusStreak = 12;
    game()->bonusCoins = 345;
    SlotDirector_Play(game(), 8);
    int waited = 0;
    for (; waited < 100 && game()->director.step != 3; waited++) {
        frame();
    }
    for (int i = 0; i < 10; i++) {
        frame();
    }
    std::printf("results after %d frames step %u\n", waited, game()->director.step);
    failures += test::CompareEachCompositorWithGolden([&] { frame(); }, __FILE__, "slot_machine_results.png") != 0;
    std::fflush(stdout);
    return failures;
}

TEST(SlotMachineGoldenTest, ThePresenterThePartnerAndTheResultsOnTheLowerScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(PlayToShow, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("flags 16 sequence 1 presenter 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("partner 1 burst 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("step 3\n"), std::string::npos) << child.output;
}

TEST(SlotMachineGoldenTest, TheBonusGamesDisplayOnTheLowerScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(PlayToBonusDisplay, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("state 44 spins 15 streak 1\n"), std::string::npos) << child.output;
}

TEST(SlotMachineGoldenTest, TheReelsAndACountUpInTheWindow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(PlayToGoldens, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("flags 16\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("symbol 4 lines"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("payout 10 coins 97\n"), std::string::npos) << child.output;
    // The line's flash blinks four times (32 frames) before the first coin.
    EXPECT_NE(child.output.find("four coins in 48 frames\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("ended 1 coins 107\n"), std::string::npos) << child.output;
}

} // namespace
