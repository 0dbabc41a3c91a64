/*
 * Reads the calling process's own counters from the kernel, afresh on each call.
 */
#include "support/process_usage.h"

#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace test {

double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

unsigned long long ProcessStatusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            // The conversion skips the blanks after the name and stops at the unit, so "VmRSS:
            // 1234 kB" gives 1234.
            return std::stoull(line.substr(std::strlen(field)));
        }
    }
    return 0;
}

} // namespace test
