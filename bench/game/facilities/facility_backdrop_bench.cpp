// Scene 10's moving background: one frame that flips its tile frame (a
// 64 KiB tile upload and a 4 KiB tilemap) and loads a cycled palette.
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/facility_room_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

namespace {

constexpr u32 kFieldHeapSize = 0x38000;
// The tile frame flips every 13th frame; each timed frame is a flip.
constexpr int kFlipFrames = 13;

void Silent(const char *) {}

struct SceneTen {
    test::TempDir dir;
    FacilityAppArgs args {};
    FacilitySystem system {};
    FacilitySceneBgAnim *anim = nullptr;

    SceneTen()
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, FACILITY_HEAP, kFieldHeapSize);
        test::WriteWindowFrameArchive();
        test::WriteLetterFontArchive();
        test::WriteFacilityRoomArchives();
        GameLog_SetSink(GAME_LOG_SCRIPT, Silent);
        GameLog_SetSink(GAME_LOG_GRAPHICS, Silent);
        args.sceneId = 9; // a room without its own backdrop: the benchmark runs the one it makes
        system.args = &args;
        FacilitySystem_ClearActors(&system);
        FacilitySystem_CreateScene(&system);
        PaletteData *palette = PaletteData_New(FACILITY_SCENE_HEAP);
        PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, FACILITY_SCENE_HEAP);
        anim = FacilitySceneBgAnim_Create(FacilityScene_GetBgConfig(system.scene), palette);
        palette_ = palette;
    }
    ~SceneTen()
    {
        FacilitySceneBgAnim_Free(anim);
        PaletteData_Free(palette_);
        FacilitySystem_DestroyScene(&system);
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
    }

private:
    PaletteData *palette_ = nullptr;
};

void BM_SceneTenFlipFrame(benchmark::State &state)
{
    SceneTen scene;
    // Up to the frame before a flip, outside the timing.
    for (int i = 0; i < kFlipFrames - 1; i++) {
        FacilityScene_RunBgAnimFrame(scene.anim);
    }
    for (auto _ : state) {
        FacilityScene_RunBgAnimFrame(scene.anim);
        state.PauseTiming();
        for (int i = 0; i < kFlipFrames - 1; i++) {
            FacilityScene_RunBgAnimFrame(scene.anim);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<s64>(state.iterations()) * 65536);
}
BENCHMARK(BM_SceneTenFlipFrame);

} // namespace

BENCHMARK_MAIN();
