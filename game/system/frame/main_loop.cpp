/*
 * Starts the game's services, queues the first application and then runs frames for ever.
 * Everything hangs on two static blocks, the argument block shared with the applications and the
 * pointer to the link hooks, which falls back to a table that acts as a link already down. Error
 * and reset paths leave the frame for good: a link error shows its screen, and then, like the key
 * combination, ends in Main_SoftReset, which waits for link and card before it resets. The
 * blocking loops call Main_WaitFrame in place of a full frame.
 */
#include "game/system/frame/main_loop.h"

#include "card/card.h"
#include "game/data/creature/voice_recording.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/error_screen.h"
#include "game/system/frame/game_port.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/records/play_time.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "os/os_irq.h"
#include "os/startup/os_reset.h"
#include "pm/pm.h"
#include "reg/reg_system_work.h"

namespace {

constexpr s32 kFirstProcessOverlay = 0;
constexpr u32 kStartUpFonts[] = { 0, 1, 3 };

// The value doubles as the reset parameter, so 0 restarts at the opening and 1 at the continue
// screen.
enum LinkErrorClass : u32 {
    LINK_ERROR_CLASS_DISCONNECT = 0,
    LINK_ERROR_CLASS_FAILURE = 1,
};

struct MainState {
    MainArgs args;
    // Read once at start-up; Main_HandleLidSleep later writes this value back to the sound
    // amplifier's switch.
    u32 firstPowerSwitch;
};

MainState sMain;

// RunFrame takes 0 as "skip the application this frame", so the default must be 1 for a game
// without a link to run.
s32 NoLinkUpdate()
{
    return 1;
}

// Main_SoftReset loops until this is true; a default of false would keep it from ever resetting.
bool NoLinkIsDown()
{
    return true;
}

s32 NoLinkCheckOnlineSettings(u32)
{
    return 0;
}

u32 NoLinkGetErrorKind()
{
    return 0;
}

s32 NoLinkBeginExit()
{
    return 1;
}

s32 NoLinkIsOnlineService()
{
    return 0;
}

const MainLinkHooks kNoLink = {
    NoLinkCheckOnlineSettings, NoLinkUpdate, NoLinkIsDown, NoLinkGetErrorKind, NoLinkBeginExit,
    NoLinkIsOnlineService,
};

const MainLinkHooks *sLink = &kNoLink;
MainFirstProcesses sFirst;

// Advances the frame counter, which is separate from the V-blank count that the interrupt handler
// keeps and WaitHalfRate tests.
void WaitVBlank()
{
    OS_WaitIrq(1, OS_IRQ_VBLANK);
    System_CountFrame();
}

// Picks the first application from the parameter that the last reset left behind. After a link
// failure that is 1, so both screens are set to black and the continue screen is queued; a
// parameter of 0 queues the opening.
void QueueFirstProcess()
{
    switch (OS_GetSystemWork()->resetParameter) {
    case 0:
        sMain.args.resetKind = 0;
        Main_SetNextProcess(kFirstProcessOverlay, sFirst.opening);
        break;
    case 1:
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        sMain.args.resetKind = 1;
        Main_SetNextProcess(kFirstProcessOverlay, sFirst.continueGame);
        break;
    default:
        Debug_AssertFailed();
        break;
    }
}

// The order matters: System_Init makes the heaps that the fonts and the error screens name, and
// the save is loaded before Sound_Init because the sound options come from it.
void StartUp()
{
    System_Init();
    System_InitVram();
    Input_Init();
    System_SetSleepType(0);
    sMain.firstPowerSwitch = 0;
    PM_GetSwitches(&sMain.firstPowerSwitch, nullptr);
    Render3D_ClearSwapRequest();
    Clock_Init();
    Main_ResetProcessSlots();

    Font_InitManager();
    for (u32 font : kStartUpFonts) {
        Font_Load(font, HEAP_ID_APPLICATION);
    }
    sMain.args.word = -1;
    SaveData *save = SaveData_Init();
    sMain.args.saveData = save;
    Main_SetProcessArgs(&sMain.args);
    Sound_Init(save != nullptr ? SaveData_GetOptions(save) : nullptr,
        save != nullptr ? SaveData_GetVoiceRecording(save) : nullptr);
    if (sLink->checkOnlineSettings(HEAP_ID_APPLICATION) == 3) {
        ErrorScreen_ShowNotice(HEAP_ID_APPLICATION, 0);
    }
    // Without a container (its heap was exhausted) there is nothing to save to.
    if (save == nullptr || !SaveData_HasBackupDevice(save)) {
        ErrorScreen_NoBackupDevice(HEAP_ID_SYSTEM);
    }

    QueueFirstProcess();
    if (sFirst.firstEntryFlag != nullptr) {
        *sFirst.firstEntryFlag = 1;
    }
    // Start-up may have spanned many V-blanks; left in the count, they would make the first
    // WaitHalfRate skip its wait.
    System_ClearVBlanksSinceWait();
    // Reads the date and time, so it has to follow Clock_Init.
    Main_SeedRandom();
    BlendFade_Init();
    PlayTime_StopCounting();
}

// With "60Fps" off a game frame takes two V-blanks, unless the frame's work
// already waited for one.
void WaitHalfRate()
{
    // With the switch at 0 and a count of 0, this wait and the one at the end of RunFrame make two
    // V-blanks. If the work ran past a V-blank, the count is already 1 and only the last wait
    // remains.
    if (System_GetVBlanksSinceWait() == 0 && *GamePort_Get()->fps60 == 0) {
        WaitVBlank();
    }
}

bool IsSoftResetHeld()
{
    // The keys as pressed: the L-is-A button mode drops L and R from the
    // remapped words, which would make the reset unreachable there.
    u32 held = Input_GetState()->rawHeld;
    // Comparing with the whole mask demands all four keys: 0x308 held does nothing, while 0x30D
    // resets, since extra keys are ignored.
    return (held & MAIN_SOFT_RESET_KEYS) == MAIN_SOFT_RESET_KEYS && System_GetSoftResetInhibitMask() == 0;
}

void RunFrame()
{
    Main_CheckLinkError();
    Main_HandleLidSleep();
    Input_Update();
    if (IsSoftResetHeld()) {
        Main_SoftReset(0);
    }
    // When the link returns 0, only the application and its task lists are skipped; the clock, the
    // wait and the work after it go on.
    if (sLink->update()) {
        // The update may just have raised an error, which must be caught before the application
        // runs on a broken link.
        Main_CheckLinkError();
        Main_RunProcess();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        WaitHalfRate();
    }
    Clock_Update();
    PlayTime_Update();
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());

