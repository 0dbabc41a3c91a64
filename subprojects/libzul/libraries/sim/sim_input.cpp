/*
 * Turns host input into the emulated key and touch images and works out where the two screens lie
 * in the window. Joystick buttons, hats and axes are all reduced to codes, looked up in the
 * options' bindings and passed to the press and release functions. For touch, SIM_ComputePicture
 * gives the picture, SIM_ComputeLowerScreen the touch screen within it, and SIM_MapTouch the
 * position on that screen.
 */
#include "sim/sim_input.h"

#include "sim/sim_boot.h"

namespace {

// Indexed by SimButton, so the order must follow the enumerators.
const u16 kButtonBits[SIM_BUTTON_COUNT] = {
    SIM_KEY_A, SIM_KEY_B, SIM_EXT_KEY_X, SIM_EXT_KEY_Y, SIM_KEY_UP, SIM_KEY_DOWN,
    SIM_KEY_LEFT, SIM_KEY_RIGHT, SIM_KEY_L, SIM_KEY_R, SIM_KEY_START, SIM_KEY_SELECT,
};

// Width / height of the two screens' picture, as exact ratios so that a
// window of the picture's own size is filled to the last pixel.
struct Aspect {
    int width, height;
};

// Indexed by layout. The 2:1 entry fits a large screen beside a half-size one: at 768 x 384 they
// take 512 x 384 and 256 x 192.
const Aspect kLayoutAspect[] = { { 256, 384 }, { 512, 192 }, { 2, 1 } };

Aspect AspectOf(s32 layout)
{
    return layout == SIM_LAYOUT_HORIZONTAL || layout == SIM_LAYOUT_LARGE ? kLayoutAspect[layout] : kLayoutAspect[0];
}

} // namespace

void SIM_PenDown(u16 x, u16 y)
{
    TouchImage[0] = x;
    TouchImage[1] = y;
    SIM_PenDownInPlace();
}

// Leaves the position as it was, so a pen can go down again where it last touched.
void SIM_PenDownInPlace()
{
    TouchImage[2] = 1;
    TouchImage[3] = 0;
}

void SIM_PenUp()
{
    TouchImage[2] = 0;
    TouchImage[3] = 0;
}

void SIM_PressButton(SimButton button)
{
    switch (button) {
    // X and Y clear the word's low ten bits with them: those bits are never set.
    case SIM_BUTTON_X:
        *SIM_GetExtKeyImage() &= 0xF800;
        break;
    case SIM_BUTTON_Y:
        *SIM_GetExtKeyImage() &= 0xF400;
        break;
    case SIM_BUTTON_COUNT:
        break;
    default:
        // The images are active low: a cleared bit means pressed, and release sets it again.
        KeypadImage &= static_cast<u16>(~kButtonBits[button]);
        break;
    }
}

void SIM_ReleaseButton(SimButton button)
{
    switch (button) {
    case SIM_BUTTON_X:
    case SIM_BUTTON_Y:
        *SIM_GetExtKeyImage() |= kButtonBits[button];
        break;
    case SIM_BUTTON_COUNT:
        break;
    default:
        KeypadImage |= kButtonBits[button];
        break;
    }
}

SimButton SIM_FindKeyBinding(const SimOptions *options, s32 keyCode)
{
    for (int i = 0; i < SIM_BUTTON_COUNT; i++) {
        if (options->keys[i] == keyCode) {
            return static_cast<SimButton>(i);
        }
    }
    // SIM_BUTTON_COUNT means unbound, which press and release ignore. With a code bound twice, the
    // lowest button wins.
    return SIM_BUTTON_COUNT;
}

SimButton SIM_FindJoyBinding(const SimOptions *options, s32 joyCode)
{
    for (int i = 0; i < SIM_BUTTON_COUNT; i++) {
        if (options->joyKeys[i] == joyCode) {
            return static_cast<SimButton>(i);
        }
    }
    return SIM_BUTTON_COUNT;
}

