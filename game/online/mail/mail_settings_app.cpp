// The sequencer: one sub-application at a time, the online library loaded
// from the first step to the end except around the club application.
#include "game/online/mail/mail_settings.h"
#include "game/online/mail/mail_settings_screens.h"

#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_heap.h"
#include "game/party_screens/code_keypad/code_keypad.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/title/title_screen.h"

#include "auth/hlx_internet.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x28000;
constexpr u32 kSmallHeapSize = 768;
constexpr u32 kOnlineHeapSize = 0x20000;
constexpr u32 kSoundScene = 17;
constexpr u32 kMusic = 1175;
constexpr u8 kSleepMask = 4;
constexpr u16 kEnd = 0xFFFF;

// An optional hook set through MailSettingsApp_SetOnlineMark. TookClub tests it before the call,
// so leaving it null just skips the marking.
void (*sMarkOnline)(SaveData *save) = nullptr;
// Start puts this in place of a table row's process when that row names CodeInputApp, so a keypad
// row must name CodeInputApp itself for a replacement to reach it.
const ProcessTemplate *sKeypad = &CodeInputApp;

// The values index kSteps, so both lists must keep the same order. STEP_DONE has to stay the
// largest, because Main clamps to it.
enum Step : u32 {
    STEP_LOAD_ONLINE = 0,
    STEP_WAIT_DRIVER = 1,
    STEP_START = 2,
    STEP_RUN = 3,
    STEP_DONE = 4,
};

// The context itself is the screens' argument. It must not be null, since Start takes a null
// argument for a failed build.
void *NoArgument(MailSettingsContext *context)
{
    return context;
}

void *AddressKeypad(MailSettingsContext *context)
{
    // Four groups of four make the 16 digits asked for.
    static const u32 kGroups[4] = { 4, 4, 4, 4 };
    return CodeInput_NewArgs(MAIL_SETTINGS_HEAP, 16, kGroups, context->options, 4, 0);
}

void *ConfirmKeypad(MailSettingsContext *context)
{
    // Three digits and then four make the 7 asked for. The random code, drawn below 1000, goes in
    // as the prefix, and TakeConfirmEntry later keeps the last four digits: 1234567 leaves 4567.
    static const u32 kGroups[4] = { 3, 4, 0, 0 };
    return CodeInput_NewArgsWithPrefix(MAIL_SETTINGS_HEAP, 7, kGroups, context->options, 5, 1, 1,
        context->randomCode);
}

void *PasswordKeypad(MailSettingsContext *context)
{
    static const u32 kGroups[4] = { 4, 0, 0, 0 };
    return CodeInput_NewArgs(MAIL_SETTINGS_HEAP, 4, kGroups, context->options, 6, 0);
}

void *ClubRequest(MailSettingsContext *context)
{
    // Owned by the context once Start stores it, and freed in TookClub. A failed allocation
    // returns null, which makes Start end the sequence.
    auto *request = static_cast<OnlineClubRequest *>(Heap_AllocFromHead(MAIL_SETTINGS_HEAP, sizeof(OnlineClubRequest)));
    if (request != nullptr) {
        std::memset(request, 0, sizeof *request);
        request->save = context->save;
        request->choice = 1;
    }
    return request;
}

// The keypad's digits, 0xFFFF-ended; its record freed.
void TakeKeypad(MailSettingsContext *context, void (*take)(MailSettingsContext *, const u16 *))
{
    auto *args = static_cast<CodeInputArgs *>(context->argument);
    u16 digits[MAIL_ENTRY_DIGITS + 1];
    // Ended before the copy, so a keypad that left no record or no result hands over an empty
    // entry and not uninitialised digits.
    digits[0] = kEnd;
    if (args != nullptr && args->result != nullptr) {
        String_CopyToChars(args->result, digits, MAIL_ENTRY_DIGITS + 1);
        // The last slot is forced to the end mark, so the readers stop inside the buffer even when
        // all the digits were filled.
        digits[MAIL_ENTRY_DIGITS] = kEnd;
    }
    take(context, digits);
    if (args != nullptr) {
        CodeInput_FreeArgs(args);
    }
    context->argument = nullptr;
    // Start has reset next to MAIL_APP_NONE. Without this line Run would end the sequence after
    // the keypad and not go back to the screens.
    context->next = MAIL_APP_SCREENS;
}

void TookAddress(MailSettingsContext *context)
{
    TakeKeypad(context, MailSettingsContext_TakeAddressEntry);
}

void TookConfirm(MailSettingsContext *context)
{
    TakeKeypad(context, MailSettingsContext_TakeConfirmEntry);
}

void TookPassword(MailSettingsContext *context)
{
    TakeKeypad(context, MailSettingsContext_TakePasswordEntry);
}

