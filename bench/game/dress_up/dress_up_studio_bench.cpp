// The dress-up studio's worst frame: a full case (accessories 0-60 nine
// each, 61-99 one each, all 18 backdrops: 606 quads) and the creature,
// drawn through ClipGraphics_Draw while the player holds an accessory over
// the stage. Counters: the game's CPU per frame (game_cpu_us) against the
// 16.6 ms host frame, the host's composition and drawing (host_cpu_us),
// the quads drawn and the geometry the frame leaves for the renderer
// (its 280-byte geometry records). With a display (DISPLAY set, e.g.
// under xvfb-run) frames go through the real renderer in a window; without
// one the label says headless.
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "sim/g3/sim_geometry_command.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/dress_up_data.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

bool sWindowOpen;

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
    SIM_BootFiles("dress_up_studio_bench");
    SIM_CreateRenderer();
    SIM_InitHost();
    sWindowOpen = true;
    return true;
}

u64 ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<u64>(now.tv_sec) * 1'000'000'000u + static_cast<u64>(now.tv_nsec);
}

u64 GeometryBytes();

// The frame's game part; bytes (when given) gets the geometry it drew.
void GameFrame(Process *process, u64 *bytes = nullptr)
{
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    if (bytes != nullptr) {
        *bytes += GeometryBytes();
    }
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

u64 sRecords;

void CountRecord(const GeometryCommand *, void *)
{
    ++sRecords;
}

// The geometry records the frame drew so far, as the 3D path carries them.
u64 GeometryBytes()
{
    const u64 bytes = sRecords * sizeof(GeometryCommand);
    sRecords = 0;
    return bytes;
}

void BM_DressUpStudio_FullCaseFrame(benchmark::State &state)
{
    OpenWindow();
    test::TempDir dir;
    test::ResetDisplayHardware();
    if (sWindowOpen) {
        SIM_CreateRenderer();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
    }
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteDressUpScene({ 25 });
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    Input_Init();
    AccessoryCase accessoryCase {};
    AccessoryCase_Init(&accessoryCase);
    for (u32 id = 0; id < ACCESSORY_COUNT; ++id) {
        AccessoryCase_Add(&accessoryCase, id, id < ACCESSORY_COUNTED ? 9 : 1);
    }
    for (u32 backdrop = 0; backdrop < BACKDROP_COUNT; ++backdrop) {
        AccessoryCase_AddBackdrop(&accessoryCase, backdrop);
    }
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    Options options {};
    Options_Init(&options);
    DressUpPhoto photo {};
    DressUpPhoto_Clear(&photo);
    s32 result = 0;
    DressUpArgs args { &creature, &photo, &accessoryCase, &options, nullptr, nullptr, &result, 0 };
    Process *process = Process_Create(&DressUpStudio_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int i = 0; i < 200 && (DressUpStudio_GetRunning() == nullptr || DressUpStudio_GetRunning()->mainState != 6);
         ++i) {
        GameFrame(process);
        if (sWindowOpen) {
            SIM_RunHostFrame();
            SIM_EndVBlank();
        }
    }
    DressUpStudio *studio = DressUpStudio_GetRunning();
    if (studio == nullptr || studio->mainState != 6) {
        state.SkipWithError("the studio did not reach dressing");
        return;
    }
    // Every clip shown and an accessory held over the stage: the window on, all quads drawn.
    u32 quads = 0;
    for (u32 i = 0; i < studio->clips->count; ++i) {
        if (studio->clips->clips[i].quad != nullptr) {
            Sprite3D_SetDrawFlag(studio->clips->clips[i].quad, 1);
            ++quads;
        }
    }
    DressUpNode *held = studio->dressUpCase.pages[0].pages[0].next;
    s32 x = 0;
    s32 y = 0;
    DressUpNode_GetPosition(held, &x, &y);
    test::SetTouch(static_cast<u16>(x + 8), static_cast<u16>(y + 8), 1);
    GameFrame(process);
    SIM_SetGeometryObserver(CountRecord, nullptr);
    sRecords = 0;
    u64 gameNs = 0;
    u64 hostNs = 0;
    u64 bytes = 0;
    u32 step = 0;
    for (auto _ : state) {
        // The held accessory wanders over the stage and back.
        test::SetTouch(static_cast<u16>(150 + (step % 80)), static_cast<u16>(40 + (step % 60)), 1);
        ++step;
        const u64 start = ThreadCpuNs();
        GameFrame(process, &bytes);
        const u64 afterGame = ThreadCpuNs();
        if (sWindowOpen) {
            SIM_RunHostFrame();
            SIM_EndVBlank();
        } else {
            SIM_GetGeometryEngine()->deferredDrawCalls.clear();
        }
        gameNs += afterGame - start;
        hostNs += ThreadCpuNs() - afterGame;
    }
    SIM_SetGeometryObserver(nullptr, nullptr);
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["game_cpu_us"] = benchmark::Counter(static_cast<double>(gameNs) / 1e3, perFrame);
    state.counters["host_cpu_us"] = benchmark::Counter(static_cast<double>(hostNs) / 1e3, perFrame);
    state.counters["geometry_bytes"] = benchmark::Counter(static_cast<double>(bytes), perFrame);
    state.counters["quads"] = quads;
    state.SetLabel(sWindowOpen ? "real renderer" : "headless: no display");
    test::SetTouch(0, 0, 0);
}

BENCHMARK(BM_DressUpStudio_FullCaseFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
