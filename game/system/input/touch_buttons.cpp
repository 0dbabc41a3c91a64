/*
 * Turns the frame's touch into at most one event per button, delivered through a callback.
 * TouchButtons_Update first settles the touching flags and then steps the two-state machines, so
 * it belongs after the frame's Input_Update. The shape table is kept by pointer and has to outlive
 * the buttons.
 */
#include "game/system/input/touch_buttons.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstdint>

namespace {

constexpr u8 kReleased = 0;
constexpr u8 kPressed = 1;
constexpr u16 kMaxHoldFrames = 0xFFFF;

// The event of this frame, or -1 for none.
s32 Step(TouchButtonState *state, bool touchBegan, bool screenHeld)
{
    if (state->state == kReleased) {
        if (state->touching && touchBegan) {
            state->state = kPressed;
            state->holdFrames = 0;
            return TOUCH_BUTTON_PRESSED;
        }
        return -1;
    }
    if (!state->touching) {
        state->state = kReleased;
        state->holdFrames = 0;
        // A touch still on the screen has left the shape; otherwise it was lifted.
        return screenHeld ? TOUCH_BUTTON_SLID_OUT : TOUCH_BUTTON_RELEASED;
    }
    // The press frame counts 0, the next frame 1; the count stops at 65535 instead of wrapping to
    // 0.
    if (state->holdFrames != kMaxHoldFrames) {
        state->holdFrames++;
    }
    return TOUCH_BUTTON_HELD;
}

} // namespace

TouchButtons *TouchButtons_New(const TouchShape *shapes, u32 count, TouchButtonCallback callback, void *userData,
    u32 heapId)
{
    if (count == 0) {
        Debug_AssertFailed();
    }
    // The state array's size must fit the heap's 32-bit sizes.
    if (count > UINT32_MAX / sizeof(TouchButtonState)) {
        return nullptr;
    }
    auto *buttons = static_cast<TouchButtons *>(Heap_AllocFromHead(heapId, sizeof(TouchButtons)));
    if (buttons == nullptr) {
        return nullptr;
    }
    auto *states = static_cast<TouchButtonState *>(Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(TouchButtonState) * count)));
    if (states == nullptr) {
        // The first block goes back, so a failure leaves nothing allocated.
        Heap_Free(buttons);
        return nullptr;
    }
    *buttons = { shapes, count, callback, userData, states };
    for (u32 i = 0; i < count; i++) {
        TouchButtonState_Init(&states[i]);
    }
    return buttons;
}

void TouchButtons_Update(TouchButtons *buttons)
{
    bool held = Touch_IsHeld() != 0;
    bool began = held && Touch_IsPressed() != 0;
    // A button already touched needs the touch to stay inside; one not touched needs a touch that
    // begins inside this frame, which is why sliding in is ignored. Overlapping shapes can both
    // take the same touch.
    for (u32 i = 0; i < buttons->count; i++) {
        TouchButtonState &state = buttons->states[i];
        if (!held) {
            state.touching = 0;
        } else if (state.touching) {
            state.touching = static_cast<u8>(Touch_IsShapeHeld(&buttons->shapes[i]));
        } else {
            state.touching = static_cast<u8>(Touch_IsShapePressed(&buttons->shapes[i]));
        }
    }
    for (u32 i = 0; i < buttons->count; i++) {
        s32 event = Step(&buttons->states[i], began, held);
        // Events start at 0, so just the -1 for no event is filtered out.
        if (event >= 0 && buttons->callback != nullptr) {
            buttons->callback(i, static_cast<u32>(event), buttons->userData);
        }
    }
}

void TouchButtons_Free(TouchButtons *buttons)
{
    if (buttons == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The state array is reached through buttons, so it is freed first.
    Heap_Free(buttons->states);
    Heap_Free(buttons);
}

TouchButtonState *TouchButtonState_Init(TouchButtonState *state)
{
    state->state = kReleased;
    state->touching = 0;
    state->holdFrames = 0;
    return state;
}
