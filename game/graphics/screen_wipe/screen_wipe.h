#pragma once
// Screen wipes and the master brightness of both screens. One wipe
// controller serves the whole program: a wipe takes one or both screens
// from their picture to a solid colour (out) or back (in) over a number of
// steps, through the master brightness (types 0 and 1) or the display
// windows (types 2-41, see screen_wipe_effects.h). Window writes, line
// table copies, H-blank slot changes and brightness resets the wipe needs
// at the end of a frame run as tasks on the end-of-frame list (priorities
// 1, 1023 and 1024); an abort or a new start cancels those still due.
//
// Sources: screen_wipe.cpp (the controller and the brightness helpers),
// screen_wipe_windows.cpp (window writes, H-blank slots, queued tasks),
// screen_wipe_effects.cpp and screen_wipe_lines.cpp (the wipe types).
#include "zul/types.h"

enum ScreenWipeScreen : u32 {
    SCREEN_WIPE_MAIN = 0,
    SCREEN_WIPE_SUB = 1,
};

// Which screens take part and in which order.
enum ScreenWipeMode : u32 {
    SCREEN_WIPE_MODE_BOTH = 0,
    SCREEN_WIPE_MODE_MAIN_THEN_SUB = 1,
    SCREEN_WIPE_MODE_SUB_THEN_MAIN = 2,
    SCREEN_WIPE_MODE_MAIN_ONLY = 3,
    SCREEN_WIPE_MODE_SUB_ONLY = 4,
};

// Even types go out to the colour, odd types come in from it.
enum ScreenWipeType : u32 {
    SCREEN_WIPE_TYPE_BRIGHTNESS_OUT = 0,
    SCREEN_WIPE_TYPE_BRIGHTNESS_IN = 1,
    SCREEN_WIPE_TYPE_COUNT = 42,
};

inline constexpr u16 SCREEN_WIPE_WHITE = 0x7FFF;
inline constexpr u16 SCREEN_WIPE_BLACK = 0x0000;
inline constexpr u16 SCREEN_WIPE_LAST_COLOR = 0xFFFF;

// Zero steps or frames per step count as 1, and a type above 41 as the
// brightness type of its parity (each reported). A start while a wipe runs
// is reported and aborts that wipe first.
void ScreenWipe_Start(u32 mode, u32 mainType, u32 subType, u16 color, u32 steps, u32 framesPerStep, u32 heapId);
// Once per game frame after the V-blank wait; nothing while no wipe runs.
void ScreenWipe_Update();
bool ScreenWipe_IsDone();
// Ends a running wipe at once: the registers keep their values and the
// wipe's tasks still due at the end of the frame are cancelled.
void ScreenWipe_Abort();
// The colour of the last finished out-wipe (black at first).
u16 ScreenWipe_GetLastColor();

// Level -16 (black) to 16 (white), 0 normal; written at once.
void ScreenWipe_SetMainMasterBrightness(s32 level);
void ScreenWipe_SetSubMasterBrightness(s32 level);
void ScreenWipe_SetMasterBrightness(u32 screen, s32 level);
void ScreenWipe_ResetBrightness(u32 screen);
// White (level 16) for 0x7FFF, black (-16) for any other colour; 0xFFFF
// stands for the last colour.
void ScreenWipe_SetBrightnessToColor(u32 screen, u16 color);
// Both screens; the colour becomes the last colour.
void ScreenWipe_SetBothBrightnessToColor(u16 color);
// Window enable bits 13-15 of the screen's display control to 0, now.
void ScreenWipe_DisableWindows(u32 screen);
// BG palette entry 0 of both screens.
void ScreenWipe_SetBackdropColor(u16 color);
// The colour in BG palette entry 0 of the screen now; at the end of the
// frame window 0 covers the whole screen, which then shows only that colour.
void ScreenWipe_SetupColorWindow(u32 screen, u16 color);
