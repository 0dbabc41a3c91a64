#pragma once
// Simple host message boxes (the cartridge-image and save-upgrade notices).
// Tests replace the box so that nothing waits for a click.
#include <functional>

using SimMessageBoxHandler = std::function<void(const char *title, const char *text)>;

// An information box without a parent window; returns once it is dismissed.
// The box (or its replacement) runs on a thread of its own while the caller
// waits for it. A quit meanwhile (SIGINT, SIGTERM, the window closed) runs
// the shutdown (sim_shutdown.h), which ends the box and every process
// showing it, then joins the box's thread. SDL's box is shown by the
// program started again in a process of its own (SIM_RunNoticeProcess); a
// replacement must return once the processes it started have ended.
void SIM_ShowInfoMessageBox(const char *title, const char *text);

// Replaces the box; an empty handler restores SDL's. Returns the previous one.
SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler);

// The program's first argument in the box's own process: then argv[2] is
// the title and argv[3] the text.
inline constexpr const char *SIM_NOTICE_ARGUMENT = "--show-notice";
// In that process, shows the box and returns the process's status: 0 once
// dismissed, 2 when it could not be shown. -1 when the arguments do not ask
// for a box (the program goes on as usual).
int SIM_RunNoticeProcess(int argc, char **argv);
