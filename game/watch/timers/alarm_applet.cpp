/*
 * Runs an alarm clock on a watch face: arrows set the time while the alarm is off, and once on it
 * rings while the clock reads the set hour and minute. MainTask updates the buttons, whose latest
 * event OnButton leaves in the work, and then runs one state. The states move between off, armed
 * and ringing, and to the end once quit is set. They change the shared AlarmTimes first and then
 * start a display command to show it.
 */
#include "game/watch/timers/alarm_applet.h"

#include "game/data/world/watch_save_data.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

enum AlarmState : u8 {
    ALARM_START = 0,
    ALARM_OFF = 1,
    ALARM_ARMED = 2,
    ALARM_RINGING = 3,
    ALARM_END = 4,
};

// These are also the indexes into kButtons, so the two orders must agree. Init sets the repeat for
// the four arrows as one unbroken range.
enum AlarmButton : u32 {
    BUTTON_ON = 0,
    BUTTON_OFF = 1,
    BUTTON_HOUR_UP = 2,
    BUTTON_HOUR_DOWN = 3,
    BUTTON_MINUTE_UP = 4,
    BUTTON_MINUTE_DOWN = 5,
};

constexpr u32 kRepeatFrames = 4;
constexpr u32 kActiveSound = 1646;

const TouchShape kButtons[6] = {
    { { 72, 104, 176, 208 } },
    { { 104, 136, 176, 208 } },
    { { 112, 128, 64, 80 } },
    { { 160, 176, 64, 80 } },
    { { 112, 128, 112, 128 } },
    { { 160, 176, 112, 128 } },
};

struct AlarmWork {
    u8 state;
    u8 step;
    u8 quit;
    AlarmTimes times;
    AlarmDisplay *display;
    WatchDevice *device;
    WatchSaveData *watch;
    WatchButtons *buttons;
    // Holds the latest event alone, which stays until a state sets it to WATCH_BUTTON_NONE or
    // another replaces it. If it were left after being handled, one press would act again on the
    // next run.
    u32 lastButton;
    u32 lastEvent;
};

// Brings the clock into the ranges used for the alarm, 0 to 23 and 0 to 59, so that IsAlarmTime
// can compare them directly. A negative reading counts as 0.
void ReadHourMinute(u8 *hour, u8 *minute)
{
    RtcTime time;
    Clock_GetTime(&time);
    *hour = static_cast<u8>(time.hour >= 0 ? time.hour % 24 : 0);
    *minute = static_cast<u8>(time.minute >= 0 ? time.minute % 60 : 0);
}

void ReadClock(AlarmWork *work)
{
    ReadHourMinute(&work->times.hour, &work->times.minute);
}

// Compares the time last read into times, not the clock itself, so the result changes only after
// ReadClock or PollClock has run.
bool IsAlarmTime(const AlarmWork *work)
{
    return work->times.hour == work->times.alarmHour && work->times.minute == work->times.alarmMinute;
}

void SetState(AlarmWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(ALARM_END) : state;
    work->step = 0;
}

bool Pressed(const AlarmWork *work, u32 button)
{
    return work->lastEvent == WATCH_BUTTON_PRESSED && work->lastButton == button;
}

// The alarm time reaches the save only here, so steps made with the arrows are stored when the
// alarm is next switched on.
void Store(AlarmWork *work, u32 on)
{
    work->times.on = static_cast<u8>(on);
    WatchSaveData_SetAlarm(work->watch, on, work->times.alarmHour, work->times.alarmMinute);
}

// Each field wraps without a carry: a minute step up from 59 gives 0 and leaves the hour alone,
// and an hour step down from 0 gives 23. Other buttons return before a redraw is started.
void StepArrow(AlarmWork *work)
{
    u8 &hour = work->times.alarmHour;
    u8 &minute = work->times.alarmMinute;
    switch (work->lastButton) {
    case BUTTON_HOUR_UP:
        hour = static_cast<u8>(hour >= 23 ? 0 : hour + 1);
        break;
    case BUTTON_HOUR_DOWN:
        hour = static_cast<u8>(hour == 0 ? 23 : hour - 1);
        break;
    case BUTTON_MINUTE_UP:
        minute = static_cast<u8>(minute >= 59 ? 0 : minute + 1);
        break;
    case BUTTON_MINUTE_DOWN:
        minute = static_cast<u8>(minute == 0 ? 59 : minute - 1);
        break;
    default:
        return;
    }
    AlarmDisplay_Start(work->display, ALARM_DISPLAY_DIGITS);
}

// A new minute read while on redraws the digits; true when it did.
bool PollClock(AlarmWork *work)
{
    u8 hour = 0;
    u8 minute = 0;
    ReadHourMinute(&hour, &minute);
    if (minute == work->times.minute && hour == work->times.hour) {
        return false;
    }
    work->times.hour = hour;
    work->times.minute = minute;
    AlarmDisplay_Start(work->display, ALARM_DISPLAY_DIGITS);
    return true;
}

bool StateStart(AlarmWork *work)
{
    if (work->step == 0) {
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_SETUP);
        work->step = 1;
    } else if (AlarmDisplay_IsDone(work->display, ALARM_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, work->times.on != 0 ? ALARM_ARMED : ALARM_OFF);
    }
    return false;
}

