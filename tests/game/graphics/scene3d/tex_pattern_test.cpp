/*
 * Plays texture-pattern animations from a frame number to bytes in VRAM, and checks the lookups
 * that find the data. A table maps the frame to a picture and a palette, a slot remembers the pair
 * it last used and queues a transfer for whatever changed, and VramTransfer_RunAll copies the
 * queue into the bank image. The tests read the pending size between those two steps to see what
 * was queued. The sources are looked up by index in the texture block of a model file, and a range
 * outside the block gives null and queues nothing.
 */
#include "game/graphics/scene3d/tex_pattern.h"

#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/tex_pattern_fixture.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kPaletteBank = 0x80000;  // bank E in the bank image
// Neither destination is 0, so a transfer that ignored the key's address would land in the wrong
// place and be noticed.
constexpr u32 kTexAddress = 0x1000;
constexpr u32 kPlttAddress = 0x100;

struct TexPatternTest : testing::Test {
    test::ModelFileImage file = test::BuildTextureFile(test::PictureTextures(3, 2));
    // Keys at frames 0, 10 and 20 select pictures 0, 1 and 2 but palettes 0, 1 and 1, so passing
    // frame 20 changes the picture alone.
    std::vector<u8> tableBytes = test::TexAnimTableBytes({ 0, 10, 20 }, { 0, 1, 2 }, { 0, 1, 1 });
    TexAnimTable table {};
    TextureBlock *block = nullptr;
    TexPatternSlots *slots = nullptr;
    // Both keys are made by hand, since no VRAM allocator is set up here; their sizes decide how
    // much each transfer copies.
    TexVramKey texKey = TexVramKey_Make(kTexAddress, test::kPictureBytes, 0);
    PlttVramKey plttKey = PlttVramKey_Make(kPlttAddress, test::kPaletteBytes);

    void SetUp() override
    {
        // Comes before the heaps because they live in the memory image that this reset clears.
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        VramTransfer_Init(16, kHeap);
        ASSERT_EQ(ModelFile_Check(file.bytes.data(), static_cast<u32>(file.bytes.size())), 1);
        // Points into the bytes of file, which therefore have to stay in place as long as a slot
        // uses the block.
        block = reinterpret_cast<TextureBlock *>(file.bytes.data() + file.textureBlock);
        TexAnimTable_Init(tableBytes.data(), &table);
        slots = TexPatternSlots_New(2, kHeap);
        ASSERT_NE(slots, nullptr);
    }

    void TearDown() override
    {
        // The slots and the transfer queue both came from this heap, so both must be freed before
        // it can count as empty.
        TexPatternSlots_Free(slots);
        VramTransfer_Free();
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }

    // Picture and Palette return null for an index or a data offset outside the block.
    const u8 *Picture(u32 n) { return static_cast<const u8 *>(TextureBlock_GetTexDataByIndex(block, n)); }
    const u8 *Palette(u32 n) { return static_cast<const u8 *>(TextureBlock_GetPlttDataByIndex(block, n)); }
};

TEST_F(TexPatternTest, AStartQueuesBothThenOnlyWhatChanges)
{
    // Frames carry 12 fraction bits. Frame 15 lies between keys 10 and 20, so key 1 applies:
    // picture 1 and palette 1.
    TexPatternSlot *slot = TexPatternSlots_Start(slots, &table, block, texKey, plttKey, 15 << 12);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), test::kPictureBytes + test::kPaletteBytes);
    // Running the transfers also empties the queue, so the next pending size counts only what the
    // next call adds.
    VramTransfer_RunAll();
    EXPECT_EQ(std::memcmp(BankImage + kTexAddress, Picture(1), test::kPictureBytes), 0);
    EXPECT_EQ(std::memcmp(BankImage + kPaletteBank + kPlttAddress, Palette(1), test::kPaletteBytes), 0);

    TexPatternSlot_Apply(slot, 16 << 12);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
    // The fraction is dropped: 20 and 4095/4096 is still frame 20, which reaches key 2.
    TexPatternSlot_Apply(slot, (20 << 12) + 0xFFF);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), test::kPictureBytes) << "the palette stays 1";
    VramTransfer_RunAll();
    EXPECT_EQ(std::memcmp(BankImage + kTexAddress, Picture(2), test::kPictureBytes), 0);
    EXPECT_EQ(slot->picture, 2);
    EXPECT_EQ(slot->palette, 1);
}

TEST_F(TexPatternTest, ASetOfRunningSlotsStartsNoMoreAndAClearedSlotIsReused)
{
    TexPatternSlot *a = TexPatternSlots_Start(slots, &table, block, texKey, plttKey, 0);
    TexPatternSlot *b = TexPatternSlots_Start(slots, &table, block, texKey, plttKey, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TexPatternSlots_Start(slots, &table, block, texKey, plttKey, 0), nullptr);
    TexPatternSlot_Clear(a);
    // A slot with no table is free, and the next start takes the first such slot.
    EXPECT_EQ(a->table, nullptr);
    EXPECT_EQ(TexPatternSlots_Start(slots, &table, block, texKey, plttKey, 0), a);
}

