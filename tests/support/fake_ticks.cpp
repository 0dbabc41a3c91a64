#include "support/fake_ticks.h"

#include "game/system/frame/timer.h"
#include "os/os_tick.h"

namespace test {

namespace {

u64 sTicks;

u64 Read()
{
    return sTicks;
}

// Each step rounded up to whole ticks, so that a span of them reads back
// as the milliseconds it was made of.
u64 TicksOf(u64 milliseconds)
{
    return (milliseconds * OS_TICK_NUMERATOR + (1u << OS_TICK_SHIFT) - 1) >> OS_TICK_SHIFT;
}

} // namespace

FakeTicks::FakeTicks()
{
    sTicks = TicksOf(1000);
    Timer_SetTickSource(Read);
}

FakeTicks::~FakeTicks()
{
    Timer_SetTickSource(nullptr);
}

void FakeTicks::AdvanceMilliseconds(u64 milliseconds)
{
    sTicks += TicksOf(milliseconds);
}

u64 FakeTicks::Ticks() const
{
    return sTicks;
}

} // namespace test
