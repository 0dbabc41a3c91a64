/*
 * Runs text printers on a real window and judges them by the pixels and map tiles they leave
 * behind. The fixture writes a small font archive, loads font 0 and adds one window; each test
 * then hands a text to TextPrinter_Add. Speed 0 prints within that call, while other speeds leave
 * a task on the print list that moves on with each RunPrintList. Waits are answered through Press
 * and Release, which change the simulated buttons and update the input state. Switches such as
 * auto scroll outlive a printer, so SetUp puts them back before each test.
 */
#include "game/system/text/text_printer.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"

#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/char_layout.h"
#include "support/display_hardware.h"
#include "support/font_file_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codes = std::vector<u16>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u8 kLeft = 2;
constexpr u8 kTop = 2;
constexpr u8 kWidth = 10;
constexpr u8 kHeight = 4;
// The wait arrow's map tiles are counted from here: its first frame starts at base + 18 and the
// next at base + 22, four tiles to a frame.
constexpr u16 kArrowBase = 100;
constexpr u16 kGlyph = 1;  // 5 pixels wide, every pixel the letter colour
constexpr u16 kWait = CHAR_WAIT_CLEAR;
constexpr u16 kScroll = CHAR_WAIT_SCROLL;

struct TextPrinterTest : testing::Test {
    test::TempDir dir;
    BgConfig *config = nullptr;
    Window window {};
    // Owns the texts made by Text, because a printer goes on reading its text in later runs.
    std::vector<String *> strings;

    void SetUp() override
    {
        test::ResetTextSystems();
        TextRender_SetAutoScroll(0);
        TextRender_SetCanSpeedUp(0);
        TextRender_SetTouchAdvance(0);
        TextRender_ClearSpedUp();
        TextRender_ClearAdvancedByInput();
        TextRender_SetArrowBaseTile(kArrowBase);

        test::FontFileDesc font;
        // Codes count from 1, so the first glyph listed is the one kGlyph draws.
        font.glyphs = { test::SolidGlyph(5, 1), test::SolidGlyph(3, 2) };
        std::vector<u8> file = test::BuildFontFile(font);
        // Arrow frame f is 24 x 32 pixels of colour 9 + f.
        test::CharacterDesc arrow;
        arrow.width = 3;
        // Sixteen tiles of height are four frames of four tiles. A frame is 24 x 32 pixels at two
        // pixels to a byte, the 384 bytes inserted below.
        arrow.height = 16;
        for (u32 f = 0; f < 4; f++) {
            // Multiplying by 0x11 puts the colour in both pixels of a byte: frame 2 gives 0xBB,
            // which is colour 11 twice.
            arrow.pixels.insert(arrow.pixels.end(), 384, static_cast<u8>((9 + f) * 0x11));
        }
        std::vector<u8> arrowFile = test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(arrow));
        // The archive has to be in place before Font_Load reads from it. The arrow is its last
        // member, behind five copies of the font.
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
            test::BuildArchive({ file, file, file, file, file, arrowFile }));
        Font_InitManager();
        Font_Load(0, kHeap);

        config = test::NewTextLayerConfig(kHeap);
        Window_Init(&window);
        Window_Add(config, &window, 0, kLeft, kTop, kWidth, kHeight, 1, 1);
    }

    void TearDown() override
    {
        // Printers go first, as they still use the texts, the window and the font released below.
        // Empty slots are skipped because removing one is a failed check.
        for (u8 id = 0; id < TEXT_PRINTER_SLOT_COUNT; id++) {
            if (TextPrinter_IsActive(id)) {
                TextPrinter_RemoveSlot(id);
            }
        }
        for (String *s : strings) {
            String_Free(s);
        }
        Window_Remove(&window);
        test::FreeTextLayerConfig(config);
        Font_Unload(0);
    }

    const String *Text(const Codes &codes)
    {
        // One place is for the terminator and one is spare.
        String *s = String_New(static_cast<u32>(codes.size() + 2), kHeap);
        Codes ended = codes;
        ended.push_back(CHAR_END);
        String_CopyChars(s, ended.data());
        strings.push_back(s);
        return s;
    }

    // Takes window pixels, not screen pixels, and reads the window's own buffer.
    u8 Pixel(u32 x, u32 y) { return test::CharPixel4(static_cast<u8 *>(window.pixels), kWidth, x, y); }
    // Glyphs of width 5 in the letter colour at x = 5k on the first line.
    u32 GlyphsDrawn()
    {
        u32 count = 0;
        // Samples a point inside each glyph and stops at the first that isn't colour 1, so a gap
        // or a recoloured glyph ends the count. The limit of 80 / 5 = 16 keeps x within the
        // window.
        while (count < kWidth * 8 / 5 && Pixel(count * 5 + 2, 4) == 1) {
            count++;
        }
        return count;
    }
    u16 MapTile(u32 x, u32 y)
    {
        // A map entry keeps the tile number in its low ten bits; the mask drops the flip and
        // palette bits above them.
        return static_cast<u16 *>(Bg_GetTilemapBuffer(config, 0))[Bg_GetTilemapIndex(x, y, BG_SCREEN_SIZE_32x32)]
            & 0x3FF;
    }
    void RunPrintList(u32 runs = 1)
    {
        for (u32 i = 0; i < runs; i++) {
            SysTask_RunList(SysTask_GetPrintList());
        }
    }
    void Press(SimButton button)
    {
        // The buttons must change before Input_Update, which takes them in; the printers see the
        // press at the next run.
        test::HoldButtons({ button });
        Input_Update();
    }
    void Release()
    {
        test::ReleaseAllInput();
        Input_Update();
    }
};

