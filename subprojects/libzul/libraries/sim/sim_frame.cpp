#include "g2sim/g2sim_layers.h"
#include "reg/reg_display.h"
#include "reg/reg_reset.h"
#include "reg/reg_system_work.h"
#include "sim/g2/sim_compositor.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"
#include "sim/sim_net.h"
#include "sim/sim_play_script.h"
#include "sim/sim_shutdown.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr u64 kSecondNs = 1'000'000'000;
constexpr u64 kFramesPerSecond = 60;

struct FrameState {
    timespec start {};
    u64 renderTime = 0;
    u64 frameTime = 0;
    SimPacer pacer;
    bool fastMode = false;
    bool scaleRequested = false;
    int requestedScale = 0;
    SimRect lowerScreen {};
    // The pen is the mouse's only between its button's press and release:
    // the touch register is otherwise left as it stands.
    bool mouseHoldsPen = false;
    SDL_Joystick *joystick = nullptr;
    u32 textureImageBanks = 0;
    u32 texturePaletteBanks = 0;
    struct {
        u8 *rgba = nullptr;
        int capacity = 0;
        int *width = nullptr;
        int *height = nullptr;
    } capture;
    // The same frame composed first by another compositor (tests of both).
    struct {
        SimCompositorKind kind = SIM_COMPOSITOR_SHADER;
        u8 *rgba = nullptr;
        int capacity = 0;
        int *width = nullptr;
        int *height = nullptr;
    } firstComposition;
};

FrameState sFrame;
// Apart from the frame state: the OS library sets it during static
// initialisation, which must not run before this is zeroed.
SimIrqRaiser sRaiseInterrupts;
SimFrameHook sSampleTouch;

u64 NanosecondsSince(const timespec &start)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>((now.tv_sec - start.tv_sec) * 1'000'000'000LL + (now.tv_nsec - start.tv_nsec));
}

u64 MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>(now.tv_sec) * kSecondNs + static_cast<u64>(now.tv_nsec);
}

