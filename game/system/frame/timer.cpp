#include "game/system/frame/timer.h"

#include "os/os_processor.h"
#include "os/os_tick.h"

u64 Timer_ReadTicks()
{
    u32 state = OS_DisableInterrupts();
    u64 ticks = OS_GetTick();
    OS_RestoreInterrupts(state);
    return ticks;
}

u64 Timer_GetTicks()
{
    return Timer_ReadTicks();
}

u64 Timer_TicksToMilliseconds(u64 ticks)
{
    return ticks * 64 / 33514;
}

u64 Timer_TicksToSeconds(u64 ticks)
{
    return ticks * 64 / 33514000;
}
