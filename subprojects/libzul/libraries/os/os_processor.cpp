/*
 * Answers the interrupt and mode calls with 0 at once; only OS_Terminate never returns.
 */
#include "os/os_processor.h"

#include "sim/sim_thread.h"

u32 OS_DisableInterrupts()
{
    return 0;
}

u32 OS_RestoreInterrupts(u32 state)
{
    return 0;
}

u32 OS_EnableInterrupts()
{
    return 0;
}

u32 OS_DisableAllInterrupts()
{
    return 0;
}

u32 OS_RestoreAllInterrupts(u32 state)
{
    return 0;
}

u32 OS_EnableAllInterrupts()
{
    return 0;
}

// 0 differs from OS_PROCESSOR_MODE_IRQ (18), so callers that compare the two take themselves to be
// outside an interrupt handler.
u32 OS_GetProcessorMode()
{
    return 0;
}

u32 OS_WaitForInterrupt()
{
    return 0;
}

void OS_Halt()
{
}

void OS_Terminate()
{
    for (;;) {
        OS_WaitForInterrupt();
        // Idles without holding a host processor.
        SIM_Delay(1);
    }
}

void OS_WaitByLoop(s32 count)
{
}

void OS_SpinWait(u32 cycles)
{
    OS_WaitByLoop(static_cast<s32>(cycles / 4));
}
