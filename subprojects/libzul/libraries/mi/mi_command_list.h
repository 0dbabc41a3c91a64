#pragma once
// Sending a packed command list to the 3D engine. The list is copied and
// posted as one type-46 record, executed before the call returns, so the
// asynchronous forms call their callback at once. The channel only names
// the DMA channel the handheld would use.
#include "mi/mi_dma.h"
#include "zul/types.h"

void GX_SendCommandList(u32 channel, const void *list, u32 size);
void GX_SendCommandListFast(u32 channel, const void *list, u32 size);
// Size 0 only calls the callback.
void GX_SendCommandListAsync(u32 channel, const void *list, u32 size, MiDmaCallback callback, void *argument);
void GX_SendCommandListAsyncFast(u32 channel, const void *list, u32 size, MiDmaCallback callback, void *argument);
