/*
 * Works out the server's present time from the local clock and the offset kept from the last
 * reply, without asking the server again. Until HLXi_SetServerClock has run, or after the clock is
 * forgotten, no time is given.
 */
#include "base/hlx_server_clock.h"

#include "base/hlx_date.h"

namespace {

bool sKnown;
s64 sOffset;
s64 sReference;
u32 sAccountResult;

} // namespace

void HLXi_SetServerClock(s64 clockOffset, s64 clockReference)
{
    sKnown = true;
    sOffset = clockOffset;
    sReference = clockReference;
}

void HLXi_ForgetServerClock()
{
    sKnown = false;
    sOffset = 0;
    sReference = 0;
}

u32 HLX_GetServerDateTime(RtcDate *date, RtcTime *time)
{
    if (!sKnown || date == nullptr || time == nullptr) {
        return 0;
    }
    RtcDate localDate {};
    RtcTime localTime {};
    if (RTC_GetDateTime(&localDate, &localTime) != RTC_RESULT_SUCCESS) {
        return 0;
    }
    s64 seconds = HLXi_DateTimeToSeconds(&localDate, &localTime);
    if (seconds < 0) {
        return 0;
    }
    // The local clock wrapped from 2099 to 2000 since the reply.
    if (seconds < sReference) {
        // With a reference of 3,155,759,990 and a local clock now at 5, the sum is 3,155,760,005,
        // which is 15 seconds after the reply.
        seconds += HLX_CENTURY_SECONDS;
    }
    const s64 server = seconds - sOffset;
    if (server < 0 || server >= HLX_CENTURY_SECONDS) {
        return 0;
    }
    RTC_SecondsToDateTime(date, time, server);
    return 1;
}

u32 HLX_GetAccountResult()
{
    return sAccountResult;
}

void HLXi_SetAccountResult(u32 result)
{
    sAccountResult = result;
}