void SIM_OnJoyButtonDown(s32 code)
{
    SIM_PressButton(SIM_FindJoyBinding(SIM_GetOptions(), code));
}

void SIM_OnJoyButtonUp(s32 code)
{
    SIM_ReleaseButton(SIM_FindJoyBinding(SIM_GetOptions(), code));
}

void SIM_OnJoyHat(u8 value)
{
    // The hat value is a bit mask, so diagonals hold two buttons: 3 presses directions 1 and 2 and
    // releases 4 and 8.
    for (u8 direction = 1; direction <= 8; direction <<= 1) {
        if (value & direction) {
            SIM_OnJoyButtonDown(SIM_JOY_HAT + direction);
        } else {
            SIM_OnJoyButtonUp(SIM_JOY_HAT + direction);
        }
    }
}

void SIM_OnJoyAxis(int axis, int value, int deadzone)
{
    if (value > deadzone) {
        SIM_OnJoyButtonDown(SIM_JOY_AXIS_POSITIVE + axis);
        // The stick can swing across without an event in the dead zone, so the opposite direction
        // is released here too.
        SIM_OnJoyButtonUp(SIM_JOY_AXIS_NEGATIVE + axis);
    } else if (value < -deadzone) {
        SIM_OnJoyButtonDown(SIM_JOY_AXIS_NEGATIVE + axis);
        SIM_OnJoyButtonUp(SIM_JOY_AXIS_POSITIVE + axis);
    } else {
        SIM_OnJoyButtonUp(SIM_JOY_AXIS_POSITIVE + axis);
        SIM_OnJoyButtonUp(SIM_JOY_AXIS_NEGATIVE + axis);
    }
}

SimRect SIM_ComputePicture(int w, int h, s32 layout)
{
    Aspect a = AspectOf(layout);
    // Too wide a window gets bars at the sides, else above and below. For 1000 x 600 stacked, full
    // width would need a height of 1500, so the picture is 400 wide at x = 300.
    if (h < w * a.height / a.width) {
        int width = h * a.width / a.height;
        int x = (w - width) / 2;
        return { x, 0, x + width, h };
    }
    int height = w * a.height / a.width;
    int y = (h - height) >> 1;
    return { 0, y, w, y + height };
}

SimRect SIM_ComputeLowerScreen(const SimRect &p, s32 layout, bool swapScreens)
{
    s32 x = p.left;
    s32 y = p.top;
    s32 w = p.right - p.left;
    s32 h = p.bottom - p.top;
    switch (layout) {
    case SIM_LAYOUT_HORIZONTAL:
        return swapScreens ? SimRect { x, y, x + w / 2, y + h } : SimRect { x + w / 2, y, x + w, y + h };
    case SIM_LAYOUT_LARGE:
        return swapScreens ? SimRect { x, y, x + 2 * (w / 3), y + h }
                           : SimRect { x + 2 * (w / 3), y + h / 2, x + w, y + h };
    default:
        return swapScreens ? SimRect { x, y, x + w, y + h / 2 } : SimRect { x, y + h / 2, x + w, y + h };
    }
}

// Scales a window point to 256 x 192; x and y are written only on true. With the lower screen at
// (0, 384) to (512, 768), the point (256, 480) gives (128, 48).
bool SIM_MapTouch(const SimRect &lower, int mx, int my, u16 *x, u16 *y)
{
    if (mx < lower.left || mx > lower.right || my < lower.top || my > lower.bottom) {
        return false;
    }
    int width = lower.right - lower.left;
    int height = lower.bottom - lower.top;
    // A minimised window leaves no area to scale by.
    if (width <= 0 || height <= 0) {
        return false;
    }
    *x = static_cast<u16>(((mx - lower.left) * 256) / width);
    *y = static_cast<u16>(((my - lower.top) * 192) / height);
    return true;
}
