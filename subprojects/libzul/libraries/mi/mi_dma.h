#pragma once
// The four DMA channels. Every operation completes before it returns; the
// channel only selects a register image, and the asynchronous forms call
// their completion callback at once. Sizes are in bytes and guarded as the
// processor forms are (the fills without an explicit guard line excepted).
// A copy with a null source or destination copies nothing.
#include "zul/types.h"

using MiDmaCallback = void (*)(void *argument);

inline constexpr u32 MI_DMA_CHANNEL_COUNT = 4;
inline constexpr u32 MI_DMA_ENABLE = 0x80000000;

struct MiDmaImage {
    u32 source;
    u32 destination;
    u32 control;
};

MiDmaImage *MI_GetDmaImage(u32 channel);

void MI_DmaFill32(u32 channel, void *destination, u32 value, u32 size);
void MI_DmaCopy32(u32 channel, const void *source, void *destination, u32 size);
void MI_DmaSend32(u32 channel, const void *source, volatile void *destination, u32 size);
void MI_DmaFill16(u32 channel, void *destination, u16 value, u32 size);
void MI_DmaCopy16(u32 channel, const void *source, void *destination, u32 size);
void MI_DmaSend16(u32 channel, const void *source, volatile void *destination, u32 size);

// Size 0, or a size the guard refuses, only calls the callback. Otherwise
// the operation runs, the callback becomes the channel's completion callback
// and is called.
void MI_DmaFill32Async(u32 channel, void *destination, u32 value, u32 size, MiDmaCallback callback,
    void *argument);
void MI_DmaCopy32Async(u32 channel, const void *source, void *destination, u32 size, MiDmaCallback callback,
    void *argument);
void MI_DmaSend32Async(u32 channel, const void *source, volatile void *destination, u32 size,
    MiDmaCallback callback, void *argument);
void MI_DmaFill16Async(u32 channel, void *destination, u16 value, u32 size, MiDmaCallback callback,
    void *argument);
void MI_DmaCopy16Async(u32 channel, const void *source, void *destination, u32 size, MiDmaCallback callback,
    void *argument);
void MI_DmaSend16Async(u32 channel, const void *source, volatile void *destination, u32 size,
    MiDmaCallback callback, void *argument);

// On the handheld one unit per scanline; here one copy of size bytes at once.
void MI_StartHBlankCopy32(u32 channel, const void *source, void *destination, u32 size);
void MI_StartHBlankCopy16(u32 channel, const void *source, void *destination, u32 size);

void MI_WaitDma(u32 channel);
void MI_StopDma(u32 channel);
