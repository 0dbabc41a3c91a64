/*
 * Builds field menus in steps: a New call makes a zeroed record, Add calls load its texts, and a
 * Show call creates the window, the display list, the system menu and a task. The task polls for
 * input, and a choice or cancel passes through Finish, which writes the result variable and then
 * has CloseMenu release what was built. Items and alignment must be set before the Show call, and
 * the menu pointer is dead once the menu has closed, which can happen inside the Show call itself.
 * Info windows are separate: they hang on one linked list, and each has a task that watches a
 * control variable.
 */
#include "game/field_events/screens/field_menu.h"

#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kTaskPriority = 0;
constexpr u8 kLayer = 3;
constexpr u8 kPalette = 13;
constexpr u16 kBaseTile = 61;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kInfoBaseTile = 221;
constexpr u8 kScreenWidth = 32;
constexpr u8 kScreenHeight = 24;
// Pixels added to the widest text when a window's width is worked out; kRowTiles, by contrast,
// counts tiles, so one row is 16 pixels high.
constexpr u32 kTextPadding = 12;
constexpr u32 kRowTiles = 2;
constexpr u16 kListRowsShown = 8;
// StartTask loads this into framesLeft, so a key still held from the step before does not choose
// an item at once.
constexpr u32 kIgnoredFrames = 3;
constexpr u32 kFont = 0;
constexpr u32 kMessageFont = 1;
constexpr u8 kMessageFill = 15;
constexpr u32 kInfoFont = 1;
constexpr u32 kInfoFirstEntry = 15;
constexpr u32 kInfoSecondEntry = 16;
// Room for the raw entry before the template is applied; the 80 character cut falls on the
// expanded text, not on this one.
constexpr u32 kMessageCapacity = 1024;

// Read only by MakeDisplay, for the greyed value. Which system menu runs is decided by the Show
// call.
enum MenuKind : u8 {
    KIND_CHOICE = 0,
    KIND_LIST = 1,
};

// The text belongs to the item and is freed by CloseMenu. The description is an entry number in
// the same bank as the text, loaded only when the cursor reaches the item.
struct Item {
    String *text;
    u16 value;
    u16 description;
};

} // namespace

struct FieldMenu {
    FieldSystem *fieldSystem;
    u8 kind;
    // x and y are an anchor in tiles. The window's real corner is worked out in AddWindow, once
    // the size and the alignment flags are known.
    u8 x;
    u8 y;
    u8 cursor;
    u8 flags;
    u8 itemCount;
    u8 framesLeft; // input is ignored while it is not 0
    u8 shown;
    u16 *result;
    // Both are null except after FieldMenu_ShowListAt. They point at the caller's variables and
    // are written on cursor moves, so those variables must last as long as the menu.
    u16 *scrollOut;
    u16 *cursorOut;
    StringTemplate *stringTemplate;
    Window *messageWindow;
    MessageLoader *loader;
    u8 ownsLoader;
    // Address of the caller's pointer to this menu; CloseMenu sets that pointer to null if it
    // still names this menu.
    FieldMenu **owner;
    Item items[FIELD_MENU_MAX_ITEMS];
    Window window;
    StringList *display; // shares the items' texts
    ChoiceMenu *choice;
    ListMenu *list;
    SysTask *task;
};

