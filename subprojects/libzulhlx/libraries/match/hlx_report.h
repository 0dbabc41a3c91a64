#pragma once
// Query-and-report of the own profile for matchmaking: started at the end
// of a login. Empty until matchmaking lists hosts.
//
// Main thread. Sources: hlx_report.cpp.
#include "zul/types.h"

void HLX_StartReporting(s32 profileId);
