#pragma once
// The target screen of the command menu (screen 12): four buttons laid out
// like the field (the enemies' positions at the top, the player's at the
// bottom) and a back button. A move's target flags give a target mode;
// the mode gives which positions may be chosen and whether one press takes
// a single position or the whole group the move hits, which connector
// tiles then join.
//
// Position p (0-3) is the battler of battler type p + 2: 0 bottom-left,
// 1 top-right, 2 bottom-right, 3 top-left; button p answers p + 1, the
// back button (4) answers 255.
//
// Bounds: target flags outside the table give mode 0 (logged); a mode
// above 11 is taken as mode 0 where a set is needed; press numbers
// outside 1-4 press nothing. Main thread.
//
// Sources: target_screen.cpp.
#include "game/battle/menu/battle_menu.h"

inline constexpr u32 TARGET_POSITIONS = 4;
inline constexpr u32 TARGET_BACK_BUTTON = 4;
inline constexpr u32 TARGET_MODES = 12;
inline constexpr u32 TARGET_RECORD_SIZE = 8;
inline constexpr u32 TARGET_PARAM_BATTLER_TYPE = 32;
inline constexpr u32 TARGET_PARAM_MODE = 33;
inline constexpr u8 TARGET_FLAG_PRESENT = 0x04;

struct TargetPositionLayout {
    BattleMenuTileRect press;
    BattleMenuTileRect blank;
    u16 blankOffset;
    u8 blankPalette;
    s16 captionX, captionY;
};

// The mode's set, position by position (1 = hit or choosable).
void TargetScreen_GetModeSet(u32 mode, u8 out[TARGET_POSITIONS]);
// Modes 1, 2, 3, 5 and 7: one press takes every position of the set.
bool TargetScreen_IsGroupMode(u32 mode);
// The press set of button n (1-4) in a mode with its set: the set in the
// modes 1-7 (and above 11), only position n - 1 in the single modes.
void TargetScreen_GetPressSetForMode(u32 mode, u32 n, u8 out[TARGET_POSITIONS]);
const TargetPositionLayout *TargetScreen_GetLayout(u32 position);
const BattleMenuTileRect *TargetScreen_GetBackRect();

// BattleMenu_GetTargetMode, GetTargetSet, GetPressSet and
// BuildTargetScreen are declared with the menu (battle_menu.h). In the
// target set limited to present creatures, a position whose battler has
// flag bit 2 clear in the parameter block (or that no battler holds) is 0.
bool BattleMenu_IsTargetPresent(BattleMenu *menu, u32 position);
void BattleMenu_BlankTargetPosition(BattleMenu *menu, u32 position);
void BattleMenu_DrawTargetLinks(BattleMenu *menu, const u8 set[TARGET_POSITIONS]);
