#include "sim/sim_message_box.h"

#include "sim/sim_shutdown.h"

#include "support/fork_run.h"
#include "support/wait_until.h"

#include <SDL.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Gone, or a zombie nobody has reaped yet.
bool HasEnded(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // Without a stat file under /proc the process no longer exists.
    if (!std::getline(stat, line)) {
        return true;
    }
    // The state letter follows the command name, as in "42 (name) Z 1". The name may contain a
    // parenthesis itself, so the search is for the last one.
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(SimMessageBox, ReturnsWhenTheBoxIsClosed)
{
    std::string seen;
    std::thread::id main = std::this_thread::get_id();
    bool ownThread = false;
    SimMessageBoxHandler previous = SIM_SetMessageBoxHandler([&](const char *title, const char *text) {
        seen = std::string(title) + "|" + text;
        ownThread = std::this_thread::get_id() != main;
    });
    SIM_ShowInfoMessageBox("Title", "Text");
    // The handler refers to locals of this test, so it must be taken out before they go.
    SIM_SetMessageBoxHandler(previous);
    EXPECT_EQ(seen, "Title|Text");
    EXPECT_TRUE(ownThread);
}

// A box shown from another thread while one is up replaces it as the
// current box; each caller still returns when its own box closes.
TEST(SimMessageBox, TwoBoxesFromTwoThreadsEachReturnWhenTheirOwnCloses)
{
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::string> up;
    std::set<std::string> released;
    SimMessageBoxHandler previous = SIM_SetMessageBoxHandler([&](const char *title, const char *) {
        std::unique_lock<std::mutex> hold(lock);
        up.insert(title);
        changed.notify_all();
        // The wait gives up the lock, which lets the other box's handler in. Both wake on any
        // release, so each looks for its own title again.
        changed.wait(hold, [&] { return released.count(title) != 0; });
    });
    auto release = [&](const char *title) {
        std::lock_guard<std::mutex> hold(lock);
        released.insert(title);
        changed.notify_all();
    };
    auto isUp = [&](const char *title) {
        std::lock_guard<std::mutex> hold(lock);
        return up.count(title) != 0;
    };
    std::atomic<bool> firstReturned { false };
    std::thread first([&] {
        SIM_ShowInfoMessageBox("first", "");
        firstReturned = true;
    });
    // The second box may start only once the first is up, or the order under test would be left to
    // chance.
    ASSERT_TRUE(test::WaitUntil([&] { return isUp("first"); }));
    std::thread second([&] { SIM_ShowInfoMessageBox("second", ""); });
    ASSERT_TRUE(test::WaitUntil([&] { return isUp("second"); }));

    release("first");
    // EXPECT rather than ASSERT, so that a failure still goes on to release the second box and
    // join both threads.
    EXPECT_TRUE(test::WaitUntil([&] { return firstReturned.load(); }, 2000)) << "the first caller waits on the second box";
    release("second");
    first.join();
    second.join();
    SIM_SetMessageBoxHandler(previous);
}

// A notice that nobody closes must not keep the program from ending; the
// stand-in box, like SDL's, shows itself from a process of its own, and
// returns once that process has ended.
TEST(SimMessageBox, SignalWhileTheBoxIsUpEndsTheProgramAndTheBox)
{
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        test::ChildResult child = test::ForkRun([signal] {
            // Comes before SDL_Init, because SDL puts in its own SIGINT and SIGTERM handlers where
            // it finds the default action.
            SIM_InstallQuitSignals();
            if (SDL_Init(SDL_INIT_EVENTS) != 0) {
                // The exit codes tell the outcomes apart: 2 is no SDL, 3 a box that returned, 4 no
                // box process, and 0 the expected quit.
                return 2;
            }
            SIM_SetMessageBoxHandler([signal](const char *, const char *) {
                pid_t box = fork();
                if (box == 0) {
                    for (;;) {
                        pause();
                    }
                }
                // Without a box there is nothing to end: say so, rather than
                // let the box return as if closed.
                if (box < 0) {
                    std::printf("no box process: %s\n", std::strerror(errno));
                    std::fflush(stdout);
                    _exit(4);
                }
                std::printf("box process %d\n", static_cast<int>(box));
                // The signal may end the process without flushing stdio, and the test needs this
                // number to find the box.
                std::fflush(stdout);
                // Goes to this process alone, so the box ends only if the program ends it.
                kill(getpid(), signal);
                int status = 0;
                // A signal handler can interrupt the wait; going on then would look as if the box
                // had closed.
                while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
                }
            });
            SIM_ShowInfoMessageBox("Title", "Text");
            std::printf("the box returned\n");
            return 3;
        }, 20);
        int box = 0;
        size_t at = child.output.find("box process ");
        ASSERT_NE(at, std::string::npos) << child.output;
        ASSERT_EQ(std::sscanf(child.output.c_str() + at, "box process %d", &box), 1);
        bool boxEnded = test::WaitUntil([box] { return HasEnded(box); }, 2000);
        // kill with 0 or a negative number would reach whole process groups.
        if (!boxEnded && box > 0) {
            kill(box, SIGKILL);
        }
        EXPECT_TRUE(boxEnded) << box;
        ASSERT_TRUE(child.exited) << "signal " << child.signal << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_EQ(child.output.find("the box returned"), std::string::npos);
    }
}

} // namespace
