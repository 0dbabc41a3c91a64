#pragma once
// The storage box's command menu: up to eight command ids with a cursor,
// filled by the builders for the situation at hand and fed one frame of
// keys at a time. Item n is drawn as entry n + 24 of message bank 18 (the
// six marks 56-61 as symbols). A ninth item is ignored.
//
// Sources: box_menu.cpp.
#include "zul/types.h"

struct BoxStorage;

inline constexpr u32 BOX_MENU_MAX_ITEMS = 8;

enum BoxCommand : u32 {
    BOX_CMD_JUMP = 0,
    BOX_CMD_WALLPAPER = 1,
    BOX_CMD_RENAME = 2,
    BOX_CMD_BOX_CANCEL = 3,
    BOX_CMD_FIRST_CATEGORY = 4,
    BOX_CMD_EXTRA_CATEGORY = 8,
    BOX_CMD_EXTRA_CATEGORY_2 = 9,
    BOX_CMD_FIRST_WALLPAPER = 10,
    BOX_CMD_FIRST_EXTRA_WALLPAPER = 26,
    BOX_CMD_MOVE = 34,
    BOX_CMD_PLACE = 35,
    BOX_CMD_SWAP = 36,
    BOX_CMD_SUMMARY = 37,
    BOX_CMD_WITHDRAW = 38,
    BOX_CMD_STORE = 39,
    BOX_CMD_ITEM = 40,
    BOX_CMD_MARK = 41,
    BOX_CMD_RELEASE = 42,
    BOX_CMD_CREATURE_CANCEL = 43,
    BOX_CMD_MARKINGS_OK = 44,
    BOX_CMD_MARKINGS_CANCEL = 45,
    BOX_CMD_GIVE_ITEM = 46,
    BOX_CMD_TAKE_ITEM = 47,
    BOX_CMD_ITEM_INFO = 48,
    BOX_CMD_SWAP_ITEMS = 49,
    BOX_CMD_ITEM_TO_BAG = 50,
    BOX_CMD_ITEM_CANCEL = 51,
    BOX_CMD_LOCK_COMPARE_0 = 52,
    BOX_CMD_LOCK_COMPARE_1 = 53,
    BOX_CMD_YES = 54,
    BOX_CMD_NO = 55,
    BOX_CMD_FIRST_MARK = 56,
};

inline constexpr s32 BOX_MENU_CANCELLED = -1;
inline constexpr s32 BOX_MENU_MOVED = -2;
inline constexpr s32 BOX_MENU_NOTHING = -3;

struct BoxMenu {
    u32 items[BOX_MENU_MAX_ITEMS];
    u8 cursor;
    u8 count;
    u8 markings;
};

// What the builders read of the application; filled by its view state.
struct BoxMenuContext {
    u32 mode;
    u32 cursorArea;
    u32 handState;
    bool cursorOnCreature;
    bool creatureIsEgg;
    u32 compareSlot;
    u32 heldItem;
    u32 creatureItem;
    u8 creatureMarkings;
    const BoxStorage *boxStorage;
};

void BoxMenu_Clear(BoxMenu *menu);
void BoxMenu_AddItem(BoxMenu *menu, u32 id);
// A cancelling item is treated as B.
bool BoxMenu_IsCancelItem(u32 id);

void BoxMenu_SetYesNo(BoxMenu *menu, u32 cursor);
void BoxMenu_SetCreatureCommands(BoxMenu *menu, const BoxMenuContext *context);
void BoxMenu_SetItemCommands(BoxMenu *menu, const BoxMenuContext *context);
void BoxMenu_SetBoxCommands(BoxMenu *menu, const BoxMenuContext *context);
void BoxMenu_SetWallpaperCategories(BoxMenu *menu, const BoxMenuContext *context, u32 category);
void BoxMenu_SetWallpapers(BoxMenu *menu, const BoxMenuContext *context, u32 category);
void BoxMenu_SetMarkings(BoxMenu *menu, const BoxMenuContext *context);
void BoxMenu_ToggleMarking(BoxMenu *menu, u32 mark);

// One frame of newly pressed keys: the chosen id, or BOX_MENU_CANCELLED,
// BOX_MENU_MOVED or BOX_MENU_NOTHING.
s32 BoxMenu_HandleInput(BoxMenu *menu, u32 newKeys);
u32 BoxMenu_GetSelectedItem(const BoxMenu *menu);
u32 BoxMenu_GetFirstItem(const BoxMenu *menu);
