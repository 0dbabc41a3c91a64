#pragma once
// Band-limited resampling of held signals. A signal that holds each value
// until its next change (a sound channel's output) arrives as steps at
// times of an input clock; the resampler turns each step into a
// band-limited step at the output rate, so that nothing above the output's
// band folds back into it. Two sides (left and right) share the times.
// Steps are given frame by frame: times count input clocks from the start
// of the current frame, and ending the frame makes its samples readable.
// The held part is summed in integers, so a long run never drifts from its
// true level. The output runs HALF_WIDTH - 1 samples behind the steps. One writer and reader at a time; the caller locks.
#include "zul/types.h"

// Output samples a buffer holds; a frame longer than fits is cut short.
inline constexpr u32 RESAMPLER_CAPACITY = 2048;
// Half the width of a band-limited step, in output samples.
inline constexpr u32 RESAMPLER_HALF_WIDTH = 8;
inline constexpr u32 RESAMPLER_PHASES = 128;

struct Resampler {
    u64 step;   // output samples per input clock, 32.32 fixed point
    u64 offset; // the current frame's start, 32.32 output samples
    s32 level[2];
    // Per side: the held signal's changes, summed when read, and the
    // band-limited steps' difference from the held signal.
    s32 held[2][RESAMPLER_CAPACITY + 2 * RESAMPLER_HALF_WIDTH];
    float shape[2][RESAMPLER_CAPACITY + 2 * RESAMPLER_HALF_WIDTH];
};

// Rates of 0 leave the resampler silent.
void Resampler_Init(Resampler *resampler, u32 inputClock, u32 outputRate);
// Forgets every step and the level reached.
void Resampler_Clear(Resampler *resampler);
// The held signal changes by left and right at the time in the frame.
void Resampler_AddStep(Resampler *resampler, u32 time, s32 left, s32 right);
// The frame lasted that many input clocks; the next one starts after it.
void Resampler_EndFrame(Resampler *resampler, u32 clocks);
// Samples ready to read.
u32 Resampler_Available(const Resampler *resampler);
// Reads up to count samples as interleaved stereo, each clamped to 16 bits;
// returns how many were read.
u32 Resampler_Read(Resampler *resampler, s16 *stereo, u32 count);
