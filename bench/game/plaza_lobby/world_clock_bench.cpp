// One world clock frame with every one of its 1,024 places marked: the
// globe, the centre mark and 1,024 markers drawn, composed by the shader
// compositor (argument 0) or the CPU compositor (1). Counters: the game's
// CPU per frame (game_cpu_us, the frame step and the drawing) and the
// host's (host_cpu_us, geometry, rasterising and composing), against the
// 16.7 ms frame. Without a display (DISPLAY unset) the host frame is
// skipped and the label says headless.
#include "game/plaza_lobby/attractions/world_clock.h"

#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "sim/g2/sim_compositor.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tests/game/online/globe/globe_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

// Returns whether there is a host window. Both arguments run in one process, so the static flag
// keeps the second from booting the host again; with DISPLAY unset it stays false and each call
// returns false.
bool OpenWindow()
{
    static bool open = false;
    if (open) {
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    // Holds the configuration just for the boot and is gone on return, before the benchmark makes
    // the directory for its archives.
    test::TempDir boot;
    test::WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("world_clock_bench");
    SIM_CreateRenderer();
    SIM_InitHost();
    open = true;
    return true;
}

// Counts only what this thread executes, so time spent waiting, or work on other threads, does not
// show in the counters.
u64 ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<u64>(now.tv_sec) * 1'000'000'000u + static_cast<u64>(now.tv_nsec);
}

// The game's half of a frame, in an order that matters: input is read before the process that acts
// on it, the main and print tasks follow the process, and the swap is processed once they have
// run.
void GameFrame(Process *process)
{
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    ScreenWipe_Update();
}

// The other half of a frame. The VBlank callback and tasks run with or without a window, so the
// clock gets through its states headless too; only the rendering is left out.
void HostFrame(bool window)
{
    if (window) {
        SIM_RunHostFrame();
        SIM_EndVBlank();
    } else {
        // Nothing renders these calls without a window, so they are dropped each frame rather than
        // left to accumulate.
        SIM_GetGeometryEngine()->deferredDrawCalls.clear();
    }
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void BM_WorldClock_FrameWith1024Markers(benchmark::State &state)
{
    const bool window = OpenWindow();
    test::TempDir dir;
    test::ResetDisplayHardware();
    if (window) {
        // Chosen before the renderer is created again and set up, so that each run has a renderer
        // made under its own compositor.
        SIM_SetCompositor(state.range(0) == 0 ? SIM_COMPOSITOR_SHADER : SIM_COMPOSITOR_CPU);
        SIM_CreateRenderer();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
    }
    test::ResetTextSystems();
    ScreenWipe_Abort();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::GlobeMessageBanks());
    // 1,100 countries: the table holds its full 1,024 places.
    std::vector<std::vector<u8>> places(19);
    // Of the archive's 19 members only this one has content; the others are empty. 1,100 is
    // deliberately more than the table's 1,024 places, so the table fills to its limit.
    places[WORLD_CLOCK_COUNTRY_MEMBER] = test::GlobeCountryMember(1'100);
    test::WriteDataFile(Archive_GetPath(WORLD_CLOCK_PLACE_ARCHIVE), test::BuildArchive(places));
    std::vector<std::vector<u8>> art(20, std::vector<u8>(4));
    // Members 0 to 3 are replaced by models: the own marker, the shared marker, the centre mark
    // and the globe. The other sixteen keep four zero bytes each.
    art[0] = test::GlobeSquareModel("here", 3, 38, test::kGlobeOwnColour);
    art[1] = test::GlobeSquareModel("shared", 3, 38, test::kGlobeMetColour);
    art[2] = test::GlobeSquareModel("centre", 1, 44, 0x7FFF);
    art[3] = test::GlobeBallModel();
    test::WriteDataFile(Archive_GetPath(WORLD_CLOCK_ARCHIVE), test::BuildArchive(art));
    SaveData *save = test::StartSaveContainer();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    SysTask_InitSystemLists();
    // Released before the input system starts, so no button or touch is held when the clock opens.
    test::ReleaseAllInput();
    Input_Init();
    LobbyWorldClockArgs args { nullptr, save, LobbyTime_Make(12, 0, 0), nullptr };
    Process *process = Process_Create(&WorldClock_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    WorldClockView view {};
    // Runs whole frames, both halves, until the clock reports main state 2, for 60 frames at most.
    // A result of 0 from WorldClock_GetView means there is no view yet, and the state is then not
    // looked at.
    for (int i = 0; i < 60 && (WorldClock_GetView(&view) == 0 || view.mainState != 2); i++) {
        GameFrame(process);
        HostFrame(window);
    }
    // The loop also ends when its 60 frames are used up, so the condition is tested again to tell
    // that case from success.
    if (WorldClock_GetView(&view) == 0 || view.mainState != 2) {
        state.SkipWithError("the clock did not reach its running state");
        return;
    }
    // Done once the clock is running and before the timed loop, so the warm-up frames are not
    // measured and the marking itself is not timed.
    WorldClock_MarkEveryPlaceForTests();
    u64 gameNs = 0;
    u64 hostNs = 0;
    for (auto _ : state) {
        const u64 start = ThreadCpuNs();
        GameFrame(process);
        const u64 afterGame = ThreadCpuNs();
        HostFrame(window);
        // Game time stops before HostFrame is entered, so the VBlank callback and its tasks fall
        // under the host's time, even headless.
        gameNs += afterGame - start;
        hostNs += ThreadCpuNs() - afterGame;
    }
    // The view was last filled before the places were marked, so it is fetched again, while the
    // process is still alive, for the number of markers actually drawn.
    WorldClock_GetView(&view);
    state.counters["markers"] = view.markersDrawn;
    Process_End(process);
    Process_Free(process);
    const auto perFrame = benchmark::Counter::kAvgIterations;
    // The total goes from nanoseconds to microseconds here and is divided by the iterations in the
    // report: 600,000,000 ns over 300 frames gives 2,000.
    state.counters["game_cpu_us"] = benchmark::Counter(static_cast<double>(gameNs) / 1e3, perFrame);
    state.counters["host_cpu_us"] = benchmark::Counter(static_cast<double>(hostNs) / 1e3, perFrame);
    // The window is tested first, since without one the argument did not select a compositor.
    state.SetLabel(!window ? "headless" : state.range(0) == 0 ? "shader compositor" : "CPU compositor");
}

} // namespace

// Each argument is a full run of 300 timed frames with its own setup; only the window is shared
// between them.
BENCHMARK(BM_WorldClock_FrameWith1024Markers)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);
