#pragma once
// Key and touch input as a script of frames for the tests that drive an
// application through its callers: each step holds its buttons (or the pen)
// for one frame and lets go the next, so that every press is a new one.
// Apply sets the emulated registers for a frame; past the end all is up.
#include "sim/sim_options.h"
#include "zul/types.h"

#include <vector>

namespace test {

struct InputFrame {
    std::vector<SimButton> buttons;
    bool touching = false;
    u16 x = 0;
    u16 y = 0;
};

class InputScript {
public:
    // Held one frame, then released one frame; times repeats the pair.
    InputScript &Press(SimButton button, u32 times = 1);
    // The pen down at (x, y) one frame, then up one frame.
    InputScript &Touch(u16 x, u16 y);
    InputScript &Wait(u32 frames);
    // Held for the given frames, then released one frame.
    InputScript &Hold(SimButton button, u32 frames);
    size_t Size() const { return frames_.size(); }
    const std::vector<InputFrame> &Frames() const { return frames_; }
    void Apply(size_t frame) const;

private:
    std::vector<InputFrame> frames_;
};

} // namespace test
