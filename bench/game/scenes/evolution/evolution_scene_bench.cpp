// One frame of the evolution scene's flicker on the test data tree: the
// scene's task (the flicker step, the pictures drawn, the particles drawn
// and advanced), the text printers and the V-blank work, with emitters 1,
// 2, 7, 8, 9 and 11 alive (they emit for as long as the benchmark runs)
// and both pictures fading. p50 and p99 of the frames are the counters.
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/evolution/evolution_scene_internal.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/evolution_scene_data.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr u32 kHeap = 73;

// No process runs here: the scene is driven from the task lists alone, so the same function serves
// the untimed approach to the flicker and the timed frames.
void Frame()
{
    Input_Update();
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
}

void BM_EvolutionScene_FlickerFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteEvolutionSceneData();
    // Entry n is for emitter n, 0 to 12. The approach and the timed loop together take at most
    // 2,000 + 2,000 frames, far below 0xFFFF (65,535), so the six long emitters outlast the run.
    std::vector<u16> frames(13, 12);
    for (u32 n : { 1, 2, 7, 8, 9, 11 }) {
        frames[n] = 0xFFFF;
    }
    test::WriteEvolutionParticles(frames);
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    // The scene is handed pointers to the party, bag, options, records and the two byte buffers,
    // so these locals have to outlive it.
    Party party {};
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord creature = test::MakeCreature({ .species = test::kEvolutionOldKind });
    Creature_CalcStats(&creature);
    Party_AddCreature(&party, &creature);
    Bag bag {};
    Bag_Init(&bag);
    // The size is known only from a call, so the object lives in a byte buffer that is cast to its
    // type when the scene is made.
    std::vector<u8> index(IndexProgress_GetSize());
    IndexProgress_Init(index.data());
    GameRecords records {};
    std::vector<u8> watch(WatchSaveData_GetSize());
    WatchSaveData_Init(watch.data());
    Options options {};
    Options_Init(&options);
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x60000);
    EvolutionScene *scene = EvolutionScene_New(&party, Party_GetCreature(&party, 0), test::kEvolutionNewKind,
        &options, 0, reinterpret_cast<IndexProgress *>(index.data()), &bag, &records,
        reinterpret_cast<WatchSaveData *>(watch.data()), 4, EVOLUTION_SCENE_FLAGS_ITEM, kHeap);
    // Untimed frames bring the scene to its flicker; the loop also ends at once if no scene was
    // made, and after 2,000 frames at the latest.
    for (int i = 0; i < 2000 && scene != nullptr && scene->state != EVOLUTION_STATE_FLICKER; ++i) {
        Frame();
    }
    if (scene == nullptr || scene->state != EVOLUTION_STATE_FLICKER) {
        state.SkipWithError("the flicker was not reached");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        // A fade that has run out is started again, so that both pictures cost their fade in the
        // timed frames. This comes before the clock starts and so adds nothing to the times.
        for (CreatureSprite *picture : { scene->oldPicture, scene->newPicture }) {
            if (picture != nullptr && !CreatureSprite_IsFading(picture)) {
                CreatureSprite_StartFade(picture, 0, 16, 4, 0x7FFF);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        Frame();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorted times are picked by index: of 2,000 frames, p50 is entry 1,000 and p99 entry 1,980.
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        // A flag, 1 or 0, and not a number of emitters; it has to be read before the scene is
        // freed.
        state.counters["live_emitters"] = EvolutionParticles_IsActive(scene->particles) ? 1 : 0;
    }
    // The scene was made on kHeap, so it goes before the heap does.
    EvolutionScene_Free(scene);
    Heap_Destroy(kHeap);
}

BENCHMARK(BM_EvolutionScene_FlickerFrame)->Iterations(2000);

} // namespace
