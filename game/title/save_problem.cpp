/*
 * Turns the save's load flags into a series of messages, one fade-in and fade-out for each, and
 * then queues the main menu. Main sets the screen up, calls RunNotice once a frame until it
 * reports the end, and tears the screen down. RunNotice loops: it takes an entry from its copy of
 * the flags, shows it, and returns for the next until none is left. With no flags set, no wipe
 * starts and the screen stays black.
 */
#include "game/title/save_problem.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/display.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/save_message_screen.h"

#include <cstring>

namespace {

constexpr s32 kMainMenuOverlay = 0;

// In the order shown: a broken copy's message stands for its repaired one.
struct ProblemGroup {
    // A group matches when this bit is set; all bits in cleared are then removed, which can
    // include a bit tested by a later group.
    u32 tested;
    u32 cleared;
    u32 entry;
};
// Within each pair the higher bit comes first and clears both. Flags 0x03 therefore give entry 1
// alone, while flags 0x11 give entry 0 on the first call, leaving 0x10, and entry 2 on the second.
const ProblemGroup kProblemGroups[] = {
    { 1u << 1, (1u << 0) | (1u << 1), 1 },
    { 1u << 0, 1u << 0, 0 },
    { 1u << 3, (1u << 2) | (1u << 3), 5 },
    { 1u << 2, 1u << 2, 4 },
    { 1u << 5, (1u << 4) | (1u << 5), 3 },
    { 1u << 4, 1u << 4, 2 },
};

enum NoticeState : u32 {
    NOTICE_TAKE_FLAGS,
    NOTICE_NEXT_PROBLEM,
    NOTICE_FADE_IN,
    NOTICE_WAIT_FADE_IN,
    NOTICE_PRINT,
    NOTICE_WAIT_FADE_OUT,
    NOTICE_DONE,
};

struct SaveProblemWork {
    SaveMessageScreen screen;
    u32 flags;
    u32 entry;
};

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, HEAP_ID_SAVE_SCREEN);
}

// True when the notice has ended.
bool RunNotice(SaveProblemWork *work)
{
    SaveMessageScreen &screen = work->screen;
    switch (screen.dialogState) {
    case NOTICE_TAKE_FLAGS:
        work->flags = SaveData_GetLoadFlags(screen.saveData);
        screen.dialogState = work->flags == 0 ? NOTICE_DONE : NOTICE_NEXT_PROBLEM;
        break;
    case NOTICE_NEXT_PROBLEM:
        // Every shown message comes back to this state. Each take clears at least the tested bit,
        // so the loop ends after at most one pass for each table row.
        screen.dialogState = SaveProblem_TakeNextEntry(&work->flags, &work->entry) ? NOTICE_FADE_IN : NOTICE_DONE;
        break;
    case NOTICE_FADE_IN:
        // The backdrop colour is set only while a message is up; set-up starts it at 0 and the end
        // of each fade-out puts it back to 0.
        ScreenWipe_SetBackdropColor(SAVE_SCREEN_BACKDROP);
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
        screen.dialogState = NOTICE_WAIT_FADE_IN;
        break;
    case NOTICE_WAIT_FADE_IN:
        if (ScreenWipe_IsDone()) {
            screen.dialogState = NOTICE_PRINT;
        }
        break;
    case NOTICE_PRINT:
        // Passing true makes the step wait for a newly pressed A after the text, so the fade-out
        // cannot start before the player closes the message.
        if (SaveMessageScreen_Print(&screen, work->entry, SAVE_SCREEN_TEXT_SPEED, true)) {
            StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
            screen.dialogState = NOTICE_WAIT_FADE_OUT;
        }
        break;
    case NOTICE_WAIT_FADE_OUT:
        if (ScreenWipe_IsDone()) {
            ScreenWipe_SetBackdropColor(0);
            screen.dialogState = NOTICE_NEXT_PROBLEM;
        }
        break;
    default:
        break;
    }
    return screen.dialogState == NOTICE_DONE;
}

s32 SaveProblem_Init(Process *process, u32 *subState)
{
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_SAVE_SCREEN, SAVE_SCREEN_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *work = static_cast<SaveProblemWork *>(
        Process_AllocData(process, sizeof(SaveProblemWork), HEAP_ID_SAVE_SCREEN));
    if (work != nullptr) {
        // Zero is NOTICE_TAKE_FLAGS and also message step 0, so the dialog begins from its first
        // state.
        std::memset(work, 0, sizeof *work);
        work->screen.heapId = HEAP_ID_SAVE_SCREEN;
        work->screen.saveData = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    }
    return 1;
}

s32 SaveProblem_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<SaveProblemWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    switch (*subState) {
    case 0:
        SaveMessageScreen_Blank();
        if (!SaveMessageScreen_SetUp(&work->screen, SAVE_PROBLEM_MESSAGE_BANK, 0)) {
            return 1;
        }
        Display_EnableBothScreens();
        *subState = 1;
        return 0;
    case 1:
        if (RunNotice(work)) {
            *subState = 2;
        }
        return 0;
    default:
        SaveMessageScreen_TearDown(&work->screen);
        return 1;
    }
}

s32 SaveProblem_Exit(Process *process, u32 *subState)
{
    auto *work = static_cast<SaveProblemWork *>(Process_GetData(process));
    if (work != nullptr) {
        // Covers a Main that ended early because set-up failed; after a normal end the pointers
        // are already null and are skipped.
        SaveMessageScreen_TearDown(&work->screen);
        Process_FreeData(process);
        Heap_Destroy(HEAP_ID_SAVE_SCREEN);
    }
    // Queued whether or not a work block exists, so a failed heap still leads on to the main menu.
    Main_SetNextProcess(kMainMenuOverlay, &MainMenuApp);
    return 1;
}

} // namespace

const ProcessTemplate SaveProblemApp = {
    SaveProblem_Init,
    SaveProblem_Main,
    SaveProblem_Exit,
    -1,
};

// Returns the first matching row in table order. Bits that no row tests are ignored and left set,
// so a caller should loop on the result, not on the flags becoming zero.
bool SaveProblem_TakeNextEntry(u32 *flags, u32 *entry)
{
    for (const ProblemGroup &group : kProblemGroups) {
        if ((*flags & group.tested) != 0) {
            *flags &= ~group.cleared;
            *entry = group.entry;
            return true;
        }
    }
    return false;
}
