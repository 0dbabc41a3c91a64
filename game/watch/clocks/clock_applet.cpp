/*
 * Runs either clock face as a task that goes through start, run and end, and leaves the drawing to
 * display commands that it starts and then polls. The time and the touch state sit in the task's
 * work; the display reads them through a pointer, so they are changed here and drawn there. Exit
 * only raises a flag: the task sees it, takes the display down, frees the work and tells the
 * device last.
 */
#include "game/watch/clocks/clock_applet.h"

#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"

namespace {

enum ClockState : u8 {
    CLOCK_START = 0,
    CLOCK_RUN = 1,
    CLOCK_END = 2,
};

// The display keeps a pointer to time, so it has to be freed before this block.
struct ClockWork {
    u8 state;
    u8 step;
    u8 quit;
    u8 shownHour;
    u8 shownMinute;
    u8 touchChanged;
    u8 analog;
    WatchButtons *buttons;
    ClockTime time;
    ClockDisplay *display;
    WatchDevice *device;
};

const TouchShape kFace[1] = { { { 16, 175, 16, 207 } } };

void ReadClock(ClockWork *work)
{
    RtcTime time;
    Clock_GetTime(&time);
    // A negative hour counts as 0 and 24 wraps to 0, so the value fits the u8 copies and gives at
    // most two digits.
    work->time.hour = time.hour >= 0 ? time.hour % 24 : 0;
    work->time.minute = time.minute >= 0 ? time.minute % 60 : 0;
    work->time.second = time.second;
}

void SetState(ClockWork *work, u8 state)
{
    // Once quit is set, a change of state can only lead to the end, so an exit during setup skips
    // the run state.
    work->state = work->quit != 0 ? static_cast<u8>(CLOCK_END) : state;
    work->step = 0;
}

bool StateStart(ClockWork *work)
{
    if (work->step == 0) {
        ClockDisplay_Start(work->display, CLOCK_DISPLAY_SETUP);
        work->step = 1;
    } else if (ClockDisplay_IsDone(work->display, CLOCK_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, CLOCK_RUN);
    }
    return false;
}

bool StateRun(ClockWork *work)
{
    if (work->quit != 0) {
        SetState(work, CLOCK_END);
        return false;
    }
    if (work->touchChanged != 0) {
        work->touchChanged = 0;
        ClockDisplay_Start(work->display, CLOCK_DISPLAY_PALETTE);
    }
    // The time is left alone while a redraw is pending, since the redraw reads it when it runs.
    // Past this test it is still the time last drawn, which the new reading is compared with.
    if (ClockDisplay_IsDone(work->display, CLOCK_DISPLAY_REDRAW) == 0) {
        return false;
    }
    work->shownHour = static_cast<u8>(work->time.hour);
    work->shownMinute = static_cast<u8>(work->time.minute);
    ReadClock(work);
    const bool minuteChanged = work->shownMinute != work->time.minute;
    // From 10:59 to 11:00 the minute alone triggers the redraw; the hour test catches a clock
    // moved from 10:15 to 11:15.
    if (minuteChanged || (work->analog == 0 && work->shownHour != work->time.hour)) {
        ClockDisplay_Start(work->display, CLOCK_DISPLAY_REDRAW);
    }
    return false;
}

bool StateEnd(ClockWork *work)
{
    if (work->step == 0) {
        ClockDisplay_Start(work->display, CLOCK_DISPLAY_FREE);
        work->step = 1;
        return false;
    }
    // Waits for all commands, not just the freeing one, as a late palette or redraw task would
    // still use the display.
    return ClockDisplay_IsIdle(work->display) != 0;
}

// Indexed by ClockState, so the order must match the enum.
bool (*const kStates[])(ClockWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<ClockWork *>(data);
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    WatchDevice *device = work->device;
    ClockDisplay_Free(work->display);
    WatchButtons_Free(work->buttons);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnTouch(u32, u32, u32 state, void *userData)
{
    auto *work = static_cast<ClockWork *>(userData);
    // The palette command tests only whether the stored event is zero. touchChanged keeps the news
    // until the run state can act on it.
    if (state == WATCH_BUTTON_LEFT || state == WATCH_BUTTON_ENTERED) {
        work->time.facePressed = static_cast<s32>(state);
        work->touchChanged = 1;
    }
}

u32 Init(void **workSlot, WatchDevice *device, u32 analog)
{
    auto *work = static_cast<ClockWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ClockWork)));
    if (work == nullptr) {
        return 0;
    }
    *work = {};
    work->device = device;
    work->analog = static_cast<u8>(analog);
    ReadClock(work);
    work->shownHour = static_cast<u8>(work->time.hour);
    work->shownMinute = static_cast<u8>(work->time.minute);
    work->display = ClockDisplay_New(device, &work->time, analog);
    work->buttons = work->display != nullptr ? WatchButtons_New(kFace, 1, OnTouch, work, WATCH_APPLET_HEAP) : nullptr;
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        ClockDisplay_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

u32 DigitalClockApplet_Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    return Init(workSlot, device, 0);
}

u32 AnalogClockApplet_Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    return Init(workSlot, device, 1);
}

void ClockApplet_Exit(void *work)
{
    static_cast<ClockWork *>(work)->quit = 1;
}

} // namespace

void DigitalClockApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, DigitalClockApplet_Init, ClockApplet_Exit);
}

void AnalogClockApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, AnalogClockApplet_Init, ClockApplet_Exit);
}
