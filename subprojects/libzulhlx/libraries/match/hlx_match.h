#pragma once
// Matchmaking's entry points as the control and the login call them:
// query-and-report of the own profile, started at the end of a login, and
// joining a friend's game server. Empty until matchmaking forms groups.
//
// Main thread. Sources: hlx_match.cpp.
#include "zul/types.h"

void HLX_StartReporting(s32 profileId);
void HLX_StartServerJoin(s32 serverProfileId);
