/*
 * Checks that loads copy bytes to the right place in the emulated palette, OAM, OBJ, BG and VRAM
 * bank images, and nowhere else. Direct loaders have a fixed destination, while BG loaders derive
 * theirs from the current display and BG control registers. Loaders into banks need an assignment
 * first, then a begin call that gives the banks to the CPU, the loads, and an end call that gives
 * them back. A load that does not fit is refused whole, never shortened. The images and registers
 * are global, so table tests reset them between rows.
 */
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr u32 A = GX_VRAM_A, B = GX_VRAM_B, C = GX_VRAM_C, D = GX_VRAM_D, E = GX_VRAM_E;
constexpr u32 F = GX_VRAM_F, G = GX_VRAM_G, H = GX_VRAM_H, I = GX_VRAM_I;

using Loader = void (*)(const void *, u32, u32);

// Clears the global hardware state before each test. The checks for untouched memory depend on
// this, since they look for zeros.
class GxLoad : public ::testing::Test {
protected:
    void SetUp() override { test::ResetDisplayHardware(); }

    // The bytes of the image at offset equal data.
    static bool Holds(const u8 *image, u32 offset, const std::vector<u8> &data)
    {
        return std::memcmp(image + offset, data.data(), data.size()) == 0;
    }

    DisplayRegisterImage &r = DisplayRegisters;
};

// One loader with a fixed destination. Several destinations share the palette image, so base and
// limit mark off the part that belongs to this loader.
struct DirectCase {
    const char *name;
    Loader load;
    u8 *image;
    u32 imageSize;
    u32 base;   // where the loader's destination starts in the image
    u32 limit;  // the destination's size
};

TEST_F(GxLoad, DirectLoadersLandAtTheirOffsetAndStayInside)
{
    const DirectCase cases[] = {
        { "main BG palette", GX_LoadMainBgPalette, PaletteImage, PALETTE_IMAGE_SIZE, 0x000, 512 },
        { "main OBJ palette", GX_LoadMainObjPalette, PaletteImage, PALETTE_IMAGE_SIZE, 0x200, 512 },
        { "sub BG palette", GX_LoadSubBgPalette, PaletteImage, PALETTE_IMAGE_SIZE, 0x400, 512 },
        { "sub OBJ palette", GX_LoadSubObjPalette, PaletteImage, PALETTE_IMAGE_SIZE, 0x600, 512 },
        { "main OAM", GX_LoadMainOam, MainOamImage, OAM_IMAGE_SIZE, 0, 1024 },
        { "sub OAM", GX_LoadSubOam, SubOamImage, OAM_IMAGE_SIZE, 0, 1024 },
        { "main OBJ", GX_LoadMainObjChar, MainObjImage, MAIN_OBJ_IMAGE_SIZE, 0, MAIN_OBJ_IMAGE_SIZE },
        { "sub OBJ", GX_LoadSubObjChar, SubObjImage, SUB_OBJ_IMAGE_SIZE, 0, SUB_OBJ_IMAGE_SIZE },
    };
    const std::vector<u8> line = test::CountingBytes(32);
    for (const DirectCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The four palette rows use the same image. Without a reset, bytes from one row would fail
        // the zero checks of the next.
        test::ResetDisplayHardware();

        // The last 32 bytes of the destination: palette line 15 for palettes.
        c.load(line.data(), c.limit - 32, 32);
        EXPECT_TRUE(Holds(c.image, c.base + c.limit - 32, line));
        EXPECT_TRUE(test::AllZero(c.image, c.base + c.limit - 32));
        // The bytes after the limit belong to the next palette in the shared image, so an overrun
        // would show here.
        EXPECT_TRUE(test::AllZero(c.image + c.base + c.limit, c.imageSize - c.base - c.limit));

        // Past the end by one byte, or from an offset beyond it: nothing written.
        test::ResetDisplayHardware();
        // The end is limit - 31 + 32 = limit + 1. One byte too many refuses the whole load.
        c.load(line.data(), c.limit - 31, 32);
        c.load(line.data(), c.limit + 64, 16);
        // In 32 bits this offset plus 32 wraps to 0x10, which looks like a small valid end. The
        // bounds check must therefore not rely on that sum.
        c.load(line.data(), 0xFFFFFFF0, 32);
        EXPECT_TRUE(test::AllZero(c.image, c.imageSize));
    }
}

