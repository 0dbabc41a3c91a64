// The town map's V-blank routine while the information view redraws the
// block under the cursor each frame: its place name, the sign's graphics
// and picture loaded and its frame, name and texts drawn inside it, on a
// synthetic world grid, block file and archives 17, 36 and 38. p50, p99
// and the worst frame are the counters.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/menu_screens/town_map/town_map_args.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/frame_percentiles.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/town_map_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Brings the town map to its information view with a touch, then times the V-blank callback alone
// while a redraw is requested before each call. Frame is used only to reach that view and to leave
// it again. In the timed loop neither the process nor the task lists run, so the loop itself must
// set the request fields that the callback works from. The world cell, the block record and the
// player's position all name the same block, 8 by 20.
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
    test::WriteTownMapArchive();
    test::WriteSignBoardArchive();
    test::WriteWindowFrameArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { test::kTownMapTextBank, test::TownMapTextBank({ "A QUIET TOWN", "BY THE SEA" }) } });
    test::TownMapWorld world;
    world.Set(8, 20, 3);
    test::TownMapBlockRecord record;
    record.x = 8;
    record.y = 20;
    record.signKind = 0;
    record.textA = 2;
    record.textB = 3;
    record.textBY = 32;
    test::WriteTownMapBlocks({ record });
    TownMapArgs args;
    // Zeroing the whole struct gives each field not set below a known value.
    std::memset(&args, 0, sizeof args);
    // Positions are 32 units to a block: 8 * 32 = 256 and 20 * 32 = 640, which is the block
    // recorded above.
    args.playerX = 8 * 32;
    args.playerZ = 20 * 32;
    args.arrivals[7] = 1;
    Process *process = Process_Create(&TownMap_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    // The map is null until the process has set it up, so that test has to come before the read of
    // step.
    for (int i = 0; i < 60 && (TownMap_GetRunning() == nullptr || TownMap_GetRunning()->step != TOWN_MAP_STEP_INPUT);
         i++) {
        Frame(process);
    }
    // The touch lasts one frame and is then released; the loop after it waits up to 60 frames for
    // infoView to become non-zero.
    test::SetTouch(120, 100, 1);
    Frame(process);
    test::ReleaseAllInput();
    for (int i = 0; i < 60 && TownMap_GetRunning() != nullptr && TownMap_GetRunning()->infoView == 0; i++) {
        Frame(process);
    }
    // The getter hands out a const map, and the timed loop has to write its request fields.
    auto *map = const_cast<TownMap *>(TownMap_GetRunning());
    if (map == nullptr || map->infoView == 0 || map->bgConfig == nullptr) {
        state.SkipWithError("the information view was not reached");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        // The request is renewed before the clock starts, so each sample begins with a redraw
        // pending for the current block and map.
        map->infoRequested = true;
        map->infoBlock = map->block;
        map->infoMapId = static_cast<u32>(map->mapId);
        const auto start = std::chrono::steady_clock::now();
        VBlank_RunCallback();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    test::ReportFramePercentiles(state, times);
    if (!times.empty()) {
        state.counters["worst_us"] = times.back();
    }
    test::HoldButtons({ SIM_BUTTON_B });
    // B is held for one frame and released for the next, so each pass makes a new press until the
    // map is gone.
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