// Sleeps to an absolute time: a relative sleep in whole milliseconds
// undershoots or overshoots by up to one each frame.
void SleepUntil(u64 deadlineNs)
{
    timespec when {};
    when.tv_sec = static_cast<time_t>(deadlineNs / kSecondNs);
    when.tv_nsec = static_cast<long>(deadlineNs % kSecondNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

// powcnt bit 15: the main engine drives the top screen.
bool MainEngineOnTop()
{
    return (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0;
}

void SetSwapInterval(int interval)
{
    if (SIM_GetWindow() != nullptr) {
        SDL_GL_SetSwapInterval(interval);
    }
}

void HandleKeyDown(SDL_Keycode key)
{
    SimOptions *o = SIM_GetOptions();
    SimButton button = SIM_FindKeyBinding(o, key);
    if (button != SIM_BUTTON_COUNT) {
        SIM_PressButton(button);
    } else if (key == o->guiKey) {
        SIM_DebugUi_Toggle();
    } else if (key == o->frameCapToggleKey) {
        u8 value = o->capFrameRate ? 0 : 1;
        o->capFrameRate = value;
        o->vsyncInterval = value;
        SetSwapInterval(value);
    } else if (key == o->frameCapKey) {
        sFrame.fastMode = true;
        SetSwapInterval(0);
    }
}

void HandleKeyUp(SDL_Keycode key)
{
    SimOptions *o = SIM_GetOptions();
    SimButton button = SIM_FindKeyBinding(o, key);
    if (button != SIM_BUTTON_COUNT) {
        SIM_ReleaseButton(button);
    } else if (key == o->frameCapKey) {
        sFrame.fastMode = false;
        SetSwapInterval(o->vsyncInterval);
    }
}

void PollEvents()
{
    if (sFrame.joystick == nullptr && SDL_NumJoysticks() > 0) {
        sFrame.joystick = SDL_JoystickOpen(0);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        SIM_DebugUi_ProcessEvent(&event);
        if (!SIM_HandleEvent(event)) {
            SIM_RequestQuit(SIM_EXIT_ASKED);
        }
    }
}

// The held mouse at (mouseX, mouseY) of the window: on the lower screen the
// pen is down there, off it the pen is up. Without a window there is no
// screen to place it on and only the press counts.
void MovePen(int mouseX, int mouseY)
{
    if (!sFrame.mouseHoldsPen || SIM_GetWindow() == nullptr) {
        return;
    }
    u16 x = 0;
    u16 y = 0;
    if (!SIM_MapTouch(sFrame.lowerScreen, mouseX, mouseY, &x, &y)) {
        SIM_PenUp();
        return;
    }
    SIM_PenDown(x, y);
}

void PresentFrame()
{
    const SimOptions *o = SIM_GetOptions();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    SIM_Note3dTargetUnbound();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(SIM_GetWindow(), &w, &h);
    SimRect picture = SIM_ComputePicture(w, h, o->screenLayout);
    glViewport(picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top);
    sFrame.lowerScreen = SIM_ComputeLowerScreen(picture, o->screenLayout, o->swapScreens != 0);
}

// A requested first composition by another compositor is read at once,
// with the UI over it, before the interrupts can change what the frame
// shows; then the one in use composes the picture that is shown.
void ComposeScreens()
{
    auto &first = sFrame.firstComposition;
    if (first.rgba != nullptr) {
        const SimCompositorKind kind = SIM_GetCompositor();
        SIM_SetCompositor(first.kind);
        SIM_ComposeScreens();
        SIM_DebugUi_RenderCopy();
        SIM_ReadWindowPixels(first.width, first.height, first.rgba, first.capacity);
        first.rgba = nullptr;
        SIM_SetCompositor(kind);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    SIM_ComposeScreens();
}

// Steps 2-22 of a frame; the pause switch repeats them.
void RunFrameBody()
{
    // A request since the last frame (a signal, an error on another thread).
    SIM_QuitIfRequested();
    SDL_Window *window = SIM_GetWindow();
    if (OS_GetSystemWork()->vblankCount % 10 == 0) {
        SIM_Net_BeaconTick();
    }
    if (window != nullptr) {
        PresentFrame();
        PollEvents();
        SIM_QuitIfRequested();
        SIM_DebugUi_NewFrame();
        SIM_DebugUi_Draw();
        ComposeScreens();
    }
    SIM_RunPlayScriptFrame();
    if (sSampleTouch != nullptr) {
        sSampleTouch();
    }
    if (sRaiseInterrupts != nullptr) {
        sRaiseInterrupts();
    }
    OS_GetSystemWork()->vblankCount++;
    if (window != nullptr) {
        SIM_DebugUi_Render();
    }

    sFrame.renderTime = NanosecondsSince(sFrame.start);
    bool shownWithoutGl = false;
    // The schedule is of swap starts, so whatever the swap costs (a copy
    // with a software renderer) is inside the next frame's period.
    u64 deadline = SIM_NextFrameDeadline(&sFrame.pacer, MonotonicNs(), SIM_GetOptions()->capFrameRate != 0,
        sFrame.fastMode);
    if (deadline != 0) {
        SleepUntil(deadline);
    }
    if (window != nullptr) {
        if (sFrame.capture.rgba != nullptr) {
            SIM_ReadWindowPixels(sFrame.capture.width, sFrame.capture.height, sFrame.capture.rgba,
                sFrame.capture.capacity);
            sFrame.capture.rgba = nullptr;
        }
        if (SIM_IsPictureInWindowSurface()) {
            SIM_ShowWindowSurface();
            shownWithoutGl = true;
        } else {
            SDL_GL_SwapWindow(window);
            SIM_NoteWindowRedrawn();
        }
        if (sFrame.scaleRequested) {
            SIM_ResizeRenderTarget();
            sFrame.scaleRequested = false;
        }
    }
    sFrame.frameTime = NanosecondsSince(sFrame.start);
    clock_gettime(CLOCK_MONOTONIC, &sFrame.start);
    if (window != nullptr) {
        // OpenGL's buffer was left as it was cleared when the picture went
        // around it.
        if (!shownWithoutGl) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        SIM_ResetPolygonAlpha();
    }
}

} // namespace

void SIM_StartFrameClock()
{
    clock_gettime(CLOCK_MONOTONIC, &sFrame.start);
}

void SIM_SetTouchSampler(SimFrameHook sampler)
{
    sSampleTouch = sampler;
}

void SIM_SetVBlankRaiser(SimIrqRaiser raiser)
{
    sRaiseInterrupts = raiser;
}

bool SIM_HandleEvent(const SDL_Event &event)
{
    if (event.type == SDL_QUIT
        || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        return false;
    }
    if (event.type == SDL_WINDOWEVENT
        && (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        SIM_NoteWindowRedrawn();
    }
    if (SIM_DebugUi_CaptureEvent(event)) {
        return true;
    }
    const SimOptions *o = SIM_GetOptions();
    switch (event.type) {
    case SDL_KEYDOWN:
        HandleKeyDown(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        HandleKeyUp(event.key.keysym.sym);
        break;
    case SDL_JOYBUTTONDOWN:
        SIM_OnJoyButtonDown(event.jbutton.button);
        break;
    case SDL_JOYBUTTONUP:
        SIM_OnJoyButtonUp(event.jbutton.button);
        break;
    case SDL_JOYHATMOTION:
        SIM_OnJoyHat(event.jhat.value);
        break;
    case SDL_JOYAXISMOTION:
        SIM_OnJoyAxis(event.jaxis.axis, event.jaxis.value, o->joyAxisDeadzone);
        break;
    // The position comes with each event: the mouse state SDL keeps misses
    // events pushed into the queue, and a poll of it would lift a pen the
    // mouse never put down.
    case SDL_MOUSEBUTTONDOWN:
        SIM_PenDownInPlace();
        sFrame.mouseHoldsPen = true;
        MovePen(event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        MovePen(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (sFrame.mouseHoldsPen) {
            SIM_PenUp();
        }
        sFrame.mouseHoldsPen = false;
        break;
    default:
        break;
    }
    return true;
}

u64 SIM_NextFrameDeadline(SimPacer *pacer, u64 nowNs, bool capFrameRate, bool fastMode)
{
    if (!capFrameRate || fastMode) {
        pacer->running = false;
        return 0;
    }
    if (!pacer->running) {
        *pacer = { true, nowNs, 0 };
        return 0;
    }
    pacer->frames++;
    // Rebased once a minute, so that frames x 10^9 stays small.
    if (pacer->frames == kFramesPerSecond * 60) {
        pacer->epochNs += 60 * kSecondNs;
        pacer->frames = 0;
    }
    u64 deadline = pacer->epochNs + pacer->frames * kSecondNs / kFramesPerSecond;
    if (nowNs < deadline) {
        return deadline;
    }
    if (nowNs - deadline >= SIM_FRAME_PERIOD_NS) {
        *pacer = { true, nowNs, 0 };
    }
    return 0;
}

namespace {

// The C heap keeps what a screen freed (its pictures, its 3D textures in
// the driver) as free chunks between blocks still in use, resident for
// good, and the next screen touches them again wherever it allocates. Once
// a second, while the free chunks come to more than the bound, their pages
// go back to the system (a walk of the free chunks, well under a
// millisecond).
constexpr u32 kHeapCheckFrames = 60;
constexpr size_t kHeapFreeBound = 2u << 20;

void ReleaseFreeHeap()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    static u32 frames;
    if (++frames < kHeapCheckFrames) {
        return;
    }
    frames = 0;
    if (mallinfo2().fordblks > kHeapFreeBound) {
        malloc_trim(0);
    }
#endif
}

} // namespace

void SIM_RunHostFrame()
{
    // Headless the draws do nothing, but the held-back ones still go.
    SIM_CommitDrawCall(SIM_GetGeometryEngine());
    SIM_FlushDrawCalls(SIM_GetGeometryEngine());
    do {
        RunFrameBody();
    } while (SIM_IsGameLogicPaused());
    // Without a 3D target the first draw call makes and binds it.
    if (SIM_GetWindow() != nullptr && SIM_Has3dTarget()) {
        SIM_Bind3dTarget(MainEngineOnTop());
    }
    ReleaseFreeHeap();
}

void SIM_EndVBlank()
{
    if (SIM_IsSwapRequested()) {
        if (SIM_GetWindow() != nullptr) {
            SIM_Clear3dTargetIfDrawn();
        }
        SIM_ClearSwapRequest();
    }
    DisplayRegisters.vcount = 0;
}

void SIM_RequestRenderScale(int scale)
{
    sFrame.scaleRequested = true;
    sFrame.requestedScale = scale;
}

void SIM_RequestFrameCapture(u8 *rgba, int capacity, int *width, int *height)
{
    sFrame.capture = { rgba, capacity, width, height };
}

void SIM_RequestFirstComposition(SimCompositorKind kind, u8 *rgba, int capacity, int *width, int *height)
{
    sFrame.firstComposition = { kind, rgba, capacity, width, height };
}

u64 SIM_GetRenderTime()
{
    return sFrame.renderTime;
}

u64 SIM_GetFrameTime()
{
    return sFrame.frameTime;
}

bool SIM_IsFastMode()
{
    return sFrame.fastMode;
}

u32 SIM_GetVBlankCount()
{
    return OS_GetSystemWork()->vblankCount;
}

void SIM_Rgb555ToRgb888(u16 colour, u8 *r, u8 *g, u8 *b)
{
    auto expand = [](int c) { return static_cast<u8>((c * 527 + 23) >> 6); };
    *r = expand(colour & 0x1F);
    *g = expand((colour >> 5) & 0x1F);
    *b = expand((colour >> 10) & 0x1F);
}

void SIM_SetTextureImageBanks(u32 selector)
{
    sFrame.textureImageBanks = selector;
}

void SIM_SetTexturePaletteBanks(u32 selector)
{
    sFrame.texturePaletteBanks = selector;
}

u32 SIM_GetTextureImageBanks()
{
    return sFrame.textureImageBanks;
}

u32 SIM_GetTexturePaletteBanks()
{
    return sFrame.texturePaletteBanks;
}

void SIM_ResetHardwareImages()
{
    std::memset(OS_GetSystemWork(), 0, sizeof(SystemWorkArea));
    Reg_ResetHardwareImages();
    *SIM_GetExtKeyImage() = SIM_EXT_KEY_RELEASED;
    sFrame.mouseHoldsPen = false;
    for (u16 &word : TouchImage) {
        word = 0;
    }
}
