/*
 * Runs the Dear ImGui overlay: its main window, the settings and input windows, and the capture of
 * new key bindings. A frame goes from SIM_DebugUi_NewFrame through SIM_DebugUi_Draw to
 * SIM_DebugUi_Render, with SDL events fed in by SIM_DebugUi_ProcessEvent. State sits in the one
 * static sUi, while the settings being edited live in the shared SimOptions and are written to
 * disk after a change. Rebinding spans several frames: a button click arms a capture, a later
 * event completes it, and the input window then saves the result.
 */
#include "sim/sim_debug_ui.h"

#include "sim/sim_audio.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "sim/sim_input.h"
#include "sim/sim_net.h"

#include <SDL.h>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace {

// Tells SIM_DebugUi_CaptureEvent which events may complete the capture.
enum class CaptureKind { None, Key, Joy };

struct DebugUi {
    bool initialised = false;
    bool shown = false;
    bool paused = false;
    bool configOpen = false;
    bool inputOpen = false;
    bool multiplayerOpen = false;
    bool demoOpen = false;
    bool applicationOpen = false;
    bool bindingsChanged = false;
    CaptureKind capture = CaptureKind::None;
    // Points into the options while a capture is armed and is null otherwise, so rows can compare
    // it with their own binding.
    s32 *captureTarget = nullptr;
    bool dialogOpen = false;
    SimFileDialogDrawer dialogDrawer = nullptr;
    std::function<void(const char *)> dialogCallback;
    // Dear ImGui reads keys as held or not once a frame: a key pressed and
    // released between two frames (a quick tap on Return in the path field)
    // would never be seen. Its release waits for the end of the frame.
    std::bitset<SDL_NUM_SCANCODES> downThisFrame;
    // Keys whose release was held back; SIM_DebugUi_Render lets them go.
    std::bitset<SDL_NUM_SCANCODES> releaseAfterFrame;
};

DebugUi sUi;
SimPanelDrawer sAppWindow;
// Scancodes index KeysDown directly in SIM_DebugUi_Render.
static_assert(SDL_NUM_SCANCODES <= sizeof(ImGuiIO::KeysDown) / sizeof(ImGuiIO::KeysDown[0]));

struct BindingRow {
    const char *label;
    SimButton button; // SIM_BUTTON_COUNT for the host's own keys below
    int hostKey;      // 0 GUI, 1 frame cap hold, 2 frame cap toggle
};

const BindingRow kKeyboardLeft[] = {
    { "A   ", SIM_BUTTON_A, 0 }, { "B   ", SIM_BUTTON_B, 0 }, { "X   ", SIM_BUTTON_X, 0 },
    { "Y   ", SIM_BUTTON_Y, 0 }, { "L   ", SIM_BUTTON_L, 0 }, { "R   ", SIM_BUTTON_R, 0 },
    { "GUI ", SIM_BUTTON_COUNT, 0 }, { "Frame Cap Hold ", SIM_BUTTON_COUNT, 1 },
    { "Frame Cap Toggle ", SIM_BUTTON_COUNT, 2 },
};

// Shared by the keyboard and gamepad halves, so it may hold emulated buttons only: DrawJoyRow has
// no case for host keys.
const BindingRow kRight[] = {
    { "Up     ", SIM_BUTTON_UP, 0 }, { "Down   ", SIM_BUTTON_DOWN, 0 }, { "Left   ", SIM_BUTTON_LEFT, 0 },
    { "Right  ", SIM_BUTTON_RIGHT, 0 }, { "Start  ", SIM_BUTTON_START, 0 }, { "Select ", SIM_BUTTON_SELECT, 0 },
};

const BindingRow kJoystickLeft[] = {
    { "A ", SIM_BUTTON_A, 0 }, { "B ", SIM_BUTTON_B, 0 }, { "X ", SIM_BUTTON_X, 0 },
    { "Y ", SIM_BUTTON_Y, 0 }, { "L ", SIM_BUTTON_L, 0 }, { "R ", SIM_BUTTON_R, 0 },
};

// Returns the address inside the options, so a finished capture changes the live binding without a
// copy step.
s32 *KeyBinding(const BindingRow &row)
{
    SimOptions *o = SIM_GetOptions();
    if (row.button != SIM_BUTTON_COUNT) {
        return &o->keys[row.button];
    }
    switch (row.hostKey) {
    case 1:
        return &o->frameCapKey;
    case 2:
        return &o->frameCapToggleKey;
    default:
        return &o->guiKey;
    }
}

