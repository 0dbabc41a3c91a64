#pragma once
// The watch's touch buttons: a set of rectangles or circles, each with a
// small mode machine (idle, held, locked until release) that turns the
// frame's touch into events for one callback. A button is pressed only by a
// touch that begins on it; sliding onto it never presses it. Of the buttons
// whose event or inside-state changed in a frame, only the lowest index
// reaches the callback; the later ones still step their modes.
//
// Sources: watch_buttons.cpp.
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

enum WatchButtonEvent : u32 {
    WATCH_BUTTON_NONE = 0,
    WATCH_BUTTON_PRESSED = 1,
    WATCH_BUTTON_SLID_OFF = 2,
    WATCH_BUTTON_RELEASED = 3,
    WATCH_BUTTON_HOLD_0 = 5,
    WATCH_BUTTON_HOLD_1 = 6,
    WATCH_BUTTON_REPEAT = 7,
};

// The touch's relation to a button this frame.
enum WatchButtonState : u32 {
    WATCH_BUTTON_LEFT = 0,
    WATCH_BUTTON_ENTERED = 1,
    WATCH_BUTTON_UNCHANGED = 2,
};

using WatchButtonCallback = void (*)(u32 button, u32 event, u32 state, void *userData);

struct WatchButton {
    u8 mode;
    u8 insideNow;
    u8 insideBefore;
    u8 spare;
    u16 counter;
    u16 doubleTapWindow;
    u16 holdMark[2];
    u16 repeatPeriod;
};
static_assert(sizeof(WatchButton) == 14);

struct WatchButtons {
    const TouchShape *shapes;
    WatchButtonCallback callback;
    u32 heapId;
    u32 count;
    void *userData;
    WatchButton *buttons;
};

// Null when memory is short or count is 0.
WatchButtons *WatchButtons_New(const TouchShape *shapes, u32 count, WatchButtonCallback callback, void *userData,
    u32 heapId);
void WatchButtons_Free(WatchButtons *buttons);
void WatchButtons_Update(WatchButtons *buttons);
// A mark of 0 never matches; a button or mark out of range changes nothing.
void WatchButtons_SetHoldMark(WatchButtons *buttons, u32 button, u32 mark, u32 frames);
void WatchButtons_LockUntilRelease(WatchButtons *buttons, u32 button);
// While held, event 7 every period frames after the press (0: none).
void WatchButtons_SetRepeat(WatchButtons *buttons, u32 button, u32 period);