bool StateOff(AlarmWork *work)
{
    if (work->quit != 0) {
        SetState(work, ALARM_END);
        return false;
    }
    if (work->step == 1) {
        if (AlarmDisplay_IsDone(work->display, ALARM_DISPLAY_SHOW_ON) != 0) {
            SetState(work, ALARM_ARMED);
        }
        return false;
    }
    if (Pressed(work, BUTTON_ON)) {
        // The off state doesn't follow the clock, so times may hold an old minute. StateArmed
        // compares before it polls, and would otherwise test that old minute first.
        ReadClock(work);
        Store(work, 1);
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_SHOW_ON);
        work->step = 1;
    } else if (Pressed(work, BUTTON_OFF)) {
        WatchDevice_PlaySound(work->device, kActiveSound);
    } else if (work->lastEvent == WATCH_BUTTON_PRESSED || work->lastEvent == WATCH_BUTTON_REPEAT) {
        StepArrow(work);
    }
    work->lastEvent = WATCH_BUTTON_NONE;
    return false;
}

bool StateArmed(AlarmWork *work)
{
    if (work->quit != 0) {
        SetState(work, ALARM_END);
        return false;
    }
    // Waits for the digits that PollClock started. The alarm test comes after this, so an alarm at
    // 7:30 has its 7:30 drawn before it rings.
    if (work->step == 1) {
        if (AlarmDisplay_IsDone(work->display, ALARM_DISPLAY_DIGITS) != 0) {
            work->step = 0;
        }
        return false;
    }
    // Tested before the buttons and the clock, so an alarm switched on during its own minute rings
    // as soon as this state runs.
    if (IsAlarmTime(work)) {
        SetState(work, ALARM_RINGING);
    } else if (Pressed(work, BUTTON_OFF)) {
        Store(work, 0);
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_SHOW_OFF);
        work->lastEvent = WATCH_BUTTON_NONE;
        SetState(work, ALARM_OFF);
    } else if (Pressed(work, BUTTON_ON)) {
        work->lastEvent = WATCH_BUTTON_NONE;
        WatchDevice_PlaySound(work->device, kActiveSound);
    } else if (PollClock(work)) {
        work->step = 1;
    }
    return false;
}

// Ringing ends by itself when the minute changes: for 7:30, PollClock reads 7:31 and the next run
// returns to armed. The alarm is still on then and will ring when 7:30 comes round again, whereas
// BUTTON_OFF switches it off in the save too.
bool StateRinging(AlarmWork *work)
{
    if (work->quit != 0) {
        SetState(work, ALARM_END);
        return false;
    }
    if (work->step == 0) {
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_RING);
        work->step = 1;
        return false;
    }
    if (!IsAlarmTime(work)) {
        AlarmDisplay_StopRing(work->display);
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_SHOW_ON);
        SetState(work, ALARM_ARMED);
    } else if (Pressed(work, BUTTON_OFF)) {
        Store(work, 0);
        AlarmDisplay_StopRing(work->display);
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_SHOW_OFF);
        work->lastEvent = WATCH_BUTTON_NONE;
        SetState(work, ALARM_OFF);
    } else {
        PollClock(work);
    }
    return false;
}

bool StateEnd(AlarmWork *work)
{
    if (work->step == 0) {
        AlarmDisplay_Start(work->display, ALARM_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    return AlarmDisplay_IsIdle(work->display) != 0;
}

// Indexed by AlarmState, so the order must follow that enum.
bool (*const kStates[])(AlarmWork *) = { StateStart, StateOff, StateArmed, StateRinging, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<AlarmWork *>(data);
    // Updated before the state runs, so that the state can act on a new event in the same run.
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    WatchDevice *device = work->device;
    // The buttons were given work as their user data and the display the address of its times, so
    // both are freed before work.
    WatchButtons_Free(work->buttons);
    AlarmDisplay_Free(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<AlarmWork *>(userData);
    work->lastButton = button;
    work->lastEvent = event;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<AlarmWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(AlarmWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->watch = WatchDevice_GetWatchSaveData(device);
    work->times.on = WatchSaveData_IsAlarmOn(work->watch) != 0 ? 1 : 0;
    u32 hour = 0;
    u32 minute = 0;
    WatchSaveData_GetAlarmTime(work->watch, &hour, &minute);
    // The stored fields hold up to 31 and 63: beyond 23 and 59 the arrows
    // would never come back into range. The save stays as it is.
    work->times.alarmHour = static_cast<u8>(hour % 24);
    // A stored minute of 63 becomes 3, and a stored hour of 31 becomes 7.
    work->times.alarmMinute = static_cast<u8>(minute % 60);
    ReadClock(work);
    work->display = AlarmDisplay_New(device, &work->times);
    work->buttons = work->display != nullptr ? WatchButtons_New(kButtons, 6, OnButton, work, WATCH_APPLET_HEAP) : nullptr;
    // The buttons are created only if the display exists, so this one null test covers the failure
    // of either.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        AlarmDisplay_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    for (u32 button = BUTTON_HOUR_UP; button <= BUTTON_MINUTE_DOWN; ++button) {
        WatchButtons_SetRepeat(work->buttons, button, kRepeatFrames);
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<AlarmWork *>(work)->quit = 1;
}

} // namespace

void AlarmApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
