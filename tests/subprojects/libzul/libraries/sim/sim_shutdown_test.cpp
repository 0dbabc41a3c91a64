#include "sim/sim_shutdown.h"

#include "sim/sim_thread.h"
#include "support/fork_run.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

void Say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// ThreadSanitizer pauses a second (its atexit_sleep_ms) before a process
// with threads ends; that is no part of the program's end.
#if defined(__SANITIZE_THREAD__)
constexpr double kSanitizerPause = 1.0;
#else
constexpr double kSanitizerPause = 0.0;
#endif

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SimShutdown, PhasesRunInOrderEachLastRegisteredFirstWithEveryWakeBeforeTheFirstJoin)
{
    test::ChildResult child = test::ForkRun([]() -> int {
        SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "window", nullptr, [] { Say("close window"); });
        SIM_AddShutdownStep(SIM_SHUTDOWN_THREADS, "first", [] { Say("wake first"); }, [] { Say("join first"); });
        SIM_AddShutdownStep(SIM_SHUTDOWN_SAVE, "save", nullptr, [] { Say("settle save"); });
        SIM_AddShutdownStep(SIM_SHUTDOWN_THREADS, "second", [] { Say("wake second"); }, [] { Say("join second"); });
        SIM_AddShutdownStep(SIM_SHUTDOWN_TRANSPORT, "net", nullptr, [] { Say("close net"); });
        SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "audio", nullptr, [] { Say("close audio"); });
        SIM_Quit(SIM_EXIT_ERROR);
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, SIM_EXIT_ERROR) << child.output;
    EXPECT_EQ(child.output,
        "wake second\nwake first\njoin second\njoin first\nclose net\nsettle save\nclose audio\nclose window\n");
}

// A thread blocked on a wait that only its stop flag ends: the wake makes
// it return, the join collects it, and the status is the one asked for.
TEST(SimShutdown, AThreadWokenByItsFlagIsJoinedBeforeTheExit)
{
    test::ChildResult child = test::ForkRun([]() -> int {
        static std::atomic<bool> stop { false };
        static SimSemaphore *wake = SIM_CreateSemaphore(0);
        SimThread *thread = SIM_CreateThread([](void *) {
            while (!stop.load()) {
                SIM_WaitSemaphore(wake);
            }
            Say("thread ended");
            return 0;
        }, "Blocked", nullptr);
        SIM_AddShutdownThread("Blocked", thread, [] {
            stop.store(true);
            SIM_PostSemaphore(wake);
        });
        SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "last", nullptr, [] { Say("after the join"); });
        SIM_Quit(SIM_EXIT_ASKED);
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, SIM_EXIT_ASKED) << child.output;
    EXPECT_EQ(child.output, "thread ended\nafter the join\n");
}

// Signals only ask; the main thread reads the request between frames.
TEST(SimShutdown, EachQuitSignalBecomesARequestThatEndsWithStatusZero)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        test::ChildResult child = test::ForkRun([signal] {
            SIM_InstallQuitSignals();
            SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "last", nullptr, [] { Say("shutdown ran"); });
            if (SIM_IsQuitRequested()) {
                return 5;
            }
            // From another thread, as a signal to the process may come. In a
            // forked child ThreadSanitizer may hold an asynchronous signal's
            // handler back for good, so there the main thread raises it.
            if (kSanitizerPause > 0) {
                raise(signal);
            } else {
                std::thread([signal] { kill(getpid(), signal); }).join();
            }
            pollfd request { SIM_GetQuitRequestFd(), POLLIN, 0 };
            if (poll(&request, 1, 5000) != 1 || !SIM_IsQuitRequested()) {
                return 6;
            }
            Say("requested");
            SIM_QuitIfRequested();
            return 7;
        });
        ASSERT_TRUE(child.exited) << "signal " << child.signal << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_EQ(child.output, "requested\nshutdown ran\n");
    }
}

TEST(SimShutdown, TheFirstRequestsStatusHolds)
{
    test::ChildResult child = test::ForkRun([]() -> int {
        SIM_RequestQuit(SIM_EXIT_ERROR);
        SIM_RequestQuit(SIM_EXIT_ASKED);
        SIM_QuitIfRequested();
        return 7;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, SIM_EXIT_ERROR) << child.output;
}

// A step that never returns: the watchdog names it and ends the process
// with status 1 once the patience is spent. Twenty at once, each held to
// the bound on its own.
TEST(SimShutdown, AStuckStepEndsWithStatusOneAfterThePatience)
{
    constexpr int kCopies = 20;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::function<int()>> bodies(kCopies, []() -> int {
        SIM_AddShutdownStep(SIM_SHUTDOWN_TRANSPORT, "stuck transport", nullptr, [] {
            for (;;) {
                pause();
            }
        });
        SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "never", nullptr, [] { Say("ran past the stuck step"); });
        SIM_Quit(SIM_EXIT_ASKED);
    });
    const std::vector<test::ChildResult> children = test::ForkRunSideBySide(bodies);
    const double seconds = SecondsSince(start);
    for (const test::ChildResult &child : children) {
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, SIM_EXIT_ERROR);
        EXPECT_NE(child.output.find("stuck at stuck transport (close)"), std::string::npos) << child.output;
        EXPECT_EQ(child.output.find("ran past"), std::string::npos) << child.output;
    }
    EXPECT_GE(seconds, SIM_SHUTDOWN_PATIENCE_MS / 1000.0 - 0.05);
    EXPECT_LT(seconds, 3.0 + kSanitizerPause);
}

// A second SIGTERM or SIGINT while the shutdown runs ends it at once.
TEST(SimShutdown, ASecondSignalDuringTheShutdownEndsAtOnce)
{
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        const auto start = std::chrono::steady_clock::now();
        static int sSignal;
        sSignal = signal;
        test::ChildResult child = test::ForkRun([]() -> int {
            SIM_InstallQuitSignals();
            SIM_AddShutdownStep(SIM_SHUTDOWN_TRANSPORT, "slow", nullptr, [] {
                Say("in the slow step");
                kill(getpid(), sSignal);
                for (;;) {
                    pause();
                }
            });
            kill(getpid(), sSignal);
            for (;;) {
                SIM_QuitIfRequested();
                usleep(1000);
            }
        });
        const double seconds = SecondsSince(start);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, SIM_EXIT_ERROR);
        EXPECT_NE(child.output.find("in the slow step"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("A second signal during the shutdown"), std::string::npos) << child.output;
        EXPECT_LT(seconds, 1.5 + kSanitizerPause);
    }
}

// Off the main thread the shutdown is asked for, and the caller waits for
// the main thread to run it.
TEST(SimShutdown, QuitOnAnotherThreadIsRunByTheMainThread)
{
    test::ChildResult child = test::ForkRun([]() -> int {
        SIM_InstallQuitSignals();
        SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "last", nullptr, [] { Say("ran on the main thread"); });
        std::thread([] { SIM_Quit(SIM_EXIT_ERROR); }).detach();
        for (;;) {
            SIM_QuitIfRequested();
            usleep(1000);
        }
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, SIM_EXIT_ERROR);
    EXPECT_EQ(child.output, "ran on the main thread\n");
}

} // namespace
