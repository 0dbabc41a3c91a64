#pragma once
// The emulated key and touch registers and the mapping of host input onto
// them. Keys are active low: a bit is 0 while its button is held.
#include "sim/sim_options.h"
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

// Controller codes: button numbers below 0x10000, then hat 0 directions and
// the two sides of each axis.
inline constexpr s32 SIM_JOY_HAT = 0x10000;
inline constexpr s32 SIM_JOY_AXIS_POSITIVE = 0x20000;
inline constexpr s32 SIM_JOY_AXIS_NEGATIVE = 0x40000;

// The key register, and the touch register {x, y, touch, validity}.
extern u16 KeypadImage;
extern u16 TouchImage[4];
// The extended key register (X, Y, lid) inside the system work area.
u16 *SIM_GetExtKeyImage();

// Press or release one of the handheld's buttons on the registers.
void SIM_PressButton(SimButton button);
void SIM_ReleaseButton(SimButton button);

// The first button whose binding equals the code, or SIM_BUTTON_COUNT.
SimButton SIM_FindKeyBinding(const SimOptions *options, s32 keyCode);
SimButton SIM_FindJoyBinding(const SimOptions *options, s32 joyCode);

void SIM_OnJoyButtonDown(s32 code);
void SIM_OnJoyButtonUp(s32 code);
// Hat 0 took a new value: each direction bit presses or releases its code.
void SIM_OnJoyHat(u8 value);
// An axis moved: within the dead zone both sides release.
void SIM_OnJoyAxis(int axis, int value, int deadzone);

struct SimRect {
    s32 left, top, right, bottom;
};

// The letterboxed picture of the two screens inside a window.
SimRect SIM_ComputePicture(int windowWidth, int windowHeight, s32 layout);
// Where the lower screen lies inside the picture.
SimRect SIM_ComputeLowerScreen(const SimRect &picture, s32 layout, bool swapScreens);
// Mouse position to touch coordinates 0-256 x 0-192; false outside the
// lower screen (or when it has no area).
bool SIM_MapTouch(const SimRect &lower, int mouseX, int mouseY, u16 *x, u16 *y);
