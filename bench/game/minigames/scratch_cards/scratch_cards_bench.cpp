// Scratching on the synthetic cards: one frame of the playing step with one
// stylus sample, moving over panels 0-2 row by row (each sample clears the
// surface's pixels and reloads its tiles). Counters: bytes reloaded into
// VRAM per frame, p50 and p99 of the frame in microseconds.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/minigames/scratch_cards/scratch_cards.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/percentile.h"
#include "support/scratch_board_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tp/tp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

bool Frame(Process *process, bool touch, u16 x, u16 y)
{
    test::SetTouch(x, y, touch ? 1 : 0);
    TP_PxiCallback(TP_PXI_TAG, 0, 0);
    Input_Update();
    const bool ended = Process_Run(process) != 0;
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    return ended;
}

void BM_ScratchCards_ScratchFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteDemoFontArchive();
    for (u32 font = 0; font < 3; font++) {
        Font_Load(font, HEAP_ID_APPLICATION);
    }
    // The fixture's surface: a tile of its own for every cell of the screen.
    test::WriteScratchCardData();
    TouchScreen_ResetSampling();
    ScratchCardArgs args {};
    Process *process = Process_Create(&ScratchCard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int i = 0; i < 3000 && !(process->state == PROCESS_STATE_MAIN && process->subState == SCRATCH_STEP_PLAY); i++) {
        const bool choosing = process->state == PROCESS_STATE_MAIN && process->subState == SCRATCH_STEP_CHOOSE_CARD;
        Frame(process, choosing && i % 2 == 0, 100, 100);
    }
    for (int i = 0; i < 40; i++) {
        Frame(process, false, 0, 0);
    }
    // Only the short side of panels 0-2 is stroked, so no panel reveals and
    // the card stays in play.
    auto *game = static_cast<ScratchCardGame *>(Process_GetData(process));
    std::vector<double> times;
    const u32 startBytes = ScratchCard_GetBytesReloaded(game);
    u32 n = 0;
    for (auto _ : state) {
        const u16 x = static_cast<u16>(44 + (n % 40));
        const u16 y = static_cast<u16>(28 + (n / 40) % 8);
        const auto start = std::chrono::steady_clock::now();
        Frame(process, true, x, y);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        n++;
    }
    state.counters["bytes_per_frame"] = n != 0 ? static_cast<double>(ScratchCard_GetBytesReloaded(game) - startBytes) / n : 0;
    state.counters["p50_us"] = test::Percentile(times, 50);
    state.counters["p99_us"] = test::Percentile(times, 99);
    state.counters["revealed"] = ScratchCard_GetRevealCount(game);
    Process_End(process);
    Process_Free(process);
    for (u32 font = 0; font < 3; font++) {
        Font_Unload(font);
    }
}
BENCHMARK(BM_ScratchCards_ScratchFrame)->Iterations(2000);

} // namespace
