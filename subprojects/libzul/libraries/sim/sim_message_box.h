#pragma once
// Simple host message boxes (the cartridge-image and save-upgrade notices).
// Tests replace the box so that nothing waits for a click.
#include <functional>

using SimMessageBoxHandler = std::function<void(const char *title, const char *text)>;

// An information box without a parent window; returns once it is dismissed.
// The box (or its replacement) runs on a thread of its own while the caller
// waits for it: a quit meanwhile (SIGINT, SIGTERM, the window closed) ends
// the process with status 0, the box and any process showing it included.
void SIM_ShowInfoMessageBox(const char *title, const char *text);

// Replaces the box; an empty handler restores SDL's. Returns the previous one.
SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler);
