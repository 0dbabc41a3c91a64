/*
 * Pins down the memory image sizes, the VRAM bank layout, and the color and OAM helpers that
 * decode packed hardware values. Most cases compare constants or pure functions with fixed tables.
 * The last one works on running write counters, so it compares them before and after each write.
 */
#include "reg/reg_color.h"
#include "reg/reg_memory.h"
#include "reg/reg_oam.h"

#include <gtest/gtest.h>

TEST(RegMemory, ImagesHaveTheirSizesAndReadMasks)
{
    struct Case {
        const char *name;
        std::size_t size;
        std::size_t expected;
    };
    const Case cases[] = {
        { "palette", sizeof PaletteImage, 2048 },
        { "main BG", sizeof MainBgImage, 512 * 1024 },
        { "sub BG", sizeof SubBgImage, 128 * 1024 },
        { "main OBJ", sizeof MainObjImage, 256 * 1024 },
        { "sub OBJ", sizeof SubObjImage, 128 * 1024 },
        { "bank", sizeof BankImage, 656 * 1024 },
        { "main OAM", sizeof MainOamImage, 1024 },
        { "sub OAM", sizeof SubOamImage, 1024 },
        { "main memory", sizeof MainMemoryImage, 8 * 1024 * 1024 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.size, c.expected) << c.name;
    }
    // Each mask is the image size less one, which works because these sizes are powers of two: 512
    // KiB is 0x80000, giving 0x7FFFF.
    EXPECT_EQ(MAIN_BG_IMAGE_MASK, 0x7FFFFu);
    EXPECT_EQ(SUB_BG_IMAGE_MASK, 0x1FFFFu);
    EXPECT_EQ(MAIN_OBJ_IMAGE_MASK, 0x3FFFFu);
    EXPECT_EQ(SUB_OBJ_IMAGE_MASK, 0x1FFFFu);
    EXPECT_EQ(OAM_IMAGE_SIZE / sizeof(OamEntry), OAM_ENTRY_COUNT);
}

TEST(RegMemory, BanksTileTheBankImageInOrder)
{
    const u32 offsets[] = { 0x00000, 0x20000, 0x40000, 0x60000, 0x80000, 0x90000, 0x94000, 0x98000, 0xA0000 };
    const u32 sizes[] = { 0x20000, 0x20000, 0x20000, 0x20000, 0x10000, 0x4000, 0x4000, 0x8000, 0x4000 };
    // Holds where the previous bank ended. Each bank must start exactly there, so a gap or an
    // overlap fails. The last bank ends at 0xA0000 + 0x4000 = 0xA4000, which is 656 KiB.
    u32 end = 0;
    for (int bank = 0; bank < VRAM_BANK_COUNT; ++bank) {
        EXPECT_EQ(VRAM_BANK_OFFSETS[bank], offsets[bank]) << "bank " << bank;
        EXPECT_EQ(VRAM_BANK_SIZES[bank], sizes[bank]) << "bank " << bank;
        EXPECT_EQ(VRAM_BANK_OFFSETS[bank], end) << "bank " << bank << " leaves a gap";
        end = VRAM_BANK_OFFSETS[bank] + VRAM_BANK_SIZES[bank];
    }
    EXPECT_EQ(end, BANK_IMAGE_SIZE);
}

TEST(RegMemory, PalettesFollowEachOtherInEngineOrder)
{
    EXPECT_EQ(MAIN_BG_PALETTE_OFFSET, 0u);
    EXPECT_EQ(MAIN_OBJ_PALETTE_OFFSET, 512u);
    EXPECT_EQ(SUB_BG_PALETTE_OFFSET, 1024u);
    EXPECT_EQ(SUB_OBJ_PALETTE_OFFSET, 1536u);
    EXPECT_EQ(SUB_OBJ_PALETTE_OFFSET + PALETTE_SIZE, PALETTE_IMAGE_SIZE);
}

TEST(RegColor, FiveBitComponentsSpreadOverTheByte)
{
    EXPECT_EQ(Color_5To8(0), 0);
    EXPECT_EQ(Color_5To8(31), 255);
    // The expected values match a shift left by three with the top bits repeated below: 16 gives
    // 128 + 4 = 132, and 31 gives 248 + 7 = 255, so full intensity stays full.
    EXPECT_EQ(Color_5To8(16), 132);
    EXPECT_EQ(Color_5To8(1), 8);
    // Red sits in bits 0 to 4, green in 5 to 9 and blue in 10 to 14. Three different values would
    // expose swapped fields, and the opaque flag must not leak into a component.
    const u16 color = 0x7FFF & (3 | 17 << 5 | 30 << 10);
    EXPECT_EQ(Color_Red(color), 3u);
    EXPECT_EQ(Color_Green(color), 17u);
    EXPECT_EQ(Color_Blue(color), 30u);
    EXPECT_EQ(Color_Red(color | COLOR_OPAQUE), 3u);
    EXPECT_EQ(Color_Blue(color | COLOR_OPAQUE), 30u);
}

