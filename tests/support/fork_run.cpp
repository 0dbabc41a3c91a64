#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <string>
#include <unistd.h>

namespace test {

ChildResult ForkRun(const std::function<int()> &body, int timeoutSeconds)
{
    ChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return result;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[1]);
        int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return result;
    }

    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    char buffer[4096];
    for (;;) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= timeoutSeconds) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd pfd { pipeFds[0], POLLIN, 0 };
        if (poll(&pfd, 1, 100) > 0) {
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            result.output.append(buffer, static_cast<size_t>(n));
        }
    }
    close(pipeFds[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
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
