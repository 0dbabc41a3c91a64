// The watch's V-blank sprite draw with every sub OAM entry in use: 128
// sprites of one 16 x 16 OBJ each, half of them affine with a turning
// rotation, animated and written into the sub OAM manager once a frame.
#include "game/system/memory/heap.h"
#include "game/watch/watch_sprites.h"
#include "oam_manager/oam_manager.h"
#include "support/game_heaps.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Builds one cell, one looping sequence and one resource set on the stack, shares them among all
// the sprites of a pool, then times the pool's draw. Each pass empties the OAM manager, turns the
// sprites and draws them again. The pool is freed before the shared data goes out of scope.
void BM_WatchSpritePoolDraw(benchmark::State &state)
{
    test::ResetGameHeaps();
    OamManager_ResetAll();
    OamManager manager {};
    OamManager_Init(&manager, 0, OAM_MANAGER_ENTRY_COUNT, 0, OAM_MANAGER_AFFINE_COUNT, OAM_TARGET_SUB);
    WatchSpritePool *pool = WatchSpritePool_New(&manager, HEAP_ID_APPLICATION);
    static const u16 kObj[3] = { 0, 1u << 14, 0 };
    Cell cell { 1, 0, kObj, 8, 8, -8, -8 };
    CellBank cells {};
    cells.cellCount = 1;
    cells.cells = &cell;
    AnimElementIndex element { 0 };
    std::array<AnimFrame, 2> frames { AnimFrame { &element, 2, 0 }, AnimFrame { &element, 2, 0 } };
    AnimSequence sequence { 2, 0, ANIM_ELEMENT_INDEX, ANIM_PLAY_FORWARD_LOOP, frames.data() };
    AnimBank anims {};
    anims.sequenceCount = 1;
    anims.sequences = &sequence;
    anims.frames = frames.data();
    WatchSpriteRes res {};
    res.cellBank = &cells;
    res.animBank = &anims;
    std::vector<WatchSprite *> sprites;
    for (u32 i = 0; i < OAM_MANAGER_ENTRY_COUNT; ++i) {
        // Positions are fixed point with 4096 to the pixel, 16 sprites to a row: sprite 17 stands
        // at x = 16, y = 24, and the last row at y = 168.
        const WatchSpriteTemplate t = { static_cast<s32>(i % 16 * 16) * 4096, static_cast<s32>(i / 16 * 24) * 4096, 0, 0,
            2, static_cast<u8>(i % 4), static_cast<u8>(i % 8 == 0 ? 1 : 0), { 0, 0 } };
        sprites.push_back(WatchSpritePool_Add(pool, &t, &res));
    }
    u16 angle = 0;
    for (auto _ : state) {
        // The sprites fill the whole table, so the entries of the frame before must be given back
        // first.
        OamManager_Reset(&manager);
        // The 16-bit angle wraps to its start after 128 frames of 512.
        angle = static_cast<u16>(angle + 512);
        for (WatchSprite *sprite : sprites) {
            sprite->rotation = angle;
        }
        WatchSpritePool_Draw(pool);
        benchmark::DoNotOptimize(OamManager_GetEntriesLeft(&manager));
    }
    state.counters["sprites"] = static_cast<double>(pool->used);
    WatchSpritePool_Free(pool);
}

BENCHMARK(BM_WatchSpritePoolDraw);

} // namespace
