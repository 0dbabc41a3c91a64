#pragma once
// The storage box application's work area and its two-level handler
// machine: an area handler per cursor area (grid, party panel, box header,
// party button, close button) and a sub-state that runs instead of it
// until it ends. Every visible change is a display task started and then
// polled. The view accessors are what the display reads.
//
// A on a creature opens the creature menu: pick up, put down, swap,
// withdraw, store through the box selector, release (with the check that
// keeps a creature knowing each of three field moves) and, in quick mode,
// a rectangle of creatures lifted at once. A creature in the hand belongs
// to neither the party nor the boxes until it is put down.
//
// The item mode (3) gives, takes and swaps held items through its item
// menu, with the bag run inside the box; the markings editor and the
// marking dial filter the boxes; A on the box header opens the box menu
// (jump, wallpaper, rename through the naming keyboard); the touch wheels
// turn the box dial and the marking dial; the compare mode (4) keeps two
// creatures side by side; the summary screen shows the creature under the
// cursor. A child application (bag, summary, keyboard) runs with the
// display and heap 10 freed and both made again when it ends.
//
// Sources: storage_box_app.cpp, storage_box_areas.cpp, storage_box_cursor.cpp,
// storage_box_view.cpp, storage_box_hand.cpp, storage_box_release_check.cpp,
// storage_box_creature_menu.cpp, storage_box_selector.cpp,
// storage_box_items.cpp, storage_box_header.cpp, storage_box_dial.cpp,
// storage_box_compare.cpp, storage_box_child.cpp.
#include "game/data/creature/creature.h"
#include "game/data/storage/box_storage.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/storage/box_menu.h"
#include "game/system/input/touch_hit.h"
#include "game/storage/storage_box.h"
#include "zul/types.h"

struct BagScreenArgs;
struct BoxCreatureRecord;
struct BoxDisplay;
struct NamingScreenArgs;
struct Process;
struct SaveData;
struct StringTemplate;
struct BoxStorage;
struct MessageLoader;
struct Party;
struct TouchButtons;
struct String;
struct StorageBoxApp;
struct SysTask;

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
    STORAGE_MSG_CREATURE_MENU = 0,
    STORAGE_MSG_RELEASE_QUESTION = 2,
    STORAGE_MSG_RELEASED = 3,
    STORAGE_MSG_RELEASED_BYE = 4,
    STORAGE_MSG_PARTY_FULL = 5,
    STORAGE_MSG_LAST_ABLE = 6,
    STORAGE_MSG_BOX_FULL = 13,
    STORAGE_MSG_WHICH_BOX = 19,
    STORAGE_MSG_CAPSULE = 29,
    STORAGE_MSG_MAIL = 30,
    STORAGE_MSG_EGG_RELEASE = 31,
    STORAGE_MSG_RELEASE_REFUSED = 32,
    STORAGE_MSG_RELEASE_REFUSED_2 = 33,
    STORAGE_MSG_MARKINGS = 1,
    STORAGE_MSG_BOX_MENU = 7,
    STORAGE_MSG_JUMP = 8,
    STORAGE_MSG_WALLPAPER_CATEGORY = 9,
    STORAGE_MSG_WALLPAPER = 10,
    STORAGE_MSG_BAG_FULL = 14,
    STORAGE_MSG_ITEM_TO_BAG_DONE = 15,
    STORAGE_MSG_ITEM_GIVEN = 16,
    STORAGE_MSG_NO_ITEM = 20,
    STORAGE_MSG_ITEM_IS_MAIL = 24,
    STORAGE_MSG_ITEM_MENU = 25,
    STORAGE_MSG_STORE_ITEM = 26,
    STORAGE_MSG_ITEM_STORED = 27,
    STORAGE_MSG_ITEM_MENU_EMPTY = 28,
    STORAGE_MSG_TAKE_TO_BAG = 23,
    STORAGE_MSG_EGG_ITEM = 34,
    STORAGE_MSG_ITEM_REFUSED = 45,
};

