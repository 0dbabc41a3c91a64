#pragma once
// The key cursor of the battle party list and the battle bag: a table of
// button rectangles per page, each with the position reached by Up, Down,
// Left and Right, a current and a remembered position and a mask of the
// positions that may be entered. It moves a cursor frame over the current
// button, stays hidden until the first key press, and answers once per
// frame with the button chosen by A, -2 for B or -1.
//
// A link byte with bit 7 set is a return link: it goes back to the
// remembered position, or to its lower seven bits when none is
// remembered. A position linking to itself does not move that way.
//
// Bounds: a link, a current position or a walk past the page's table (or
// past the 32 bits of the mask) keeps the cursor where it is; a cursor
// without a layout never moves; a null frame draws nothing. Records come
// from the caller's heap. Main thread.
//
// Sources: button_cursor.cpp.
#include "zul/types.h"

struct CursorFrame;

inline constexpr u32 BUTTON_CURSOR_SOUND_MOVE = 1500;
inline constexpr u32 BUTTON_CURSOR_SOUND_CANCEL = 1501;
inline constexpr u8 BUTTON_CURSOR_RETURN_LINK = 0x80;
inline constexpr u8 BUTTON_CURSOR_NONE = 0xFF;
inline constexpr s32 BUTTON_CURSOR_NOTHING = -1;
inline constexpr s32 BUTTON_CURSOR_CANCEL = -2;
inline constexpr u32 BUTTON_CURSOR_MAX_POSITIONS = 32;

// Links in the order of the row's last four bytes.
enum ButtonCursorDirection : u32 {
    BUTTON_CURSOR_UP = 0,
    BUTTON_CURSOR_DOWN = 1,
    BUTTON_CURSOR_LEFT = 2,
    BUTTON_CURSOR_RIGHT = 3,
};

// One button: its rectangle in pixels and its four links.
struct ButtonCursorPos {
    u8 left, top, right, bottom;
    u8 links[4];
};
static_assert(sizeof(ButtonCursorPos) == 8);

struct ButtonCursor {
    CursorFrame *frame;
    const ButtonCursorPos *layout;
    u8 count; // rows in the layout
    u8 active;
    u8 current;
    u8 remembered;
    u32 mask;
    s32 frameOffset; // the frame's sub-screen offset, 192 unless set
};

ButtonCursor *ButtonCursor_New(u32 heapId);
void ButtonCursor_Free(ButtonCursor *cursor);
void ButtonCursor_SetFrame(ButtonCursor *cursor, CursorFrame *frame);
CursorFrame *ButtonCursor_GetFrame(const ButtonCursor *cursor);
// Where the lower screen's sprites start in the sprite system (the
// battle's own is lower than the usual 192).
void ButtonCursor_SetFrameOffset(ButtonCursor *cursor, s32 offset);
u8 ButtonCursor_IsActive(const ButtonCursor *cursor);
void ButtonCursor_SetActive(ButtonCursor *cursor, u8 active);
// A page's table of count rows (at most 32): position 0, nothing
// remembered, every position allowed; the frame moves when active.
void ButtonCursor_SetLayout(ButtonCursor *cursor, const ButtonCursorPos *table, u32 count);
void ButtonCursor_SetMask(ButtonCursor *cursor, u32 mask);
// Keeps the remembered position; a position past the table is ignored.
void ButtonCursor_MoveTo(ButtonCursor *cursor, u32 position);
void ButtonCursor_ResetPosition(ButtonCursor *cursor);
// 1 when already active; else a key press this frame shows the cursor
// (sound 1500) and 0 is answered either way.
u32 ButtonCursor_ActivateOnKey(ButtonCursor *cursor);
// The frame's input step: the current position for A, -2 for B, else -1.
s32 ButtonCursor_Update(ButtonCursor *cursor);
// A touch on the screen: hidden, back on position 0, nothing remembered.
void ButtonCursor_HideOnTouch(ButtonCursor *cursor);
