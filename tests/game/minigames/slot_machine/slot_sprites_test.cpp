// The slot machine's sprite resource set over the synthetic archive:
// slots found by id, the per-table markers, full tables and the release
// of what is left at the end.
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "oam_manager/oam_manager.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = 79;

class SlotSpritesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x80000));
        test::WriteSlotMachineArchive();
        archive_ = Archive_Open(133, kHeap);
        ASSERT_NE(archive_, nullptr);
        const CharTransferTemplate chars { 32, 0x4000, 0x4000, kHeap };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_128K);
        PlttTransfer_Init(16, kHeap);
        OamManager_ResetAll();
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    }

    void TearDown() override
    {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
        Archive_Close(archive_);
        Heap_Destroy(kHeap);
    }

    SlotSprites *New(u8 chars = 64)
    {
        const SlotSpritesTemplate t { kHeap, 8, 8, { chars, 16, 64, 32 }, { 11, 8, 11, 11 } };
        return SlotSprites_New(&t);
    }

    void LoadAll(SlotSprites *set, s32 id)
    {
        SlotSprites_LoadChars(set, 1, archive_, 11, id);
        SlotSprites_LoadPalette(set, 1, archive_, 10, id);
        SlotSprites_LoadCells(set, archive_, 12, id);
        SlotSprites_LoadCellAnims(set, archive_, 13, id);
    }

    test::TempDir dir_;
    ArchiveHandle *archive_ = nullptr;
    test::AssertCounter asserts_;
};

TEST_F(SlotSpritesTest, AReleaseByThePaletteMarkerLeavesThePalettesAlone)
{
    SlotSprites *set = New();
    ASSERT_NE(set, nullptr);
    LoadAll(set, 10);
    SlotSprites_TransferChars(set, 10);
    SlotSprites_TransferPalette(set, 10);
    for (u32 table = 0; table < 4; table++) {
        EXPECT_TRUE(SlotSprites_Holds(set, table, 10)) << table;
    }
    SlotSprites_Release(set, 10, 8, 10, 10);
    EXPECT_FALSE(SlotSprites_Holds(set, 0, 10));
    EXPECT_TRUE(SlotSprites_Holds(set, 1, 10)) << "8 names no palette";
    EXPECT_FALSE(SlotSprites_Holds(set, 2, 10));
    EXPECT_FALSE(SlotSprites_Holds(set, 3, 10));
    SlotSprites_Release(set, 5, 5, 5, 5);
    EXPECT_EQ(asserts_.count(), 0) << "ids no slot holds are ignored";
    // The freed slots take new resources under the same id.
    LoadAll(set, 10);
    EXPECT_TRUE(SlotSprites_Holds(set, 0, 10));
    SlotSprites_Free(set);
}

TEST_F(SlotSpritesTest, AFullTableAndAMarkerIdLoadNothing)
{
    SlotSprites *set = New(2);
    ASSERT_NE(set, nullptr);
    SlotSprites_LoadChars(set, 1, archive_, 11, 0);
    SlotSprites_LoadChars(set, 1, archive_, 21, 1);
    EXPECT_EQ(asserts_.count(), 0);
    SlotSprites_LoadChars(set, 1, archive_, 64, 6);
    EXPECT_EQ(asserts_.count(), 1) << "no free slot";
    EXPECT_FALSE(SlotSprites_Holds(set, 0, 6));
    SlotSprites_LoadPalette(set, 1, archive_, 10, 8);
    EXPECT_FALSE(SlotSprites_Holds(set, 1, 8)) << "the marker is never an id";
    SlotSprites_TransferChars(set, 9);
    EXPECT_GE(asserts_.count(), 2) << "a transfer by an id no slot holds";
    SlotSprites_Free(set);
}

// Freeing the set with everything still loaded and transferred releases
// the VRAM: a second set fits in the same space again.
TEST_F(SlotSpritesTest, FreeingReleasesEverySlotStillInUse)
{
    // Six rounds need more than the 16 KiB of sprite characters, unless
    // each round gives its space back.
    for (int round = 0; round < 6; round++) {
        SlotSprites *set = New();
        ASSERT_NE(set, nullptr);
        LoadAll(set, 0);
        SlotSprites_LoadChars(set, 1, archive_, 21, 1);
        SlotSprites_TransferChars(set, 0);
        SlotSprites_TransferChars(set, 1);
        SlotSprites_TransferPalette(set, 0);
        SlotSpriteHolder holder {};
        s32 ids[4] = { 0, 0, 0, 0 };
        const FixedVec3 position { 68 * 4096, 48 * 4096, 0 };
        EXPECT_TRUE(SlotSprites_AddSprite(set, &holder, &position, 1, 0, ids, 3, 2));
        SlotSprites_Free(set);
    }
    EXPECT_EQ(asserts_.count(), 0);
}

} // namespace