TEST_F(GxLoad, MainBgPaletteLineFifteen)
{
    const std::vector<u8> line = test::CountingBytes(32, 0x40);
    // 0x1E0 is 15 * 32, the start of the last 16-colour line.
    GX_LoadMainBgPalette(line.data(), 0x1E0, 32);
    EXPECT_TRUE(Holds(PaletteImage, 0x1E0, line));
    EXPECT_TRUE(test::AllZero(PaletteImage + 0x200, 0x600)) << "the OBJ palette is untouched";
}

// A BG loader with the register values that place its destination. The engine and bg fields tell
// the test which registers to set and must match the loader, which takes neither as an argument.
struct BgCase {
    const char *name;
    Loader load;
    GxEngine engine;
    u32 bg;
    u32 dispcnt;
    u16 bgcnt;
    s32 area; // expected byte offset in the BG image, or -1 for none
};

TEST_F(GxLoad, BgLoadersFollowTheScreenAndCharacterAreas)
{
    constexpr u16 bitmap = BGCNT_COLOR_256;
    const BgCase cases[] = {
        { "main BG0 screen", GX_LoadMainBg0Screen, GX_ENGINE_MAIN, 0, 1u << 27, 3 << 8, 0x10000 + 3 * 0x800 },
        { "main BG1 char", GX_LoadMainBg1Char, GX_ENGINE_MAIN, 1, 2u << 24, 2 << 2, 0x20000 + 2 * 0x4000 },
        { "main BG2 bitmap", GX_LoadMainBg2Screen, GX_ENGINE_MAIN, 2, 5, 2 << 8 | bitmap, 2 * 0x4000 },
        { "main BG2 large bitmap", GX_LoadMainBg2Screen, GX_ENGINE_MAIN, 2, 6, 0x1F00, 0 },
        { "main BG2 in mode 7", GX_LoadMainBg2Screen, GX_ENGINE_MAIN, 2, 7, 1 << 8, -1 },
        { "main BG3 screen", GX_LoadMainBg3Screen, GX_ENGINE_MAIN, 3, 0, 30 << 8, 30 * 0x800 },
        { "main BG3 char of a bitmap", GX_LoadMainBg3Char, GX_ENGINE_MAIN, 3, 3, bitmap | 1 << 2, -1 },
        { "main BG2 char", GX_LoadMainBg2Char, GX_ENGINE_MAIN, 2, 0, 15 << 2, 15 * 0x4000 },
        // A character area past the image wraps like the host's reads.
        { "main BG0 char wraps", GX_LoadMainBg0Char, GX_ENGINE_MAIN, 0, 7u << 24, 15 << 2, (0x70000 + 15 * 0x4000) & 0x7FFFF },
        { "sub BG0 char", GX_LoadSubBg0Char, GX_ENGINE_SUB, 0, 7u << 24, 1 << 2, 0x4000 },
        { "sub BG1 screen", GX_LoadSubBg1Screen, GX_ENGINE_SUB, 1, 1u << 27, 31 << 8, 31 * 0x800 },
        { "sub BG2 bitmap", GX_LoadSubBg2Screen, GX_ENGINE_SUB, 2, 5, 4 << 8 | bitmap, 4 * 0x4000 },
        { "sub BG2 char", GX_LoadSubBg2Char, GX_ENGINE_SUB, 2, 4, 3 << 2 | bitmap, 3 * 0x4000 },
        { "sub BG3 screen in mode 6", GX_LoadSubBg3Screen, GX_ENGINE_SUB, 3, 6, 0, -1 },
        { "sub BG3 char", GX_LoadSubBg3Char, GX_ENGINE_SUB, 3, 1, 6 << 2, 6 * 0x4000 },
        { "sub BG3 bitmap", GX_LoadSubBg3Screen, GX_ENGINE_SUB, 3, 3, 1 << 8 | bitmap, 0x4000 },
    };
    const std::vector<u8> data = test::CountingBytes(64);
    for (const BgCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetDisplayHardware();
        EngineRegisters &engine = c.engine == GX_ENGINE_MAIN ? r.main : r.sub;
        u8 *image = c.engine == GX_ENGINE_MAIN ? MainBgImage : SubBgImage;
        u32 size = c.engine == GX_ENGINE_MAIN ? MAIN_BG_IMAGE_SIZE : SUB_BG_IMAGE_SIZE;
        // The registers must be set before the load, because the loader looks up its area from
        // them at the time of the call.
        engine.dispcnt = c.dispcnt;
        engine.bgcnt[c.bg] = c.bgcnt;

        c.load(data.data(), 0x40, 64);
        // When the mode gives the BG no such area, the loader has to drop the data rather than
        // fall back to offset 0.
        if (c.area < 0) {
            EXPECT_TRUE(test::AllZero(image, size)) << "no area: nothing written";
            continue;
        }
        // The load offset counts from the area, after any wrap. The wrapping row starts at 0xAC000
        // & 0x7FFFF = 0x2C000, so its data lies at 0x2C040.
        u32 at = static_cast<u32>(c.area) + 0x40;
        EXPECT_TRUE(Holds(image, at, data));
        EXPECT_TRUE(test::AllZero(image, at));
        // Together with the check before it, this covers every byte of the image outside the 64
        // loaded ones.
        EXPECT_TRUE(test::AllZero(image + at + 64, size - at - 64));
    }
}