TEST_F(TextPrinterTest, InstantPrintingDrawsEverythingAndKeepsNothing)
{
    // Comparing block counts before and after shows that an instant printer gives back its memory
    // within the call.
    u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    EXPECT_EQ(TextPrinter_Add(&window, 0, Text({ kGlyph, kGlyph, kGlyph }), 0, 0, 0, nullptr), TEXT_PRINTER_NONE);
    EXPECT_EQ(GlyphsDrawn(), 3u);
    EXPECT_EQ(Pixel(2, 4), 1);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetPrintList()), 0);
}

TEST_F(TextPrinterTest, LetterByLetterSpeedsDrawOneGlyphPerSpeedRuns)
{
    struct Case {
        u32 speed;
        std::vector<u32> drawn;  // glyphs after each run
    };
    // At speed 3 a glyph is drawn in runs 1, 4 and 7, with two idle runs between.
    const Case cases[] = {
        { 1, { 1, 2, 3, 3 } },
        { 3, { 1, 1, 1, 2, 2, 2, 3 } },
    };
    u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    for (const Case &c : cases) {
        // Without this, the glyphs of the case before would still be counted.
        Window_FillColor(&window, 0);
        u8 id = TextPrinter_Add(&window, 0, Text({ kGlyph, kGlyph, kGlyph }), 0, 0, c.speed, nullptr);
        ASSERT_LT(id, TEXT_PRINTER_SLOT_COUNT);
        for (u32 run = 0; run < c.drawn.size(); run++) {
            RunPrintList();
            EXPECT_EQ(GlyphsDrawn(), c.drawn[run]) << c.speed << " run " << run;
        }
        // These runs take the printer past the end of its text, where it frees itself and its
        // slot.
        RunPrintList(4);
        EXPECT_FALSE(TextPrinter_IsActive(id));
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks);
    }
}

TEST_F(TextPrinterTest, ANewlineReturnsToStartXOneGlyphHeightDown)
{
    TextPrinter_Add(&window, 0, Text({ kGlyph, CHAR_NEWLINE, kGlyph }), 8, 0, 0, nullptr);
    EXPECT_EQ(Pixel(10, 4), 1);
    // Glyphs are 16 pixels high, so row 18 is on the second line. Its glyph covers x 8 to 12
    // again; had the pen not returned, it would start at 13 and cover x 15.
    EXPECT_EQ(Pixel(10, 18), 1);
    EXPECT_EQ(Pixel(15, 18), 0);
}

