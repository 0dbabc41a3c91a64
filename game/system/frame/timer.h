#pragma once
// The game's tick reading and conversions. A tick is 64 / 33,514,000 s.
#include "zul/types.h"

u64 Timer_ReadTicks();
// The system tick, or the registered source's (a test's clock; null
// restores the system's).
u64 Timer_GetTicks();
void Timer_SetTickSource(u64 (*source)());
// (ticks x 64) / 33,514, in 64-bit unsigned arithmetic.
u64 Timer_TicksToMilliseconds(u64 ticks);
// (ticks x 64) / 33,514,000.
u64 Timer_TicksToSeconds(u64 ticks);
