/*
 * Runs the countdown as a state machine: MainTask updates the buttons, OnButton notes the latest
 * event, and the current state's function takes it with Press and moves on through SetState. The
 * record is shared with the display, which reads it through a const pointer, so a state changes
 * the record first and then starts the command that draws it. Remaining time is worked out from
 * the tick counter and never counted down by frames. Exit just sets quit; the states then lead to
 * STATE_END, where the display is torn down before MainTask stores the record and frees
 * everything.
 */
#include "game/watch/timers/countdown_applet.h"

#include "game/party_screens/scratch_buffer.h"
#include "game/system/frame/timer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

// The values index kStates and are stored in the record as resumeState, so reordering them changes
// both the dispatch and the meaning of a stored record.
enum CountdownState : u8 {
    STATE_START = 0,
    STATE_EDIT = 1,
    STATE_RUNNING = 2,
    STATE_PAUSED = 3,
    STATE_RINGING = 4,
    STATE_RUNG = 5,
    STATE_END = 6,
};

constexpr u32 kRepeatFrames = 4;
constexpr u32 kSound = 1635;
constexpr u32 kRefusedSound = 1646;
constexpr u32 kButtonCount = 11;
constexpr u32 kFirstArrow = 3;

// Each rectangle is top, bottom, left, right, and its index is the button number OnButton
// receives. The first spans y 144 to 176 and x 16 to 80, centred on the start sprite at (48, 160).
const TouchShape kButtons[kButtonCount] = {
    { { 144, 176, 16, 80 } },
    { { 144, 176, 80, 144 } },
    { { 144, 176, 144, 208 } },
    { { 80, 96, 72, 88 } },
    { { 80, 96, 88, 104 } },
    { { 128, 144, 72, 88 } },
    { { 128, 144, 88, 104 } },
    { { 80, 96, 120, 136 } },
    { { 80, 96, 136, 152 } },
    { { 128, 144, 120, 136 } },
    { { 128, 144, 136, 152 } },
};

// Arrow buttons 3-10: the digit each steps and its direction.
struct Arrow {
    u8 digit;
    s8 step;
};
// Follows the order of kButtons, with upper arrows stepping up and lower ones down. Button 5 gives
// entry 2, which lowers the minute tens; button 7 gives entry 4, which raises the second tens.
const Arrow kArrows[8] = { { 0, 1 }, { 1, 1 }, { 0, -1 }, { 1, -1 }, { 2, 1 }, { 3, 1 }, { 2, -1 }, { 3, -1 } };
// Second tens stop at 5, so the highest setting is 99:59. RecordIsSound checks stored digits
// against the same limits.
constexpr u8 kDigitLimit[4] = { 10, 10, 6, 10 };

struct CountdownWork {
    u8 state;
    u8 step;
    u8 quit;
    s32 appletId;
    CountdownDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    u32 lastButton;
    u32 lastEvent;
    u32 looksChanged;
    CountdownRecord record;
};

// A disabled button is drawn pressed in and an enabled one raised. The redraw waits for MainTask,
// which turns looksChanged into one BUTTONS command however many buttons changed.
void SetEnabled(CountdownWork *work, u32 button, u32 on)
{
    work->record.enabled[button] = on;
    work->record.down[button] = on != 0 ? 0 : 1;
    work->looksChanged = 1;
}

// Ignored for a disabled button, which must stay drawn pressed in.
void SetDown(CountdownWork *work, u32 button, u32 down)
{
    if (work->record.enabled[button] != 0) {
        work->record.down[button] = static_cast<u8>(down);
        work->looksChanged = 1;
    }
}

void SetDefaults(CountdownRecord *record)
{
    std::memset(record, 0, sizeof *record);
    record->resumeState = STATE_EDIT;
    record->editMode = 1;
    for (u32 &enabled : record->enabled) {
        enabled = 1;
    }
    record->enabled[COUNTDOWN_STOP] = 0;
    record->down[COUNTDOWN_STOP] = 1;
}