TEST_F(TextPrinterTest, AWaitAnimatesTheArrowUntilAButtonThenClearsTheWindow)
{
    u8 id = TextPrinter_Add(&window, 0, Text({ kGlyph, kWait, kGlyph, kGlyph }), 0, 0, 1, nullptr);
    // One run draws the glyph, one starts the wait and the third draws the arrow.
    RunPrintList(3);
    // The arrow lies outside the window, which covers columns 2 to 11 and rows 2 to 5. It takes
    // two columns from 13 on and the window's two bottom rows.
    u32 column = kLeft + kWidth + 1;
    u32 row = kTop + 2;
    EXPECT_EQ(MapTile(column, row), kArrowBase + 18);
    EXPECT_EQ(MapTile(column + 1, row + 1), kArrowBase + 21);
    // The next frame comes after a delay of 8 runs.
    RunPrintList(9);
    EXPECT_EQ(MapTile(column, row), kArrowBase + 22);
    // Without input the wait holds, however many runs pass.
    RunPrintList(20);
    EXPECT_EQ(GlyphsDrawn(), 1u);
    EXPECT_FALSE(TextRender_WasAdvancedByInput());

    Press(SIM_BUTTON_A);
    RunPrintList();
    EXPECT_TRUE(TextRender_WasAdvancedByInput());
    // The arrow's place gets base + 10 in its left column and base + 11 in its right, in place of
    // the arrow's tiles.
    EXPECT_EQ(MapTile(column, row), kArrowBase + 10);
    EXPECT_EQ(MapTile(column, row + 1), kArrowBase + 10);
    EXPECT_EQ(MapTile(column + 1, row + 1), kArrowBase + 11);
    EXPECT_EQ(Pixel(2, 4), 15);  // filled with the background colour
    Release();
    RunPrintList();
    EXPECT_EQ(Pixel(2, 4), 1);
    // Still background, so the new glyph was drawn at start x and not after the old one.
    EXPECT_EQ(Pixel(7, 4), 15);
    RunPrintList(3);
    EXPECT_FALSE(TextPrinter_IsActive(id));
}

TEST_F(TextPrinterTest, AScrollWaitMovesTheTextUpOneLineInStepsOfFourPixels)
{
    // The rows that scroll in have colour 15, so the whole window starts in that colour and only
    // the glyph stands out.
    Window_FillColor(&window, 15);
    TextPrinter_Add(&window, 0, Text({ kGlyph, kScroll, kGlyph }), 0, 0, 1, nullptr);
    RunPrintList(2);
    Press(SIM_BUTTON_B);
    RunPrintList();
    Release();
    // The glyph's last row is 15. Moving up 4 pixels a run leaves it at 11, 7 and 3, and the
    // fourth run moves it out.
    const u32 lastGlyphRow[] = { 11, 7, 3 };
    for (u32 rowLimit : lastGlyphRow) {
        RunPrintList();
        EXPECT_EQ(Pixel(2, rowLimit), 1);
        EXPECT_EQ(Pixel(2, rowLimit + 1), 15);
    }
    RunPrintList();
    EXPECT_EQ(Pixel(2, 0), 15);
    EXPECT_EQ(GlyphsDrawn(), 0u);
    RunPrintList(2);
    EXPECT_EQ(Pixel(2, 4), 1);  // the next glyph starts again at start x
}

TEST_F(TextPrinterTest, AutoAdvanceEndsAWaitAfterAHundredStepsWithoutArrow)
{
    TextRender_SetAutoScroll(1);
    u32 column = kLeft + kWidth + 1;
    u32 row = kTop + 2;
    u8 id = TextPrinter_Add(&window, 0, Text({ kGlyph, kWait, kGlyph }), 0, 0, 1, nullptr);
    // One glyph, the wait's start, then 99 wait steps.
    RunPrintList(1 + 1 + 99);
    EXPECT_EQ(MapTile(column, row), 0);
    EXPECT_EQ(GlyphsDrawn(), 1u);
    // The hundredth wait step ends the wait and puts the same tiles in the arrow's place as a
    // button press does.
    RunPrintList();
    EXPECT_EQ(MapTile(column, row), kArrowBase + 10);
    RunPrintList();
    EXPECT_EQ(GlyphsDrawn(), 1u);
    // One glyph and then background shows that the window was cleared; otherwise two glyphs would
    // stand side by side.
    EXPECT_EQ(Pixel(7, 4), 15);
    // An automatic advance is not reported as input.
    EXPECT_FALSE(TextRender_WasAdvancedByInput());
    RunPrintList(2);
    EXPECT_FALSE(TextPrinter_IsActive(id));
}

