// The creature index's list work on the test data (archive 194, banks 697
// and 412, the letter font): a build with all five criteria over a block
// 7 with all 493 species seen and caught, and the nine plate labels a
// numbering switch prints again (number and name into a 15 x 2-tile
// window each). Every call is timed on its own; p50 and the worst call
// are reported beside a budget of one frame (16.6 ms).
#include "game/creature_index/index_shared.h"
#include "game/creature_index/index_text.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/font.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/index_screen_data.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

void Report(benchmark::State &state, std::vector<double> &calls)
{
    if (calls.empty()) {
        return;
    }
    std::sort(calls.begin(), calls.end());
    state.counters["p50_ms"] = calls[calls.size() / 2];
    state.counters["max_ms"] = calls.back();
    state.counters["budget_ms"] = 16.6;
}

template <typename Work>
double Timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_BuildListAllCriteria(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    test::WriteGameArchive(194, test::IndexDataMembers());
    IndexData_SetVariant(0);
    IndexProgress *progress = IndexProgress_New(kHeap);
    std::memset(progress->seen, 0xFF, sizeof(progress->seen));
    std::memset(progress->caught, 0xFF, sizeof(progress->caught));
    progress->nationalEnabled = 1;
    auto shared = std::make_unique<IndexShared>();
    IndexStartRecord start {};
    start.progress = progress;
    start.resumeMode = INDEX_MODE_NATIONAL;
    IndexShared_Init(shared.get(), &start, kHeap);
    std::vector<double> calls;
    for (auto _ : state) {
        calls.push_back(Timed([&] {
            benchmark::DoNotOptimize(IndexShared_BuildList(shared.get(), 1, 1, 1, 1, 14, INDEX_MODE_NATIONAL, kHeap, 1));
        }));
    }
    Report(state, calls);
    IndexShared_Release(shared.get());
}
BENCHMARK(BM_BuildListAllCriteria)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_NineLabelsOfANumberingSwitch(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    test::WriteLetterFontArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::IndexTextBanks());
    Font_InitManager();
    Font_Load(2, kHeap);
    BgConfig *layers = Bg_NewConfig(kHeap);
    std::vector<double> calls;
    for (auto _ : state) {
        calls.push_back(Timed([&] {
            for (u32 i = 0; i < 9; i++) {
                Window window;
                Window_Init(&window);
                Window_AddOffscreen(layers, &window, 15, 2, 0, 1);
                IndexText_PrintNumberAndName(&window, static_cast<s32>(100 + i), 100 + i, kHeap);
                Window_Remove(&window);
            }
        }));
    }
    Report(state, calls);
    Heap_Free(layers);
    Font_Unload(2);
}
BENCHMARK(BM_NineLabelsOfANumberingSwitch)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
