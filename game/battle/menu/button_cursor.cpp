/*
 * Steers a highlight frame over a table of button rectangles with the keys, each row naming the
 * row to go to in each direction. A layout is set first, then a mask if some rows are to be
 * skipped, since setting the layout lifts the mask. The update is polled for new key presses:
 * while the cursor is inactive a key only brings the frame up, and after that directions move it,
 * A answers the current row and B cancels. A touch hides the frame and sends the cursor back to
 * row 0.
 */
#include "game/battle/menu/button_cursor.h"

#include "game/battle/menu/cursor_frame.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kShowKeys
    = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT;
constexpr u8 kLinkMask = 0x7F;

// The first direction pressed, in the order Up, Down, Left, Right.
bool PressedDirection(u32 keys, u32 *direction)
{
    // The index found here also picks the entry in a row's links, so this order has to match
    // theirs.
    constexpr u32 kOrder[4] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    for (u32 d = 0; d < 4; d++) {
        if ((keys & kOrder[d]) != 0) {
            *direction = d;
            return true;
        }
    }
    return false;
}

u32 Opposite(u32 direction)
{
    constexpr u32 kOpposite[4] = { BUTTON_CURSOR_DOWN, BUTTON_CURSOR_UP, BUTTON_CURSOR_RIGHT, BUTTON_CURSOR_LEFT };
    return kOpposite[direction];
}

bool InTable(const ButtonCursor *cursor, u32 position)
{
    return cursor->layout != nullptr && position < cursor->count;
}

bool Allowed(const ButtonCursor *cursor, u32 position)
{
    // The range test comes first so that the shift is never made with a position beyond the table
    // limit.
    return position < BUTTON_CURSOR_MAX_POSITIONS && (cursor->mask & (1u << position)) != 0;
}

void PutFrame(ButtonCursor *cursor, u32 position)
{
    if (!InTable(cursor, position)) {
        return;
    }
    const ButtonCursorPos &pos = cursor->layout[position];
    CursorFrame_SetRectWithOffset(cursor->frame, pos.left, pos.right, pos.top, pos.bottom, cursor->frameOffset);
}

// Walks past positions outside the mask along the same direction; the
// current position when the walk comes back or leaves the table. At most
// one step per row, so a loop of masked rows ends too.
u8 SkipMasked(const ButtonCursor *cursor, u8 target, u32 direction, bool *indirect)
{
    // Example: with row 1 masked, going right from 0 follows row 1's own right link to 2 and sets
    // indirect. If that link led back to 0 or to 1 itself, the answer would be 0, which the caller
    // takes as no move.
    for (u32 steps = 0; InTable(cursor, target) && !Allowed(cursor, target); steps++) {
        const u8 next = cursor->layout[target].links[direction] & kLinkMask;
        *indirect = true;
        if (next == target || next == cursor->current || steps >= cursor->count) {
            return cursor->current;
        }
        target = next;
    }
    return InTable(cursor, target) ? target : cursor->current;
}

} // namespace

ButtonCursor *ButtonCursor_New(u32 heapId)
{
    auto *cursor = static_cast<ButtonCursor *>(Heap_AllocFromHead(heapId, sizeof(ButtonCursor)));
    if (cursor == nullptr) {
        return nullptr;
    }
    std::memset(cursor, 0, sizeof *cursor);
    // Zero is a valid row, so the cleared memory alone would read as a remembered row 0.
    cursor->remembered = BUTTON_CURSOR_NONE;
    cursor->frameOffset = CURSOR_FRAME_SUB_OFFSET;
    return cursor;
}

void ButtonCursor_Free(ButtonCursor *cursor)
{
    if (cursor != nullptr) {
        Heap_Free(cursor);
    }
}

void ButtonCursor_SetFrame(ButtonCursor *cursor, CursorFrame *frame)
{
    cursor->frame = frame;
}

void ButtonCursor_SetFrameOffset(ButtonCursor *cursor, s32 offset)
{
    cursor->frameOffset = offset;
}

CursorFrame *ButtonCursor_GetFrame(const ButtonCursor *cursor)
{
    return cursor->frame;
}

u8 ButtonCursor_IsActive(const ButtonCursor *cursor)
{
    return cursor->active;
}

void ButtonCursor_SetActive(ButtonCursor *cursor, u8 active)
{
    // Changes the flag only; the frame is neither drawn nor hidden here.
    cursor->active = active;
}