void TookClub(MailSettingsContext *context)
{
    // Asked through the screens' library table, so a table set for tests answers here too. A
    // profile that is not valid skips the mark, but the sequence still returns to the screens.
    if (MailSettingsScreens_Library()->profileValid(context->save) != 0) {
        if (sMarkOnline != nullptr) {
            sMarkOnline(context->save);
        }
    }
    if (context->argument != nullptr) {
        Heap_Free(context->argument);
    }
    context->argument = nullptr;
    context->next = MAIL_APP_SCREENS;
}

// One row per sub-application: build makes the argument, process runs with it, and result takes
// the outcome, frees the argument and picks the next application. A row without a result depends
// on next being set in the context while its process runs.
struct SubApp {
    void *(*build)(MailSettingsContext *context);
    // Start also calls this when the process could not be created, so it must cope with an
    // argument that no process has worked on.
    void (*result)(MailSettingsContext *context);
    const ProcessTemplate *process;
    u32 releasesOnline; // the application loads its own online library
};

// Indexed by the MAIL_APP_ values, so the rows must follow their order. The two password rows
// share their functions: both entries land in the same password field, and the later one replaces
// the earlier.
const SubApp kSubApps[MAIL_APP_NONE] = {
    { NoArgument, nullptr, &MailSettingsScreens, 0 },
    { AddressKeypad, TookAddress, &CodeInputApp, 0 },
    { ConfirmKeypad, TookConfirm, &CodeInputApp, 0 },
    { PasswordKeypad, TookPassword, &CodeInputApp, 0 },
    { PasswordKeypad, TookPassword, &CodeInputApp, 0 },
    { ClubRequest, TookClub, &OnlineClubMatching_ProcessTemplate, 1 },
};

// Takes down what LoadOnline and WaitDriver set up. Both fields are tested because the heap exists
// while the driver is still starting and online is still 0; that half-loaded state has to be
// released as well.
void ReleaseOnline(MailSettingsContext *context)
{
    if (context->online == 0 && context->onlineHeap == nullptr) {
        return;
    }
    OnlineHeap_Destroy(&context->onlineHeap, &context->onlineBlock);
    Overlay_UnloadOnlineLibSecond();
    Overlay_UnloadOnlineLib();
    CommWireless_StopDriver();
    Overlay_Unload(0);
    // Stops the library polling in Main, and makes Run choose STEP_LOAD_ONLINE when the club
    // application has finished.
    context->online = 0;
}

u32 LoadOnline(MailSettingsContext *context)
{
    // The heap pointer doubles as the loaded flag, so a heap that is already there skips straight
    // to waiting for the driver.
    if (context->onlineHeap == nullptr) {
        Overlay_Load(0, 2);
        context->onlineHeap = OnlineHeap_Create(MAIL_SETTINGS_HEAP, kOnlineHeapSize, &context->onlineBlock);
        if (context->onlineHeap == nullptr) {
            // Undone here because ReleaseOnline returns early when there is no heap and online is
            // 0, and so would not unload this overlay.
            Overlay_Unload(0);
            return STEP_DONE; // nothing to run the screens' online part with
        }
        Overlay_LoadOnlineLib();
        Overlay_LoadOnlineLibSecond();
        CommWireless_StartDriver();
        System_AllowSleep(kSleepMask);
    }
    return STEP_WAIT_DRIVER;
}

// Runs once per call of Main until the driver has started. The heap is installed after that, and
// setting online turns on the polling in Main from the next call.
u32 WaitDriver(MailSettingsContext *context)
{
    if (CommWireless_IsDriverStarted() == 0) {
        return STEP_WAIT_DRIVER;
    }
    OnlineHeap_Install(context->onlineHeap);
    context->online = 1;
    return STEP_START;
}

u32 Start(MailSettingsContext *context)
{
    // An index outside the table opens the screens, so the lookup below stays in range.
    const u32 index = context->next < MAIL_APP_NONE ? context->next : MAIL_APP_SCREENS;
    const SubApp &app = kSubApps[index];
    context->argument = app.build(context);
    context->running = index;
    // Ending is the default: unless the process or its result function picks another application,
    // Run finds MAIL_APP_NONE and stops.
    context->next = MAIL_APP_NONE;
    const ProcessTemplate *process = app.process == &CodeInputApp ? sKeypad : app.process;
    context->process = context->argument != nullptr
        ? Process_Create(process, context->argument, MAIL_SETTINGS_HEAP)
        : nullptr;
    if (context->process == nullptr) {
        // Out of memory: the sequence cannot go on.
        if (app.result != nullptr && context->argument != nullptr) {
            // Called here for its clean-up, since the result functions free the argument.
            app.result(context);
        }
        // The result functions set next to the screens, so it is reset after the call.
        context->next = MAIL_APP_NONE;
        return STEP_DONE;
    }
    return STEP_RUN;
}