TEST_F(TextPrinterTest, ColourCodesSetPairsAndSwapWithTheSavedColour)
{
    // Argument n selects letter colour 2n + 1, so 3 draws in 7 and 2 in 5. The first 255 leaves
    // the colour at 7; the second, after pair 2, brings the 7 back.
    const Codes text = { kGlyph, 0xFFFE, 0xFF00, 1, 3, kGlyph, 0xFFFE, 0xFF00, 1, 255, kGlyph, 0xFFFE, 0xFF00, 1, 2,
        kGlyph, 0xFFFE, 0xFF00, 1, 255, kGlyph };
    TextPrinter_Add(&window, 0, Text(text), 0, 0, 0, nullptr);
    const u8 expected[] = { 1, 7, 7, 5, 7 };
    for (u32 k = 0; k < 5; k++) {
        EXPECT_EQ(Pixel(5 * k + 2, 4), expected[k]) << k;
    }
}

TEST_F(TextPrinterTest, ControlsMoveThePenAndDoubleRows)
{
    // The first two sequences set x to 20 and y to 8, so the glyph covers x 20 to 24 from row 8
    // down. The unknown 0x7777 is passed over without moving the pen. One of the last two glyphs
    // is skipped, and the other lands at x 25.
    const Codes text = { 0xFFFE, 0x0203, 1, 20, 0xFFFE, 0x0204, 1, 8, kGlyph, 0xFFFE, 0x7777, 0, 0xF0FD, kGlyph,
        kGlyph };
    TextPrinter_Add(&window, 0, Text(text), 0, 0, 0, nullptr);
    EXPECT_EQ(Pixel(22, 8), 1);
    EXPECT_EQ(Pixel(22, 7), 0);
    EXPECT_EQ(Pixel(27, 10), 1);
    EXPECT_EQ(Pixel(32, 10), 0);  // the code after 0xF0FD was skipped
}

TEST_F(TextPrinterTest, HeldButtonsSpeedUpOnceArmedByANewPress)
{
    TextRender_SetCanSpeedUp(1);
    TextPrinter_Add(&window, 0, Text(Codes(8, kGlyph)), 0, 0, 5, nullptr);
    RunPrintList();
    EXPECT_EQ(GlyphsDrawn(), 1u);
    RunPrintList();
    // The new press only arms the speed-up; no glyph is drawn faster in that run.
    Press(SIM_BUTTON_A);
    RunPrintList();  // arms the speed-up
    EXPECT_FALSE(TextRender_WasSpedUp());
    for (u32 glyphs = 2; glyphs <= 5; glyphs++) {
        // Holding the button through another update makes it held rather than newly pressed. Each
        // run then draws a glyph, where speed 5 alone would take five runs.
        test::HoldButtons({ SIM_BUTTON_A });
        Input_Update();
        RunPrintList();
        EXPECT_EQ(GlyphsDrawn(), glyphs);
    }
    EXPECT_TRUE(TextRender_WasSpedUp());
}

TEST_F(TextPrinterTest, TheFifthLetterByLetterPrinterGetsNoneAndLeaksNothing)
{
    std::vector<u8> ids;
    for (u32 i = 0; i < 4; i++) {
        ids.push_back(TextPrinter_Add(&window, 0, Text({ kGlyph }), 0, 0, 1, nullptr));
        EXPECT_EQ(ids.back(), i);
    }
    u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    // Four printers run at once, with ids 0 to 3. The fifth is refused, and the block count shows
    // that what it allocated on the way was given back.
    EXPECT_EQ(TextPrinter_Add(&window, 0, Text({ kGlyph }), 0, 0, 1, nullptr), TEXT_PRINTER_NONE);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks);
    EXPECT_FALSE(TextPrinter_IsActive(4));
    EXPECT_EQ(GlyphsDrawn(), 0u);
    // Each running printer holds one block, and the freed slot is the one the next printer gets.
    TextPrinter_RemoveSlot(2);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks - 1);
    EXPECT_EQ(TextPrinter_Add(&window, 0, Text({ kGlyph }), 0, 0, 1, nullptr), 2);
}

