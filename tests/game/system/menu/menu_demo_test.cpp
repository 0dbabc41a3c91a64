// A scrolled list menu and a yes/no question driven by keys in the real
// window from a synthetic data tree, compared with the PNG golden beside
// this file.
#include "game/graphics/bg/bg_config.h"

#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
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
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kItemBank = 7;
// The tile ranges must not overlap. The frame's nine tiles take 1 to 9, the list window starts at
// 10 and uses 13 x 5 x 2 = 130 tiles, and the question follows at 140. A list row is two tiles, or
// 16 pixels, high.
constexpr u16 kFrameBase = 1;
constexpr u8 kTextPalette = 1;
constexpr u8 kFramePalette = 2;
constexpr u8 kListLeft = 2;
constexpr u8 kListTop = 2;
constexpr u8 kListWidth = 13;
constexpr u8 kListRows = 5;
constexpr u16 kListBase = 10;
constexpr u16 kYesNoBase = kListBase + kListWidth * kListRows * 2;

const char *const kItems[] = { "Bag", "Potion", "Antidote", "Repel", "Rope", "Ball", "Ether", "Elixir", "Map" };
constexpr u32 kItemCount = sizeof kItems / sizeof kItems[0];

void WriteDataTree()
{
    test::WriteDemoFontArchive();

    // The members that are not needed are four zero bytes each; they only give the other two their
    // right places in the archive. The palette's number must stay below 26.
    std::vector<Bytes> frames(26, Bytes(4));
    frames[0] = test::CharacterFile(9, 1, test::FrameSheetPixels(3, 3));
    frames[WindowFrame_GetStandardPaletteMember()] = test::PaletteFile({ 0, test::Rgb15(20, 6, 4), test::Rgb15(30, 30, 28) });
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_WINDOW_FRAMES), test::BuildArchive(frames));

    std::vector<test::Codes> items;
    for (const char *item : kItems) {
        items.push_back(test::GameText(item));
    }
    // Sized up to the No message, with empty texts in the places that are not used.
    std::vector<test::Codes> yesNo(YES_NO_MESSAGE_NO + 1, test::GameText(""));
    yesNo[YES_NO_MESSAGE_YES] = test::GameText("Yes");
    yesNo[YES_NO_MESSAGE_NO] = test::GameText("No");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { kItemBank, test::BuildMessageBank(items, 0x2B1D) },
            { YES_NO_MESSAGE_BANK, test::BuildMessageBank(yesNo, 0x4C07) } });
}

// Both menus on BG0 of the lower screen.
BgConfig *SetUpScreen()
{
    // The screen comes first because the frame's graphics are loaded into the config it returns.
    BgConfig *config = test::SetUpDemoScreen(kHeap, kTextPalette);
    WindowFrame_LoadGraphics(config, 0, kFrameBase, kFramePalette, 0, kHeap);
    return config;
}

// Gives null if the message bank or the list cannot be made, which the test turns into an exit
// code. Otherwise the caller owns the list.
StringList *LoadItems()
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kItemBank, kHeap);
    StringList *list = StringList_New(kItemCount, kHeap);
    if (loader == nullptr || list == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < kItemCount; i++) {
        // The first text becomes a header, which the cursor steps over; the others have their own
        // index as value.
        StringList_AddFromMessage(list, loader, i, i == 0 ? STRING_LIST_HEADER : static_cast<intptr_t>(i));
    }
    // The loader is needed only while the texts are added; the list is used long after it is gone.
    MessageLoader_Free(loader);
    return list;
}

ListMenuTemplate ItemMenu(StringList *items, Window *window)
{
    ListMenuTemplate t {};
    t.items = items;
    t.window = window;
    t.itemCount = kItemCount;
    t.rowsShown = kListRows;
    // The header and the cursor share x 2, as the cursor does not stop on a header row. Items
    // start at 12, which leaves ten pixels for the cursor.
    t.headerX = 2;
    t.itemX = 12;
    t.cursorX = 2;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    return t;
}

TEST(MenuDemo, AScrolledListAndAYesNoQuestionMatchTheGolden)
{
    test::TempDir dir;
    // The files must be written before the child starts, since it loads them, and dir has to
    // outlive the child.
    WriteDataTree();
    // The menus run in a child process, which reports back through its exit code and its printed
    // line; the checks are made in the parent.
    test::ChildResult child = test::ForkRun([] {
        test::OpenCaptureWindow();
        BgConfig *config = SetUpScreen();
        StringList *items = LoadItems();
        if (items == nullptr) {
            std::printf("no items\n");
            return 2;
        }
        Window window {};
        Window_Init(&window);
        Window_Add(config, &window, 0, kListLeft, kListTop, kListWidth, kListRows * 2, kTextPalette, kListBase);
        WindowFrame_DrawStandard(&window, 1, kFrameBase, kFramePalette);
        const ListMenuTemplate t = ItemMenu(items, &window);
        // Opened on row 1, because row 0 is the header.
        ListMenu *list = ListMenu_New(&t, 0, 1, kHeap);
        const WindowTemplate question { 0, 20, 15, 6, 4, kTextPalette, kYesNoBase };
        ChoiceMenu *yesNo = ChoiceMenu_NewYesNo(config, &question, kFrameBase, kFramePalette, kHeap);
        if (list == nullptr || yesNo == nullptr) {
            std::printf("no menus\n");
            return 2;
        }

        // Four presses of Down, each held for one frame: the list scrolls
        // twice, the question goes to its second choice once.
        intptr_t listResult = MENU_NOTHING_CHOSEN;
        intptr_t yesNoResult = MENU_NOTHING_CHOSEN;
        for (int frame = 0; frame < 12; frame++) {
            // Buttons are held on frames 0, 2, 4 and 6 and released in between, as a button held
            // throughout would count as one press. The list goes from scroll 0, row 1 to rows 2
            // and 3, then to scroll 1 and 2 on row 3. The question stops on its second choice
            // after the first press, as it does not wrap. The last frames run without input.
            if (frame % 2 == 0 && frame < 8) {
                test::HoldButtons({ SIM_BUTTON_DOWN });
            } else {
                test::ReleaseAllInput();
            }
            test::RunDemoFrame();
            listResult = ListMenu_ProcessInput(list);
            yesNoResult = ChoiceMenu_ProcessYesNo(yesNo, kHeap);
        }
        u16 scroll = 0;
        u16 row = 0;
        ListMenu_GetScrollAndCursor(list, &scroll, &row);
        std::printf("list %d at %u %u, question %d on %u\n", static_cast<int>(listResult), scroll, row,
            static_cast<int>(yesNoResult), ChoiceMenu_GetCursorPos(yesNo));
        // Both menus must still be open here, since the comparison runs further frames to draw
        // them.
        int result = test::CompareEachCompositorWithGolden(test::RunDemoFrame, test::GoldenPath(__FILE__, "menus.png"));
        // Output to a pipe is buffered, so it is pushed out before the child ends.
        std::fflush(stdout);
        // The question was never answered and so has not freed itself; after an answer this call
        // would free it twice.
        ChoiceMenu_FreeYesNo(yesNo, kHeap);
        ListMenu_Free(list, nullptr, nullptr);
        StringList_Free(items);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Both results print as -1, which is MENU_NOTHING_CHOSEN: moving alone ends neither menu.
    EXPECT_NE(child.output.find("list -1 at 2 3, question -1 on 1\n"), std::string::npos) << child.output;
}

} // namespace
