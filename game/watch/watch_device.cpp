/*
 * Runs the lower-screen watch as a state machine that one task advances a step per run, while a
 * second task clears the tile and step pulses. Once set up, a run first polls the side buttons,
 * whose callback leaves an event and a direction in the device, and the current state's function
 * then acts on them. The device calls an applet's init and exit, but the applet itself reports
 * when either has finished, so several steps do nothing but wait for its phase to change. Field
 * queries go through one registered record of function pointers.
 */
#include "game/watch/watch_device.h"

#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/touch_hit.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_display.h"
#include "game/watch/watch_registry.h"
#include "gx/gx_load.h"
#include "sim/sim_assert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kMainPriority = 0;
constexpr u32 kPulsePriority = 4;
constexpr u32 kTouchSamples = 4;
constexpr u32 kSoundFaceBusy = 1646;
constexpr u32 kUpperHoldFrames = 7;
// Runs of RunWaiting between the closed shutter and the applet's end, in which a tap can still
// bring up the number. From 3 the counter drops to 2, 1 and 0, so the third run ends the applet.
constexpr u32 kSwitchWait = 3;
// Steps of WATCH_DEVICE_RUN beyond the switch's own 0 to 4, so StateRun can tell a unit's start
// from a switch.
constexpr u8 kStepUnitEnding = 5;
constexpr u8 kStepUnitStarting = 6;
constexpr u32 kNumberWait = 30;
constexpr u32 kFaceButton = 2;

// The field's own overlay holds every applet's code.
constexpr u8 kOverlayTable[WATCH_APPLET_COUNT][2] = {
    { 0, 0 }, { 23, 0 }, { 1, 0 }, { 2, 0 }, { 11, 0 }, { 17, 0 }, { 4, 0 }, { 5, 0 }, { 6, 0 }, { 10, 0 },
    { 3, 0 }, { 8, 0 }, { 18, 0 }, { 14, 0 }, { 15, 0 }, { 22, 0 }, { 24, 0 }, { 20, 0 }, { 12, 0 }, { 7, 0 },
    { 21, 0 }, { 16, 0 }, { 13, 0 }, { 19, 0 }, { 9, 0 },
};

// The index is the button number OnSideButton receives: 0 upper, 1 lower, 2 the face
// (kFaceButton). Reordering the rows would change which button does what.
const TouchShape kAreas[3] = {
    { { 32, 96, 224, 255 } },
    { { 96, 160, 224, 255 } },
    { { 16, 175, 16, 207 } },
};

// The pointer is kept, not the record's contents, so the registered record must outlive its use.
// Null until registered; callers check both it and the function they want.
const WatchFieldAccess *sField;

// Without a registered record, a hasTask function or a field system the field counts as free, so
// the watch still works.
bool FieldBusy(const WatchDevice *device)
{
    return sField != nullptr && sField->hasTask != nullptr && device->fieldSystem != nullptr
        && sField->hasTask(device->fieldSystem);
}

// Step numbers belong to a state, so a new state must begin at its step 0.
void SetState(WatchDevice *device, u8 state)
{
    device->state = state;
    device->step = 0;
}

// A foreign block's current applet beyond the registry runs applet 0.
u32 CurrentApplet(const WatchDevice *device)
{
    const u32 id = WatchSaveData_GetCurrentApplet(device->watch);
    // The saved id is left as it is; the fallback is worked out again on each call.
    if (id >= WATCH_APPLET_COUNT) {
        SIM_DebugLog("watch: saved applet %u is no applet; applet 0 runs\n", id);
        return 0;
    }
    return id;
}

void LoadApplet(WatchDevice *device, u32 id)
{
    // UnloadApplet must have set this back to -1 before a switch, or the old id and overlay would
    // stay while the new applet is entered.
    if (device->loadedApplet < 0) {
        for (const auto &row : kOverlayTable) {
            // The rows are not in id order, so the overlay is found by comparing ids, not by
            // indexing.
            if (row[0] == id) {
                device->overlay = row[1];
            }
        }
        device->loadedApplet = static_cast<s32>(id);
    }
    WatchRegistry_Enter(device, id);
}

void UnloadApplet(WatchDevice *device)
{
    device->loadedApplet = -1;
}

