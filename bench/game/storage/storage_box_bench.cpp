// The storage box's frames on a save whose boxes are all full, on the test
// data of archives 18 and 19 and banks 18 and 19: the opening (set-up,
// 30 icons and fade) and a box scroll into a full box (30 icon reads and
// loads), each frame timed on its own so the
// worst frame shows beside p50 and p99; the high-water marks of heaps 9
// and 10 over the run are reported as counters.
#include "game/data/storage/box_storage.h"
#include "game/graphics/screen_wipe.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/storage_box_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct Run {
    std::vector<double> frames;
    u32 workLow = ~0u;
    u32 displayLow = ~0u;
};

void Sample(Run &run)
{
    run.workLow = std::min(run.workLow, Heap_GetFreeSize(STORAGE_BOX_WORK_HEAP));
    run.displayLow = std::min(run.displayLow, Heap_GetFreeSize(STORAGE_BOX_DISPLAY_HEAP));
}

// One frame in the main loop's order, timed.
bool Frame(Process *process, Run &run, const std::vector<SimButton> &held = {})
{
    test::HoldButtons(held);
    Input_Update();
    const auto start = std::chrono::steady_clock::now();
    const bool ended = Process_Run(process) != 0;
    if (!ended) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        Sample(run);
    }
    run.frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return ended;
}

void Report(benchmark::State &state, std::vector<double> frames, const Run &run)
{
    std::sort(frames.begin(), frames.end());
    auto at = [&frames](double q) { return frames[static_cast<size_t>(q * (frames.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.back();
    state.counters["budget_ms"] = 16.6;
    state.counters["heap9_high_bytes"] = Heap_HostSize(STORAGE_BOX_WORK_HEAP_SIZE) - run.workLow;
    state.counters["heap10_high_bytes"] = Heap_HostSize(STORAGE_BOX_DISPLAY_HEAP_SIZE) - run.displayLow;
}

void BM_StorageBox_OpenAndScrollIntoAFullBox(benchmark::State &state)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    test::WriteStorageBoxArchive();
    test::WriteStorageBoxBanks();
    test::WriteStorageBoxIcons();
    test::SpeciesFields kinds;
    kinds.growthRate = 1;
    test::WriteCreatureKindArchives(kinds);
    std::vector<u16> regional(150, 0);
    for (u16 n = 0; n < 150; n++) {
        regional[n] = static_cast<u16>(n + 1);
    }
    test::WriteGameArchive(145, { test::RegionalIndexMember(regional) });
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    BoxStorage_InitEmpty(boxes);
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            test::PlainCreature plain;
            plain.personality = box * 30 + slot;
            plain.Put(test::PLAIN_A, 0, 2, 1 + (box * 30 + slot) % 493);
            boxes->creatures[box][slot] = test::EncodeBoxCreature(plain);
        }
    }
    std::vector<double> open;
    std::vector<double> scroll;
    Run run;
    u32 scrollReads = 0;
    for (auto _ : state) {
        StorageBoxArgs args { save, 2, 0 };
        Process *process = Process_Create(&StorageBox_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        run.frames.clear();
        for (int i = 0; i < 20; i++) {
            Frame(process, run);
        }
        open.insert(open.end(), run.frames.begin(), run.frames.end());
        run.frames.clear();
        const auto *app = static_cast<const StorageBoxApp *>(process->data);
        const u32 before = app->display->sprites != nullptr ? app->display->sprites->iconReads : 0;
        Frame(process, run, { SIM_BUTTON_R });
        for (int i = 0; i < 40; i++) {
            Frame(process, run);
        }
        scrollReads = (app->display->sprites != nullptr ? app->display->sprites->iconReads : 0) - before;
        scroll.insert(scroll.end(), run.frames.begin(), run.frames.end());
        Frame(process, run, { SIM_BUTTON_B });
        for (int i = 0; i < 3; i++) {
            Frame(process, run);
        }
        Frame(process, run, { SIM_BUTTON_B });
        for (int i = 0; i < 60 && !Frame(process, run); i++) {
        }
        Process_Free(process);
    }
    Report(state, scroll, run);
    state.counters["open_max_ms"] = *std::max_element(open.begin(), open.end());
    state.counters["scroll_icon_reads"] = scrollReads;
    test::ReleaseAllInput();
}

BENCHMARK(BM_StorageBox_OpenAndScrollIntoAFullBox)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
