// The game-side time of one bonus-game frame's lights and displays: two
// line flashes, the lower backdrop's fade and flash (restarted whenever
// one ends), the middle lamp, the bonus games' icons and counters, the
// streak number and the big win's symbols (both re-added when they end),
// over the synthetic archive.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/graphics/object_pool.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/minigames/slot_machine/slot_sprites.h"
#include "g2d_resource/g2d_records.h"
#include "oam_manager/oam_manager.h"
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

// Builds one bonus-game state on a private heap, then repeats a frame that first renews whatever
// display has ended and next runs the task lists. The game object is the shared state: its
// backdrop task entries tell the loop when to restart a fade or flash, while a frame counter paces
// the other displays. Setup goes from heap to archive, pool, transfer managers and sprites,
// because the later steps draw on the earlier ones. Teardown stops the running tasks first and
// destroys the heap last.
constexpr u32 kHeap = 79;

void BM_SlotBonusGameShowFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::ResetGameHeaps();
    // SkipWithError marks the run as failed but does not leave the function, so the return is
    // needed.
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000)) {
        state.SkipWithError("no heap");
        return;
    }
    SysTask_InitSystemLists();
    test::WriteSlotMachineArchive();
    // The library may call this function several times while it settles the iteration count. A
    // static object keeps its contents between calls, so the memset wipes the pointers left by the
    // previous run.
    static SlotMachineGame game;
    std::memset(&game, 0, sizeof game);
    game.archive = Archive_Open(133, kHeap);
    game.pool = ObjectPool_New(kHeap, 16);
    game.inBonusGame = 1;
    SlotLamps_Load(&game);
    const CharTransferTemplate chars { 32, 0x4000, 0x4000, kHeap };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_128K);
    PlttTransfer_Init(16, kHeap);
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    const SlotSpritesTemplate sprites { kHeap, 64, 32, { 64, 16, 64, 32 }, { 11, 8, 11, 11 } };
    game.sprites = SlotSprites_New(&sprites);
    struct Files {
        s32 id;
        u32 chars;
        s32 palette;
    };
    // Cells and cell animations are read from the two numbers after the characters, so id 6 uses
    // 68, 69 and 70. A palette of -1 marks a set that brings none, and both palette steps skip it.
    for (const Files &f : { Files { 0, 11, 10 }, Files { 6, 68, 67 }, Files { 7, 71, 63 }, Files { 8, 64, -1 },
             Files { 9, 60, -1 } }) {
        SlotSprites_LoadChars(game.sprites, f.id == 0 ? 1 : 2, game.archive, f.chars, f.id);
        if (f.palette >= 0) {
            SlotSprites_LoadPalette(game.sprites, f.id == 0 ? 3 : 2, game.archive, static_cast<u32>(f.palette), f.id);
        }
        SlotSprites_LoadCells(game.sprites, game.archive, f.chars + 1, f.id);
        SlotSprites_LoadCellAnims(game.sprites, game.archive, f.chars + 2, f.id);
        SlotSprites_TransferChars(game.sprites, f.id);
        if (f.palette >= 0) {
            SlotSprites_TransferPalette(game.sprites, f.id);
        }
    }
    game.bonusSpinsLeft = 12;
    game.bonusCoins = 1234;
    game.winningSymbol = 3;
    game.winningLines = 0x8;
    SlotBonusDisplay_AddAll(&game);
    PoolObject *streak = nullptr;
    PoolObject *win = nullptr;
    s64 frames = 0;
    game.payoutRecord.first = SlotLineFlash_Add(&game, 0, 15);
    game.payoutRecord.second = SlotLineFlash_Add(&game, 3, 15);
    // The partner's entry, then the curtain and the hint in turn.
    SlotDirector_StartTask(&game);
    SlotDirector_Play(&game, 3);
    for (auto _ : state) {
        // True at frames 60, 180, 300 and so on, where the division gives 0, 1, 2 and the argument
        // alternates 5, 6, 5.
        if (frames % 120 == 60) {
            SlotDirector_Play(&game, (frames / 120) % 2 == 0 ? 5 : 6);
        }
        // A null entry means that no fade is running, so the restart follows the task's real end
        // instead of a frame count.
        if (game.backdropTasks[0] == nullptr) {
            SlotBackdrop_FadeToBonus(&game);
        }
        if (game.backdropTasks[1] == nullptr) {
            SlotBackdrop_Flash(&game, 1);
        }
        if (frames % 60 == 0) {
            streak = SlotBonusStreakNumber_Add(&game, 12);
        }
        if (frames % 240 == 0) {
            // Frame 0 also gets here, before anything has been added, hence the null test.
            if (win != nullptr) {
                ObjectPool_RemoveObject(win);
            }
            win = SlotWinSymbols_Add(&game);
        }
        ++frames;
        SlotLamps_SetBright(&game, 0);
        SysTask_RunList(SysTask_GetMainList());
        // Follows the main list so that it sees what the tasks changed in this same frame.
        SlotSprites_Update(game.sprites);
        SysTask_RunList(SysTask_GetVBlankList());
        SysTask_RunList(SysTask_GetPrintList());
    }
    benchmark::DoNotOptimize(streak);
    // Counted while the pool still exists.
    state.counters["objects"] = ObjectPool_GetActiveCount(game.pool);
    SlotBackdrop_StopAll(&game);
    SlotDirector_StopTask(&game);
    ObjectPool_Free(game.pool);
    SlotSprites_Free(game.sprites);
    GlobalOam_Free();
    CharTransfer_Free();
    PlttTransfer_Free();
    Archive_Close(game.archive);
    Heap_Destroy(kHeap);
}
BENCHMARK(BM_SlotBonusGameShowFrame)->Unit(benchmark::kNanosecond);

} // namespace
