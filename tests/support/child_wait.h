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
#include <cstdlib>
#include <functional>
#include <string>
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

// The linked benches' round: a fresh folder from a mkdtemp pattern, count
// forked children that each end with console(folder, index), and the wait
// for them all. The folder goes to *folder, empty when none could be made
// (then nothing is forked); true when every child ended with 0 in time.
inline bool ForkConsolesInFolder(const char *pattern, unsigned count,
    const std::function<int(const std::string &, unsigned)> &console, int timeoutSeconds, std::string *folder)
{
    std::string name = pattern;
    folder->clear();
    if (mkdtemp(name.data()) == nullptr) {
        return false;
    }
    *folder = name;
    std::vector<pid_t> pids;
    for (unsigned i = 0; i < count; i++) {
        const pid_t pid = fork();
        if (pid == 0) {
            _exit(console(*folder, i));
        }
        pids.push_back(pid);
    }
    return WaitChildren(pids, timeoutSeconds);
}

} // namespace test