TEST_F(GxLoad, BgLoadPastTheImageEndIsRefused)
{
    r.main.bgcnt[0] = 31 << 8;
    r.main.dispcnt = 7u << 27;  // screen area 448 KiB + 62 KiB
    const std::vector<u8> data = test::CountingBytes(0x1000);
    // The area starts at 0x7F800, so the load starts at 0x7FC00 and would end at 0x80C00, past the
    // 0x80000 image. An area start may wrap, but a load may not.
    GX_LoadMainBg0Screen(data.data(), 0x400, 0x1000);
    EXPECT_TRUE(test::AllZero(MainBgImage, MAIN_BG_IMAGE_SIZE));
    // With 0x400 bytes the load ends exactly at 0x80000, which is still accepted.
    GX_LoadMainBg0Screen(data.data(), 0x400, 0x400);
    EXPECT_TRUE(Holds(MainBgImage, 0x7FC00, std::vector<u8>(data.begin(), data.begin() + 0x400)));

    r.sub.bgcnt[1] = 7 << 2;
    GX_LoadSubBg1Char(data.data(), 0x3800, 0x1000);
    EXPECT_TRUE(test::AllZero(SubBgImage, SUB_BG_IMAGE_SIZE)) << "112 KiB + 14 KiB + 4 KiB runs past 128 KiB";
}

// One extended palette destination with the three calls of its bracket. A row whose mask is
// unassigned or not accepted has base -1 and size 0, and its loads must write nothing.
struct ExtCase {
    const char *name;
    GxVramPurpose purpose;
    u32 mask;
    void (*begin)();
    Loader load;
    void (*end)();
    s32 base; // bank image offset of the palette space, -1 for none
    u32 size;
};

