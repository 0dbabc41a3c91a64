#pragma once
// The plaza room's windows on the top screen's text layer (main BG1): the
// main message window with its wait icon, the sign window over the same
// tiles, one list menu at a time with its two scroll arrows, the yes/no
// menu, the info window and the end window that explains a lost
// connection; and the message set that formats every text from banks 672,
// 673, 695 and 662 (bank index 0-3) through one eight-slot template.
//
// Every operation takes the room first and reaches the windows record the
// room made at init (PlazaRoomWindows_Create). Opening a menu while one is
// open, a template of more than 8 shown rows, a second menu list and a
// second wait icon are failed checks: reported through Debug_AssertFailed
// and ignored. Closing or processing what is not open is harmless. A bank
// index above 3 or an entry the bank lacks gives an empty message.
//
// Main thread. Sources: plaza_room_windows.cpp, plaza_room_menu.cpp.
#include "zul/types.h"

#include <cstdint>

struct BgConfig;
struct ListMenuTemplate;
struct PlazaRoomWindows;
struct PlazaRoomWork;
struct SaveData;
struct SpriteSet;
struct String;
struct StringList;
struct StringTemplate;

inline constexpr u32 PLAZA_MESSAGE_BANK_COUNT = 4;
inline constexpr u32 PLAZA_MESSAGE_BANKS[PLAZA_MESSAGE_BANK_COUNT] = { 672, 673, 695, 662 };
inline constexpr u32 PLAZA_MENU_MAX_ROWS = 8;
// The scroll arrows' rows; the down arrow shows while the scroll offset is
// below the item count minus this, whatever the rows shown.
inline constexpr u32 PLAZA_MENU_ARROW_ROWS = 7;
inline constexpr u32 PLAZA_YES_NO_BUSY = 2;

enum PlazaMessageBankIndex : u32 {
    PLAZA_BANK_672 = 0,
    PLAZA_BANK_673 = 1,
    PLAZA_BANK_695 = 2,
    PLAZA_BANK_662 = 3,
};

// What the room gives its windows: the layer, the saved options' text speed
// and the room's sprites for the arrows (null sprites: no arrows).
struct PlazaRoomWindowsSetup {
    BgConfig *bg;
    SaveData *save;
    SpriteSet *sprites;
    u32 heapId; // 112: windows, template, strings
    u32 workHeapId; // 113: menu lists
};

// Init order: main window, sign window, menu, end window, message set,
// yes/no strings. Null when heap 112 cannot supply the record.
PlazaRoomWindows *PlazaRoomWindows_Create(const PlazaRoomWindowsSetup *setup);
void PlazaRoomWindows_Delete(PlazaRoomWindows *windows);
// The room's record (kept by the room; null before init made it).
PlazaRoomWindows *PlazaRoom_GetWindows(PlazaRoomWork *room);

// Main window.
u8 PlazaRoom_PrintMessage(PlazaRoomWork *room, const String *text);
void PlazaRoom_PrintMessageAtOnce(PlazaRoomWork *room, const String *text);
u32 PlazaRoom_IsMessageDone(PlazaRoomWork *room);
void PlazaRoom_ShowWaitIcon(PlazaRoomWork *room);
void PlazaRoom_HideWaitIcon(PlazaRoomWork *room);
u32 PlazaRoom_IsWaitIconShown(PlazaRoomWork *room);
void PlazaRoom_CloseMessage(PlazaRoomWork *room);

// Sign window: stays until the main window prints or closes over it.
void PlazaRoom_PrintSign(PlazaRoomWork *room, const String *text);

// Menus. The list is made on the work heap; values are the menu's results.
void PlazaRoom_NewMenuList(PlazaRoomWork *room, u32 count);
void PlazaRoom_NewMenuListWithValues(PlazaRoomWork *room, u32 count, intptr_t value);
void PlazaRoom_AddMenuItem(PlazaRoomWork *room, const String *text, intptr_t value);
StringList *PlazaRoom_GetMenuList(PlazaRoomWork *room);
u32 PlazaRoom_MenuHasValue(PlazaRoomWork *room, intptr_t value);
void PlazaRoom_FreeMenuList(PlazaRoomWork *room);
// At (16, 3), 15 tiles wide.
void PlazaRoom_OpenMenu(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u16 scroll, u16 cursor);
void PlazaRoom_OpenMenuAt(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u16 scroll, u16 cursor, u8 x,
    u8 y, u8 width);
