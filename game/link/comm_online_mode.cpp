/*
 * Keeps one mode value, 0 until set, and returns it unchanged.
 */
#include "game/link/comm_online_mode.h"

namespace {

u32 sMode = 0;

} // namespace

void Comm_SetOnlineTransferMode(u32 mode)
{
    sMode = mode;
}

u32 Comm_GetOnlineTransferMode()
{
    return sMode;
}
