#pragma once
// Touch buttons: a table of shapes that behave as buttons. A button is
// pressed only by a touch that begins inside it; sliding onto it does
// nothing and sliding off it ends the press.
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

enum TouchButtonEvent : u32 {
    TOUCH_BUTTON_PRESSED = 0,
    TOUCH_BUTTON_RELEASED = 1,
    TOUCH_BUTTON_HELD = 2,
    TOUCH_BUTTON_SLID_OUT = 3,
};

struct TouchButtonState {
    u8 state; // 0 released, 1 pressed
    u8 touching;
    u16 holdFrames;
};

using TouchButtonCallback = void (*)(u32 button, u32 event, void *userData);

struct TouchButtons {
    const TouchShape *shapes;
    u32 count;
    TouchButtonCallback callback;
    void *userData;
    TouchButtonState *states;
};

// Null when the heap has no room.
TouchButtons *TouchButtons_New(const TouchShape *shapes, u32 count, TouchButtonCallback callback, void *userData,
    u32 heapId);
// One frame: each button's event goes to the callback in table order.
void TouchButtons_Update(TouchButtons *buttons);
void TouchButtons_Free(TouchButtons *buttons);
TouchButtonState *TouchButtonState_Init(TouchButtonState *state);
