#pragma once
// The lobby application: the overworld's child application for one plaza
// visit. It owns heap 104 for the whole visit, the lobby system record and
// the sub-application manager, which runs the plaza's screens one at a
// time starting with the connect screen; it ends when the manager says so.
//
// Main thread. Sources: lobby_app.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

// Filled by the overworld before it starts the application.
struct LobbyAppArgs {
    s64 *entryTimeStore; // the connect screen stores the server's seconds here
    SaveData *save;
    u32 skipQuestion;    // nonzero skips the connect question
};

extern const ProcessTemplate LobbyApp_ProcessTemplate;

s32 LobbyApp_Init(Process *process, u32 *subState);
s32 LobbyApp_Main(Process *process, u32 *subState);
s32 LobbyApp_Exit(Process *process, u32 *subState);

struct LobbySubAppManager;
// The running visit's screen manager (its current screen and process);
// null for another process or a visit that could not start.
LobbySubAppManager *LobbyApp_GetManager(Process *process);
