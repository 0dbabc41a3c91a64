#include "support/title_run.h"

#include "game/field/map/map_header.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/main_loop.h"
#include "game/system/save/save_data.h"
#include "gx/gx_reset.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "sim/sim_pxi.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace test {

namespace {

constexpr const char *kProgramName = "zul-title";
// The save screens' message window: base tile 365, 27 tiles wide.
constexpr u32 kMessageWindowTile = 365;
constexpr u32 kMessageWindowWidth = 27;

struct Script {
    TitleRunOptions options;
    const std::vector<TitleStage> *stages;
    size_t stage;
    int readyFor;
    int frame;
    int releaseAt;
    bool mouseDown;
    int touchUntil; // without a window: the pen is down before this frame
    u16 touchX;
    u16 touchY;
};

Script sScript;

[[noreturn]] void EndChild(int code)
{
    std::fflush(stdout);
    _exit(code);
}

// The mouse's button pressed or released at the window's point over the
// lower screen's (x, y), as the host lays the screens out; without a window,
// the touch register as the host would set it.
void PushMouseButton(Uint32 type, u16 x, u16 y)
{
    if (SIM_GetWindow() == nullptr) {
        SetTouch(x, y, type == SDL_MOUSEBUTTONDOWN ? 1 : 0);
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(SIM_GetWindow(), &w, &h);
    const SimOptions *o = SIM_GetOptions();
    const SimRect lower = SIM_ComputeLowerScreen(SIM_ComputePicture(w, h, o->screenLayout), o->screenLayout,
        o->swapScreens != 0);
    SDL_Event e {};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(SIM_GetWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = lower.left + x * (lower.right - lower.left) / 256;
    e.button.y = lower.top + y * (lower.bottom - lower.top) / 192;
    SDL_PushEvent(&e);
}

void RunHostFrame(const Script &s)
{
    if (s.options.window) {
        SIM_RunHostFrame();
    } else {
        OS_RunHostFrameIrqs();
    }
    // Without a window nothing feeds the panel but the script.
    if (s.frame < s.touchUntil) {
        SetTouch(s.touchX, s.touchY, 1);
    } else if (s.frame == s.touchUntil) {
        SetTouch(0, 0, 0);
    }
}

void ScriptHostFrame()
{
    Script &s = sScript;
    s.frame++;
    if (s.frame == 1 && s.options.setLoadFlags) {
        SetSaveLoadFlags(Main_GetArgs()->saveData, s.options.loadFlags);
    }
    if (s.frame == s.releaseAt) {
        if (s.mouseDown) {
            PushMouseButton(SDL_MOUSEBUTTONUP, 0, 0);
            s.mouseDown = false;
        }
        ReleaseAllInput();
    }
    if (s.stage == s.stages->size()) {
        // A reset ends the child when the program re-executes itself.
        if (s.stages->empty() || !s.stages->back().resets) {
            std::printf("script done\n");
            EndChild(0);
        }
        if (s.frame > s.options.maxFrames) {
            std::printf("the reset never came\n");
            EndChild(3);
        }
        RunHostFrame(s);
        return;
    }
    if (s.options.everyFrame) {
        s.options.everyFrame();
    }
    const TitleStage &stage = (*s.stages)[s.stage];
    if (stage.meanwhile) {
        stage.meanwhile();
    }
    s.readyFor = stage.ready() ? s.readyFor + 1 : 0;
    if (s.readyFor >= stage.settle) {
        std::printf("stage %s\n", stage.name.c_str());
        if (stage.act) {
            stage.act();
        }
        s.stage++;
        s.readyFor = 0;
    }
    if (s.frame > s.options.maxFrames) {
        std::printf("stage %s never came\n", stage.name.c_str());
        EndChild(3);
    }
    RunHostFrame(s);
}

ChildResult RunOneChild(const TitleRunOptions &options, const std::vector<TitleStage> &stages)
{
    return ForkRun([&]() -> int {
        // Whole lines: the game's own reports on stderr come between them,
        // never inside one.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        if (options.window) {
            // As OpenCaptureWindow, under the program's own name.
            WriteFile("sim_config.ini",
                "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n"
                    + options.simConfig);
            SIM_BootFiles(kProgramName);
            SIM_InitHost();
            // As the program's own start-up, so that 3D screens draw.
            SIM_SetUpRenderer(SIM_GetRenderProgram());
            SDL_SetEventFilter(DropFocusChanges, nullptr);
        } else {
            if (!options.simConfig.empty()) {
                WriteFile("sim_config.ini", options.simConfig);
            }
            SIM_BootFiles(kProgramName);
        }
        if (options.radio) {
            SIM_StartInterProcessor();
        } else if (options.pxiChannel) {
            StartPxiChannelInChild();
        } else {
            PXI_InitRings();
        }
        SIM_ResetHardwareImages();
        // As the program's entry: the display library's bookkeeping too.
        GX_ResetHardwareImages();
        // A new process finds its tables in the program files written for it,
        // never the ones an earlier test in this program used.
        MapHeader_ForgetTables();
        if (!options.argvProbe.empty()) {
            setenv(kArgvProbeVariable, options.argvProbe.c_str(), 1);
        }
        sScript = Script { options, &stages, 0, 0, 0, 0, false };
        OS_SetHostFrameHook(ScriptHostFrame);
        Port_RunGame();
    }, options.timeoutSeconds);
}

} // namespace

ChildResult RunTitleScript(const TitleRunOptions &options, const std::vector<TitleStage> &stages)
{
    if (options.writeTree) {
        options.writeTree();
    } else {
        WriteTitleDataTree();
    }
    if (options.beforeStart) {
        options.beforeStart();
    }
    ChildResult all;
    size_t first = 0;
    while (first < stages.size() || first == 0) {
        size_t last = first;
        while (last + 1 < stages.size() && !stages[last].resets) {
            last++;
        }
        const bool resets = last < stages.size() && stages[last].resets;
        TitleRunOptions child = options;
        if (resets && child.argvProbe.empty()) {
            child.argvProbe = std::filesystem::absolute("restart_probe.txt").string();
        }
        if (!child.argvProbe.empty()) {
            std::filesystem::remove(child.argvProbe);
        }
        const std::vector<TitleStage> part(stages.begin() + static_cast<std::ptrdiff_t>(first),
            stages.begin() + static_cast<std::ptrdiff_t>(std::min(last + 1, stages.size())));
        ChildResult result = RunOneChild(child, part);
        all.exited = result.exited;
        all.exitCode = result.exitCode;
        all.signal = result.signal;
        all.output += result.output;
        // A reset re-executes the program, which the probe ends at once.
        const std::string probe = resets ? ReadFile(child.argvProbe) : std::string();
        if (!resets || !result.exited || result.exitCode != 0 || probe.empty() || last + 1 >= stages.size()) {
            break;
        }
        all.output += "restarted as " + probe.substr(0, probe.find('\n')) + "\n";
        first = last + 1;
    }
    return all;
}

void WriteSavedGame(s32 mapId, s32 warpId, s32 x, s32 z, s32 direction, const std::function<void(SaveData *)> &edit)
{
    ChildResult child = ForkRun([&]() -> int {
        SaveData *save = StartSaveContainer();
        *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)) = { mapId, warpId, x, z, direction };
        if (edit) {
            edit(save);
        }
        return SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 2;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

bool IsShowing(const ProcessTemplate &processTemplate)
{
    const Process *process = Main_GetCurrentProcess();
    return process != nullptr && process->steps.main == processTemplate.main && process->state == PROCESS_STATE_MAIN
        && ScreenWipe_IsDone();
}

u32 MessageWindowLetters()
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : CountWindowLetters(chars + kMessageWindowTile * 32, kMessageWindowWidth, 0);
}

void PressOnce(const std::vector<SimButton> &buttons)
{
    HoldFor(buttons, 1);
}

void HoldFor(const std::vector<SimButton> &buttons, int frames)
{
    HoldButtons(buttons);
    sScript.releaseAt = sScript.frame + frames;
}

void TouchOnce(u16 x, u16 y, int frames)
{
    if (!sScript.options.window) {
        sScript.touchX = x;
        sScript.touchY = y;
        sScript.touchUntil = sScript.frame + frames;
        return;
    }
    PushMouseButton(SDL_MOUSEBUTTONDOWN, x, y);
    sScript.mouseDown = true;
    sScript.releaseAt = sScript.frame + frames;
}

void TouchMoveTo(u16 x, u16 y)
{
    if (!sScript.options.window) {
        sScript.touchX = x;
        sScript.touchY = y;
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(SIM_GetWindow(), &w, &h);
    const SimOptions *o = SIM_GetOptions();
    const SimRect lower = SIM_ComputeLowerScreen(SIM_ComputePicture(w, h, o->screenLayout), o->screenLayout,
        o->swapScreens != 0);
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(SIM_GetWindow());
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = lower.left + x * (lower.right - lower.left) / 256;
    e.motion.y = lower.top + y * (lower.bottom - lower.top) / 192;
    SDL_PushEvent(&e);
}

void CompareScreenWithGolden(const std::string &testSource, const std::string &name)
{
    int result = CompareEachCompositorWithGolden(SIM_RunHostFrame, GoldenPath(testSource, name));
    std::printf("golden %s: %d\n", name.c_str(), result);
}

} // namespace test