TEST_F(GxLoad, ExtendedPalettesLandInTheirBanks)
{
    const ExtCase cases[] = {
        { "main BG on E", GX_VRAM_PURPOSE_BG_EXT_PLTT, E, GX_BeginLoadMainBgExtPalette, GX_LoadMainBgExtPalette, GX_EndLoadMainBgExtPalette, 0x80000, 0x10000 },
        { "main BG on F", GX_VRAM_PURPOSE_BG_EXT_PLTT, F, GX_BeginLoadMainBgExtPalette, GX_LoadMainBgExtPalette, GX_EndLoadMainBgExtPalette, 0x90000, 0x4000 },
        // G alone is slots 2 and 3: its space starts 16 KiB before the bank.
        { "main BG on G", GX_VRAM_PURPOSE_BG_EXT_PLTT, G, GX_BeginLoadMainBgExtPalette, GX_LoadMainBgExtPalette, GX_EndLoadMainBgExtPalette, 0x90000, 0x8000 },
        { "main BG on F+G", GX_VRAM_PURPOSE_BG_EXT_PLTT, F | G, GX_BeginLoadMainBgExtPalette, GX_LoadMainBgExtPalette, GX_EndLoadMainBgExtPalette, 0x90000, 0x8000 },
        { "main BG on E+F", GX_VRAM_PURPOSE_BG_EXT_PLTT, E | F, GX_BeginLoadMainBgExtPalette, GX_LoadMainBgExtPalette, GX_EndLoadMainBgExtPalette, -1, 0 },
        { "main BG unassigned", GX_VRAM_PURPOSE_BG_EXT_PLTT, 0, GX_BeginLoadMainBgExtPalette, GX_LoadMainBgExtPalette, GX_EndLoadMainBgExtPalette, -1, 0 },
        { "main OBJ on F", GX_VRAM_PURPOSE_OBJ_EXT_PLTT, F, GX_BeginLoadMainObjExtPalette, GX_LoadMainObjExtPalette, GX_EndLoadMainObjExtPalette, 0x90000, 0x4000 },
        { "main OBJ on G", GX_VRAM_PURPOSE_OBJ_EXT_PLTT, G, GX_BeginLoadMainObjExtPalette, GX_LoadMainObjExtPalette, GX_EndLoadMainObjExtPalette, 0x94000, 0x4000 },
        { "main OBJ on E", GX_VRAM_PURPOSE_OBJ_EXT_PLTT, E, GX_BeginLoadMainObjExtPalette, GX_LoadMainObjExtPalette, GX_EndLoadMainObjExtPalette, -1, 0 },
        { "sub BG on H", GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, H, GX_BeginLoadSubBgExtPalette, GX_LoadSubBgExtPalette, GX_EndLoadSubBgExtPalette, 0x98000, 0x8000 },
        { "sub BG unassigned", GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, 0, GX_BeginLoadSubBgExtPalette, GX_LoadSubBgExtPalette, GX_EndLoadSubBgExtPalette, -1, 0 },
        { "sub OBJ on I", GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, I, GX_BeginLoadSubObjExtPalette, GX_LoadSubObjExtPalette, GX_EndLoadSubObjExtPalette, 0xA0000, 0x4000 },
    };
    const std::vector<u8> palette = test::CountingBytes(512, 7);
    for (const ExtCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetDisplayHardware();
        // The assignment comes before the snapshot, so the comparison after the end call is
        // against the state that the begin call found.
        GX_SetBankFor(c.purpose, c.mask);
        u8 controls[VRAM_BANK_COUNT];
        std::memcpy(controls, r.vramcnt, sizeof controls);
        const u32 dispcnt = r.main.dispcnt, subDispcnt = r.sub.dispcnt;

        c.begin();
        // The last slot, palette 2 (the last 512 bytes for the 16 KiB banks).
        const u32 offset = c.size == 0x4000 ? 0x4000 - 512 : c.size - 0x2000 + 2 * 512;
        c.load(palette.data(), offset, 512);
        // This starts 256 bytes before the end of the space and needs 512. Even the half that
        // would fit must stay unwritten, which the zero check after the first palette confirms.
        c.load(palette.data(), c.size - 256, 512); // runs past the space
        c.end();

        if (c.base < 0) {
            EXPECT_TRUE(test::AllZero(BankImage, BANK_IMAGE_SIZE));
        } else {
            // For G alone the base lies 16 KiB before the bank, so offset 0x6400 gives 0x96400,
            // which is inside G.
            EXPECT_TRUE(Holds(BankImage, static_cast<u32>(c.base) + offset, palette));
            EXPECT_TRUE(test::AllZero(BankImage, static_cast<u32>(c.base) + offset));
            EXPECT_TRUE(test::AllZero(BankImage + c.base + offset + 512, BANK_IMAGE_SIZE - c.base - offset - 512));
        }
        // Begin makes even a refused mask's banks CPU-direct; accepted ones come back.
        if (c.base >= 0 || c.mask == 0) {
            EXPECT_EQ(std::memcmp(controls, r.vramcnt, sizeof controls), 0) << "end restores the bank controls";
            EXPECT_EQ(r.main.dispcnt, dispcnt);
            EXPECT_EQ(r.sub.dispcnt, subDispcnt);
        }

        // After the bracket has ended, loads have nowhere to go.
        c.load(palette.data(), 0, 512);
        if (c.base >= 0) {
            EXPECT_TRUE(test::AllZero(BankImage + c.base, offset));
        }
    }
}

