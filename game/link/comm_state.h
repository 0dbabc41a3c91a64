#pragma once
// The link state machine's view for the main loop. None exists yet.
#include "zul/types.h"

// 0 none, 1-3 the kind of link error.
u32 CommState_GetErrorKind();
// 1 when there is nothing to end.
s32 CommState_BeginExit();
s32 CommState_IsOnlineService();
// The running link service's type; 0 while none runs (none can yet).
u32 CommState_GetServiceType();
