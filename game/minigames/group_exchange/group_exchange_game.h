#pragma once
// The exchange game the host starts as the field's child once the player
// has chosen the creature to offer; its argument is the GroupExchangeArgs
// (group_exchange_link.h). While it runs it points args->game at its work
// and installs its receivers (GroupExchange_SetGameCalls).
//
// Sources: game/minigames/plate_exchange/ (plate_exchange.h).
#include "game/system/memory/process.h"

extern const ProcessTemplate gPlateExchangeApp;
