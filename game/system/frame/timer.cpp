/*
 * Reads the tick count, from a replaceable source, and converts it to time.
 */
#include "game/system/frame/timer.h"

#include "os/os_processor.h"
#include "os/os_tick.h"

u64 Timer_ReadTicks()
{
    // Interrupts stay off so that no handler runs partway through the 64-bit read.
    u32 state = OS_DisableInterrupts();
    u64 ticks = OS_GetTick();
    OS_RestoreInterrupts(state);
    return ticks;
}

namespace {

u64 (*sTickSource)();

} // namespace

u64 Timer_GetTicks()
{
    return sTickSource != nullptr ? sTickSource() : Timer_ReadTicks();
}

void Timer_SetTickSource(u64 (*source)())
{
    sTickSource = source;
}

u64 Timer_TicksToMilliseconds(u64 ticks)
{
    // Rounds down: 523 ticks give 33472 / 33514 = 0, and 524 give 1.
    return ticks * 64 / 33514;
}

u64 Timer_TicksToSeconds(u64 ticks)
{
    return ticks * 64 / 33514000;
}
