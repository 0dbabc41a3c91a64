/*
 * Turns each frame's touch into button events for one callback. WatchButtons_Update first works
 * out for all buttons whether the touch is inside, then steps each button's mode with that result.
 * The mode functions return the event, and the difference between insideNow and insideBefore gives
 * the state passed beside it. Hold marks, repeats and locks are set per button and take effect in
 * later steps.
 */
#include "game/watch/watch_buttons.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

enum WatchButtonMode : u8 {
    MODE_IDLE = 0,
    MODE_HELD = 1,
    MODE_LOCKED = 4,
};

u32 StepIdle(WatchButton *button, bool, bool pressed)
{
    if (button->insideNow != 0 && pressed) {
        button->mode = MODE_HELD;
        button->counter = 0;
        return WATCH_BUTTON_PRESSED;
    }
    return WATCH_BUTTON_NONE;
}

// The counter is the number of frames since the press. Leaving is tested first, so a touch that
// ends on the very frame of a mark reports only the end.
u32 StepHeld(WatchButton *button, bool held, bool)
{
    // Stops at 65,535, so a very long hold cannot wrap to 0 and reach a small mark again.
    if (button->counter < 0xFFFF) {
        button->counter++;
    }
    if (button->insideNow == 0) {
        button->mode = MODE_IDLE;
        // Inside also drops to 0 when the touch is lifted; held tells the two cases apart.
        return held ? WATCH_BUTTON_SLID_OFF : WATCH_BUTTON_RELEASED;
    }
    if (button->holdMark[0] != 0 && button->counter == button->holdMark[0]) {
        return WATCH_BUTTON_HOLD_0;
    }
    if (button->holdMark[1] != 0 && button->counter == button->holdMark[1]) {
        return WATCH_BUTTON_HOLD_1;
    }
    // Restarts the count, so a mark above the period is not reached: with period 10, a mark of 15
    // never comes. A mark equal to the period goes first, and >= lets the repeat follow one frame
    // later.
    if (button->repeatPeriod != 0 && button->counter >= button->repeatPeriod) {
        button->counter = 0;
        return WATCH_BUTTON_REPEAT;
    }
    return WATCH_BUTTON_NONE;
}

// Stays silent until the touch lifts or leaves the shape, after which a new press works again.
u32 StepLocked(WatchButton *button, bool, bool)
{
    if (button->insideNow == 0) {
        button->mode = MODE_IDLE;
    }
    return WATCH_BUTTON_NONE;
}

u32 StepMode(WatchButton *button, bool held, bool pressed)
{
    switch (button->mode) {
    case MODE_IDLE:
        return StepIdle(button, held, pressed);
    case MODE_HELD:
        return StepHeld(button, held, pressed);
    case MODE_LOCKED:
        return StepLocked(button, held, pressed);
    default:
        button->mode = MODE_IDLE;
        return WATCH_BUTTON_NONE;
    }
}

WatchButton *ButtonAt(WatchButtons *buttons, u32 button)
{
    if (buttons == nullptr || button >= buttons->count) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &buttons->buttons[button];
}

} // namespace

WatchButtons *WatchButtons_New(const TouchShape *shapes, u32 count, WatchButtonCallback callback, void *userData,
    u32 heapId)
{
    if (count == 0 || shapes == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *buttons = static_cast<WatchButtons *>(Heap_AllocFromHead(heapId, sizeof(WatchButtons)));
    if (buttons == nullptr) {
        return nullptr;
    }
    buttons->buttons = static_cast<WatchButton *>(Heap_AllocFromHead(heapId, sizeof(WatchButton) * count));
    if (buttons->buttons == nullptr) {
        Heap_Free(buttons);
        return nullptr;
    }
    // Zero means idle mode, no hold marks and no repeat.
    std::memset(buttons->buttons, 0, sizeof(WatchButton) * count);
    // Kept by pointer, so the caller's array must outlive the buttons.
    buttons->shapes = shapes;
    buttons->callback = callback;
    buttons->heapId = heapId;
    buttons->count = count;
    buttons->userData = userData;
    return buttons;
}

void WatchButtons_Free(WatchButtons *buttons)
{
    if (buttons == nullptr) {
        return;
    }
    Heap_Free(buttons->buttons);
    Heap_Free(buttons);
}

void WatchButtons_Update(WatchButtons *buttons)
{
    if (buttons == nullptr) {
        return;
    }
    const bool held = Touch_IsHeld() != 0;
    const bool pressed = held && Touch_IsPressed() != 0;
    for (u32 i = 0; i < buttons->count; ++i) {
        WatchButton *button = &buttons->buttons[i];
        button->insideBefore = button->insideNow;
        if (!held) {
            button->insideNow = 0;
        } else if (button->insideBefore != 0) {
            // A touch already inside needs only to stay there. Once it has slid out, insideBefore
            // is 0 and the test below asks for a new press.
            button->insideNow = Touch_IsShapeHeld(&buttons->shapes[i]) != 0 ? 1 : 0;
        } else {
            button->insideNow = Touch_IsShapePressed(&buttons->shapes[i]) != 0 ? 1 : 0;
        }
    }
    bool told = false;
    for (u32 i = 0; i < buttons->count; ++i) {
        WatchButton *button = &buttons->buttons[i];
        const u32 event = StepMode(button, held, pressed);
        // A changed insideNow is passed on as it is, since 0 and 1 equal WATCH_BUTTON_LEFT and
        // WATCH_BUTTON_ENTERED.
        const u32 state = button->insideNow == button->insideBefore ? static_cast<u32>(WATCH_BUTTON_UNCHANGED) : button->insideNow;
        if (!told && (event != WATCH_BUTTON_NONE || state != WATCH_BUTTON_UNCHANGED)) {
            told = true;
            if (buttons->callback != nullptr) {
                // The loop goes on reading buttons after this call, so the callback must not free
                // them.
                buttons->callback(i, event, state, buttons->userData);
            }
        }
    }
}

void WatchButtons_SetHoldMark(WatchButtons *buttons, u32 button, u32 mark, u32 frames)
{
    WatchButton *target = ButtonAt(buttons, button);
    if (target == nullptr || mark > 1) {
        return;
    }
    // Only the low 16 bits are kept, so 65,536 frames would become 0, which is no mark.
    target->holdMark[mark] = static_cast<u16>(frames);
}

// For a button being held, this drops the rest of the touch: no further hold, repeat or release
// event comes from it.
void WatchButtons_LockUntilRelease(WatchButtons *buttons, u32 button)
{
    WatchButton *target = ButtonAt(buttons, button);
    if (target != nullptr) {
        target->mode = MODE_LOCKED;
        target->counter = 0;
    }
}

void WatchButtons_SetRepeat(WatchButtons *buttons, u32 button, u32 period)
{
    WatchButton *target = ButtonAt(buttons, button);
    if (target != nullptr) {
        target->repeatPeriod = static_cast<u16>(period);
    }
}
