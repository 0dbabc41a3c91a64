#pragma once
// Straight-line moves of one value over a number of steps, in integers
// (FacilityLerp) or 20.12 fixed point (FacilityFxLerp). Step 0 gives the
// start; a step reports 1 once it gives the end. Zero steps give the end at
// once (no division by zero).
#include "zul/types.h"

struct FacilityLerp {
    s32 value;
    s32 start;
    s32 delta;
    s32 step;
    s32 steps;
};
using FacilityFxLerp = FacilityLerp;

inline void FacilityLerp_Init(FacilityLerp *lerp, s32 start, s32 end, s32 steps)
{
    *lerp = { start, start, end - start, 0, steps };
}

inline s32 FacilityLerp_Finish(FacilityLerp *lerp, s32 value)
{
    lerp->value = value;
    if (lerp->step < lerp->steps) {
        lerp->step++;
        return 0;
    }
    lerp->step = lerp->steps;
    return 1;
}

inline s32 FacilityLerp_Step(FacilityLerp *lerp)
{
    if (lerp->steps <= 0) {
        return FacilityLerp_Finish(lerp, lerp->start + lerp->delta);
    }
    const s64 moved = static_cast<s64>(lerp->delta) * lerp->step / lerp->steps;
    return FacilityLerp_Finish(lerp, static_cast<s32>(moved + lerp->start));
}

// Rounded 20.12 multiply, then a 20.12 divide by the step count.
inline s32 FacilityFxLerp_Step(FacilityFxLerp *lerp)
{
    if (lerp->steps <= 0) {
        return FacilityLerp_Finish(lerp, lerp->start + lerp->delta);
    }
    const s64 product = (static_cast<s64>(lerp->delta) * (static_cast<s64>(lerp->step) << 12) + 0x800) >> 12;
    const s64 quotient = (product << 12) / (static_cast<s64>(lerp->steps) << 12);
    return FacilityLerp_Finish(lerp, static_cast<s32>(lerp->start + quotient));
}