// Needs an armed capture, since it writes through the target. Saving is left to
// SIM_DebugUi_FlushBindings.
void FinishCapture(s32 code)
{
    *sUi.captureTarget = code;
    sUi.capture = CaptureKind::None;
    sUi.captureTarget = nullptr;
    sUi.bindingsChanged = true;
}

void DrawKeyRow(int id, const BindingRow &row)
{
    s32 *binding = KeyBinding(row);
    // ImGui derives a button's identity from its caption, and two rows bound to the same key would
    // otherwise collide.
    ImGui::PushID(id);
    ImGui::TextUnformatted(row.label);
    ImGui::SameLine();
    const char *caption = sUi.captureTarget == binding ? "Press a key (Esc cancels)" : SDL_GetKeyName(*binding);
    if (ImGui::Button(caption)) {
        SIM_DebugUi_BeginKeyCapture(binding);
    }
    ImGui::PopID();
}

void DrawJoyRow(int id, const BindingRow &row)
{
    s32 *binding = &SIM_GetOptions()->joyKeys[row.button];
    char caption[32];
    // Compares addresses, not codes, so only the row being rebound shows the prompt even if
    // another row holds the same code.
    if (sUi.captureTarget == binding) {
        std::snprintf(caption, sizeof caption, "Press a button (Esc cancels)");
    } else {
        SIM_JoyCodeLabel(*binding, caption, sizeof caption);
    }
    ImGui::PushID(id);
    ImGui::TextUnformatted(row.label);
    ImGui::SameLine();
    if (ImGui::Button(caption)) {
        SIM_DebugUi_BeginJoyCapture(binding);
    }
    ImGui::PopID();
}

void DrawInputWindow(bool *open)
{
    if (ImGui::Begin("Input", open)) {
        // Runs on through both halves so that no row repeats an id: 1 to 15 for the keyboard, 16
        // to 27 for the gamepad.
        int id = 1;
        ImGui::TextUnformatted("Keyboard");
        ImGui::Columns(2, "padKeyboard", true);
        for (const BindingRow &row : kKeyboardLeft) {
            DrawKeyRow(id++, row);
        }
        ImGui::NextColumn();
        for (const BindingRow &row : kRight) {
            DrawKeyRow(id++, row);
        }
        ImGui::Columns(1, "pad2");
        ImGui::Separator();
        ImGui::TextUnformatted("Gamepad");
        ImGui::Columns(2, "padJoystick", true);
        for (const BindingRow &row : kJoystickLeft) {
            DrawJoyRow(id++, row);
        }
        ImGui::NextColumn();
        for (const BindingRow &row : kRight) {
            DrawJoyRow(id++, row);
        }
        ImGui::Columns(1);
    }
    // ImGui wants End after each Begin, even when Begin returned false for a collapsed window.
    ImGui::End();
    // Called on each draw, but it writes the file only after a capture has finished.
    SIM_DebugUi_FlushBindings();
}

void DrawConfigWindow(bool *open)
{
    SimOptions *o = SIM_GetOptions();
    if (!ImGui::Begin("Config", open)) {
        ImGui::End();
        return;
    }
    bool changed = false;
    ImGui::TextUnformatted("Internal Resolution");
    // Until the player moves it the slider shows the scale the host chose.
    int scale = SIM_GetRenderScale();
    if (ImGui::SliderInt("##scale", &scale, 1, 20, "%dx VQZ")) {
        o->internalResolutionScale = scale;
        // The new scale is requested from the host here; ApplyConfig below then saves it with the
        // rest.
        SIM_RequestRenderScale(scale);
        changed = true;
    }
    bool fullScreen = o->fullScreen != 0;
    // The |= form always evaluates the widget. A short-circuiting || would stop drawing the later
    // ones once something had changed.
    changed |= ImGui::Checkbox("Fullscreen", &fullScreen);
    int layout = o->screenLayout;
    const char *layouts[] = { "Vertical", "Horizontal", "Large Screen" };
    changed |= ImGui::Combo("Layout", &layout, layouts, 3);
    bool swap = o->swapScreens != 0;
    changed |= ImGui::Checkbox("Swap Screens", &swap);
    int vsync = o->vsyncInterval;
    const char *vsyncs[] = { "Off", "Every V-Blank", "Every second V-Blank" };
    changed |= ImGui::Combo("VSync", &vsync, vsyncs, 3);
    bool cap = o->capFrameRate != 0;
    changed |= ImGui::Checkbox("Cap framerate", &cap);
    ImGui::TextUnformatted("Master Volume");
    int volume = o->masterVolume;
    if (ImGui::SliderInt("##volume", &volume, 0, 127)) {
        // The audio thread reads the volume while mixing, so it is not stored directly.
        SIM_SetMasterVolume(static_cast<u32>(volume));
        changed = true;
    }
    ImGui::End();

    if (changed) {
        // Also reached when just the scale or the volume moved, because this call is what writes
        // the options file.
        SIM_DebugUi_ApplyConfig({ layout, swap, fullScreen, vsync, cap });
    }
}

