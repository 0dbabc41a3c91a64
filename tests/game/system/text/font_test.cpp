/*
 * Checks glyph lookup, text measuring and number drawing against small fonts built in memory and
 * written out as a font archive. The fixture resets the heaps, writes the archive and sets the
 * text colours before each test, and tests that need other files change the member list and write
 * it again before opening a font. Glyphs have predictable widths and solid colours, so the
 * expected widths and pixels can be worked out by hand. Many tests end by counting heap blocks,
 * which shows that the fonts, strings and windows they used gave their memory back.
 */
#include "game/system/text/font.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/char_layout.h"
#include "support/font_file_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Tests that loop over this expect the same glyphs whether the pixels stay in memory or are read
// from the file on request.
const u32 kModes[] = { GLYPH_FONT_IN_MEMORY, GLYPH_FONT_FROM_FILE };

// Glyph i is solid in colour value (i % 3) + 1 and i + 1 pixels wide.
test::FontFileDesc Font(u32 count, u8 widthTiles = 2, u8 heightTiles = 2)
{
    test::FontFileDesc desc;
    desc.widthTiles = widthTiles;
    desc.heightTiles = heightTiles;
    for (u32 i = 0; i < count; i++) {
        // The width is a byte and wraps: glyph 429 gets 430 - 256 = 174. Tests that look at such
        // glyphs cast their expected width in the same way.
        desc.glyphs.push_back(test::SolidGlyph(static_cast<u8>(i + 1), static_cast<u8>(i % 3 + 1), widthTiles,
            heightTiles));
    }
    return desc;
}

Bytes NumberFile()
{
    test::CharacterDesc chars;
    // 22 tiles of 32 bytes: the ten digits fill bytes 0 to 319, and the symbols start at byte 320.
    chars.pixels.assign(704, 0);
    // Digit d: the tile's first byte d + 0x10 (pixels 0 and 1), the rest colour 2.
    for (u32 d = 0; d < 10; d++) {
        for (u32 i = 0; i < 32; i++) {
            chars.pixels[d * 32 + i] = 0x22;
        }
        // Two 4-bit pixels share a byte with the left one in the low half, so 0x10 is a pixel of
        // value 0 followed by one of value 1.
        chars.pixels[d * 32] = 0x10;
    }
    // The first symbol starts with pixels 1, 2, 5, 3. Its second byte contains values above 2,
    // which the number font does not recolour.
    chars.pixels[320] = 0x21;
    chars.pixels[321] = 0x35;
    return test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(chars));
}

struct FontTest : testing::Test {
    test::TempDir dir;
    std::vector<Bytes> members;

    void SetUp() override
    {
        test::ResetGameHeaps();
        // Members 0 and 1 are a font too small for the fallback glyph and one large enough for it,
        // 2 is one tile wide, 3 is one tile high, and 4 is the number sheet.
        members = { test::BuildFontFile(Font(3)), test::BuildFontFile(Font(430)),
            test::BuildFontFile(Font(2, 1, 2)), test::BuildFontFile(Font(2, 2, 1)), NumberFile() };
        Write();
        // Glyph values 1, 2 and 3 become the first, third and second argument. With 1, 15, 2 the
        // values 1 and 2 keep their numbers, which the simple pixel checks below rely on.
        TextPrinter_SetColors(1, 15, 2);
    }

    // Call this again after changing members, and before a font is opened, or the old archive is
    // the one read.
    void Write() { test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), test::BuildArchive(members)); }
};

u8 Pixel(const Glyph &glyph, u32 x, u32 y)
{
    // A Glyph buffer is always two tiles across, even for a narrower font.
    return test::CharPixel4(&glyph.tiles[0][0], 2, x, y);
}

