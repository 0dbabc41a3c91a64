#include "game/system/main_loop.h"

#include "port/port_config.h"
#include "port/port_icon.h"
#include "sim/sim_host.h"

// Start-up reads the edition's options and sets the icon; the game's own
// systems and applications are not started yet, so each frame only waits.
void Main_GameLoop()
{
    PortConfig_Init();
    Port_SetWindowIcon();
    for (;;) {
        SIM_RunHostFrame();
    }
}
