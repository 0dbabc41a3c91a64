// The cards in the real window, compared with PNG goldens by both
// compositors: card 1 after its first panel is revealed, and the win
// banner once two wilds and a third symbol are out.
#include "game/minigames/scratch_cards/scratch_cards.h"

#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/scratch_board_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Plays the cards through the host's frame loop with scripted pen strokes, then compares the
// picture with a stored image. RunToGolden sets up the systems, makes the three choices, forces
// the symbols and scratches, and AppFrame carries each frame, also during the comparison. The
// process and the pen samples are file-level variables because AppFrame takes no arguments. Each
// case runs in a forked child, so this state ends with it, and the parent judges the exit code and
// one printed line.
Process *sProcess = nullptr;
// Samples for the coming frame only; empty means that the pen is up.
std::vector<std::pair<u16, u16>> sPen;

void AppFrame()
{
    for (const auto &[x, y] : sPen) {
        test::SetTouch(x, y, 1);
        // Each sample is delivered by its own callback, before Input_Update, so one frame can
        // carry several points of a stroke.
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
    if (sPen.empty()) {
        test::SetTouch(0, 0, 0);
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
    Input_Update();
    Process_Run(sProcess);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void PenFrame(std::vector<std::pair<u16, u16>> pen)
{
    sPen = std::move(pen);
    AppFrame();
    // Emptied at once, so that a plain AppFrame afterwards runs with the pen up.
    sPen.clear();
}

u32 Step()
{
    // A sub-state counts only in the main state; 99 keeps the waiting loops going until then.
    return sProcess->state == PROCESS_STATE_MAIN ? sProcess->subState : 99;
}

// Strokes over a panel's reveal area, two samples a frame.
void Scratch(u32 left, u32 top)
{
    for (u32 y = top + 1; y < top + 21; y += 4) {
        for (u32 x = left + 1; x < left + 26; x += 8) {
            // Samples lie 4 pixels apart both ways, less than the 6-pixel brush, so the strokes
            // overlap and leave no gaps. That makes 20 frames a panel.
            PenFrame({ { static_cast<u16>(x), static_cast<u16>(y) }, { static_cast<u16>(x + 4), static_cast<u16>(y) } });
        }
    }
    PenFrame({});
}

int RunToGolden(bool toWin, const char *golden)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteDemoFontArchive();
    for (u32 font = 0; font < 3; font++) {
        Font_Load(font, HEAP_ID_APPLICATION);
    }
    test::WriteScratchCardData();
    TouchScreen_ResetSampling();
    // A fixed seed gives the same deal, and so the same picture, on every run.
    Random_SetSeed(0x5EED);
    // The process holds this address for the whole run and writes the prizes through it.
    static ScratchCardArgs args;
    args = ScratchCardArgs {};
    sProcess = Process_Create(&ScratchCard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int choice = 0; choice < 3; choice++) {
        // The limit lets a stalled visit go on to a failed comparison instead of hanging.
        for (int i = 0; i < 400 && Step() != SCRATCH_STEP_CHOOSE_CARD; i++) {
            AppFrame();
        }
        PenFrame({ { 100, 100 }, { 100, 100 } });
        PenFrame({});
    }
    for (int i = 0; i < 400 && Step() != SCRATCH_STEP_PLAY; i++) {
        AppFrame();
    }
    for (int i = 0; i < 40; i++) {
        AppFrame();
    }
    auto *game = static_cast<ScratchCardGame *>(Process_GetData(sProcess));
    const u8 symbols[SCRATCH_PANELS] = { 1, 2, 3, SCRATCH_WILD, 2, 3, SCRATCH_WILD, 1, 2 };
    // Replaces the dealt symbols: the left column now reads 1, wild, wild, so its three panels win
    // with symbol 1.
    ScratchCard_SetPanelSymbols(game, symbols);
    Scratch(42, 27);
    if (toWin) {
        Scratch(42, 74);
        Scratch(42, 120);
    }
    // The parent searches for this line, which tells a wrong game state from a wrong picture.
    std::printf("revealed %u won %u\n", ScratchCard_GetRevealCount(game), args.prizeCounts[0] != 0 ? 1u : 0u);
    const int result = test::CompareEachCompositorWithGolden(AppFrame, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(ScratchCardsGoldenTest, TheFirstRevealAndTheWinBanner)
{
    test::TempDir dir;
    struct Case {
        bool toWin;
        const char *golden;
        const char *reached;
    };
    const Case cases[] = {
        { false, "scratch_cards_first_reveal.png", "revealed 1 won 0" },
        { true, "scratch_cards_win_banner.png", "revealed 3 won 1" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.toWin, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.reached), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
