#include "sim/sim_host.h"

#include "reg/reg_display.h"
#include "sim/g2/sim_compositor.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_audio.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_options.h"
#include "sim/sim_shutdown.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

struct _XDisplay; // Xlib's Display, never looked into

namespace {

struct GlContextOwner {
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    std::thread::id owner {}; // default id: nobody
    std::mutex *mutex = nullptr;
};

GlContextOwner sOwner;
std::string sWindowTitle;
SDL_Window *sWindow;
u32 s3dProgram;

// The 3D render target is made when 3D is first used: until then a frame
// spends nothing on it, whatever the render scale.
struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
    int scale = 0;          // of the storage; 0 before it is made
    bool bound = false;     // the bound framebuffer
    bool drawn = false;     // since it was last cleared
    // The CPU compositor's copy of the 3D frame at one texel per pixel.
    GLuint resolveFramebuffer = 0;
    GLuint resolveColour = 0;
};

RenderTarget sTarget;

// Set with the window from the renderer's name.
bool sSoftwareRenderer;

// Where nobody set the scale: a software renderer draws every pixel of the
// target on the CPU, and the CPU compositor it gets reads the 3D frame at one
// texel per pixel anyway, so 1 fits; hardware keeps the finer default.
constexpr int kHardwareScale = 10;

int WantedScale()
{
    s32 set = SIM_GetOptions()->internalResolutionScale;
    if (set != SIM_RENDER_SCALE_AUTO) {
        return std::max(1, static_cast<int>(set));
    }
    return sSoftwareRenderer ? 1 : kHardwareScale;
}

void AllocateTargetStorage()
{
    int scale = WantedScale();
    glBindTexture(GL_TEXTURE_2D, sTarget.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256 * scale, 384 * scale, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindRenderbuffer(GL_RENDERBUFFER, sTarget.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 256 * scale, 384 * scale);
    sTarget.scale = scale;
    // New storage holds nothing yet: an empty, transparent 3D frame.
    glBindFramebuffer(GL_FRAMEBUFFER, sTarget.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sTarget.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sTarget.depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("Framebuffer error: %d\n", static_cast<int>(status));
    }
    glViewport(0, 0, 256 * scale, 384 * scale);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sTarget.bound = false;
    sTarget.drawn = false;
}

void MakeTarget()
{
    if (sTarget.scale != 0) {
        return;
    }
    glGenFramebuffers(1, &sTarget.framebuffer);
    glGenTextures(1, &sTarget.colour);
    glGenRenderbuffers(1, &sTarget.depthStencil);
    AllocateTargetStorage();
}

// Set once the display has gone: nothing may speak to it any more.
std::atomic<bool> sDisplayLost;

// Xlib's own answer to a broken connection is exit(), which runs every exit
// handler in a process whose display is gone, while other threads run on.
// The shutdown runs instead; Xlib must not get the call back.
int EndOnLostDisplay(_XDisplay *)
{
    sDisplayLost.store(true);
    std::printf("The display went away; the program ends\n");
    SIM_Quit(SIM_EXIT_ERROR);
}

// The shutdown's last step.
void CloseWindow()
{
    if (sDisplayLost.load()) {
        return;
    }
    if (sWindow != nullptr) {
        SIM_ReleaseGlContext();
        SDL_DestroyWindow(sWindow);
        sWindow = nullptr;
    }
    SDL_Quit();
}

void APIENTRY IgnoreGlMessage(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar *, const void *)
{
}

void CreatePresentationResources()
{
    sSoftwareRenderer = SIM_IsSoftwareRenderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    u32 compositor = SIM_CreateCompositor();
    s3dProgram = SIM_Create3dProgram();
    glUseProgram(compositor);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Where no display can be reached SDL falls back to a driver that shows
// nothing, and the game would run unseen, waiting for a player for ever.
// Only a driver asked for by name is taken then.
bool ShowsNothing(const char *driver)
{
    if (driver == nullptr) {
        return true;
    }
    if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) {
        return false;
    }
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || SDL_strcasecmp(asked, driver) != 0;
}

// A display the environment names may answer late (a server still
// starting, or one busy with many clients): it is asked again for a while
// before the window gives up.
constexpr u32 kDisplayWaitMs = 10000;

bool DisplayNamed()
{
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// SDL with its video (and audio when there is some), on a driver that shows
// something; says why and ends the program with 1 when none comes within
// the wait.
void StartVideo()
{
    u32 waited = 0;
    u32 pause = 50;
    bool said = false;
    // Signals are the shutdown's (sim_shutdown.h), not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    static std::once_flag registered;
    std::call_once(registered, [] { SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "window", nullptr, CloseWindow); });
    for (;;) {
        SIM_QuitIfRequested();
        const char *failure = nullptr;
        // Audio alone may be missing; the window may not.
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0
            && SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
            failure = "video";
        } else if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
            failure = "display";
        } else {
            SIM_EndOnLostDisplay(false);
            return;
        }
        if (!DisplayNamed() || waited >= kDisplayWaitMs) {
            if (failure[0] == 'v') {
                std::printf("The window could not be opened: SDL could not start its video: %s\n", SDL_GetError());
            } else {
                std::printf("The window could not be opened: no display was found (neither DISPLAY nor "
                            "WAYLAND_DISPLAY leads to one)\n");
            }
            SIM_Quit(SIM_EXIT_ERROR);
        }
        if (!said) {
            std::printf("The display does not answer yet; waiting up to %u seconds for it\n", kDisplayWaitMs / 1000);
            std::fflush(stdout);
            said = true;
        }
        SDL_Quit();
        // A quit asked meanwhile is not kept waiting.
        pollfd quit { SIM_GetQuitRequestFd(), POLLIN, 0 };
        if (quit.fd >= 0) {
            poll(&quit, 1, static_cast<int>(pause));
        } else {
            SDL_Delay(pause);
        }
        waited += pause;
        pause = std::min<u32>(pause * 2, 1000);
    }
}

} // namespace

