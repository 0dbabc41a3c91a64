#pragma once
// The top-screen setting: which engine a screen wants on the upper screen.
// 0 (the start value) puts the main engine there, 1 the sub engine; the
// display helpers apply it.
#include "zul/types.h"

u8 System_GetTopScreen();
void System_SetTopScreen(u8 setting);
