#pragma once
// Inside the rasteriser: the columns of an affine walk that stay inside an
// area, found once per line instead of tested per pixel.
#include "zul/types.h"

#include <algorithm>

namespace g2sim_span_detail {

inline bool Inside(s32 start, s32 step, s32 limit, int k)
{
    s64 value = start + static_cast<s64>(step) * k;
    return value >= 0 && value < limit;
}

inline int ClampToInt(double value, int low, int high)
{
    return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

} // namespace g2sim_span_detail

// Narrows [*begin, *end) to the k for which 0 <= start + step * k < limit;
// inverseStep is 1.0 / step (anything for a step of 0). The inside columns
// form one interval: a floating-point estimate of its ends, corrected by
// exact integer tests, costs no division per line.
inline void G2Sim_ClipSpan(s32 start, s32 step, double inverseStep, s32 limit, int *begin, int *end)
{
    using namespace g2sim_span_detail;
    int first = *begin;
    int last = *end;
    if (step == 0) {
        if (start < 0 || start >= limit) {
            *end = first;
        }
        return;
    }
    double a = -static_cast<double>(start) * inverseStep;
    double b = (static_cast<double>(limit) - 1 - start) * inverseStep;
    int from = ClampToInt(std::min(a, b), first, last);
    int to = std::min(ClampToInt(std::max(a, b), first, last) + 1, last);
    while (from < to && !Inside(start, step, limit, from)) {
        from++;
    }
    while (from > first && Inside(start, step, limit, from - 1)) {
        from--;
    }
    while (to > from && !Inside(start, step, limit, to - 1)) {
        to--;
    }
    while (to < last && to >= from && Inside(start, step, limit, to)) {
        to++;
    }
    if (to <= from || !Inside(start, step, limit, from)) {
        *end = first;
        return;
    }
    *begin = from;
    *end = to;
}