namespace {

FieldMenu *NewMenu(FieldSystem *fieldSystem, u8 kind, u8 x, u8 y, u8 cursor, u8 canCancel, u16 *result,
    StringTemplate *stringTemplate, Window *messageWindow, MessageLoader *loader)
{
    auto *menu = static_cast<FieldMenu *>(Heap_AllocFromHead(kHeap, sizeof(FieldMenu)));
    if (menu == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // CloseMenu tells what was built by testing the fields for null, so a record given up halfway
    // relies on this zeroing.
    std::memset(menu, 0, sizeof *menu);
    Window_Init(&menu->window);
    menu->fieldSystem = fieldSystem;
    menu->kind = kind;
    menu->x = x;
    menu->y = y;
    menu->cursor = cursor;
    // Only bit 0 is taken over, so a caller's 0xFF allows cancelling but does not switch on the
    // alignment bits 0x40 and 0x80.
    menu->flags = canCancel & FIELD_MENU_CAN_CANCEL;
    menu->result = result;
    menu->stringTemplate = stringTemplate;
    menu->messageWindow = messageWindow;
    menu->loader = loader;
    if (loader == nullptr) {
        menu->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, FIELD_MENU_MESSAGE_BANK, kHeap);
        // Only a loader opened here is freed with the menu; one passed in stays the caller's. If
        // opening fails, the loader remains null and the items get empty texts.
        menu->ownsLoader = menu->loader != nullptr ? 1 : 0;
    }
    if (result != nullptr) {
        *result = FIELD_MENU_RESULT_PENDING;
    }
    return menu;
}

// The entry expanded with the template, cut to 80 characters; an entry the
// bank lacks gives an empty text so that the item keeps its place.
String *NewItemText(const FieldMenu *menu, u32 message)
{
    // Null comes back only when the text itself cannot be allocated. Without the source buffer the
    // result is an empty text, and the source is released on either path.
    String *text = String_New(FIELD_MENU_TEXT_LENGTH + 1, kHeap);
    String *source = String_New(kMessageCapacity, kHeap);
    if (text != nullptr && source != nullptr && menu->loader != nullptr
        && message < MessageLoader_GetCount(menu->loader)) {
        MessageLoader_GetString(menu->loader, message, source);
        if (menu->stringTemplate != nullptr) {
            StringTemplate_Format(menu->stringTemplate, text, source);
        } else {
            String_Copy(text, source);
        }
    }
    if (source != nullptr) {
        String_Free(source);
    }
    return text;
}

void AddItem(FieldMenu *menu, u32 message, u32 description, u32 value)
{
    if (menu == nullptr) {
        return;
    }
    if (menu->shown || menu->itemCount >= FIELD_MENU_MAX_ITEMS) {
        // The table holds 28; a later item would be written past it.
        Debug_AssertFailed();
        return;
    }
    String *text = NewItemText(menu, message);
    // Without a text the item is dropped and itemCount stays as it was, so the items in the table
    // have non-null texts, which WidestText and CloseMenu rely on.
    if (text == nullptr) {
        return;
    }
    menu->items[menu->itemCount++] = Item { text, static_cast<u16>(value), static_cast<u16>(description) };
}

u32 WidestText(const FieldMenu *menu)
{
    s32 widest = 0;
    for (u32 i = 0; i < menu->itemCount; i++) {
        const s32 width = Font_GetStringWidth(kFont, menu->items[i].text, 0);
        widest = width > widest ? width : widest;
    }
    return static_cast<u32>(widest);
}

// Brings a size into 1..limit: 0 gives 1, and 40 with limit 32 gives 32. Corner needs this, since
// limit - size must not fall below 0.
u8 ClampTiles(u32 tiles, u8 limit)
{
    return static_cast<u8>(tiles == 0 ? 1 : tiles > limit ? limit : tiles);
}

// The window's corner from the anchor: the right (bottom) edge lies on the
// anchor when aligned; kept on the screen either way.
u8 Corner(u8 anchor, u8 size, bool aligned, u8 limit)
{
    // With limit 32 and size 8, anchor 31 gives 23 when aligned; unaligned it would end at 39 and
    // is moved back to 24. An aligned anchor of 5 gives -3, which becomes 0.
    s32 at = aligned ? anchor - size : anchor;
    at = at < 0 ? 0 : at;
    return static_cast<u8>(at + size > limit ? limit - size : at);
}

// Alignment flags are read here and nowhere later, so changing them after the menu is shown does
// not move it. On false the caller decides what becomes of the record: the Show calls close the
// menu, while FieldMenu_AddPlainWindow leaves it open.
bool AddWindow(FieldMenu *menu, u32 widthTiles, u32 heightTiles)
{
    BgConfig *config = menu->fieldSystem != nullptr ? FieldSystem_GetBgConfig(menu->fieldSystem) : nullptr;
    if (config == nullptr) {
        return false;
    }
    const u8 width = ClampTiles(widthTiles, kScreenWidth);
    const u8 height = ClampTiles(heightTiles, kScreenHeight);
    const u8 left = Corner(menu->x, width, (menu->flags & FIELD_MENU_RIGHT_ALIGNED) != 0, kScreenWidth);
    const u8 top = Corner(menu->y, height, (menu->flags & FIELD_MENU_BOTTOM_ALIGNED) != 0, kScreenHeight);
    WindowFrame_LoadGraphics(config, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    Window_Add(config, &menu->window, kLayer, left, top, width, height, kPalette, kBaseTile);
    if (!Window_IsInUse(&menu->window)) {
        return false;
    }
    WindowFrame_DrawStandard(&menu->window, 1, kFrameTile, kFramePalette);
    return true;
}

// A display list of `slots` entries: the items first, then header entries
// nothing can be moved onto.
bool MakeDisplay(FieldMenu *menu, u32 slots)
{
    menu->display = StringList_New(slots, kHeap);
    if (menu->display == nullptr) {
        return false;
    }
    for (u32 i = 0; i < slots; i++) {
        if (i < menu->itemCount) {
            const Item &item = menu->items[i];
            // A list item of value 250 is stored as 0xFFFD, which ListPrintRow recognises for the
            // colours and which is also the result when it is chosen. In a choice menu 250 stays
            // an ordinary value.
            const bool greyed = menu->kind == KIND_LIST && item.value == FIELD_MENU_GREYED_VALUE;
            menu->display[i] = StringList { item.text, greyed ? FIELD_MENU_RESULT_GREYED : item.value };
        } else {
            menu->display[i] = StringList { nullptr, STRING_LIST_HEADER };
        }
    }
    return true;
}

// Declared early because Finish needs it; the body follows after the public functions.
void CloseMenu(FieldMenu *menu, bool sound);

// soundPlayed: the system menu played the closing sound with the choice.
void Finish(FieldMenu *menu, u16 value, bool soundPlayed)
{
    if (menu->result != nullptr) {
        *menu->result = value;
    }
    CloseMenu(menu, !soundPlayed);
}

// Counts down one frame per call, so with 3 frames the first three calls refuse and the fourth
// asks the screen wipe. The count also runs while a wipe is still going on.
bool InputAllowed(FieldMenu *menu)
{
    if (menu->framesLeft != 0) {
        --menu->framesLeft;
        return false;
    }
    return ScreenWipe_IsDone();
}

void ChoiceTask(SysTask *, void *data)
{
    auto *menu = static_cast<FieldMenu *>(data);
    if (!InputAllowed(menu)) {
        return;
    }
    const intptr_t chosen = ChoiceMenu_ProcessInput(menu->choice);
    if (chosen == MENU_NOTHING_CHOSEN) {
        return;
    }
    // A menu that may not be cancelled was made without cancel keys.
    Finish(menu, chosen == MENU_CANCELLED ? FIELD_MENU_RESULT_CANCELLED : static_cast<u16>(chosen), true);
}

void ListTask(SysTask *, void *data)
{
    auto *menu = static_cast<FieldMenu *>(data);
    if (!InputAllowed(menu)) {
        return;
    }
    const intptr_t chosen = ListMenu_ProcessInput(menu->list);
    if (chosen == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (chosen == MENU_CANCELLED) {
        // The list reports a cancel whether or not it is allowed, so the flag is checked here;
        // without it the menu simply stays open.
        if ((menu->flags & FIELD_MENU_CAN_CANCEL) != 0) {
            Finish(menu, FIELD_MENU_RESULT_CANCELLED, false);
        }
        return;
    }
    Finish(menu, static_cast<u16>(chosen), false);
}

bool StartTask(FieldMenu *menu, SysTaskFunc function)
{
    menu->task = SysTask_Create(function, menu, kTaskPriority);
    menu->framesLeft = kIgnoredFrames;
    // Set even when the task could not be created; the callers then go to FailShow, which closes
    // the menu anyway.
    menu->shown = 1;
    return menu->task != nullptr;
}

// What a menu that cannot be shown gives: cancelled, so that the script's
// wait ends.
void FailShow(FieldMenu *menu)
{
    // This frees the menu, so after a failed Show call the caller's pointer is only good to
    // compare with null through its owner slot.
    Finish(menu, FIELD_MENU_RESULT_CANCELLED, false);
}

void ShowChoiceGrid(FieldMenu *menu, u8 columns)
{
    if (menu == nullptr || menu->shown) {
        return;
    }
    columns = columns == 0 ? 1 : columns;
    // Rounded up, so 5 items in 2 columns take 3 rows. MakeDisplay then gets 6 slots and fills the
    // sixth with a header entry.
    const u32 rows = (menu->itemCount + columns - 1) / columns;
    // Pixels rounded up to whole tiles: a widest text of 50 gives (50 + 12 + 7) / 8 = 8 tiles, or
    // 64 pixels for the 62 needed.
    const u32 columnWidth = (WidestText(menu) + kTextPadding + 7) / 8;
    // The tests run in this order so that an empty menu adds no window. Whatever was made before a
    // failure is released through FailShow.
    if (menu->itemCount == 0 || !AddWindow(menu, columnWidth * columns, rows * kRowTiles)
        || !MakeDisplay(menu, rows * columns)) {
        FailShow(menu);
        return;
    }
    ChoiceMenuTemplate menuTemplate {};
    menuTemplate.items = menu->display;
    menuTemplate.window = &menu->window;
    menuTemplate.font = kFont;
    menuTemplate.columnCount = columns;
    menuTemplate.rowCount = static_cast<u8>(rows);
    const u8 start = menu->cursor < menu->itemCount ? menu->cursor : 0;
    const u32 cancelKeys = (menu->flags & FIELD_MENU_CAN_CANCEL) != 0 ? static_cast<u32>(INPUT_KEY_B) : 0u;
    menu->choice = ChoiceMenu_NewAndCopy(&menuTemplate, static_cast<u8>(Font_GetAttribute(kFont,
        FONT_ATTRIBUTE_MAX_WIDTH)), 0, start, kHeap, cancelKeys);
    if (menu->choice == nullptr || !StartTask(menu, ChoiceTask)) {
        FailShow(menu);
    }
}

void PrintDescription(FieldMenu *menu, u16 index)
{
    if (index >= menu->itemCount || menu->items[index].description == FIELD_MENU_NO_DESCRIPTION) {
        return;
    }
    Window *window = menu->messageWindow;
    // The box must be open; without it the description is not shown.
    if (window == nullptr || !Window_IsInUse(window)) {
        return;
    }
    String *text = NewItemText(menu, menu->items[index].description);
    if (text == nullptr) {
        return;
    }
    // Wipes the previous description, which would otherwise show through behind a shorter one.
    Window_FillColor(window, kMessageFill);
    TextPrinter_Add(window, kMessageFont, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
    String_Free(text);
}

void ListCursorMoved(ListMenu *list, intptr_t, u8 onCreate)
{
    auto *menu = static_cast<FieldMenu *>(reinterpret_cast<void *>(ListMenu_GetAttribute(list,
        LIST_MENU_ATTRIBUTE_USER_DATA)));
    // The call made while the list is being created is ignored: it plays no sound, and the first
    // row's description and the stored position are left alone until the cursor moves. The list
    // comes from the argument because menu->list is not yet set at that point.
    if (menu == nullptr || onCreate != 0) {
        return;
    }
    Sound_PlayEffect(FIELD_MENU_SOUND_EFFECT);
    u16 index = 0;
    ListMenu_GetCurrentIndex(list, &index);
    PrintDescription(menu, index);
    u16 scroll = 0;
    u16 row = 0;
    ListMenu_GetScrollAndCursor(list, &scroll, &row);
    if (menu->scrollOut != nullptr) {
        *menu->scrollOut = scroll;
    }
    if (menu->cursorOut != nullptr) {
        *menu->cursorOut = row;
    }
}

constexpr u8 kLetterColor = 1;
constexpr u8 kShadowColor = 2;
constexpr u8 kBackgroundColor = 15;
constexpr u8 kGreyLetterColor = 3;
constexpr u8 kGreyShadowColor = 4;

// Both branches set the colours, so a normal row printed after a greyed one does not keep the
// grey.
void ListPrintRow(ListMenu *list, intptr_t value, u8)
{
    if (value == FIELD_MENU_RESULT_GREYED) {
        ListMenu_SetAltTextColors(list, kGreyLetterColor, kBackgroundColor, kGreyShadowColor);
    } else {
        ListMenu_SetAltTextColors(list, kLetterColor, kBackgroundColor, kShadowColor);
    }
}

void ShowListMenu(FieldMenu *menu, u32 widthTiles, u16 scroll, u16 row)
{
    // 5 items give 5 rows and a window 10 tiles high; 12 items give 8 rows and 16 tiles, and the
    // rest is reached by scrolling.
    const u16 rowsShown = menu->itemCount < kListRowsShown ? menu->itemCount : kListRowsShown;
    if (menu->itemCount == 0 || !AddWindow(menu, widthTiles, rowsShown * kRowTiles)
        || !MakeDisplay(menu, menu->itemCount)) {
        FailShow(menu);
        return;
    }
    ListMenuTemplate t {};
    t.items = menu->display;
    t.cursorCallback = ListCursorMoved;
    t.printCallback = ListPrintRow;
    t.window = &menu->window;
    t.itemCount = menu->itemCount;
    t.rowsShown = rowsShown;
    t.headerX = 0;
    t.itemX = static_cast<u8>(Font_GetAttribute(kFont, FONT_ATTRIBUTE_MAX_WIDTH));
    t.cursorX = 0;
    t.letterColor = kLetterColor;
    t.backgroundColor = kBackgroundColor;
    t.shadowColor = kShadowColor;
    t.font = kFont;
    t.userData = menu;
    // A stored position that no longer fits the list starts at the top.
    if (scroll + row >= menu->itemCount || row >= rowsShown) {
        scroll = 0;
        row = menu->cursor < rowsShown ? menu->cursor : 0;
    }
    menu->list = ListMenu_New(&t, scroll, row, kHeap);
    if (menu->list == nullptr) {
        FailShow(menu);
        return;
    }
    Window_PutAndCopy(&menu->window);
    if (!StartTask(menu, ListTask)) {
        FailShow(menu);
    }
}

u32 ListWidth(const FieldMenu *menu)
{
    return (WidestText(menu) + kTextPadding + 7) / 8;
}

// Owned by its task and linked into sInfoWindows so that it can also be closed from outside. The
// control variable belongs to the caller and is read on each run of the task, so it must outlive
// the window.
struct InfoWindow {
    Window window;
    u16 *control;
    String *texts[2];
    SysTask *task;
    InfoWindow *next;
};

InfoWindow *sInfoWindows;

void CloseInfoWindow(InfoWindow *info)
{
    // Walks the links rather than the records, so the head needs no special case. A window that
    // was never linked, as when its task could not be created, is not found and the list stays
    // unchanged.
    for (InfoWindow **at = &sInfoWindows; *at != nullptr; at = &(*at)->next) {
        if (*at == info) {
            *at = info->next;
            break;
        }
    }
    if (Window_IsInUse(&info->window)) {
        WindowFrame_ClearStandard(&info->window, 0);
        Window_ClearAndCopyToVram(&info->window);
        Window_Remove(&info->window);
    }
    for (String *text : info->texts) {
        if (text != nullptr) {
            String_Free(text);
        }
    }
    if (info->task != nullptr) {
        SysTask_Remove(info->task);
    }
    Heap_FreeToHeap(kHeap, info);
}

void InfoWindowTask(SysTask *, void *data)
{
    auto *info = static_cast<InfoWindow *>(data);
    if (*info->control == FIELD_MENU_INFO_CLOSE) {
        CloseInfoWindow(info);
    }
}

} // namespace

FieldMenu *FieldMenu_NewChoice(FieldSystem *fieldSystem, u8 x, u8 y, u8 cursor, u8 canCancel, u16 *result,
    StringTemplate *stringTemplate, Window *messageWindow, MessageLoader *loader)
{
    return NewMenu(fieldSystem, KIND_CHOICE, x, y, cursor, canCancel, result, stringTemplate, messageWindow, loader);
}

FieldMenu *FieldMenu_NewList(FieldSystem *fieldSystem, u8 x, u8 y, u8 cursor, u8 canCancel, u16 *result,
    StringTemplate *stringTemplate, Window *messageWindow, MessageLoader *loader)
{
    return NewMenu(fieldSystem, KIND_LIST, x, y, cursor, canCancel, result, stringTemplate, messageWindow, loader);
}

// Only remembers the address; storing the menu in the slot is up to the caller.
void FieldMenu_SetOwnerSlot(FieldMenu *menu, FieldMenu **slot)
{
    if (menu != nullptr) {
        menu->owner = slot;
    }
}

void FieldMenu_AddChoiceItem(FieldMenu *menu, u32 message, u32 value)
{
    AddItem(menu, message, FIELD_MENU_NO_DESCRIPTION, value);
}

void FieldMenu_AddListItem(FieldMenu *menu, u32 message, u32 description, u32 value)
{
    AddItem(menu, message, description, value);
}

u32 FieldMenu_GetItemCount(const FieldMenu *menu)
{
    return menu != nullptr ? menu->itemCount : 0;
}

void FieldMenu_SetRightAligned(FieldMenu *menu, u8 flag)
{
    if (menu != nullptr) {
        menu->flags = static_cast<u8>(flag != 0 ? menu->flags | FIELD_MENU_RIGHT_ALIGNED
                                                : menu->flags & ~FIELD_MENU_RIGHT_ALIGNED);
    }
}

void FieldMenu_SetBottomAligned(FieldMenu *menu, u8 flag)
{
    if (menu != nullptr) {
        menu->flags = static_cast<u8>(flag != 0 ? menu->flags | FIELD_MENU_BOTTOM_ALIGNED
                                                : menu->flags & ~FIELD_MENU_BOTTOM_ALIGNED);
    }
}

void FieldMenu_ShowChoice(FieldMenu *menu)
{
    ShowChoiceGrid(menu, 1);
}

void FieldMenu_ShowChoiceColumns(FieldMenu *menu, u8 columns)
{
    ShowChoiceGrid(menu, columns);
}

void FieldMenu_ShowList(FieldMenu *menu)
{
    if (menu != nullptr && !menu->shown) {
        ShowListMenu(menu, ListWidth(menu), 0, menu->cursor);
    }
}

void FieldMenu_ShowListWithWidth(FieldMenu *menu, u8 width)
{
    if (menu != nullptr && !menu->shown) {
        ShowListMenu(menu, width, 0, menu->cursor);
    }
}

void FieldMenu_ShowListAt(FieldMenu *menu, u16 *scroll, u16 *cursor)
{
    if (menu == nullptr || menu->shown) {
        return;
    }
    // Set before the list is built, because ListCursorMoved writes through them. Either may be
    // null, which starts that part at 0 and skips writing it back.
    menu->scrollOut = scroll;
    menu->cursorOut = cursor;
    ShowListMenu(menu, ListWidth(menu), scroll != nullptr ? *scroll : 0, cursor != nullptr ? *cursor : 0);
}

const Window *FieldMenu_GetWindow(const FieldMenu *menu)
{
    return menu != nullptr && Window_IsInUse(&menu->window) ? &menu->window : nullptr;
}

bool FieldMenu_IsShown(const FieldMenu *menu)
{
    return menu != nullptr && menu->shown != 0;
}

Window *FieldMenu_AddPlainWindow(FieldMenu *menu, u8 width, u8 height)
{
    // A refusal leaves the record open and not shown, unlike the menu Show calls, which close it
    // when they fail. The caller still has to close it.
    if (menu == nullptr || menu->shown || Window_IsInUse(&menu->window) || !AddWindow(menu, width, height)) {
        return nullptr;
    }
    Window_FillColor(&menu->window, kMessageFill);
    // Shown: items and the menu's own show calls are refused from now on.
    menu->shown = 1;
    return &menu->window;
}

// The menu keeps no reference to the string, so the caller has to free it.
String *FieldMenu_NewText(const FieldMenu *menu, u32 message)
{
    return menu != nullptr ? NewItemText(menu, message) : nullptr;
}

void FieldMenu_Close(FieldMenu *menu)
{
    CloseMenu(menu, true);
}

void FieldMenu_Discard(FieldMenu *menu)
{
    CloseMenu(menu, false);
}

namespace {

// Common end of a menu, whether finished, closed or discarded, at any stage of building. It does
// not write the result variable; Finish does that beforehand, so a menu closed from outside leaves
// the value as it was.
void CloseMenu(FieldMenu *menu, bool sound)
{
    if (menu == nullptr) {
        return;
    }
    if (sound) {
        Sound_PlayEffect(FIELD_MENU_SOUND_EFFECT);
    }
    // The slot is compared first, so one that already holds a newer menu is not wiped by the
    // closing of the old one.
    if (menu->owner != nullptr && *menu->owner == menu) {
        *menu->owner = nullptr;
    }
    // The task goes first, as it holds the record's address and would otherwise run on freed
    // memory. The system menus are freed before the window and the display list they were given.
    if (menu->task != nullptr) {
        SysTask_Remove(menu->task);
    }
    if (menu->choice != nullptr) {
        ChoiceMenu_Free(menu->choice, nullptr);
    }
    if (menu->list != nullptr) {
        ListMenu_Free(menu->list, nullptr, nullptr);
    }
    if (Window_IsInUse(&menu->window)) {
        WindowFrame_ClearStandard(&menu->window, 0);
        Window_ClearAndCopyToVram(&menu->window);
        Window_Remove(&menu->window);
    }
    // The display list shares the texts: they are freed once, below.
    if (menu->display != nullptr) {
        Heap_Free(menu->display);
    }
    for (u32 i = 0; i < menu->itemCount; i++) {
        String_Free(menu->items[i].text);
    }
    if (menu->ownsLoader) {
        MessageLoader_Free(menu->loader);
    }
    Heap_FreeToHeap(kHeap, menu);
}

} // namespace

void FieldMenu_ShowInfoWindow(FieldSystem *fieldSystem, u8 x, u8 y, u16 *control, StringTemplate *stringTemplate)
{
    BgConfig *config = fieldSystem != nullptr ? FieldSystem_GetBgConfig(fieldSystem) : nullptr;
    if (control == nullptr || config == nullptr) {
        return;
    }
    auto *info = static_cast<InfoWindow *>(Heap_AllocFromHead(kHeap, sizeof(InfoWindow)));
    if (info == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(info, 0, sizeof *info);
    Window_Init(&info->window);
    info->control = control;
    *control = FIELD_MENU_RESULT_PENDING;
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, FIELD_MENU_MESSAGE_BANK,
        kHeap);
    const u32 entries[2] = { kInfoFirstEntry, kInfoSecondEntry };
    for (u32 i = 0; i < 2; i++) {
        // A missing loader or entry leaves that line null, and the drawing loop below skips it;
        // the other line still appears.
        if (loader == nullptr || entries[i] >= MessageLoader_GetCount(loader)) {
            info->texts[i] = nullptr;
        } else {
            info->texts[i] = stringTemplate != nullptr
                ? MessageLoader_GetNewFormattedString(stringTemplate, loader, entries[i], kHeap)
                : MessageLoader_GetNewString(loader, entries[i]);
        }
    }
    // The loader is needed only while the two strings are made; the strings stay with the window
    // until it closes.
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    const u8 width = ClampTiles(Font_GetAttribute(kInfoFont, FONT_ATTRIBUTE_MAX_WIDTH), kScreenWidth);
    const u8 height = 4;
    WindowFrame_LoadGraphics(config, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    Window_Add(config, &info->window, kLayer, Corner(x, width, false, kScreenWidth),
        Corner(y, height, false, kScreenHeight), width, height, kPalette, kInfoBaseTile);
    if (Window_IsInUse(&info->window)) {
        WindowFrame_DrawStandard(&info->window, 1, kFrameTile, kFramePalette);
        Window_FillColor(&info->window, Font_GetAttribute(kInfoFont, FONT_ATTRIBUTE_BACKGROUND_COLOR));
        // Pixel positions of the two lines: the second starts 32 to the right and 16 down, within
        // the 32 pixels of a window 4 tiles high.
        const u32 at[2][2] = { { 0, 0 }, { 32, 16 } };
        for (u32 i = 0; i < 2; i++) {
            if (info->texts[i] != nullptr) {
                TextPrinter_Add(&info->window, kInfoFont, info->texts[i], at[i][0], at[i][1],
                    TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
            }
        }
        Window_PutAndCopy(&info->window);
    }
    info->task = SysTask_Create(InfoWindowTask, info, kTaskPriority);
    if (info->task == nullptr) {
        CloseInfoWindow(info);
        return;
    }
    // Linked only once the task exists, so the list holds only windows with a running task.
    info->next = sInfoWindows;
    sInfoWindows = info;
}

// Has to run while the variables still exist, since the tasks of windows left open go on reading
// them. The size is in bytes.
void FieldMenu_CloseInfoWindowsReading(const void *begin, u32 size)
{
    const auto *first = static_cast<const u8 *>(begin);
    InfoWindow **at = &sInfoWindows;
    while (*at != nullptr) {
        const auto *control = reinterpret_cast<const u8 *>((*at)->control);
        if (control >= first && control < first + size) {
            // Closing rewrites the very link that at points to, so *at is already the next window.
            // Stepping on here as well would skip one.
            CloseInfoWindow(*at);
        } else {
            at = &(*at)->next;
        }
    }
}
