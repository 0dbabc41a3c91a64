#include "support/assert_counter.h"

#include "game/system/fatal_error_hooks.h"

namespace test {

namespace {

int sFailedChecks;

bool Linked()
{
    return true;
}

void Count()
{
    sFailedChecks++;
}

const FatalErrorHooks kCounting = { Linked, Count };

} // namespace

AssertCounter::AssertCounter()
    : saved_(*PortConfig_Get())
{
    sFailedChecks = 0;
    PortConfig_Get()->enableAsserts = 1;
    PortConfig_Get()->breakDebuggerOnAssert = 0;
    FatalError_SetHooks(&kCounting);
}

AssertCounter::~AssertCounter()
{
    FatalError_SetHooks(nullptr);
    *PortConfig_Get() = saved_;
}

int AssertCounter::count() const
{
    return sFailedChecks;
}

void AssertCounter::reset()
{
    sFailedChecks = 0;
}

} // namespace test
