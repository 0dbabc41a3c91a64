/*
 * Overwrites the emulated key and touch images in place, so a state stays until the next call
 * changes it.
 */
#include "support/input_registers.h"

#include "sim/sim_input.h"

namespace test {

void ReleaseAllInput()
{
    KeypadImage = SIM_KEYPAD_RELEASED;
    *SIM_GetExtKeyImage() = SIM_EXT_KEY_RELEASED;
    SetTouch(0, 0, 0, 0);
}

// Starts from the released state, so buttons of an earlier call do not linger; the pen is left
// alone.
void HoldButtons(const std::vector<SimButton> &buttons)
{
    KeypadImage = SIM_KEYPAD_RELEASED;
    *SIM_GetExtKeyImage() = SIM_EXT_KEY_RELEASED;
    for (SimButton button : buttons) {
        SIM_PressButton(button);
    }
}

void SetTouch(u16 x, u16 y, u16 touch, u16 validity)
{
    TouchImage[0] = x;
    TouchImage[1] = y;
    TouchImage[2] = touch;
    TouchImage[3] = validity;
}

} // namespace test