// A chosen value, MENU_NOTHING_CHOSEN, or MENU_CANCELLED (also when no menu
// is open).
intptr_t PlazaRoom_ProcessMenu(PlazaRoomWork *room);
// Either output may be null.
void PlazaRoom_CloseMenuWithScroll(PlazaRoomWork *room, u16 *scroll, u16 *cursor);
void PlazaRoom_CloseMenu(PlazaRoomWork *room);
void PlazaRoom_SetMenuScrollArrows(PlazaRoomWork *room, u32 on);
u32 PlazaRoom_IsMenuOpen(PlazaRoomWork *room);
// 1 while the arrow's sprite is drawn (0 up, 1 down).
u32 PlazaRoom_IsMenuArrowShown(PlazaRoomWork *room, u32 arrow);

// Yes/no menu at (25, 13), 6 wide: 0 first item, 1 second item or cancel,
// PLAZA_YES_NO_BUSY while nothing is chosen.
void PlazaRoom_OpenYesNo(PlazaRoomWork *room);
void PlazaRoom_OpenYesNoCursorNo(PlazaRoomWork *room);
u32 PlazaRoom_ProcessYesNo(PlazaRoomWork *room);
void PlazaRoom_CloseYesNo(PlazaRoomWork *room);
// Releases the yes/no strings (the room's lost and closing paths).
void PlazaRoom_FreeYesNoList(PlazaRoomWork *room);

// Info window (shares its tiles with the menu).
void PlazaRoom_OpenInfoWindow(PlazaRoomWork *room, u8 x, u8 y, u8 width, u8 height);
void PlazaRoom_PrintInfoText(PlazaRoomWork *room, const String *text, u32 x, u32 y);
void PlazaRoom_FillInfoRect(PlazaRoomWork *room, u32 x, u32 y, u32 width, u32 height);
void PlazaRoom_CloseInfoWindow(PlazaRoomWork *room);

// End messages of the room's lost path (link error, lobby-service error,
// corrupt lobby data), at once in the end window; the closing message
// (bank 673 entry 70) in the main window at text speed.
void PlazaRoom_PrintEndMessage(PlazaRoomWork *room);
void PlazaRoom_PrintClosingMessage(PlazaRoomWork *room);
// The link's error readers the end message asks; null restores the link's.
struct PlazaEndMessageLink {
    u32 (*isError)();
    u32 (*getErrorRecord)(s32 *code, s32 *type);
    u32 (*isLobbyError)();
    s32 (*getClientError)();
};
void PlazaRoomWindows_SetLinkForTests(const PlazaEndMessageLink *link);

// Message set. The result is one buffer: the next call overwrites it.
String *PlazaRoom_GetMessage(PlazaRoomWork *room, u32 bankIndex, u32 entry);
StringTemplate *PlazaRoom_GetMessageTemplate(PlazaRoomWork *room);
void PlazaRoom_SetNumberWord(PlazaRoomWork *room, s32 value, u32 digits, u32 slot, u32 fillMode);
// The player slot must hold a player; an empty slot leaves the word empty.
void PlazaRoom_SetPlayerNameWord(PlazaRoomWork *room, u32 playerSlot, u32 templateSlot);
void PlazaRoom_SetBank651Word(PlazaRoomWork *room, u32 entry, u32 slot);
void PlazaRoom_SetBank649Word(PlazaRoomWork *room, u32 entry, u32 slot);
void PlazaRoom_SetBank652Word(PlazaRoomWork *room, u32 entry, u32 slot);
void PlazaRoom_SetBank667Word(PlazaRoomWork *room, u32 slot, u32 entry);
void PlazaRoom_SetBank663Word(PlazaRoomWork *room, u32 slot, u32 entry);
void PlazaRoom_SetBank664Word(PlazaRoomWork *room, u32 slot, u32 entry);
void PlazaRoom_SetBank666Word(PlazaRoomWork *room, u32 slot, u32 entry);
void PlazaRoom_SetBank665Word(PlazaRoomWork *room, u32 slot, u32 entry);
void PlazaRoom_SetBank668Word(PlazaRoomWork *room, u32 slot, u32 entry);
// Lobby type 0-17; another value leaves the slot as it was.
void PlazaRoom_SetTypeNameWord(PlazaRoomWork *room, u32 slot, u32 lobbyType);

// What a test or the recorder reads of the windows.
struct PlazaRoomWindowsView {
    u32 messageShown; // main window's text on the layer
    u32 signShown;
    u32 waitIcon;
    u32 menuOpen;
    u32 yesNoOpen;
    u32 infoOpen;
    u32 endShown;
    u32 arrowUp;
    u32 arrowDown;
    u16 menuScroll;
    u16 menuCursor;
};
void PlazaRoom_GetWindowsView(PlazaRoomWork *room, PlazaRoomWindowsView *view);
