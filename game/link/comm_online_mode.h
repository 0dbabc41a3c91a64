#pragma once
// The online service's frame exchange mode: linked features say whether
// large blocks are on their way (1) or not (0). Without an online link the
// value is only kept.
//
// Sources: comm_online_mode.cpp.
#include "zul/types.h"

void Comm_SetOnlineTransferMode(u32 mode);
u32 Comm_GetOnlineTransferMode();
