#pragma once
// The command menu's party ball rows: six small balls of the player's
// party at the top left of the lower screen and, in trainer battles, six
// of the opponent's at the top right, each drawn by its member's state;
// the player's balls wobble now and then (a pause of 10-17 frames, a
// swing of 2 frames right, 4 left, 2 back, then a smaller one) once their
// wobble value is 87 or more. The rows are made with the menu, together
// with the key cursor's frame. The calls are declared with the menu
// (battle_menu.h).
//
// Bounds: missing archive members leave sprites null (logged); the rows'
// calls take absent sprites as nothing to draw, and a second creation or
// a call before creation is a failed check that changes nothing.
// Main thread.
//
// Sources: ball_rows.cpp.
#include "game/battle/menu/battle_menu.h"

inline constexpr u32 BALL_ROW_BALLS = 6;
inline constexpr u8 BALL_WOBBLE_THRESHOLD = 87;

// 1 -> 1, 2 -> 3, 3 -> 2, anything else 0.
u32 BattleMenu_GetBallAnimation(u32 state);
void BattleMenu_BallWobbleTask(SysTask *task, void *data);