void ButtonCursor_SetLayout(ButtonCursor *cursor, const ButtonCursorPos *table, u32 count)
{
    cursor->current = 0;
    cursor->remembered = BUTTON_CURSOR_NONE;
    // The table is kept by pointer, not copied, so it must outlive its use by the cursor.
    cursor->layout = table;
    cursor->count = static_cast<u8>(table == nullptr ? 0 : (count < BUTTON_CURSOR_MAX_POSITIONS ? count : BUTTON_CURSOR_MAX_POSITIONS));
    cursor->mask = 0xFFFFFFFFu;
    if (cursor->active != 0) {
        PutFrame(cursor, 0);
    }
}

void ButtonCursor_SetMask(ButtonCursor *cursor, u32 mask)
{
    // The cursor stays where it is even if its row is now masked; the mask matters only on the
    // next move.
    cursor->mask = mask;
}

void ButtonCursor_MoveTo(ButtonCursor *cursor, u32 position)
{
    if (!InTable(cursor, position)) {
        return;
    }
    cursor->current = static_cast<u8>(position);
    if (cursor->active != 0) {
        PutFrame(cursor, position);
    }
}

void ButtonCursor_ResetPosition(ButtonCursor *cursor)
{
    cursor->current = 0;
    cursor->remembered = BUTTON_CURSOR_NONE;
}

u32 ButtonCursor_ActivateOnKey(ButtonCursor *cursor)
{
    if (cursor->active != 0) {
        return 1;
    }
    if ((Input_NewKeys() & kShowKeys) != 0) {
        cursor->active = 1;
        PutFrame(cursor, cursor->current);
        Sound_PlayEffect(BUTTON_CURSOR_SOUND_MOVE);
    }
    // Still 0 on the frame that activates the cursor, so the key that brings up the frame does not
    // also move or choose.
    return 0;
}

s32 ButtonCursor_Update(ButtonCursor *cursor)
{
    if (ButtonCursor_ActivateOnKey(cursor) == 0) {
        return BUTTON_CURSOR_NOTHING;
    }
    const u32 keys = Input_NewKeys();
    u32 direction = 0;
    // A direction wins over A or B pressed in the same frame, unless the current row lies outside
    // the table.
    const bool moving = PressedDirection(keys, &direction) && InTable(cursor, cursor->current);
    if (!moving) {
        if ((keys & INPUT_KEY_A) != 0) {
            return cursor->current;
        }
        if ((keys & INPUT_KEY_B) != 0) {
            Sound_PlayEffect(BUTTON_CURSOR_SOUND_CANCEL);
            return BUTTON_CURSOR_CANCEL;
        }
        return BUTTON_CURSOR_NOTHING;
    }
    u8 target = cursor->layout[cursor->current].links[direction];
    if ((target & BUTTON_CURSOR_RETURN_LINK) != 0) {
        // A return link goes back to the row the cursor came from, and to its own row number when
        // none is remembered.
        target = cursor->remembered != BUTTON_CURSOR_NONE ? cursor->remembered : static_cast<u8>(target & kLinkMask);
    }
    bool indirect = false;
    target = SkipMasked(cursor, target, direction, &indirect);
    if (target == cursor->current) {
        return BUTTON_CURSOR_NOTHING;
    }
    const bool backLink = (cursor->layout[target].links[Opposite(direction)] & BUTTON_CURSOR_RETURN_LINK) != 0;
    // Example: rows 0 and 1 sit above a wide row 2 whose up link is a return link to 0. Going down
    // from 1 remembers 1, so up leads back to 1 and not to 0. A move that skipped masked rows
    // remembers nothing.
    cursor->remembered = backLink && !indirect ? cursor->current : BUTTON_CURSOR_NONE;
    cursor->current = target;
    PutFrame(cursor, target);
    Sound_PlayEffect(BUTTON_CURSOR_SOUND_MOVE);
    return BUTTON_CURSOR_NOTHING;
}

void ButtonCursor_HideOnTouch(ButtonCursor *cursor)
{
    // With the flag cleared, the next key press shows the frame again at row 0 before any key
    // acts.
    cursor->active = 0;
    ButtonCursor_ResetPosition(cursor);
    CursorFrame_Hide(cursor->frame);
}
