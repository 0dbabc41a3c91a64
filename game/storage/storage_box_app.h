#pragma once
// The storage box application's work area and its two-level handler
// machine: an area handler per cursor area (grid, party panel, box header,
// party button, close button) and a sub-state that runs instead of it
// until it ends. Every visible change is a display task started and then
// polled. The view accessors are what the display reads.
//
// The creature, item and box-header operations, the dials, the party tray
// and the compare panel belong to later storage issues: A on a creature,
// the box menu and the touch dials open nothing yet.
//
// Sources: storage_box_app.cpp, storage_box_areas.cpp, storage_box_cursor.cpp,
// storage_box_view.cpp.
#include "game/data/storage/box_storage.h"
#include "game/storage/box_menu.h"
#include "game/storage/storage_box.h"
#include "zul/types.h"

struct BoxCreatureRecord;
struct BoxDisplay;
struct BoxStorage;
struct MessageLoader;
struct Party;
struct TouchButtons;
struct String;

inline constexpr u32 STORAGE_BOX_WORK_HEAP = 9;
inline constexpr u32 STORAGE_BOX_DISPLAY_HEAP = 10;
inline constexpr u32 STORAGE_BOX_WORK_HEAP_SIZE = 0x4000;
inline constexpr u32 STORAGE_BOX_DISPLAY_HEAP_SIZE = 0x3C000;
inline constexpr u32 STORAGE_BOX_COLUMNS = 6;
inline constexpr u32 STORAGE_BOX_ROWS = 5;
inline constexpr u32 STORAGE_BOX_PARTY_BACK = 6;

enum StorageBoxArea : u8 {
    STORAGE_AREA_GRID = 0,
    STORAGE_AREA_PARTY = 1,
    STORAGE_AREA_HEADER = 2,
    STORAGE_AREA_PARTY_BUTTON = 3,
    STORAGE_AREA_CLOSE_BUTTON = 4,
};

enum StorageBoxHand : u8 {
    STORAGE_HAND_EMPTY = 1,
    STORAGE_HAND_ONE = 2,
    STORAGE_HAND_GROUP_ON_MEMBER = 4,
    STORAGE_HAND_GROUP_ON_EMPTY = 8,
};

enum StorageBoxMode : u8 {
    STORAGE_MODE_DEPOSIT = 0,
    STORAGE_MODE_WITHDRAW = 1,
    STORAGE_MODE_MOVE = 2,
    STORAGE_MODE_ITEMS = 3,
    STORAGE_MODE_COMPARE = 4,
};

// Box messages (bank 19) the shell asks for.
enum StorageBoxMessage : u32 {
    STORAGE_MSG_EXIT = 11,
    STORAGE_MSG_CONTINUE = 12,
    STORAGE_MSG_HAND_FULL = 17,
    STORAGE_MSG_NO_PARTY = 18,
};

struct StorageBoxApp;
using StorageBoxHandler = s32 (*)(StorageBoxApp *app, u32 *step);

struct StorageBoxBoxView {
    u8 box;
    u8 wallpaper;
    u16 name[BOX_STORAGE_NAME_LENGTH + 1];
};

struct StorageBoxInfoPanel {
    const void *creature;
    u16 kind;
    u16 item;
    s16 index;
    u8 level;
    u8 markings;
    u8 type1;
    u8 type2;
    // 0 male, 1 female, 2 none, 255 no sign shown.
    u8 gender;
    u8 egg;
    String *nickname;
    String *kindName;
    String *itemName;
    String *natureName;
    String *abilityName;
};

// The info panel's name banks, opened for the box's life.
enum StorageBoxNameBank : u32 {
    STORAGE_NAMES_KINDS,
    STORAGE_NAMES_ITEMS,
    STORAGE_NAMES_NATURES,
    STORAGE_NAMES_ABILITIES,
    STORAGE_NAME_BANK_COUNT,
};

struct StorageBoxApp {
    BoxStorage *boxStorage;
    Party *party;
    BoxCreatureRecord *cursorCreature;
    u8 area;
    u8 column;
    u8 row;
    u8 slot;
    u8 partySlot;
    u8 previousArea;
    u8 cursorOnCreature;
    u8 handState;
    u8 heldCount;
    u8 heldFromParty;
    StorageBoxBoxView boxView;
    u8 mode;
    u8 quick;
    u16 markingFilter;
    StorageBoxInfoPanel info;
    MessageLoader *nameBanks[STORAGE_NAME_BANK_COUNT];
    TouchButtons *touchButtons;
    // The first button pressed this frame, -1 for none.
    s8 touchedButton;
    BoxMenu menu;
    u32 messageId;
    u16 heldItem;
    BoxDisplay *display;
    StorageBoxArgs *args;
    SaveData *save;
    StorageBoxHandler areaHandler;
    StorageBoxHandler subHandler;
    u32 areaStep;
    u32 subStep;
    // Set when the work area or the display could not be made: the next
    // main step ends the application.
    u8 failed;
};

