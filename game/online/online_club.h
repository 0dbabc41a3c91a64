#pragma once
// The online club host application as the field starts it. Not built yet:
// its process keeps the arguments it was given and ends in its first frame.
//
// Sources: online_club.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct OnlineClubArgs {
    void *fieldSystem;
    SaveData *save;
    u32 value;
    u32 val;
};

extern const ProcessTemplate OnlineClubHost_ProcessTemplate;
// The arguments of the last club that ran (zero before any).
OnlineClubArgs OnlineClub_GetLastArgs();
