// The town map's V-blank routine while the information view redraws the
// block under the cursor each frame (its place name loaded inside it), on
// a synthetic world grid and block file. p50 and p99 are the counters.
#include "game/graphics/screen_wipe.h"
#include "game/menu_screens/town_map.h"
#include "game/menu_screens/town_map_args.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/town_map_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Times the V-blank callback by itself, with a redraw of the information view requested before
// each call. Frame drives the process through its start, the touch that opens the view and the
// exit at the end, but takes no part in the samples. The block record, the world cell and the
// player's position must agree on block 8 by 20.
void Frame(Process *process)
{
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void BM_TownMap_VBlankDuringInfoRedraw(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    test::TownMapWorld world;
    world.Set(8, 20, 3);
    test::TownMapBlockRecord record;
    record.x = 8;
    record.y = 20;
    record.textA = 1;
    record.textB = 2;
    test::WriteTownMapBlocks({ record });
    TownMapArgs args;
    std::memset(&args, 0, sizeof args);
    // At 32 units to a block, 256 and 640 put the player in block 8 by 20.
    args.playerX = 8 * 32;
    args.playerZ = 20 * 32;
    args.arrivals[7] = 1;
    Process *process = Process_Create(&TownMap_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int i = 0; i < 60 && (TownMap_GetRunning() == nullptr || TownMap_GetRunning()->step != TOWN_MAP_STEP_INPUT);
         i++) {
        Frame(process);
    }
    // One frame of touch, then release; the wait that follows gives the view up to 60 frames to
    // appear.
    test::SetTouch(120, 100, 1);
    Frame(process);
    test::ReleaseAllInput();
    for (int i = 0; i < 60 && TownMap_GetRunning() != nullptr && TownMap_GetRunning()->infoView == 0; i++) {
        Frame(process);
    }
    auto *map = const_cast<TownMap *>(TownMap_GetRunning());
    if (map == nullptr || map->infoView == 0) {
        state.SkipWithError("the information view was not reached");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        // These three writes stand outside the clock, so a sample holds the callback's work and
        // not the making of the request.
        map->infoRequested = true;
        map->infoBlock = map->block;
        map->infoMapId = static_cast<u32>(map->mapId);
        const auto start = std::chrono::steady_clock::now();
        VBlank_RunCallback();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorting turns the percentiles into plain index reads. With 5000 samples p50 is times[2500],
    // p99 is times[4950] and the worst is times[4999].
    std::sort(times.begin(), times.end());
    // With no samples, size() - 1 would wrap and back() would have no element to return.
    if (!times.empty()) {
        state.counters["p50_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        state.counters["worst_us"] = times.back();
    }
    // B is already down when the loop starts and is pressed again at the end of each pass, hence
    // the final release after it.
    test::HoldButtons({ SIM_BUTTON_B });
    for (int i = 0; i < 120 && TownMap_GetRunning() != nullptr; i++) {
        Frame(process);
        test::ReleaseAllInput();
        Frame(process);
        test::HoldButtons({ SIM_BUTTON_B });
    }
    test::ReleaseAllInput();
    Process_Free(process);
}

BENCHMARK(BM_TownMap_VBlankDuringInfoRedraw)->Iterations(5000);

} // namespace
