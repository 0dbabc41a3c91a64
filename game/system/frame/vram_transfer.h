#pragma once
// The game-wide VRAM transfer queue: requests gathered during a frame and
// performed together by the V-blank callback through the middleware's
// transfer manager. One queue at a time; a queue of capacity n takes at
// most n - 1 requests between two runs, and refusals go to
// Debug_AssertFailed. Main thread only.
#include "zul/types.h"

void VramTransfer_Init(u32 capacity, u32 heapId);
void VramTransfer_Free();
bool VramTransfer_Exists();
// 1 when queued, 0 when the queue is full or missing.
int VramTransfer_Request(u32 type, u32 destination, const void *source, u32 size);
void VramTransfer_RunAll();
// The requests counted since the last run (the refused one included).
u32 VramTransfer_GetUsedCount();
