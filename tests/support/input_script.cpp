/*
 * Collects input frames through chained calls and plays back one at a time by its index. The
 * builders only append, so the steps run in the order of the calls.
 */
#include "support/input_script.h"

#include "support/input_registers.h"

namespace test {

InputScript &InputScript::Press(SimButton button, u32 times)
{
    for (u32 i = 0; i < times; ++i) {
        InputFrame held;
        held.buttons.push_back(button);
        frames_.push_back(held);
        frames_.emplace_back();
    }
    return *this;
}

InputScript &InputScript::Touch(u16 x, u16 y)
{
    InputFrame down;
    down.touching = true;
    down.x = x;
    down.y = y;
    frames_.push_back(down);
    frames_.emplace_back();
    return *this;
}

InputScript &InputScript::Wait(u32 frames)
{
    frames_.insert(frames_.end(), frames, InputFrame {});
    return *this;
}

// With frames 0 only the released frame is added.
InputScript &InputScript::Hold(SimButton button, u32 frames)
{
    InputFrame held;
    held.buttons.push_back(button);
    frames_.insert(frames_.end(), frames, held);
    frames_.emplace_back();
    return *this;
}

void InputScript::Apply(size_t frame) const
{
    if (frame >= frames_.size()) {
        ReleaseAllInput();
        return;
    }
    const InputFrame &f = frames_[frame];
    HoldButtons(f.buttons);
    // A frame without a touch writes 0 to the touch registers, which lifts a pen left down by the
    // frame before.
    SetTouch(f.x, f.y, f.touching ? 1 : 0);
}

} // namespace test
