/*
 * A list window is built in steps: ScriptListWindow_New links it into sOpen, the AddEntry calls
 * fill it, and ShowList adds the screen area, the list menu and the task. RunWindow then reads
 * input until a choice or an allowed cancel reaches Finish, which writes the result and frees the
 * window. Finish, FailShow and ScriptListWindow_CloseOwnedBy all end in Free, which copes with a
 * window at whatever stage it was left. A shown window can therefore vanish on a task run, and
 * ScriptListWindow_FindOwnedBy tells whether an owner still has one.
 */
#include "game/field_events/screens/script_list_window.h"

#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kTaskPriority = 0;
constexpr u8 kLayer = 3;
constexpr u8 kWidth = 11;
constexpr u8 kRowTiles = 2;
constexpr u8 kMaxHeight = 16;
// Eight rows of 2 tiles fill kMaxHeight exactly, so from the ninth entry on the height stays at 16
// and the list scrolls.
constexpr u32 kTallFrom = 9;
constexpr u8 kPalette = 13;
constexpr u16 kBaseTile = 1;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u16 kRowsShown = 8;
constexpr u8 kHeaderX = 1;
constexpr u8 kItemX = 12;
constexpr u8 kCursorX = 2;
constexpr u8 kTopY = 1;
constexpr u8 kLetterColor = 1;
constexpr u8 kBackgroundColor = 15;
constexpr u8 kShadowColor = 2;
constexpr u8 kHeaderLetterColor = 3;
constexpr u8 kHeaderShadowColor = 4;
constexpr u32 kFont = 0;
constexpr u32 kMessageCapacity = 1024;
constexpr u8 kScreenWidth = 32;
constexpr u8 kScreenHeight = 24;
constexpr u32 kMessageArchive = 26;
constexpr u32 kNoMessage = 0xFFFFFFFF;

// Owns its text, which Free releases; the value is kept in 32 bits and cut to 16 when it is
// chosen.
struct Entry {
    String *text;
    s32 value;
    u16 extra;
};

} // namespace

struct ScriptListWindow {
    FieldSystem *fieldSystem;
    MessageLoader *loader;
    // When 0 the loader is borrowed and has to last until the final AddEntry call that falls back
    // on it.
    u8 ownsLoader;
    u8 canCancel;
    // Set once by ShowList; AddEntry refuses from then on, so entries and display keep the same
    // length.
    u8 shown;
    u8 framesLeft;
    u8 left;
    u8 top;
    u8 cursor;
    u16 lastIndex;
    // Borrowed, like scrollOut and cursorOut: the variables have to outlive the window, or the
    // owner has to close it first.
    u16 *result;
    u16 *scrollOut;
    u16 *cursorOut;
    // Compared by address and never read through.
    const void *owner;
    StringTemplate *stringTemplate;
    u32 capacity;
    u32 count;
    Entry *entries;
    StringList *display; // shares the entries' texts
    Window window;
    ListMenu *list;
    SysTask *task;
    ScriptListWindow *next;
};

