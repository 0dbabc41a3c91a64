#include "sim/sim_message_box.h"

#include "sim/sim_host.h"
#include "sim/sim_shutdown.h"

#include <SDL.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

SimMessageBoxHandler sHandler;

constexpr auto kQuitPoll = std::chrono::milliseconds(20);
// The box process's status when SDL could not show the box.
constexpr int kBoxNotShown = 2;

// One box on a thread of its own: the main thread, which would otherwise
// block inside it, goes on watching for the end of the program.
struct Notice {
    SimMessageBoxHandler show;
    std::string title;
    std::string text;
    std::mutex lock;
    std::condition_variable closed;
    bool isClosed = false;
    pid_t thread = 0; // the box's own processes, if any, are this thread's children
    std::thread runner;
    // The caller and the shutdown may both join the runner; one does.
    std::mutex joinLock;
};

// The notice up, the box process showing it, and whether the shutdown has
// begun ending them.
struct Boxes {
    std::mutex lock;
    std::shared_ptr<Notice> current;
    pid_t process = 0;
    bool ending = false;
};

Boxes sBoxes;

// SDL's box runs in a process of its own, the program itself started again
// with SIM_NOTICE_ARGUMENT: a box blocked inside Xlib cannot be woken from
// another thread, while a process can always be ended. It dies with the
// thread that started it.
void ShowSdlBox(const char *title, const char *text)
{
    pid_t child;
    {
        std::lock_guard<std::mutex> hold(sBoxes.lock);
        if (sBoxes.ending) {
            return;
        }
        const pid_t parent = getpid();
        child = fork();
        if (child == 0) {
            // A group of its own: SDL may fork the box again, and the
            // shutdown ends the whole group.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(kBoxNotShown);
            }
            execl("/proc/self/exe", "zul", SIM_NOTICE_ARGUMENT, title, text, static_cast<char *>(nullptr));
            _exit(kBoxNotShown);
        }
        sBoxes.process = child > 0 ? child : 0;
    }
    int status = 0;
    bool shown = false;
    if (child > 0) {
        pid_t got;
        do {
            got = waitpid(child, &status, 0);
        } while (got < 0 && errno == EINTR);
        shown = got == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    bool ending;
    {
        std::lock_guard<std::mutex> hold(sBoxes.lock);
        sBoxes.process = 0;
        ending = sBoxes.ending;
    }
    // Without a display the box cannot appear; the text still reaches the player.
    if (!shown && !ending) {
        std::printf("%s: %s\n", title, text);
        std::fflush(stdout);
    }
}

void RunNotice(const std::shared_ptr<Notice> &notice)
{
    {
        std::lock_guard<std::mutex> hold(notice->lock);
        notice->thread = gettid();
    }
    notice->show(notice->title.c_str(), notice->text.c_str());
    {
        std::lock_guard<std::mutex> hold(notice->lock);
        notice->isClosed = true;
    }
    notice->closed.notify_all();
}

// The window closed while the box is up reaches the program as SDL's quit
// event; signals come as quit requests.
bool IsQuitRequested()
{
    if (SIM_IsQuitRequested()) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// A replaced box may show itself from processes of its own, or start a
// dialog program: neither may stay on the screen once the program has
// ended. Only SIGKILL is sure to end a forked box.
void EndBoxProcesses(pid_t thread)
{
    if (thread == 0) {
        return;
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(thread));
    FILE *children = std::fopen(path, "r");
    if (children == nullptr) {
        return;
    }
    int pid = 0;
    while (std::fscanf(children, "%d", &pid) == 1) {
        if (pid > 0) {
            kill(pid, SIGKILL);
        }
    }
    std::fclose(children);
}

// The shutdown's step: the box processes end, so the handler returns.
void WakeNotice()
{
    std::shared_ptr<Notice> notice;
    {
        std::lock_guard<std::mutex> hold(sBoxes.lock);
        sBoxes.ending = true;
        if (sBoxes.process > 0) {
            kill(-sBoxes.process, SIGKILL);
            kill(sBoxes.process, SIGKILL);
        }
        notice = sBoxes.current;
    }
    if (notice != nullptr) {
        pid_t thread;
        {
            std::lock_guard<std::mutex> hold(notice->lock);
            thread = notice->thread;
        }
        EndBoxProcesses(thread);
    }
}

void JoinRunner(Notice *notice)
{
    if (notice == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(notice->joinLock);
    if (notice->runner.joinable()) {
        notice->runner.join();
    }
}

void JoinNotice()
{
    std::shared_ptr<Notice> notice;
    {
        std::lock_guard<std::mutex> hold(sBoxes.lock);
        notice = std::move(sBoxes.current);
    }
    JoinRunner(notice.get());
}

} // namespace

void SIM_ShowInfoMessageBox(const char *title, const char *text)
{
    static std::once_flag registered;
    std::call_once(registered, [] { SIM_AddShutdownStep(SIM_SHUTDOWN_THREADS, "notice", WakeNotice, JoinNotice); });

    auto notice = std::make_shared<Notice>();
    notice->show = sHandler ? sHandler : ShowSdlBox;
    notice->title = title;
    notice->text = text;
    {
        std::lock_guard<std::mutex> hold(sBoxes.lock);
        if (sBoxes.ending) {
            return;
        }
        sBoxes.current = notice;
        notice->runner = std::thread(RunNotice, notice);
    }

    bool quit = false;
    {
        std::unique_lock<std::mutex> hold(notice->lock);
        while (!notice->closed.wait_for(hold, kQuitPoll, [&] { return notice->isClosed; })) {
            hold.unlock();
            quit = IsQuitRequested();
            hold.lock();
            if (quit && !notice->isClosed) {
                break;
            }
            quit = false;
        }
    }
    if (quit) {
        // The shutdown ends the box, then joins its thread.
        SIM_RequestQuit(SIM_EXIT_ASKED);
        SIM_QuitIfRequested();
        SIM_Quit(SIM_EXIT_ASKED); // off the main thread: parks until the shutdown ends it
    }
    // Its own runner: a box shown meanwhile from another thread has replaced
    // the current one, and is that caller's to join.
    {
        std::lock_guard<std::mutex> hold(sBoxes.lock);
        if (sBoxes.current == notice) {
            sBoxes.current = nullptr;
        }
    }
    JoinRunner(notice.get());
}

SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler)
{
    return std::exchange(sHandler, std::move(handler));
}

int SIM_RunNoticeProcess(int argc, char **argv)
{
    if (argc < 4 || std::strcmp(argv[1], SIM_NOTICE_ARGUMENT) != 0) {
        return -1;
    }
    // A box may come up before any window, on a display of its own; losing
    // it ends this process, which the program reads as a box not shown.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, argv[2], argv[3], nullptr) != 0) {
        return kBoxNotShown;
    }
    return 0;
}
