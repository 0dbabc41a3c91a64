/*
 * Counts either the saved steps or the player's taps, with one button drawn up or down. A touch
 * callback only records the latest event; the task's run state acts on it, changes the count and
 * starts the display commands. The display holds pointers to the count and the button's position,
 * so both are set before a command starts. Steps live in the watch save data, while the tally is
 * loaded from the scratch buffer at the start and stored there at the end.
 */
#include "game/watch/counters/counter_applet.h"

#include "game/data/world/watch_save_data.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"

namespace {

constexpr u32 kTallyLimit = 9999;

enum CounterState : u8 {
    COUNTER_START = 0,
    COUNTER_RUN = 1,
    COUNTER_END = 2,
};

const CounterKind kStepKind = { 5, 80, 49, 48, 50, 51, 52 };
const CounterKind kTallyKind = { 4, 88, 44, 43, 45, 46, 47 };

const TouchShape kButton[1] = { { { 100, 156, 82, 146 } } };

// mode is 0 while the button waits for a press and 1 while it is held. The display points at count
// and buttonUp, so it is freed before this block.
struct CounterWork {
    u8 state;
    u8 mode;
    u8 quit;
    u8 step;
    u32 count;
    u32 buttonUp;
    CounterDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    u32 lastEvent;
    u32 tally;
    s32 appletId;
    WatchSaveData *watch;
};

// With quit set, the end state replaces the one asked for, so an exit during setup is not lost.
void Enter(CounterWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(COUNTER_END) : state;
    work->step = 0;
}

bool StateStart(CounterWork *work)
{
    if (work->step == 0) {
        CounterDisplay_Start(work->display, COUNTER_DISPLAY_SETUP);
        work->step = 1;
    } else if (CounterDisplay_IsIdle(work->display) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        Enter(work, COUNTER_RUN);
    }
    return false;
}

// A tap adds 1 to the tally, and 9999 goes back to 0. On the step counter it clears the saved
// steps as well as count, as the next step would otherwise bring the old number back.
void Tap(CounterWork *work)
{
    if (work->tally != 0) {
        work->count = work->count >= kTallyLimit ? 0 : work->count + 1;
    } else {
        work->count = 0;
        WatchSaveData_SetStepCount(work->watch, 0);
    }
}

bool StateRun(CounterWork *work)
{
    if (work->quit != 0) {
        Enter(work, COUNTER_END);
        return false;
    }
    if (work->mode == 0) {
        // A press is taken before a step in the same run and only lowers the button; the count
        // waits for the release.
        if (work->lastEvent == WATCH_BUTTON_PRESSED) {
            work->buttonUp = 0;
            CounterDisplay_Start(work->display, COUNTER_DISPLAY_BUTTON);
            // Cleared so that the next run does not take the same event again.
            work->lastEvent = WATCH_BUTTON_NONE;
            work->mode = 1;
        } else if (work->tally == 0 && WatchDevice_GetStepTick(work->device) != 0) {
            work->count = WatchSaveData_GetStepCount(work->watch);
            CounterDisplay_Start(work->display, COUNTER_DISPLAY_COUNT);
        }
        return false;
    }
    // Sliding off lifts the button without a tap, so a press can be called off. Steps are not
    // looked at while the button is held.
    if (work->lastEvent == WATCH_BUTTON_SLID_OFF) {
        work->buttonUp = 1;
        CounterDisplay_Start(work->display, COUNTER_DISPLAY_BUTTON);
        work->lastEvent = WATCH_BUTTON_NONE;
        work->mode = 0;
    } else if (work->lastEvent == WATCH_BUTTON_RELEASED) {
        work->buttonUp = 1;
        Tap(work);
        CounterDisplay_Start(work->display, COUNTER_DISPLAY_BUTTON);
        CounterDisplay_Start(work->display, COUNTER_DISPLAY_COUNT);
        work->lastEvent = WATCH_BUTTON_NONE;
        work->mode = 0;
    }
    return false;
}

bool StateEnd(CounterWork *work)
{
    if (work->step == 0) {
        CounterDisplay_Start(work->display, COUNTER_DISPLAY_FREE);
        work->step = 1;
        return false;
    }
    // A button or count drawing may still be running, so the wait is for all commands.
    return CounterDisplay_IsIdle(work->display) != 0;
}

bool (*const kStates[])(CounterWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<CounterWork *>(data);
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // The tally is stored only here, under the applet's number and before the work is freed. The
    // step count needs no storing, as a reset writes it at once.
    if (work->tally != 0) {
        ScratchBuffer_Store(work->appletId, &work->count, sizeof work->count);
    }
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    CounterDisplay_Free(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    if (button == 0) {
        static_cast<CounterWork *>(userData)->lastEvent = event;
    }
}

u32 Init(void **workSlot, WatchDevice *device, u32 appletId, bool tally)
{
    auto *work = static_cast<CounterWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CounterWork)));
    if (work == nullptr) {
        return 0;
    }
    *work = {};
    work->device = device;
    work->watch = WatchDevice_GetWatchSaveData(device);
    work->tally = tally ? 1 : 0;
    work->appletId = static_cast<s32>(appletId);
    work->buttonUp = 1;
    if (tally) {
        // A failed load or a value above 9999 starts the tally at 0; 9999 itself is kept.
        if (ScratchBuffer_Load(work->appletId, &work->count, sizeof work->count) == 0 || work->count > kTallyLimit) {
            work->count = 0;
        }
    } else {
        work->count = WatchSaveData_GetStepCount(work->watch);
    }
    work->display = CounterDisplay_New(device, tally ? &kTallyKind : &kStepKind, &work->count, &work->buttonUp);
    work->buttons = work->display != nullptr ? WatchButtons_New(kButton, 1, OnButton, work, WATCH_APPLET_HEAP) : nullptr;
    // Without a display no buttons are made, so the one null test covers both failures.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        CounterDisplay_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

u32 StepCounterApplet_Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    return Init(workSlot, device, appletId, false);
}

u32 TallyCounterApplet_Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    return Init(workSlot, device, appletId, true);
}

void CounterApplet_Exit(void *work)
{
    // Only asks for the end; the task frees the work on a later run.
    static_cast<CounterWork *>(work)->quit = 1;
}

} // namespace

void StepCounterApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, StepCounterApplet_Init, CounterApplet_Exit);
}

void TallyCounterApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, TallyCounterApplet_Init, CounterApplet_Exit);
}