void DrawDemoWindow(bool *open)
{
    ImGui::ShowDemoWindow(open);
}

void DrawEmptyWindow(bool *open)
{
    ImGui::Begin("Application", open);
    ImGui::End();
}

// Runs as the open hook of the Multiplayer window, so the address is taken afresh each time that
// window is opened from its button.
void TakeServerAddress()
{
    SIM_MultiplayerWindow_Init(SIM_GetOptions()->serverIp);
}

void DrawFileDialog()
{
    if (!sUi.dialogOpen || sUi.dialogDrawer == nullptr) {
        return;
    }
    char path[4096];
    // The drawer returns true once the dialog is finished and must have filled in the path by
    // then.
    if (sUi.dialogDrawer(path, sizeof path)) {
        // Cleared first, so SIM_IsRomFileDialogOpen already answers false inside the callback.
        sUi.dialogOpen = false;
        if (sUi.dialogCallback) {
            sUi.dialogCallback(path);
        }
    }
}

void DrawMainWindow()
{
    // The window's close box clears the shown flag. While this window is collapsed the function
    // returns early, so the windows toggled below are not drawn either.
    if (!ImGui::Begin("libzul", &sUi.shown)) {
        ImGui::End();
        return;
    }
    ImGui::Text("Git rev: %s", SIM_GetRevision());
    double frameMs = static_cast<double>(SIM_GetFrameTime()) / 1'000'000.0;
    ImGui::Text("Render time: %.3fms", static_cast<double>(SIM_GetRenderTime()) / 1'000'000.0);
    ImGui::SameLine();
    // A frame time of 16,666,667 ns is 16.667 ms and shows as 60fps. A time of zero shows 0
    // instead of dividing by it.
    ImGui::Text("%.0ffps", frameMs > 0 ? 1000.0 / frameMs : 0.0);
    SIM_DebugUi_WindowToggle("Config", &sUi.configOpen, nullptr, DrawConfigWindow);
    SIM_DebugUi_WindowToggle("Input", &sUi.inputOpen, nullptr, DrawInputWindow);
    SIM_DebugUi_WindowToggle("Multiplayer", &sUi.multiplayerOpen, TakeServerAddress, SIM_MultiplayerWindow_Draw);
    SIM_DebugUi_WindowToggle("ImGui Demo", &sUi.demoOpen, nullptr, DrawDemoWindow);
    SIM_DebugUi_WindowToggle("Application", &sUi.applicationOpen, nullptr, sAppWindow != nullptr ? sAppWindow : DrawEmptyWindow);
    DrawFileDialog();
    ImGui::Checkbox("Pause Game Logic", &sUi.paused);
    ImGui::End();
}

} // namespace

void SIM_DebugUi_Init(SDL_Window *window, void *glContext)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps ImGui from storing window positions in a file of its own.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init("#version 420");
    sUi.initialised = true;
}

void SIM_DebugUi_NewFrame()
{
    if (!sUi.initialised) {
        return;
    }
    // The backends go first: ImGui::NewFrame uses the display size and input they set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The set covers presses since the last NewFrame. Held-back releases stay pending until the
    // render.
    sUi.downThisFrame.reset();
}

