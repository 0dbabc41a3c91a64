// The plaza's entry and exit screens in the real window, each picture
// composed by both compositors against one golden: the connect question,
// connecting with the wait icon, an error with its five-digit number and
// the goodbye. The link is scripted; the screens' data are the synthetic
// banks 674 and 695 and archive 92. Runs in a forked child.
#include "game/graphics/display.h"
#include "game/plaza_lobby/screens/lobby_entry_screen.h"

#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/lobby_screen_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// The walk sets these between frames to lead the screens from picture to picture.
struct Link {
    u32 error = 0;
    u32 exists = 0;
    u32 hasRecord = 0;
    s32 code = 0;
};
Link gLink;

// Opening sets exists, but closing does nothing here. The link therefore goes away when the walk
// says so, which lets it choose when the goodbye comes.
const LobbyScreenLink kLink = {
    [](SaveData *, void *) { gLink.exists = 1; },
    [] { return gLink.error; },
    [] { return u32 { 0 }; },
    [] { return u32 { 0 }; },
    [] { return u32 { 0 }; },
    [](s32 *code, s32 *type) -> u32 {
        *code = gLink.code;
        *type = 1;
        return gLink.hasRecord;
    },
    [] {},
    [] { return gLink.exists; },
    [] {},
};

u8 gProfile[152];

// Stands in for the lobby record, so the screens can be given a null lobby: these callbacks ignore
// the pointer they receive.
const LobbyScreenLobby kLobby = {
    [](LobbySystem *) -> void * { return gProfile; },
    [](LobbySystem *) {},
    [](LobbySystem *) {},
    [](LobbySystem *) { return u32 { 0 }; },
    [](LobbySystem *) { return s32 { 0 }; },
    [](LobbySystem *) {},
    [](LobbySystem *) { return u32 { 1 }; },
};

Process *gScreen;

// False once the screen has ended. The process is freed and the pointer cleared at that moment, so
// further calls do nothing.
bool ScreenFrame()
{
    if (gScreen == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gScreen) != 0) {
        Process_Free(gScreen);
        gScreen = nullptr;
        return false;
    }
    return true;
}

// The condition is tried after a frame, and just while one of the two screens has a view. False
// means that the screen ended or the limit ran out.
bool RunUntil(const std::function<bool()> &stop, int limit = 600)
{
    for (int i = 0; i < limit; i++) {
        if (!ScreenFrame()) {
            return false;
        }
        LobbyScreenView v {};
        if ((LobbyEntry_GetView(&v) != 0 || LobbyLeave_GetView(&v) != 0) && stop()) {
            return true;
        }
    }
    return false;
}

LobbyScreenView View()
{
    LobbyScreenView v {};
    if (LobbyEntry_GetView(&v) == 0) {
        LobbyLeave_GetView(&v);
    }
    return v;
}

bool RunToMessage(u32 bank, u32 entry)
{
    return RunUntil([&] { return View().bank == bank && View().entry == entry; });
}

// Returns the comparison's result, which Walk adds up into the child's exit code; 0 means that
// both compositors matched.
int Golden(const char *name)
{
    // Settled: the wipe done, the text copied.
    for (int i = 0; i < 8; i++) {
        ScreenFrame();
    }
    return test::CompareEachCompositorWithGolden([] { ScreenFrame(); }, __FILE__, name);
}

// One frame with the button down and one with it up, so that a later press is seen as a new one.
void Press(SimButton button)
{
    test::HoldButtons({ button });
    ScreenFrame();
    test::ReleaseAllInput();
    ScreenFrame();
}

int Walk()
{
    test::OpenCaptureWindow();
    // The system's start-up puts the main engine on the top screen, as the
    // screens expect; this walk starts without it.
    Display_SetMainOnTop(1);
    SaveData *save = test::StartSaveContainer();
    // The archives are written before the fonts and screens that load from them are started.
    test::WriteDemoFontArchive();
    test::WriteWindowFrameArchive();
    test::WriteLobbyScreenData();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    // Both replacements have to be in place before the first screen is created.
    LobbyScreens_SetLinkForTests(&kLink);
    LobbyScreens_SetLobbyForTests(&kLobby);
    int failures = 0;

    s64 entryTime = 0;
    LobbyEntryArgs entry { save, nullptr, 0, &entryTime, 0 };
    gScreen = Process_Create(&LobbyEntry_ProcessTemplate, &entry, HEAP_ID_APPLICATION);
    // The question's text comes up before its yes/no box, so the picture waits for both. The codes
    // from 10 up tell which step was not reached.
    if (!RunToMessage(695, 17) || !RunUntil([] { return View().yesNo != 0; })) {
        return 10;
    }
    failures += Golden("lobby_entry_question.png");
    Press(SIM_BUTTON_A);
    if (!RunToMessage(695, 23)) {
        return 11;
    }
    failures += Golden("lobby_entry_connecting.png");
    // Error, record and number are set between two frames, so the screen finds the number as soon
    // as it sees the error.
    gLink.error = 1;
    gLink.hasRecord = 1;
    gLink.code = 20'110;
    if (!RunUntil([] { return View().errorNumber == 20'110; })) {
        return 12;
    }
    failures += Golden("lobby_entry_error.png");
    // The error message is still up and the screen has not ended by itself, so ScreenFrame has not
    // freed it and the walk has to.
    Process_End(gScreen);
    Process_Free(gScreen);
    gScreen = nullptr;

    // Clears the error for the exit screen, then reports a link that still exists.
    gLink = {};
    gLink.exists = 1;
    LobbyLeaveArgs leave { save, nullptr, 0 };
    gScreen = Process_Create(&LobbyLeave_ProcessTemplate, &leave, HEAP_ID_APPLICATION);
    if (!RunUntil([] {
            // Runs after the exit screen's first frame with a view, so the screen begins with a
            // live link and then sees it go, which brings message 27, the goodbye.
            gLink.exists = 0;
            return View().entry == 27;
        })) {
        return 13;
    }
    failures += Golden("lobby_leave_goodbye.png");
    if (RunUntil([] { return false; })) {
        return 14;
    }
    return failures;
}

TEST(LobbyScreenGolden, TheQuestionConnectingAnErrorAndTheGoodbye)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
