/*
 * Writes and clears the images of the four hardware timers and keeps a separate atomic mask of
 * reserved ones, which starting and stopping do not consult. The start functions cut a count into
 * 16-bit parts, the lowest part in the lowest timer, and store each part inverted because a
 * hardware timer counts up and overflows past 0xFFFF. In a chain, the timers above the first
 * cascade from the one below, and just the last one raises the interrupt.
 */
#include "os/os_timer.h"

#include "os/os_irq.h"
#include "os/os_processor.h"

#include <atomic>

namespace {

OsTimerImage sTimers[OS_TIMER_COUNT];
std::atomic<u32> sReserved;

// A chain of count timers from the first must fit in the four.
bool ChainFits(u32 timer, u32 count)
{
    // Timer 2 with a chain of 3 gives 5 and is refused; the callers then write nothing, even if
    // OS_Halt returns.
    if (timer + count > OS_TIMER_COUNT) {
        OS_Halt();
        return false;
    }
    return true;
}

void Program(u32 timer, u16 counter, u16 control)
{
    sTimers[timer].counter = counter;
    sTimers[timer].control = control;
}

} // namespace

OsTimerImage *OS_GetTimerImage(u32 timer)
{
    return timer < OS_TIMER_COUNT ? &sTimers[timer] : nullptr;
}

void OS_StartTimer16(u32 timer, u16 count, u16 prescaler)
{
    if (ChainFits(timer, 1)) {
        // A count of 100 is stored as 0xFF9B, which is 101 steps away from overflow.
        Program(timer, static_cast<u16>(~count), OS_TIMER_RUN | OS_TIMER_IRQ | prescaler);
    }
}

void OS_StartTimer32(u32 timer, u32 count, u16 prescaler)
{
    if (!ChainFits(timer, 2)) {
        return;
    }
    // The upper timer is written first, so it is already set to cascade when the lower one gets
    // its run bit. Count 0x12345 stores 0xFFFE here and 0xDCBA in the lower timer.
    Program(timer + 1, static_cast<u16>(~(count >> 16)), OS_TIMER_RUN | OS_TIMER_IRQ | OS_TIMER_CASCADE);
    Program(timer, static_cast<u16>(~count), OS_TIMER_RUN | prescaler);
}

void OS_StartTimer48(u32 timer, u64 count, u16 prescaler)
{
    if (!ChainFits(timer, 3)) {
        return;
    }
    Program(timer + 2, static_cast<u16>(~(count >> 32)), OS_TIMER_RUN | OS_TIMER_IRQ | OS_TIMER_CASCADE);
    Program(timer + 1, static_cast<u16>(~(count >> 16)), OS_TIMER_RUN | OS_TIMER_CASCADE);
    Program(timer, static_cast<u16>(~count), OS_TIMER_RUN | prescaler);
}

void OS_StartTimer64(u64 count, u16 prescaler)
{
    Program(3, static_cast<u16>(~(count >> 48)), OS_TIMER_RUN | OS_TIMER_IRQ | OS_TIMER_CASCADE);
    Program(2, static_cast<u16>(~(count >> 32)), OS_TIMER_RUN | OS_TIMER_CASCADE);
    Program(1, static_cast<u16>(~(count >> 16)), OS_TIMER_RUN | OS_TIMER_CASCADE);
    Program(0, static_cast<u16>(~count), OS_TIMER_RUN | prescaler);
}

void OS_StopTimer(u32 timer)
{
    if (ChainFits(timer, 1)) {
        sTimers[timer].control = 0;
    }
}

void OS_StopTimer32(u32 timer)
{
    if (ChainFits(timer, 2)) {
        sTimers[timer + 1].control = 0;
        sTimers[timer].control = 0;
    }
}

void OS_StopTimer48(u32 timer)
{
    if (ChainFits(timer, 3)) {
        sTimers[timer + 2].control = 0;
        sTimers[timer + 1].control = 0;
        sTimers[timer].control = 0;
    }
}

void OS_StopTimer64()
{
    for (int timer = OS_TIMER_COUNT - 1; timer >= 0; timer--) {
        sTimers[timer].control = 0;
    }
}

s32 OS_IsTimerReserved(u32 timer)
{
    // The range test comes first and keeps the shift valid; a timer number past the last one reads
    // as not reserved.
    return timer < OS_TIMER_COUNT && (sReserved.load() & (1u << timer)) != 0 ? 1 : 0;
}

void OS_SetTimerReserved(u32 timer)
{
    if (timer < OS_TIMER_COUNT) {
        sReserved.fetch_or(1u << timer);
    }
}

void OS_UnsetTimerReserved(u32 timer)
{
    if (timer < OS_TIMER_COUNT) {
        sReserved.fetch_and(~(1u << timer));
    }
}
