/*
 * Keeps the system tick in two independent forms. OS_GetTick converts the host's millisecond clock
 * and uses no state from here, while OS_GetTickFromTimer joins the 16-bit image of timer 0 with a
 * software count of its overflows. OS_InitTick sets up the timer form, and OS_SetTick moves that
 * form alone, so OS_GetTick does not follow it.
 */
#include "os/os_tick.h"

#include "os/os_irq.h"
#include "os/os_timer.h"
#include "sim/sim_clock.h"

#include <atomic>

namespace {

constexpr u16 kTickTimerControl = OS_TIMER_RUN | OS_TIMER_IRQ | OS_TIMER_PRESCALER_64;

std::atomic<u16> sTickInitialised;
u64 sOverflowCount;
bool sNeedsReset;

void RearmTimer0()
{
    OsTimerImage *timer = OS_GetTimerImage(0);
    timer->control = 0;
    timer->counter = 0;
    timer->control = kTickTimerControl;
}

void TickOverflow(void *argument)
{
    sOverflowCount++;
    if (sNeedsReset) {
        RearmTimer0();
        sNeedsReset = false;
    }
    OS_SetTimerIrqCallback(0, TickOverflow, nullptr);
}

} // namespace

void OS_InitTick()
{
    if (sTickInitialised.exchange(1) != 0) {
        return;
    }
    OS_SetTimerReserved(0);
    sOverflowCount = 0;
    RearmTimer0();
    OS_SetIrqHandler(OS_IRQ_TIMER0, reinterpret_cast<OsIrqHandler>(TickOverflow));
    OS_EnableIrqMask(OS_IRQ_TIMER0);
    sNeedsReset = false;
}

u16 OS_IsTickAvailable()
{
    return sTickInitialised.load();
}

u64 OS_GetTick()
{
    return OS_MillisecondsToTicks(SIM_GetTicksMs());
}

u64 OS_GetTickFromTimer()
{
    u16 counter = OS_GetTimerImage(0)->counter;
    u64 overflow = sOverflowCount;
    // A pending request with the counter in its lower half means the counter wrapped before the
    // handler counted it, so one overflow is added: count 2 and counter 5 give 0x30005.
    if ((OS_GetIrqRequest() & OS_IRQ_TIMER0) != 0 && (counter & 0x8000) == 0) {
        overflow++;
    }
    return (overflow << 16) | counter;
}

u16 OS_GetTickLo()
{
    return OS_GetTimerImage(0)->counter;
}

void OS_SetTick(u64 tick)
{
    OS_SetIrqRequest(OS_IRQ_TIMER0);
    // On the hardware a written counter is also the reload value, so the next overflow has to
    // write 0 again, or each later period would start from this tick's low half. Tick 0x12345
    // becomes count 1 and counter 0x2345.
    sNeedsReset = true;
    sOverflowCount = tick >> 16;
    OsTimerImage *timer = OS_GetTimerImage(0);
    timer->control = 0;
    timer->counter = static_cast<u16>(tick);
    timer->control = kTickTimerControl;
}

u64 OS_GetTickOverflowCount()
{
    return sOverflowCount;
}
