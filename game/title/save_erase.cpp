/*
 * Asks twice whether to erase the save, erases it after two yes answers, and resets the system in
 * every case. Two state machines are nested: Main's sub-state handles set-up, fade-in, dialog and
 * fade-out, while RunEraseDialog steps the dialog through the dialogState kept in the shared
 * message screen. Each takes one step a call and returns, so printing and menus run across frames.
 * The screen's heap, work block and menu belong to this process and are released in Exit before
 * the reset.
 */
#include "game/title/save_erase.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/title/save_message_screen.h"
#include "os/startup/os_reset.h"

#include <cstring>

namespace {

// The box opens on item 1, while Answer takes only item 0 as yes, so agreeing needs a deliberate
// cursor move.
constexpr u8 kCursorOnNo = 1;
// The box is 6 by 4 tiles and takes 24 tiles from 341, ending at 364, just below the message
// window's first tile, 365.
const WindowTemplate kYesNoWindow = { 0, 25, 13, 6, 4, 1, 341 };

// The order matters: RunEraseDialog adds one to get from a question to its answer state, and the
// zeroed work block has to start at ERASE_ASK_FIRST.
enum EraseDialogState : u32 {
    ERASE_ASK_FIRST,
    ERASE_ANSWER_FIRST,
    ERASE_ASK_SECOND,
    ERASE_ANSWER_SECOND,
    ERASE_SHOW_ERASING,
    ERASE_ERASE,
    ERASE_END,
    ERASE_DONE,
};

struct SaveEraseWork {
    SaveMessageScreen screen;
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;
};

void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, HEAP_ID_SAVE_SCREEN);
}

void OpenYesNo(SaveEraseWork *work)
{
    work->yesNo = ChoiceMenu_NewYesNoWithPos(work->screen.config, &kYesNoWindow, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE, kCursorOnNo, work->screen.heapId);
}

// The answer's next state, or the same state while none is given.
u32 Answer(SaveEraseWork *work, u32 state, u32 onYes)
{
    intptr_t answer = ChoiceMenu_ProcessYesNo(work->yesNo, work->screen.heapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return state;
    }
    // Clearing the pointer tells Exit that no box is open any more; it frees one only when the
    // pointer is still set.
    work->yesNo = nullptr;
    // An answer other than 0 leads to the common end, so a no to either question skips the erase.
    return answer == 0 ? onYes : ERASE_END;
}

// True when the dialog has ended.
bool RunEraseDialog(SaveEraseWork *work)
{
    SaveMessageScreen &screen = work->screen;
    switch (screen.dialogState) {
    case ERASE_ASK_FIRST:
    case ERASE_ASK_SECOND:
        // The print call is repeated each frame with the same entry until it reports true; only
        // then does the yes/no box open over the finished text.
        if (SaveMessageScreen_Print(&screen, screen.dialogState == ERASE_ASK_FIRST ? 0 : 1, SAVE_SCREEN_TEXT_SPEED,
                false)) {
            OpenYesNo(work);
            screen.dialogState++;
        }
        break;
    case ERASE_ANSWER_FIRST:
        screen.dialogState = Answer(work, ERASE_ANSWER_FIRST, ERASE_ASK_SECOND);
        break;
    case ERASE_ANSWER_SECOND:
        screen.dialogState = Answer(work, ERASE_ANSWER_SECOND, ERASE_SHOW_ERASING);
        break;
    case ERASE_SHOW_ERASING:
        // Instant printing completes within this one call, so the result needs no check. The erase
        // itself is left to the next call, which puts the message and the wait icon up before it
        // begins.
        SaveMessageScreen_Print(&screen, 2, TEXT_PRINTER_INSTANT, false);
        work->waitIcon = WindowFrame_NewWaitIcon(&screen.window, SAVE_SCREEN_MESSAGE_FRAME_TILE);
        screen.dialogState = ERASE_ERASE;
        break;
    case ERASE_ERASE:
        SaveData_EraseAll(screen.saveData);
        if (work->waitIcon != nullptr) {
            WindowFrame_RemoveWaitIcon(work->waitIcon);
            work->waitIcon = nullptr;
        }
        screen.dialogState = ERASE_END;
        break;
    case ERASE_END:
        Bg_ClearTilemap(screen.config, 0);
        screen.dialogState = ERASE_DONE;
        break;
    default:
        break;
    }
    return screen.dialogState == ERASE_DONE;
}

s32 SaveErase_Init(Process *process, u32 *subState)
{
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_SAVE_SCREEN, SAVE_SCREEN_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *work = static_cast<SaveEraseWork *>(Process_AllocData(process, sizeof(SaveEraseWork), HEAP_ID_SAVE_SCREEN));
    if (work != nullptr) {
        // Zeroing gives the state that later steps rely on: first question, message step 0, and
        // null pointers for everything not yet made.
        std::memset(work, 0, sizeof *work);
        work->screen.heapId = HEAP_ID_SAVE_SCREEN;
        work->screen.saveData = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    }
    return 1;
}

s32 SaveErase_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<SaveEraseWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    switch (*subState) {
    case 0:
        Sound_StopSequence(SAVE_ERASE_MUSIC, 0);
        Sound_SetCaptureEffect(0);
        Sound_StoreScene(0);
        SaveMessageScreen_Blank();
        // On failure the process ends before a callback is set or a wipe started, and Exit still
        // resets the system.
        if (!SaveMessageScreen_SetUp(&work->screen, SAVE_ERASE_MESSAGE_BANK, SAVE_SCREEN_BACKDROP)) {
            return 1;
        }
        VBlank_SetCallback(RunScheduledBgUpdates, work->screen.config);
        Display_EnableBothScreens();
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
        *subState = 1;
        return 0;
    case 1:
        if (ScreenWipe_IsDone()) {
            *subState = 2;
        }
        return 0;
    case 2:
        if (RunEraseDialog(work)) {
            StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
            *subState = 3;
        }
        return 0;
    default:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // Exit tears the screen down again; the string, loader and config pointers are null by
        // then, so they are not freed twice.
        SaveMessageScreen_TearDown(&work->screen);
        return 1;
    }
}

s32 SaveErase_Exit(Process *process, u32 *subState)
{
    auto *work = static_cast<SaveEraseWork *>(Process_GetData(process));
    if (work != nullptr) {
        if (work->yesNo != nullptr) {
            ChoiceMenu_FreeYesNo(work->yesNo, work->screen.heapId);
        }
        SaveMessageScreen_TearDown(&work->screen);
        Process_FreeData(process);
        Heap_Destroy(HEAP_ID_SAVE_SCREEN);
    }
    OS_ResetSystem(0);
}

} // namespace

const ProcessTemplate SaveEraseApp = {
    SaveErase_Init,
    SaveErase_Main,
    SaveErase_Exit,
    -1,
};
