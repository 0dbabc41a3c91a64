#pragma once
// Runs code in a forked child so that tests can exercise paths that exit,
// trap, re-execute the process or leave global state behind.
//
// Sources: fork_run.cpp, test_main.cpp (the main every test program shares:
// it serves re-executed children and answers the host's message boxes).
#include <functional>
#include <string>
#include <vector>

namespace test {

struct ChildResult {
    bool exited = false;   // ended through exit or return
    int exitCode = -1;     // valid when exited
    int signal = 0;        // the signal that ended it, else 0
    std::string output;    // everything written to stdout and stderr
};

// The child runs body and then exits with its result (0 when it returns 0).
// A child that has worked timeoutSeconds of processor time, or has run four
// times that long on the clock (but never past CTest's limit for the test,
// ZUL_TEST_TIMEOUT), is killed with SIGKILL, a line on where its threads
// stood added to its output: a loaded machine slows a child down without
// ending it.
ChildResult ForkRun(const std::function<int()> &body, int timeoutSeconds = 30);
// Several children at once, one per body, all started before any is waited
// for; the timeout covers them all.
std::vector<ChildResult> ForkRunSideBySide(const std::vector<std::function<int()>> &bodies,
    int timeoutSeconds = 30);

// Runs the current test again, alone, in a new process started from the test
// program, for tests of a process's first state. In that process
// InFreshProcess() is true and the test checks the state itself.
ChildResult RerunInFreshProcess(int timeoutSeconds = 30);
bool InFreshProcess();

// Environment variable that the shared test main checks before running any
// test: when it names a file, the process writes its argument vector there
// (one argument per line) and exits 0. Tests use it to observe a re-executed
// child.
inline constexpr const char *kArgvProbeVariable = "ZUL_TEST_ARGV_PROBE";

} // namespace test
