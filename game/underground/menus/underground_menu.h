#pragma once
// The underground's menus: the start menu (seven rows: the traps, spheres,
// goods and treasures lists, the own profile, leaving, closing), the flag
// prompt of a player carrying a flag, and the chooser of one carried goods.
// One menu is open at a time, registered with the visit so that a
// cancelled interaction or a closing link shuts it; each ends by calling
// its notify callback with 0.
//
// The lists take their rows from save block 12: an id that no list knows
// (traps past 33, goods past 138, treasures outside 11-59, sphere kinds 0
// or past 5) shows an empty name, and its actions are refused. The field's
// input stays stopped from the opening to the end, and stays stopped when
// the menu hands over (a trap set, a base dug, the way up).
//
// Sources: underground_start_menu.cpp, underground_menu_icons.cpp,
// underground_item_lists.cpp, underground_talk_screens.cpp.
#include "zul/types.h"

struct FieldSystem;
struct UndergroundTalkScreens;

using UndergroundMenuNotify = void (*)(u32 value);

enum UndergroundMenuState : u32 {
    UNDERGROUND_MENU_BUILD = 0,
    UNDERGROUND_MENU_INPUT = 1,
    UNDERGROUND_MENU_CLOSE = 2,
    UNDERGROUND_MENU_HAND_OVER = 3,
    UNDERGROUND_MENU_TRAPS = 5,
    UNDERGROUND_MENU_SPHERES = 6,
    UNDERGROUND_MENU_TREASURES = 7,
    UNDERGROUND_MENU_GOODS = 8,
    UNDERGROUND_MENU_CHOOSER = 9,
    UNDERGROUND_MENU_PROFILE = 10,
    UNDERGROUND_MENU_LEAVE_ASK = 11,
    UNDERGROUND_MENU_LEAVE_ANSWER = 12,
    UNDERGROUND_MENU_REFUSED = 13,
    UNDERGROUND_MENU_MESSAGE = 14,
    UNDERGROUND_MENU_LEAVE = 15,
    UNDERGROUND_MENU_SPHERE_ACTION = 16,
    UNDERGROUND_MENU_TREASURE_ACTION = 17,
    UNDERGROUND_MENU_TRAP_ACTION = 18,
    UNDERGROUND_MENU_GOODS_ACTION = 19,
};

inline constexpr u32 UNDERGROUND_START_MENU_ROWS = 7;
inline constexpr u32 UNDERGROUND_MENU_NONE = 0xFFFFFFFF;
inline constexpr u32 UNDERGROUND_DIG_TOOL_TRAP = 33;

void Underground_OpenStartMenu(UndergroundMenuNotify notify, FieldSystem *fieldSystem);
// Hands the talk between players its screens (the visit's install): the
// carried goods' chooser for a gift and the carried goods it adds to and
// takes from, and the records exchange with the partner's profile window.
void Underground_RegisterTalkScreens();
void Underground_OpenFlagPrompt(UndergroundMenuNotify notify, FieldSystem *fieldSystem);
// The callback gets the chosen goods id, or 0 on a cancel.
void Underground_ChooseCarriedGoods(UndergroundMenuNotify notify, FieldSystem *fieldSystem);
// The screens registered above (the gift's goods list closes early as
// cancelled).
const UndergroundTalkScreens *Underground_GetTalkScreens();
u32 Underground_IsMenuOpen();
// Shuts an open menu as a cancelled interaction does (the visit's end).
void Underground_CloseMenus();
// UNDERGROUND_MENU_NONE without a menu.
u32 Underground_GetMenuState();
// The start menu's row, remembered across openings until the visit ends.
u32 Underground_GetStartMenuRow();
// The sequence a row's icon plays: 3 row (normal), 3 row + 1 (just chosen),
// 3 row + 2 (chosen, looping); UNDERGROUND_MENU_NONE without icons.
u32 Underground_GetStartMenuIconAnimation(u32 row);
void Underground_ResetStartMenuRow();
// The open list's rows (the cancel row included) and its position; 0
// without a list.
u32 Underground_GetListRowCount();
u32 Underground_GetListScroll();
u32 Underground_GetListCursor();
// x <= 32, z <= 64, x > 478 or z > 478.
u32 Underground_IsNearMapEdge(s32 x, s32 z);
// The bag item of a treasure (0 for an id outside 11-59).
u32 Underground_GetTreasureItem(u32 treasure);
