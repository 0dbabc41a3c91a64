/*
 * Builds character and palette files in memory, unpacks them through the resource calls and loads
 * them through the image and palette proxies, then compares the emulated video memory, banks and
 * display registers with what was stored. Two fixtures reset the display hardware before each test
 * and keep the file bytes, because the unpacked blocks are read after the helper has returned. A
 * proxy is initialised before its first load, and each load then records its offset under one
 * memory kind. Loads that go to bank memory need the bank assigned first.
 */
#include "g2d_resource/resource_file.h"
#include "gx/gx_vram.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "support/g2d_file_builder.h"

#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace {

bool Holds(const u8 *image, u32 offset, const void *data, size_t size)
{
    return std::memcmp(image + offset, data, size) == 0;
}

// Nothing but [offset, offset + length) of the image was written.
bool ZeroOutside(const u8 *image, size_t size, size_t offset, size_t length)
{
    // Checks the stretches before and after the range separately. Offset plus length must not
    // exceed size, or the unsigned subtraction wraps to a huge length. With size 64, offset 0 and
    // length 32 it tests nothing before the range and bytes 32 to 63 after it.
    return test::AllZero(image, offset) && test::AllZero(image + offset + length, size - offset - length);
}

class ImageProxyTest : public testing::Test {
protected:
    void SetUp() override { test::ResetDisplayHardware(); }

    // Unpacks a character file kept alive by the fixture.
    CharacterData *Characters(u16 width, u16 height, u32 mapping, u32 size, u32 format = 3)
    {
        test::CharacterDesc desc { height, width, format, mapping, 0, test::CountingBytes(size, 0x21) };
        files.push_back(test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(desc)));
        holders.push_back(nullptr);
        EXPECT_EQ(ResourceFile_GetCharacterData(files.back().data(), static_cast<u32>(files.back().size()), &holders.back()), 1);
        return holders.back();
    }

    // When the outer vector grows it moves the inner ones, and a moved vector keeps its heap
    // buffer, so pointers into earlier files stay valid.
    std::vector<std::vector<u8>> files;
    std::deque<CharacterData *> holders;  // stable holder addresses
};

TEST_F(ImageProxyTest, LoadForOneKindLeavesTheOthersUnloaded)
{
    CharacterData *characters = Characters(4, 2, G2D_MAPPING_1D_64K, 256);
    ImageProxy proxy;
    // Filling the proxy with 0x5A first proves that ImageProxy_Init itself marks the kinds as
    // unloaded; zeroed memory could hide a field it leaves alone.
    std::memset(&proxy, 0x5A, sizeof proxy);
    ImageProxy_Init(&proxy);
    ImageProxy_LoadCharacters(characters, 0x800, VRAM_KIND_MAIN_OBJ, &proxy);

    EXPECT_FALSE(ImageProxy_HasVramLocation(&proxy, VRAM_KIND_TEXTURE));
    EXPECT_FALSE(ImageProxy_HasVramLocation(&proxy, VRAM_KIND_SUB_OBJ));
    EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, VRAM_KIND_SUB_OBJ), VRAM_LOCATION_NONE);
    EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, VRAM_KIND_MAIN_OBJ), 0x800u);
    EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, 3), VRAM_LOCATION_NONE);

    EXPECT_TRUE(Holds(MainObjImage, 0x800, characters->data, 256));
    EXPECT_TRUE(ZeroOutside(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 0x800, 256));
    EXPECT_TRUE(test::AllZero(SubObjImage, SUB_OBJ_IMAGE_SIZE));

    // One-dimensional: the stored width and height are the size codes as they are.
    EXPECT_EQ(proxy.attributes.sizeS, 4u);
    EXPECT_EQ(proxy.attributes.sizeT, 2u);
    EXPECT_EQ(proxy.attributes.pixelFormat, 3u);
    EXPECT_EQ(proxy.attributes.extendedPalette, 0u);
    EXPECT_EQ(proxy.attributes.color0Mode, 1u);
    EXPECT_EQ(proxy.attributes.mapping, G2D_MAPPING_1D_64K);
}

