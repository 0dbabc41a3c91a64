/*
 * Port options decide whether a failed check does anything and whether it breaks into the
 * debugger; the fatal screen needs an existing link.
 */
#include "game/system/frame/debug_assert.h"

#include "game/system/frame/fatal_error_hooks.h"
#include "game/system/frame/game_port.h"
#include "sim/sim_assert.h"

void Debug_AssertFailed()
{
    const GamePort *port = GamePort_Get();
    if (*port->enableAsserts == 0) {
        return;
    }
    if (*port->breakDebuggerOnAssert != 0) {
        SIM_DebugBreak();
    }
    if (FatalError_LinkExists()) {
        FatalError_ShowScreen();
    }
}