TEST(RegOam, ObjSizesByShapeAndSize)
{
    struct Case {
        u32 shape, size, width, height;
    };
    // Shape 3 has no size table of its own and gives 8 by 8, checked at sizes 0 and 3.
    const Case cases[] = {
        { 0, 0, 8, 8 }, { 1, 0, 16, 8 }, { 2, 0, 8, 16 }, { 3, 0, 8, 8 },
        { 0, 1, 16, 16 }, { 1, 1, 32, 8 }, { 2, 1, 8, 32 },
        { 0, 2, 32, 32 }, { 1, 2, 32, 16 }, { 2, 2, 16, 32 },
        { 0, 3, 64, 64 }, { 1, 3, 64, 32 }, { 2, 3, 32, 64 }, { 3, 3, 8, 8 },
    };
    for (const Case &c : cases) {
        u32 width = 0, height = 0;
        Oam_GetObjSize(c.shape, c.size, &width, &height);
        EXPECT_EQ(width, c.width) << "shape " << c.shape << " size " << c.size;
        EXPECT_EQ(height, c.height) << "shape " << c.shape << " size " << c.size;
    }
}

TEST(RegOam, HiddenOnlyWithoutAffine)
{
    EXPECT_TRUE(Oam_IsHidden(OAM_ATTR0_DOUBLE_OR_HIDE));
    // The same bit means double size once the affine bit is set, so it hides an object only when
    // that bit is clear.
    EXPECT_FALSE(Oam_IsHidden(OAM_ATTR0_DOUBLE_OR_HIDE | OAM_ATTR0_AFFINE));
    EXPECT_FALSE(Oam_IsHidden(OAM_ATTR0_AFFINE));
    EXPECT_FALSE(Oam_IsHidden(0));
}

TEST(RegOam, XIsSignedNineBits)
{
    EXPECT_EQ(Oam_GetX(0), 0);
    EXPECT_EQ(Oam_GetX(255), 255);
    // Bit 8 is the sign: 256 - 512 = -256, and 0x1FF gives 511 - 512 = -1. Bits above the ninth
    // belong to other fields and are ignored.
    EXPECT_EQ(Oam_GetX(256), -256);
    EXPECT_EQ(Oam_GetX(0x1FF), -1);
    EXPECT_EQ(Oam_GetX(0xF000 | 5), 5);
}

namespace {

TEST(RegMemory, ABankWriteCountsEveryBankItsBytesTouch)
{
    // The edges matter here. Two bytes starting at the last byte of bank A count for A and B, and
    // a write one byte longer than bank E also counts for F. An empty write, or one starting at
    // the end of the image, counts for none.
    const struct {
        u32 offset;
        u32 size;
        u32 banks;
    } cases[] = {
        { 0, 1, 1u << VRAM_BANK_A },
        { VRAM_BANK_OFFSETS[VRAM_BANK_B] - 1, 2, 1u << VRAM_BANK_A | 1u << VRAM_BANK_B },
        { VRAM_BANK_OFFSETS[VRAM_BANK_E], VRAM_BANK_SIZES[VRAM_BANK_E] + 1, 1u << VRAM_BANK_E | 1u << VRAM_BANK_F },
        { BANK_IMAGE_SIZE - 1, 1, 1u << VRAM_BANK_I },
        { VRAM_BANK_OFFSETS[VRAM_BANK_C], 0, 0 },
        { BANK_IMAGE_SIZE, 16, 0 },
    };
    for (const auto &c : cases) {
        // The counters carry over from case to case, so only the difference from this snapshot is
        // meaningful.
        u64 before[VRAM_BANK_COUNT];
        for (int bank = 0; bank < VRAM_BANK_COUNT; bank++) {
            before[bank] = Reg_GetBankWrites(1u << bank);
        }
        Reg_NoteBankWrite(c.offset, c.size);
        for (int bank = 0; bank < VRAM_BANK_COUNT; bank++) {
            // Adds one just for the banks in the mask: with A and B expected the mask is 3, so
            // banks 0 and 1 rise by one and bank 2 stays.
            u64 expected = before[bank] + ((c.banks >> bank) & 1);
            EXPECT_EQ(Reg_GetBankWrites(1u << bank), expected) << "offset " << c.offset << " bank " << bank;
        }
    }
}

} // namespace
