/*
 * Reports a failed check through an optional debugger break and error screen when the
 * configuration enables asserts; it can return, so callers must still back out.
 */
#include "game/system/debug_assert.h"

#include "game/system/fatal_error_hooks.h"
#include "port/port_config.h"
#include "sim/sim_assert.h"

void Debug_AssertFailed()
{
    const PortConfig *config = PortConfig_Get();
    if (config == nullptr || !config->enableAsserts) {
        return;
    }
    if (config->breakDebuggerOnAssert) {
        SIM_DebugBreak();
    }
    if (FatalError_LinkExists()) {
        FatalError_ShowScreen();
    }
}
