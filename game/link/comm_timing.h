#pragma once
// Synchronisation points and the shared blocks of the link session. A
// point is reached when every connected player has reported it; without
// a session nobody is connected and no point is reached.
//
// Sources: comm_session.cpp.
#include "zul/types.h"

void CommTiming_StartSync(u32 point);
// 1 when every connected player has reached the point.
u32 CommTiming_IsSyncReached(u32 point);
void CommTiming_ClearSharedData();
// The 70-byte block received from a player, or null.
const u8 *CommTiming_GetSharedData(u32 netId);