void StorageBox_SetAreaHandler(StorageBoxApp *app, StorageBoxHandler handler);
void StorageBox_SetSubHandler(StorageBoxApp *app, StorageBoxHandler handler);
void StorageBox_EndSubHandler(StorageBoxApp *app);
StorageBoxHandler StorageBox_GetAreaHandler(const StorageBoxApp *app);
void StorageBox_MarkUsed(StorageBoxApp *app);
void StorageBox_SetMessage(StorageBoxApp *app, u32 message);

// Area handlers and the shell's sub-states (storage_box_areas.cpp).
s32 StorageBox_AreaGrid(StorageBoxApp *app, u32 *step);
s32 StorageBox_AreaParty(StorageBoxApp *app, u32 *step);
s32 StorageBox_AreaHeader(StorageBoxApp *app, u32 *step);
s32 StorageBox_AreaPartyButton(StorageBoxApp *app, u32 *step);
s32 StorageBox_AreaCloseButton(StorageBoxApp *app, u32 *step);
s32 StorageBox_AreaExit(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubOpenScreen(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubReturnScreen(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubChangeBox(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubConfirmExit(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubConfirmContinue(StorageBoxApp *app, u32 *step);

// Cursor and box moves (storage_box_cursor.cpp). MoveCursor is 1 when the
// cursor changed.
u32 StorageBox_MoveCursor(StorageBoxApp *app, s32 dx, s32 dy);
u32 StorageBox_MoveCursorByKeys(StorageBoxApp *app, u32 heldKeys);
void StorageBox_EnterParty(StorageBoxApp *app);
void StorageBox_LeaveParty(StorageBoxApp *app);
void StorageBox_NextBox(StorageBoxApp *app);
void StorageBox_PreviousBox(StorageBoxApp *app);
// The box view of a box number; numbers above 17 read as box 0, a name
// without its terminator stops at 20 characters, a wallpaper above 31 is 0.
void StorageBox_LoadBoxView(StorageBoxApp *app, u32 box);

// View accessors (storage_box_view.cpp).
u32 StorageBox_GetMode(const StorageBoxApp *app);
// Window frame style from the options.
u32 StorageBox_GetFrameStyle(const StorageBoxApp *app);
u32 StorageBox_GetCursorArea(const StorageBoxApp *app);
u32 StorageBox_GetCursorColumn(const StorageBoxApp *app);
u32 StorageBox_GetCursorRow(const StorageBoxApp *app);
u32 StorageBox_GetCursorSlot(const StorageBoxApp *app);
u32 StorageBox_GetPartySlot(const StorageBoxApp *app);
u32 StorageBox_IsCursorOnCreature(const StorageBoxApp *app);
u32 StorageBox_GetHandState(const StorageBoxApp *app);
u32 StorageBox_IsHeldFromParty(const StorageBoxApp *app);
u32 StorageBox_HasSelectedCreature(const StorageBoxApp *app);
u32 StorageBox_GetShownBox(const StorageBoxApp *app);
const StorageBoxBoxView *StorageBox_GetBoxView(const StorageBoxApp *app);
BoxStorage *StorageBox_GetBoxStorage(const StorageBoxApp *app);
const StorageBoxInfoPanel *StorageBox_GetInfoPanel(const StorageBoxApp *app);
u32 StorageBox_GetMessageId(const StorageBoxApp *app);
u32 StorageBox_IsQuickMode(const StorageBoxApp *app);
u32 StorageBox_GetMarkingFilter(const StorageBoxApp *app);
u32 StorageBox_GetHeldItem(const StorageBoxApp *app);
const BoxMenu *StorageBox_GetMenu(const StorageBoxApp *app);
// What the menu builders read of the application.
BoxMenuContext StorageBox_GetMenuContext(const StorageBoxApp *app);
// 1 when the info panel now shows the creature under the cursor.
u32 StorageBox_UpdateCursorTarget(StorageBoxApp *app);
// The info panel's strings and name banks (heap 9); a bank that is missing
// leaves its names empty.
void StorageBox_InitInfoPanel(StorageBoxApp *app);

// The lower screen's touch buttons: the box dial and the marking dial at
// the bottom corners, and in the compare mode the page button between them.
enum StorageBoxTouchButton : u8 {
    STORAGE_TOUCH_BOX_DIAL = 0,
    STORAGE_TOUCH_MARKING_DIAL = 1,
    STORAGE_TOUCH_COMPARE_PAGE = 2,
};
void StorageBox_OnTouchButton(u32 button, u32 event, void *userData);
// 1 when a press started a display task to wait for.
u32 StorageBox_HandleTouchButtons(StorageBoxApp *app);
void StorageBox_FreeInfoPanel(StorageBoxApp *app);
