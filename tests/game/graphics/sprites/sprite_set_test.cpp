/*
 * Drives a SpriteSet from empty to a visible sprite using resource files that the fixture builds
 * itself. SetUp prepares the heaps, object VRAM and sprite system and writes the files; a test
 * then sizes the set with SpriteSet_Init, loads characters, palette, cells and animations under
 * ids, and adds sprites from a template naming those ids. That order matters, since adding a
 * sprite looks up what the loads stored. The set is freed before the sprite system, and is zeroed
 * whenever a test initialises it again.
 */
#include "game/graphics/sprites/sprite_set.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchive = 66;
constexpr s32 kId = 7;

void WriteResources()
{
    // The index of a member here is the member number that the loads pass: 0 characters, 1
    // palette, 2 cells, 3 animations. Reordering these breaks LoadAll.
    std::vector<Bytes> members(4, Bytes(4));
    members[0] = test::CharacterFile(2, 2, Bytes(4 * 32, 0x11));
    members[1] = test::PaletteFile(std::vector<u16>(32, 0x7FFF));
    test::CellBankDesc cells;
    test::CellDesc cell;
    // A 16 x 16 object covers four 8 x 8 tiles, which is just what the 2 by 2 character file above
    // supplies.
    cell.oams.push_back({ 0x0000, 0x4000, 0 }); // 16 x 16
    cells.cells.push_back(cell);
    members[2] = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells));
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    members[3] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims));
    test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive(members));
    test::WriteDataFile("data/clact_default.NANR", members[3]);
}

struct SpriteSetTest : testing::Test {
    test::TempDir dir;
    SpriteSystem *sprites = nullptr;
    // Starts zeroed because TearDown frees it whether or not a test has left it initialised.
    SpriteSet set {};

    void SetUp() override
    {
        test::ResetGameHeaps();
        GX_ResetBankState();
        // Both screens need object VRAM before the sprite system sets up its character areas, as
        // one test puts a sprite on the sub screen.
        GX_SetBankForObj(GX_VRAM_B);
        GX_SetBankForSubObj(GX_VRAM_D);
        sprites = SpriteSystem_New(kHeap);
        const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        const SpriteCharTemplate chars { 8, 0x4000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(sprites, &rendering, &chars, 16);
        WriteResources();
    }

    void TearDown() override
    {
        SpriteSet_Free(&set);
        SpriteSystem_Free(sprites);
    }

    // One id serves all four kinds because each kind has its own collection. The 1 before the id
    // picks the main screen; the sub screen case passes 2 instead.
    void LoadAll()
    {
        SpriteSet_LoadChars(&set, kArchive, 0, 0, 1, kId);
        SpriteSet_LoadPalette(&set, kArchive, 1, 0, 1, 1, kId);
        SpriteSet_LoadCellBank(&set, kArchive, 2, 0, kId);
        SpriteSet_LoadCellAnimBank(&set, kArchive, 3, 0, kId);
    }

    static SpriteSetTemplate Template(u32 screen, s32 multi)
    {
        SpriteSetTemplate t {};
        t.x = 40;
        t.y = 30;
        t.vramType = screen;
        // Fills every slot first, then overwrites slots 4 and 5, so the multi-cell ids can differ
        // from the four loaded ones.
        for (s32 &id : t.resourceIds) {
            id = kId;
        }
        t.resourceIds[4] = multi;
        t.resourceIds[5] = multi;
        return t;
    }
};

TEST_F(SpriteSetTest, FourCollectionsUnlessBothMultiCellSizesAreGiven)
{
    struct Case {
        SpriteSetCounts counts;
        u32 collections;
    };
    const Case cases[] = {
        { { { 2, 2, 2, 2, 0, 0 } }, 4 },
        { { { 2, 2, 2, 2, 1, 0 } }, 4 },
        { { { 2, 2, 2, 2, 0, 1 } }, 4 },
        { { { 2, 2, 2, 2, 1, 1 } }, 6 },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SpriteSet_Init(&set, &c.counts, 2, kHeap));
        EXPECT_EQ(set.collectionCount, c.collections);
        // Checks the pointers as well as the count: with sizes 1 and 0, slot 4 stays null although
        // its own size was given.
        EXPECT_EQ(set.collections[4] != nullptr, c.collections == 6);
        EXPECT_EQ(set.collections[5] != nullptr, c.collections == 6);
        SpriteSet_Free(&set);
        set = {};
    }
}

TEST_F(SpriteSetTest, AnIdAlreadyLoadedIntoACollectionIsRefused)
{
    const SpriteSetCounts counts { { 2, 2, 2, 2, 0, 0 } };
    ASSERT_TRUE(SpriteSet_Init(&set, &counts, 2, kHeap));
    test::AssertCounter asserts;
    LoadAll();
    EXPECT_EQ(asserts.count(), 0);
    // The same four ids again: each load raises one assertion and returns, giving four in all.
    LoadAll();
    EXPECT_EQ(asserts.count(), 4);
    for (u32 kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(set.lists[kind]->count, 1u) << kind;
    }
    // Each collection has room for two, so id 8 fits beside id 7. The refusals above were
    // therefore about the id and not about space.
    SpriteSet_LoadChars(&set, kArchive, 0, 0, 1, kId + 1);
    EXPECT_EQ(set.lists[0]->count, 2u) << "another id still loads";
}

TEST_F(SpriteSetTest, MultiCellIdsThatAreNotThereBecomeNoneAndTheSubScreenLiesBelow)
{
    // Size 0 leaves the multi-cell collections out, size 1 creates them empty. Id 99 is missing
    // either way, and the sprite must still be made.
    for (u32 size : { 0u, 1u }) {
        const SpriteSetCounts counts { { 2, 2, 2, 2, static_cast<u8>(size), static_cast<u8>(size) } };
        ASSERT_TRUE(SpriteSet_Init(&set, &counts, 2, kHeap));
        LoadAll();
        SpriteSetTemplate t = Template(1, 99);
        Sprite *sprite = SpriteSet_AddSprite(&set, &t);
        ASSERT_NE(sprite, nullptr) << size;
        // Positions are fixed point with 12 fraction bits, so 30 pixels read as 122880.
        EXPECT_EQ(Sprite_GetPosition(sprite)->y, 30 * 4096);
        SpriteSet_Free(&set);
        set = {};
    }
    const SpriteSetCounts counts { { 2, 2, 2, 2, 0, 0 } };
    ASSERT_TRUE(SpriteSet_Init(&set, &counts, 2, kHeap));
    // LoadAll is no use here, as it loads characters and palette for the main screen.
    SpriteSet_LoadChars(&set, kArchive, 0, 0, 2, kId);
    SpriteSet_LoadPalette(&set, kArchive, 1, 0, 1, 2, kId);
    SpriteSet_LoadCellBank(&set, kArchive, 2, 0, kId);
    SpriteSet_LoadCellAnimBank(&set, kArchive, 3, 0, kId);
    SpriteSetTemplate sub = Template(2, SPRITE_RESOURCE_NONE);
    Sprite *sprite = SpriteSet_AddSprite(&set, &sub);
    ASSERT_NE(sprite, nullptr);
    // The sub screen starts 192 lines further down, so y 30 becomes 222 before scaling.
    EXPECT_EQ(Sprite_GetPosition(sprite)->y, (30 + 192) * 4096);
}

} // namespace
