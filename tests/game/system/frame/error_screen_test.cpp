// The screens that take the system over, drawn from a synthetic message
// archive: which entry each shows, the layout, how each ends, the fatal
// screen's own heap, and two pictures compared with the PNG goldens beside
// this file.
#include "game/system/frame/error_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_bg_address.h"
#include "os/os_irq.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/error_screen_tree.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kWindowFirstTile = 35;
// The text window is 26 tiles wide and 18 high, 468 in all, so its tiles run from 35 to 502.
constexpr u32 kWindowTiles = 26 * 18;

// Given an entry number, only that message holds text, which lets a test tell which entry a screen
// drew. The default is for tests that need text whichever entry is shown.
void WriteDataTree(int onlyEntry = -1)
{
    test::WriteErrorScreenTree(onlyEntry);
}

// Called before each screen is drawn, also inside loops, so that no text state carries over from
// the screen before. The font's own blocks come from kHeap, so heap counts must be taken after
// this call.
void StartSystems()
{
    test::ResetTextSystems();
    Font_InitManager();
    Font_Load(0, kHeap);
}

u32 TextPixels()
{
    return test::ErrorScreenTextPixels();
}

// One frame step for the golden comparison: the host frame runs first, then its V-blank is ended.
void RunWindowFrame()
{
    SIM_RunHostFrame();
    SIM_EndVBlank();
}

TEST(ErrorScreen, EachScreenShowsItsEntry)
{
    struct Case {
        u32 type;
        u32 expected;
    };
    // Link error types 0 to 6 show the entry one above them, as 5 gives 6; a type past that range
    // falls back to entry 1.
    const Case link[] = { { 0, 1 }, { 1, 2 }, { 5, 6 }, { 6, 7 }, { 7, 1 }, { 0xFFFFFFFF, 1 } };
    for (const Case &c : link) {
        EXPECT_EQ(ErrorScreen_LinkErrorEntry(c.type), c.expected) << c.type;
    }
    // For save errors, type 0 gives entry 1 and the others tried here give entry 0.
    const Case save[] = { { 0, 1 }, { 1, 0 }, { 2, 0 } };
    for (const Case &c : save) {
        EXPECT_EQ(ErrorScreen_SaveErrorEntry(c.type), c.expected) << c.type;
    }

    // Only the expected entry holds text: the window shows some exactly then.
    test::TempDir dir;
    for (const Case &c : { Case { 0, 1 }, Case { 6, 7 }, Case { 3, 4 } }) {
        // Each type is drawn twice: once with text in the expected entry alone, once with text in
        // entry 0 alone. None of the expected entries is 0, so the second run must leave the
        // window blank.
        for (int only : { static_cast<int>(c.expected), 0 }) {
            WriteDataTree(only);
            StartSystems();
            ErrorScreen_ShowLinkError(kHeap, c.type, 12345);
            EXPECT_EQ(TextPixels() != 0, only == static_cast<int>(c.expected)) << c.type << " " << only;
        }
    }
}

TEST(ErrorScreen, TheLinkErrorScreenHasItsLayoutAndFreesItsRecords)
{
    test::TempDir dir;
    WriteDataTree();
    StartSystems();
    // Counted after the font is loaded, so that the difference below is the screen's alone.
    u32 blocks = Heap_GetBlockCount(kHeap);
    ErrorScreen_ShowLinkError(kHeap, 6, 12345);
    EXPECT_EQ(PaletteRam_GetMainBg()[0], ERROR_SCREEN_BACKDROP);
    EXPECT_EQ(PaletteRam_GetSubBg()[0], ERROR_SCREEN_BACKDROP);
    EXPECT_GT(TextPixels(), 0u);
    // Only the layer's tilemap buffer stays, keeping the picture.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks + 1);
    // The window's tiles in rows 3-20 and columns 3-28 of the tilemap.
    const u16 *map = static_cast<const u16 *>(GX_GetBgScreenPtr(GX_ENGINE_MAIN, 0));
    // A tilemap entry keeps the tile number in its low ten bits and the palette in its top four.
    EXPECT_EQ(map[3 * 32 + 3] & 0x3FF, kWindowFirstTile);
    EXPECT_EQ(map[3 * 32 + 3] >> 12, 1);
    // The last cell holds tile 35 + 468 - 1 = 502, which shows that the window fills row by row
    // without a gap.
    EXPECT_EQ(map[20 * 32 + 28] & 0x3FF, kWindowFirstTile + kWindowTiles - 1);
    EXPECT_EQ(map[2 * 32 + 2] >> 12, 2); // frame corner
}

