#pragma once
// The scrolling list window the tutors' and the species-record scripts
// open: up to a fixed number of entries {text, value, extra}, shown 8 rows
// at a time in an 11-tile window on layer 3, run by a system task. After
// 3 frames without input (and none during a screen wipe) A writes the
// entry's value, B writes 0xFFFE when the window may be cancelled, and the
// window closes; the result variable holds 0xEEEE until then.
//
// Bounds: an entry past the capacity is not stored; texts are cut to 80
// characters; a window that cannot be shown writes 0xFFFE at once so that
// a waiting script goes on. A window is made for an owner (the script run)
// and goes with it: ScriptListWindow_CloseOwnedBy closes it without
// writing. Main thread only.
//
// Sources: script_list_window.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MessageLoader;
struct StringTemplate;
struct ScriptListWindow;
struct Window;

inline constexpr u16 SCRIPT_LIST_RESULT_PENDING = 0xEEEE;
inline constexpr u16 SCRIPT_LIST_RESULT_CANCELLED = 0xFFFE;
inline constexpr u16 SCRIPT_LIST_HEADER = 0xFFFD;
// The value that adds a header line.
inline constexpr u32 SCRIPT_LIST_HEADER_VALUE = 250;
inline constexpr u16 SCRIPT_LIST_NO_EXTRA = 255;
inline constexpr u32 SCRIPT_LIST_TEXT_LENGTH = 80;
inline constexpr u32 SCRIPT_LIST_SOUND_EFFECT = 1500;
inline constexpr u32 SCRIPT_LIST_START_DELAY = 3;

// From heap 4; null (the loader freed when owned) when it has no room. The
// result variable becomes 0xEEEE.
ScriptListWindow *ScriptListWindow_New(FieldSystem *fieldSystem, u32 capacity, MessageLoader *loader,
    bool ownsLoader, StringTemplate *stringTemplate, u8 left, u8 top, u8 cursor, bool canCancel, u16 *result,
    const void *owner);
// Entry `message` of the loader (null: the window's), formatted with the
// template; a missing entry gives an empty text. False when the window is
// full or shown.
bool ScriptListWindow_AddEntry(ScriptListWindow *window, const MessageLoader *loader, u32 message, u32 value,
    u16 extra = SCRIPT_LIST_NO_EXTRA);
// The same with entry `message` of a bank of archive 26 loaded whole on
// the heap for the purpose and freed.
bool ScriptListWindow_AddEntryFromBank(ScriptListWindow *window, u32 bank, u32 message, u32 value, u32 heapId);
u32 ScriptListWindow_GetCount(const ScriptListWindow *window);
u32 ScriptListWindow_GetValue(const ScriptListWindow *window, u32 index);
// Draws the window and starts its task, the cursor on the initial row.
void ScriptListWindow_Show(ScriptListWindow *window);
// The same opening at the scroll offset and cursor row the variables hold
// (the top when they no longer fit), writing them back at every move and
// printing header lines in colours 3, 15, 4.
void ScriptListWindow_ShowAt(ScriptListWindow *window, u16 *scroll, u16 *cursor);
// Closes every window made for the owner, leaving its result alone.
void ScriptListWindow_CloseOwnedBy(const void *owner);
u32 ScriptListWindow_CountOpen();
// The newest open window made for the owner; null when none.
ScriptListWindow *ScriptListWindow_FindOwnedBy(const void *owner);
// The shown window's frame area; null before it is shown.
const Window *ScriptListWindow_GetWindow(const ScriptListWindow *window);
