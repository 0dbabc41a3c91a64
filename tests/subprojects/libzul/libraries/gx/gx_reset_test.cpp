/*
 * Checks that one reset call returns the simulated display memory, registers and the GX library's
 * own settings to their start values. The first test dirties all of them before resetting. The
 * second then maps texture banks, loads through the begin, load and end calls, and looks for the
 * bytes in BankImage.
 */
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_reset.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/sim_input.h"
#include "support/display_hardware.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(GxReset, EveryImageReturnsToPowerOn)
{
    struct Image {
        const char *name;
        u8 *data;
        std::size_t size;
    };
    const Image images[] = {
        { "palette", PaletteImage, sizeof PaletteImage },
        { "main BG", MainBgImage, sizeof MainBgImage },
        { "sub BG", SubBgImage, sizeof SubBgImage },
        { "main OBJ", MainObjImage, sizeof MainObjImage },
        { "sub OBJ", SubObjImage, sizeof SubObjImage },
        { "bank", BankImage, sizeof BankImage },
        { "main OAM", MainOamImage, sizeof MainOamImage },
        { "sub OAM", SubOamImage, sizeof SubOamImage },
        { "main memory", MainMemoryImage, sizeof MainMemoryImage },
        { "registers", reinterpret_cast<u8 *>(&DisplayRegisters), sizeof DisplayRegisters },
    };
    // The fill must be non-zero: images that were zero already would pass without any reset.
    for (const Image &image : images) {
        std::memset(image.data, 0xA5, image.size);
    }
    KeypadImage = 0;
    GX_SetBankForBg(GX_VRAM_A);
    GX_SetDmaChannel(GX_DMA_NOT_USE);
    GX_DisplayOff();

    GX_ResetHardwareImages();

    for (const Image &image : images) {
        EXPECT_TRUE(test::AllZero(image.data, image.size)) << image.name;
    }
    // The keypad rests at ten set bits, since a key reads 0 while pressed, so it cannot join the
    // all-zero table.
    EXPECT_EQ(KeypadImage, 0x03FF);
    EXPECT_EQ(GX_GetBankForBg(), 0u);
    EXPECT_EQ(GX_GetDmaChannel(), 3u);
    EXPECT_EQ(GX_IsDisplayOn(), 1u);
}

TEST(GxReset, TextureMappingIsReadyAfterReset)
{
    test::ResetDisplayHardware();
    GX_SetBankForTex(GX_VRAM_B | GX_VRAM_D);
    GX_SetBankForTexPltt(GX_VRAM_G);
    const u8 texel[4] = { 1, 2, 3, 4 };
    GX_BeginLoadTex();
    GX_LoadTex(texel, 0x20000, sizeof texel);
    GX_EndLoadTex();
    GX_BeginLoadTexPltt();
    GX_LoadTexPltt(texel, 0x10, sizeof texel);
    GX_EndLoadTexPltt();
    // B fills texture slot 0 and D slot 1, so offset 0x20000 lands at the start of D: 3 * 0x20000
    // = 0x60000. G follows E and F: 0x80000 + 0x10000 + 0x4000 + 0x10 = 0x94010.
    EXPECT_EQ(std::memcmp(BankImage + 0x60000, texel, sizeof texel), 0);
    EXPECT_EQ(std::memcmp(BankImage + 0x94010, texel, sizeof texel), 0);
}

} // namespace
