/*
 * Builds and runs the script's pop-up menus, either as a plain choice menu or as a scrolling list.
 * A menu is made by FacilityMenu_New, filled item by item, and then shown once by
 * FacilityMenu_Start, which creates the window, the menu widget and a task. The task polls input
 * each run and passes the outcome to Settle, which writes the script's result word and closes the
 * menu. Open menus are chained from sOpen so that they can be closed by engine or by thread. Close
 * is the one place that frees a menu, and it copes with a menu that is only partly built.
 */
#include "game/facilities/scene/facility_scene.h"

#include "game/facilities/engine/facility_script.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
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

struct FacilityMenu {
    FacilityScriptEngine *engine;
    FacilityScriptThread *owner;
    SysTask *task;
    Window window;
    // Texts shown by the menu, made up front in FacilityMenu_New and owned by the menu. The
    // entries point into them, so they must live as long as the widget.
    String *items[FACILITY_MENU_ITEMS];
    // The loader that item and description texts come from. It is either the caller's, which Close
    // leaves alone, or the same pointer as ownLoader.
    const MessageLoader *loader;
    MessageLoader *ownLoader;
    StringTemplate *stringTemplate;
    // Task runs still to skip before input is read.
    u8 startDelay;
    u8 cursor;
    u8 flags;
    u8 x;
    u8 y;
    u8 count;
    u8 list;
    // Set once by FacilityMenu_Start. From then on items are refused and a second start does
    // nothing.
    u8 shown;
    // The script's word, which may be null. It carries the state out (open, cancelled or the
    // chosen value) and a close request in.
    u16 *result;
    StringList entries[FACILITY_MENU_ITEMS];
    u16 descriptions[FACILITY_MENU_ITEMS];
    ChoiceMenu *choice;
    ListMenu *listMenu;
    // Row of the list cursor on the previous run, used to tell when a move should sound.
    u16 lastIndex;
    FacilityMenu *next;
};

