/*
 * Records stylus input as one entry per frame and plays it back through the touch registers. The
 * builder calls append in order and return the script for chaining; Apply then sets the registers
 * before sampling, so the sample sees that frame's state.
 */
#include "support/stylus_script.h"

#include "support/input_registers.h"
#include "tp/tp.h"

namespace test {

StylusScript &StylusScript::Stroke(u16 x0, u16 y0, u16 x1, u16 y1, u32 frames)
{
    if (frames == 0) {
        frames = 1;
    }
    for (u32 i = 0; i < frames; ++i) {
        // Both ends are included: 0 to 8 over 5 frames gives 0, 2, 4, 6, 8. A single frame uses 1
        // / 1 and lands on the end point.
        const s32 t = frames == 1 ? 1 : static_cast<s32>(i);
        const s32 n = frames == 1 ? 1 : static_cast<s32>(frames - 1);
        StylusFrame f;
        f.down = true;
        f.x = static_cast<u16>(x0 + (static_cast<s32>(x1) - x0) * t / n);
        f.y = static_cast<u16>(y0 + (static_cast<s32>(y1) - y0) * t / n);
        frames_.push_back(f);
    }
    return *this;
}

StylusScript &StylusScript::Hold(u16 x, u16 y, u32 frames)
{
    StylusFrame f;
    f.down = true;
    f.x = x;
    f.y = y;
    frames_.insert(frames_.end(), frames, f);
    return *this;
}

StylusScript &StylusScript::Up(u32 frames)
{
    frames_.insert(frames_.end(), frames, StylusFrame {});
    return *this;
}

StylusScript &StylusScript::Repeating(bool on)
{
    repeating_ = on;
    return *this;
}

StylusFrame StylusScript::At(u64 frame) const
{
    if (frames_.empty()) {
        return {};
    }
    if (frame >= frames_.size()) {
        if (!repeating_) {
            return {};
        }
        // With 10 recorded frames, frame 23 replays frame 3.
        frame %= frames_.size();
    }
    return frames_[frame];
}

void StylusScript::Apply(u64 frame) const
{
    const StylusFrame f = At(frame);
    SetTouch(f.x, f.y, f.down ? 1 : 0);
    TP_SampleFrame();
}

void StylusUp()
{
    SetTouch(0, 0, 0);
    TP_SampleFrame();
}

} // namespace test
