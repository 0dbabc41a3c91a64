/*
 * Host calls with neither window nor OpenGL context: the title is only kept in memory, and the
 * window and context calls report that there is none.
 */
#include "sim/sim_host.h"

#include "sim/sim_boot.h"

#include <SDL.h>
#include <string>

namespace {

std::string sWindowTitle;

} // namespace

void SIM_InitHost()
{
    char title[64];
    SIM_BuildWindowTitle(title, sizeof title);
    sWindowTitle = title;
}

SDL_Window *SIM_GetWindow()
{
    return nullptr;
}

void SIM_SetWindowTitle(const char *title)
{
    sWindowTitle = title;
}

// The pointer holds only until the title is next set.
const char *SIM_GetWindowTitle()
{
    return sWindowTitle.c_str();
}

u32 SIM_GetRenderProgram()
{
    return 0;
}

bool SIM_AcquireGlContext()
{
    return false;
}

bool SIM_ReleaseGlContext()
{
    return false;
}

void SIM_ResetHardwareImages()
{
}

void SIM_RunHostFrame()
{
    SDL_Delay(16);
}
