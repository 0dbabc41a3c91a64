#pragma once
// The one way the program ends. Every end (the window closed, SIGTERM,
// SIGINT or SIGHUP, a start without a window, a fatal error, the display
// lost) comes here: a request is noted (a flag and a byte in a pipe, all a
// signal handler may do) and the main thread, at its next host frame or
// wait, runs the shutdown. It wakes every registered host thread, then
// joins them, last started first; closes the network transport; settles the
// save device; closes audio and the window; and only then ends the process
// with the status the request gave (SIM_EXIT_ASKED for a close or a signal,
// SIM_EXIT_ERROR for an error). Nothing is left to exit handlers or static
// destructors: the process ends with _exit.
//
// A shutdown still running after SIM_SHUTDOWN_PATIENCE_MS prints the step
// it is stuck in and ends with status 1; a second SIGTERM or SIGINT during
// it ends the process at once, also with status 1.
#include "zul/types.h"

inline constexpr int SIM_EXIT_ASKED = 0;
inline constexpr int SIM_EXIT_ERROR = 1;
inline constexpr u32 SIM_SHUTDOWN_PATIENCE_MS = 2000;

// The shutdown's phases, in the order they run.
enum SimShutdownPhase {
    SIM_SHUTDOWN_THREADS,   // host threads: every wake first, then every join
    SIM_SHUTDOWN_TRANSPORT, // the network transport: disconnects sent
    SIM_SHUTDOWN_SAVE,      // what the save device has in hand reaches the disk
    SIM_SHUTDOWN_OUTPUT,    // audio, then the window
    SIM_SHUTDOWN_PHASE_COUNT,
};

// SIGTERM, SIGINT and SIGHUP become quit requests; the calling thread is
// the main thread from then on. Once, before any host thread starts.
void SIM_InstallQuitSignals();

// Any thread, and signal handlers: asks for the end. The first request's
// status holds.
void SIM_RequestQuit(int status);
bool SIM_IsQuitRequested();
// Readable once a quit was requested (for waits on file descriptors).
int SIM_GetQuitRequestFd();

// A step of the shutdown. Within a phase the steps run last registered
// first; in the threads phase every wake runs before the first join. Either
// function may be null. At most SIM_SHUTDOWN_MAX_STEPS steps.
using SimShutdownFunction = void (*)();
inline constexpr int SIM_SHUTDOWN_MAX_STEPS = 32;
void SIM_AddShutdownStep(SimShutdownPhase phase, const char *name, SimShutdownFunction wake,
    SimShutdownFunction finish);

// A host thread the shutdown ends: wake (may be null) makes its waits
// return, and the join waits for it and releases it. The thread must not
// be detached.
struct SimThread;
void SIM_AddShutdownThread(const char *name, SimThread *thread, SimShutdownFunction wake);

// The shutdown itself, on the main thread; never returns. Called on
// another thread it asks the main thread for it and parks the caller.
// Called again from inside a step, it ends at once with the first status.
[[noreturn]] void SIM_Quit(int status);
// Runs the shutdown when a quit was requested (main thread, between frames).
void SIM_QuitIfRequested();
