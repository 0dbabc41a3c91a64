#pragma once
// Shared by the screen wipe files only: the screen record each wipe type
// steps, the controller's window state and H-blank slots, and the services
// the wipe types build on (window writes now or at the end of the frame,
// H-blank callbacks entered and removed at the end of the frame, tasks the
// wipe queues and an abort cancels, sines and tangents of 16-bit angles).
//
// Sources: screen_wipe_windows.cpp (the services), screen_wipe_effects.cpp
// (GetStepFunc and the rectangle, blinds and brightness families),
// screen_wipe_lines.cpp (the line-table families).
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "zul/types.h"

namespace wipe_detail {

inline constexpr u32 kLines = 192;
inline constexpr u8 kMaskAll = 63;      // BG0-BG3, OBJ and colour effects
inline constexpr u8 kMaskBackdrop = 32; // nothing but the backdrop

enum RecordState : u32 {
    STATE_START = 0,
    STATE_RUNNING = 1,
    STATE_ENDING = 2,
    STATE_DONE = 3,
};

struct Rect {
    u16 left;
    u16 top;
    u16 right;
    u16 bottom;
};

// The pending values of one screen's scheduled window writes; one task per
// screen writes the slots marked pending.
struct ScreenWindows {
    u32 screen;
    u32 pending; // PENDING_* bits
    u32 enable;
    u8 insideMask[2];
    u8 insideEffect[2];
    u8 outsideMask;
    u8 outsideEffect;
    Rect rect[2];
};

struct WindowState {
    ScreenWindows screens[2];
};

using HBlankFunc = void (*)(void *data);

struct HBlankSlot {
    void *data;
    HBlankFunc callback;
    u32 enabled;
};

struct HBlankSlots {
    HBlankSlot slots[2];
};

struct Record {
    u32 type;
    u32 steps;
    u32 framesPerStep;
    u32 state;
    u32 screen;
    void *effect;
    WindowState *windows;
    HBlankSlots *slots;
    u32 heapId;
    u16 color;
    u32 outFlag;
    u32 brightnessFlag;
    u32 frame; // updates since the last advance
};

// Returns 1 once the screen has finished (states 2 and 3).
using StepFunc = u32 (*)(Record *record);
// The step function of a type 0-41.
StepFunc GetStepFunc(u32 type);

// An effect family: begin builds the effect data in record->effect (one
// block from the head of the record's heap, freed whole when the effect
// ends) and sets up its windows; advance runs every frames-per-step
// updates and returns 1 when the effect is complete. cover is 1 when the
// moving window hides what it covers (inside 32, outside 63).
struct Family {
    void (*begin)(Record *record, const void *params, u32 cover);
    u32 (*advance)(Record *record);
};

struct CircleParams {
    s16 startRadius;
    s16 endRadius;
    s16 centreX;
    s16 centreY;
};

// Wedge, rhombus, sweep and fan.
struct AngleParams {
    u16 start;
    u16 end;
};

struct ByteRect {
    u8 left;
    u8 top;
    u8 right;
    u8 bottom;
};

inline constexpr u32 kBandCount = 4;

struct BandsParams {
    ByteRect start[kBandCount];
    ByteRect end[kBandCount];
};

// The line-table families (screen_wipe_lines.cpp).
extern const Family kCircleFamily;
extern const Family kWedgeFamily;
extern const Family kRhombusFamily;
extern const Family kBandsFamily;
extern const Family kSweepFamily;
extern const Family kFanFamily;

inline u32 InsideMask(u32 cover)
{
    return cover != 0 ? kMaskBackdrop : kMaskAll;
}

inline u32 OutsideMask(u32 cover)
{
    return cover != 0 ? kMaskAll : kMaskBackdrop;
}

// Window registers now.
void SetWindowEnable(u32 value, u32 screen);
void SetWindowInside(u32 mask, u32 effect, u32 window, u32 screen);
void SetWindowOutside(u32 mask, u32 effect, u32 screen);
void SetWindowRect(u32 left, u32 top, u32 right, u32 bottom, u32 window, u32 screen);
// The same at the end of the frame (priority 1); a second write to a slot
// before then replaces its values.
void ScheduleWindowEnable(WindowState *state, u32 value, u32 screen);
void ScheduleWindowInside(WindowState *state, u32 mask, u32 effect, u32 window, u32 screen);
void ScheduleWindowOutside(WindowState *state, u32 mask, u32 effect, u32 screen);
void ScheduleWindowRect(WindowState *state, u32 left, u32 top, u32 right, u32 bottom, u32 window, u32 screen);
// The task that makes the screen's scheduled writes is still due.
bool AreWindowWritesQueued(const ScreenWindows &w);

// Inside and outside masks (colour-effect flag 0) and the rectangle.
void SetWindowSetup(WindowState *state, u32 inside, u32 outside, u32 window, u32 screen, u32 left, u32 top,
    u32 right, u32 bottom, bool scheduled);
void EnableWindows(WindowState *state, u32 value, u32 screen, bool scheduled);
// Scheduled: windows off (0), or window 0 covering the screen (1).
void SetFinalWindowState(u32 covered, WindowState *state, u32 screen);

// Enter or clear the screen's H-blank slot at the end of the frame
// (priority 1024); the combined callback is installed while a slot is used.
void ScheduleHBlankCallback(HBlankSlots *slots, void *data, HBlankFunc callback, u32 screen, u32 heapId);
void ScheduleHBlankRemoval(HBlankSlots *slots, u32 screen, u32 heapId);
// Both slots free now and the H-blank callback cleared when one was used.
void ClearHBlankSlots(HBlankSlots *slots);

// A task on the end-of-frame list that runs function(data) once and frees
// block (when not null) afterwards; CancelQueuedTasks drops every one still
// due, freeing its block. When the list is full the function runs at once.
// Tasks lost with task lists made afresh are forgotten, their blocks with
// them (they lived in the heaps reset with the lists).
using QueuedFunc = void (*)(void *data);
void QueueTask(QueuedFunc function, void *data, u32 priority, void *block);
void CancelQueuedTasks();

// 1 while the display status shows an H-blank, and the line being drawn.
bool IsHBlankInProgress();
u32 GetVCount();
// The line the H-blank callbacks prepare, or -1 when there is none.
s32 NextLine();

// 20.12, from the platform's sine table at angle >> 4.
s32 Sin(u32 angle);
s32 Cos(u32 angle);
// sin / cos in 20.12; a zero cosine counts as 1.
s32 Tan(u32 angle);

} // namespace wipe_detail
