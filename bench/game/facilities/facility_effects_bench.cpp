// The rooms' effects: one frame of effect 3's line slide (96 records into
// the 192-line BG2/BG3 register stream) and one block-wipe step (averaged
// over whole wipes of 25 steps, rows and columns).
#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_block_wipe.h"
#include "game/facilities/scene/facility_encounter_effect.h"
#include "game/facilities/scene/facility_scanline.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Measures two screen effects on their own, without a room around them. The slide part sets up its
// records once and then writes one register buffer again and again. The wipe part keeps a single
// wipe going across iterations, stepping it by rows or by columns, and starts it anew when a step
// reports the end.
constexpr u32 kHeapSize = 0x20000;

void BM_SlideStreamFrame(benchmark::State &state)
{
    std::array<FacilitySlideLine, FACILITY_SLIDE_RECORDS> lines {};
    FacilitySlide_InitLines(lines.data(), 1);
    std::vector<u8> buffer(FACILITY_SCANLINE_LINES * FACILITY_SCANLINE_LINE_BYTES);
    const s32 base2[2] = { 16, 16 };
    const s32 base3[2] = { 16, 16 };
    for (auto _ : state) {
        FacilitySlide_WriteFrame(lines.data(), buffer.data(), base2, base3, true);
        benchmark::DoNotOptimize(buffer.data());
        // Nothing here reads the buffer back, so the clobber makes the compiler treat its bytes as
        // used and keep the writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SlideStreamFrame);

void BM_BlockWipeStep(benchmark::State &state)
{
    const bool rows = state.range(0) == 0;
    test::ResetGameHeaps();
    Heap_Create(HEAP_ID_APPLICATION, FACILITY_HEAP, kHeapSize);
    BgConfig *config = Bg_NewConfig(FACILITY_HEAP);
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(config, &window, 32, 32, 0, 0);
    FacilityBlockWipe *wipe = FacilityBlockWipe_New(FACILITY_HEAP);
    FacilityBlockWipe_Start(wipe, 1, 1, &window, 15);
    for (auto _ : state) {
        const s32 over = rows ? FacilityBlockWipe_StepRows(wipe) : FacilityBlockWipe_StepColumns(wipe);
        // The restart is inside the timed loop, so its cost is spread over the steps of a wipe.
        if (over) {
            FacilityBlockWipe_Start(wipe, 1, 1, &window, 15);
        }
        benchmark::DoNotOptimize(window.pixels);
    }
    // The heap goes last, after the wipe and the config that were made in it.
    FacilityBlockWipe_Free(wipe);
    Window_Remove(&window);
    Heap_Free(config);
    Heap_Destroy(FACILITY_HEAP);
}
// Argument 0 steps by rows, 1 by columns.
BENCHMARK(BM_BlockWipeStep)->Arg(0)->Arg(1);

} // namespace
