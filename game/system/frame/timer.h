#pragma once
// The game's tick reading and conversions. A tick is 64 / 33,514,000 s.
#include "zul/types.h"

u64 Timer_ReadTicks();
u64 Timer_GetTicks();
// (ticks x 64) / 33,514, in 64-bit unsigned arithmetic.
u64 Timer_TicksToMilliseconds(u64 ticks);
// (ticks x 64) / 33,514,000.
u64 Timer_TicksToSeconds(u64 ticks);
