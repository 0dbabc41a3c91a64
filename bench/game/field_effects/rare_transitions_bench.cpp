// The special transitions' per-frame CPU on one core. Capture loop: one
// frame of the lists while transition 25 runs its motion blur (restarted
// when it ends); target under 0.1 ms a frame. Particle screen: one frame of
// update and draw with the three emitters of archive 112's member 107 live
// (re-emitted when they end); target under 2 ms a frame.
// With a display (DISPLAY set, e.g. under xvfb-run) every frame also swaps,
// composes and draws through the real renderer in the window; without one
// the figures are headless (3D commands posted, not rasterised) and the
// label says so. The counters split each frame's CPU into the game's part
// (game_cpu_us, what the targets bound) and the host's composition and
// drawing (host_cpu_us).
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/particle_screen.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "os/os_irq.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/encounter_full_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

bool sWindowOpen;

// The window opens once for the process, small, unscaled and unpaced.
bool OpenWindow()
{
    if (sWindowOpen) {
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    test::TempDir boot;
    test::WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("rare_transitions_bench");
    SIM_CreateRenderer();
    SIM_InitHost();
    sWindowOpen = true;
    return true;
}

const char *RendererLabel()
{
    return sWindowOpen ? "real renderer" : "headless: no display";
}

u64 ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<u64>(now.tv_sec) * 1'000'000'000u + static_cast<u64>(now.tv_nsec);
}

// Thread CPU spent in the game's part of the frames and in the host's.
struct CpuSplit {
    u64 gameNs = 0;
    u64 hostNs = 0;
};

CpuSplit sSplit;

void ReportSplit(benchmark::State &state, const CpuSplit &split)
{
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["game_cpu_us"] = benchmark::Counter(static_cast<double>(split.gameNs) / 1e3, perFrame);
    state.counters["host_cpu_us"] = benchmark::Counter(static_cast<double>(split.hostNs) / 1e3, perFrame);
    state.SetLabel(RendererLabel());
}

void RunHostFrame()
{
    SIM_RunHostFrame();
    SIM_EndVBlank();
}

struct BenchField {
    BenchField()
    {
        OpenWindow();
        test::ResetDisplayHardware();
        SIM_SetTextureImageBanks(0);
        SIM_SetTexturePaletteBanks(0);
        SIM_CreateRenderer();
        if (sWindowOpen) {
            SIM_SetUpRenderer(SIM_GetRenderProgram());
        }
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Render3D_ClearSwapRequest();
        // The window's V-blank runs the interrupt list, as the program's does.
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        HBlank_ClearCallback();
        Heap_Create(HEAP_ID_APPLICATION, ENCOUNTER_HEAP, 0x80000);
        test::WriteEncounterFullArchive();
        field->mapContext = map.get();
        field->camera = Camera_New(HEAP_ID_APPLICATION);
        Camera_SetDistance(600 << 12, field->camera);
        hblank = FieldHBlank_New(HEAP_ID_APPLICATION);
        map->hblank = hblank;
        FieldHBlank_Start(hblank);
    }

    ~BenchField()
    {
        ScreenWipe_Abort();
        SysTask_RunList(SysTask_GetVBlankList());
        FieldHBlank_Free(hblank);
        HBlank_ClearCallback();
        Camera_Free(field->camera);
    }

    static void Frame()
    {
        const u64 start = ThreadCpuNs();
        SysTask_RunList(SysTask_GetMainList());
        u64 hostNs = 0;
        if (sWindowOpen) {
            Render3D_ProcessSwapRequest();
            ScreenWipe_Update();
            const u64 hostStart = ThreadCpuNs();
            // The interrupt list runs in the V-blank raised here: counted with the host.
            RunHostFrame();
            hostNs = ThreadCpuNs() - hostStart;
            VBlank_RunCallback();
        } else {
            SysTask_RunList(SysTask_GetIrqList());
            ScreenWipe_Update();
        }
        SysTask_RunList(SysTask_GetVBlankList());
        const u64 totalNs = ThreadCpuNs() - start;
        sSplit.hostNs += hostNs;
        sSplit.gameNs += totalNs - hostNs;
    }

    // The particle screen's frame as the versus transition runs it.
    static void ParticleFrame()
    {
        const u64 start = ThreadCpuNs();
        if (!sWindowOpen) {
            Render3D_ResetGeometry();
        }
        ParticleScreen_Update();
        ParticleScreen_Draw();
        u64 hostNs = 0;
        if (sWindowOpen) {
            Render3D_RequestSwapBuffers(0, 0);
            Render3D_ProcessSwapRequest();
            const u64 hostStart = ThreadCpuNs();
            RunHostFrame();
            hostNs = ThreadCpuNs() - hostStart;
            VBlank_RunCallback();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        const u64 totalNs = ThreadCpuNs() - start;
        sSplit.hostNs += hostNs;
        sSplit.gameNs += totalNs - hostNs;
    }

    std::unique_ptr<FieldSystem> field = std::make_unique<FieldSystem>();
    std::unique_ptr<FieldMapContext> map = std::make_unique<FieldMapContext>();
    FieldHBlank *hblank = nullptr;
};

void BM_CameraCuts_Frame(benchmark::State &state)
{
    test::TempDir dir;
    BenchField bench;
    s32 done = 1;
    sSplit = {};
    for (auto _ : state) {
        if (done == 1) {
            EncounterEffect_Start(25, bench.field.get(), &done);
        }
        BenchField::Frame();
    }
    ReportSplit(state, sSplit);
    while (done != 1) {
        BenchField::Frame();
    }
}
BENCHMARK(BM_CameraCuts_Frame)->Unit(benchmark::kMicrosecond);

void BM_ParticleScreen_Frame(benchmark::State &state)
{
    test::TempDir dir;
    BenchField bench;
    ArchiveHandle *archive = Archive_Open(ENCOUNTER_EFFECT_ARCHIVE, ENCOUNTER_HEAP);
    ParticleScreen_Init(bench.field.get());
    ParticleScreen_Go();
    for (int i = 0; i < 3; ++i) {
        BenchField::Frame();
    }
    ParticleScreen_LoadParticles(archive, 107);
    BenchField::Frame();
    ParticleScreen_Emit(3);
    sSplit = {};
    for (auto _ : state) {
        if (ParticleScreen_IsIdle() == 1) {
            ParticleScreen_Emit(3);
        }
        BenchField::ParticleFrame();
    }
    ReportSplit(state, sSplit);
    ParticleScreen_FreeParticles();
    ParticleScreen_Free();
    Archive_Close(archive);
}
BENCHMARK(BM_ParticleScreen_Frame)->Unit(benchmark::kMicrosecond);

} // namespace