TEST_F(GxLoad, BeginTakesTheBanksAwayUntilEnd)
{
    GX_SetBankForBgExtPltt(F | G);
    GX_BeginLoadMainBgExtPalette();
    // 0x80 keeps the bank enabled but with no purpose selected, which is how the CPU reaches it
    // directly.
    EXPECT_EQ(r.vramcnt[VRAM_BANK_F], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_G], 0x80);
    // The engine must not use extended palettes while their banks are away, so the begin call also
    // drops this bit.
    EXPECT_EQ(r.main.dispcnt & DISPCNT_BG_EXT_PLTT, 0u);
    // F+G is one 32 KiB space: slot 2 lies at the start of G.
    const std::vector<u8> palette = test::CountingBytes(512);
    GX_LoadMainBgExtPalette(palette.data(), 2 * 0x2000, 512);
    GX_EndLoadMainBgExtPalette();
    EXPECT_TRUE(Holds(BankImage, 0x94000, palette));
    EXPECT_EQ(r.vramcnt[VRAM_BANK_F], 0x84);
    // The end call has to bring back each bank's own place: G differs from F by 8, the offset
    // field that puts it behind F.
    EXPECT_EQ(r.vramcnt[VRAM_BANK_G], 0x8C);
    EXPECT_NE(r.main.dispcnt & DISPCNT_BG_EXT_PLTT, 0u);
}

// Bank G alone holds slots 2 and 3, as its bank control says: slot 3 lands
// 8 KiB into G and slots 0 and 1 have nowhere to go.
TEST_F(GxLoad, BankGAloneHoldsTheUpperTwoBgExtPaletteSlots)
{
    GX_SetBankForBgExtPltt(G);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_G], 0x8C);
    const std::vector<u8> palette = test::CountingBytes(96, 3);
    GX_BeginLoadMainBgExtPalette();
    // Slots 0 and 1 lie below the bank. Writing them relative to the base would put them into F's
    // memory, so both loads must be dropped.
    GX_LoadMainBgExtPalette(palette.data(), 0, 96);
    GX_LoadMainBgExtPalette(palette.data(), 0x2000, 96);
    GX_LoadMainBgExtPalette(palette.data(), 0x6000, 96);
    GX_EndLoadMainBgExtPalette();
    // Slot 3 is at 0x6000 and the bank begins with slot 2 at 0x4000, which leaves 0x2000 into G.
    EXPECT_TRUE(Holds(BankImage, 0x94000 + 0x2000, palette));
    EXPECT_TRUE(test::AllZero(BankImage, 0x94000 + 0x2000));
}

// A contiguous piece of a texture load. One load needs two of them when it crosses between banks
// that are not neighbours in the bank image.
struct Chunk {
    u32 at;       // bank image offset
    u32 from;     // offset into the source
    u32 size;
};

struct TexCase {
    const char *name;
    u32 mask;
    u32 offset;
    u32 size;
    std::vector<Chunk> chunks; // empty: refused
};

