// The new entry a battle shows after a catch, built from a cold synthetic
// data tree (the index graphics and footprints, the index texts, the kinds'
// data and pictures, the letter font): each call of NewEntryDisplay_New is
// timed on its own, the display then deleted untimed. p50 and the worst
// call are reported, and how many host frames (16.6 ms) the worst blocks.
#include "game/creature_index/entry/new_entry_display.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/creature_data_tree.h"
#include "support/creature_picture_fixture.h"
#include "support/game_heaps.h"
#include "support/index_screen_data.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/torn_world_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Sets up heaps, archives, font, sprite memory and transfer queues once, then times the making of
// a new entry display again and again. One set of arguments serves every pass, and each display is
// torn down before the next is made. The samples are gathered in a vector, which is sorted after
// the loop to yield the counters.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kSpecies = 16;
constexpr double kFrameMs = 16.6;

void BM_NewEntryDisplay_New(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteCreatureKindArchives({});
    test::WriteCreaturePictureArchives();
    test::WriteIndexArchives();
    test::WriteLetterFontArchive();
    test::WriteDefaultSpriteAnimation();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::IndexTextBanks());
    Font_InitManager();
    Font_Load(0, kHeap);
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    PlttTransfer_Init(16, kHeap);
    VramTransfer_Init(16, kHeap);
    BgConfig *bg = Bg_NewConfig(kHeap);
    PaletteData *palette = PaletteData_New(kHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, kHeap);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_OBJ, 512, kHeap);
    CreatureSpriteManager *pictures = CreatureSprite_NewManager(kHeap);
    CreatureRecord *creature = Creature_New(kHeap);
    Creature_Init(creature, kSpecies, 10, 0, 0, 0, 0, 0);
    // The arguments carry plain pointers and are reused by every pass, so the screens, palettes,
    // pictures and creature have to stay alive until the loop is over.
    const NewEntryDisplayArgs args { bg, palette, pictures, kHeap, creature, 0 };
    std::vector<double> calls;
    for (auto _ : state) {
        NewEntryDisplay *display = nullptr;
        const auto start = std::chrono::steady_clock::now();
        display = NewEntryDisplay_New(&args);
        benchmark::DoNotOptimize(display);
        // The elapsed time is computed before push_back runs, so a growing vector never adds to
        // the sample itself.
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // This stops the benchmark's own timer only; the sample above is already closed.
        state.PauseTiming();
        NewEntryDisplay_Delete(display);
        CreatureSprite_DeleteAll(pictures);
        // Runs the queued transfers untimed, so that they do not pile up from pass to pass.
        VramTransfer_RunAll();
        state.ResumeTiming();
    }
    std::sort(calls.begin(), calls.end());
    // An empty vector has no middle and no back, so the counters are then left out.
    if (!calls.empty()) {
        // With 50 samples this is index 25, the upper of the two middle values.
        state.counters["p50_ms"] = calls[calls.size() / 2];
        state.counters["max_ms"] = calls.back();
        // Rounded up to whole frames: a worst call of 20 ms gives 20 / 16.6 = 1.2, so 2.
        state.counters["frames_blocked"] = std::ceil(calls.back() / kFrameMs);
        state.counters["budget_ms"] = kFrameMs;
    }
    Heap_Free(creature);
    CreatureSprite_FreeManager(pictures);
    PaletteData_Free(palette);
    Heap_Free(bg);
    VramTransfer_Free();
    PlttTransfer_Free();
    GlobalOam_Free();
    Font_Unload(0);
}
// The fixed count makes the worst call the maximum of 50 samples in every run.
BENCHMARK(BM_NewEntryDisplay_New)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