// 754 seconds give 12:34. The modulo 100 keeps the minute tens a single digit: 6000 seconds would
// show 00:00.
void SetDigits(CountdownRecord *record, u64 seconds)
{
    const u64 minutes = seconds / 60 % 100;
    const u64 rest = seconds % 60;
    record->digits[0] = static_cast<u8>(minutes / 10);
    record->digits[1] = static_cast<u8>(minutes % 10);
    record->digits[2] = static_cast<u8>(rest / 10);
    record->digits[3] = static_cast<u8>(rest % 10);
}

// Leaves the ticks and the total alone, since StartCounting sets them afresh.
void Clear(CountdownRecord *record)
{
    record->running = 0;
    std::memset(record->digits, 0, sizeof record->digits);
}

// Turns the digits into a total, 12:34 being 600 + 120 + 30 + 4 = 754 seconds, and counts from the
// present tick. Returns 0 for 00:00, in which case the caller has to clear running again.
u64 StartCounting(CountdownRecord *r)
{
    r->startTicks = Timer_GetTicks();
    r->pauseTicks = 0;
    r->running = 1;
    r->shownElapsed = 0;
    r->totalSeconds = r->digits[2] * 10u + r->digits[3] + r->digits[1] * 60u + r->digits[0] * 600u;
    SetDigits(r, r->totalSeconds);
    return r->totalSeconds;
}

void Pause(CountdownRecord *r)
{
    r->running = 0;
    r->pauseTicks = Timer_GetTicks();
}

// Moves the start tick on by the length of the pause, so paused time does not count. Started at
// 100, paused at 400 and resumed at 900, the start becomes 600 and the elapsed ticks are still
// 300. A counter now behind the pause tick adds nothing.
void Resume(CountdownRecord *r)
{
    const u64 now = Timer_GetTicks();
    r->startTicks += now >= r->pauseTicks ? now - r->pauseTicks : 0;
    r->running = 1;
}

// 1 when the digits changed (the end included).
u32 Update(CountdownRecord *r)
{
    if (r->running == 0) {
        return 0;
    }
    const u64 now = Timer_GetTicks();
    // A tick counter behind the start counts as no time elapsed, since the unsigned difference
    // would otherwise wrap to a huge value.
    const u64 elapsed = Timer_TicksToSeconds(now >= r->startTicks ? now - r->startTicks : 0);
    // Tested before the subtraction below, which needs elapsed to be less than the total. Clear
    // drops running, and that is how callers tell the end from an ordinary change of digits.
    if (elapsed >= r->totalSeconds) {
        Clear(r);
        return 1;
    }
    if (elapsed == r->shownElapsed) {
        return 0;
    }
    SetDigits(r, r->totalSeconds - elapsed);
    r->shownElapsed = elapsed;
    return 1;
}

// Enters a state at step 0 and sets the modes the display reads. Once quit is set, any requested
// state becomes STATE_END. The state being left goes into resumeState, so on entering STATE_END
// the record holds the state to reopen in; displayMode is not touched there and still fits it.
void SetState(CountdownWork *work, u8 state)
{
    const u8 old = work->state;
    if (work->quit != 0) {
        state = STATE_END;
    }
    work->state = state;
    if (state != STATE_START) {
        work->record.resumeState = old;
    }
    CountdownRecord &r = work->record;
    switch (state) {
    case STATE_EDIT:
        r.editMode = 1;
        r.displayMode = COUNTDOWN_MODE_EDIT;
        break;
    case STATE_RUNNING:
    case STATE_PAUSED:
        r.editMode = 0;
        r.displayMode = COUNTDOWN_MODE_COUNTING;
        break;
    case STATE_RINGING:
        r.editMode = 0;
        r.displayMode = COUNTDOWN_MODE_RINGING;
        break;
    case STATE_RUNG:
        r.editMode = 0;
        r.displayMode = COUNTDOWN_MODE_RUNG;
        break;
    default:
        break;
    }
    work->step = 0;
}

void Command(CountdownWork *work, s32 command)
{
    CountdownDisplay_Start(work->display, command);
}

