#include "game/plaza_lobby/plaza/plaza_room.h"

s32 PlazaRoom_Init(Process *, u32 *)
{
    return 1;
}

s32 PlazaRoom_Main(Process *, u32 *)
{
    return 1;
}

s32 PlazaRoom_Exit(Process *process, u32 *)
{
    if (auto *args = static_cast<PlazaRoomArgs *>(Process_GetArgs(process))) {
        args->exitCode = 0;
    }
    return 1;
}

const ProcessTemplate PlazaRoom_ProcessTemplate = { PlazaRoom_Init, PlazaRoom_Main, PlazaRoom_Exit, -1 };