void SIM_EndOnLostDisplay(bool loadXlib)
{
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | (loadXlib ? 0 : RTLD_NOLOAD));
    if (xlib == nullptr) {
        return;
    }
    using Handler = int (*)(_XDisplay *);
    auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) {
        setHandler(EndOnLostDisplay);
    }
    // Loaded here it stays, so that the handler is still there when SDL
    // opens the library; otherwise SDL keeps its own reference.
    if (!loadXlib) {
        dlclose(xlib);
    }
}

void SIM_ComputeWindowSize(const SimOptions *o, const char *steamDeck, int *width, int *height)
{
    bool sized = o->windowWidth != 0 && o->windowHeight != 0;
    if (sized) {
        *width = o->windowWidth;
        *height = o->windowHeight;
    } else if (steamDeck != nullptr && std::strcmp(steamDeck, "1") == 0) {
        *width = 1280;
        *height = 800;
    } else if (o->screenLayout == SIM_LAYOUT_HORIZONTAL) {
        *width = 1024;
        *height = 384;
    } else if (o->screenLayout == SIM_LAYOUT_LARGE) {
        *width = 1536;
        *height = 768;
    } else {
        *width = 512;
        *height = 768;
    }
}

void SIM_InitHost()
{
    // Mesa's software renderer would keep a rendering thread per core for
    // work that one thread does in far less than a frame: the 2D picture,
    // and 3D at the scale it chooses. A player's finer scale, or a count
    // set in the environment, keeps its threads.
    if (SIM_GetOptions()->internalResolutionScale == SIM_RENDER_SCALE_AUTO
        || SIM_GetOptions()->internalResolutionScale == 1) {
        setenv("LP_NUM_THREADS", "0", 0);
    }
    StartVideo();
    SIM_OpenAudio(44100);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const SimOptions *options = SIM_GetOptions();
    int width = 0;
    int height = 0;
    SIM_ComputeWindowSize(options, std::getenv("SteamDeck"), &width, &height);
    char title[64];
    SIM_BuildWindowTitle(title, sizeof title);
    sWindowTitle = title;

    sWindow = SDL_CreateWindow(title, 100, 100, width, height,
        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    if (sWindow == nullptr) {
        std::printf("The window could not be created: %s\n", SDL_GetError());
        SIM_Quit(SIM_EXIT_ERROR);
    }
    SDL_GLContext context = SDL_GL_CreateContext(sWindow);
    if (context == nullptr) {
        std::printf("No OpenGL 4.2 core context: %s\n", SDL_GetError());
        SIM_Quit(SIM_EXIT_ERROR);
    }
    SDL_GL_SetSwapInterval(options->vsyncInterval);
    SIM_InitGlContextOwner(sWindow, context);
    if (options->fullScreen) {
        SDL_SetWindowFullscreen(sWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    if (!SIM_LoadGlFunctions()) {
        std::printf("The OpenGL driver lacks functions this program needs\n");
        SIM_Quit(SIM_EXIT_ERROR);
    }
    SDL_GL_GetDrawableSize(sWindow, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(IgnoreGlMessage, nullptr);

    CreatePresentationResources();
    SDL_GL_SwapWindow(sWindow);
    SIM_DebugUi_Init(sWindow, context);
    SIM_StartFrameClock();
}

SDL_Window *SIM_GetWindow()
{
    return sWindow;
}

void SIM_SetWindowIcon(const u8 *rgba, int width, int height)
{
    if (sWindow == nullptr) {
        return;
    }
    SDL_Surface *surface = SDL_CreateRGBSurfaceFrom(const_cast<u8 *>(rgba), width, height, 32, width * 4,
        0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (surface == nullptr) {
        return;
    }
    SDL_SetWindowIcon(sWindow, surface);
    SDL_FreeSurface(surface);
}

void SIM_SetWindowTitle(const char *title)
{
    sWindowTitle = title;
    if (sWindow != nullptr) {
        SDL_SetWindowTitle(sWindow, title);
    }
}

const char *SIM_GetWindowTitle()
{
    return sWindowTitle.c_str();
}

u32 SIM_GetRenderProgram()
{
    return s3dProgram;
}

int SIM_GetRenderScale()
{
    return WantedScale();
}

void SIM_ResizeRenderTarget()
{
    if (sTarget.scale != 0 && sTarget.scale != WantedScale()) {
        AllocateTargetStorage();
    }
}

void SIM_Bind3dTarget(bool mainOnTop)
{
    MakeTarget();
    int scale = sTarget.scale;
    glBindFramebuffer(GL_FRAMEBUFFER, sTarget.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, sTarget.depthStencil);
    glViewport(0, mainOnTop ? 192 * scale : 0, 256 * scale, 192 * scale);
    glUseProgram(s3dProgram);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    sTarget.bound = true;
}

bool SIM_Has3dTarget()
{
    return sTarget.scale != 0;
}

void SIM_Prepare3dDraw()
{
    if (!sTarget.bound) {
        SIM_Bind3dTarget((DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0);
    }
    sTarget.drawn = true;
}

void SIM_Note3dTargetUnbound()
{
    sTarget.bound = false;
}

void SIM_Clear3dTargetIfDrawn()
{
    if (sTarget.scale == 0 || !sTarget.drawn) {
        return;
    }
    if (!sTarget.bound) {
        SIM_Bind3dTarget((DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0);
    }
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sTarget.drawn = false;
}

u32 SIM_Get3dFrameTexture()
{
    MakeTarget();
    // Whoever asks for it may draw into it.
    sTarget.drawn = true;
    return sTarget.colour;
}

bool SIM_Read3dFrame(bool mainOnTop, u32 *image)
{
    if (sTarget.scale == 0) {
        return false;
    }
    int scale = sTarget.scale;
    int firstRow = mainOnTop ? 192 : 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sTarget.framebuffer);
    if (scale > 1) {
        // One texel per screen pixel, the one at its centre.
        if (sTarget.resolveFramebuffer == 0) {
            glGenFramebuffers(1, &sTarget.resolveFramebuffer);
            glGenTextures(1, &sTarget.resolveColour);
            glBindTexture(GL_TEXTURE_2D, sTarget.resolveColour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 384, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sTarget.resolveFramebuffer);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sTarget.resolveColour, 0);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sTarget.resolveFramebuffer);
        glBlitFramebuffer(0, firstRow * scale, 256 * scale, (firstRow + 192) * scale, 0, firstRow, 256, firstRow + 192,
            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sTarget.resolveFramebuffer);
        sTarget.bound = false;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, firstRow, 256, 192, GL_RGBA, GL_UNSIGNED_BYTE, image + firstRow * 256);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

void SIM_InitGlContextOwner(SDL_Window *window, void *context)
{
    sOwner.window = window;
    sOwner.context = context;
    sOwner.owner = std::this_thread::get_id();
    if (sOwner.mutex == nullptr) {
        sOwner.mutex = new std::mutex;
    }
}

bool SIM_AcquireGlContext()
{
    if (sOwner.mutex == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(*sOwner.mutex);
    std::thread::id self = std::this_thread::get_id();
    if (sOwner.window == nullptr || sOwner.context == nullptr
        || (sOwner.owner != self && sOwner.owner != std::thread::id {})) {
        return false;
    }
    if (SDL_GL_GetCurrentContext() != sOwner.context && SDL_GL_MakeCurrent(sOwner.window, sOwner.context) != 0) {
        std::fprintf(stderr, "libDovrick SIM: OpenGL context acquisition failed: %s\n", SDL_GetError());
        return false;
    }
    sOwner.owner = self;
    return true;
}

bool SIM_ReleaseGlContext()
{
    if (sOwner.mutex == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(*sOwner.mutex);
    if (sOwner.context == nullptr || sOwner.owner == std::thread::id {}) {
        return true;
    }
    if (sOwner.owner != std::this_thread::get_id()) {
        return false;
    }
    if (SDL_GL_GetCurrentContext() == sOwner.context && SDL_GL_MakeCurrent(sOwner.window, nullptr) != 0) {
        return false;
    }
    sOwner.owner = std::thread::id {};
    return true;
}

void SIM_ReadWindowPixels(int *width, int *height, u8 *rgba, int capacity)
{
    if (SIM_IsPictureInWindowSurface()) {
        SIM_ReadWindowSurface(width, height, rgba, capacity);
        return;
    }
    SDL_GL_GetDrawableSize(sWindow, width, height);
    if (static_cast<long long>(*width) * *height * 4 > capacity) {
        *width = 0;
        *height = 0;
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, *width, *height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
