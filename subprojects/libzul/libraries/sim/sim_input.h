#pragma once
// The mapping of host input (keys, controller, mouse) onto the emulated key
// and touch registers.
#include "reg/reg_input.h"
#include "sim/sim_options.h"
#include "zul/types.h"

// Controller codes: button numbers below 0x10000, then hat 0 directions and
// the two sides of each axis.
inline constexpr s32 SIM_JOY_HAT = 0x10000;
inline constexpr s32 SIM_JOY_AXIS_POSITIVE = 0x20000;
inline constexpr s32 SIM_JOY_AXIS_NEGATIVE = 0x40000;

// Press or release one of the handheld's buttons on the registers.
void SIM_PressButton(SimButton button);
void SIM_ReleaseButton(SimButton button);

// The pen on the touch registers: down at (x, y) of the lower screen, down
// where it last was, or lifted.
void SIM_PenDown(u16 x, u16 y);
void SIM_PenDownInPlace();
void SIM_PenUp();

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