// Steps the sub-application until it reports its end, then picks the next step. The process is
// freed before the result function runs, because that function may free the argument the process
// was using.
u32 Run(MailSettingsContext *context)
{
    if (Process_Run(context->process) == 0) {
        return STEP_RUN;
    }
    Process_Free(context->process);
    context->process = nullptr;
    const SubApp &app = kSubApps[context->running];
    if (app.result != nullptr) {
        app.result(context);
    }
    if (context->next >= MAIL_APP_NONE) {
        return STEP_DONE;
    }
    // For the club application the library is released and STEP_START follows directly. Its result
    // then asks for the screens, whose row has 0 here, and with online now 0 the last line chooses
    // STEP_LOAD_ONLINE. After a keypad online is still 1, so the screens start without a reload.
    if (kSubApps[context->next].releasesOnline != 0) {
        ReleaseOnline(context);
        return STEP_START;
    }
    return context->online != 0 ? STEP_START : STEP_LOAD_ONLINE;
}

u32 Done(MailSettingsContext *)
{
    return STEP_DONE;
}

using StepFn = u32 (*)(MailSettingsContext *context);
const StepFn kSteps[] = { LoadOnline, WaitDriver, Start, Run, Done };

s32 MailSettingsApp_Init(Process *process, u32 *)
{
    // Cleared first, so the early returns below leave no data behind: Main then ends at once and
    // Exit skips its context clean-up.
    process->data = nullptr;
    if (Heap_Create(HEAP_ID_APPLICATION, MAIL_SETTINGS_HEAP, kHeapSize) == 0) {
        return 1;
    }
    Heap_Create(HEAP_ID_SYSTEM, MAIL_SMALL_HEAP, kSmallHeapSize);
    auto *context = static_cast<MailSettingsContext *>(
        Process_AllocData(process, sizeof(MailSettingsContext), MAIL_SETTINGS_HEAP));
    if (context == nullptr) {
        return 1;
    }
    // Zero also selects the first step, STEP_LOAD_ONLINE.
    std::memset(context, 0, sizeof *context);
    auto *args = static_cast<MainArgs *>(Process_GetArgs(process));
    context->save = args != nullptr ? args->saveData : nullptr;
    context->options = context->save != nullptr ? SaveData_GetOptions(context->save) : nullptr;
    // A zero here would count as a digit, so the empty entry needs its end mark written.
    context->firstEntry[0] = kEnd;
    for (String *&s : context->strings) {
        s = String_New(MAIL_ENTRY_SIZE, MAIL_SETTINGS_HEAP);
    }
    context->next = MAIL_APP_SCREENS;
    Sound_SetSceneAndPlayBgm(kSoundScene, kMusic, 1);
    return 1;
}

s32 MailSettingsApp_Main(Process *process, u32 *)
{
    auto *context = static_cast<MailSettingsContext *>(Process_GetData(process));
    if (context == nullptr || context->save == nullptr) {
        return 1;
    }
    // Done ahead of the step on each call, so the connection is served while any sub-application
    // runs with the library loaded, keypads included.
    if (context->online != 0) {
        const MailScreensLibrary *library = MailSettingsScreens_Library();
        library->checkLinkLost();
        library->clientPoll();
        if (WirelessIcon_IsShown()) {
            const u32 level = HLX_GetLinkLevel();
            // Turns the scale round: level 0 gives 3 and level 3 gives 0. The test keeps a level
            // above 3 from wrapping the unsigned subtraction.
            WirelessIcon_SetStrength(level <= 3 ? 3 - level : 0);
        }
    }
    if (context->step > STEP_DONE) {
        context->step = STEP_DONE;
    }
    if (context->step == STEP_DONE) {
        return 1;
    }
    context->step = kSteps[context->step](context);
    return 0;
}

} // namespace

// Also handles a sequence stopped halfway: a sub-application still present is ended and freed
// first, then the online library goes, and the heaps they were allocated from go last.
s32 MailSettingsApp_Exit(Process *process, u32 *)
{
    auto *context = static_cast<MailSettingsContext *>(Process_GetData(process));
    if (context != nullptr) {
        if (context->process != nullptr) {
            Process_End(context->process);
            Process_Free(context->process);
        }
        ReleaseOnline(context);
        for (String *s : context->strings) {
            if (s != nullptr) {
                String_Free(s);
            }
        }
        Process_FreeData(process);
    }
    Heap_Destroy(MAIL_SMALL_HEAP);
    Heap_Destroy(MAIL_SETTINGS_HEAP);
    Main_SetNextProcess(0, &TitleScreen_ProcessTemplate);
    return 1;
}

void MailSettingsApp_SetKeypadForTests(const ProcessTemplate *keypad)
{
    // Null puts the real keypad back.
    sKeypad = keypad != nullptr ? keypad : &CodeInputApp;
}

void MailSettingsApp_SetOnlineMark(void (*mark)(SaveData *save))
{
    sMarkOnline = mark;
}

const ProcessTemplate MailSettingsApp = { MailSettingsApp_Init, MailSettingsApp_Main, MailSettingsApp_Exit, -1 };
