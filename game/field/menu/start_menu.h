#pragma once
// The start menu: a field task that lists up to seven entries in a window
// at the right of the top screen, an animated icon beside each, and opens
// the chosen application as the field's child. It lives on while the
// application runs; when it returns the same task restarts the map and
// shows the menu again, closes, or turns into an action the application
// chose (an item use, a field move). All map objects stay paused while it
// lives. Main thread only.
//
// Sources: start_menu.cpp.
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/bg/window.h"
#include "zul/types.h"

#include <cstdint>

struct ChoiceMenu;
struct FieldSystem;
struct FieldTask;
struct StringList;

enum StartMenuEntry : u8 {
    START_MENU_INDEX = 0,
    START_MENU_PARTY = 1,
    START_MENU_BAG = 2,
    START_MENU_TRAINER_CARD = 3,
    START_MENU_SAVE = 4,
    START_MENU_OPTIONS = 5,
    START_MENU_EXIT = 6,
    START_MENU_GREETING = 7,
    START_MENU_RETIRE = 8,
    START_MENU_ENTRY_COUNT = 9,
};

inline constexpr u32 START_MENU_MESSAGE_BANK = 367;
inline constexpr u32 START_MENU_ICON_ARCHIVE = 66;
inline constexpr u32 START_MENU_HEAP = 11;
inline constexpr u32 START_MENU_EVOLUTION_HEAP = 73;
inline constexpr u32 START_MENU_EVOLUTION_HEAP_SIZE = 0x60000;
inline constexpr u16 START_MENU_SAVE_SCRIPT = 2005;
inline constexpr u16 START_MENU_SAVE_OVER_OTHER_SCRIPT = 2034;
inline constexpr u16 START_MENU_RETIRE_SCRIPT = 4;
inline constexpr u16 START_MENU_RETIRE_ZONE_SCRIPT = 8821;
inline constexpr u32 START_MENU_FLAG_CATCHING_ZONE = 2407;
inline constexpr u32 START_MENU_FLAG_MIGRATION_PARK = 2425;
inline constexpr u32 START_MENU_FLAG_BAG_OBTAINED = 2400;
inline constexpr u16 START_MENU_VAR_STARTER = 0x4030;
inline constexpr u32 START_MENU_MASK_CATCHING_ZONE = 0x090;
inline constexpr u32 START_MENU_MASK_MIGRATION_PARK = 0x094;
inline constexpr u32 START_MENU_MASK_MAP_493 = 0x195;
inline constexpr u32 START_MENU_MASK_LINK_ROOM = 0x191;
inline constexpr u32 START_MENU_MASK_UNION_ROOM = 0x110;
inline constexpr u32 START_MENU_ICON_SPRITES = 8;
inline constexpr u32 START_MENU_CONTEXT_BYTES = 64;

// Called by state 2 (it starts an application) and state 3 (the
// application's return); it sets the next state itself.
using StartMenuContinuation = void (*)(FieldTask *task);

struct StartMenu {
    Window menuWindow;
    Window zoneWindow;
    ChoiceMenu *choiceMenu;
    StringList *strings;
    u16 cursorRow;
    u16 state;
    intptr_t result;
    SpriteSet icons;
    bool iconsMade;
    Sprite *cursorSprite;
    Sprite *iconSprites[START_MENU_ICON_SPRITES - 1];
    u8 iconBase[START_MENU_ICON_SPRITES - 1];
    u8 entries[START_MENU_ENTRY_COUNT];
    u8 count;
    u32 entryMask;
    u32 unionMenu;
    StartMenuContinuation continuation;
    s32 (*pendingAction)(FieldTask *task); // state 11's hand-over
    // Layouts belong to the item-use and field-move modules.
    alignas(8) u8 itemUseContext[START_MENU_CONTEXT_BYTES];
    alignas(8) u8 fieldMoveContext[START_MENU_CONTEXT_BYTES];
    void *continuationData;
    u32 extraData;
    u16 saveScript;
    u16 *saveResult;
    void *evolutionScene;
    u32 evolutionSpecies;
    u32 evolutionKind;
    u32 evolutionMethod;
    u16 evolutionItem;
    u8 evolutionSlot;
    // A level gain's walk over the summary screen and back (mode 8).
    u32 learnState;
};

// The item-use and field-move services the menu calls into. By default
// the item field uses fill the item-use context and take the bag's use
// exit; there is no field-move service yet. A missing hook leaves the
// context zero and, for a use or move, restarts the map and shows the
// menu again.
struct StartMenuUses {
    void (*fillItemUseContext)(FieldSystem *fieldSystem, void *context);
    void (*fillFieldMoveContext)(FieldSystem *fieldSystem, void *context);
    // The bag's use exit: false when the item has no use from the bag.
    bool (*useItemFromBag)(FieldTask *menuTask, u16 item, u32 value, void *context);
    // Party results 11-23: false when the move has no start.
    bool (*startFieldMove)(FieldTask *menuTask, u32 slot, u32 move, void *context);
};
void StartMenu_SetUses(const StartMenuUses *uses);
// Keeps the item uses and sets only the field-move hooks.
void StartMenu_SetFieldMoveUses(void (*fill)(FieldSystem *fieldSystem, void *context),
    bool (*start)(FieldTask *menuTask, u32 slot, u32 move, void *context));

// The mask of the ordinary situation: bits 7 and 8; 0 without the index,
// 1 without a starter, 2 before the bag; 1 and 2 on map 253.
u32 StartMenu_GetEntryMask(FieldSystem *fieldSystem);
// The mask StartMenu_Open uses (afterScript: StartMenu_OpenAfterScript's).
u32 StartMenu_GetSituationMask(FieldSystem *fieldSystem, bool afterScript);
// Entry ids in display order (8, 7, 0-6) without the hidden ones; the count.
u32 StartMenu_BuildEntries(u32 mask, u8 *entries);
// The choice menu's attribute byte: 24 below four entries, else 88.
u8 StartMenu_GetChoiceAttribute(u32 count);
// The icon's first animation: 3 x entry, 27 for a female player's bag.
u32 StartMenu_GetIconAnimation(u32 entry, u32 playerGender);

// The X key in modes 0 and 4: the player stops and the menu starts as
// the top field task.
void StartMenu_Open(FieldSystem *fieldSystem);
void StartMenu_OpenUnionRoom(FieldSystem *fieldSystem);
void StartMenu_OpenLinkRoom(FieldSystem *fieldSystem);
// The end callback of a script that asked for the menu: the running task
// becomes the menu.
void StartMenu_OpenAfterScript(FieldSystem *fieldSystem);
s32 StartMenu_RunTask(FieldTask *task);
// Stores the continuation and sets state 3.
void StartMenu_SetContinuation(StartMenu *menu, StartMenuContinuation continuation);
// Once the map is back and faded in, the menu ends and its task becomes
// the action over data (state 10).
void StartMenu_SetPendingAction(FieldTask *task, s32 (*action)(FieldTask *task), void *data);
// The party screen again with the cursor on the slot.
void StartMenu_ReopenParty(FieldTask *task, u8 slot);
// Restarts the map; the menu shows again once it is active.
void StartMenu_RestartMapAndShow(FieldTask *task);
// Reopens the bag (all pockets, mode 0) with the bag's return dispatch.
void StartMenu_ReopenBag(FieldTask *task);
