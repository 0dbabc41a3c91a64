// The plaza's 3D map with a full pool: 128 placed objects (every slot
// looping) and the nine rides, all in view, updated and drawn each frame as
// the room does, composed by the shader compositor (argument 0) or the CPU
// compositor (1). Counters: the game's CPU per frame (game_cpu_us, update
// and draw) and the host's (host_cpu_us, geometry, rasterising and
// composing), against the 16.7 ms frame. Without a display (DISPLAY unset)
// the host frame is skipped and the label says headless.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g3/g3_engine.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "sim/g2/sim_compositor.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/plaza3d_data.h"
#include "support/temp_dir.h"
#include "tex_vram/tex_vram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = FX_ONE;

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
    GX_VRAM_A | GX_VRAM_C, GX_VRAM_E };

// Returns whether there is a host window, opening it on the first call that can. The flag is
// static because the benchmark runs once per argument in the same process and the boot must not be
// repeated. Without DISPLAY it stays false and nothing of the host is started.
bool OpenWindow()
{
    static bool open = false;
    if (open) {
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    // This directory only has to last for the boot: it goes when the function returns, before the
    // benchmark makes its own.
    test::TempDir boot;
    // 256 by 384 holds two 256 by 192 screens, one above the other, at scale 1. The frame rate is
    // left uncapped so that frames are not held back to a display rate.
    test::WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("plaza_map3d_bench");
    SIM_CreateRenderer();
    SIM_InitHost();
    open = true;
    return true;
}

// CPU time of the calling thread, not wall time: waiting is not counted, and neither is work done
// on other threads.
u64 ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The seconds are widened before the multiplication, so the product is formed in 64 bits: 2 s
    // and 5 ns give 2,000,000,005.
    return static_cast<u64>(now.tv_sec) * 1'000'000'000u + static_cast<u64>(now.tv_nsec);
}

// Handed to Render3D_New as its setup callback. The 3D picture is shown through background layer 0
// of the main screen, so that layer has to be on.
void Setup3D()
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    GX_SetClearColor(0x6B5A, 0, 0x7FFF, 63, 0);
}

// A 16 x 8 block of lamp posts around the camera's target.
test::PlazaGrid FullFloor()
{
    test::PlazaGrid grid;
    for (u32 i = 0; i < 128; ++i) {
        // i runs along a row first: i = 0 marks column 9 of row 14, i = 16 column 9 of row 15 and
        // i = 127 column 24 of row 21.
        grid.Mark(9 + i % 16, 14 + i / 16, 24);
    }
    return grid;
}

void BM_PlazaMap3D_FullPoolsInView(benchmark::State &state)
{
    const bool window = OpenWindow();
    test::TempDir dir;
    test::ResetDisplayHardware();
    if (window) {
        // The compositor is chosen before the renderer is created again and set up, so each
        // argument starts from a renderer made under its own choice. Headless, the argument
        // changes nothing but the run's name.
        SIM_SetCompositor(state.range(0) == 0 ? SIM_COMPOSITOR_SHADER : SIM_COMPOSITOR_CPU);
        SIM_CreateRenderer();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
    }
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Display_SetVramBanks(&kBanks);
    GX_SetDisplaySelect(1);
    const BgGraphicsModes modes { 1, 0, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    Render3DState *render = Render3D_New(kHeap, 0, 2, 0, 4, Setup3D);
    test::WritePlazaMapArchive(FullFloor(), { { 1, test::PlazaResourceList() } });
    test::WritePlazaSceneArchive();
    PlazaMap *map = PlazaMap_Create(kHeap);
    PlazaMap3D *map3d = PlazaMap3D_Create(0, 0, map, kHeap, kHeap);
    PlazaCamera *camera = PlazaCamera_Create(kHeap);
    // A cell is 16 units wide, so the target is the corner of cell 17, 18. The lamp posts cover
    // columns 9 to 24 and rows 14 to 21, which puts that corner at the middle of the block.
    PlazaCamera_SetTarget(camera, 17 * 16 * kOne, 0, 18 * 16 * kOne);
    for (u32 ride = 0; ride < PLAZA_MAP3D_RIDE_COUNT; ++ride) {
        // The bases are three cells apart: ride 0 at 4 * 16 = 64 units, ride 8 at 28 * 16 = 448.
        // The shared offset puts them all at row 11, three rows before the first lamp posts.
        PlazaMap3D_SetRideBase(map3d, ride, (4 + static_cast<s32>(ride) * 3) * 16 * kOne);
        const FixedVec3 offset { 0, 0, 11 * 16 * kOne };
        PlazaMap3D_SetRideOffset(map3d, ride, &offset);
        PlazaMap3D_SetRideVisible(map3d, ride, 1);
    }
    u64 gameNs = 0;
    u64 hostNs = 0;
    for (auto _ : state) {
        const u64 start = ThreadCpuNs();
        PlazaMap3D_Update(map3d);
        Render3D_ResetGeometry();
        // The camera is updated between the geometry reset and the draw, so the map is drawn under
        // this frame's view.
        PlazaCamera_Update(camera);
        PlazaMap3D_Draw(map3d);
        Render3D_RequestSwapBuffers(0, 0);
        SysTask_RunList(SysTask_GetMainList());
        // The swap asked for above is processed after the main tasks and still within the game's
        // time, so the host part starts with the frame complete.
        Render3D_ProcessSwapRequest();
        const u64 afterGame = ThreadCpuNs();
        if (window) {
            SIM_RunHostFrame();
            SIM_EndVBlank();
        } else {
            // With no host frame to use them up, the draw calls are dropped here; otherwise they
            // would pile up from frame to frame.
            SIM_GetGeometryEngine()->deferredDrawCalls.clear();
        }
        SysTask_RunList(SysTask_GetVBlankList());
        gameNs += afterGame - start;
        // The VBlank tasks count as host time. In a headless run this counter therefore holds just
        // those tasks and the clearing above.
        hostNs += ThreadCpuNs() - afterGame;
    }
    // Read while the map still exists; it shows whether the pool really was full.
    state.counters["objects"] = PlazaMap3D_GetObjectCount(map3d);
    PlazaCamera_Delete(camera);
    PlazaMap3D_Delete(map3d);
    PlazaMap_Delete(map);
    Render3D_Free(render);
    Gfd_ResetVramHooks();
    // kAvgIterations divides the total by the iteration count: 1,200,000,000 ns are 1,200,000 us,
    // which over 600 frames reports 2,000.
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["game_cpu_us"] = benchmark::Counter(static_cast<double>(gameNs) / 1e3, perFrame);
    state.counters["host_cpu_us"] = benchmark::Counter(static_cast<double>(hostNs) / 1e3, perFrame);
    state.SetLabel(!window ? "headless" : state.range(0) == 0 ? "shader compositor" : "CPU compositor");
}

} // namespace

// Argument 0 runs first and opens the window, which the run with argument 1 then finds open.
BENCHMARK(BM_PlazaMap3D_FullPoolsInView)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);
