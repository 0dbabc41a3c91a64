#pragma once
// Screen wipes and the master brightness of both screens. Only the
// brightness writes are here so far: no wipe can be started yet, so the
// per-frame step has nothing to advance.
#include "zul/types.h"

enum ScreenWipeScreen : u32 {
    SCREEN_WIPE_MAIN = 0,
    SCREEN_WIPE_SUB = 1,
};

inline constexpr u16 SCREEN_WIPE_WHITE = 0x7FFF;
inline constexpr u16 SCREEN_WIPE_BLACK = 0x0000;
inline constexpr u16 SCREEN_WIPE_LAST_COLOR = 0xFFFF;

// Level -16 (black) to 16 (white), 0 normal.
void ScreenWipe_SetMasterBrightness(u32 screen, s32 level);
void ScreenWipe_ResetBrightness(u32 screen);
// White (level 16) for 0x7FFF, black (-16) for any other colour; 0xFFFF
// stands for the last colour.
void ScreenWipe_SetBrightnessToColor(u32 screen, u16 color);
// Once per game frame after the V-blank wait.
void ScreenWipe_Update();
bool ScreenWipe_IsDone();