    WaitVBlank();
    // Cleared right after the wait, so the count measures only the work of the next frame.
    System_ClearVBlanksSinceWait();
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    Sound_Update();
    SysTask_RunList(SysTask_GetVBlankList());
}

// Error kind 3 has its own message whatever the class. Otherwise a failure gives 5 on the online
// service and 0 elsewhere, and a disconnect gives 6 or 2.
u32 LinkErrorMessageType(u32 kindClass, u32 errorKind)
{
    if (errorKind == 3) {
        return 3;
    }
    if (sLink->isOnlineService()) {
        return kindClass == LINK_ERROR_CLASS_FAILURE ? 5 : 6;
    }
    return kindClass == LINK_ERROR_CLASS_FAILURE ? 0 : 2;
}

} // namespace

void Main_GameLoop()
{
    StartUp();
    for (;;) {
        RunFrame();
    }
}

void Main_WaitFrame()
{
    sLink->update();
    WaitVBlank();
    System_ClearVBlanksSinceWait();
    VBlank_RunCallback();
}

// Whitens both screens, frees the transfer managers and starts closing the link, then waits as
// many frames as that takes. Main_WaitFrame keeps updating the link, without which it might never
// come down.
void Main_SoftReset(u32 parameter)
{
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_WHITE);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_WHITE);
    CharTransfer_Free();
    PlttTransfer_Free();
    if (sLink->beginExit() == 1 && sMain.args.saveData != nullptr) {
        SaveData_CancelIncrementalSave(sMain.args.saveData);
    }
    for (;;) {
        Main_HandleLidSleep();
        // The card request must be finished too, or the reset would cut off a transfer in
        // progress.
        if (sLink->isLinkDown() && CARD_IsRequestDone()) {
            OS_ResetSystem(parameter);
        }
        Main_WaitFrame();
    }
}

