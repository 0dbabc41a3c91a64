#pragma once
// The save container's device layer: each transfer holds the card bus for
// backup access and moves the bytes through the "save.bin" file layer. The
// file layer finishes every transfer before it returns, so a write is
// already done when it is first polled.
#include "zul/types.h"

// 1 when a backup flash of the expected type was identified.
u32 SaveBackup_Probe();
// 1 when the whole range was read; else 0 with the buffer zero-filled.
u32 SaveBackup_ReadOrFail(u32 offset, void *buffer, u32 length);
// Returns the lock id that the poll takes.
u32 SaveBackup_StartWrite(u32 offset, const void *data, u32 length);
// 0 while pending; 1 once finished (with release 0 nothing more happens).
// With release set the bus and lock id are let go and ok tells whether
// every byte reached the flash.
u32 SaveBackup_PollWrite(u32 lockId, u32 release, u32 *ok);
// 1 when the write reached the flash, else 0.
u32 SaveBackup_WriteAndWait(u32 offset, const void *data, u32 length);
// Drops a started write without waiting: bus and lock id are let go.
void SaveBackup_ReleaseWrite(u32 lockId);
void SaveBackup_OnWriteDone(void *user);
