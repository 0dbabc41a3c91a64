#pragma once
// The stylus of one process as a list of frames for the tests that play a
// whole game through its callers: strokes (pen down, moving in a straight
// line from one point to another), rests with the pen held, and gaps with
// the pen up. Apply sets the emulated touch register for a frame and feeds
// the panel's automatic sampler as the host frame does, so both the plain
// reading and the several-samples-a-frame reading see the point; a script
// may repeat from its start. Keys are left alone.
#include "zul/types.h"

#include <vector>

namespace test {

struct StylusFrame {
    bool down = false;
    u16 x = 0;
    u16 y = 0;
};

class StylusScript {
public:
    // The pen goes down at (x0, y0) and moves to (x1, y1) over frames
    // frames (at least one), the end point included.
    StylusScript &Stroke(u16 x0, u16 y0, u16 x1, u16 y1, u32 frames);
    StylusScript &Hold(u16 x, u16 y, u32 frames);
    StylusScript &Up(u32 frames);
    // Past the end the script starts again (else the pen stays up).
    StylusScript &Repeating(bool on = true);
    size_t Size() const { return frames_.size(); }
    StylusFrame At(u64 frame) const;
    void Apply(u64 frame) const;

private:
    std::vector<StylusFrame> frames_;
    bool repeating_ = false;
};

// The pen up, with the sampler fed.
void StylusUp();

} // namespace test
