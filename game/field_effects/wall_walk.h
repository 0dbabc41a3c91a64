#pragma once
// The wall walker's choice of its next step: keep one hand on the wall.
// Mode 0 turns toward the hand first, mode 1 toward the other hand, mode
// 2 goes straight on while both the way ahead and the hand's side are
// free. Pure: the caller says which of the four directions are blocked.
//
// Sources: wall_walk.cpp.
#include "zul/types.h"

// The direction of the next step, or -1 when every way is blocked. Hand 0
// is the left hand, 1 the right; a facing outside 0-3 counts as up.
s32 WallWalk_ChooseDirection(s32 facing, u32 mode, u32 hand, const bool blocked[4]);
