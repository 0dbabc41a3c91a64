/*
 * Collects quit requests from signals and threads and runs the registered steps on the main
 * thread. SIM_RequestQuit notes a status and a flag and makes the pipe readable;
 * SIM_QuitIfRequested turns that into SIM_Quit, which starts the watchdog, copies the step table
 * and walks it phase by phase before _exit. SIM_InstallQuitSignals has to come first, because it
 * records the main thread and makes the pipe. A mutex guards the step table, while the request and
 * progress fields are atomics that the handler and the watchdog read without it.
 */
#include "sim/sim_shutdown.h"

#include "sim/sim_thread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

// The name is kept as a pointer, so it must stay valid until the process ends. Only entries from
// SIM_AddShutdownThread carry a thread, and their finish is null.
struct Step {
    const char *name;
    SimShutdownFunction wake;
    SimShutdownFunction finish;
    SimThread *thread;
};

struct Shutdown {
    std::mutex lock; // registration only; the shutdown reads a settled table
    Step steps[SIM_SHUTDOWN_PHASE_COUNT][SIM_SHUTDOWN_MAX_STEPS] {};
    int counts[SIM_SHUTDOWN_PHASE_COUNT] {};
    std::atomic<bool> requested { false };
    // -1 means that no request has set a status yet; the compare-exchange in SIM_RequestQuit
    // depends on it.
    std::atomic<int> status { -1 };
    std::atomic<bool> running { false };
    std::atomic<bool> finished { false };
    std::atomic<const char *> current { "start" };
    std::atomic<const char *> currentWhat { "" };
    int pipe[2] { -1, -1 };
    bool installed = false;
    pthread_t mainThread {};
};

Shutdown sShutdown;

void WriteText(const char *text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void OnQuitSignal(int signal)
{
    // The write below SIM_RequestQuit may change errno, which the interrupted code could be about
    // to read.
    const int saved = errno;
    if (sShutdown.running.load() && (signal == SIGTERM || signal == SIGINT)) {
        WriteText("A second signal during the shutdown: the program ends at once\n");
        _exit(SIM_EXIT_ERROR);
    }
    SIM_RequestQuit(SIM_EXIT_ASKED);
    errno = saved;
}

// Until SIM_InstallQuitSignals has run no main thread is known, and every caller counts as it.
bool OnMainThread()
{
    return !sShutdown.installed || pthread_equal(pthread_self(), sShutdown.mainThread) != 0;
}

void SleepMs(u32 ms)
{
    timespec pause { static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L };
    // nanosleep leaves the unslept rest in pause, so a signal does not restart the wait: 10 ms cut
    // off after 4 ms goes on for 6.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Runs beside the shutdown; a step that never returns cannot keep the
// process alive past the patience.
void *Watchdog(void *)
{
    // 200 rounds of 10 ms make up the 2000 ms. Each sleep lasts at least its 10 ms, so the limit
    // is not reached early.
    for (u32 waited = 0; waited < SIM_SHUTDOWN_PATIENCE_MS; waited += 10) {
        SleepMs(10);
        if (sShutdown.finished.load()) {
            return nullptr;
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "The shutdown did not finish within %u ms: stuck at %s (%s)\n",
        SIM_SHUTDOWN_PATIENCE_MS, sShutdown.current.load(), sShutdown.currentWhat.load());
    WriteText(line);
    _exit(SIM_EXIT_ERROR);
}

void StartWatchdog()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, Watchdog, nullptr) != 0) {
        // Without a thread the default action of SIGALRM ends the process.
        signal(SIGALRM, SIG_DFL);
        // alarm counts whole seconds: 2000 ms gives 2999 / 1000 = 2, plus 1, so this fallback
        // strikes after 3 seconds and names no step.
        alarm((SIM_SHUTDOWN_PATIENCE_MS + 999) / 1000 + 1);
    }
    pthread_attr_destroy(&attributes);
}

void RunStep(const Step &step, SimShutdownFunction function, const char *what)
{
    if (function == nullptr) {
        return;
    }
    sShutdown.currentWhat.store(what);
    sShutdown.current.store(step.name);
    function();
}

void JoinStepThread(const Step &step)
{
    if (step.thread == nullptr) {
        return;
    }
    sShutdown.currentWhat.store("join");
    sShutdown.current.store(step.name);
    SIM_WaitThread(step.thread);
}