TEST_F(ImageProxyTest, ObjKindsSetOnlyTheirEnginesMappingBits)
{
    // The bits of the mapping mask 0x300010 all start set in the main register, so the load has to
    // clear bits as well as set them: 0x80301F1F becomes 0x80201F1F.
    DisplayRegisters.main.dispcnt = 0x80301F1Fu;
    DisplayRegisters.sub.dispcnt = 0x00011F00u;
    ImageProxy proxy;
    ImageProxy_Init(&proxy);
    ImageProxy_LoadCharacters(Characters(1, 1, G2D_MAPPING_1D_128K, 32), 0, VRAM_KIND_MAIN_OBJ, &proxy);
    EXPECT_EQ(DisplayRegisters.main.dispcnt, (0x80301F1Fu & ~0x300010u) | 0x200010u);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt, 0x00011F00u);

    ImageProxy_LoadCharacters2D(Characters(1, 1, G2D_MAPPING_2D, 32), 0, VRAM_KIND_SUB_OBJ, &proxy);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt, 0x00011F00u);

    // A file's stray mapping bits never reach other display features.
    ImageProxy_SetupForTransfer(Characters(1, 1, 0xFFFFFFFF, 32), 0, VRAM_KIND_SUB_OBJ, &proxy);
    // All 32 bits of the stored mapping are set, yet only those inside 0x300010 arrive: 0x00011F00
    // with them added is 0x00311F10.
    EXPECT_EQ(DisplayRegisters.sub.dispcnt, 0x00311F10u);
    EXPECT_TRUE(ZeroOutside(SubObjImage, 64, 0, 32)) << "set up for transfer loads nothing";

    u32 before = DisplayRegisters.main.dispcnt;
    GX_SetBankForTex(GX_VRAM_A);
    ImageProxy_LoadCharacters(Characters(1, 1, G2D_MAPPING_1D_32K, 32), 0, VRAM_KIND_TEXTURE, &proxy);
    EXPECT_EQ(DisplayRegisters.main.dispcnt, before) << "texture memory has no OBJ mapping";
}

TEST_F(ImageProxyTest, TwoDimensionalSizesBecomeTextureSizeCodes)
{
    const struct {
        // Powers of two from 1 to 32 give their exponent, as 8 gives 3. A count that is no power
        // of two, here 3, and one above 32, here 64, give 0.
        u16 characters;
        u32 code;
    } cases[] = { { 1, 0 }, { 2, 1 }, { 3, 0 }, { 4, 2 }, { 8, 3 }, { 16, 4 }, { 32, 5 }, { 64, 0 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.characters);
        ImageProxy proxy;
        ImageProxy_Init(&proxy);
        ImageProxy_SetupFromCharacters(Characters(c.characters, 2, G2D_MAPPING_2D, 32), 0x40, VRAM_KIND_SUB_OBJ, &proxy);
        EXPECT_EQ(proxy.attributes.sizeS, c.code);
        EXPECT_EQ(proxy.attributes.sizeT, 1u);
        EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, VRAM_KIND_SUB_OBJ), 0x40u);
    }
}

TEST_F(ImageProxyTest, EachKindLoadsIntoItsOwnMemory)
{
    // Texture loads go to the bank assigned to textures, so the bank comes before the load and its
    // offset in BankImage is part of the expected position.
    GX_SetBankForTex(GX_VRAM_B);
    CharacterData *characters = Characters(8, 8, G2D_MAPPING_2D, 2048, 4);
    ImageProxy proxy;
    ImageProxy_Init(&proxy);
    ImageProxy_LoadCharacters2D(characters, 0x1000, VRAM_KIND_TEXTURE, &proxy);
    ImageProxy_LoadCharacters2D(characters, 0x2000, VRAM_KIND_SUB_OBJ, &proxy);
    EXPECT_TRUE(Holds(BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_B] + 0x1000, characters->data, 2048));
    EXPECT_TRUE(ZeroOutside(BankImage, BANK_IMAGE_SIZE, VRAM_BANK_OFFSETS[VRAM_BANK_B] + 0x1000, 2048));
    EXPECT_TRUE(Holds(SubObjImage, 0x2000, characters->data, 2048));
    EXPECT_EQ(GX_GetBankForTex(), GX_VRAM_B) << "the texture bank is given back";
    EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, VRAM_KIND_TEXTURE), 0x1000u);
    EXPECT_EQ(ImageProxy_GetVramLocation(&proxy, VRAM_KIND_SUB_OBJ), 0x2000u);
    EXPECT_FALSE(ImageProxy_HasVramLocation(&proxy, VRAM_KIND_MAIN_OBJ));

    // Past the end of the memory: the library writes nothing.
    Characters_Load(characters, SUB_OBJ_IMAGE_SIZE - 1024, VRAM_KIND_SUB_OBJ);
    // The load starts 1024 bytes before the end with 2048 bytes to copy. Even the half that would
    // fit must not be written.
    EXPECT_TRUE(test::AllZero(SubObjImage + SUB_OBJ_IMAGE_SIZE - 1024, 1024));
}

