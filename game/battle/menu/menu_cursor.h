#pragma once
// The command menu's key cursor: a cell on a small grid of button
// indexes per screen kind, moved by newly pressed keys, drawn as the
// cursor frame around the cell's button, and a per-battler memory (the
// first seven bytes of the battler display's cursor memory) of where the
// last choice was made on the command, move and target screens. The grid
// mover and the key and remember handlers are declared with the menu
// (battle_menu.h); this header adds what the frame is made of.
//
// Bounds: a menu without a battle system, or whose screen battler type no
// battler has, keeps no memory (the cursor starts on the first cell); a
// cursor outside its grid is clamped first. Main thread.
//
// Sources: menu_cursor.cpp.
#include "game/battle/menu/battle_menu.h"

// Answers of BattleMenu_MoveGridCursor.
enum MenuCursorMove : u32 {
    MENU_CURSOR_NONE = 0,
    MENU_CURSOR_A = 1,
    MENU_CURSOR_B = 2,
    MENU_CURSOR_RIGHT = 16,
    MENU_CURSOR_LEFT = 32,
    MENU_CURSOR_UP = 64,
    MENU_CURSOR_DOWN = 128,
};

inline constexpr u32 MENU_CURSOR_SOUND = 1500;
inline constexpr u8 MENU_CURSOR_NO_CELL = 0xFF;

// Cursor memory bytes.
enum MenuCursorMemory : u32 {
    MENU_MEMORY_COMMAND_COLUMN = 0,
    MENU_MEMORY_COMMAND_ROW = 1,
    MENU_MEMORY_MOVE_COLUMN = 2,
    MENU_MEMORY_MOVE_ROW = 3,
    MENU_MEMORY_TARGET_COLUMN = 4,
    MENU_MEMORY_TARGET_ROW = 5,
    MENU_MEMORY_TARGET_MODE = 6,
};

// The frame of a group of target positions: four corners (top-left,
// top-right, bottom-left, bottom-right) and, for an L-shaped group, a
// fifth corner with its animation (2 bottom-left, 3 bottom-right).
struct MenuGroupFrame {
    s16 corners[4][2];
    u8 hasExtra;
    u8 extraAnimation;
    s16 extra[2];
};

// From the target screen's hit boxes and a set of positions (at least
// one of them 1).
void BattleMenu_GetGroupFrame(const u8 set[4], MenuGroupFrame *out);
// The frame around button b of the current screen (nothing for a button
// the screen does not have).
void BattleMenu_DrawCursorOnButton(BattleMenu *menu, u32 button);
// The cursor memory of the screen's battler, or null.
u8 *BattleMenu_GetCursorMemory(BattleMenu *menu);