// Steps registered once the shutdown has begun are not run.
void RunPhases()
{
    static Step steps[SIM_SHUTDOWN_PHASE_COUNT][SIM_SHUTDOWN_MAX_STEPS];
    static int counts[SIM_SHUTDOWN_PHASE_COUNT];
    {
        // The steps run from a copy with the lock released; a step that registers another one
        // would otherwise block on a mutex its own thread holds.
        std::lock_guard<std::mutex> hold(sShutdown.lock);
        std::memcpy(steps, sShutdown.steps, sizeof steps);
        std::memcpy(counts, sShutdown.counts, sizeof counts);
    }
    for (int phase = 0; phase < SIM_SHUTDOWN_PHASE_COUNT; phase++) {
        const int count = counts[phase];
        for (int i = count - 1; i >= 0; i--) {
            RunStep(steps[phase][i], steps[phase][i].wake, "wake");
        }
        for (int i = count - 1; i >= 0; i--) {
            // For a thread entry RunStep returns at once on the null finish and JoinStepThread
            // does the waiting; an entry without a thread goes the other way round.
            RunStep(steps[phase][i], steps[phase][i].finish, phase == SIM_SHUTDOWN_THREADS ? "join" : "close");
            JoinStepThread(steps[phase][i]);
        }
    }
}

} // namespace

void SIM_InstallQuitSignals()
{
    if (sShutdown.installed) {
        return;
    }
    sShutdown.installed = true;
    sShutdown.mainThread = pthread_self();
    if (pipe2(sShutdown.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // With both ends at -1 SIM_RequestQuit skips its write, and the flag alone carries the
        // request.
        sShutdown.pipe[0] = sShutdown.pipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        sigaction(signal, &action, nullptr);
    }
}

void SIM_RequestQuit(int status)
{
    int none = -1;
    // Swaps only while the status is still -1: after requests with 1 and then 0 it stays 1. It is
    // set before the flag, so whoever sees the flag also finds the status.
    sShutdown.status.compare_exchange_strong(none, status);
    // Only the call that flips the flag writes. Nothing here reads the byte back, so the
    // descriptor stays readable for every later wait.
    if (!sShutdown.requested.exchange(true) && sShutdown.pipe[1] >= 0) {
        const char byte = 'q';
        ssize_t ignored = write(sShutdown.pipe[1], &byte, 1);
        (void)ignored;
    }
}

bool SIM_IsQuitRequested()
{
    return sShutdown.requested.load();
}

int SIM_GetQuitRequestFd()
{
    return sShutdown.pipe[0];
}

void SIM_AddShutdownStep(SimShutdownPhase phase, const char *name, SimShutdownFunction wake,
    SimShutdownFunction finish)
{
    if (phase < 0 || phase >= SIM_SHUTDOWN_PHASE_COUNT) {
        return;
    }
    std::lock_guard<std::mutex> hold(sShutdown.lock);
    int &count = sShutdown.counts[phase];
    if (count >= SIM_SHUTDOWN_MAX_STEPS) {
        std::printf("Shutdown: no room for the step \"%s\"\n", name);
        return;
    }
    sShutdown.steps[phase][count++] = { name, wake, finish, nullptr };
}

void SIM_AddShutdownThread(const char *name, SimThread *thread, SimShutdownFunction wake)
{
    if (thread == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(sShutdown.lock);
    int &count = sShutdown.counts[SIM_SHUTDOWN_THREADS];
    if (count >= SIM_SHUTDOWN_MAX_STEPS) {
        // Never waited for: it ends with the process.
        SIM_DetachThread(thread);
        return;
    }
    sShutdown.steps[SIM_SHUTDOWN_THREADS][count++] = { name, wake, nullptr, thread };
}

void SIM_Quit(int status)
{
    if (!OnMainThread()) {
        SIM_RequestQuit(status);
        for (;;) {
            // pause returns after each handled signal, hence the loop.
            pause();
        }
    }
    if (sShutdown.running.exchange(true)) {
        std::fflush(nullptr);
        _exit(sShutdown.status.load() >= 0 ? sShutdown.status.load() : status);
    }
    // The status this call ends with is the one every later look sees.
    sShutdown.status.store(status);
    sShutdown.requested.store(true);
    StartWatchdog();
    std::fflush(nullptr);
    RunPhases();
    sShutdown.current.store("exit");
    std::fflush(nullptr);
    // Set after the last flush, so the watchdog still covers a flush that blocks. The flush itself
    // is needed because _exit leaves stdio buffers unwritten.
    sShutdown.finished.store(true);
    _exit(status);
}

// Reached from inside a step, this ends the process at once: the flag is already set and SIM_Quit
// finds the shutdown running.
void SIM_QuitIfRequested()
{
    if (sShutdown.requested.load() && OnMainThread()) {
        const int status = sShutdown.status.load();
        SIM_Quit(status >= 0 ? status : SIM_EXIT_ASKED);
    }
}
