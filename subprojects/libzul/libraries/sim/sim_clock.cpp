#include "sim/sim_clock.h"

#include <SDL.h>

u64 SIM_GetTicksMs()
{
    return SDL_GetTicks64();
}

s32 SIM_AddTimer(u32 milliseconds, SimTimerCallback callback, void *param)
{
    // SDL starts its timer thread on the first timer.
    return SDL_AddTimer(milliseconds, callback, param);
}

bool SIM_RemoveTimer(s32 id)
{
    return SDL_RemoveTimer(id) == SDL_TRUE;
}
