// The globe's frame in its view (the control step and the drawing of the
// globe, the pointer and every marked place) with 0, 256 and 1,024 marked
// places, on the headless renderer over the synthetic data tree; the
// counters are the frame's p50 and p99 and the geometry records posted in
// a frame.
#include "game/online/globe/globe_app.h"
#include "game/online/globe/globe_internal.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/frame_percentiles.h"
#include "support/geometry_recorder.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tests/game/online/globe/globe_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

void Frame(Process *process)
{
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void BM_Globe_ViewFrame(benchmark::State &state)
{
    const u32 marked = static_cast<u32>(state.range(0));
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    test::WriteGlobeDataTree();
    // 1,100 countries: the list holds its full 1,024 places.
    std::vector<std::vector<u8>> places(19);
    places[GLOBE_COUNTRY_MEMBER] = test::GlobeCountryMember(1'100);
    test::WriteDataFile(Archive_GetPath(GLOBE_PLACE_ARCHIVE), test::BuildArchive(places));
    SaveData *save = test::StartSaveContainer();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    SysTask_InitSystemLists();
    test::ReleaseAllInput();
    GlobeData_SetOwnPlace(SaveData_GetGlobeData(save), 12, 0);
    Process *process = Process_Create(&Globe_ProcessTemplate, save, HEAP_ID_APPLICATION);
    for (int i = 0; i < 200 && (GlobeApp_GetRunning() == nullptr || GlobeApp_GetRunning()->state != 15); i++) {
        Frame(process);
    }
    GlobeApp *app = GlobeApp_GetRunning();
    if (app == nullptr || app->state != 15 || app->places.count != GLOBE_PLACE_MAX) {
        state.SkipWithError("the globe's view was not reached with its places");
        return;
    }
    // Marks as the block cannot hold them (countries past 255): the
    // drawing's cost by count alone.
    for (u32 i = 0; i < app->places.count; i++) {
        app->places.places[i].mark = static_cast<u16>(i < marked ? 1 + i % 3 : 0);
    }
    std::vector<double> times;
    u32 records = 0;
    for (auto _ : state) {
        test::GeometryRecorder recorder;
        const auto start = std::chrono::steady_clock::now();
        Frame(process);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        records = static_cast<u32>(recorder.Commands().size());
    }
    test::ReportFramePercentiles(state, times);
    state.counters["geometry_records"] = records;
    state.counters["marks_drawn"] = app->drawnMarks;
    test::HoldButtons({ SIM_BUTTON_B });
    for (int i = 0; i < 120 && GlobeApp_GetRunning() != nullptr; i++) {
        Frame(process);
    }
    test::ReleaseAllInput();
    Process_Free(process);
}

BENCHMARK(BM_Globe_ViewFrame)->Arg(0)->Arg(256)->Arg(1024)->Iterations(300);

} // namespace
