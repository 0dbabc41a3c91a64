#pragma once
// Waits for forked children without the test framework (the benchmarks
// fork their linked consoles themselves): every child is reaped, and those
// still running at the deadline are killed with SIGKILL first, so nothing
// is left behind. Header only.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <vector>

namespace test {

// True when every child ended with exit code 0 before the deadline. The
// ids are set to 0 as their children are reaped.
inline bool WaitChildren(std::vector<pid_t> &pids, int timeoutSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool ok = true;
    while (std::any_of(pids.begin(), pids.end(), [](pid_t p) { return p > 0; })) {
        for (pid_t &pid : pids) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                pid = 0;
            }
        }
        if (std::chrono::steady_clock::now() > end) {
            for (pid_t &pid : pids) {
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                    pid = 0;
                }
            }
            return false;
        }
        usleep(20'000);
    }
    return ok;
}

} // namespace test
