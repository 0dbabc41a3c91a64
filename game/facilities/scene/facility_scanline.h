#pragma once
// Per-line display effects of the rooms. FacilityScanlineStream feeds 32
// bytes a line (the main screen's BG2 and BG3 affine registers) from a
// double buffer: the game writes the current buffer, the end-of-frame task
// swaps and the H-blank DMA reads the other. FacilityScanlineWave holds a
// horizontal scanline wave and the V-blank task that swaps its buffers
// every second frame from the third on.
//
// Bounds: a stream or wave that cannot be allocated is not created (null,
// logged by the caller); every call takes null and does nothing. Main
// thread; the V-blank tasks run in the emulated interrupt.
#include "zul/types.h"

struct ScanlineWave;
struct SysTask;

inline constexpr u32 FACILITY_SCANLINE_LINES = 192;
inline constexpr u32 FACILITY_SCANLINE_LINE_BYTES = 32;

struct FacilityScanlineStream;

// Both buffers' 192 lines hold the 32-byte template.
FacilityScanlineStream *FacilityScanlineStream_New(void *destination, const void *templateLine, u32 heapId);
// 192 x 32 bytes to write for the next frame.
u8 *FacilityScanlineStream_GetCurrentBuffer(FacilityScanlineStream *stream);
// The buffer the DMA reads now.
const u8 *FacilityScanlineStream_GetShownBuffer(FacilityScanlineStream *stream);
void FacilityScanlineStream_Free(FacilityScanlineStream *stream);
// The main screen's BG2 and BG3 affine registers, the stream's destination.
void *FacilityScanlineStream_MainAffineRegisters();
u32 FacilityScanlineStream_CountLive();

struct FacilityScanlineWave {
    ScanlineWave *wave;
    SysTask *task;
    u32 counter;
};

void FacilityScanlineWave_Init(FacilityScanlineWave *record, u32 heapId);
void FacilityScanlineWave_Start(FacilityScanlineWave *record, u8 firstLine, u8 lastLine, u16 angleStep,
    s32 amplitude, u16 speed, u32 *destination, u32 baseValue, u32 priority);
// The task goes and the wave stops and is freed (before its heap goes).
void FacilityScanlineWave_Stop(FacilityScanlineWave *record);
// 1 while the wave runs (tests).
u32 FacilityScanlineWave_IsRunning(const FacilityScanlineWave *record);