namespace {

constexpr u8 kFlagCancel = 1u << 0;
constexpr u8 kFlagRight = 1u << 6;
constexpr u8 kFlagBottom = 1u << 7;
constexpr u8 kStartDelay = 3;
constexpr u32 kItemLength = 80;
constexpr u32 kMenuBank = 361;
constexpr u32 kMessageArchive = 26;
constexpr u8 kPalette = 14;
constexpr u16 kBaseTile = 1;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 12;
constexpr u32 kItemFont = 0;
constexpr u32 kDescriptionFont = 1;
constexpr u32 kMargin = 12;
constexpr u8 kFillColor = 15;
constexpr u32 kSound = CHOICE_MENU_SOUND_EFFECT;
constexpr u8 kListMaxHeight = 16;
constexpr u32 kListTallFrom = 9;
constexpr u16 kRowsShown = 8;
constexpr u32 kWrapFrom = 4;
constexpr u32 kArrows = INPUT_KEY_UP | INPUT_KEY_DOWN | INPUT_KEY_LEFT | INPUT_KEY_RIGHT;

FacilityMenu *sOpen;

// Walks the links themselves, not the menus, so removing the first menu needs no special case. A
// menu that is not in the chain changes nothing.
void Unlink(FacilityMenu *menu)
{
    for (FacilityMenu **at = &sOpen; *at != nullptr; at = &(*at)->next) {
        if (*at == menu) {
            *at = menu->next;
            return;
        }
    }
}

// Frees the menu and all it owns, without writing the result word; callers that want a value there
// call Write first. Each part is tested before it is released, because a failed New or Start
// leaves some of them null. The menu pointer is dead on return.
void Close(FacilityMenu *menu, bool sound)
{
    if (sound) {
        Sound_PlayEffect(kSound);
    }
    Unlink(menu);
    // The engine may already point at another menu, which must stay.
    if (menu->engine->menu == menu) {
        menu->engine->menu = nullptr;
    }
    if (menu->task != nullptr) {
        SysTask_Remove(menu->task);
    }
    // The widgets draw into the window and read the item strings, so they go before both.
    if (menu->choice != nullptr) {
        ChoiceMenu_Free(menu->choice, nullptr);
    }
    if (menu->listMenu != nullptr) {
        ListMenu_Free(menu->listMenu, nullptr, nullptr);
    }
    if (Window_IsInUse(&menu->window)) {
        WindowFrame_ClearStandard(&menu->window, 0);
        Window_ClearAndCopyToVram(&menu->window);
        Window_Remove(&menu->window);
    }
    for (String *item : menu->items) {
        if (item != nullptr) {
            String_Free(item);
        }
    }
    if (menu->ownLoader != nullptr) {
        MessageLoader_Free(menu->ownLoader);
    }
    Heap_Free(menu);
}

void Write(FacilityMenu *menu, u16 value)
{
    if (menu->result != nullptr) {
        *menu->result = value;
    }
}

// Shows the text for one item in the engine's message window, not in the menu's own. The index is
// a row of this menu, and rows without a description leave the window as it was.
void PrintDescription(FacilityMenu *menu, u16 index)
{
    if (index >= menu->count || menu->descriptions[index] == FACILITY_NO_DESCRIPTION) {
        return;
    }
    FacilityScriptEngine *engine = menu->engine;
    if (!engine->windowOpen || engine->window == nullptr) {
        Facility_Log("menu description %u without a message window", menu->descriptions[index]);
        return;
    }
    String *raw = String_New(kItemLength, engine->heapId);
    String *text = String_New(kItemLength, engine->heapId);
    if (raw != nullptr && text != nullptr) {
        Window_FillColor(engine->window, kFillColor);
        // An entry past the end of the bank is not loaded, so the window is still refilled but
        // gets no text from the bank.
        if (menu->descriptions[index] < MessageLoader_GetCount(menu->loader)) {
            MessageLoader_GetString(menu->loader, menu->descriptions[index], raw);
        }
        StringTemplate_Format(menu->stringTemplate, text, raw);
        TextPrinter_Add(engine->window, kDescriptionFont, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
        Window_ScheduleCopyToVram(engine->window);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (text != nullptr) {
        String_Free(text);
    }
}

// Gives the selected row from whichever widget exists, or 0 when there is neither.
u16 CursorIndex(const FacilityMenu *menu)
{
    if (menu->choice != nullptr) {
        return ChoiceMenu_GetCursorPos(menu->choice);
    }
    u16 index = 0;
    if (menu->listMenu != nullptr) {
        ListMenu_GetCurrentIndex(menu->listMenu, &index);
    }
    return index;
}

// The shared start of both tasks: false while the menu must not act yet.
bool Ready(FacilityMenu *menu)
{
    // With a delay of 3 the first three runs do nothing, and the fourth is the first to look at
    // the screen wipe. This keeps input from reaching the menu while the screen is still being
    // wiped.
    if (menu->startDelay != 0) {
        menu->startDelay--;
        return false;
    }
    return ScreenWipe_IsDone();
}

// The shared end of both tasks: a script's close request, B where the menu
// allows it, or a choice, each closes with one sound. A choice menu sounds
// on the request, and plays its own for B and a choice; a list sounds for
// B and a choice only.
void Settle(FacilityMenu *menu, intptr_t r, bool choiceMenu)
{
    if (menu->result != nullptr && *menu->result == FACILITY_MENU_CLOSE) {
        Close(menu, choiceMenu);
    } else if (r == MENU_CANCELLED) {
        if (menu->flags & kFlagCancel) {
            Write(menu, FACILITY_MENU_CANCELLED);
            Close(menu, !choiceMenu);
        }
    } else if (r != MENU_NOTHING_CHOSEN) {
        Write(menu, static_cast<u16>(r));
        Close(menu, !choiceMenu);
    }
}

void RunChoice(SysTask *, void *data)
{
    auto *menu = static_cast<FacilityMenu *>(data);
    if (!Ready(menu)) {
        return;
    }
    const intptr_t r = ChoiceMenu_ProcessInput(menu->choice);
    // Done before Settle, which may free the menu. An arrow key prints the description again even
    // if the cursor could not move.
    if ((Input_RepeatKeys() & kArrows) != 0) {
        PrintDescription(menu, CursorIndex(menu));
    }
    Settle(menu, r, true);
}

void RunList(SysTask *, void *data)
{
    auto *menu = static_cast<FacilityMenu *>(data);
    if (!Ready(menu)) {
        return;
    }
    const intptr_t r = ListMenu_ProcessInput(menu->listMenu);
    const u16 index = CursorIndex(menu);
    // The list's cursor callback is empty, so the move sound is played from here.
    if (index != menu->lastIndex) {
        Sound_PlayEffect(kSound);
        menu->lastIndex = index;
    }
    if ((Input_RepeatKeys() & kArrows) != 0) {
        PrintDescription(menu, index);
    }
    Settle(menu, r, false);
}

// Called for the rows as they are printed. The second branch sets the normal colours again, the
// same 1, 15 and 2 as in the list's template, so that rows after a header do not keep the header's
// colours.
void ColourRow(ListMenu *list, intptr_t value, u8)
{
    if (value == STRING_LIST_HEADER) {
        ListMenu_SetAltTextColors(list, 3, kFillColor, 4);
    } else {
        ListMenu_SetAltTextColors(list, 1, kFillColor, 2);
    }
}

void NoCursorAction(ListMenu *, intptr_t, u8)
{
}

// Width of the widest item plus 12 pixels of margin, rounded up to whole tiles of 8. An item of 60
// pixels gives 72 and so 9 tiles; one of 61 gives 73 and so 10.
u8 WidthInTiles(const FacilityMenu *menu)
{
    u32 widest = 0;
    for (u32 i = 0; i < menu->count; i++) {
        const s32 w = Font_GetStringWidth(kItemFont, menu->items[i], 0);
        widest = w > 0 && static_cast<u32>(w) > widest ? static_cast<u32>(w) : widest;
    }
    const u32 width = widest + kMargin;
    return static_cast<u8>(width / 8 + (width % 8 != 0 ? 1 : 0));
}

// Appends one item, with its template codes filled in right away, so later changes to the template
// do not show. Items over the limit or added after the start are logged and dropped. If the
// scratch string cannot be made, the item is still added with an empty text, so later items keep
// their rows.
void Add(FacilityMenu *menu, u16 entry, u16 description, u16 value, bool list)
{
    if (menu == nullptr) {
        return;
    }
    if (menu->shown || menu->count >= FACILITY_MENU_ITEMS || menu->items[menu->count] == nullptr) {
        Facility_Log("menu item %u dropped: the menu holds %u", entry, menu->count);
        return;
    }
    const u32 n = menu->count;
    String *raw = String_New(kItemLength, menu->engine->heapId);
    String_Clear(menu->items[n]);
    if (raw != nullptr) {
        if (entry < MessageLoader_GetCount(menu->loader)) {
            MessageLoader_GetString(menu->loader, entry, raw);
        }
        StringTemplate_Format(menu->stringTemplate, menu->items[n], raw);
        String_Free(raw);
    }
    intptr_t stored = value;
    // Only lists know header rows. In a choice menu the same number is stored as an ordinary
    // value.
    if (list && value == FACILITY_LIST_HEADER_VALUE) {
        stored = STRING_LIST_HEADER;
    }
    menu->entries[n] = StringList { menu->items[n], stored };
    menu->descriptions[n] = description;
    menu->count++;
}

// As wide as the widest item; the flags put its right or bottom edge at the
// script's position instead of its left or top.
bool AddWindow(FacilityMenu *menu, u8 height)
{
    // The width depends on the items, so a right-aligned menu can only be placed now: x 30 with a
    // width of 9 starts at column 21.
    const u8 width = WidthInTiles(menu);
    const u8 x = static_cast<u8>(menu->flags & kFlagRight ? menu->x - width : menu->x);
    const u8 y = static_cast<u8>(menu->flags & kFlagBottom ? menu->y - height : menu->y);
    BgConfig *config = FacilityScene_GetBgConfig(FacilitySystem_GetScene(menu->engine->host));
    if (config == nullptr) {
        return false;
    }
    // Tiles are taken from 1 upwards, so a menu of 10 by 16 tiles uses 1 to 160, well below the
    // frame tiles at 985.
    Window_Add(config, &menu->window, FACILITY_TEXT_LAYER, x, y, width, height, kPalette, kBaseTile);
    if (!Window_IsInUse(&menu->window)) {
        return false;
    }
    WindowFrame_DrawStandard(&menu->window, 1, kFrameTile, kFramePalette);
    return true;
}

// Each item takes two tile rows, so three items make a window 6 tiles high. On false, whatever was
// already built stays in the menu for FacilityMenu_Start to release through Close.
bool StartChoice(FacilityMenu *menu)
{
    if (!AddWindow(menu, static_cast<u8>(2 * menu->count))) {
        return false;
    }
    ChoiceMenuTemplate t {};
    t.items = menu->entries;
    t.window = &menu->window;
    t.font = kItemFont;
    t.columnCount = 1;
    t.rowCount = menu->count;
    // The cursor wraps from the last item to the first only in menus of four or more.
    t.wrap = menu->count >= kWrapFrom ? 1 : 0;
    menu->choice = ChoiceMenu_NewSimple(&t, menu->cursor, static_cast<u8>(menu->engine->heapId));
    if (menu->choice == nullptr) {
        return false;
    }
    Window_PutAndCopy(&menu->window);
    PrintDescription(menu, CursorIndex(menu));
    menu->task = SysTask_Create(RunChoice, menu, 0);
    return menu->task != nullptr;
}

bool StartList(FacilityMenu *menu)
{
    // Eight rows of two tiles are the most that fit. Five items give a height of 10, eight give
    // 16, and from nine on the height stays at 16 and the list scrolls.
    const bool tall = menu->count >= kListTallFrom;
    if (!AddWindow(menu, tall ? kListMaxHeight : static_cast<u8>(2 * menu->count))) {
        return false;
    }
    ListMenuTemplate t {};
    t.items = menu->entries;
    t.cursorCallback = NoCursorAction;
    t.printCallback = ColourRow;
    t.window = &menu->window;
    t.itemCount = menu->count;
    t.rowsShown = kRowsShown;
    t.headerX = 1;
    t.itemX = 12;
    t.cursorX = 2;
    t.topY = 1;
    t.letterColor = 1;
    t.backgroundColor = kFillColor;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_NONE;
    t.font = kItemFont;
    t.userData = menu;
    menu->listMenu = ListMenu_New(&t, 0, menu->cursor, static_cast<u8>(menu->engine->heapId));
    if (menu->listMenu == nullptr) {
        return false;
    }
    // Seeds the last row from the list itself, so the first run of RunList does not sound for a
    // move that never happened.
    ListMenu_GetCurrentIndex(menu->listMenu, &menu->lastIndex);
    Window_PutAndCopy(&menu->window);
    PrintDescription(menu, CursorIndex(menu));
    menu->task = SysTask_Create(RunList, menu, 0);
    return menu->task != nullptr;
}

} // namespace

FacilityMenu *FacilityMenu_New(FacilityScriptEngine *engine, FacilityScriptThread *owner, u8 x, u8 y, u8 cursor,
    u8 canCancel, u16 *result, StringTemplate *stringTemplate, const MessageLoader *loader, bool list)
{
    auto *menu = static_cast<FacilityMenu *>(Heap_AllocFromHead(engine->heapId, sizeof(FacilityMenu)));
    if (menu == nullptr) {
        return nullptr;
    }
    // Zeroing matters for Close, which takes a null pointer to mean that a part was never made.
    std::memset(menu, 0, sizeof *menu);
    Window_Init(&menu->window);
    if (loader == nullptr) {
        menu->ownLoader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, kMenuBank, engine->heapId);
        loader = menu->ownLoader;
    }
    menu->engine = engine;
    menu->owner = owner;
    menu->loader = loader;
    menu->stringTemplate = stringTemplate;
    menu->result = result;
    // The word stays 0 if the menu cannot be made, and becomes FACILITY_MENU_OPEN only at the end.
    Write(menu, 0);
    // Only bit 0 is taken. The alignment bits share this field and are set by their own functions,
    // before the start.
    menu->flags = canCancel & kFlagCancel;
    menu->cursor = cursor;
    menu->x = x;
    menu->y = y;
    menu->list = list ? 1 : 0;
    menu->startDelay = kStartDelay;
    menu->lastIndex = cursor;
    for (u32 i = 0; i < FACILITY_MENU_ITEMS; i++) {
        menu->entries[i] = StringList { nullptr, 0 };
        menu->descriptions[i] = FACILITY_NO_DESCRIPTION;
        menu->items[i] = String_New(kItemLength, engine->heapId);
    }
    // Linked before the check below, so the failure path can use the same Close as a finished
    // menu.
    menu->next = sOpen;
    sOpen = menu;
    if (loader == nullptr || menu->items[FACILITY_MENU_ITEMS - 1] == nullptr) {
        Facility_Log("menu: bank %u or its item strings missing", kMenuBank);
        Close(menu, false);
        return nullptr;
    }
    Write(menu, FACILITY_MENU_OPEN);
    return menu;
}

void FacilityMenu_AddChoice(FacilityMenu *menu, u16 entry, u16 description, u16 value)
{
    Add(menu, entry, description, value, false);
}

void FacilityMenu_AddListItem(FacilityMenu *menu, u16 entry, u16 description, u16 value)
{
    Add(menu, entry, description, value, true);
}

// Shows the menu and hands it over to its task. An empty menu or a failed step counts as
// cancelled, and the menu is then freed here, so the caller's pointer may no longer be valid on
// return.
void FacilityMenu_Start(FacilityMenu *menu)
{
    if (menu == nullptr || menu->shown) {
        return;
    }
    menu->shown = 1;
    const bool started = menu->count != 0 && (menu->list ? StartList(menu) : StartChoice(menu));
    if (!started) {
        // The waiting script goes on as after B.
        Facility_Log("a menu of %u items cannot be shown", menu->count);
        Write(menu, FACILITY_MENU_CANCELLED);
        Close(menu, false);
    }
}

void FacilityMenu_SetAlignRight(FacilityMenu *menu, u8 flag)
{
    if (menu != nullptr) {
        menu->flags = static_cast<u8>((menu->flags & ~kFlagRight) | (flag & 1 ? kFlagRight : 0));
    }
}

// Like the right alignment, this is read once when the window is added, so a call after the start
// does not move the menu.
void FacilityMenu_SetAlignBottom(FacilityMenu *menu, u8 flag)
{
    if (menu != nullptr) {
        menu->flags = static_cast<u8>((menu->flags & ~kFlagBottom) | (flag & 1 ? kFlagBottom : 0));
    }
}

// Acts only on a list that is already shown; choice menus and lists not yet started are left
// alone.
void FacilityMenu_Cancel(FacilityMenu *menu)
{
    if (menu == nullptr || !menu->list || menu->listMenu == nullptr) {
        return;
    }
    Write(menu, FACILITY_MENU_CANCELLED);
    Close(menu, false);
}

// For a caller that does not want the result word changed, unlike FacilityMenu_Cancel.
void FacilityMenu_CloseUnwritten(FacilityMenu *menu)
{
    if (menu != nullptr) {
        Close(menu, false);
    }
}

// A null thread matches every menu of the engine. No sound is played and no result is written.
void FacilityMenu_CloseOwnedBy(const FacilityScriptEngine *engine, const FacilityScriptThread *thread)
{
    FacilityMenu **at = &sOpen;
    while (*at != nullptr) {
        if ((*at)->engine == engine && (thread == nullptr || (*at)->owner == thread)) {
            Close(*at, false); // unlinks it
        } else {
            // Moves on only past a menu that stays. After a Close the same link already holds the
            // next menu.
            at = &(*at)->next;
        }
    }
}

FacilityScriptThread *FacilityMenu_GetThread(const FacilityMenu *menu)
{
    return menu != nullptr ? menu->owner : nullptr;
}

u32 FacilityMenu_GetItemCount(const FacilityMenu *menu)
{
    return menu != nullptr ? menu->count : 0;
}

// False before the start, when there is no window yet, and the four outputs are then untouched.
bool FacilityMenu_GetWindowRect(const FacilityMenu *menu, u8 *x, u8 *y, u8 *width, u8 *height)
{
    if (menu == nullptr || !Window_IsInUse(&menu->window)) {
        return false;
    }
    *x = Window_GetLeft(&menu->window);
    *y = Window_GetTop(&menu->window);
    *width = Window_GetWidth(&menu->window);
    *height = Window_GetHeight(&menu->window);
    return true;
}

u32 FacilityMenu_CountOpen()
{
    u32 n = 0;
    for (const FacilityMenu *menu = sOpen; menu != nullptr; menu = menu->next) {
        n++;
    }
    return n;
}