TEST_F(GxLoad, TexturesSpanTheTextureBanks)
{
    // Texture space joins the assigned banks in order without holes, while in the bank image each
    // bank keeps its fixed 128 KiB place. With A and C, texture offset 0x28000 is 0x8000 into C,
    // so it lands at 0x48000. Loads across the hole between A and C must be split there.
    const TexCase cases[] = {
        { "A+C across the gap", A | C, 0x10000, 0x30000, { { 0x10000, 0, 0x10000 }, { 0x40000, 0x10000, 0x20000 } } },
        { "A+C before the gap", A | C, 0x100, 0x1000, { { 0x100, 0, 0x1000 } } },
        { "A+C after the gap", A | C, 0x28000, 0x1000, { { 0x48000, 0, 0x1000 } } },
        { "A+B+D at the gap", A | B | D, 0x40000, 0x800, { { 0x60000, 0, 0x800 } } },
        { "A+B+D across the gap", A | B | D, 0x3F000, 0x2000, { { 0x3F000, 0, 0x1000 }, { 0x60000, 0x1000, 0x1000 } } },
        { "A+C+D past C", A | C | D, 0x50000, 0x100, { { 0x70000, 0, 0x100 } } },
        { "B+D", B | D, 0x20000, 0x100, { { 0x60000, 0, 0x100 } } },
        { "A+D", A | D, 0x1FF00, 0x200, { { 0x1FF00, 0, 0x100 }, { 0x60000, 0x100, 0x100 } } },
        { "A+B contiguous", A | B, 0x30000, 0x100, { { 0x30000, 0, 0x100 } } },
        { "B+C+D", B | C | D, 0x50000, 0x100, { { 0x70000, 0, 0x100 } } },
        { "D alone", D, 0x1FF00, 0x100, { { 0x7FF00, 0, 0x100 } } },
        { "A+B+C+D to the end", A | B | C | D, 0x7FF00, 0x100, { { 0x7FF00, 0, 0x100 } } },
        { "past the space", A | C, 0x3FFF8, 0x10, {} },
        { "past a single bank", C, 0x1FFF0, 0x20, {} },
        { "no texture banks", 0, 0, 0x10, {} },
        { "banks beyond A-D", A | E, 0, 0x10, {} },
    };
    // The source is as long as the largest load in the table, 0x30000 bytes. A longer row would
    // need a longer source.
    const std::vector<u8> data = test::CountingBytes(0x30000);
    for (const TexCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetDisplayHardware();
        GX_SetBankForTex(c.mask);
        GX_BeginLoadTex();
        GX_LoadTex(data.data(), c.offset, c.size);
        GX_EndLoadTex();

        u32 written = 0;
        for (const Chunk &chunk : c.chunks) {
            std::vector<u8> expected(data.begin() + chunk.from, data.begin() + chunk.from + chunk.size);
            EXPECT_TRUE(Holds(BankImage, chunk.at, expected)) << "chunk at 0x" << std::hex << chunk.at;
            written += chunk.size;
        }
        // Guards the table itself: the chunks of an accepted row must add up to the size of its
        // load.
        EXPECT_EQ(written, c.chunks.empty() ? 0 : c.size);
        // Nothing else in the bank image changed.
        u32 nonzero = 0;
        // Counting nonzero bytes over the whole image finds stray writes in any bank, without
        // listing the ranges that should be empty.
        for (u32 i = 0; i < BANK_IMAGE_SIZE; ++i) {
            nonzero += BankImage[i] != 0;
        }
        u32 expectedNonzero = 0;
        for (const Chunk &chunk : c.chunks) {
            for (u32 i = 0; i < chunk.size; ++i) {
                // The source can contain zero bytes, which the count over the image cannot see, so
                // only its nonzero bytes are expected.
                expectedNonzero += data[chunk.from + i] != 0;
            }
        }
        EXPECT_EQ(nonzero, expectedNonzero);
    }
}

TEST_F(GxLoad, EndLoadTexRestoresTheTextureBanks)
{
    GX_SetBankForTex(A | C | D);
    GX_BeginLoadTex();
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x80);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0x80);
    // Texturing is switched off during the bracket, because the 3D engine has no texture banks to
    // read from until the end call.
    EXPECT_EQ(r.disp3dcnt & DISP3DCNT_TEXTURE_ON, 0);
    GX_EndLoadTex();
    EXPECT_EQ(r.vramcnt[VRAM_BANK_A], 0x83);
    // The texture slot sits from bit 3 upwards. C is the second assigned bank, so it gets slot 1:
    // 0x83 | 1 << 3 = 0x8B, and D in slot 2 gets 0x93.
    EXPECT_EQ(r.vramcnt[VRAM_BANK_C], 0x8B);
    EXPECT_EQ(r.vramcnt[VRAM_BANK_D], 0x93);
    EXPECT_NE(r.disp3dcnt & DISP3DCNT_TEXTURE_ON, 0);
    EXPECT_EQ(GX_GetBankForTex(), A | C | D);
}

