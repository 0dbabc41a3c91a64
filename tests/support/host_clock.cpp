/*
 * Replaces the clock's host time source with a settable value held at file level, so clocks alive
 * together would share one time and one read count.
 */
#include "support/host_clock.h"

#include "rtc/rtc.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace test {

namespace {

std::atomic<s64> sSeconds;
std::atomic<int> sReads;

s64 ReadPinnedTime()
{
    sReads++;
    return sSeconds.load();
}

} // namespace

HostClock::HostClock(const char *zone)
{
    const char *current = std::getenv("TZ");
    hadZone_ = current != nullptr;
    // Copied before SetZone, because setenv may invalidate the text getenv returned.
    savedZone_ = hadZone_ ? current : "";
    SetZone(zone);
    sSeconds = 0;
    sReads = 0;
    RTC_SetHostTimeSource(ReadPinnedTime);
}

HostClock::~HostClock()
{
    RTC_SetHostTimeSource(nullptr);
    if (hadZone_) {
        setenv("TZ", savedZone_.c_str(), 1);
    } else {
        // A zone that was unset is removed again, as an empty TZ is not the same.
        unsetenv("TZ");
    }
    tzset();
}

void HostClock::Set(s64 seconds)
{
    sSeconds = seconds;
}

void HostClock::SetUtc(int year, int month, int day, int hour, int minute, int second)
{
    tm utc {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC, whatever zone is set; mktime would shift them by TZ.
    Set(static_cast<s64>(timegm(&utc)));
}

void HostClock::SetZone(const char *zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

s64 HostClock::Now() const
{
    return sSeconds.load();
}

int HostClock::ReadCount() const
{
    return sReads.load();
}

} // namespace test
