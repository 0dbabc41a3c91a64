// A framed message box printed letter by letter into the real window from a
// synthetic data tree, compared with the PNG golden beside this file.
#include "game/graphics/bg/bg_config.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_hardware.h"
#include "support/font_file_builder.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kBank = 3;
constexpr u32 kEntry = 1;
constexpr u16 kFrameBase = 1;
// The tiles before this belong to the frame and the arrow: 18 for the frame sheet and 12 for the
// arrow sheet. A lower base would let the window's own tiles overwrite them.
constexpr u16 kWindowBase = kFrameBase + 30;
constexpr u8 kTextPalette = 1;
constexpr u8 kFramePalette = 2;
// In tiles: the text area covers columns 2 to 28 and rows 19 to 22, which leaves space around it
// for the frame.
constexpr u8 kLeft = 2;
constexpr u8 kTop = 19;
constexpr u8 kWidth = 27;
constexpr u8 kHeight = 4;
// Ends the loop when the printer never finishes. The child then reports "finished 0" and the test
// fails instead of hanging.
constexpr int kFrameLimit = 400;

// Three 16 x 16 frames of a down-pointing arrow in colour 3, one pixel
// lower each frame.
Bytes ArrowSheet()
{
    // Two tiles across and two down for each of the three frames, at 32 bytes a tile.
    Bytes sheet(12 * 32);
    for (u32 f = 0; f < 3; f++) {
        for (u32 d = 0; d < 4; d++) {
            // Row d runs from 6 + d to 12 - d, so the rows are 7, 5, 3 and 1 pixels wide. Frame 2
            // begins at sheet row 2 * 16 + 5 + 2 = 39.
            for (u32 x = 6 + d; x <= 12 - d; x++) {
                test::SetCharPixel4(sheet.data(), 2, x, f * 16 + 5 + f + d, 3);
            }
        }
    }
    return sheet;
}

void WriteDataTree()
{
    test::WriteDemoFontArchive();

    // Members that get no file of their own stay as four zero bytes, since the members are found
    // by their index and the list must reach them.
    std::vector<Bytes> frames(26, Bytes(4));
    frames[WindowFrame_GetMessageBoxTilesMember(0)] = test::CharacterFile(18, 1, test::FrameSheetPixels(6, 3));
    frames[22] = test::CharacterFile(2, 6, ArrowSheet());
    frames[WindowFrame_GetMessageBoxPaletteMember(0)] = test::PaletteFile({ 0, test::Rgb15(3, 8, 20), test::Rgb15(30, 30, 28),
        test::Rgb15(28, 6, 4) });
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), test::BuildArchive(frames));

    // GameChars gives codes without an end code and GameText adds one, so only the last piece may
    // use GameText. An end code further up would stop the message before the scroll.
    test::Codes text = test::GameChars("Hello there");
    text.push_back(CHAR_NEWLINE);
    for (u16 code : test::GameChars("This box waits for A")) {
        text.push_back(code);
    }
    text.push_back(CHAR_WAIT_SCROLL);
    for (u16 code : test::GameText("and then scrolls up")) {
        text.push_back(code);
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { kBank, test::BuildMessageBank({ test::GameText("unused"), text }, 0x5A3C) } });
}

// Kept outside the test because the printer's callback is a plain function. It is filled in the
// forked child, so the parent's copy stays empty and the parent reads the states from the printed
// output.
std::vector<u8> sStates;

// Called after every step: keeps the printer's state changes.
u8 RecordState(TextPrinter *printer, u16)
{
    // Only a change is stored, so many steps in one state leave a single entry and the whole run
    // can be compared as a short list.
    if (sStates.empty() || sStates.back() != printer->state) {
        sStates.push_back(printer->state);
    }
    return 0;
}