TEST(ImageProxyChecks, MappingAndSizeChecks)
{
    EXPECT_TRUE(ImageProxy_IsMappingValid(VRAM_KIND_TEXTURE, G2D_MAPPING_1D_256K));
    EXPECT_TRUE(ImageProxy_IsMappingValid(VRAM_KIND_MAIN_OBJ, G2D_MAPPING_1D_32K));
    EXPECT_TRUE(ImageProxy_IsMappingValid(VRAM_KIND_SUB_OBJ, G2D_MAPPING_1D_128K));
    EXPECT_FALSE(ImageProxy_IsMappingValid(VRAM_KIND_SUB_OBJ, G2D_MAPPING_1D_256K));
    EXPECT_FALSE(ImageProxy_IsMappingValid(VRAM_KIND_MAIN_OBJ, G2D_MAPPING_2D));

    // The limits are inclusive: 32 * 1024 bytes fit a 2D mapping and one byte more does not. The
    // last row holds a mapping value that is refused even at 32 bytes.
    const struct {
        u32 mapping;
        u32 size;
        bool fits;
    } cases[] = {
        { G2D_MAPPING_2D, 32 * 1024, true },
        { G2D_MAPPING_2D, 32 * 1024 + 1, false },
        { G2D_MAPPING_1D_32K, 32 * 1024 + 1, false },
        { G2D_MAPPING_1D_64K, 64 * 1024, true },
        { G2D_MAPPING_1D_128K, 128 * 1024 + 1, false },
        { G2D_MAPPING_1D_256K, 256 * 1024, true },
        { 0x20, 32, false },
    };
    for (const auto &c : cases) {
        CharacterData characters {};
        characters.mapping = c.mapping;
        characters.size = c.size;
        EXPECT_EQ(ImageProxy_FitsMapping(&characters, true), c.fits) << std::hex << c.mapping << " " << c.size;
        // With false as the second argument the mapping and size play no part, so even the rows
        // that fail above pass.
        EXPECT_TRUE(ImageProxy_FitsMapping(&characters, false));
    }
}

class PaletteProxyTest : public testing::Test {
protected:
    void SetUp() override { test::ResetDisplayHardware(); }

    // Makes a palette of consecutive colours starting at first, so that neighbouring palettes
    // differ in content. When destinations are given, an index block follows the palette block and
    // table is filled as well; otherwise table is left as it was.
    PaletteBlock *Palette(u32 format, u32 extended, u32 colorCount, u16 first, const std::vector<u16> *destinations = nullptr)
    {
        std::vector<u16> colors;
        for (u32 i = 0; i < colorCount; ++i) {
            colors.push_back(static_cast<u16>(first + i));
        }
        test::G2dFileBuilder builder;
        builder.Block(G2D_BLOCK_PALETTE, test::PaletteBlockData({ format, extended, colors }));
        if (destinations != nullptr) {
            builder.Block(G2D_BLOCK_PALETTE_INDEX, test::PaletteIndexBlockData(*destinations));
        }
        // Kept in the fixture because the returned block is read after this method ends. A second
        // call replaces these bytes, so blocks from an earlier call must no longer be used.
        file = builder.Build();
        PaletteBlock *palette = nullptr;
        EXPECT_EQ(ResourceFile_GetPaletteData(file.data(), static_cast<u32>(file.size()), &palette), 1);
        if (destinations != nullptr) {
            EXPECT_EQ(ResourceFile_GetPaletteIndexTable(file.data(), static_cast<u32>(file.size()), &table), 1);
        }
        return palette;
    }

    std::vector<u8> file;
    PaletteIndexTable *table = nullptr;
};

TEST_F(PaletteProxyTest, LoadsAllBytesAndFillsTheProxyForTheKind)
{
    PaletteBlock *palette = Palette(3, 0, 32, 0x100);
    PaletteProxy proxy;
    PaletteProxy_Init(&proxy);
    PaletteProxy_LoadPalette(palette, 0x40, VRAM_KIND_MAIN_OBJ, &proxy);
    EXPECT_TRUE(Holds(PaletteImage, MAIN_OBJ_PALETTE_OFFSET + 0x40, palette->colors, 64));
    EXPECT_TRUE(ZeroOutside(PaletteImage, PALETTE_IMAGE_SIZE, MAIN_OBJ_PALETTE_OFFSET + 0x40, 64));
    EXPECT_EQ(proxy.format, 3u);
    EXPECT_EQ(proxy.extendedPalette, 0u);
    EXPECT_EQ(PaletteProxy_GetVramLocation(&proxy, VRAM_KIND_MAIN_OBJ), 0x40u);
    EXPECT_FALSE(PaletteProxy_HasVramLocation(&proxy, VRAM_KIND_TEXTURE));
    EXPECT_FALSE(PaletteProxy_HasVramLocation(&proxy, VRAM_KIND_SUB_OBJ));

    Palette_Load(palette, 0x20, VRAM_KIND_SUB_OBJ);
    EXPECT_TRUE(Holds(PaletteImage, SUB_OBJ_PALETTE_OFFSET + 0x20, palette->colors, 64));

    // Texture palettes live in bank memory, not in PaletteImage, so a bank must be assigned before
    // the load.
    GX_SetBankForTexPltt(GX_VRAM_F);
    Palette_Load(palette, 0x100, VRAM_KIND_TEXTURE);
    EXPECT_TRUE(Holds(BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_F] + 0x100, palette->colors, 64));
    EXPECT_EQ(GX_GetBankForTexPltt(), GX_VRAM_F);
}

