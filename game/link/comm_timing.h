#pragma once
// Synchronisation points of the link session (the shared blocks are in
// comm_command.h). A point is reached when every connected player has
// reported it; without a session, an attached peer is the other player
// (comm_command.h), and with neither no point is reached.
//
// Sources: comm_session.cpp.
#include "zul/types.h"

void CommTiming_StartSync(u32 point);
// 1 when every connected player has reached the point.
u32 CommTiming_IsSyncReached(u32 point);