// The lower screen as a field screen has it: the message box on BG0.
BgConfig *SetUpScreen()
{
    BgConfig *config = test::SetUpDemoScreen(kHeap, kTextPalette);
    // With auto scroll, speed-up and touch switched off, the A button is what moves the message
    // on. The flag for advancing by input is cleared too, so its later value speaks of this run.
    TextRender_SetAutoScroll(0);
    TextRender_SetCanSpeedUp(0);
    TextRender_SetTouchAdvance(0);
    TextRender_ClearAdvancedByInput();
    TextRender_SetArrowBaseTile(kFrameBase);
    WindowFrame_LoadMessageBoxGraphics(config, 0, kFrameBase, kFramePalette, 0, kHeap);
    return config;
}

TEST(MessageBoxDemo, APrintedMessageWaitsForAScrollsAndMatchesTheGolden)
{
    test::TempDir dir;
    // Written before the fork, so the child finds the files in the directory it shares with the
    // parent.
    WriteDataTree();
    test::ChildResult child = test::ForkRun([] {
        test::OpenCaptureWindow();
        BgConfig *config = SetUpScreen();
        Window window {};
        Window_Init(&window);
        Window_Add(config, &window, 0, kLeft, kTop, kWidth, kHeight, kTextPalette, kWindowBase);
        Window_FillColor(&window, 15);
        WindowFrame_DrawMessageBox(&window, 0, kFrameBase, kFramePalette);

        MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBank, kHeap);
        if (loader == nullptr) {
            std::printf("no message bank\n");
            return 2;
        }
        String *message = MessageLoader_GetNewString(loader, kEntry);
        // An id at or above the slot count means that no printer was free.
        u8 id = TextPrinter_Add(&window, 0, message, 0, 0, 1, RecordState);
        if (id >= TEXT_PRINTER_SLOT_COUNT) {
            std::printf("no printer\n");
            return 2;
        }
        int frame = 0;
        int waitingSince = -1;
        int pressedAt = -1;
        for (; frame < kFrameLimit && TextPrinter_IsActive(id); frame++) {
            bool waiting = !sStates.empty() && sStates.back() == TEXT_RENDER_WAIT_SCROLL;
            if (waiting && waitingSince < 0) {
                waitingSince = frame;
            }
            // Long enough for the arrow to move before A goes down.
            if (pressedAt < 0 && waiting && frame == waitingSince + 20) {
                // A is held for one frame. If the wait is first seen at frame 60, the button goes
                // down at 80 and is released at 81.
                test::HoldButtons({ SIM_BUTTON_A });
                pressedAt = frame;
            } else if (pressedAt >= 0 && frame == pressedAt + 1) {
                test::ReleaseAllInput();
            }
            test::RunDemoFrame();
        }
        for (int settle = 0; settle < 4; settle++) {
            test::RunDemoFrame();
        }
        // Test failures noted in a child process never reach the parent's test framework, so the
        // outcome travels as text and exit code. The parent searches for these exact words and
        // spaces, so both ends have to change together.
        std::printf("finished %d frames %d pressed %d advanced %d\n", TextPrinter_IsActive(id) == 0, frame,
            pressedAt >= 0, TextRender_WasAdvancedByInput());
        std::printf("states");
        for (u8 state : sStates) {
            std::printf(" %u", state);
        }
        std::printf("\n");
        int result = test::CompareEachCompositorWithGolden(test::RunDemoFrame,
            test::GoldenPath(__FILE__, "message_box.png"));
        // Output that goes to a pipe is buffered in full, so it is pushed out before the child
        // ends.
        std::fflush(stdout);
        String_Free(message);
        MessageLoader_Free(loader);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("finished 1 "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find(" pressed 1 advanced 1\n"), std::string::npos) << child.output;
    // Printing, the wait for A, the scroll, printing again to the end.
    const std::string states = "states " + std::to_string(TEXT_RENDER_PRINTING) + " "
        + std::to_string(TEXT_RENDER_WAIT_SCROLL) + " " + std::to_string(TEXT_RENDER_SCROLLING) + " "
        + std::to_string(TEXT_RENDER_PRINTING) + "\n";
    EXPECT_NE(child.output.find(states), std::string::npos) << child.output;
}

} // namespace