void Main_HandleLidSleep()
{
    // The lid always reads open here; only the sound amplifier's switch is
    // kept in step with the power controller.
    u32 first = 1;
    if (PM_GetSwitches(&first, nullptr) == PM_RESULT_SENT && first == 0) {
        PM_SetSwitch(PM_SWITCH_SOUND_AMP, sMain.firstPowerSwitch);
    }
}

void Main_SeedRandom()
{
    RtcDate date;
    RtcTime time;
    Clock_GetDateTime(&date, &time);
    u32 monthDay = static_cast<u32>(date.month) * static_cast<u32>(date.day);
    // The shift by 16 keeps only the low 16 bits of this value, so the sum ends in the seed's top
    // byte and the hour in the byte below. On 12 May at 10:30:20 the sum is 60 + 30 + 20 = 110,
    // which gives 110 and 10 there before the year and frame counter are added.
    u32 upper = (monthDay + static_cast<u32>(time.minute) + static_cast<u32>(time.second)) * 256u
        + static_cast<u32>(time.hour);
    u32 seed = static_cast<u32>(date.year) + (upper << 16) + System_GetFrameCounter();
    RandomMT_Init(seed);
    Random_SetSeed(seed);
}

void Main_CheckLinkError()
{
    // Kinds 1 and 3 count as failures and kind 2 as a disconnect; neither call returns. Any other
    // kind lets the frame go on.
    u32 kind = sLink->getErrorKind();
    if (kind == 1 || kind == 3) {
        Main_ShowLinkErrorAndReset(LINK_ERROR_CLASS_FAILURE, kind);
    }
    if (kind == 2) {
        Main_ShowLinkErrorAndReset(LINK_ERROR_CLASS_DISCONNECT, kind);
    }
}

void Main_ShowLinkErrorAndReset(u32 kindClass, u32 errorKind)
{
    ErrorScreen_ShowLinkError(HEAP_ID_SYSTEM, LinkErrorMessageType(kindClass, errorKind), 0);
    // Main_SoftReset calls beginExit again, so a registered hook must accept a second call.
    sLink->beginExit();
    Main_WaitFrame();
    Sound_Update();
    // An A press already under way must not dismiss the screen at once.
    u32 frames = 0;
    for (;;) {
        Main_HandleLidSleep();
        Input_Update();
        if (frames >= MAIN_LINK_ERROR_MIN_FRAMES && (Input_NewKeys() & INPUT_KEY_A) != 0) {
            break;
        }
        Main_WaitFrame();
        // The count stops at the minimum, so it cannot overflow however long the screen stays up.
        if (frames < MAIN_LINK_ERROR_MIN_FRAMES) {
            frames++;
        }
    }
    Main_SoftReset(kindClass);
}

MainArgs *Main_GetArgs()
{
    return &sMain.args;
}

void Main_SetFirstProcesses(const MainFirstProcesses *first)
{
    // Copied, so the caller's record need not outlive the call, unlike the link hooks below, which
    // are kept by pointer.
    sFirst = first != nullptr ? *first : MainFirstProcesses {};
}

void Main_SetLinkHooks(const MainLinkHooks *hooks)
{
    sLink = hooks != nullptr ? hooks : &kNoLink;
}
