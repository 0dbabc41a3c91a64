#pragma once
// The online service's frame exchange mode: linked features say whether
// large blocks are on their way (0: flow control off) or not (1). Outside
// the online services the value is not taken.
//
// Sources: comm_system.cpp.
#include "zul/types.h"

void Comm_SetOnlineTransferMode(u32 mode);
// 1 without a link system.
u32 Comm_GetOnlineTransferMode();
