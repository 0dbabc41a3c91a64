// A frame of a busy sprite list: 128 sprites animating every frame, half
// on each screen, a quarter of them rotating in double-size affine mode,
// drawn into both OAM buffers and applied as the V-blank does.
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kArchive = 27;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr int kSprites = 128;

// The values serve both as indexes into the vector in WriteArchive and as the member numbers given
// to the load calls. MEMBER_COUNT sizes the vector, so it has to stay last.
enum Member : u32 { CHARS, PALETTE, CELLS, ANIMS, MEMBER_COUNT };

void WriteArchive()
{
    std::vector<Bytes> members(MEMBER_COUNT);
    members[CHARS] = test::CharacterFile(2, 2, test::CountingBytes(128, 1));
    std::vector<u16> colors;
    for (u16 i = 0; i < 16; i++) {
        // 0x421 has bits 0, 5 and 10 set, so the product repeats i in three five-bit fields: i =
        // 15 gives 0x3DEF. With i below 32 no field carries into the next.
        colors.push_back(static_cast<u16>(i * 0x421));
    }
    members[PALETTE] = test::PaletteFile(colors);
    test::CellBankDesc cells;
    cells.bounds = true;
    for (u32 i = 0; i < 3; i++) {
        test::CellDesc cell;
        cell.attributes = CELL_USE_BOUNDING_RECT;
        // One OAM entry per cell means one entry per sprite, which the count of drawn sprites
        // further down relies on.
        cell.oams.push_back({ 0x0000, 0x4000, 0 });
        cell.maxX = 16;
        cell.maxY = 16;
        cells.cells.push_back(cell);
    }
    members[CELLS] = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells));
    test::AnimBankDesc anims;
    // Three steps of duration 1 in a loop keep the animation changing instead of resting on one
    // cell.
    anims.sequences.push_back(test::SequenceOfDurations({ 1, 1, 1 }, ANIM_PLAY_FORWARD_LOOP));
    members[ANIMS] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims));
    test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive(members));
    test::WriteDataFile("data/clact_default.NANR", members[ANIMS]);
}

void BM_SpriteList_Update(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    GX_ResetBankState();
    GX_SetBankForObj(GX_VRAM_B);
    GX_SetBankForSubObj(GX_VRAM_D);
    test::ResetGameHeaps();
    WriteArchive();

    SpriteSystem *system = SpriteSystem_New(kHeap);
    SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
    SpriteCharTemplate chars { 8, 0x4000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
    SpriteSystem_InitRendering(system, &rendering, &chars, 16);
    SpriteManager *manager = SpriteSystem_NewManager(system);
    const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 1, 1 };
    SpriteSystem_InitResources(system, manager, capacities);
    SpriteSystem_InitSpriteList(system, manager, kSprites);
    // The first load that fails stops the chain. The palette load is compared with zero because 0
    // counts as success there and only a negative result as failure.
    bool loaded = SpriteSystem_LoadChars(system, manager, kArchive, CHARS, 0, 3, 1)
        && SpriteSystem_LoadPalette(system, manager, kArchive, PALETTE, 0, 1, 3, 1) >= 0
        && SpriteSystem_LoadCellBank(system, manager, kArchive, CELLS, 0, 1)
        && SpriteSystem_LoadCellAnimBank(system, manager, kArchive, ANIMS, 0, 1);
    if (!loaded) {
        state.SkipWithError("the sprite resources did not load");
        return;
    }

    std::vector<SpriteHandle *> handles;
    for (int i = 0; i < kSprites; i++) {
        s32 screen = i % 2 == 0 ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
        // Sprites i and i + 1, for even i, share a position on the two screens. Each screen gets
        // eight columns and eight rows, with x from 8 to 204 and y from 8 to 162: i = 37 lands on
        // the sub screen at 64, 52.
        s16 x = static_cast<s16>(8 + (i / 2) % 8 * 28);
        s16 y = static_cast<s16>(8 + (i / 16) * 22);
        SpriteHandleTemplate t { x, y, 0, 0, i % 7, 0, screen, { 1, 1, 1, 1, -1, -1 }, 0, 0 };
        SpriteHandle *handle = SpriteSystem_AddSprite(system, manager, &t);
        if (handle == nullptr || handle->sprite == nullptr) {
            state.SkipWithError("a sprite was refused");
            return;
        }
        SpriteHandle_SetAutoAnimate(handle, 1);
        SpriteHandle_SetAnimSpeed(handle, 4096);
        // Multiples of four are even, so all 32 rotating sprites are on the main screen. Their
        // angles are all different, and the largest, 124 * 0x200 = 0xF800, still fits in a u16.
        if (i % 4 == 0) {
            SpriteHandle_SetAffineMode(handle, RENDERER_AFFINE_DOUBLE);
            SpriteHandle_SetRotation(handle, static_cast<u16>(i * 0x200));
        }
        handles.push_back(handle);
    }

    // Every sprite must reach its OAM buffer, or the figure measures culling.
    SpriteList *list = SpriteSystem_GetSpriteList(manager);
    SpriteList_Update(list);
    // The sum takes 124 free entries as the starting point for buffer 0 and 128 for buffer 1. With
    // 64 sprites on each, 60 and 64 entries are left, which gives 64 + 64 = 128. The count is read
    // after the update and before the transfer, while the buffers hold this frame's entries.
    u32 drawn = 124 - OamManager_GetEntriesLeft(GlobalOam_Get(0)) + 128 - OamManager_GetEntriesLeft(GlobalOam_Get(1));
    SpriteSystem_TransferOam();
    if (drawn != kSprites) {
        state.SkipWithError("not every sprite was drawn");
        return;
    }
    for (auto _ : state) {
        SpriteList_Update(list);
        SpriteSystem_TransferOam();
    }
    // Counting 128 items per iteration makes the library report a rate in sprites as well as the
    // time of a frame.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSprites);

    // Teardown runs in the reverse order of the setup: handles first, then the manager they were
    // added through, then the system.
    for (SpriteHandle *handle : handles) {
        SpriteHandle_Delete(handle);
    }
    SpriteSystem_FreeManager(system, manager);
    SpriteSystem_Free(system);
}

BENCHMARK(BM_SpriteList_Update)->Unit(benchmark::kMicrosecond);

} // namespace
