#include "support/fork_run.h"

#include "os/os_arena.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <string>
#include <vector>
#include <unistd.h>

namespace test {

namespace {

// A loaded machine stretches a child's wall time, not the work it does: the
// budget counts the child's processor time, with a wall-clock cap this many
// times longer for a child that hangs without working.
constexpr int kWallRoom = 4;
// A child killed by the fork's own budget leaves its output and how it
// stood for the test to print; one still running when CTest's limit
// (ZUL_TEST_TIMEOUT, seconds) ends the program leaves nothing. The wall cap
// stops this long before that limit.
constexpr int kBeforeCtestLimit = 30;
const timespec kProgramStart = [] {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}();

// Seconds of wall clock the children may run from now.
time_t WallBudget(int timeoutSeconds, const timespec &now)
{
    time_t budget = static_cast<time_t>(timeoutSeconds) * kWallRoom;
    if (const char *limit = std::getenv("ZUL_TEST_TIMEOUT")) {
        const long whole = std::strtol(limit, nullptr, 10);
        const time_t left = static_cast<time_t>(whole) - (now.tv_sec - kProgramStart.tv_sec) - kBeforeCtestLimit;
        if (whole > 0 && left < budget) {
            budget = left > 1 ? left : 1;
        }
    }
    return budget;
}

// A line on where a child killed for its time stood: each thread's state
// and the kernel function it waits in.
std::string DescribeStuck(pid_t pid, double processorSeconds, time_t wallSeconds)
{
    std::string text = "\n[fork_run] killed after " + std::to_string(wallSeconds) + " s on the clock, "
        + std::to_string(static_cast<long>(processorSeconds)) + " s of processor time; threads:";
    const std::string task = "/proc/" + std::to_string(pid) + "/task/";
    if (DIR *dir = opendir(task.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            const std::string id = entry->d_name;
            std::ifstream comm(task + id + "/comm");
            std::ifstream wchan(task + id + "/wchan");
            std::string name;
            std::string wait;
            std::getline(comm, name);
            std::getline(wchan, wait);
            text += " " + id + " (" + name + ": " + (wait.empty() || wait == "0" ? "running" : wait) + ")";
        }
        closedir(dir);
    }
    return text + "\n";
}

// User and system time of a process so far, in seconds (0 once it is gone).
double ProcessorSeconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE *stat = std::fopen(path, "r");
    if (stat == nullptr) {
        return 0;
    }
    char line[1024];
    size_t n = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[n] = '\0';
    // Fields after the name, which may hold spaces: state is field 3,
    // utime and stime fields 14 and 15.
    const char *rest = std::strrchr(line, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (rest == nullptr
        || std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
        return 0;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What a new process would start from, where the parent's earlier tests
// left something that a body's own start-up does not set again.
void StartAsNewProcess()
{
    // Earlier tests took the arenas' first bounds and carved heaps out of
    // them: the child's start-up must lay its heaps from the bounds again.
    OS_ClearArenaInitFlag();
}

} // namespace

std::vector<ChildResult> ForkRunSideBySide(const std::vector<std::function<int()>> &bodies, int timeoutSeconds)
{
    std::vector<ChildResult> results(bodies.size());
    std::vector<pid_t> pids(bodies.size(), -1);
    std::vector<int> reads(bodies.size(), -1);
    std::fflush(stdout);
    std::fflush(stderr);
    for (size_t i = 0; i < bodies.size(); i++) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            continue;
        }
        pid_t pid = fork();
        if (pid == 0) {
            for (int earlier : reads) {
                if (earlier >= 0) {
                    close(earlier);
                }
            }
            close(pipeFds[0]);
            dup2(pipeFds[1], STDOUT_FILENO);
            dup2(pipeFds[1], STDERR_FILENO);
            close(pipeFds[1]);
            // Whole lines: the game's log on stderr (unbuffered) landed inside
            // a line of the child's that the test reads back.
            std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
            StartAsNewProcess();
            int code = bodies[i]();
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(code);
        }
        close(pipeFds[1]);
        if (pid < 0) {
            close(pipeFds[0]);
            continue;
        }
        pids[i] = pid;
        reads[i] = pipeFds[0];
    }

    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const time_t wallBudget = WallBudget(timeoutSeconds, start);
    char buffer[4096];
    for (;;) {
        std::vector<pollfd> open;
        std::vector<size_t> owners;
        for (size_t i = 0; i < reads.size(); i++) {
            if (reads[i] >= 0) {
                open.push_back({ reads[i], POLLIN, 0 });
                owners.push_back(i);
            }
        }
        if (open.empty()) {
            break;
        }
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const time_t wall = now.tv_sec - start.tv_sec;
        bool overBudget = wall >= wallBudget;
        for (size_t i : owners) {
            overBudget = overBudget || ProcessorSeconds(pids[i]) >= timeoutSeconds;
        }
        if (overBudget) {
            for (size_t i : owners) {
                results[i].output += DescribeStuck(pids[i], ProcessorSeconds(pids[i]), wall);
                kill(pids[i], SIGKILL);
                close(reads[i]);
                reads[i] = -1;
            }
            break;
        }
        if (poll(open.data(), open.size(), 100) <= 0) {
            continue;
        }
        for (size_t k = 0; k < open.size(); k++) {
            if (open[k].revents == 0) {
                continue;
            }
            size_t i = owners[k];
            ssize_t n = read(reads[i], buffer, sizeof buffer);
            if (n <= 0) {
                close(reads[i]);
                reads[i] = -1;
                continue;
            }
            results[i].output.append(buffer, static_cast<size_t>(n));
        }
    }

    for (size_t i = 0; i < pids.size(); i++) {
        if (pids[i] < 0) {
            continue;
        }
        int status = 0;
        waitpid(pids[i], &status, 0);
        if (WIFEXITED(status)) {
            results[i].exited = true;
            results[i].exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            results[i].signal = WTERMSIG(status);
        }
    }
    return results;
}

ChildResult ForkRun(const std::function<int()> &body, int timeoutSeconds)
{
    return ForkRunSideBySide({ body }, timeoutSeconds)[0];
}

namespace {

constexpr const char *kFreshProcessVariable = "ZUL_TEST_FRESH_PROCESS";

} // namespace

ChildResult RerunInFreshProcess(int timeoutSeconds)
{
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    return ForkRun([&] {
        setenv(kFreshProcessVariable, "1", 1);
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char *>(nullptr));
        std::perror("exec");
        return 127;
    }, timeoutSeconds);
}

bool InFreshProcess()
{
    return std::getenv(kFreshProcessVariable) != nullptr;
}

} // namespace test