TEST_F(GxLoad, TexturePalettesStartAtTheirSlot)
{
    struct Case {
        u32 mask;
        u32 offset;
        s32 at;
    };
    // E, F and G follow one another in the bank image and hold 64, 16 and 16 KiB, so accepted
    // masks form one unbroken range. E with G would have a hole at F and takes no load. The last
    // row starts exactly at the end of F and is refused.
    const Case cases[] = {
        { E, 0x100, 0x80100 },
        { F, 0x100, 0x90100 },
        { G, 0x100, 0x94100 },
        { E | F, 0x10000, 0x90000 },
        { F | G, 0x4000, 0x94000 },
        { E | F | G, 0x14000, 0x94000 },
        { E | G, 0, -1 },
        { 0, 0, -1 },
        { F, 0x4000, -1 },
    };
    const std::vector<u8> data = test::CountingBytes(0x200, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mask 0x" << c.mask << " offset 0x" << c.offset);
        test::ResetDisplayHardware();
        GX_SetBankForTexPltt(c.mask);
        GX_BeginLoadTexPltt();
        GX_LoadTexPltt(data.data(), c.offset, 0x200);
        GX_EndLoadTexPltt();
        if (c.at < 0) {
            EXPECT_TRUE(test::AllZero(BankImage, BANK_IMAGE_SIZE));
        } else {
            EXPECT_TRUE(Holds(BankImage, static_cast<u32>(c.at), data));
        }
        // The assignment still reads back after the bracket, including the mask of E and G, whose
        // load wrote nothing.
        EXPECT_EQ(GX_GetBankForTexPltt(), c.mask);
    }
}

TEST_F(GxLoad, ClearImagePlanesLandInTheirBanks)
{
    // One bank mask with the places expected for the colour and depth planes. The accepted flag
    // says whether the bank controls must come back unchanged after the end call.
    struct Case {
        const char *name;
        u32 mask;
        s32 color; // -1: refused
        s32 depth;
        bool accepted;
    };
    // With a pair, colour goes to the first bank and depth to the second. A single bank holds
    // depth only, so the colour load must be dropped and not written to the bank before it, as B
    // alone would otherwise do to A.
    const Case cases[] = {
        { "A+B", A | B, 0x00000, 0x20000, true },
        { "C+D", C | D, 0x40000, 0x60000, true },
        { "B alone", B, -1, 0x20000, true },
        { "C alone", C, -1, 0x40000, true },
        { "D alone", D, -1, 0x60000, true },
        // The colour plane of A alone would lie before the bank image.
        { "A alone", A, -1, 0x00000, true },
        { "unassigned", 0, -1, -1, true },
        { "not accepted", A | C, -1, -1, false },
    };
    // Both fills are free of zero bytes, so the count of nonzero bytes further down equals the
    // number of bytes written.
    const std::vector<u8> color(0x100, 0x5A);
    const std::vector<u8> depth(0x100, 0xA5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetDisplayHardware();
        GX_SetBankForClearImage(c.mask);
        u8 controls[VRAM_BANK_COUNT];
        std::memcpy(controls, r.vramcnt, sizeof controls);

        GX_BeginLoadClearImage();
        GX_LoadClearImageColor(color.data(), 0x100);
        GX_LoadClearImageDepth(depth.data(), 0x100);
        GX_EndLoadClearImage();

        u32 expectedBytes = 0;
        if (c.color >= 0) {
            EXPECT_TRUE(Holds(BankImage, static_cast<u32>(c.color), color));
            expectedBytes += 0x100;
        }
        if (c.depth >= 0) {
            EXPECT_TRUE(Holds(BankImage, static_cast<u32>(c.depth), depth));
            expectedBytes += 0x100;
        }
        u32 nonzero = 0;
        for (u32 i = 0; i < BANK_IMAGE_SIZE; ++i) {
            nonzero += BankImage[i] != 0;
        }
        EXPECT_EQ(nonzero, expectedBytes) << "nothing else written";
        // The bank controls are left unchecked for a mask that is not accepted, since the end call
        // need not restore them.
        if (c.accepted) {
            EXPECT_EQ(std::memcmp(controls, r.vramcnt, sizeof controls), 0);
        }
    }
}

