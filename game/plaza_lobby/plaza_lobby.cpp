#include "game/plaza_lobby/plaza_lobby.h"

namespace {

PlazaLobbyArgs sLast;

s32 LobbyInit(Process *process, u32 *)
{
    if (const auto *args = static_cast<const PlazaLobbyArgs *>(Process_GetArgs(process))) {
        sLast = *args;
    }
    return 1;
}

s32 LobbyMain(Process *, u32 *)
{
    return 1;
}

s32 LobbyExit(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate PlazaLobby_ProcessTemplate = { LobbyInit, LobbyMain, LobbyExit, -1 };

PlazaLobbyArgs PlazaLobby_GetLastArgs()
{
    return sLast;
}
