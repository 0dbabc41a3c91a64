/*
 * Routes the plaza routines' requests to the room's windows, the map or the lobby, with a
 * stand-alone fallback when the room has no windows. The fallback keeps its menu and yes/no state
 * in one static record, which also notes every printed message and counts object touches. Each
 * request is expected to follow open, process until answered, close, because processing an answer
 * closes nothing here. The record holds one menu and one yes/no at a time, whichever room asked.
 */
#include "game/plaza_lobby/plaza/plaza_control_calls.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kGridWalk = 2;

// The chosen item is scroll + row. The row count, paging, scroll and row are kept up only for the
// fallback; with windows they stay 0 and the room holds the real position.
struct Menu {
    u8 open;
    u16 count;
    u16 rows;
    u8 paging;
    u16 scroll;
    u16 row;
    // Borrowed from the template, so the list must outlive the open menu; close the menu first,
    // then free the list.
    const StringList *items;
};

struct Calls {
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    // Counts every message, also those past the array's end, so it can exceed
    // PLAZA_SHOWN_MESSAGES_KEPT and must be clamped before it is used as a length.
    u32 shownCount;
    u32 touches;
    Menu menu;
    u8 yesNoOpen;
    // 0 is yes and 1 is no, the same numbers the fallback returns as its answer.
    u8 yesNoCursor;
    PlazaRoomWork *menuRoom; // the room whose windows hold the open menu
};

Calls sCalls;

// The room's windows, or null for a room without them.
PlazaRoomWork *WithWindows(PlazaRoomWork *room)
{
    return room != nullptr && PlazaRoom_GetWindows(room) != nullptr ? room : nullptr;
}

u32 MenuIndex()
{
    // Scroll 3 with row 2 is item 5.
    return static_cast<u32>(sCalls.menu.scroll) + sCalls.menu.row;
}

// One step of the cursor, scrolling the shown rows under it.
void MoveMenu(s32 steps)
{
    Menu &m = sCalls.menu;
    const s32 last = static_cast<s32>(m.count) - 1;
    s32 index = static_cast<s32>(MenuIndex()) + steps;
    // The index stops at the first and last item and doesn't wrap, so a page step near an end
    // lands on that end.
    index = index < 0 ? 0 : (index > last ? last : index);
    // At least one row is assumed, which keeps the scroll sums below valid when the count is 0.
    const s32 rows = m.rows == 0 ? 1 : m.rows;
    // The window moves only as far as needed to show the index. With 18 items, 7 rows, scroll 0
    // and row 6, one step down gives index 7, so scroll becomes 1 and row stays 6. A step up from
    // scroll 1, row 0 gives index 0 and scroll 0.
    s32 scroll = m.scroll;
    if (index < scroll) {
        scroll = index;
    } else if (index >= scroll + rows) {
        scroll = index - rows + 1;
    }
    m.scroll = static_cast<u16>(scroll);
    m.row = static_cast<u16>(index - scroll);
}

} // namespace

void PlazaCalls_Reset()
{
    // Only the record is cleared; windows a room still has open are not closed by this. The
    // fallback text buffer of PlazaCalls_GetMessage lies outside the record and survives.
    std::memset(&sCalls, 0, sizeof(sCalls));
}

const String *PlazaCalls_GetMessage(PlazaRoomWork *room, u32 bank, u32 entry)
{
    if (WithWindows(room) != nullptr) {
        return PlazaRoom_GetMessage(room, bank, entry);
    }
    // One buffer, made on the first call without windows and then reused, so a returned text holds
    // only until the next such call.
    static String *sText = nullptr;
    if (sText == nullptr) {
        sText = String_New(256, HEAP_ID_SYSTEM);
    }
    String_Clear(sText);
    // The bank is range-checked first because it indexes PLAZA_MESSAGE_BANKS in the later tests.
    // When a test fails the buffer stays cleared and the caller gets an empty text.
    if (bank < PLAZA_MESSAGE_BANK_COUNT && Archive_Exists(ARCHIVE_ID_MESSAGES)
        && Archive_HasMemberById(ARCHIVE_ID_MESSAGES, PLAZA_MESSAGE_BANKS[bank], 4)
        && entry < MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, PLAZA_MESSAGE_BANKS[bank])) {
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, PLAZA_MESSAGE_BANKS[bank], entry, HEAP_ID_SYSTEM, sText);
    }
    return sText;
}

