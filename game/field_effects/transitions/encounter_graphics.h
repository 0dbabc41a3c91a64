#pragma once
// Graphics helpers of the battle-start transitions: the scanline-wave
// holder with its zipper variant.
//
// Bounds: a holder whose wave could not be made does nothing in every call.
// Main thread; the interrupt task runs on the interrupt list.
//
// Sources: encounter_graphics.cpp.
#include "zul/types.h"

struct ScanlineWave;
struct SysTask;

inline constexpr u32 WAVE_EFFECT_PRIORITY = 1024;

struct WaveEffect {
    ScanlineWave *wave;
    SysTask *task;
    u32 counter;
    u32 active;
};

void WaveEffect_Init(WaveEffect *holder, u32 heapId);
void WaveEffect_Start(WaveEffect *holder, u32 firstLine, u32 lastLine, u32 angleStep, s32 amplitude, s32 speed,
                      u32 *destination, u32 base, u32 heapId);
void WaveEffect_Free(WaveEffect *holder);
// Lines whose (line / n) is odd take the negated x offset; y offsets 0.
void WaveEffect_Zipper(WaveEffect *holder, u32 n);
// The main BG0 scroll register, where the transitions' waves go.
u32 *WaveEffect_MainBg0Scroll();
