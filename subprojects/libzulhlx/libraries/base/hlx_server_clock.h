#pragma once
// The online service's clock as the account server's last reply gave it:
// whether it is known, the local clock's seconds minus the server's at that
// moment, and the local seconds then (seconds since 2000-01-01 00:00:00),
// and the account result of the authentication.
//
// Main thread. Sources: hlx_server_clock.cpp.
#include "rtc/rtc.h"
#include "zul/types.h"

inline constexpr s64 HLX_CENTURY_SECONDS = 3'155'760'000;

// Set by the authentication's successful reply.
void HLXi_SetServerClock(s64 clockOffset, s64 clockReference);
void HLXi_ForgetServerClock();
// 1 and the server's present date and time; 0 when no server time is
// known, the local clock cannot be read or the result leaves the calendar.
u32 HLX_GetServerDateTime(RtcDate *date, RtcTime *time);

// 0 before any authentication, 1 after a successful one, 2 when the
// account server answered with return code 40.
u32 HLX_GetAccountResult();
void HLXi_SetAccountResult(u32 result);