namespace {

// Head of the chain of windows, including those made but not yet shown.
ScriptListWindow *sOpen;

// Walks the links instead of the windows, so removing the head and removing a later window are the
// same write.
void Unlink(ScriptListWindow *window)
{
    for (ScriptListWindow **at = &sOpen; *at != nullptr; at = &(*at)->next) {
        if (*at == window) {
            *at = window->next;
            return;
        }
    }
}

void Free(ScriptListWindow *window)
{
    // The task goes first so that it cannot run on a freed window, and the list goes before the
    // area and the display array it was made from. Each part is tested because a failed ShowList
    // leaves the later ones null.
    Unlink(window);
    if (window->task != nullptr) {
        SysTask_Remove(window->task);
    }
    if (window->list != nullptr) {
        ListMenu_Free(window->list, nullptr, nullptr);
    }
    // Window_Init in ScriptListWindow_New gives this test a defined answer even when no area was
    // added.
    if (Window_IsInUse(&window->window)) {
        WindowFrame_ClearStandard(&window->window, 0);
        Window_ClearAndCopyToVram(&window->window);
        Window_Remove(&window->window);
    }
    if (window->display != nullptr) {
        // Frees the array alone; its texts belong to the entries and are freed once, in the loop
        // below.
        Heap_Free(window->display);
    }
    for (u32 i = 0; i < window->count; i++) {
        String_Free(window->entries[i].text);
    }
    if (window->entries != nullptr) {
        Heap_Free(window->entries);
    }
    if (window->ownsLoader && window->loader != nullptr) {
        MessageLoader_Free(window->loader);
    }
    Heap_Free(window);
}

// The result is written before Free because its pointer lives in the window. Callers must return
// without touching the window again.
void Finish(ScriptListWindow *window, u16 value)
{
    Sound_PlayEffect(SCRIPT_LIST_SOUND_EFFECT);
    if (window->result != nullptr) {
        *window->result = value;
    }
    Free(window);
}

// A window that cannot be shown ends the script's wait as B would.
void FailShow(ScriptListWindow *window)
{
    if (window->result != nullptr) {
        *window->result = SCRIPT_LIST_RESULT_CANCELLED;
    }
    Free(window);
}

ScriptListWindow *FromList(ListMenu *list)
{
    return static_cast<ScriptListWindow *>(
        reinterpret_cast<void *>(ListMenu_GetAttribute(list, LIST_MENU_ATTRIBUTE_USER_DATA)));
}

// Reaches the window through the list's user data, so it does not depend on window->list, which is
// still null while ListMenu_New runs.
void CursorMoved(ListMenu *list, intptr_t, u8)
{
    ScriptListWindow *window = FromList(list);
    if (window == nullptr) {
        return;
    }
    u16 scroll = 0;
    u16 row = 0;
    ListMenu_GetScrollAndCursor(list, &scroll, &row);
    if (window->scrollOut != nullptr) {
        *window->scrollOut = scroll;
    }
    if (window->cursorOut != nullptr) {
        *window->cursorOut = row;
    }
}

void PrintRow(ListMenu *list, intptr_t value, u8)
{
    // Both branches set the colours, so a plain row never depends on what a header row before it
    // left behind.
    if (static_cast<u16>(value) == SCRIPT_LIST_HEADER) {
        ListMenu_SetAltTextColors(list, kHeaderLetterColor, kBackgroundColor, kHeaderShadowColor);
    } else {
        ListMenu_SetAltTextColors(list, kLetterColor, kBackgroundColor, kShadowColor);
    }
}

void RunWindow(SysTask *, void *data)
{
    auto *window = static_cast<ScriptListWindow *>(data);
    // With a delay of 3, the first three runs count down to 0 and the fourth is the first that can
    // read input.
    if (window->framesLeft != 0) {
        --window->framesLeft;
        return;
    }
    if (!ScreenWipe_IsDone()) {
        return;
    }
    const intptr_t chosen = ListMenu_ProcessInput(window->list);
    u16 index = 0;
    ListMenu_GetCurrentIndex(window->list, &index);
    // ShowList sets lastIndex to the opening line, so the sound is for a real move and not for the
    // opening.
    if (index != window->lastIndex) {
        window->lastIndex = index;
        Sound_PlayEffect(SCRIPT_LIST_SOUND_EFFECT);
    }
    if (chosen == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (chosen == MENU_CANCELLED) {
        // Without canCancel the cancel is dropped and the window stays open.
        if (window->canCancel) {
            Finish(window, SCRIPT_LIST_RESULT_CANCELLED);
        }
        return;
    }
    // Cut to 16 bits: a value of 70000 would arrive as 4464. An entry value of 0xFFFE or 0xEEEE
    // would look to the script like a cancel or a pending result.
    Finish(window, static_cast<u16>(chosen));
}

bool AddWindow(ScriptListWindow *window)
{
    BgConfig *config = window->fieldSystem != nullptr ? FieldSystem_GetBgConfig(window->fieldSystem) : nullptr;
    if (config == nullptr) {
        return false;
    }
    // Three entries give 6 tiles, eight give 16 and twenty also 16. ShowList has already turned
    // away an empty list, so the height is not 0.
    const u8 height = window->count >= kTallFrom ? kMaxHeight : static_cast<u8>(window->count * kRowTiles);
    // Kept on the screen whatever the script asked.
    const u8 left = window->left + kWidth > kScreenWidth ? kScreenWidth - kWidth : window->left;
    // The sums are made in int and cannot wrap at 255. A left of 25 reaches 36 and becomes 21; a
    // top of 10 with height 16 reaches 26 and becomes 8.
    const u8 top = window->top + height > kScreenHeight ? kScreenHeight - height : window->top;
    WindowFrame_LoadGraphics(config, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    Window_Add(config, &window->window, kLayer, left, top, kWidth, height, kPalette, kBaseTile);
    if (!Window_IsInUse(&window->window)) {
        return false;
    }
    WindowFrame_DrawStandard(&window->window, 1, kFrameTile, kFramePalette);
    return true;
}

bool MakeDisplay(ScriptListWindow *window)
{
    window->display = StringList_New(window->count, kHeap);
    if (window->display == nullptr) {
        return false;
    }
    for (u32 i = 0; i < window->count; i++) {
        window->display[i] = StringList { window->entries[i].text, window->entries[i].value };
    }
    return true;
}

} // namespace

ScriptListWindow *ScriptListWindow_New(FieldSystem *fieldSystem, u32 capacity, MessageLoader *loader,
    bool ownsLoader, StringTemplate *stringTemplate, u8 left, u8 top, u8 cursor, bool canCancel, u16 *result,
    const void *owner)
{
    auto *window = static_cast<ScriptListWindow *>(Heap_AllocFromHead(kHeap, sizeof(ScriptListWindow)));
    auto *entries = capacity == 0 ? nullptr : static_cast<Entry *>(Heap_AllocFromHead(kHeap, capacity * sizeof(Entry)));
    // A capacity of 0 leaves entries null and fails here too; whichever block was obtained is
    // given back.
    if (window == nullptr || entries == nullptr) {
        Debug_AssertFailed();
        if (window != nullptr) {
            Heap_Free(window);
        }
        if (entries != nullptr) {
            Heap_Free(entries);
        }
        if (ownsLoader && loader != nullptr) {
            MessageLoader_Free(loader);
        }
        return nullptr;
    }
    // Free and ShowList rely on this zeroing: null means a part was not made, and count and shown
    // start at 0.
    std::memset(window, 0, sizeof *window);
    std::memset(entries, 0, capacity * sizeof(Entry));
    Window_Init(&window->window);
    window->fieldSystem = fieldSystem;
    window->loader = loader;
    window->ownsLoader = ownsLoader ? 1 : 0;
    window->stringTemplate = stringTemplate;
    window->left = left;
    window->top = top;
    window->cursor = cursor;
    window->canCancel = canCancel ? 1 : 0;
    window->result = result;
    window->owner = owner;
    window->capacity = capacity;
    window->entries = entries;
    window->framesLeft = SCRIPT_LIST_START_DELAY;
    if (result != nullptr) {
        *result = SCRIPT_LIST_RESULT_PENDING;
    }
    // Linking at the head is what makes ScriptListWindow_FindOwnedBy meet the newest window first.
    window->next = sOpen;
    sOpen = window;
    return window;
}

bool ScriptListWindow_AddEntry(ScriptListWindow *window, const MessageLoader *loader, u32 message, u32 value,
    u16 extra)
{
    if (window == nullptr) {
        return false;
    }
    if (window->shown || window->count >= window->capacity) {
        Debug_AssertFailed();
        return false;
    }
    loader = loader != nullptr ? loader : window->loader;
    String *text = String_New(SCRIPT_LIST_TEXT_LENGTH + 1, kHeap);
    String *source = String_New(kMessageCapacity, kHeap);
    // When one of these tests fails but text exists, the entry is still added, so the entries
    // after it keep their positions.
    if (text != nullptr && source != nullptr && loader != nullptr && message < MessageLoader_GetCount(loader)) {
        MessageLoader_GetString(loader, message, source);
        if (window->stringTemplate != nullptr) {
            StringTemplate_Format(window->stringTemplate, text, source);
        } else {
            String_Copy(text, source);
        }
    }
    if (source != nullptr) {
        String_Free(source);
    }
    if (text == nullptr) {
        return false;
    }
    // 250 is taken by headers, so a selectable entry cannot report 250 as its value.
    const s32 stored = value == SCRIPT_LIST_HEADER_VALUE ? static_cast<s32>(STRING_LIST_HEADER) : static_cast<s32>(value);
    window->entries[window->count++] = Entry { text, stored, extra };
    return true;
}

bool ScriptListWindow_AddEntryFromBank(ScriptListWindow *window, u32 bank, u32 message, u32 value, u32 heapId)
{
    if (window == nullptr) {
        return false;
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, bank, heapId);
    // Without the bank the entry keeps its place with an empty text.
    const bool added = ScriptListWindow_AddEntry(window, loader != nullptr ? loader : window->loader,
        loader != nullptr ? message : kNoMessage, value);
    if (loader != nullptr) {
        // The entry's text is a String of its own by now, so the bank can go.
        MessageLoader_Free(loader);
    }
    return added;
}

u32 ScriptListWindow_GetCount(const ScriptListWindow *window)
{
    return window != nullptr ? window->count : 0;
}

u32 ScriptListWindow_GetValue(const ScriptListWindow *window, u32 index)
{
    // Gives the value as the result variable would hold it. 0 also stands for a missing window or
    // index, so check the count first.
    return window != nullptr && index < window->count ? static_cast<u16>(window->entries[index].value) : 0;
}

namespace {

void ShowList(ScriptListWindow *window, bool tracked, u16 *scroll, u16 *cursor)
{
    if (window == nullptr || window->shown) {
        return;
    }
    window->shown = 1;
    window->scrollOut = scroll;
    window->cursorOut = cursor;
    // The tests stop at the first failure and FailShow frees the window, so callers must not use
    // their pointer after showing without looking it up again.
    if (window->count == 0 || !AddWindow(window) || !MakeDisplay(window)) {
        FailShow(window);
        return;
    }
    ListMenuTemplate t {};
    t.items = window->display;
    t.window = &window->window;
    t.itemCount = static_cast<u16>(window->count);
    t.rowsShown = kRowsShown;
    t.headerX = kHeaderX;
    t.itemX = kItemX;
    t.cursorX = kCursorX;
    t.topY = kTopY;
    t.letterColor = kLetterColor;
    t.backgroundColor = kBackgroundColor;
    t.shadowColor = kShadowColor;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.font = kFont;
    t.userData = window;
    u16 startScroll = 0;
    u16 startRow = window->cursor;
    if (tracked) {
        t.cursorCallback = CursorMoved;
        t.printCallback = PrintRow;
        startScroll = scroll != nullptr ? *scroll : 0;
        startRow = cursor != nullptr ? *cursor : 0;
    }
    // A stored position that no longer fits the list starts at the top.
    const u16 shown = window->count < kRowsShown ? static_cast<u16>(window->count) : kRowsShown;
    if (startRow >= shown || static_cast<u32>(startScroll) + startRow >= window->count) {
        startScroll = 0;
        startRow = 0;
    }
    window->list = ListMenu_New(&t, startScroll, startRow, kHeap);
    if (window->list == nullptr) {
        FailShow(window);
        return;
    }
    ListMenu_GetCurrentIndex(window->list, &window->lastIndex);
    Window_PutAndCopy(&window->window);
    window->task = SysTask_Create(RunWindow, window, kTaskPriority);
    // Without the task nothing would read input and the script would wait on a pending result, so
    // the window is closed as cancelled.
    if (window->task == nullptr) {
        FailShow(window);
    }
}

} // namespace

void ScriptListWindow_Show(ScriptListWindow *window)
{
    ShowList(window, false, nullptr, nullptr);
}

void ScriptListWindow_ShowAt(ScriptListWindow *window, u16 *scroll, u16 *cursor)
{
    ShowList(window, true, scroll, cursor);
}

void ScriptListWindow_CloseOwnedBy(const void *owner)
{
    ScriptListWindow **at = &sOpen;
    while (*at != nullptr) {
        if ((*at)->owner == owner) {
            // Unlink writes the next window into the very link `at` points to, so `at` must not
            // advance after a removal.
            Free(*at); // unlinks it
        } else {
            at = &(*at)->next;
        }
    }
}

u32 ScriptListWindow_CountOpen()
{
    u32 count = 0;
    for (const ScriptListWindow *window = sOpen; window != nullptr; window = window->next) {
        count++;
    }
    return count;
}

ScriptListWindow *ScriptListWindow_FindOwnedBy(const void *owner)
{
    for (ScriptListWindow *window = sOpen; window != nullptr; window = window->next) {
        if (window->owner == owner) {
            return window;
        }
    }
    return nullptr;
}

const Window *ScriptListWindow_GetWindow(const ScriptListWindow *window)
{
    // shown is set before the area is added, so the area is tested as well.
    return window != nullptr && window->shown && Window_IsInUse(&window->window) ? &window->window : nullptr;
}
