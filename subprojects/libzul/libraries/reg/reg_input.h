#pragma once
// The key and touch register images. Keys are active low: a bit is 0 while
// its button is held.
#include "zul/types.h"

enum SimKeyBit : u16 {
    SIM_KEY_A = 0x001,
    SIM_KEY_B = 0x002,
    SIM_KEY_SELECT = 0x004,
    SIM_KEY_START = 0x008,
    SIM_KEY_RIGHT = 0x010,
    SIM_KEY_LEFT = 0x020,
    SIM_KEY_UP = 0x040,
    SIM_KEY_DOWN = 0x080,
    SIM_KEY_R = 0x100,
    SIM_KEY_L = 0x200,
    SIM_EXT_KEY_X = 0x400,
    SIM_EXT_KEY_Y = 0x800,
};

inline constexpr u16 SIM_KEYPAD_RELEASED = 0x03FF;
inline constexpr u16 SIM_EXT_KEY_RELEASED = 0x7C00;

// The key register, and the touch register {x, y, touch, validity}.
extern u16 KeypadImage;
extern u16 TouchImage[4];
// The extended key register (X, Y, lid) inside the system work area.
u16 *SIM_GetExtKeyImage();
