#pragma once
// Pins the real-time clock for a test: a fixed time zone and a chosen host
// time, restored (zone and the host's own clock) when it goes out of scope.
#include "zul/types.h"

#include <string>

namespace test {

class HostClock {
public:
    // POSIX zone text such as "UTC0" or "JST-9".
    explicit HostClock(const char *zone = "UTC0");
    ~HostClock();
    HostClock(const HostClock &) = delete;
    HostClock &operator=(const HostClock &) = delete;

    // Seconds since 1970-01-01 00:00:00 UTC.
    void Set(s64 seconds);
    // The given UTC date and time (year in full, month 1-12).
    void SetUtc(int year, int month, int day, int hour, int minute, int second);
    void SetZone(const char *zone);
    // The pinned time, in seconds since 1970 (not counted as a read).
    s64 Now() const;
    // Reads of the host time since the clock was pinned.
    int ReadCount() const;

private:
    std::string savedZone_;
    bool hadZone_;
};

} // namespace test
