#pragma once
// A linked test's console that runs the game: the console's start-up
// (net_console.h), then fresh heaps and task lists and the game's
// registrations, at a capped frame rate without frame dumps. The MAC
// address is the prefix's ten hex digits and the index's two. A console
// with a window opens it with OpenConsoleWindow.
//
// Header only: the programs that include it link zul_port and zul_sim.
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "sim/sim_host.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/net_console.h"

#include <cstdio>
#include <string>

namespace test {

inline void StartGameNetConsole(const std::string &dir, const char *name, const char *macPrefix, int index,
    const char *role)
{
    char mac[16];
    std::snprintf(mac, sizeof mac, "%.10s%02x", macPrefix, index);
    NetConsole console { name, mac, role };
    console.coprocessor = true;
    StartNetConsole(dir, console);
    SIM_Net_SetDumpFrames(false);
    SIM_GetOptions()->capFrameRate = 1;
    ResetGameHeaps();
    SysTask_InitSystemLists();
    Port_InstallGame();
}

// The console keeps the options its start set (the link role, its frame
// rate): only the window takes both screens at their own size.
inline void OpenConsoleWindow()
{
    SIM_GetOptions()->windowWidth = 256;
    SIM_GetOptions()->windowHeight = 384;
    SIM_GetOptions()->internalResolutionScale = 1;
    SIM_InitHost();
    SDL_SetEventFilter(DropFocusChanges, nullptr);
}

} // namespace test