// A failed init leaves no applet: a blank face, and the device goes on.
void StartApplet(WatchDevice *device, u32 id)
{
    // Only one applet may exist at a time: the previous one must have reported its end first.
    if (device->appletPhase != WATCH_APPLET_NONE) {
        Debug_AssertFailed();
        return;
    }
    device->appletWork = nullptr;
    // After a failure the phase stays WATCH_APPLET_NONE. AppletReady accepts that and EndApplet
    // ignores it, so opening, switching and closing pass through their usual steps without an
    // applet.
    if (device->init == nullptr || device->init(&device->appletWork, device, device->fieldBgConfig, id) == 0) {
        SIM_DebugLog("watch: applet %u did not start\n", id);
        device->appletWork = nullptr;
        WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 0);
        WatchDevice_LoadThemePalette(device, 0, 0);
        return;
    }
    // Set after init has returned, so an applet must report itself ready later, not from within
    // init, where the phase is still WATCH_APPLET_NONE.
    device->appletPhase = WATCH_APPLET_INITIALISING;
}

// No applet counts as ready too; otherwise a failed init would keep the shutter shut for good.
bool AppletReady(const WatchDevice *device)
{
    return device->appletPhase == WATCH_APPLET_RUNNING || device->appletPhase == WATCH_APPLET_NONE;
}

// Does nothing unless the applet runs, so callers need not check for a failed start, and exit is
// not called again for an applet that is already ending.
void EndApplet(WatchDevice *device)
{
    if (device->appletPhase != WATCH_APPLET_RUNNING) {
        return;
    }
    // Set before exit is called, so that an exit which reports its end at once meets the phase
    // WatchDevice_NotifyAppletEnded expects.
    device->appletPhase = WATCH_APPLET_ENDING;
    if (device->exit != nullptr) {
        device->exit(device->appletWork);
    }
}

bool SwitchPressed(const WatchDevice *device)
{
    return device->sideButtonEvent == WATCH_BUTTON_RELEASED || device->sideButtonEvent == WATCH_BUTTON_HOLD_0;
}

// The display was given the address of switchTarget, so this has to run before a number command
// that should show the new id. The direction is that of the latest side button event, not
// necessarily of the tap that began the switch.
void MoveSaved(WatchDevice *device)
{
    device->switchTarget = device->direction != 0 ? WatchSaveData_NextApplet(device->watch)
                                                  : WatchSaveData_PreviousApplet(device->watch);
}

// Start-up in four steps: set up the display, start the saved applet, open once it is ready, then
// wait for the opening to finish. The applet is started only after the setup command is done.
void StateStart(WatchDevice *device)
{
    switch (device->step) {
    case 0:
        WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_SETUP);
        device->step = 1;
        break;
    case 1:
        if (WatchDisplay_IsCommandDone(device->display, WATCH_DISPLAY_SETUP) != 0) {
            const u32 id = CurrentApplet(device);
            LoadApplet(device, id);
            StartApplet(device, id);
            device->step = 2;
        }
        break;
    case 2:
        if (AppletReady(device)) {
            WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_OPEN_FIRST);
            device->step = 3;
        }
        break;
    default:
        if (WatchDisplay_IsCommandDone(device->display, WATCH_DISPLAY_OPEN_FIRST) != 0) {
            SetState(device, WATCH_DEVICE_RUN);
        }
        break;
    }
}

void RunIdle(WatchDevice *device)
{
    if (!FieldBusy(device) && SwitchPressed(device)) {
        device->repeatPress = 0;
        // Silences the applet's buttons, touches, sounds and cries until StateStartNext has opened
        // the display again.
        device->switching = 1;
        WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_CLOSE);
        device->step = 1;
    }
}

// Waits for the shutter, noting further taps on the way. One tap moves the selection by one and
// goes to the short wait; with a second tap it still moves by one, but the number is shown and
// later taps move it on.
void RunClosing(WatchDevice *device)
{
    if (SwitchPressed(device)) {
        device->repeatPress = 1;
    }
    if (WatchDisplay_IsIdle(device->display) == 0) {
        return;
    }
    MoveSaved(device);
    if (device->repeatPress != 0) {
        WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_NUMBER_SHOW);
        device->counter = kNumberWait;
        device->repeatPress = 0;
        device->step = 4;
    } else {
        device->counter = kSwitchWait;
        device->step = 2;
    }
}

