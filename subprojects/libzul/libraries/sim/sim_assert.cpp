/*
 * Reports failed preconditions on standard output and then traps, and keeps a debug log on disk.
 * Each log call opens, appends to and closes the file, so a line is out of the process before the
 * next statement runs. The profile pair times a stretch of code and writes the result through
 * SIM_DebugLog.
 */
#include "sim/sim_assert.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

constexpr const char *kDebugLogPath = "DbgLog.txt";

struct ProfileMark {
    const char *file = "";
    int line = 0;
    timespec start {};
};

// One mark for the whole process: a second begin before the end replaces the first.
ProfileMark sProfileMark;

} // namespace

void SIM_DebugBreak()
{
    std::raise(SIGTRAP);
}

void SIM_AssertFailed(const char *file, int line, const char *message)
{
    std::printf("[SIM ASSERTION FAILED] %s:%d\n", file, line);
    if (message != nullptr && message[0] != '\0') {
        std::printf("%s\n", message);
    }
    // Flushed before the trap, which may end the process with the text still buffered.
    std::fflush(stdout);
    SIM_DebugBreak();
}

void SIM_AssertFailedFmt(const char *file, int line, const char *format, ...)
{
    std::printf("[SIM ASSERTION FAILED] %s:%d\n", file, line);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
    SIM_DebugBreak();
}

void SIM_ResetDebugLog()
{
    if (FILE *f = std::fopen(kDebugLogPath, "w")) {
        std::fclose(f);
    }
}

int SIM_DebugLog(const char *format, ...)
{
    FILE *f = std::fopen(kDebugLogPath, "a");
    if (f == nullptr) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    int written = std::vfprintf(f, format, args);
    va_end(args);
    std::fclose(f);
    return written;
}

void SIM_ProfileBegin(const char *file, int line)
{
    sProfileMark.file = file;
    sProfileMark.line = line;
    clock_gettime(CLOCK_MONOTONIC, &sProfileMark.start);
}

void SIM_ProfileEnd(const char *file, int line)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long elapsed = (now.tv_sec - sProfileMark.start.tv_sec) * 1000000000LL
        + (now.tv_nsec - sProfileMark.start.tv_nsec);
    // The remainder is padded to six digits: 2,345,678 ns prints as 2.345678ms.
    SIM_DebugLog("[%d.%06dms] %s:%d -> %s:%d\n", static_cast<int>(elapsed / 1000000),
        static_cast<int>(elapsed % 1000000), sProfileMark.file, sProfileMark.line, file, line);
}
