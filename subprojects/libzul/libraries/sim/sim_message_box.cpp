#include "sim/sim_message_box.h"

#include "sim/sim_host.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

SimMessageBoxHandler sHandler;
// Set once a quit ends the process with a box up: that box failing then is
// no news for the player.
std::atomic<bool> sEnding;

constexpr auto kQuitPoll = std::chrono::milliseconds(20);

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
};

void ShowSdlBox(const char *title, const char *text)
{
    // A box may come up before any window, on a display of its own.
    SIM_EndOnLostDisplay(true);
    // Without a display the box cannot appear; the text still reaches the player.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr) != 0 && !sEnding) {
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

// SDL turns SIGINT and SIGTERM into a quit event, as it does the closing of
// the window; the host frame ends on it, and so does a notice.
bool IsQuitRequested()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// SDL may show the box from a process of its own, or start a dialog
// program: neither may stay on the screen once the program has ended. A
// forked box keeps SDL's signal handlers, so only SIGKILL is sure to end it.
void EndBoxProcesses(pid_t thread)
{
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

} // namespace

void SIM_ShowInfoMessageBox(const char *title, const char *text)
{
    auto notice = std::make_shared<Notice>();
    notice->show = sHandler ? sHandler : ShowSdlBox;
    notice->title = title;
    notice->text = text;
    // Detached: a quit ends the process with the box still up.
    std::thread(RunNotice, notice).detach();

    std::unique_lock<std::mutex> hold(notice->lock);
    while (!notice->closed.wait_for(hold, kQuitPoll, [&] { return notice->isClosed; })) {
        hold.unlock();
        bool quit = IsQuitRequested();
        hold.lock();
        if (quit && !notice->isClosed) {
            sEnding = true;
            EndBoxProcesses(notice->thread);
            std::fflush(stdout);
            std::exit(0);
        }
    }
}

SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler)
{
    return std::exchange(sHandler, std::move(handler));
}