// Last chance to tap again before the applet ends. The tap that brings up the number here does not
// move the selection, which RunClosing has already moved.
void RunWaiting(WatchDevice *device)
{
    if (SwitchPressed(device)) {
        WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_NUMBER_SHOW);
        device->counter = kNumberWait;
        device->step = 4;
        return;
    }
    if (device->counter > 0) {
        device->counter--;
    }
    if (device->counter == 0) {
        EndApplet(device);
        device->step = 3;
    }
}

// Each tap moves the selection by one and restarts the 30-run wait, so the applet ends only after
// 30 runs without a tap. Applets passed over on the way are not started.
void RunNumber(WatchDevice *device)
{
    if (SwitchPressed(device)) {
        MoveSaved(device);
        device->counter = kNumberWait;
        WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_NUMBER_SET);
        return;
    }
    if (device->counter > 0) {
        device->counter--;
    }
    if (device->counter == 0) {
        WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_NUMBER_REMOVE);
        EndApplet(device);
        device->step = 3;
    }
}

void StateRun(WatchDevice *device)
{
    switch (device->step) {
    case 0:
        RunIdle(device);
        break;
    case 1:
        RunClosing(device);
        break;
    case 2:
        RunWaiting(device);
        break;
    case 4:
        RunNumber(device);
        break;
    case kStepUnitEnding:
        // The entry runs only once the old applet has ended, because it replaces the callbacks. It
        // stands in for LoadApplet, so loadedApplet keeps the current registry id.
        if (device->appletPhase == WATCH_APPLET_NONE) {
            device->unitEntry(device);
            StartApplet(device, CurrentApplet(device));
            device->step = kStepUnitStarting;
        }
        break;
    case kStepUnitStarting:
        // Side button taps are ignored until the unit is ready, since only step 0 looks at them.
        if (AppletReady(device)) {
            device->step = 0;
        }
        break;
    default:
        // Step 3, reached from RunWaiting and RunNumber: the old applet must be gone before its id
        // is dropped and the scratch buffer cleared.
        if (device->appletPhase == WATCH_APPLET_NONE) {
            UnloadApplet(device);
            ScratchBuffer_Clear();
            SetState(device, WATCH_DEVICE_START_NEXT);
        }
        break;
    }
}

void StateStartNext(WatchDevice *device)
{
    switch (device->step) {
    case 0: {
        // Makes OnSideButton show the disabled images and drop presses until the display is open.
        device->startingNext = 1;
        const u32 id = CurrentApplet(device);
        LoadApplet(device, id);
        StartApplet(device, id);
        device->step = 1;
        break;
    }
    case 1:
        if (AppletReady(device)) {
            WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_OPEN);
            device->step = 2;
        }
        break;
    default:
        if (WatchDisplay_IsCommandDone(device->display, WATCH_DISPLAY_OPEN) != 0) {
            // Cleared only when the opening is done, so the new applet gets no touches behind a
            // moving shutter.
            device->switching = 0;
            device->startingNext = 0;
            SetState(device, WATCH_DEVICE_RUN);
        }
        break;
    }
}

// Ends the applet, then frees the display, then stops touch sampling. The order matters because an
// applet draws through the display's sprite pool and BG configuration.
void StateClose(WatchDevice *device)
{
    switch (device->step) {
    case 0:
        // EndApplet would ignore an applet that is still initialising, so closing waits until it
        // runs and ends it then.
        if (device->appletPhase == WATCH_APPLET_INITIALISING) {
            device->step = 1;
            break;
        }
        EndApplet(device);
        device->step = 2;
        break;
    case 1:
        if (device->appletPhase == WATCH_APPLET_RUNNING) {
            EndApplet(device);
            device->step = 2;
        }
        break;
    case 2:
        if (device->appletPhase == WATCH_APPLET_NONE) {
            WatchDisplay_StartCommand(device->display, WATCH_DISPLAY_FREE);
            device->step = 3;
        }
        break;
    default:
        if (WatchDisplay_IsIdle(device->display) != 0) {
            UnloadApplet(device);
            // Pairs with the start of sampling in WatchDevice_New.
            TouchScreen_StopSampling();
            SetState(device, WATCH_DEVICE_ENDED);
        }
        break;
    }
}

// Indexed by WatchDeviceState, so the order must follow the enum. WATCH_DEVICE_ENDED has no entry;
// MainTask handles it before the lookup.
void (*const kStates[])(WatchDevice *) = { StateStart, StateRun, StateStartNext, StateClose };

