#pragma once
// Simple host message boxes (the cartridge-image and save-upgrade notices).
// Tests replace the box so that nothing waits for a click.
#include <functional>

using SimMessageBoxHandler = std::function<void(const char *title, const char *text)>;

// An information box without a parent window; returns once it is dismissed.
void SIM_ShowInfoMessageBox(const char *title, const char *text);

// Replaces the box; an empty handler restores SDL's. Returns the previous one.
SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler);