void PlazaCalls_PrintMessage(PlazaRoomWork *room, u32 bank, u32 entry, u32 atOnce)
{
    // The note is taken before the window check, so a room without windows leaves the same trail.
    // Once the array is full the oldest notes stay and later messages are only counted.
    if (sCalls.shownCount < PLAZA_SHOWN_MESSAGES_KEPT) {
        sCalls.shown[sCalls.shownCount] = { static_cast<u16>(bank), static_cast<u16>(entry) };
    }
    sCalls.shownCount++;
    if (WithWindows(room) != nullptr) {
        const String *text = PlazaRoom_GetMessage(room, bank, entry);
        if (atOnce != 0) {
            PlazaRoom_PrintMessageAtOnce(room, text);
        } else {
            PlazaRoom_PrintMessage(room, text);
        }
    }
}

u32 PlazaCalls_IsMessageDone(PlazaRoomWork *room)
{
    // Without windows the answer is 1 at once, so routines that wait for the text move on at their
    // next step.
    return WithWindows(room) != nullptr ? PlazaRoom_IsMessageDone(room) : 1;
}

void PlazaCalls_CloseMessage(PlazaRoomWork *room)
{
    if (WithWindows(room) != nullptr) {
        PlazaRoom_CloseMessage(room);
    }
}

void PlazaCalls_SetBank651Word(PlazaRoomWork *room, u32 entry, u32 slot)
{
    // A room without windows is passed on as null here and in the next two setters, while the type
    // name setter skips the call instead.
    PlazaRoom_SetBank651Word(WithWindows(room), entry, slot);
}

void PlazaCalls_SetBank652Word(PlazaRoomWork *room, u32 entry, u32 slot)
{
    PlazaRoom_SetBank652Word(WithWindows(room), entry, slot);
}

void PlazaCalls_SetPlayerNameWord(PlazaRoomWork *room, u32 playerSlot, u32 slot)
{
    PlazaRoom_SetPlayerNameWord(WithWindows(room), playerSlot, slot);
}

void PlazaCalls_SetTypeNameWord(PlazaRoomWork *room, u32 slot, u32 type)
{
    if (WithWindows(room) != nullptr) {
        PlazaRoom_SetTypeNameWord(room, slot, type);
    }
}

namespace {

void OpenMenuWith(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u32 scrollArrows, const u8 *at)
{
    Menu &m = sCalls.menu;
    // The old menu state is dropped before the template is checked, so an empty or missing
    // template leaves no menu open, and processing then answers MENU_CANCELLED in the fallback.
    m = Menu {};
    sCalls.menuRoom = nullptr;
    if (menuTemplate == nullptr || menuTemplate->items == nullptr || menuTemplate->itemCount == 0) {
        return;
    }
    m.items = menuTemplate->items;
    m.count = menuTemplate->itemCount;
    if (WithWindows(room) != nullptr) {
        // The three bytes are x, y and width; null means the room's default place.
        if (at != nullptr) {
            PlazaRoom_OpenMenuAt(room, menuTemplate, 0, 0, at[0], at[1], at[2]);
        } else {
            PlazaRoom_OpenMenu(room, menuTemplate, 0, 0);
        }
        PlazaRoom_SetMenuScrollArrows(room, scrollArrows);
        // The flag takes what the room reports after opening instead of assuming success.
        m.open = static_cast<u8>(PlazaRoom_IsMenuOpen(room));
        sCalls.menuRoom = room;
        return;
    }
    m.open = 1;
    // Never more rows than items: 18 items with 7 rows asked show 7, while 4 items show 4.
    m.rows = menuTemplate->rowsShown < m.count ? menuTemplate->rowsShown : m.count;
    m.paging = menuTemplate->pageMode == LIST_MENU_PAGE_LEFT_RIGHT ? 1 : 0;
}

} // namespace

