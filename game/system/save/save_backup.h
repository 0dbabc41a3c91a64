#pragma once
// The save container's device layer: each transfer holds the card bus for
// backup access and moves the bytes through the "save.bin" file layer. The
// file layer finishes every transfer before it returns, so a write is
// already done when it is first polled.
//
// A transfer that fails never returns: the bus is let go, the container is
// freed and an error screen halts the system (a failed read shows the
// missing-device screen, a failed write the save-write screen of its kind),
// so no save is ever made over a flash whose state is not known.
#include "zul/types.h"

// The save-write screen's kinds: the flash stopped answering (or has gone),
// or a write did not complete.
inline constexpr u32 SAVE_WRITE_ERROR_TIMEOUT = 0;
inline constexpr u32 SAVE_WRITE_ERROR_NO_RESPONSE = 1;

// 1 when a backup flash of the expected type was identified.
u32 SaveBackup_Probe();
// 1: the whole range was read (a failed read does not return).
u32 SaveBackup_ReadOrFail(u32 offset, void *buffer, u32 length);
// Returns the lock id that the poll takes; a flash that has gone does not
// return.
u32 SaveBackup_StartWrite(u32 offset, const void *data, u32 length);
// 0 while pending; 1 once finished (with release 0 nothing more happens).
// With release set the bus and lock id are let go; ok is then 1, as a
// write that did not reach the flash does not return.
u32 SaveBackup_PollWrite(u32 lockId, u32 release, u32 *ok);
// 1 when the write reached the flash (else it does not return).
u32 SaveBackup_WriteAndWait(u32 offset, const void *data, u32 length);
[[noreturn]] void SaveBackup_FailWrite(u32 lockId, u32 kind);
// Drops a started write without waiting: bus and lock id are let go.
void SaveBackup_ReleaseWrite(u32 lockId);
void SaveBackup_OnWriteDone(void *user);
