#pragma once
// The linked-contest record over the field: a framed full-screen window
// with the 5 x 4 table of counters and a title naming the player. It stays
// until A or B is newly pressed; the script waits for its task.
// Sources: contest_record_window.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct String;

inline constexpr u32 CONTEST_RECORD_WINDOW_BANK = 208;

enum TextAlignment : u32 {
    TEXT_ALIGN_LEFT = 0,
    TEXT_ALIGN_CENTRE = 1,
    TEXT_ALIGN_RIGHT = 2,
};

struct ContestRecordWindow;

// Calls the window's task as a child of the running field task; false when
// there is none to wait on.
bool ContestRecordWindow_StartTask(FieldSystem *fieldSystem);
s32 ContestRecordWindow_Task(FieldTask *task);
// Null when the field has no layers or save, or the window cannot be made.
ContestRecordWindow *ContestRecordWindow_Open(FieldSystem *fieldSystem);
void ContestRecordWindow_Close(ContestRecordWindow *record);
// Start x of the string in the font: x, x - width / 2 or x - width, never
// below 0. Another alignment is reported and gives x.
u32 Text_AlignX(const String *string, u32 font, u32 alignment, u32 x);
