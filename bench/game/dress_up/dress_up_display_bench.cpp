// Four contest figures of 20 accessories each, as the judged stages show
// them (no backdrop, side by side, the creature's feet on one line),
// updated and drawn every frame. Counters: the game's CPU per frame
// (game_cpu_us) against the 16.6 ms host frame, the host's composition and
// drawing (host_cpu_us), and the heap each figure takes (figure_bytes).
// With a display (DISPLAY set, e.g. under xvfb-run) frames go through the
// real renderer in a window; without one the label says headless.
#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/clip_graphics.h"
#include "game/dress_up/dress_up_display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "soft_sprite/soft_sprite.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/dress_up_data.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace {

constexpr u32 kFigures = 4;
constexpr u32 kHeap = 14;

bool OpenWindow()
{
    static bool open = false;
    if (open) {
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    test::TempDir boot;
    test::WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("dress_up_display_bench");
    SIM_CreateRenderer();
    SIM_InitHost();
    open = true;
    return true;
}

u64 ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<u64>(now.tv_sec) * 1'000'000'000u + static_cast<u64>(now.tv_nsec);
}

void BM_DressUpDisplay_FourContestFigures(benchmark::State &state)
{
    const bool window = OpenWindow();
    test::TempDir dir;
    test::ResetDisplayHardware();
    if (window) {
        SIM_CreateRenderer();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
    }
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteDressUpScene({ 25 });
    // The figures' creatures are rebuilt with their species' names.
    test::WriteCreatureDataTree(test::SpeciesFields {});
    Heap_Create(3, kHeap, 0x100000);
    // The caller's screens: the 3D layer and the frame VRAM managers.
    ClipGraphics screens {};
    ClipGraphics_SetUpScreens(&screens, kHeap);
    const CreatureRecord creature = test::MakeCreature({ .species = 25 });
    ContestPhoto photo {};
    std::vector<test::PhotoClipSpec> clips;
    for (u32 slot = 0; slot < CONTEST_PHOTO_CLIPS; ++slot) {
        clips.push_back({ slot * 5, 72 + static_cast<s32>(slot % 5) * 20, 56 + static_cast<s32>(slot / 5) * 28,
            -1 - static_cast<s32>(slot) });
    }
    test::MakeContestPhoto(&photo, creature, 3, clips);
    const u32 freeBefore = Heap_GetFreeSize(kHeap);
    std::array<DressUpDisplay *, kFigures> figures {};
    for (u32 k = 0; k < kFigures; ++k) {
        const DressUpDisplayTemplate t { nullptr, 128, 104, kHeap };
        figures[k] = DressUpDisplay_NewFigureFromContestPhoto(&t, &photo);
        if (figures[k] == nullptr) {
            state.SkipWithError("a figure could not be made");
            return;
        }
        DressUpDisplay_SetScale(figures[k], 2048, 2048, 4096);
        DressUpDisplay_SetFeetPosition(figures[k], 32 + 64 * static_cast<s32>(k), 150, 0);
    }
    const u32 figureBytes = (freeBefore - Heap_GetFreeSize(kHeap)) / kFigures;
    u64 gameNs = 0;
    u64 hostNs = 0;
    u32 frame = 0;
    for (auto _ : state) {
        const u64 start = ThreadCpuNs();
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
        for (DressUpDisplay *figure : figures) {
            // The judged stages fade figures between full and dimmed colour.
            DressUpDisplay_SetColor(figure, (frame & 16) != 0 ? 0x7FFF : 9546);
            DressUpDisplay_Update(figure);
        }
        Render3D_RequestSwapBuffers(0, 0);
        Render3D_ProcessSwapRequest();
        for (DressUpDisplay *figure : figures) {
            DressUpDisplay_UploadToVram(figure);
        }
        ++frame;
        const u64 afterGame = ThreadCpuNs();
        if (window) {
            SIM_RunHostFrame();
            SIM_EndVBlank();
        } else {
            SIM_GetGeometryEngine()->deferredDrawCalls.clear();
        }
        gameNs += afterGame - start;
        hostNs += ThreadCpuNs() - afterGame;
    }
    for (DressUpDisplay *figure : figures) {
        DressUpDisplay_Delete(figure);
    }
    ClipGraphics_ReleaseScreens(&screens);
    Heap_Destroy(kHeap);
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["game_cpu_us"] = benchmark::Counter(static_cast<double>(gameNs) / 1e3, perFrame);
    state.counters["host_cpu_us"] = benchmark::Counter(static_cast<double>(hostNs) / 1e3, perFrame);
    state.counters["figure_bytes"] = figureBytes;
    state.SetLabel(window ? "real renderer" : "headless: no display");
}

BENCHMARK(BM_DressUpDisplay_FourContestFigures)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