// Gives -1 for states that change no image, which the caller tests before sending a command.
s32 ImageFor(u32 button, u32 state, bool disabled)
{
    if (state == WATCH_BUTTON_LEFT) {
        return button == 0 ? WATCH_DISPLAY_UPPER_RELEASED : WATCH_DISPLAY_LOWER_RELEASED;
    }
    if (state == WATCH_BUTTON_ENTERED) {
        if (disabled) {
            return button == 0 ? WATCH_DISPLAY_UPPER_DISABLED : WATCH_DISPLAY_LOWER_DISABLED;
        }
        return button == 0 ? WATCH_DISPLAY_UPPER_PRESSED : WATCH_DISPLAY_LOWER_PRESSED;
    }
    return -1;
}

// Turns a button callback into the device's event and direction for this run. The face only
// updates touchHeld and gives the busy sound; it leaves the side button event alone.
void OnSideButton(u32 button, u32 event, u32 state, void *userData)
{
    auto *device = static_cast<WatchDevice *>(userData);
    const bool busy = FieldBusy(device);
    if (busy || state == WATCH_BUTTON_LEFT) {
        device->touchHeld = 0;
    } else if (state == WATCH_BUTTON_ENTERED) {
        device->touchHeld = 1;
    }
    if (button == kFaceButton) {
        if (busy && state == WATCH_BUTTON_ENTERED) {
            Sound_PlayEffect(kSoundFaceBusy);
        }
        return;
    }
    const bool disabled = busy || device->startingNext != 0;
    if (state == WATCH_BUTTON_ENTERED && disabled) {
        event = WATCH_BUTTON_NONE;
    }
    const s32 image = ImageFor(button, state, disabled);
    // Remembers the last accepted press image, pressed or disabled, and skips the release images.
    // The code below uses it to tell how the touch began.
    if (image >= 0 && WatchDisplay_TryCommand(device->display, image) != 0 && image != WATCH_DISPLAY_UPPER_RELEASED
        && image != WATCH_DISPLAY_LOWER_RELEASED) {
        device->lastPressedImage = image;
    }
    const s32 last = device->lastPressedImage;
    // Sliding off a button that was shown pressed counts as a tap.
    if (event == WATCH_BUTTON_SLID_OFF && (last == WATCH_DISPLAY_UPPER_PRESSED || last == WATCH_DISPLAY_LOWER_PRESSED)) {
        event = WATCH_BUTTON_RELEASED;
    } else if (event == WATCH_BUTTON_RELEASED
        && (last == WATCH_DISPLAY_UPPER_DISABLED || last == WATCH_DISPLAY_LOWER_DISABLED)) {
        // A touch that began disabled does not count on release, even if the device has become
        // free meanwhile. Pressed during the opening and released after it, the button switches
        // nothing.
        event = WATCH_BUTTON_NONE;
    } else if (event == WATCH_BUTTON_HOLD_0) {
        // The hold has already counted as the tap, so the button is locked until the stylus is
        // lifted.
        WatchButtons_LockUntilRelease(device->sideButtons, 0);
    }
    device->sideButtonEvent = event;
    device->direction = button == 1 ? 1 : 0;
}

// The device itself lies in WATCH_DEVICE_HEAP, so it must be freed, and no longer used, before
// this is called.
void DestroyHeaps()
{
    if (Heap_Exists(WATCH_APPLET_HEAP)) {
        Heap_Destroy(WATCH_APPLET_HEAP);
    }
    if (Heap_Exists(WATCH_DEVICE_HEAP)) {
        Heap_Destroy(WATCH_DEVICE_HEAP);
    }
}

// Shared by the normal end and a failed WatchDevice_New, so parts may not have been made. The
// pulse task goes first because it writes to the device.
void FreeParts(WatchDevice *device)
{
    if (device->pulseTask != nullptr) {
        SysTask_Remove(device->pulseTask);
        device->pulseTask = nullptr;
    }
    WatchButtons_Free(device->sideButtons);
    device->sideButtons = nullptr;
    UnloadApplet(device);
    WatchDisplay_Free(device->display);
    device->display = nullptr;
}

