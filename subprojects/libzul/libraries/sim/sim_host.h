#pragma once
// The host window and its frame. Until the window exists the frame only
// paces to 60 Hz, so the game runs headless.
#include "zul/types.h"

struct SDL_Window;

void SIM_InitHost();
SDL_Window *SIM_GetWindow();
void SIM_SetWindowTitle(const char *title);
const char *SIM_GetWindowTitle();

// The 3D program made with the window (0 before).
u32 SIM_GetRenderProgram();

// GL context ownership between threads.
bool SIM_AcquireGlContext();
bool SIM_ReleaseGlContext();

// Clears the emulated hardware images before the game starts.
void SIM_ResetHardwareImages();

// One 60 Hz beat of the emulated handheld.
void SIM_RunHostFrame();
