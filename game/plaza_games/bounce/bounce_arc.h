#pragma once
// An eased motion in 20.12: value(t) = start + initialSpeed·t + accel·t²/2,
// reaching the end after duration steps; the step after that reports 1.
// A duration of 0 or less counts as 1 in the division.
//
// Sources: bounce_pose.cpp.
#include "zul/types.h"

struct BounceArc {
    s32 value;
    s32 start;
    s32 initialSpeed;
    s32 accel;
    s32 elapsed;
    s32 duration;
};

void BounceArc_Init(BounceArc *arc, s32 start, s32 end, s32 initialSpeed, s32 duration);
s32 BounceArc_Step(BounceArc *arc);
