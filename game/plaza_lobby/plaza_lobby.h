#pragma once
// The online plaza lobby application as the field starts it. The lobby has
// no screens yet: its process keeps the arguments it was given and ends in
// its first frame.
//
// Sources: plaza_lobby.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

struct PlazaLobbyArgs {
    void *plazaArgs; // the field system's plaza block
    SaveData *saveData;
    u32 value;
};

extern const ProcessTemplate PlazaLobby_ProcessTemplate;

// The arguments of the last lobby that ran (zero before any).
PlazaLobbyArgs PlazaLobby_GetLastArgs();
