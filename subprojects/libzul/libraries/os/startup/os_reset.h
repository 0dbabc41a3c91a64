#pragma once
// The system reset: it restarts the whole process, so nothing of the old
// run survives and command-line options are not passed on.
#include "zul/types.h"

// Inter-processor tag of the reset notice, and the notice's data.
inline constexpr u32 OS_RESET_PXI_TAG = 12;
inline constexpr u64 OS_RESET_NOTICE = 0x1000;

// Once per run: registers the reset acknowledgement on the reset tag.
void OS_InitReset();
[[noreturn]] void OS_ResetSystem(u32 parameter);
// The length of the image a reset is to boot, set by the game's launcher.
// The host's reset always restarts this program, so nothing reads it after.
void OS_SetBootImageLength(u32 length);
u32 OS_GetBootImageLength();
u16 OS_IsResetAcknowledged();
// The acknowledgement receiver (the other side's answer to the notice).
void OS_ResetPxiCallback(u32 tag, u64 data, u32 word);