void PlazaCalls_OpenMenu(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u32 scrollArrows)
{
    OpenMenuWith(room, menuTemplate, scrollArrows, nullptr);
}

void PlazaCalls_OpenMenuAt(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u8 x, u8 y, u8 width)
{
    const u8 at[3] = { x, y, width };
    OpenMenuWith(room, menuTemplate, 0, at);
}

s32 PlazaCalls_ProcessMenu(PlazaRoomWork *room)
{
    if (WithWindows(room) != nullptr) {
        return static_cast<s32>(PlazaRoom_ProcessMenu(room));
    }
    Menu &m = sCalls.menu;
    // A menu that failed to open reads as cancelled, so a waiting routine can't hang on it.
    if (m.open == 0) {
        return static_cast<s32>(MENU_CANCELLED);
    }
    // A and B react to fresh presses only, while the cursor also follows held keys. A is tested
    // first and wins when both are pressed.
    const u32 pressed = Input_NewKeys();
    const u32 repeated = Input_RepeatKeys();
    if ((pressed & INPUT_KEY_A) != 0) {
        return static_cast<s32>(m.items[MenuIndex()].value);
    }
    if ((pressed & INPUT_KEY_B) != 0) {
        return static_cast<s32>(MENU_CANCELLED);
    }
    if ((repeated & INPUT_KEY_UP) != 0) {
        MoveMenu(-1);
    } else if ((repeated & INPUT_KEY_DOWN) != 0) {
        MoveMenu(1);
    } else if (m.paging != 0 && (repeated & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
        // A page is the number of shown rows. With 7 rows, Right from item 2 goes to 9, and Left
        // from item 2 stops at 0.
        MoveMenu((repeated & INPUT_KEY_LEFT) != 0 ? -static_cast<s32>(m.rows) : m.rows);
    }
    return static_cast<s32>(MENU_NOTHING_CHOSEN);
}

void PlazaCalls_CloseMenu(PlazaRoomWork *room)
{
    if (WithWindows(room) != nullptr) {
        PlazaRoom_CloseMenu(room);
    }
    // Also drops the borrowed item pointer, after which the caller may free its list.
    sCalls.menu = Menu {};
    sCalls.menuRoom = nullptr;
}

u32 PlazaCalls_IsMenuOpen()
{
    return sCalls.menu.open;
}

void PlazaCalls_GetMenuPosition(u32 *scroll, u32 *row)
{
    // With windows the room moves the cursor itself, so the position is read from its view and not
    // from the record.
    if (sCalls.menuRoom != nullptr) {
        PlazaRoomWindowsView view {};
        PlazaRoom_GetWindowsView(sCalls.menuRoom, &view);
        *scroll = view.menuScroll;
        *row = view.menuCursor;
        return;
    }
    *scroll = sCalls.menu.scroll;
    *row = sCalls.menu.row;
}

u32 PlazaCalls_GetMenuCount()
{
    return sCalls.menu.open != 0 ? sCalls.menu.count : 0;
}

intptr_t PlazaCalls_GetMenuItemValue(u32 index)
{
    const Menu &m = sCalls.menu;
    return m.open != 0 && m.items != nullptr && index < m.count ? m.items[index].value : MENU_NOTHING_CHOSEN;
}

void PlazaCalls_OpenYesNo(PlazaRoomWork *room, u32 cursorOnNo)
{
    if (WithWindows(room) != nullptr) {
        if (cursorOnNo != 0) {
            PlazaRoom_OpenYesNoCursorNo(room);
        } else {
            PlazaRoom_OpenYesNo(room);
        }
    }
    // Recorded with or without windows, because PlazaCalls_IsYesNoOpen reads only this flag. The
    // cursor byte is not updated while a room's windows run the question.
    sCalls.yesNoOpen = 1;
    sCalls.yesNoCursor = static_cast<u8>(cursorOnNo != 0 ? 1 : 0);
}

u32 PlazaCalls_ProcessYesNo(PlazaRoomWork *room)
{
    if (WithWindows(room) != nullptr) {
        return PlazaRoom_ProcessYesNo(room);
    }
    // An unopened question counts as no.
    if (sCalls.yesNoOpen == 0) {
        return 1;
    }
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_A) != 0) {
        return sCalls.yesNoCursor;
    }
    if ((pressed & INPUT_KEY_B) != 0) {
        return 1;
    }
    // Two rows need no stepping: Up picks yes and Down picks no, whatever the cursor was.
    if ((pressed & INPUT_KEY_UP) != 0) {
        sCalls.yesNoCursor = 0;
    } else if ((pressed & INPUT_KEY_DOWN) != 0) {
        sCalls.yesNoCursor = 1;
    }
    return 2;
}