TEST(ErrorScreen, AHeldAEndsTheNoticeAtOnce)
{
    test::TempDir dir;
    WriteDataTree();
    test::ChildResult child = test::ForkRun([] {
        StartSystems();
        // A is down before the screen opens, so the notice accepts a held button and does not wait
        // for a new press.
        test::HoldButtons({ SIM_BUTTON_A });
        ErrorScreen_ShowNotice(kHeap, 0);
        std::printf("returned\n");
        return 0;
    });
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("returned"), std::string::npos) << child.output;
}

// Counted in the forked children only. The parent's copy stays 0, so each child starts from zero.
int sHostFrames;

// Takes the place of the host frame. The first nine calls raise the frame's interrupts, which a
// waiting screen depends on to go on; the tenth proves that the screen is still running and ends
// the child with code 0.
void EndAfterFrames()
{
    if (++sHostFrames == 10) {
        std::printf("frames=%d\n", sHostFrames);
        // _exit does not flush stdio, so the line would be lost without this.
        std::fflush(stdout);
        _exit(0);
    }
    OS_RunHostFrameIrqs();
}

TEST(ErrorScreen, HaltingScreensKeepRunningHostFrames)
{
    test::TempDir dir;
    WriteDataTree();
    using Screen = void (*)();
    const Screen screens[] = {
        [] { ErrorScreen_NoBackupDevice(kHeap); },
        [] { ErrorScreen_ShowHalt(kHeap); },
        [] { ErrorScreen_SaveError(kHeap, 0); },
        [] { ErrorScreen_SaveError(kHeap, 1); },
    };
    for (Screen screen : screens) {
        test::ChildResult child = test::ForkRun([screen]() -> int {
            StartSystems();
            // A held A ends nothing here.
            test::HoldButtons({ SIM_BUTTON_A });
            OS_SetHostFrameHook(EndAfterFrames);
            screen();
            // Reached only if a halting screen returns, and then fails the exit code check.
            return 3;
        });
        EXPECT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("frames=10"), std::string::npos) << child.output;
    }
}

constexpr u32 kKeptBytes = 4096;
// Block that must survive the fatal screen's setup. It is filled before the screen starts and
// checked from the link exit callback.
u8 *sKept;
int sLinkChecks;

// Polled by the fatal screen while the link shuts down. The first call opens a nested fatal
// screen, which must return instead of drawing or resetting again, and then checks that the old
// heap's bytes are intact. Its false makes the screen ask again, and the second call lets the
// reset go ahead.
bool CheckWhileLinkEnds()
{
    if (sLinkChecks++ == 0) {
        // A second screen, as from an allocation failure while drawing.
        ErrorScreen_Fatal();
        bool kept = true;
        for (u32 i = 0; i < kKeptBytes; i++) {
            kept = kept && sKept[i] == static_cast<u8>(i * 7 + 3);
        }
        std::printf("nested returned, kept=%d\n", kept ? 1 : 0);
        std::fflush(stdout);
        return false;
    }
    return true;
}