inline constexpr u32 STORAGE_ITEM_FORM_KEY = 112;
inline constexpr u32 STORAGE_ITEM_FORM_SPECIES = 487;
inline constexpr u32 STORAGE_PLATE_SPECIES = 493;
inline constexpr u32 STORAGE_BOX_NAME_CHARS = 8;

// The touch wheel: a ring between two circles that a finger turns.
enum StorageBoxDialState : u32 {
    STORAGE_DIAL_IDLE = 0,
    STORAGE_DIAL_DRAGGING = 1,
};

enum StorageBoxDialEvent : u32 {
    STORAGE_DIAL_NOTHING = 0,
    STORAGE_DIAL_BEGAN = 1,
    STORAGE_DIAL_DRAGGED = 2,
    STORAGE_DIAL_RELEASED = 3,
};

struct StorageBoxDial {
    u32 state;
    s32 startX;
    s32 startY;
    s32 centreX;
    s32 centreY;
    s32 x;
    s32 y;
    u32 touching;
    s32 startAngle;
    s32 direction;
    TouchShape inner;
    TouchShape outer;
};

enum StorageBoxDialKind : u8 {
    STORAGE_DIAL_NONE = 0,
    STORAGE_DIAL_BOXES = 1,
    STORAGE_DIAL_MARKINGS = 2,
};

// One side of the compare mode.
struct StorageBoxCompareEntry {
    const BoxCreatureRecord *creature;
    u16 kind;
    u8 egg;
    u8 form;
    // Level, max HP, attack, defense, special attack, special defense, speed.
    u16 numbers[7];
    u16 conditions[5];
    u16 moves[4];
    String *name;
    String *natureName;
};

inline constexpr u32 STORAGE_COMPARE_PAGES = 3;

inline constexpr u32 STORAGE_RELEASE_MOVES = 3;
inline constexpr u32 STORAGE_RELEASE_SCAN_SLOTS = 15;
inline constexpr u32 STORAGE_RELEASE_PARTY = BOX_STORAGE_BOX_COUNT;

// The scan that keeps one creature knowing each of the field moves.
struct StorageBoxReleaseCheck {
    u8 done;
    u8 allowed;
    u8 box;
    u8 nextSlot;
    u8 knows[STORAGE_RELEASE_MOVES];
    s16 counts[STORAGE_RELEASE_MOVES];
    u32 countHeld;
    SysTask *task;
    StorageBoxApp *app;
};

