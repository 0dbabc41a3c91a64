#pragma once
// Start-up settings of the plaza lobby library: the lobby web service's
// three base addresses and its parameter string, the chat service's domain
// and port from [Online], each left at the library's own default when
// empty.
#include "sim/sim_options.h"

void PortLobby_Configure(const SimOptions *options);