TEST_F(FontTest, GlyphsOfBothModesComeInTheCurrentColoursWithFallbackForMissingCodes)
{
    struct Case {
        u32 member;
        u16 code;
        int glyph;  // -1: empty
    };
    // Codes start at 1, so code 430 is glyph 429. A code outside the font falls back to glyph 427
    // if there is one: 431 and 0 do so in the 430-glyph font, while the 3-glyph font gives an
    // empty glyph.
    const Case cases[] = {
        { 0, 1, 0 }, { 0, 3, 2 }, { 0, 4, -1 }, { 0, 0, -1 }, { 0, 0xFFFF, -1 },
        { 1, 430, 429 }, { 1, 431, 427 }, { 1, 0, 427 },
    };
    TextPrinter_SetColors(7, 9, 5);
    // Indexed by glyph number modulo 3. The colours were set as 7, 9, 5, so values 1, 2, 3 come
    // out as 7, 5, 9.
    const u8 colour[3] = { 7, 5, 9 };
    for (u32 mode : kModes) {
        for (const Case &c : cases) {
            GlyphFont *font = GlyphFont_New(ARCHIVE_ID_FONTS, c.member, mode, 0, kHeap);
            ASSERT_NE(font, nullptr);
            // Zeroed for each code, so an empty glyph is compared with clean pixels and not with
            // what the code before it drew.
            Glyph glyph {};
            GlyphFont_GetGlyph(font, c.code, &glyph);
            EXPECT_EQ(glyph.height, 16);
            if (c.glyph < 0) {
                EXPECT_EQ(glyph.width, 0) << c.code;
                EXPECT_EQ(Pixel(glyph, 3, 12), 0);
            } else {
                EXPECT_EQ(glyph.width, static_cast<u8>(c.glyph + 1)) << c.code;
                for (u32 y : { 0u, 15u }) {
                    for (u32 x : { 0u, 15u }) {
                        EXPECT_EQ(Pixel(glyph, x, y), colour[c.glyph % 3]) << mode << " " << c.code;
                    }
                }
            }
            GlyphFont_Free(font);
        }
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(FontTest, NarrowAndFlatGlyphsFillOnlyTheirCellTiles)
{
    for (u32 member : { 2u, 3u }) {
        GlyphFont *font = GlyphFont_New(ARCHIVE_ID_FONTS, member, GLYPH_FONT_FROM_FILE, 0, kHeap);
        ASSERT_NE(font, nullptr);
        Glyph glyph {};
        GlyphFont_GetGlyph(font, 1, &glyph);
        bool tall = member == 2;
        EXPECT_EQ(Pixel(glyph, 2, 2), 1);
        // Pixel (12, 2) lies in the right-hand tile, which the narrow font lacks, and (2, 12) in
        // the lower one, which the flat font lacks. A missing tile must read 0.
        EXPECT_EQ(Pixel(glyph, 12, 2), tall ? 0 : 1);
        EXPECT_EQ(Pixel(glyph, 2, 12), tall ? 1 : 0);
        EXPECT_EQ(Pixel(glyph, 12, 12), 0);
        GlyphFont_Free(font);
    }
}

TEST_F(FontTest, SwitchingModesKeepsGlyphsAndFreesTheBlock)
{
    GlyphFont *font = GlyphFont_New(ARCHIVE_ID_FONTS, 1, GLYPH_FONT_FROM_FILE, 0, kHeap);
    u32 blocks = Heap_GetBlockCount(kHeap);
    GlyphFont_SetMode(font, GLYPH_FONT_IN_MEMORY, kHeap);
    // Holding the glyphs in memory costs exactly one more heap block. Asking for the same mode
    // again must not allocate a second one, and going back to the file must free it.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks + 1);
    GlyphFont_SetMode(font, GLYPH_FONT_IN_MEMORY, kHeap);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks + 1);
    Glyph glyph {};
    GlyphFont_GetGlyph(font, 5, &glyph);
    EXPECT_EQ(glyph.width, 5);
    EXPECT_EQ(Pixel(glyph, 4, 4), 2);
    GlyphFont_SetMode(font, GLYPH_FONT_FROM_FILE, kHeap);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    GlyphFont_Free(font);
}

TEST_F(FontTest, AHeaderThatDoesNotFitTheMemberMakesNoFont)
{
    test::AssertCounter asserts;
    Bytes good = test::BuildFontFile(Font(3));
    std::vector<Bytes> bad(5, good);
    // The header words changed here are the width table's offset at byte 4 and the glyph count at
    // byte 8. Each of the five files breaks a single check, so five refusals make five asserts.
    test::PutU32(bad[0], 8, 0x10000000);     // glyph count past the data
    test::PutU32(bad[1], 4, 0);              // no width table
    test::PutU32(bad[2], 4, static_cast<u32>(good.size()) - 1);  // table runs off the end
    bad[3][14] = 3;                          // tile width above 2
    bad[4].resize(10);                       // shorter than a header
    members = bad;
    Write();
    for (u32 member = 0; member < bad.size(); member++) {
        EXPECT_EQ(GlyphFont_New(ARCHIVE_ID_FONTS, member, GLYPH_FONT_FROM_FILE, 0, kHeap), nullptr) << member;
    }
    EXPECT_EQ(asserts.count(), 5);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(FontTest, FixedWidthFontsNeedNoWidthTable)
{
    Bytes file = test::BuildFontFile(Font(3));
    test::PutU32(file, 4, 0);
    file[12] = 9;
    members[0] = file;
    Write();
    GlyphFont *font = GlyphFont_New(ARCHIVE_ID_FONTS, 0, GLYPH_FONT_FROM_FILE, 1, kHeap);
    ASSERT_NE(font, nullptr);
    const u16 codes[] = { 1, 2, 999, CHAR_END };
    // With the fixed-width argument set, a zero table offset is accepted and byte 12 gives the
    // width of any code, even the unknown 999: 3 * 9 + 2 gaps of 1 = 29.
    EXPECT_EQ(GlyphFont_GetCharsWidth(font, codes, 1), 29);
    GlyphFont_Free(font);
}

TEST_F(FontTest, WidthQueriesSkipControlSequencesAndSpaceBetweenGlyphs)
{
    Font_InitManager();
    Font_Load(0, kHeap);
    ASSERT_TRUE(Font_IsLoaded(0));
    // Glyph widths 1, 2, 3 for codes 1, 2, 3; other codes have none (width 0).
    String *s = String_New(32, kHeap);
    // A control sequence is 0xFFFE, a command, an argument count and then that many arguments. The
    // 3 after the count of 1 is therefore an argument, and three glyphs remain: 3 * 3 + 2 gaps of
    // 1 = 11.
    const u16 three[] = { 3, 3, 0xFFFE, 0xFF00, 1, 3, 0xFFFE, 0x0200, 0, 3, CHAR_END };
    String_CopyChars(s, three);
    EXPECT_EQ(Font_GetStringWidth(0, s, 1), 11);
    EXPECT_EQ(Font_GetStringWidth(0, s, 0), 9);
    EXPECT_EQ(Font_GetCenteredX(0, s, 0, 9), 0u);
    // The text is 9 wide, so (19 - 9) / 2 = 5. A text wider than its space starts at 0, not at a
    // negative position.
    EXPECT_EQ(Font_GetCenteredX(0, s, 0, 19), 5u);
    EXPECT_EQ(Font_GetCenteredX(0, s, 0, 4), 0u);

    const u16 lines[] = { 1, 2, CHAR_NEWLINE, 3, 3, 3, CHAR_NEWLINE, CHAR_END };
    // The newlines count as glyphs of width 0 here.
    EXPECT_EQ(Font_GetCharsWidth(0, lines, 2), 1 + 2 + 3 * 3 + 2 * 6);
    String_CopyChars(s, lines);
    // Here a newline ends the line. The first line is 1 + 2 + 2 = 5 and the second 3 * 3 + 2 * 2 =
    // 13, and the empty one after the last newline does not win.
    EXPECT_EQ(Font_GetMaxLineWidth(0, s, 2), 13u);
    const u16 none[] = { CHAR_END };
    // Spacing is added for each glyph and taken off once at the end, so an empty text gives 0 - 2.
    // The longest-line query returns 0 instead.
    EXPECT_EQ(Font_GetCharsWidth(0, none, 2), -2);
    String_CopyChars(s, none);
    EXPECT_EQ(Font_GetMaxLineWidth(0, s, 2), 0u);

    const u16 setX[] = { 1, 0xFFFE, 0x0203, 1, 40, 3, 3, CHAR_END };
    String_CopyChars(s, setX);
    // Command 0x0203 moves the position, so the glyph before it no longer counts. The expected 34
    // is 40 + 3 + 3 less 12. With an argument of 2 and no glyph after it, the same sum would be
    // negative, and the result is 0.
    EXPECT_EQ(Font_GetStringWidthNoSpacing(0, s), 34u);
    const u16 backwards[] = { 0xFFFE, 0x0203, 1, 2, CHAR_END };
    String_CopyChars(s, backwards);
    EXPECT_EQ(Font_GetStringWidthNoSpacing(0, s), 0u);

    const u16 printable[] = { 1, 0xFFFE, 0x0100, 1, 999, 3, CHAR_END };
    const u16 missing[] = { 1, 4, CHAR_END };
    String *scratch = String_New(32, kHeap);
    String_CopyChars(s, printable);
    // The 999 is an argument and is skipped, so only codes 1 and 3 are looked up. In the next text
    // code 4 is a real character without a glyph, and the answer is 0.
    EXPECT_EQ(Font_CanPrintString(0, s, scratch), 1);
    String_CopyChars(s, missing);
    EXPECT_EQ(Font_CanPrintString(0, s, scratch), 0);
    String_Free(scratch);
    String_Free(s);
    Font_Unload(0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(FontTest, AControlSequenceCutShortByTheEndStopsTheWalk)
{
    Font_InitManager();
    Font_Load(0, kHeap);
    // A claimed argument count of 200 with the end right after.
    const u16 cut[] = { 2, 0xFFFE, 0x0100, 200, CHAR_END, 3, 3, 3 };
    // Only code 2 counts, with width 2. The skip over arguments has to watch for the end code and
    // not trust the claimed 200.
    EXPECT_EQ(Font_GetCharsWidth(0, cut, 0), 2);
    Font_Unload(0);
}

TEST_F(FontTest, ASetXCutShortByTheEndReadsNothingPastIt)
{
    GlyphFont *font = GlyphFont_New(ARCHIVE_ID_FONTS, 0, GLYPH_FONT_FROM_FILE, 0, kHeap);
    ASSERT_NE(font, nullptr);
    // The end code stands in the argument count's place; the 40 after it is
    // not part of the text and must not become the position.
    const u16 cut[] = { 3, 0xFFFE, 0x0203, CHAR_END, 40 };
    EXPECT_EQ(GlyphFont_GetWidthNoSpacing(font, cut), 0u);
    // Exactly as long as the text, so a read past its end is caught.
    const std::vector<u16> exact = { 3, 3, 0xFFFE, 0x0203, CHAR_END };
    EXPECT_EQ(GlyphFont_GetWidthNoSpacing(font, exact.data()), 0u);
    GlyphFont_Free(font);
}

TEST_F(FontTest, SlotRequestsOnEmptySlotsAssertAndAttributesComeFromTheTable)
{
    test::AssertCounter asserts;
    Font_InitManager();
    const u16 codes[] = { 1, CHAR_END };
    EXPECT_EQ(Font_GetCharsWidth(1, codes, 0), 0);
    Font_UseGlyphsInMemory(4, kHeap);
    Font_Unload(7);
    EXPECT_EQ(Font_GetGlyph(2, 1)->width, 0);
    // One assert for each of the four requests to a slot without a font. They still return
    // something usable: width 0, or a pointer to a glyph of width 0.
    EXPECT_EQ(asserts.count(), 4);
    const u8 expected[8] = { 11, 16, 0, 0, 0, 1, 15, 2 };
    for (u32 i = 0; i < 8; i++) {
        // Attributes can be read without loading the font. An index past the eighth gives 0.
        EXPECT_EQ(Font_GetAttribute(3, i), expected[i]);
    }
    EXPECT_EQ(Font_GetAttribute(0, 8), 0);
    EXPECT_EQ(Font_GetAttribute(4, 1), 0);
}

TEST_F(FontTest, NumbersDrawDigitTilesAndFillTheRestWithTheBackground)
{
    BgConfig *config = Bg_NewConfig(kHeap);
    Window window {};
    Window_Init(&window);
    Window_AddOffscreen(config, &window, 4, 1, 0, 0);
    u32 registered = ResourceFile_GetRegisteredCount();
    // Colour values 1, 2 and 0 of the digit pixels turn into 3, 4 and 6.
    NumberFont *font = NumberFont_New(3, 4, 6, kHeap);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered) << "the font keeps the pixels, not the record";
    // The number 7 in three places leaves two blank tiles, x 0 to 15, filled with the background
    // colour 6, and the digit starts at x 16. The fourth tile is not touched and keeps 0.
    NumberFont_DrawNumber(font, 7, 3, NUMBER_FILL_SPACES, &window, 0, 0);
    const u8 *pixels = static_cast<const u8 *>(window.pixels);
    for (u32 x : { 0u, 7u, 8u, 15u }) {
        EXPECT_EQ(test::CharPixel4(pixels, 4, x, 3), 6) << x;
    }
    // Digit 7's first byte 0x10 became colour 6 (pixel 0) and 3 (pixel 1).
    EXPECT_EQ(test::CharPixel4(pixels, 4, 16, 0), 6);
    EXPECT_EQ(test::CharPixel4(pixels, 4, 17, 0), 3);
    EXPECT_EQ(test::CharPixel4(pixels, 4, 20, 5), 4);
    EXPECT_EQ(test::CharPixel4(pixels, 4, 24, 0), 0);

    u8 tiles[3 * 32] = {};
    NumberFont_RenderNumberToTiles(font, 7, 3, NUMBER_FILL_SPACES, tiles);
    // The same picture as raw tiles: two tiles of 0x66, then the digit, whose 0x10 became 0x36 and
    // whose 0x22 became 0x44.
    EXPECT_EQ(tiles[0], 0x66);
    EXPECT_EQ(tiles[63], 0x66);
    EXPECT_EQ(tiles[64], 0x36);
    EXPECT_EQ(tiles[65], 0x44);

    // The symbol byte 0x35 holds a 3 and is left as it is.
    Window_FillColor(&window, 0);
    NumberFont_DrawSymbol(font, 0, &window, 8, 0);
    // Byte 0x21 is recoloured to 0x43, drawn as 3 and then 4. The next pixel is the low half of
    // the untouched 0x35.
    EXPECT_EQ(test::CharPixel4(pixels, 4, 8, 0), 3);
    EXPECT_EQ(test::CharPixel4(pixels, 4, 9, 0), 4);
    EXPECT_EQ(test::CharPixel4(pixels, 4, 10, 0), 5);
    NumberFont_Free(font);
    NumberFont_Free(nullptr);
    Window_Remove(&window);
    Heap_Free(config);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

} // namespace
