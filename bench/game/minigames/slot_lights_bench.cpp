// The game-side time of one bonus-game frame's lights: two line flashes,
// the lower backdrop's fade and flash (restarted whenever one ends) and
// the middle lamp, over the synthetic archive's colours.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/graphics/object_pool.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr u32 kHeap = 79;

void BM_SlotBonusGameLightsFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::ResetGameHeaps();
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000)) {
        state.SkipWithError("no heap");
        return;
    }
    SysTask_InitSystemLists();
    test::WriteSlotMachineArchive();
    static SlotMachineGame game;
    std::memset(&game, 0, sizeof game);
    game.archive = Archive_Open(133, kHeap);
    game.pool = ObjectPool_New(kHeap, 16);
    game.inBonusGame = 1;
    SlotLamps_Load(&game);
    game.payoutRecord.first = SlotLineFlash_Add(&game, 0, 15);
    game.payoutRecord.second = SlotLineFlash_Add(&game, 3, 15);
    for (auto _ : state) {
        if (game.backdropTasks[0] == nullptr) {
            SlotBackdrop_FadeToBonus(&game);
        }
        if (game.backdropTasks[1] == nullptr) {
            SlotBackdrop_Flash(&game, 1);
        }
        SlotLamps_SetBright(&game, 0);
        SysTask_RunList(SysTask_GetMainList());
    }
    SlotBackdrop_StopAll(&game);
    ObjectPool_Free(game.pool);
    Archive_Close(game.archive);
    Heap_Destroy(kHeap);
}
BENCHMARK(BM_SlotBonusGameLightsFrame)->Unit(benchmark::kNanosecond);

} // namespace
