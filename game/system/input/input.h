#pragma once
// The frame's key and touch input that every application reads: held keys,
// newly pressed keys and auto-repeat, remapped by the button mode, and the
// touch point with its new and held flags. Updated once per frame by the
// main loop and by the blocking screens.
#include "zul/types.h"

enum InputKey : u32 {
    INPUT_KEY_A = 0x0001,
    INPUT_KEY_B = 0x0002,
    INPUT_KEY_SELECT = 0x0004,
    INPUT_KEY_START = 0x0008,
    INPUT_KEY_RIGHT = 0x0010,
    INPUT_KEY_LEFT = 0x0020,
    INPUT_KEY_UP = 0x0040,
    INPUT_KEY_DOWN = 0x0080,
    INPUT_KEY_R = 0x0100,
    INPUT_KEY_L = 0x0200,
    INPUT_KEY_X = 0x0400,
    INPUT_KEY_Y = 0x0800,
    // Read from the extended key word; the host never changes it.
    INPUT_KEY_BIT13 = 0x2000,
};

enum InputButtonMode : u32 {
    INPUT_BUTTON_MODE_NORMAL = 0,
    INPUT_BUTTON_MODE_START_IS_X = 1,
    INPUT_BUTTON_MODE_SWAP_XY = 2,
    INPUT_BUTTON_MODE_L_IS_A = 3,
};

inline constexpr u32 INPUT_REPEAT_RATE = 4;
inline constexpr u32 INPUT_REPEAT_DELAY = 8;

struct SystemInput {
    u32 buttonMode;
    // Before the button-mode remap.
    u32 rawHeld;
    u32 rawNew;
    u32 rawRepeat;
    // What applications read.
    u32 held;
    u32 newKeys;
    u32 repeat;
    u32 repeatCountdown;
    u32 repeatRate;  // frames between repeats
    u32 repeatDelay; // frames before the first repeat
    u16 touchX;
    u16 touchY;
    u16 touchNew;
    u16 touchHeld;
    u8 touchAutoSampling;
};

void Input_Init();
void Input_Update();
const SystemInput *Input_GetState();

u32 Input_HeldKeys();
u32 Input_NewKeys();
u32 Input_RepeatKeys();

void Input_SetKeyRepeat(u32 rate, u32 delay);
void Input_SetButtonMode(u32 mode);
u32 Input_ApplyButtonMode(u32 mode, u32 keys);
// While on, the touch point comes from the latest automatic sample.
void Input_SetTouchAutoSampling(u8 on);

// Keys held now, straight from the key registers.
u32 Input_ReadKeys();
bool Input_IsLidClosed();