// The box selector's state: the box shown in the strip's middle.
struct StorageBoxSelector {
    u8 box;
    u8 step;
    u8 resume;
    u32 message;
};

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
    STORAGE_NAMES_BOX_MESSAGES,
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
    // The hand: a party record when held from the party, else boxed
    // records (one, or a group in grab order with the slots they left).
    CreatureRecord heldCreature;
    BoxCreatureRecord held[BOX_STORAGE_SLOT_COUNT];
    CreatureRecord scratch;
    u8 heldSlots[BOX_STORAGE_SLOT_COUNT];
    u8 groupOrigin;
    u8 groupColumn[2];
    u8 groupRow[2];
    u8 cursorOutsideGroup;
    // The box the creature in the hand came from (the tray re-makes icons).
    u8 heldFromBox;
    s8 lastStoreBox;
    u8 pendingCommand;
    u8 released;
    u8 storedHeld;
    StorageBoxReleaseCheck releaseCheck;
    StorageBoxSelector selector;
    StringTemplate *words;
    // Dials: the kind open, the box or marking position, the marking
    // wheel's rotation, the last turn's steps.
    u8 dialKind;
    u8 dialPosition;
    u8 markingRotation;
    s16 dialStepDelta;
    StorageBoxDial wheel;
    u32 dialStartBox;
    u32 jumpWait;
    u32 jumpPending;
    u32 fingerLifted;
    s32 stepsApplied;
    u32 dialWaitTurn;
    TouchButtons *markingButtons;
    // The first marking button pressed this frame, 8 for none.
    u32 markingButton;
    // The compare mode: live slot, page, filled flags, page button held.
    u8 compareSlot;
    u8 comparePage;
    u8 compareFilled[2];
    u8 pageButtonPressed;
    StorageBoxCompareEntry compare[2];
    u8 wallpaperCategory;
    u16 bagChoice;
    // Children run inside the box.
    Process *child;
    BagScreenArgs *bagArgs;
    NamingScreenArgs *namingArgs;
    SummaryScreenArgs summary;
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
// One frame of the shown menu's keys, the cursor's move animated: the
// chosen command, BOX_MENU_CANCELLED for B or a cancel entry, else
// BOX_MENU_NOTHING.
s32 StorageBox_ReadMenu(StorageBoxApp *app);
// The same for a yes/no question: -1 while unanswered, 1 yes, 0 no or B.
s32 StorageBox_ReadYesNo(StorageBoxApp *app);
// The steps a command menu passes between being shown and running its
// command (a command menu's own step numbers).
struct StorageBoxMenuSteps {
    u32 wait;
    u32 input;
    u32 run;
    u32 close;
};
// Shows the command menu built into the application's menu, with the
// sound when given; in quick mode its first command is taken at once.
void StorageBox_ShowCommandMenu(StorageBoxApp *app, const StorageBoxMenuSteps &steps, u32 *step, u32 sound);
// The wait and input steps of a shown command menu: false when *step is
// neither. A command goes to the run step (pendingCommand), B or a cancel
// entry closes the message and goes to the close step.
bool StorageBox_StepCommandMenu(StorageBoxApp *app, const StorageBoxMenuSteps &steps, u32 *step);
// 1 when the info panel now shows the creature under the cursor.
u32 StorageBox_UpdateCursorTarget(StorageBoxApp *app);
// The info panel's record from a creature (held, boxed or a party one's
// box part).
void StorageBox_LoadInfoPanel(StorageBoxApp *app, const BoxCreatureRecord *creature);
// An item's name; no item is the box's own "nothing" (message 20).
void StorageBox_LoadItemName(StorageBoxApp *app, u32 item, String *name);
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

// The hand and the blocks (storage_box_hand.cpp). Each refreshes what the
// display reads.
void StorageBox_GrabCreature(StorageBoxApp *app);
// 1 when the info panel was reloaded and wants a redraw (task 6).
u32 StorageBox_DropCreature(StorageBoxApp *app);
void StorageBox_SwapCreature(StorageBoxApp *app);
// 0 when the box is full.
u32 StorageBox_StoreHeldInBox(StorageBoxApp *app, u32 box);
u32 StorageBox_StorePartyCreature(StorageBoxApp *app, u32 box);
void StorageBox_ReleaseHeld(StorageBoxApp *app);
void StorageBox_ReleaseAtCursor(StorageBoxApp *app);
// The boxed record in the hand (the party record's box part when held
// from the party); null when the hand is empty.
const BoxCreatureRecord *StorageBox_GetHeldCreature(const StorageBoxApp *app);
// A value of the creature under the cursor or of the info creature, read
// from its party record when it has one (HP and capsule live there).
u32 StorageBox_GetCursorCreatureValue(const StorageBoxApp *app, u32 field);
u32 StorageBox_GetInfoValue(const StorageBoxApp *app, u32 field);
u32 StorageBox_GetSelectedItem(const StorageBoxApp *app);
// The item in the hand, else the selected creature's.
u32 StorageBox_GetActiveItem(const StorageBoxApp *app);

// Refusals: 1, or a message number; 0 for none.
u32 StorageBox_IsLastAbleCreature(const StorageBoxApp *app);
u32 StorageBox_CheckHeldCarries(const StorageBoxApp *app);
u32 StorageBox_CheckSwapBlocked(const StorageBoxApp *app);
u32 StorageBox_CheckReleaseBlocked(const StorageBoxApp *app);

