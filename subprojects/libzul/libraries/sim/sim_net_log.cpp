/*
 * Limits how many lines of each kind reach the console in a second. SIM_NetLog_Admit and
 * SIM_NetLog_Tick both take the window's lock and call Roll, which prints the summary and resets
 * the counts once a second has passed. SIM_NetLog_Report prints its line only after
 * SIM_NetLog_Admit has let it through.
 */
#include "sim/sim_net_log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

constexpr u32 kLimits[2] = { SIM_NET_LOG_FRAMES_PER_SECOND, SIM_NET_LOG_REPORTS_PER_SECOND };

struct LineWindow {
    std::mutex lock;
    std::chrono::steady_clock::time_point start {};
    u32 printed[2] {};
    u64 leftOut[2] {};
};

LineWindow sWindow;

// Closes the second when it has ended. Called with the lock held.
void Roll(std::chrono::steady_clock::time_point now)
{
    if (now - sWindow.start < std::chrono::seconds(1)) {
        return;
    }
    if (sWindow.leftOut[SIM_NET_LOG_FRAME] != 0 || sWindow.leftOut[SIM_NET_LOG_REPORT] != 0) {
        std::printf("NET: %llu frame dumps and %llu reports left out in the last second\n",
            static_cast<unsigned long long>(sWindow.leftOut[SIM_NET_LOG_FRAME]),
            static_cast<unsigned long long>(sWindow.leftOut[SIM_NET_LOG_REPORT]));
        std::fflush(stdout);
    }
    // The new second begins at this call, not at the old start plus one, so after a quiet spell it
    // still lasts a full second.
    sWindow.start = now;
    for (u32 k = 0; k < 2; k++) {
        sWindow.printed[k] = 0;
        sWindow.leftOut[k] = 0;
    }
}

} // namespace

bool SIM_NetLog_Admit(SimNetLogKind kind)
{
    const u32 k = kind == SIM_NET_LOG_FRAME ? 0 : 1;
    std::lock_guard guard(sWindow.lock);
    Roll(std::chrono::steady_clock::now());
    if (sWindow.printed[k] < kLimits[k]) {
        sWindow.printed[k]++;
        return true;
    }
    sWindow.leftOut[k]++;
    return false;
}

void SIM_NetLog_Report(const char *format, ...)
{
    // The lock is free again once this returns, so the printing below does not hold it.
    if (!SIM_NetLog_Admit(SIM_NET_LOG_REPORT)) {
        return;
    }
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void SIM_NetLog_Tick()
{
    std::lock_guard guard(sWindow.lock);
    Roll(std::chrono::steady_clock::now());
}
