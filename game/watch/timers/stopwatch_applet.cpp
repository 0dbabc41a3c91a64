/*
 * Runs the stopwatch as a state machine: MainTask has the buttons updated, recomputes the time and
 * calls the handler of the current state. Button events reach the handlers through one field of
 * the work, and the handlers show their outcome by setting a display mode. Elapsed time is not
 * accumulated but derived from tick counts, which Store and Load carry from one run to the next.
 * Closing has two parts: Exit sets a flag, and MainTask then tears the display down, stores the
 * record and frees the work.
 */
#include "game/watch/timers/stopwatch_applet.h"

#include "game/party_screens/scratch_buffer.h"
#include "game/system/frame/timer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

// The values index kStates, so the two must keep the same order, with STOPWATCH_END last: MainTask
// uses it as the upper bound.
enum StopwatchState : u8 {
    STOPWATCH_START = 0,
    STOPWATCH_STOPPED = 1,
    STOPWATCH_RUNNING = 2,
    STOPWATCH_HELD = 3,
    STOPWATCH_RESETTING = 4,
    STOPWATCH_END = 5,
};

constexpr u32 kHoldStart = 15;
constexpr u32 kHoldReset = 75;
constexpr u32 kPulseFrames = 90;
constexpr u32 kBlinkFrames = 60;

const TouchShape kButton[1] = { { { TOUCH_SHAPE_CIRCLE, 112, 112, 39 } } };

// The record kept in the scratch buffer between two runs of the applet.
struct StopwatchStash {
    u32 running;
    u32 hours;
    u32 minutes;
    u32 seconds;
    u32 hundredths;
    u32 spare;
    u64 startTicks;
    u64 pauseTicks;
};
static_assert(sizeof(StopwatchStash) == 40);

struct StopwatchWork {
    u8 state;
    u8 step;
    u8 quit;
    u8 previousState;
    u8 lastEvent;
    s32 appletId;
    // 0 marks a stopwatch not started since its reset. While it runs, the time shown is now minus
    // this value.
    u64 startTicks;
    u64 pauseTicks;
    StopwatchTime time;
    WatchButtons *buttons;
    StopwatchDisplay *display;
    WatchDevice *device;
    u16 counter;
};

void Reset(StopwatchWork *work)
{
    work->time.running = 0;
    work->time.reset = 1;
    work->time.hundredths = 0;
    work->time.seconds = 0;
    work->time.minutes = 0;
    work->time.hours = 0;
    work->startTicks = 0;
    work->pauseTicks = 0;
}

void Start(StopwatchWork *work)
{
    // With a start at 1000, a pause at 1600 and now 5000, the new start is 4400, so the count goes
    // on from 600 ticks.
    const u64 now = Timer_GetTicks();
    // A pause skips the time it lasted.
    work->startTicks = work->startTicks != 0 ? now + work->startTicks - work->pauseTicks : now;
    work->time.running = 1;
    work->time.reset = 0;
}

void Pause(StopwatchWork *work)
{
    work->pauseTicks = Timer_GetTicks();
    work->time.running = 0;
}

void UpdateTime(StopwatchWork *work)
{
    if (work->time.running == 0) {
        return;
    }
    const u64 now = Timer_GetTicks();
    // The subtraction is unsigned, so a start later than now is taken as 0 elapsed instead of
    // wrapping to a huge time.
    const u64 ms = Timer_TicksToMilliseconds(now >= work->startTicks ? now - work->startTicks : 0);
    const u64 seconds = ms / 1000;
    // 3725430 ms give 43 hundredths, and 3725 seconds give 5 seconds, 2 minutes and 1 hour.
    work->time.hundredths = static_cast<u32>(ms % 1000 / 10);
    work->time.seconds = static_cast<u32>(seconds % 60);
    work->time.minutes = static_cast<u32>(seconds / 60 % 60);
    work->time.hours = static_cast<u32>(seconds / 3600 % 24);
}

void SetState(StopwatchWork *work, u8 state)
{
    work->previousState = work->state;
    if (work->quit != 0) {
        state = STOPWATCH_END;
        work->quit = 0;
    }
    work->state = state;
    work->step = 0;
}

void Show(StopwatchWork *work, u32 mode)
{
    work->time.mode = mode;
    StopwatchDisplay_Start(work->display, STOPWATCH_DISPLAY_MODE);
}