// Groups (quick mode): corners are grid cells; the group's cells are taken
// row by row. MoveGroup results: 0 none, 1 moved, 2 blocked, 3 previous
// box, 4 next box.
void StorageBox_StartGroupRect(StorageBoxApp *app);
void StorageBox_ExtendGroupRect(StorageBoxApp *app);
u32 StorageBox_IsGroupSingleCell(const StorageBoxApp *app);
void StorageBox_GetGroupBounds(const StorageBoxApp *app, u32 *left, u32 *top, u32 *right, u32 *bottom);
void StorageBox_GrabGroup(StorageBoxApp *app);
u32 StorageBox_CanDropGroup(const StorageBoxApp *app);
void StorageBox_DropGroup(StorageBoxApp *app);
u32 StorageBox_MoveGroup(StorageBoxApp *app, s32 dx, s32 dy);
u32 StorageBox_MoveGroupByKeys(StorageBoxApp *app, u32 heldKeys);
u32 StorageBox_GetGroupOriginSlot(const StorageBoxApp *app);
// Held creature i's place relative to the origin slot, in slots.
s32 StorageBox_GetHeldOffset(const StorageBoxApp *app, u32 index);

// The release check (storage_box_release_check.cpp): the moves of the info
// creature; no task when it knows none of them. Counting goes 15 slots a
// frame over the boxes, then the party and the hand.
void StorageBox_StartReleaseCheck(StorageBoxApp *app);
void StorageBox_StopReleaseCheck(StorageBoxApp *app);
u32 StorageBox_IsReleaseCheckDone(const StorageBoxApp *app);
u32 StorageBox_IsReleaseAllowed(const StorageBoxApp *app);