void MainTask(SysTask *task, void *data)
{
    auto *device = static_cast<WatchDevice *>(data);
    if (device->state == WATCH_DEVICE_ENDED) {
        // Clearing the owner's slot is how the field learns of the end, through
        // WatchDevice_IsClosed. After Heap_Free below, only the task handle may still be used.
        if (device->ownerSlot != nullptr) {
            *device->ownerSlot = nullptr;
        }
        FreeParts(device);
        Heap_Free(device);
        SysTask_Remove(task);
        DestroyHeaps();
        return;
    }
    if (device->state != WATCH_DEVICE_START) {
        // An event lasts one run: it is cleared, perhaps set again by OnSideButton during the
        // update, and read by the state function right after.
        device->sideButtonEvent = WATCH_BUTTON_NONE;
        WatchButtons_Update(device->sideButtons);
    }
    kStates[device->state](device);
}

// A pulse set by WatchDevice_Notify can be seen until the next run of this task.
void PulseTask(SysTask *, void *data)
{
    auto *device = static_cast<WatchDevice *>(data);
    device->tilePulse = 0;
    device->stepPulse = 0;
}

// Makes both heaps or neither. Existing heaps are refused, not reused, which also keeps a second
// device from starting beside the first.
bool MakeHeaps()
{
    if (Heap_Exists(WATCH_DEVICE_HEAP) || Heap_Exists(WATCH_APPLET_HEAP)) {
        SIM_DebugLog("watch: heaps 7 and 8 are taken\n");
        return false;
    }
    if (Heap_Create(HEAP_ID_APPLICATION, WATCH_DEVICE_HEAP, WATCH_HEAP_SIZE) == 0) {
        return false;
    }
    if (Heap_Create(HEAP_ID_APPLICATION, WATCH_APPLET_HEAP, WATCH_HEAP_SIZE) == 0) {
        Heap_Destroy(WATCH_DEVICE_HEAP);
        return false;
    }
    return true;
}

} // namespace

bool WatchDevice_HasGraphics()
{
    static bool told = false;
    // Looked up on each call; only the log message is limited to one.
    if (Archive_Exists(WATCH_ARCHIVE)) {
        return true;
    }
    if (!told) {
        SIM_DebugLog("watch: archive 12 is missing; the watch draws nothing\n");
        told = true;
    }
    return false;
}

void WatchDevice_ShowSubLayers(u32 mask, u32 on)
{
    if (WatchDevice_HasGraphics()) {
        Display_ToggleSubLayers(mask, on);
    }
}

void WatchDevice_RegisterFieldAccess(const WatchFieldAccess *access)
{
    sField = access;
}

SysTask *WatchDevice_New(FieldSystem *fieldSystem, void **ownerSlot, SaveData *saveData, BgConfig *fieldBgConfig,
    OamManager *subOamManager)
{
    if (saveData == nullptr || !MakeHeaps()) {
        return nullptr;
    }
    auto *device = static_cast<WatchDevice *>(Heap_AllocFromHead(WATCH_DEVICE_HEAP, sizeof(WatchDevice)));
    if (device == nullptr) {
        DestroyHeaps();
        return nullptr;
    }
    // Zero is also WATCH_DEVICE_START and WATCH_APPLET_NONE, so this sets the starting state. Only
    // fields where 0 would be a valid value are set to -1 below.
    std::memset(device, 0, sizeof *device);
    if (ownerSlot != nullptr) {
        *ownerSlot = device;
    }
    device->ownerSlot = ownerSlot;
    device->fieldSystem = fieldSystem;
    device->saveData = saveData;
    device->watch = SaveData_GetWatchSaveData(saveData);
    device->fieldBgConfig = fieldBgConfig;
    device->oamManager = subOamManager;
    device->loadedApplet = -1;
    device->lastPressedImage = -1;
    // The slot is already filled here, and the display keeps in touch with the device through the
    // address of switchTarget, so the device must not move.
    device->display = WatchDisplay_New(device, subOamManager, &device->switchTarget);
    device->sideButtons = device->display != nullptr
        ? WatchButtons_New(kAreas, 3, OnSideButton, device, WATCH_DEVICE_HEAP)
        : nullptr;
    if (device->sideButtons != nullptr) {
        WatchButtons_SetHoldMark(device->sideButtons, 0, 0, kUpperHoldFrames);
        device->pulseTask = SysTask_Create(PulseTask, device, kPulsePriority);
        device->mainTask = SysTask_Create(MainTask, device, kMainPriority);
    }
    // One test covers a failed display, failed buttons and a failed task, since mainTask stays
    // null from the memset in each case. Everything made so far is undone, the slot included.
    if (device->mainTask == nullptr) {
        if (ownerSlot != nullptr) {
            *ownerSlot = nullptr;
        }
        FreeParts(device);
        Heap_Free(device);
        DestroyHeaps();
        return nullptr;
    }
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(kTouchSamples);
    return device->mainTask;
}