TEST_F(PaletteProxyTest, ExtendedPalettesGoToTheExtendedPaletteBanks)
{
    GX_SetBankForObjExtPltt(GX_VRAM_G);
    GX_SetBankForSubObjExtPltt(GX_VRAM_I);
    PaletteBlock *palette = Palette(4, 1, 512, 0x2000);
    PaletteProxy proxy;
    PaletteProxy_Init(&proxy);
    PaletteProxy_LoadPalette(palette, 0x200, VRAM_KIND_MAIN_OBJ, &proxy);
    PaletteProxy_LoadPalette(palette, 0x400, VRAM_KIND_SUB_OBJ, &proxy);
    EXPECT_TRUE(Holds(BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_G] + 0x200, palette->colors, 1024));
    EXPECT_TRUE(Holds(BankImage, VRAM_BANK_OFFSETS[VRAM_BANK_I] + 0x400, palette->colors, 1024));
    EXPECT_TRUE(test::AllZero(PaletteImage, PALETTE_IMAGE_SIZE));
    EXPECT_EQ(proxy.extendedPalette, 1u);
    EXPECT_EQ(GX_GetBankForObjExtPltt(), GX_VRAM_G);
    EXPECT_EQ(GX_GetBankForSubObjExtPltt(), GX_VRAM_I);
}

TEST_F(PaletteProxyTest, CompressedPalettesLandInTheirTablesSlots)
{
    const std::vector<u16> destinations = { 3, 0 };
    PaletteBlock *palette = Palette(3, 0, 32, 0x300, &destinations);
    PaletteProxy proxy;
    PaletteProxy_Init(&proxy);
    PaletteProxy_LoadPaletteCompressed(palette, table, 0x20, VRAM_KIND_SUB_OBJ, &proxy);
    const u8 *sub = PaletteImage + SUB_OBJ_PALETTE_OFFSET;
    // Entry i of the table names the slot for stored palette i. Slot 3 starts at 0x20 + 3 * 32 =
    // 0x80 and slot 0 at 0x20.
    EXPECT_TRUE(Holds(sub, 0x20 + 3 * 32, palette->colors, 32)) << "the first stored palette in slot 3";
    EXPECT_TRUE(Holds(sub, 0x20 + 0 * 32, palette->colors + 16, 32)) << "the second in slot 0";
    EXPECT_TRUE(ZeroOutside(PaletteImage, PALETTE_IMAGE_SIZE, SUB_OBJ_PALETTE_OFFSET + 0x20, 4 * 32));
    // Slots 1 and 2, from 0x40 to 0x7F, lie inside the range skipped by the check above, so they
    // need their own.
    EXPECT_TRUE(test::AllZero(sub + 0x40, 0x40));
    EXPECT_EQ(PaletteProxy_GetVramLocation(&proxy, VRAM_KIND_SUB_OBJ), 0x20u);
}

TEST_F(PaletteProxyTest, CompressedPalettesStepByTheirFormat)
{
    // 256-colour palettes step by 512 bytes; the third entry has no stored colours.
    GX_SetBankForObjExtPltt(GX_VRAM_F);
    // 512 colours make only two palettes of 256, for slots 1 and 4. The third entry names slot 2
    // but has no colours, so the copy must stop at the end of the stored data and not at the end
    // of the table.
    const std::vector<u16> destinations = { 1, 4, 2 };
    PaletteBlock *palette = Palette(4, 1, 512, 0x4000, &destinations);
    Palette_LoadCompressed(palette, table, 0, VRAM_KIND_MAIN_OBJ);
    const u8 *bank = BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_F];
    EXPECT_TRUE(Holds(bank, 512, palette->colors, 512));
    EXPECT_TRUE(Holds(bank, 4 * 512, palette->colors + 256, 512));
    // The skipped range runs from slot 1 to slot 4, bytes 512 to 2559 of the bank; the next check
    // covers slots 2 and 3 inside it.
    EXPECT_TRUE(ZeroOutside(BankImage, BANK_IMAGE_SIZE, VRAM_BANK_OFFSETS[VRAM_BANK_F] + 512, 4 * 512));
    EXPECT_TRUE(test::AllZero(bank + 2 * 512, 2 * 512)) << "nothing for the entry without colours";
}

} // namespace
