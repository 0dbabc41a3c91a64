#pragma once
// The exchange game the host starts as the field's child once the player
// has chosen the creature to offer; its argument is the GroupExchangeArgs
// (group_exchange_link.h). While it runs it points args->game at its work
// and installs its receivers (GroupExchange_SetGameCalls).
//
// Sources: group_exchange_game_stand_in.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate gPlateExchangeApp;