TEST(ErrorScreen, TheFatalScreenDrawsFromItsOwnHeapOnceAndResets)
{
    test::TempDir dir;
    WriteDataTree();
    // The reset executes the program again, and the probe variable names the file that receives
    // its arguments. Finding the boot name there proves that the reset took place.
    std::string probe = dir.file("argv.txt");
    test::ChildResult child = test::ForkRun([&]() -> int {
        SIM_BootFiles("zul-fatal-probe");
        StartSystems();
        // A block of the old heaps that the link layer's exit still uses.
        sKept = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, kKeptBytes));
        // Must use the same formula as CheckWhileLinkEnds. The values wrap at a byte: index 36
        // gives 255 and index 37 gives 6.
        for (u32 i = 0; i < kKeptBytes; i++) {
            sKept[i] = static_cast<u8>(i * 7 + 3);
        }
        static const ErrorScreenLinkExit exit = { nullptr, nullptr, CheckWhileLinkEnds };
        ErrorScreen_SetLinkExit(&exit);
        test::HoldButtons({ SIM_BUTTON_A });
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        // Enters through the fatal error hook, so the route from there to the screen is covered
        // too.
        FatalError_ShowScreen();
        return 3;
    });
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("nested returned, kept=1"), std::string::npos) << child.output;
    EXPECT_EQ(test::ReadFile(probe), "zul-fatal-probe\n");
}

int sDownChecks;

// Never down; a wait without end is cut short here, loudly.
bool NeverDown()
{
    // The wait is pinned from both sides: 600 polls, ten seconds at 60 a second, must happen, and
    // a 601st ends the child with code 5.
    if (++sDownChecks > 600) {
        std::printf("still waiting\n");
        std::fflush(stdout);
        _exit(5);
    }
    if (sDownChecks == 600) {
        std::printf("down checks 600\n");
        std::fflush(stdout);
    }
    return false;
}

TEST(ErrorScreen, TheFatalScreenResetsAfterItsWaitWhenTheLinkNeverReportsItselfDown)
{
    test::TempDir dir;
    WriteDataTree();
    std::string probe = dir.file("argv.txt");
    test::ChildResult child = test::ForkRun([&]() -> int {
        SIM_BootFiles("zul-fatal-probe");
        StartSystems();
        static const ErrorScreenLinkExit exit = { nullptr, nullptr, NeverDown };
        ErrorScreen_SetLinkExit(&exit);
        test::HoldButtons({ SIM_BUTTON_A });
        // Frames unpaced: the ten seconds go by at once.
        OS_SetHostFrameHook(OS_RunHostFrameIrqs);
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        ErrorScreen_Fatal();
        return 3;
    });
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(test::ReadFile(probe), "zul-fatal-probe\n") << "the reset came";
    EXPECT_NE(child.output.find("down checks 600"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("still waiting"), std::string::npos) << child.output;
}

// The draw functions are lambdas without captures, which is what lets them convert to plain
// function pointers.
struct GoldenCase {
    const char *golden;
    void (*draw)();
};

TEST(ErrorScreen, TheLinkAndSaveErrorScreensMatchTheGoldens)
{
    test::TempDir dir;
    WriteDataTree();
    const GoldenCase cases[] = {
        { "link_error.png", [] { ErrorScreen_ShowLinkError(kHeap, 6, 12345); } },
        { "save_error.png", [] { ErrorScreen_SaveError(kHeap, 0); } },
    };
    for (const GoldenCase &c : cases) {
        std::string golden = test::GoldenPath(__FILE__, c.golden);
        test::ChildResult child = test::ForkRun([&]() -> int {
            test::OpenCaptureWindow();
            StartSystems();
            // The frame hook is a plain function and cannot capture, so it reaches the path and
            // the result through statics.
            static std::string sGolden;
            sGolden = golden;
            static int sResult = -1;
            // The halting screen is captured from inside its own wait.
            OS_SetHostFrameHook([] {
                // Two frames pass with only their interrupts raised. The third call compares the
                // picture and ends the child with the comparison's result as its exit code.
                if (sHostFrames++ == 2) {
                    sResult = test::CompareEachCompositorWithGolden(RunWindowFrame, sGolden);
                    std::fflush(stdout);
                    _exit(sResult);
                }
                OS_RunHostFrameIrqs();
            });
            c.draw();
            // The link error screen returns once drawn, so this loop keeps frames coming until the
            // hook ends the child. The save error screen halts and never gets here.
            for (;;) {
                OS_WaitIrq(1, OS_IRQ_VBLANK);
            }
        }, 120);
        EXPECT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << child.output;
    }
}

} // namespace