void WatchDevice_RequestClose(WatchDevice *device)
{
    // Works from any earlier state, even in the middle of a switch. A repeated request is ignored,
    // so it cannot restart a close under way.
    if (device != nullptr && device->state < WATCH_DEVICE_CLOSE) {
        SetState(device, WATCH_DEVICE_CLOSE);
    }
}

u32 WatchDevice_IsClosed(const WatchDevice *device)
{
    return device == nullptr ? 1 : 0;
}

void WatchDevice_Notify(WatchDevice *device, u32 event)
{
    if (device == nullptr) {
        return;
    }
    switch (event) {
    case WATCH_EVENT_NEW_TILE:
        device->tilePulse = 1;
        break;
    case WATCH_EVENT_BEFORE_SAVE:
        // An applet that is still initialising or already ending gets no notice.
        if (device->appletPhase == WATCH_APPLET_RUNNING && device->event != nullptr) {
            device->event(device->eventUserData, WATCH_EVENT_BEFORE_SAVE);
        }
        break;
    case WATCH_EVENT_STEP: {
        u32 steps = WatchSaveData_GetStepCount(device->watch) + 1;
        // The count wraps to 0 past the limit: at 99999 the next step gives 100000, which is
        // stored as 0.
        if (steps > WATCH_STEP_LIMIT) {
            steps = 0;
        }
        WatchSaveData_SetStepCount(device->watch, steps);
        device->stepPulse = 1;
        break;
    }
    default:
        break;
    }
}

u32 WatchDevice_IsTouchHeld(const WatchDevice *device)
{
    // The field is asked again because touchHeld changes only in the button callback and may date
    // from before a field task began.
    return device != nullptr && device->touchHeld != 0 && !FieldBusy(device) ? 1 : 0;
}

s32 WatchDevice_GetRunningApplet(const WatchDevice *device)
{
    // The id is set before init runs and stays after a failed init, so a value other than -1 does
    // not prove that an applet is running.
    return device != nullptr ? device->loadedApplet : -1;
}

u32 WatchDevice_StartUnit(WatchDevice *device, WatchAppletEntryFunc entry)
{
    // Step 0 rules out a switch or another unit start in progress.
    if (device == nullptr || entry == nullptr || device->state != WATCH_DEVICE_RUN || device->step != 0
        || device->switching != 0 || device->appletPhase != WATCH_APPLET_RUNNING) {
        return 0;
    }
    // Stored for StateRun, which calls it once the old applet has reported its end.
    device->unitEntry = entry;
    EndApplet(device);
    device->step = kStepUnitEnding;
    return 1;
}

// Also drops the event callback, whose user data may belong to the previous applet. A new applet
// must therefore call WatchDevice_SetEventCallback after this, not before.
void WatchDevice_SetAppletCallbacks(WatchDevice *device, WatchAppletInitFunc init, WatchAppletExitFunc exit)
{
    device->init = init;
    device->exit = exit;
    device->event = nullptr;
    device->eventUserData = nullptr;
}

void WatchDevice_SetEventCallback(WatchDevice *device, WatchAppletEventFunc callback, void *userData)
{
    device->event = callback;
    device->eventUserData = userData;
}

void WatchDevice_NotifyAppletReady(WatchDevice *device)
{
    if (device->appletPhase != WATCH_APPLET_INITIALISING) {
        Debug_AssertFailed();
        return;
    }
    device->appletPhase = WATCH_APPLET_RUNNING;
}

void WatchDevice_NotifyAppletEnded(WatchDevice *device)
{
    // Unlike in WatchDevice_NotifyAppletReady, the phase is reset even after the assertion.
    if (device->appletPhase != WATCH_APPLET_ENDING) {
        Debug_AssertFailed();
    }
    device->appletPhase = WATCH_APPLET_NONE;
    // Only forgets the pointer; releasing the work is left to the applet.
    device->appletWork = nullptr;
}

