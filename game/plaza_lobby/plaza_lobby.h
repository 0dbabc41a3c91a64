#pragma once
// The online plaza lobby application as the field starts it, over the
// overworld's LobbyAppArgs (system/lobby_app.h). Until the lobby system
// record joins it, the application is its heap (104) and the
// sub-application manager alone, run from the connect screen (5) until
// the manager ends it.
//
// Sources: plaza_lobby.cpp.
#include "game/plaza_lobby/system/lobby_app.h"
#include "game/system/memory/process.h"

extern const ProcessTemplate PlazaLobby_ProcessTemplate;