void PlazaCalls_CloseYesNo(PlazaRoomWork *room)
{
    if (WithWindows(room) != nullptr) {
        PlazaRoom_CloseYesNo(room);
    }
    sCalls.yesNoOpen = 0;
}

u32 PlazaCalls_IsYesNoOpen()
{
    return sCalls.yesNoOpen;
}

void PlazaCalls_TouchObjectsAt(PlazaRoomWork *room, u16 column, u16 row)
{
    PlazaMap3D_TouchObjectsAt(room != nullptr ? PlazaRoom_GetMap3D(room) : nullptr, column, row);
    // Counted even when there is no room to take the map from.
    sCalls.touches++;
}

u32 PlazaCalls_IsTalkResponder(LobbySystem *lobby)
{
    return lobby != nullptr ? LobbySystem_IsTalkResponder(lobby) : 0;
}

// A room opened without a lobby (its tests) has no music of its own.
void PlazaCalls_SetVolumeMode(LobbySystem *lobby, u32 mode)
{
    if (lobby != nullptr) {
        LobbySystem_SetVolumeMode(lobby, mode);
    }
}

void PlazaCalls_SetMusicLock(LobbySystem *lobby, u32 on)
{
    if (lobby != nullptr) {
        LobbySystem_SetMusicLock(lobby, on);
    }
}

void PlazaCalls_PlayPlazaMusic(LobbySystem *lobby)
{
    if (lobby != nullptr) {
        LobbySystem_PlayPlazaMusic(lobby);
    }
}

void PlazaCalls_SendActivityNews(LobbySystem *lobby, u32 kind, u32 users, const u8 *slots, u32 flag)
{
    if (lobby != nullptr) {
        LobbySystem_SendActivityNews(lobby, kind, users, slots, flag);
    }
}

s32 PlazaCalls_ExitMinigameStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return PlazaExit_MinigameStep(slot, room, personSlot);
}

s32 PlazaCalls_MinigameSignStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return PlazaMinigameSign_Step(slot, room, personSlot);
}

s32 PlazaCalls_LinkReleaseStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return PlazaLinkRelease_Step(slot, room, personSlot);
}

u32 PlazaCalls_GetShownMessages(PlazaShownMessage *out, u32 max)
{
    const u32 kept = sCalls.shownCount < PLAZA_SHOWN_MESSAGES_KEPT ? sCalls.shownCount : PLAZA_SHOWN_MESSAGES_KEPT;
    // Writes at most max notes but returns the number kept. With 10 kept and max 4, four are
    // written and 10 is returned, so the caller must not read past its own max.
    for (u32 i = 0; i < kept && i < max; i++) {
        out[i] = sCalls.shown[i];
    }
    return kept;
}

u32 PlazaCalls_GetObjectTouches()
{
    return sCalls.touches;
}