void SIM_DebugUi_ProcessEvent(const SDL_Event *event)
{
    if (!sUi.initialised || !sUi.shown) {
        return;
    }
    if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
        size_t key = static_cast<size_t>(event->key.keysym.scancode);
        // The scancode indexes the bitsets, whose set and test throw when out of range.
        if (key >= SDL_NUM_SCANCODES) {
            return;
        }
        if (event->type == SDL_KEYDOWN) {
            sUi.downThisFrame.set(key);
            // A fresh press cancels a release still waiting from an earlier tap of the same key.
            sUi.releaseAfterFrame.reset(key);
        } else if (sUi.downThisFrame.test(key)) {
            // For a press and release within one frame, the release is withheld from ImGui. The
            // key counts as held for that frame and is cleared in SIM_DebugUi_Render.
            sUi.releaseAfterFrame.set(key);
            return;
        }
    }
    ImGui_ImplSDL2_ProcessEvent(event);
}

void SIM_DebugUi_Draw()
{
    if (sUi.initialised && sUi.shown) {
        DrawMainWindow();
    }
}

void SIM_DebugUi_Render()
{
    if (!sUi.initialised) {
        return;
    }
    ImGui::Render();
    if (ImGui::GetDrawData()->TotalVtxCount != 0) {
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    // The frame has now seen these keys as held, so their releases can take effect for the next
    // one.
    if (sUi.releaseAfterFrame.any()) {
        ImGuiIO &io = ImGui::GetIO();
        for (size_t key = 0; key < sUi.releaseAfterFrame.size(); key++) {
            if (sUi.releaseAfterFrame.test(key)) {
                io.KeysDown[key] = false;
            }
        }
        sUi.releaseAfterFrame.reset();
    }
}

void SIM_DebugUi_RenderCopy()
{
    if (!sUi.initialised) {
        return;
    }
    // Render may run again in the same frame; it makes the same draw data.
    ImGui::Render();
    // Leaves the held-back releases alone; those belong to SIM_DebugUi_Render.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool SIM_DebugUi_DrawsNothing()
{
    if (!sUi.initialised) {
        return true;
    }
    // The vertex count is valid only after ImGui::Render, so a frame must have been started with
    // SIM_DebugUi_NewFrame.
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount == 0;
}

void SIM_DebugUi_Toggle()
{
    sUi.shown = !sUi.shown;
}

void SIM_DebugUi_Show()
{
    sUi.shown = true;
}

bool SIM_DebugUi_IsShown()
{
    return sUi.shown;
}

bool SIM_IsGameLogicPaused()
{
    return sUi.paused;
}

void SIM_SetGameLogicPaused(bool paused)
{
    sUi.paused = paused;
}

// A click on an open window closes it and skips its drawing. A click on a closed one runs the hook
// before the flag is set, then draws in the same frame, so the window starts with what the hook
// prepared.
void SIM_DebugUi_WindowToggle(const char *label, bool *open, void (*openHook)(), void (*draw)(bool *open))
{
    if (ImGui::Button(label)) {
        if (*open) {
            *open = false;
            return;
        }
        if (openHook != nullptr) {
            openHook();
        }
        *open = true;
    }
    if (*open) {
        draw(open);
    }
}

void SIM_DebugUi_SetFileDialogDrawer(SimFileDialogDrawer drawer)
{
    sUi.dialogDrawer = drawer;
}

void SIM_OpenRomFileDialog(std::function<void(const char *path)> callback)
{
    // A second request replaces the callback of one still open.
    sUi.dialogCallback = std::move(callback);
    sUi.dialogOpen = true;
}

bool SIM_IsRomFileDialogOpen()
{
    return sUi.dialogOpen;
}

// The binding must stay valid until the capture ends, as the result is written through it. Arming
// again moves the capture to the new target.
void SIM_DebugUi_BeginKeyCapture(s32 *binding)
{
    sUi.capture = CaptureKind::Key;
    sUi.captureTarget = binding;
}

void SIM_DebugUi_BeginJoyCapture(s32 *binding)
{
    sUi.capture = CaptureKind::Joy;
    sUi.captureTarget = binding;
}

bool SIM_DebugUi_IsCapturing()
{
    return sUi.capture != CaptureKind::None;
}

// Returns true for an event the capture has consumed, which includes those that do not complete
// it. With no capture armed, events pass through untouched.
bool SIM_DebugUi_CaptureEvent(const SDL_Event &event)
{
    if (sUi.capture == CaptureKind::None) {
        return false;
    }
    // Cancels either kind and leaves the binding as it was, so Escape itself cannot be bound.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        sUi.capture = CaptureKind::None;
        sUi.captureTarget = nullptr;
        return true;
    }
    if (sUi.capture == CaptureKind::Key) {
        if (event.type == SDL_KEYDOWN) {
            // Stores the key code, the form that SDL_GetKeyName in DrawKeyRow expects, not the
            // scancode.
            FinishCapture(event.key.keysym.sym);
        }
        return true;
    }
    s32 deadzone = SIM_GetOptions()->joyAxisDeadzone;
    switch (event.type) {
    case SDL_JOYBUTTONDOWN:
        FinishCapture(event.jbutton.button);
        break;
    case SDL_JOYHATMOTION:
        // Zero is the hat returning to its centre, which must not be bound.
        if (event.jhat.value != 0) {
            FinishCapture(SIM_JOY_HAT + event.jhat.value);
        }
        break;
    case SDL_JOYAXISMOTION:
        // Small drift of a resting stick is ignored. With a deadzone of 8000, a value of -9000 on
        // axis 1 binds SIM_JOY_AXIS_NEGATIVE + 1.
        if (event.jaxis.value > deadzone || event.jaxis.value < -deadzone) {
            FinishCapture((event.jaxis.value >= 1 ? SIM_JOY_AXIS_POSITIVE : SIM_JOY_AXIS_NEGATIVE) + event.jaxis.axis);
        }
        break;
    default:
        break;
    }
    return true;
}

bool SIM_DebugUi_FlushBindings()
{
    if (!sUi.bindingsChanged) {
        return false;
    }
    // Writes the whole options file; the flag keeps this to once per batch of changes.
    SimOptions_Write(SIM_GetOptions());
    sUi.bindingsChanged = false;
    return true;
}

void SIM_DebugUi_ApplyConfig(const SimConfigEdit &edit)
{
    SimOptions *o = SIM_GetOptions();
    o->screenLayout = edit.layout;
    o->swapScreens = edit.swapScreens ? 1 : 0;
    o->fullScreen = edit.fullScreen ? 1 : 0;
    // Without a window the options are still updated and saved.
    if (SDL_Window *window = SIM_GetWindow()) {
        SDL_SetWindowFullscreen(window, edit.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (edit.vsyncInterval != o->vsyncInterval) {
        o->vsyncInterval = static_cast<u8>(edit.vsyncInterval);
        if (SIM_GetWindow() != nullptr) {
            // Acts on the GL context current in the calling thread, and is skipped when the
            // interval has not changed.
            SDL_GL_SetSwapInterval(edit.vsyncInterval);
        }
    }
    o->capFrameRate = edit.capFrameRate ? 1 : 0;
    SimOptions_Write(o);
}

// The labels must match the buttons in DrawMainWindow for both to reach the same window; an
// unknown label gives null.
bool *SIM_DebugUi_WindowFlag(const char *label)
{
    struct Flag {
        const char *label;
        bool *flag;
    };
    const Flag flags[] = {
        { "Config", &sUi.configOpen },
        { "Input", &sUi.inputOpen },
        { "Multiplayer", &sUi.multiplayerOpen },
        { "ImGui Demo", &sUi.demoOpen },
        { "Application", &sUi.applicationOpen },
    };
    for (const Flag &f : flags) {
        if (std::strcmp(f.label, label) == 0) {
            return f.flag;
        }
    }
    return nullptr;
}

void SIM_JoyCodeLabel(s32 code, char *out, int size)
{
    size_t n = static_cast<size_t>(size);
    // Tests run from the highest base down, which relies on the order hat, positive axis, negative
    // axis. SIM_JOY_AXIS_NEGATIVE + 2 becomes "Axis 2-", and a code below the hat base is a plain
    // button number.
    if (code >= SIM_JOY_AXIS_NEGATIVE) {
        std::snprintf(out, n, "Axis %d-", code - SIM_JOY_AXIS_NEGATIVE);
    } else if (code >= SIM_JOY_AXIS_POSITIVE) {
        std::snprintf(out, n, "Axis %d+", code - SIM_JOY_AXIS_POSITIVE);
    } else if (code >= SIM_JOY_HAT) {
        std::snprintf(out, n, "Hat %d", code - SIM_JOY_HAT);
    } else {
        std::snprintf(out, n, "%d", code);
    }
}

void SIM_DebugUi_SetAppWindow(SimPanelDrawer draw)
{
    // Null brings back the empty placeholder window.
    sAppWindow = draw;
}
