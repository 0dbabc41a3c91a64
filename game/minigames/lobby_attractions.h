#pragma once
// The plaza lobby's boards as its sub-application manager runs them (news
// board, footprint boards), over the manager's argument blocks
// (lobby_subapp_manager.h). Not built yet: each ends in its first frame,
// leaving its block as it was. The minigames are game/plaza_games'.
// port/ registers them with the manager at start-up.
//
// Main thread. Sources: lobby_attractions.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate NewsBoard_ProcessTemplate;
extern const ProcessTemplate FootprintBoard_ProcessTemplate;