TEST_F(TextPrinterTest, RemovingAnEmptySlotAssertsAndFreesNothing)
{
    // An empty slot and an id far out of range are each one failed check, and neither reaches a
    // free.
    test::AssertCounter asserts;
    u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    TextPrinter_RemoveSlot(3);
    TextPrinter_Remove(200);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks);
}

TEST_F(TextPrinterTest, NoAttributeTableMeansNoPrinter)
{
    TextPrinter_SetFontAttributes(nullptr);
    u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    EXPECT_EQ(TextPrinter_Add(&window, 0, Text({ kGlyph }), 0, 0, 1, nullptr), TEXT_PRINTER_NO_ATTRIBUTES);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks);
    // Puts the attribute table and font 0 back, since TearDown unloads that font.
    Font_InitManager();
    Font_Load(0, kHeap);
}

// No input can arrive while TextPrinter_Add is running, so a wait in an instant text would hold it
// for good. The step limit ends the printer there, and the glyph behind the wait is not drawn.
TEST_F(TextPrinterTest, AnInstantPrinterStopsAtAWaitAfterItsStepLimit)
{
    TextPrinter_Add(&window, 0, Text({ kGlyph, kWait, kGlyph }), 0, 0, 0, nullptr);
    EXPECT_EQ(GlyphsDrawn(), 1u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetPrintList()), 0);
}

TEST_F(TextPrinterTest, TheArrowControlDrawsItsFrameAtTheWindowsRightEdge)
{
    u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    u32 registered = ResourceFile_GetRegisteredCount();
    // Argument 2 draws frame 2, whose colour is 11. The 9 lies past the four frames and must leave
    // that picture untouched.
    TextPrinter_Add(&window, 0, Text({ 0xFFFE, 0x0200, 1, 2, 0xFFFE, 0x0200, 1, 9 }), 0, 0, 0, nullptr);
    // The arrow is 3 tiles wide, so it covers x 56 to 79, up to the window's last column.
    const u32 x = (kWidth - 3) * 8;
    EXPECT_EQ(Pixel(x, 0), 11);
    EXPECT_EQ(Pixel(x + 23, 31), 11);
    EXPECT_EQ(Pixel(x - 1, 0), 0);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), blocks);
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered) << "the arrow's record goes with its file";
}

// The callback is a plain function and carries no data of its own, so it reports through these
// two; the test clears them before use.
u16 sSeenArgument;
u32 sCalls;

u8 HoldTwice(TextPrinter *, u16 argument)
{
    // Keeping the largest argument means a later call with a smaller one can't hide the 44.
    sSeenArgument = argument > sSeenArgument ? argument : sSeenArgument;
    // The first two calls return 1 and hold the printer; from the third on it returns 0.
    return ++sCalls < 3 ? 1 : 0;
}

TEST_F(TextPrinterTest, ACallbackGetsItsArgumentAndHoldsThePrinterWhileNonZero)
{
    sSeenArgument = 0;
    sCalls = 0;
    TextPrinter_Add(&window, 0, Text({ 0xFFFE, 0x0202, 1, 44, kGlyph }), 0, 0, 1, HoldTwice);
    RunPrintList();
    EXPECT_EQ(sSeenArgument, 44);
    // Runs 2 and 3 make the second and third calls. The third releases the printer, but the glyph
    // comes only with the run after it.
    RunPrintList(2);
    EXPECT_EQ(GlyphsDrawn(), 0u);
    RunPrintList();
    EXPECT_EQ(GlyphsDrawn(), 1u);
}

TEST_F(TextPrinterTest, AControlSequenceRunningPastTheTextEndsIt)
{
    // The argument count of 50 reaches far past the end of the string. The second run meets the
    // sequence and ends the printer instead of reading on.
    u8 id = TextPrinter_Add(&window, 0, Text({ kGlyph, 0xFFFE, 0xFF00, 50 }), 0, 0, 1, nullptr);
    RunPrintList(2);
    EXPECT_FALSE(TextPrinter_IsActive(id));
    EXPECT_EQ(GlyphsDrawn(), 1u);
}

} // namespace