void WatchDevice_UpdateButtons(WatchDevice *device, WatchButtons *buttons)
{
    // Skipping the update means the applet's button callbacks are not driven while the field is
    // busy or a switch runs.
    if (!FieldBusy(device) && device->switching == 0) {
        WatchButtons_Update(buttons);
    }
}

u32 WatchDevice_IsFieldBusy(const WatchDevice *device)
{
    return FieldBusy(device) ? 1 : 0;
}

u32 WatchDevice_GetStepTick(const WatchDevice *device)
{
    return device->stepPulse;
}

u32 WatchDevice_GetMapTick(const WatchDevice *device)
{
    return device->tilePulse;
}

u32 WatchDevice_GetNewTouch(const WatchDevice *device, u32 *x, u32 *y)
{
    u32 px = 0;
    u32 py = 0;
    // The point is read into locals, so the caller's x and y stay untouched when 0 is returned.
    if (device->switching != 0 || FieldBusy(device) || Touch_GetPressedPosition(&px, &py) == 0 || px < 16 || px > 206
        || py < 16 || py > 174) {
        return 0;
    }
    *x = px;
    *y = py;
    return 1;
}

u32 WatchDevice_GetNearbyHiddenItems(const WatchDevice *device, WatchHiddenItem *items, u32 capacity)
{
    if (sField == nullptr || sField->nearbyHiddenItems == nullptr || device->fieldSystem == nullptr) {
        return 0;
    }
    const u32 count = sField->nearbyHiddenItems(device->fieldSystem, items, capacity);
    // Limits the count to what the caller's array can hold: with a capacity of 4 a reported 6
    // becomes 4.
    return count < capacity ? count : capacity;
}

void WatchDevice_GetPlayerBlock(const WatchDevice *device, s32 *blockX, s32 *blockZ)
{
    *blockX = 0;
    *blockZ = 0;
    // The outputs are zeroed first, so the caller gets block (0, 0) when the field cannot answer.
    if (sField != nullptr && sField->playerBlock != nullptr && device->fieldSystem != nullptr) {
        sField->playerBlock(device->fieldSystem, blockX, blockZ);
    }
}

u32 WatchDevice_IsPlaceUnlocked(const WatchDevice *device, u32 i)
{
    return sField != nullptr && sField->isPlaceUnlocked != nullptr && device->fieldSystem != nullptr
            && sField->isPlaceUnlocked(device->fieldSystem, i)
        ? 1
        : 0;
}

u32 WatchDevice_IsMapType5(const WatchDevice *device)
{
    return sField != nullptr && sField->isMapType5 != nullptr && device->fieldSystem != nullptr
            && sField->isMapType5(device->fieldSystem)
        ? 1
        : 0;
}

u32 WatchDevice_StartBeaconScan(const WatchDevice *device)
{
    return sField != nullptr && sField->startBeaconScan != nullptr && device->fieldSystem != nullptr
        ? sField->startBeaconScan(device->fieldSystem)
        : 0;
}

// Takes no device, as this query needs no field system; the registered record is enough.
u32 WatchDevice_IsBeaconScanning()
{
    return sField != nullptr && sField->isBeaconScanning != nullptr ? sField->isBeaconScanning() : 0;
}

void WatchDevice_StopBeaconScan()
{
    if (sField != nullptr && sField->stopBeaconScan != nullptr) {
        sField->stopBeaconScan();
    }
}

u32 WatchDevice_IsLinkActive()
{
    return sField != nullptr && sField->isLinkActive != nullptr ? sField->isLinkActive() : 0;
}

u32 WatchDevice_SumBeaconCounts(u32 code)
{
    return sField != nullptr && sField->sumBeaconCounts != nullptr ? sField->sumBeaconCounts(code) : 0;
}

WatchSaveData *WatchDevice_GetWatchSaveData(WatchDevice *device)
{
    return device->watch;
}

u32 WatchDevice_GetHeldTouch(const WatchDevice *device, u32 *x, u32 *y)
{
    u32 px = 0;
    u32 py = 0;
    if (device->switching != 0 || FieldBusy(device) || Touch_GetHeldPosition(&px, &py) == 0 || px < 16 || px > 206
        || py < 16 || py > 174) {
        return 0;
    }
    *x = px;
    *y = py;
    return 1;
}

