#pragma once
// The host window and its 60 Hz frame. Without a window (tests, tools) the
// frame still runs the emulated interrupts and pacing, headless.
//
// Sources: sim_window.cpp (the window, context and presentation) and
// sim_frame.cpp (the host frame, input events and pacing).
#include "sim/sim_input.h"
#include "zul/types.h"

union SDL_Event;
struct SDL_Window;

// SDL, audio, the window with its OpenGL 4.2 core context, the presentation
// resources and the debug UI. A display that DISPLAY or WAYLAND_DISPLAY
// names but that does not answer is asked again for up to 10 seconds. Where
// no window can be shown then (no display, a video driver that shows nothing
// and was not asked for) it says why and ends the program through the
// shutdown with status 1. It registers the shutdown's window step.
void SIM_InitHost();
// When the X display of the window goes away the program ends through the
// shutdown with status 1, saying so, and nothing speaks to the display any
// more. The window sets this up when SDL runs on X11; loadXlib loads Xlib
// first.
void SIM_EndOnLostDisplay(bool loadXlib);
SDL_Window *SIM_GetWindow();
// R, G, B, A per pixel, rows top to bottom; nothing happens without a window.
void SIM_SetWindowIcon(const u8 *rgba, int width, int height);
void SIM_SetWindowTitle(const char *title);
const char *SIM_GetWindowTitle();

// Window size from the options, the "SteamDeck" environment value (may be
// null) and the layout.
void SIM_ComputeWindowSize(const SimOptions *options, const char *steamDeck, int *width, int *height);

// The 3D program made with the window (0 before).
u32 SIM_GetRenderProgram();

// GL context ownership between threads.
void SIM_InitGlContextOwner(SDL_Window *window, void *context);
bool SIM_AcquireGlContext();
bool SIM_ReleaseGlContext();

// Power-on state of the emulated images, before the game starts.
void SIM_ResetHardwareImages();

// The emulated interrupt lines each host frame raises after composition:
// entry 1 (H-blank), then entry 0 (V-blank) of the OS library's handler
// table. The OS library registers it; without it a frame raises nothing.
using SimIrqRaiser = void (*)();
void SIM_SetVBlankRaiser(SimIrqRaiser raiser);

// The touch panel co-processor's part of a frame: called once a frame on
// the game thread, after the keys and touch images are read and before the
// V-blank. The touch panel library registers it.
using SimFrameHook = void (*)();
void SIM_SetTouchSampler(SimFrameHook sampler);

// One 60 Hz beat of the emulated handheld, and the step right after it.
void SIM_RunHostFrame();
void SIM_EndVBlank();
// Applies one SDL event to the key and touch images and the host's keys;
// false for a window close (the frame then asks for the quit).
bool SIM_HandleEvent(const SDL_Event &event);

void SIM_RequestRenderScale(int scale);
void SIM_ResizeRenderTarget();
// The scale the 3D target is made at: the player's own (the options), else
// 1 on a software renderer and 10 on hardware (known once the window is up).
int SIM_GetRenderScale();
u64 SIM_GetRenderTime();
u64 SIM_GetFrameTime();
// Frame pacing: swaps fall on a fixed 60 Hz schedule counted from the
// pacer's epoch (frame n at epoch + n x 1/60 s, exact in whole nanoseconds),
// so that sleep rounding never adds up. A frame ready before its time waits
// until then; one late by less than a frame swaps at once and the schedule
// holds; one late by a frame or more starts a new schedule, so that the
// frames after a stall are not rushed. Uncapped or in fast mode nothing
// waits, and the schedule starts afresh when capping resumes.
struct SimPacer {
    bool running = false;
    u64 epochNs = 0;
    u64 frames = 0;
};
inline constexpr u64 SIM_FRAME_PERIOD_NS = 16'666'667; // rounded up; the schedule itself is exact
// The CLOCK_MONOTONIC time to swap the frame that is ready at nowNs, or 0
// to swap at once.
u64 SIM_NextFrameDeadline(SimPacer *pacer, u64 nowNs, bool capFrameRate, bool fastMode);
bool SIM_IsFastMode();
// Host frames run so far (the V-blank count).
u32 SIM_GetVBlankCount();

void SIM_Rgb555ToRgb888(u16 colour, u8 *r, u8 *g, u8 *b);
void SIM_SetTextureImageBanks(u32 selector);
void SIM_SetTexturePaletteBanks(u32 selector);
u32 SIM_GetTextureImageBanks();
u32 SIM_GetTexturePaletteBanks();

// Reads the window's default framebuffer (RGBA, rows bottom to top) as it
// stands; width and height are 0 when it does not fit the capacity.
void SIM_ReadWindowPixels(int *width, int *height, u8 *rgba, int capacity);
// Asks the next host frame to read its finished picture just before the swap.
void SIM_RequestFrameCapture(u8 *rgba, int capacity, int *width, int *height);
