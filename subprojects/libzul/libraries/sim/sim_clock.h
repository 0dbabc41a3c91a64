#pragma once
// The host's millisecond clock and its timers, whose callbacks run on the
// host timer thread.
#include "zul/types.h"

// Milliseconds since the host clock started (its first use).
u64 SIM_GetTicksMs();

// Returns the next interval in milliseconds, or 0 to end the timer.
using SimTimerCallback = u32 (*)(u32 interval, void *param);

// The timer id, or 0 when the host could not start one.
s32 SIM_AddTimer(u32 milliseconds, SimTimerCallback callback, void *param);
// A callback already running is not interrupted.
bool SIM_RemoveTimer(s32 id);