TEST_F(TexPatternTest, IndexLookupsPointIntoTheBlockAndRefuseRangesOutsideIt)
{
    const u8 *bytes = reinterpret_cast<const u8 *>(block);
    TextureDictItem *second = TextureBlock_GetTexture(block, 1);
    ASSERT_NE(second, nullptr);
    // The low 16 bits of the image parameter are the texel offset in 8-byte units; palette offsets
    // use the same unit.
    EXPECT_EQ(Picture(1), bytes + block->texOffset + 8 * (second->imageParam & 0xFFFF));
    PaletteDictItem *palette = TextureBlock_GetPalette(block, 1);
    EXPECT_EQ(Palette(1), bytes + block->plttOffset + 8 * palette->offset);
    EXPECT_EQ(Picture(3), nullptr);
    EXPECT_EQ(Palette(2), nullptr);

    // A texel offset past the texel data, and a palette offset past the palettes.
    second->imageParam = (second->imageParam & 0xFFFF0000) | 0xFFF0;
    palette->offset = 0x7FFF;
    EXPECT_EQ(Picture(1), nullptr);
    EXPECT_EQ(Palette(1), nullptr);
    // Frame 10 selects picture 1 and palette 1, the two entries just changed. The slot is still
    // handed out, but without a source it has nothing to send.
    TexPatternSlot *slot = TexPatternSlots_Start(slots, &table, block, texKey, plttKey, 10 << 12);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u) << "nothing queued from outside the file";

    // A transfer larger than what follows the picture is refused too.
    second->imageParam &= 0xFFFF0000;
    TexPatternSlot_Clear(slot);
    TexPatternSlot *big = TexPatternSlots_Start(slots, &table, block, TexVramKey_Make(kTexAddress, 0x10000, 0), 0,
        10 << 12);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);
}

TEST_F(TexPatternTest, APaletteLookupWithoutAPaletteDictionaryIsNull)
{
    test::ModelFileImage bare = test::BuildTextureFile(test::PictureTextures(1, 0));
    auto *bareBlock = reinterpret_cast<TextureBlock *>(bare.bytes.data() + bare.textureBlock);
    EXPECT_NE(TextureBlock_GetTexDataByIndex(bareBlock, 0), nullptr);
    EXPECT_EQ(TextureBlock_GetPlttDataByIndex(bareBlock, 0), nullptr);
    EXPECT_EQ(TextureBlock_GetPlttDataByIndex(nullptr, 0), nullptr);
    EXPECT_EQ(TextureBlock_GetTexDataByIndex(nullptr, 0), nullptr);
}

TEST(TextureLookups, SizesAndAddressesByName)
{
    test::TextureBlockSpec layout;
    std::vector<u8> big(2048, 0x11);
    layout.textures = {
        { "small", 2u << 20 | 2u << 23 | test::kFormat16Color << 26, 32, 32, std::vector<u8>(512, 0x22), {} },
        { "large", 3u << 20 | 3u << 23 | test::kFormat16Color << 26, 64, 64, big, {} },
        { "packed", test::kFormat4x4 << 26, 8, 8, std::vector<u8>(16, 1), std::vector<u8>(8, 2) },
        { "wide", 1u << 20 | test::kFormat4Color << 26, 16, 8, std::vector<u8>(32, 3), {} },
    };
    layout.palettes = { { "p", std::vector<u16>(16, 0x1234), false } };
    test::ModelFileImage image = test::BuildTextureFile(layout);
    auto *block = reinterpret_cast<TextureBlock *>(image.bytes.data() + image.textureBlock);
    // Width times height times bits per texel: 32 * 32 / 2 = 512, 64 * 64 / 2 = 2048 and, at two
    // bits, 16 * 8 / 4 = 32. The 4x4 format gives 0, as does a name that is not in the block.
    EXPECT_EQ(TextureBlock_GetTexSizeByName(block, "small"), 512u);
    EXPECT_EQ(TextureBlock_GetTexSizeByName(block, "large"), 2048u);
    EXPECT_EQ(TextureBlock_GetTexSizeByName(block, "packed"), 0u);
    EXPECT_EQ(TextureBlock_GetTexSizeByName(block, "wide"), 32u);
    EXPECT_EQ(TextureBlock_GetTexSizeByName(block, "absent"), 0u);

    TextureDictItem *large = TextureBlock_GetTexture(block, 1);
    block->texKey = TexVramKey_Make(0x8000, 0x1000, 0);
    // The texture's own offset in bytes is added to the address in the block's key.
    EXPECT_EQ(TextureBlock_GetTexVramAddressByName(block, "large"), 8 * (large->imageParam & 0xFFFF) + 0x8000);
    EXPECT_EQ(TextureBlock_GetTexVramAddressByName(block, "absent"), 0u);

    u8 name[16];
    // Filled with a value other than 0, so the check sees that the name is padded with zeros to
    // all 16 bytes.
    std::memset(name, 0xEE, sizeof name);
    TextureName_Make(name, "abc");
    EXPECT_EQ(std::memcmp(name, "abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    // A longer name is cut at 16 characters, with no terminating zero.
    TextureName_Make(name, "0123456789abcdefXYZ");
    EXPECT_EQ(std::memcmp(name, "0123456789abcdef", 16), 0);
}

} // namespace