SaveData *WatchDevice_GetSaveData(WatchDevice *device)
{
    return device->saveData;
}

u32 WatchDevice_GetChainCount(const WatchDevice *device)
{
    return sField != nullptr && sField->chainCount != nullptr && device->fieldSystem != nullptr
        ? sField->chainCount(device->fieldSystem)
        : 0;
}

u32 WatchDevice_GetChainSpecies(const WatchDevice *device)
{
    return sField != nullptr && sField->chainSpecies != nullptr && device->fieldSystem != nullptr
        ? sField->chainSpecies(device->fieldSystem)
        : 0;
}

u32 WatchDevice_GetBestChainSpecies(const WatchDevice *device, u32 i)
{
    return sField != nullptr && sField->bestChainSpecies != nullptr && device->fieldSystem != nullptr
        ? sField->bestChainSpecies(device->fieldSystem, i)
        : 0;
}

u32 WatchDevice_GetBestChainLength(const WatchDevice *device, u32 i)
{
    return sField != nullptr && sField->bestChainLength != nullptr && device->fieldSystem != nullptr
        ? sField->bestChainLength(device->fieldSystem, i)
        : 0;
}

u32 WatchDevice_GetDayCareLevel(const DayCareSlot *slot)
{
    return sField != nullptr && sField->dayCareLevel != nullptr ? sField->dayCareLevel(slot) : 0;
}

u32 WatchDevice_GetCompatibilityLevel(const BoxCreatureRecord *first, const BoxCreatureRecord *second)
{
    return sField != nullptr && sField->compatibilityLevel != nullptr ? sField->compatibilityLevel(first, second) : 3;
}

void WatchDevice_PlaySound(const WatchDevice *device, u32 id)
{
    if (device->switching == 0 && !FieldBusy(device)) {
        Sound_PlayEffect(id);
    }
}

void WatchDevice_PlayCry(const WatchDevice *device, u32 species, u32 form)
{
    if (device->switching == 0 && !FieldBusy(device)) {
        Sound_PlayCreatureCry(species, form);
    }
}

WatchSpritePool *WatchDevice_GetSpritePool(WatchDevice *device)
{
    return device->display->pool;
}

// The display's own configuration, not the field's one that was passed to WatchDevice_New and goes
// to init.
BgConfig *WatchDevice_GetBgConfig(WatchDevice *device)
{
    return device->display->bgConfig;
}

// The two targets use different units: bgSlot is a palette number, objOffset an offset in bytes.
void WatchDevice_LoadThemePalette(WatchDevice *device, u32 bgSlot, u32 objOffset)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    const u16 *palette = WatchDisplay_GetThemePalette(device->display, WatchSaveData_GetColor(device->watch), 0);
    // A palette is 16 colours of 2 bytes, 32 bytes in all. Slots wrap at 16, so slot 17 loads at
    // byte 32, like slot 1.
    GX_LoadSubBgPalette(palette, (bgSlot % 16) * 32, 32);
    // Capped at 480, because 480 + 32 reaches exactly the end of the 512-byte OBJ palette.
    GX_LoadSubObjPalette(palette, std::min<u32>(objOffset, 480), 32);
}

void WatchDevice_LoadThemeAltPalette(WatchDevice *device)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    const u16 *palette = WatchDisplay_GetThemePalette(device->display, WatchSaveData_GetColor(device->watch), 1);
    GX_LoadSubBgPalette(palette, 0, 32);
    GX_LoadSubObjPalette(palette, 0, 32);
}

// The destination needs room for 16 colours. Nothing is loaded into the hardware, and the archive
// is not checked for here.
void WatchDevice_CopyThemePalette(WatchDevice *device, u16 *destination)
{
    std::memcpy(destination, WatchDisplay_GetThemePalette(device->display, WatchSaveData_GetColor(device->watch), 0),
        16 * sizeof(u16));
}

void WatchDevice_InitAppletLayer(WatchDevice *device)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    // Filled in by position, so the values depend on the field order of BgTemplate. The 2048 bytes
    // are 32 x 32 map entries of 2 bytes each.
    const BgTemplate layer = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 14, 0, 0, 2, 0, 0 };
    BgConfig *config = WatchDevice_GetBgConfig(device);
    Bg_InitLayer(config, WATCH_APPLET_LAYER, &layer, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, WATCH_APPLET_LAYER);
}
