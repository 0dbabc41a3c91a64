#pragma once
// The plaza lobby's news board as its sub-application manager runs it,
// over the manager's argument block (lobby_subapp_manager.h). Not built
// yet: it ends in its first frame, leaving its block as it was. The
// minigames are game/plaza_games', the footprint boards
// game/plaza_footprint's.
// port/ registers it with the manager at start-up.
//
// Main thread. Sources: lobby_attractions.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate NewsBoard_ProcessTemplate;
