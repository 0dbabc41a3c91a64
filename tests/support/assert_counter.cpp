/*
 * Registers a copy of the current port with asserts on and debugger breaks off, and hooks that
 * bump a file-wide count; destruction clears the hooks and registers the saved port again.
 */
#include "support/assert_counter.h"

#include "game/system/frame/fatal_error_hooks.h"

namespace test {

namespace {

// Global because the hooks are plain functions without an object; constructing any counter zeroes
// it.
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
const s32 kOn = 1;
const s32 kOff = 0;

} // namespace

AssertCounter::AssertCounter()
    : saved_(GamePort_Get())
    , counting_(*saved_)
{
    sFailedChecks = 0;
    counting_.enableAsserts = &kOn;
    counting_.breakDebuggerOnAssert = &kOff;
    GamePort_Register(&counting_);
    FatalError_SetHooks(&kCounting);
}

AssertCounter::~AssertCounter()
{
    FatalError_SetHooks(nullptr);
    GamePort_Register(saved_);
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
