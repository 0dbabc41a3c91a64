#pragma once
// Sampled tracks: with sampling every k-th frame the values of frames 0, k,
// 2k ... up to the last sampled frame L are stored, then every frame after
// L. A frame reads one value, or blends two (a midpoint or a quarter step).
//
// Sources: header only; used by anim_file.cpp and model_file_check.cpp.
#include "zul/types.h"

namespace anim {

enum class Blend : u8 { ONE, HALF, QUARTER, THREE_QUARTERS };

struct Sample {
    u32 first;   // index of the value
    u32 second;  // the other value of a blend
    Blend blend;
};

// Sampling field (0 every frame, 1 and 3 every 2nd, 2 every 4th) to k.
inline u32 SamplingStep(u32 field)
{
    return field == 0 ? 1 : field == 2 ? 4 : 2;
}

inline Sample SampleAt(u32 f, u32 last, u32 step)
{
    if (step == 1) {
        return { f, f, Blend::ONE };
    }
    if (step == 2) {
        if (f % 2 == 0) {
            return { f / 2, f / 2, Blend::ONE };
        }
        if (f <= last) {
            return { f / 2, f / 2 + 1, Blend::HALF };
        }
        return { last / 2 + 1, last / 2 + 1, Blend::ONE };
    }
    if (f % 4 == 0) {
        return { f / 4, f / 4, Blend::ONE };
    }
    if (f <= last) {
        Blend blend = f % 4 == 2 ? Blend::HALF : f % 4 == 1 ? Blend::QUARTER : Blend::THREE_QUARTERS;
        return { f / 4, f / 4 + 1, blend };
    }
    return { last / 4 + f % 4, last / 4 + f % 4, Blend::ONE };
}

// The highest value index any frame of 0 .. frameCount - 1 reads.
inline u32 HighestIndex(u32 frameCount, u32 last, u32 step)
{
    u32 highest = 0;
    for (u32 f = 0; f < frameCount; ++f) {
        Sample s = SampleAt(f, last, step);
        highest = s.first > highest ? s.first : highest;
        highest = s.second > highest ? s.second : highest;
    }
    return highest;
}

// a blended towards b: (a + b) / 2, (3a + b) / 4 or (a + 3b) / 4, rounded down.
inline s64 Mix(s64 a, s64 b, Blend blend)
{
    switch (blend) {
    case Blend::HALF:
        return (a + b) >> 1;
    case Blend::QUARTER:
        return (3 * a + b) >> 2;
    case Blend::THREE_QUARTERS:
        return (a + 3 * b) >> 2;
    default:
        return a;
    }
}

} // namespace anim
