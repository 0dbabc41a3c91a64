#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <string>
#include <vector>
#include <unistd.h>

namespace test {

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
        if (now.tv_sec - start.tv_sec >= timeoutSeconds) {
            for (size_t i : owners) {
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
