#pragma once
// The record every underground menu lives in and the steps the start menu
// and the item lists share (one state machine, states of
// UndergroundMenuState). Only this folder includes it.
//
// Sources: underground_start_menu.cpp, underground_menu_icons.cpp,
// underground_item_lists.cpp.
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/underground/menus/underground_menu.h"
#include "zul/types.h"

struct ChoiceMenu;
struct ListMenu;
struct MovableListMenu;
struct StringList;
struct SysTask;
struct UndergroundMessageBox;

inline constexpr u32 UNDERGROUND_MENU_HEAP_ID = 33;
// The standard frame of every menu window.
inline constexpr u16 UNDERGROUND_MENU_FRAME_TILE = 985;
inline constexpr u8 UNDERGROUND_MENU_FRAME_PALETTE = 11;

enum UndergroundListKind : u32 {
    UNDERGROUND_LIST_TRAPS,
    UNDERGROUND_LIST_SPHERES,
    UNDERGROUND_LIST_GOODS,
    UNDERGROUND_LIST_TREASURES,
    UNDERGROUND_LIST_KINDS,
};

struct UndergroundMenu {
    FieldSystem *fieldSystem;
    SysTask *task;
    u32 state;
    u32 returnState;
    Window mainWindow;
    Window submenuWindow;
    StringList *mainItems;
    StringList *submenuItems;
    ChoiceMenu *choice;
    MovableListMenu *list;
    ListMenu *submenu;
    ChoiceMenu *yesNo;
    UndergroundMenuNotify notify;
    u32 listKind;
    u32 listRows;
    u16 submenuIndex;
    u8 destroying;
    // The start menu's cursor and row icons (none without their archive).
    SpriteSet icons;
    Sprite *cursorSprite;
    Sprite *iconSprites[UNDERGROUND_START_MENU_ROWS];
    u8 iconsMade;
    // The lists' scroll arrows (the field's), null when none.
    void *scrollArrows;
};

UndergroundMenu *UndergroundMenu_New(FieldSystem *fieldSystem, UndergroundMenuNotify notify);
void UndergroundMenu_Register(UndergroundMenu *menu, void (*task)(SysTask *, void *));
void UndergroundMenu_Clear(UndergroundMenu *menu);
void UndergroundMenu_ClearSubmenu(UndergroundMenu *menu);
void UndergroundMenu_ReturnToMain(UndergroundMenu *menu);
// With fewer rows than shown nothing changes; otherwise the up arrow shows
// while rows are hidden above, the down arrow while rows are hidden below,
// and both step a frame.
void UndergroundMenu_UpdateScrollArrows(UndergroundMenu *menu, u32 scroll, u32 count, u32 shown);
void UndergroundMenu_HideScrollArrows(UndergroundMenu *menu);
void UndergroundMenu_FreeScrollArrows(UndergroundMenu *menu);
void UndergroundMenu_Finish(UndergroundMenu *menu, bool keepBlocked);
void Underground_DestroyMenu(UndergroundMenu *menu, u32 index);
void Underground_ClearActiveMenu();
// 1 once the box is done printing and A was newly pressed.
bool UndergroundMenu_IsMessageDone(UndergroundMessageBox *box);

// The start menu's icons: made on a row, the row's icon looping; moved
// (the old row's icon back to normal, the new one's chosen once, then
// looping); animated a frame; freed.
void UndergroundMenuIcons_Create(UndergroundMenu *menu, u32 row);
void UndergroundMenuIcons_Move(UndergroundMenu *menu, u32 oldRow, u32 newRow);
void UndergroundMenuIcons_Update(UndergroundMenu *menu, u32 row);
void UndergroundMenuIcons_Free(UndergroundMenu *menu);
// The sequence the row's icon plays (for tests and the demonstration).
u32 UndergroundMenuIcons_GetAnimation(const UndergroundMenu *menu, u32 row);

// The lists' part.
void UndergroundList_Open(UndergroundMenu *menu, UndergroundListKind kind);
void UndergroundList_ProcessInput(UndergroundMenu *menu);
void UndergroundList_ProcessAction(UndergroundMenu *menu);
void UndergroundList_ProcessChooser(UndergroundMenu *menu);
void UndergroundList_Reopen(UndergroundMenu *menu);
void UndergroundList_ResetPositions();
