#pragma once
// Scanline effects: one register value per screen line. ScanlineBuffer is
// the double buffer of such per-line tables (the game writes one while the
// H-blank DMA of channel 0 reads the other); ScanlineWave moves a sine wave
// through the lines of one, added to the x half (horizontal) or y half
// (vertical) of a scroll value. The host's H-blank DMA copies once, at the
// start: a restart leaves line 0's value in the destination word.
//
// Sources: scanline_buffer.cpp, scanline_wave.cpp.
#include "zul/types.h"

struct SysTask;

inline constexpr u32 SCANLINE_LINES = 192;
// The phase runs through the offset table in hundredths of an entry.
inline constexpr u32 SCANLINE_PHASE_RANGE = SCANLINE_LINES * 100;

struct ScanlineBuffer {
    void *buffers[2];
    u8 current;      // the buffer the game writes this frame
    u8 swapEnabled;
};

// From the head of the heap: current 0, swapping enabled. The buffers stay
// the caller's.
ScanlineBuffer *ScanlineBuffer_New(u32 heapId, void *buffer0, void *buffer1);
// The record only. A null record is reported here and by the getters and
// SetSwapEnabled, which then do nothing (getters: null).
void ScanlineBuffer_Free(ScanlineBuffer *set);
void *ScanlineBuffer_GetCurrent(ScanlineBuffer *set);
void *ScanlineBuffer_GetOther(ScanlineBuffer *set);
void ScanlineBuffer_SetSwapEnabled(ScanlineBuffer *set, u8 enabled);
// Nothing for a null record or while swapping is disabled.
void ScanlineBuffer_Swap(ScanlineBuffer *set);
// Channel 0; is32 picks the 32-bit form.
void ScanlineBuffer_StartHBlankDma(const void *source, void *destination, u32 unitSize, u32 is32);
void ScanlineBuffer_StopHBlankDma();

// A line value: x offset in the low 16 bits, y offset in the high 16 bits.
struct ScanlineWave {
    u32 lineValuesA[SCANLINE_LINES];
    u32 lineValuesB[SCANLINE_LINES];
    ScanlineBuffer *buffer;
    SysTask *task;    // while the wave runs
    s16 offsets[SCANLINE_LINES];
    u8 firstLine;     // inclusive, 0-191
    u8 lastLine;
    u8 vertical;
    u32 *destination;
    u32 baseValue;
    u16 phase;        // 0 .. SCANLINE_PHASE_RANGE - 1
    u16 speed;        // signed 16-bit per frame
};

// Zeroed, from the head of the heap with its ScanlineBuffer over A and B;
// null when the heap has no room.
ScanlineWave *ScanlineWave_New(u32 heapId);
// The angle step is per line in 16-bit angle units, the amplitude in 20.12
// pixels; lines above 191 count as 191. A null or running wave is reported
// and nothing starts.
void ScanlineWave_StartHorizontal(ScanlineWave *wave, u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude,
    u16 speed, u32 *destination, u32 baseValue, u32 taskPriority);
void ScanlineWave_StartVertical(ScanlineWave *wave, u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude,
    u16 speed, u32 *destination, u32 baseValue, u32 taskPriority);
// The task ends and the current buffer is back to the base value; the wave
// may be started again.
void ScanlineWave_Stop(ScanlineWave *wave);
void ScanlineWave_StopAndFree(ScanlineWave *wave);
u32 *ScanlineWave_GetCurrentBuffer(ScanlineWave *wave);
// These two do nothing unless the wave runs: a swap refills the new current
// buffer with the base value; the restart copies from the buffer finished
// last frame into the destination.
void ScanlineWave_SwapBuffers(ScanlineWave *wave);
void ScanlineWave_RestartDma(ScanlineWave *wave);
