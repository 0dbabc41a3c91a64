#pragma once
// The debug overlay: the main window with timings and the Config, Input,
// Multiplayer, demo and Application windows, the pause switch, the file
// dialog, and capturing new key and controller bindings.
#include "zul/types.h"

#include <functional>

union SDL_Event;
struct SDL_Window;

void SIM_DebugUi_Init(SDL_Window *window, void *glContext);
void SIM_DebugUi_NewFrame();
// A key pressed and released between two frames counts as held for one
// frame, so a quick tap (Return in a text field) is never lost.
void SIM_DebugUi_ProcessEvent(const SDL_Event *event);
void SIM_DebugUi_Draw();
void SIM_DebugUi_Render();
// The frame's UI drawn over a picture read before SIM_DebugUi_Render runs
// (a capture by a second compositor); the frame's input is left as it is.
void SIM_DebugUi_RenderCopy();
// Whether the frame's UI (drawn by now) has nothing to put on the screen:
// no window of its own, no dialog, no overlay.
bool SIM_DebugUi_DrawsNothing();
void SIM_DebugUi_Toggle();
void SIM_DebugUi_Show();
bool SIM_DebugUi_IsShown();

bool SIM_IsGameLogicPaused();
void SIM_SetGameLogicPaused(bool paused);

// The Application window's contents, registered by the program that runs
// on the host; an empty window until then.
using SimPanelDrawer = void (*)(bool *open);
void SIM_DebugUi_SetAppWindow(SimPanelDrawer draw);

// A button that opens or closes a window; the open hook runs on opening.
void SIM_DebugUi_WindowToggle(const char *label, bool *open, void (*openHook)(), void (*draw)(bool *open));

// The file dialog inside the main window. The drawer shows it for one frame
// and returns true once the user confirmed a file, whose path it writes.
using SimFileDialogDrawer = bool (*)(char *path, int size);
void SIM_DebugUi_SetFileDialogDrawer(SimFileDialogDrawer drawer);
void SIM_OpenRomFileDialog(std::function<void(const char *path)> callback);
bool SIM_IsRomFileDialogOpen();

// Capturing a binding waits for the next key press (or controller input)
// while frames go on; Escape cancels it. Returns whether the event was
// taken by a capture.
void SIM_DebugUi_BeginKeyCapture(s32 *binding);
void SIM_DebugUi_BeginJoyCapture(s32 *binding);
bool SIM_DebugUi_IsCapturing();
bool SIM_DebugUi_CaptureEvent(const SDL_Event &event);
// Writes the options file when a capture changed a binding; true if it did.
bool SIM_DebugUi_FlushBindings();

// What the Config window's widgets hold after a change: stored in the
// options, applied to the window and written to the options file.
struct SimConfigEdit {
    s32 layout;
    bool swapScreens;
    bool fullScreen;
    int vsyncInterval;
    bool capFrameRate;
};
void SIM_DebugUi_ApplyConfig(const SimConfigEdit &edit);

// Window open flags, by the main window's toggle labels.
bool *SIM_DebugUi_WindowFlag(const char *label);

// Builds the label of a controller code: "3", "Hat 4", "Axis 1+", "Axis 0-".
void SIM_JoyCodeLabel(s32 code, char *out, int size);
