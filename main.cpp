// The program: the host starts, then runs the port, which runs the game.
#include "gx/gx_reset.h"
#include "port/port_debug.h"
#include "port/port_game.h"
#include "port/port_play.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_play_script.h"

namespace {

[[noreturn]] void RunGame()
{
    // The display library's bookkeeping at power-on, beside the host's images.
    GX_ResetHardwareImages();
    Port_RunGame();
}

} // namespace

int main(int argc, char **argv)
{
    SIM_SetGameEntry(RunGame);
    SIM_DebugUi_SetAppWindow(PortDebug_DrawAppWindow);
    // A play script (--play-script) asks the game where it stands.
    SIM_SetPlayCondition(PortPlay_Condition);
    return SIM_Main(argc, argv);
}