// Takes this frame's button event.
u8 TakeEvent(StopwatchWork *work)
{
    const u8 event = work->lastEvent;
    work->lastEvent = WATCH_BUTTON_NONE;
    return event;
}

bool StateStart(StopwatchWork *work)
{
    if (work->step == 0) {
        StopwatchDisplay_Start(work->display, STOPWATCH_DISPLAY_SETUP);
        work->step = 1;
    } else if (StopwatchDisplay_IsDone(work->display, STOPWATCH_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        // Setup has itself started the running display mode when a restored stopwatch runs, so no
        // Show is needed here.
        SetState(work, work->time.running != 0 ? STOPWATCH_RUNNING : STOPWATCH_STOPPED);
    }
    return false;
}

// Step 1 means a press is being followed. The stopwatch starts on release, so sliding off cancels
// the press, and reaching the first hold mark turns it into a hold.
bool StateStopped(StopwatchWork *work)
{
    const u8 event = TakeEvent(work);
    if (work->step == 0) {
        if (event == WATCH_BUTTON_PRESSED) {
            Show(work, STOPWATCH_MODE_PRESSED);
            work->step = 1;
        }
    } else if (event == WATCH_BUTTON_SLID_OFF) {
        Show(work, STOPWATCH_MODE_IDLE);
        work->step = 0;
    } else if (event == WATCH_BUTTON_RELEASED) {
        Show(work, STOPWATCH_MODE_RUNNING);
        Start(work);
        SetState(work, STOPWATCH_RUNNING);
    } else if (event == WATCH_BUTTON_HOLD_0) {
        Show(work, STOPWATCH_MODE_HELD);
        SetState(work, STOPWATCH_HELD);
    }
    return false;
}

bool StateRunning(StopwatchWork *work)
{
    const u8 event = TakeEvent(work);
    if (work->step == 0) {
        if (event == WATCH_BUTTON_PRESSED) {
            Show(work, STOPWATCH_MODE_PRESSED);
            // The time stops at the press, so a release, a slide off or a hold finds the stopwatch
            // already paused.
            Pause(work);
            work->step = 1;
        }
    } else if (event == WATCH_BUTTON_SLID_OFF || event == WATCH_BUTTON_RELEASED) {
        Show(work, STOPWATCH_MODE_IDLE);
        SetState(work, STOPWATCH_STOPPED);
    } else if (event == WATCH_BUTTON_HOLD_0) {
        Show(work, STOPWATCH_MODE_HELD);
        SetState(work, STOPWATCH_HELD);
    }
    return false;
}

bool StateHeld(StopwatchWork *work)
{
    const u8 event = TakeEvent(work);
    // A release after a short hold acts like the tap it began as: from stopped it starts the
    // count, while from running the press has already paused it and it stays stopped.
    if (event == WATCH_BUTTON_RELEASED && work->previousState == STOPWATCH_STOPPED) {
        Start(work);
        Show(work, STOPWATCH_MODE_RUNNING);
        SetState(work, STOPWATCH_RUNNING);
    } else if (event == WATCH_BUTTON_RELEASED || event == WATCH_BUTTON_SLID_OFF) {
        Show(work, STOPWATCH_MODE_IDLE);
        SetState(work, STOPWATCH_STOPPED);
    } else if (event == WATCH_BUTTON_HOLD_1) {
        Show(work, STOPWATCH_MODE_RESET_PULSE);
        SetState(work, STOPWATCH_RESETTING);
    }
    return false;
}

bool StateResetting(StopwatchWork *work)
{
    TakeEvent(work);
    switch (work->step) {
    case 0:
        // The frame the reset begins is the first of the pulsing.
        work->counter = 0;
        work->step = 1;
        [[fallthrough]];
    case 1:
        // The counter is 1 at the end of the first frame, so the pulse gives way on frame 90 and
        // the blink 60 frames later, where the time is cleared.
        if (++work->counter >= kPulseFrames) {
            Show(work, STOPWATCH_MODE_RESET_BLINK);
            work->counter = 0;
            work->step = 2;
        }
        break;
    case 2:
        if (++work->counter >= kBlinkFrames) {
            Show(work, STOPWATCH_MODE_RESET_SHOWN);
            Reset(work);
            work->counter = 0;
            work->step = 3;
        }
        break;
    default:
        if (StopwatchDisplay_IsDone(work->display, STOPWATCH_DISPLAY_MODE) != 0) {
            Show(work, STOPWATCH_MODE_IDLE);
            SetState(work, STOPWATCH_STOPPED);
        }
        break;
    }
    return false;
}

bool StateEnd(StopwatchWork *work)
{
    if (work->step == 0) {
        // No mode task is started for this mode; the change makes a running one end itself.
        // Without it the slots might never empty, as the running mode has no end of its own.
        work->time.mode = STOPWATCH_MODE_END;
        StopwatchDisplay_Start(work->display, STOPWATCH_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    return StopwatchDisplay_IsIdle(work->display) != 0;
}

bool (*const kStates[])(StopwatchWork *) = {
    StateStart, StateStopped, StateRunning, StateHeld, StateResetting, StateEnd,
};

void Store(const StopwatchWork *work)
{
    StopwatchStash stash {};
    stash.running = work->time.running;
    stash.hours = work->time.hours;
    stash.minutes = work->time.minutes;
    stash.seconds = work->time.seconds;
    stash.hundredths = work->time.hundredths;
    stash.startTicks = work->startTicks;
    stash.pauseTicks = work->pauseTicks;
    ScratchBuffer_Store(work->appletId, &stash, sizeof stash);
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<StopwatchWork *>(data);
    if (work->state > STOPWATCH_END) {
        return;
    }
    // Not repeated in STOPWATCH_END, since setting step back to 0 would start the teardown a
    // second time.
    if (work->quit != 0 && work->state != STOPWATCH_END) {
        work->quit = 0;
        work->previousState = work->state;
        work->state = STOPWATCH_END;
        work->step = 0;
    }
    WatchDevice_UpdateButtons(work->device, work->buttons);
    UpdateTime(work);
    if (!kStates[work->state](work)) {
        return;
    }
    Store(work);
    // Copied out because the device is still needed after work is freed; the record is stored
    // while work exists.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    StopwatchDisplay_Free(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32, u32 event, u32, void *userData)
{
    static_cast<StopwatchWork *>(userData)->lastEvent = static_cast<u8>(event);
}

void Load(StopwatchWork *work)
{
    StopwatchStash stash {};
    if (ScratchBuffer_Load(work->appletId, &stash, sizeof stash) == 0) {
        Reset(work);
        work->time.mode = STOPWATCH_MODE_IDLE;
        return;
    }
    // A running stopwatch has its digits recomputed from startTicks in the first MainTask, so time
    // spent closed is counted; a stopped one keeps the stored digits.
    work->startTicks = stash.startTicks;
    work->pauseTicks = stash.pauseTicks;
    work->time.running = stash.running != 0 ? 1 : 0;
    // A stored value out of range is shown as 0.
    work->time.hours = stash.hours < 24 ? stash.hours : 0;
    work->time.minutes = stash.minutes < 60 ? stash.minutes : 0;
    work->time.seconds = stash.seconds < 60 ? stash.seconds : 0;
    work->time.hundredths = stash.hundredths < 100 ? stash.hundredths : 0;
    work->time.mode = work->time.running != 0 ? STOPWATCH_MODE_RUNNING : STOPWATCH_MODE_IDLE;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    auto *work = static_cast<StopwatchWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(StopwatchWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->appletId = static_cast<s32>(appletId);
    Load(work);
    // The display keeps a pointer into work, so work has to outlive it; both the failure path here
    // and MainTask free the display first.
    work->display = StopwatchDisplay_New(device, &work->time);
    work->buttons = work->display != nullptr ? WatchButtons_New(kButton, 1, OnButton, work, WATCH_APPLET_HEAP) : nullptr;
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        StopwatchDisplay_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    // Mark 0 at 15 leads to STOPWATCH_HELD, where mark 1 at 75 is handled, so kHoldStart must stay
    // below kHoldReset.
    WatchButtons_SetHoldMark(work->buttons, 0, 0, kHoldStart);
    WatchButtons_SetHoldMark(work->buttons, 0, 1, kHoldReset);
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<StopwatchWork *>(work)->quit = 1;
}

} // namespace

void StopwatchApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
