#pragma once
// The system tick: the 33.514 MHz bus clock divided by 64 (about 1.91 us),
// derived from the host's millisecond clock.
#include "zul/types.h"

inline constexpr u64 OS_TICK_NUMERATOR = 33514;
inline constexpr u32 OS_TICK_SHIFT = 6;

// Host milliseconds x 33514 >> 6.
constexpr u64 OS_MillisecondsToTicks(u64 milliseconds)
{
    return (milliseconds * OS_TICK_NUMERATOR) >> OS_TICK_SHIFT;
}

// Ticks x 64 / 33514, rounded down: delays under 524 ticks become 0 ms.
constexpr u64 OS_TicksToMilliseconds(u64 ticks)
{
    return ticks * 64 / OS_TICK_NUMERATOR;
}

void OS_InitTick();
u16 OS_IsTickAvailable();
// Safe from any thread.
u64 OS_GetTick();
// The handheld's form from the timer image and the overflow counter, which
// nothing advances on the host.
u64 OS_GetTickFromTimer();
u16 OS_GetTickLo();
void OS_SetTick(u64 tick);
u64 OS_GetTickOverflowCount();