TEST_F(GxLoad, ClearImagePlaneLargerThanABankIsRefused)
{
    GX_SetBankForClearImage(C | D);
    // One byte more than a 128 KiB bank. The colour plane in C would otherwise run into the depth
    // plane in D.
    const std::vector<u8> data = test::CountingBytes(0x20001);
    GX_BeginLoadClearImage();
    GX_LoadClearImageColor(data.data(), 0x20001);
    GX_LoadClearImageDepth(data.data(), 0x20001);
    GX_EndLoadClearImage();
    EXPECT_TRUE(test::AllZero(BankImage, BANK_IMAGE_SIZE));
}

TEST_F(GxLoad, BankLoadsWithoutABracketWriteNothing)
{
    // The banks are assigned but no begin call follows. An assignment alone gives a loader no
    // destination, because the banks still belong to the display hardware.
    GX_SetBankForTex(A);
    GX_SetBankForTexPltt(E);
    GX_SetBankForClearImage(C | D);
    GX_SetBankForBgExtPltt(F);
    const std::vector<u8> data = test::CountingBytes(64);
    GX_LoadTex(data.data(), 0, 64);
    GX_LoadTexPltt(data.data(), 0, 64);
    GX_LoadClearImageColor(data.data(), 64);
    GX_LoadClearImageDepth(data.data(), 64);
    GX_LoadMainBgExtPalette(data.data(), 0, 64);
    // The sub OBJ palette has neither an assignment nor a bracket, and its load must be dropped as
    // well.
    GX_LoadSubObjExtPalette(data.data(), 0, 64);
    EXPECT_TRUE(test::AllZero(BankImage, BANK_IMAGE_SIZE));
}

} // namespace

namespace {

// What the renderer relies on to skip its checksums: a load counts the
// banks it writes, and leaves the others' counts alone.
TEST_F(GxLoad, LoadsCountTheBanksTheyWrite)
{
    // The texture flag chooses between the texture and the texture palette functions, and counted
    // is a mask of the banks whose write counts must change.
    const struct {
        const char *name;
        u32 mask;
        bool texture;
        u32 offset;
        u32 counted;
    } cases[] = {
        { "texture in A", A, true, 0x100, A },
        { "texture across A and C", A | C, true, 0x1FF00, A | C },
        { "palette in F", F, false, 0x100, F },
        { "palette in E, F and G, inside G", E | F | G, false, 0x14100, E | F | G },
    };
    // Every row loads 0x200 bytes. From 0x1FF00 the first 0x100 fill the end of A and the rest go
    // to C, so both banks count. In the last row 0x14100 is inside G, yet E and F count too: a
    // changed count means that a bank may have been written, not that it was.
    const std::vector<u8> data = test::CountingBytes(0x200);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetDisplayHardware();
        if (c.texture) {
            GX_SetBankForTex(c.mask);
        } else {
            GX_SetBankForTexPltt(c.mask);
        }
        u32 before[VRAM_BANK_COUNT];
        // The counts are taken after the assignment and before the bracket, so only the bracket
        // and its load can make a difference.
        std::memcpy(before, BankWriteCounts, sizeof before);
        if (c.texture) {
            GX_BeginLoadTex();
            GX_LoadTex(data.data(), c.offset, 0x200);
            GX_EndLoadTex();
        } else {
            GX_BeginLoadTexPltt();
            GX_LoadTexPltt(data.data(), c.offset, 0x200);
            GX_EndLoadTexPltt();
        }
        for (int bank = 0; bank < VRAM_BANK_COUNT; bank++) {
            bool counted = ((c.counted >> bank) & 1) != 0;
            // Only whether a count moved is compared, not by how much, so a load may count a bank
            // more than once. Bank numbers double as bit positions in the mask.
            EXPECT_EQ(BankWriteCounts[bank] != before[bank], counted) << "bank " << bank;
        }
    }
}

} // namespace