// The press of this frame on the button, taken.
bool Press(CountdownWork *work, u32 button)
{
    if (work->lastEvent != WATCH_BUTTON_PRESSED || work->lastButton != button) {
        return false;
    }
    work->lastEvent = WATCH_BUTTON_NONE;
    return true;
}

void Sound(const CountdownWork *work, u32 id)
{
    WatchDevice_PlaySound(work->device, id);
}

// Shared way back to editing. Ringing passes clear as false because Update already zeroed the
// digits when the time ran out; running and paused still have time left to wipe.
void BackToEdit(CountdownWork *work, bool stopRing, bool clear)
{
    Sound(work, kSound);
    SetEnabled(work, COUNTDOWN_START, 1);
    SetEnabled(work, COUNTDOWN_STOP, 0);
    if (stopRing) {
        Command(work, COUNTDOWN_DISPLAY_STOP_RING);
    }
    if (clear) {
        Clear(&work->record);
        Command(work, COUNTDOWN_DISPLAY_BUTTONS);
        Command(work, COUNTDOWN_DISPLAY_DIGITS);
    }
    Command(work, COUNTDOWN_DISPLAY_EDIT);
    SetState(work, STATE_EDIT);
}

bool StateStart(CountdownWork *work)
{
    if (work->step == 0) {
        Command(work, COUNTDOWN_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, COUNTDOWN_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        // Read before SetState, which overwrites resumeState with the state being left. Anything
        // outside the states between start and end falls back to editing.
        const u8 resume = static_cast<u8>(work->record.resumeState);
        SetState(work, resume > STATE_START && resume < STATE_END ? resume : static_cast<u8>(STATE_EDIT));
    }
    return false;
}

void StepDigit(CountdownWork *work)
{
    const Arrow &arrow = kArrows[work->lastButton - kFirstArrow];
    u8 &digit = work->record.digits[arrow.digit];
    const u8 limit = kDigitLimit[arrow.digit];
    // Adding the limit before subtracting keeps the value from going negative: second tens at 0
    // step down to (0 + 6 - 1) % 6 = 5, and 5 steps up to 0. Nothing carries into the next digit.
    digit = arrow.step > 0 ? static_cast<u8>((digit + 1) % limit) : static_cast<u8>((digit + limit - 1) % limit);
    Command(work, COUNTDOWN_DISPLAY_DIGITS);
}

bool StateEdit(CountdownWork *work)
{
    if (work->quit != 0) {
        SetState(work, STATE_END);
        return false;
    }
    // Waits for earlier display tasks to finish. An event arriving meanwhile stays in lastEvent
    // until it is handled here or a newer one replaces it.
    if (CountdownDisplay_IsIdle(work->display) == 0) {
        return false;
    }
    if (Press(work, COUNTDOWN_RESET)) {
        Clear(&work->record);
        Command(work, COUNTDOWN_DISPLAY_DIGITS);
        Sound(work, kSound);
    } else if (Press(work, COUNTDOWN_STOP)) {
        Sound(work, kRefusedSound);
    } else if (Press(work, COUNTDOWN_START)) {
        Sound(work, kSound);
        // A time of 00:00 plays the sound but does not start; StartCounting has already set
        // running, so the other branch takes it back.
        if (StartCounting(&work->record) > 0) {
            SetEnabled(work, COUNTDOWN_START, 0);
            SetEnabled(work, COUNTDOWN_STOP, 1);
            Command(work, COUNTDOWN_DISPLAY_RUN);
            SetState(work, STATE_RUNNING);
        } else {
            work->record.running = 0;
        }
    } else if ((work->lastEvent == WATCH_BUTTON_PRESSED || work->lastEvent == WATCH_BUTTON_REPEAT)
        && work->lastButton >= kFirstArrow && work->lastButton < kButtonCount) {
        work->lastEvent = WATCH_BUTTON_NONE;
        StepDigit(work);
    }
    return false;
}

// The clock is checked before the buttons, so a time that runs out wins over a press in the same
// run. That press is left untaken and the ringing state handles it next.
bool StateRunning(CountdownWork *work)
{
    if (work->quit != 0) {
        SetState(work, STATE_END);
        return false;
    }
    if (Update(&work->record) != 0) {
        Command(work, COUNTDOWN_DISPLAY_DIGITS);
        if (work->record.running == 0) {
            SetEnabled(work, COUNTDOWN_START, 0);
            Command(work, COUNTDOWN_DISPLAY_RING);
            SetState(work, STATE_RINGING);
            return false;
        }
    }
    if (Press(work, COUNTDOWN_RESET)) {
        BackToEdit(work, false, true);
    } else if (Press(work, COUNTDOWN_START)) {
        Sound(work, kRefusedSound);
    } else if (Press(work, COUNTDOWN_STOP)) {
        Sound(work, kSound);
        SetEnabled(work, COUNTDOWN_STOP, 0);
        SetEnabled(work, COUNTDOWN_START, 1);
        Pause(&work->record);
        Command(work, COUNTDOWN_DISPLAY_BUTTONS);
        SetState(work, STATE_PAUSED);
    }
    return false;
}

// Resuming needs no RUN command: pausing left the arrows hidden and the marks as they were, and
// SetEnabled already asks for the buttons to be redrawn.
bool StatePaused(CountdownWork *work)
{
    if (work->quit != 0) {
        SetState(work, STATE_END);
        return false;
    }
    if (Press(work, COUNTDOWN_RESET)) {
        BackToEdit(work, false, true);
    } else if (Press(work, COUNTDOWN_STOP)) {
        Sound(work, kRefusedSound);
    } else if (Press(work, COUNTDOWN_START)) {
        Sound(work, kSound);
        SetEnabled(work, COUNTDOWN_STOP, 1);
        SetEnabled(work, COUNTDOWN_START, 0);
        Resume(&work->record);
        SetState(work, STATE_RUNNING);
    }
    return false;
}

// Stop silences the ring but keeps the timer in STATE_RUNG, while reset goes straight back to
// editing.
bool StateRinging(CountdownWork *work)
{
    if (work->quit != 0) {
        SetState(work, STATE_END);
        return false;
    }
    if (Press(work, COUNTDOWN_RESET)) {
        BackToEdit(work, true, false);
    } else if (Press(work, COUNTDOWN_STOP)) {
        Sound(work, kSound);
        SetEnabled(work, COUNTDOWN_START, 1);
        SetEnabled(work, COUNTDOWN_STOP, 0);
        Command(work, COUNTDOWN_DISPLAY_STOP_RING);
        SetState(work, STATE_RUNG);
    } else if (Press(work, COUNTDOWN_START)) {
        Sound(work, kRefusedSound);
    }
    return false;
}

bool StateRung(CountdownWork *work)
{
    if (work->quit != 0) {
        SetState(work, STATE_END);
        return false;
    }
    if (Press(work, COUNTDOWN_RESET)) {
        Sound(work, kSound);
        SetEnabled(work, COUNTDOWN_START, 1);
        SetEnabled(work, COUNTDOWN_STOP, 0);
        Clear(&work->record);
        Command(work, COUNTDOWN_DISPLAY_STOP_RING);
        Command(work, COUNTDOWN_DISPLAY_BUTTONS);
        Command(work, COUNTDOWN_DISPLAY_DIGITS);
        Command(work, COUNTDOWN_DISPLAY_EDIT);
        SetState(work, STATE_EDIT);
    } else if (Press(work, COUNTDOWN_STOP)) {
        Sound(work, kRefusedSound);
    } else if (Press(work, COUNTDOWN_START)) {
        // Start does not count again here; it sets off the ring once more and returns to the
        // ringing state.
        Sound(work, kSound);
        SetEnabled(work, COUNTDOWN_START, 0);
        SetEnabled(work, COUNTDOWN_STOP, 1);
        Command(work, COUNTDOWN_DISPLAY_RING);
        SetState(work, STATE_RINGING);
    }
    return false;
}

// Starts the teardown once, then reports true when no display task is left. MainTask frees the
// display on that result, so returning it earlier would leave tasks working on freed memory.
bool StateEnd(CountdownWork *work)
{
    if (work->step == 0) {
        Command(work, COUNTDOWN_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    return CountdownDisplay_IsIdle(work->display) != 0;
}

bool (*const kStates[])(CountdownWork *) = {
    StateStart, StateEdit, StateRunning, StatePaused, StateRinging, StateRung, StateEnd,
};

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<CountdownWork *>(data);
    if (work->state > STATE_END) {
        return;
    }
    // Buttons come first, so a press noted by OnButton can be acted on in this same run. Looks
    // changed by the state function below are drawn from the next run.
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (work->looksChanged != 0) {
        Command(work, COUNTDOWN_DISPLAY_BUTTONS);
        work->looksChanged = 0;
    }
    if (!kStates[work->state](work)) {
        return;
    }
    // The display cannot write to the record, so its blink phase is copied over before storing.
    // Setup uses it to show the same marks when reopening in the rung mode.
    work->record.blinkPhase = work->display->blinkPhase;
    ScratchBuffer_Store(work->appletId, &work->record, sizeof work->record);
    // Kept in a local because work is gone by the time the device is told.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    CountdownDisplay_Free(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// Only start, stop and reset have a pressed look. If a press disables its own button, as start
// does when counting begins, SetDown ignores the later release and the button stays in.
void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<CountdownWork *>(userData);
    work->lastButton = button;
    work->lastEvent = event;
    if (button <= COUNTDOWN_RESET) {
        if (event == WATCH_BUTTON_PRESSED) {
            SetDown(work, button, 1);
        } else if (event == WATCH_BUTTON_SLID_OFF || event == WATCH_BUTTON_RELEASED) {
            SetDown(work, button, 0);
        }
    }
}

// A stored record out of range (digits, states) starts over from the defaults.
bool RecordIsSound(const CountdownRecord &r)
{
    for (u32 i = 0; i < 4; ++i) {
        if (r.digits[i] >= kDigitLimit[i]) {
            return false;
        }
    }
    return r.resumeState < STATE_END && r.displayMode <= COUNTDOWN_MODE_RUNG;
}

// Must run before the display is made, since that draws straight from the record. A running
// countdown is brought up to the present here. If it has run out, the record is rewritten as
// ringing with start disabled, and the display's Setup then starts the ring from displayMode.
void LoadState(CountdownWork *work)
{
    CountdownRecord &r = work->record;
    if (ScratchBuffer_Load(work->appletId, &r, sizeof r) == 0 || !RecordIsSound(r)) {
        SetDefaults(&r);
        return;
    }
    if (r.resumeState == STATE_RUNNING) {
        Update(&r);
        if (r.running == 0) {
            r.resumeState = STATE_RINGING;
            r.editMode = 0;
            r.displayMode = COUNTDOWN_MODE_RINGING;
            r.enabled[COUNTDOWN_START] = 0;
            r.down[COUNTDOWN_START] = 1;
        }
    }
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    auto *work = static_cast<CountdownWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CountdownWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->appletId = static_cast<s32>(appletId);
    LoadState(work);
    work->display = CountdownDisplay_New(device, &work->record);
    work->buttons
        = work->display != nullptr ? WatchButtons_New(kButtons, kButtonCount, OnButton, work, WATCH_APPLET_HEAP) : nullptr;
    // The task is created last and only if the buttons exist, so a failure leaves no task pointing
    // at the freed work.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        CountdownDisplay_Free(work->display);
        Heap_Free(work);
        return 0;
    }
    for (u32 button = kFirstArrow; button < kButtonCount; ++button) {
        WatchButtons_SetRepeat(work->buttons, button, kRepeatFrames);
    }
    *workSlot = work;
    return 1;
}

// Frees nothing, as display tasks may still be running; the states notice the flag and MainTask
// cleans up after the teardown.
void Exit(void *work)
{
    static_cast<CountdownWork *>(work)->quit = 1;
}

} // namespace

void CountdownApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