// The creature operations' sub-states (storage_box_creature_menu.cpp).
s32 StorageBox_SubCreatureMenu(StorageBoxApp *app, u32 *step);
// Waits for the display, then ends (a command of a later issue).
s32 StorageBox_SubCloseMenu(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubGrab(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubPlace(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubSwap(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubWithdraw(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubStore(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubRelease(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubGroupSelect(StorageBoxApp *app, u32 *step);

// The box selector (storage_box_selector.cpp), drawn as the box list
// strip: Run is 1 when finished, with the box chosen or -1.
void StorageBox_StartBoxSelector(StorageBoxApp *app, s32 box, u32 message);
void StorageBox_ResumeBoxSelector(StorageBoxApp *app);
u32 StorageBox_RunBoxSelector(StorageBoxApp *app, s32 *chosen);
u32 StorageBox_GetSelectorBox(const StorageBoxApp *app);

// The box menu's and item menu's template words (slot 0 an item's name).
StringTemplate *StorageBox_GetStringTemplate(const StorageBoxApp *app);
u32 StorageBox_GetDialKind(const StorageBoxApp *app);
u32 StorageBox_GetDialPosition(const StorageBoxApp *app);
s32 StorageBox_GetDialStepDelta(const StorageBoxApp *app);
u32 StorageBox_GetMarkingDialRotation(const StorageBoxApp *app);
u32 StorageBox_GetCompareSlot(const StorageBoxApp *app);
u32 StorageBox_GetComparePage(const StorageBoxApp *app);
const StorageBoxCompareEntry *StorageBox_GetCompareEntry(const StorageBoxApp *app, u32 slot);
u32 StorageBox_IsCompareEntryFilled(const StorageBoxApp *app, u32 slot);
u32 StorageBox_IsPageButtonPressed(const StorageBoxApp *app);
u32 StorageBox_IsInfoEgg(const StorageBoxApp *app);

// Held items and markings (storage_box_items.cpp). SetInfoItem writes the
// item on the info creature and refreshes the forms that follow it.
void StorageBox_SetInfoItem(StorageBoxApp *app, u32 item);
void StorageBox_TakeItem(StorageBoxApp *app);
void StorageBox_GiveHeldItem(StorageBoxApp *app);
void StorageBox_SwapHeldItem(StorageBoxApp *app);
void StorageBox_ClearHeldItem(StorageBoxApp *app);
void StorageBox_ApplyMarkings(StorageBoxApp *app);
// n = 0 clears the filter, 1-7 toggle bit n - 1; others do nothing.
void StorageBox_ToggleMarkingFilter(StorageBoxApp *app, u32 n);
void StorageBox_OnMarkingButton(u32 button, u32 event, void *userData);
// The marking buttons' filter position for a button under a rotation.
u32 StorageBox_GetMarkingPosition(u32 button, u32 rotation);
s32 StorageBox_SubItemMenu(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubGiveFromBag(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubTakeToBag(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubStoreItem(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubItemInfo(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubMarkings(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubMarkingDial(StorageBoxApp *app, u32 *step);

// The box header's menu, the box dial and the summary
// (storage_box_header.cpp).
s32 StorageBox_SubBoxMenu(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubJumpToBox(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubWallpaper(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubRenameBox(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubSummary(StorageBoxApp *app, u32 *step);
s32 StorageBox_SubBoxDial(StorageBoxApp *app, u32 *step);
// A wallpaper command 10-33 as the stored choice; -1 outside.
s32 StorageBox_GetWallpaperChoice(u32 command);
void StorageBox_FillSummaryArgs(StorageBoxApp *app);
// The shown box's name from the keyboard: at most 20 characters, ended
// when shorter.
void StorageBox_StoreBoxName(StorageBoxApp *app, const String *name);
// The returned position puts the cursor back; one past the list leaves it.
void StorageBox_ReturnFromSummary(StorageBoxApp *app);
// (box + steps) wrapped into 0-17, (position + steps) into 0-7.
u32 StorageBox_WrapBox(s32 box);
u32 StorageBox_WrapMarking(s32 position);
// Where the game's contest pages flag lives; without it the summary
// shows none of them.
void StorageBox_RegisterContestPagesCheck(u32 (*check)(SaveData *save));

// The touch wheel (storage_box_dial.cpp).
void StorageBoxDial_Init(StorageBoxDial *dial, s32 centreX, s32 centreY, u32 innerRadius, u32 outerRadius);
u32 StorageBoxDial_Update(StorageBoxDial *dial);
s32 StorageBoxDial_GetSteps(const StorageBoxDial *dial);
// Steps for a plain angle difference and a direction.
s32 StorageBoxDial_StepsForAngle(s32 difference, s32 direction);

// The compare mode (storage_box_compare.cpp).
void StorageBox_InitCompare(StorageBoxApp *app);
void StorageBox_FreeCompare(StorageBoxApp *app);
void StorageBox_LoadCompareEntry(StorageBoxApp *app);
void StorageBox_FlipCompareSlot(StorageBoxApp *app);
void StorageBox_NextComparePage(StorageBoxApp *app);
void StorageBox_SetPageButtonPressed(StorageBoxApp *app, u32 pressed);
// Commands 52 and 53.
s32 StorageBox_SubCompareLock(StorageBoxApp *app, u32 *step);
// Touch buttons 0 and 1: 1 when the slot was locked (a task to wait for).
u32 StorageBox_CompareLockSlot(StorageBoxApp *app, u32 button);

// Child applications (storage_box_child.cpp): Leave fades out, frees the
// display and heap 10 and starts the child on heap 9; Run steps it and is
// 1 once it ended; Return makes heap 10 and the display again (0 when
// they could not be made: the box then closes).
void StorageBox_StartChild(StorageBoxApp *app, const ProcessTemplate *processTemplate, void *args);
u32 StorageBox_RunChild(StorageBoxApp *app);
u32 StorageBox_ReturnFromChild(StorageBoxApp *app);
void StorageBox_FreeDisplay(StorageBoxApp *app);
