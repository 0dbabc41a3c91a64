/*
 * Draws, clears and animates window borders, then reads the result back cell by cell and pixel by
 * pixel. SetUp puts one 6x3 window on layer 0, paints known border tiles into character memory and
 * writes an archive whose sheets carry a few marked pixels, so that a test can tell where a pixel
 * came from. The tests call the frame functions and inspect tilemap cells, character bytes, task
 * counts and heap block counts. The wait icon tests also drive time by hand, by running the task
 * lists.
 */
#include "game/system/window/window_frame.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_hardware.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Column 10 is the smallest that works here: the widest frame starts 9 columns left of the window,
// at column 1, and the check around it reads one column further, column 0.
constexpr u8 kLeft = 10;
constexpr u8 kTop = 5;
constexpr u8 kWidth = 6;
constexpr u8 kHeight = 3;
constexpr u8 kPalette = 3;
constexpr u16 kBase = 200;
// Bytes in one 8x8 tile at 4 bits a pixel; tile numbers are multiplied by it to get byte offsets.
constexpr u32 kTile = 32;

struct WindowFrameTest : testing::Test {
    test::TempDir dir;
    BgConfig *config = nullptr;
    Window window {};

    void SetUp() override
    {
        test::ResetTextSystems();
        config = test::NewTextLayerConfig(kHeap);
        Window_Init(&window);
        Window_Add(config, &window, 0, kLeft, kTop, kWidth, kHeight, 1, 1);
        // The plain right border: tile B+10 all colour 10, B+11 all colour 11.
        u8 *chars = Chars();
        std::memset(chars + (kBase + 10) * kTile, 0xAA, kTile);
        std::memset(chars + (kBase + 11) * kTile, 0xBB, kTile);
        // Colour 7 marks the four tiles from B+18, where the arrow and the wait icon are written.
        // It differs from both border colours and from the sheets' own colours, so a 7 read later
        // stands out.
        std::memset(chars + (kBase + 18) * kTile, 0x77, 4 * kTile);

        std::vector<Bytes> frames(50, Bytes(4));
        Bytes arrow(12 * kTile);
        test::SetCharPixel4(arrow.data(), 2, 4, 0, 5);   // lands on column 1
        test::SetCharPixel4(arrow.data(), 2, 3, 1, 5);   // left of the copied area
        frames[22] = test::CharacterFile(2, 6, arrow);
        // Eight 16x16 frames stacked in a sheet 2 tiles wide. Frame f has one pixel at (5, 5) of
        // colour f + 1, so reading that pixel tells which frame is shown; the rest is transparent.
        Bytes wait(32 * kTile);
        for (u32 f = 0; f < 8; f++) {
            test::SetCharPixel4(wait.data(), 2, 5, 16 * f + 5, static_cast<u8>(f + 1));
        }
        frames[23] = test::CharacterFile(2, 16, wait);
        Bytes box(18 * kTile);
        box[0] = 0x30;
        box[1] = 0x04;
        box[2] = 0x56;
        // The 4 is the frame number the tests pass when they load the recoloured tiles. Its first
        // bytes mix zero and non-zero pixels on purpose.
        frames[2 + 4] = test::CharacterFile(18, 1, box);
        test::WriteDataFile("graphic/vd_winframe.narc", test::BuildArchive(frames));
    }

    void TearDown() override
    {
        Window_Remove(&window);
        test::FreeTextLayerConfig(config);
    }

    u8 *Chars() { return static_cast<u8 *>(Bg_GetCharPtr(0)); }
    u16 Cell(s32 x, s32 y)
    {
        return static_cast<u16 *>(Bg_GetTilemapBuffer(config, 0))[Bg_GetTilemapIndex(x, y, BG_SCREEN_SIZE_32x32)];
    }
    // Drops the palette and flip bits and keeps the 10-bit tile number.
    u16 TileAt(s32 x, s32 y) { return Cell(x, y) & 0x3FF; }
    // 0x3FF is not 0, so a cell that was cleared can be told from one that was never touched.
    void Mark() { Bg_FillTilemap(config, 0, 0x3FF); }
    // Every cell of the rectangle is 0 and the cells around it still hold the mark.
    void ExpectClearedExactly(s32 left, s32 top, s32 right, s32 bottom)
    {
        for (s32 y = top - 1; y <= bottom + 1; y++) {
            for (s32 x = left - 1; x <= right + 1; x++) {
                bool inside = x >= left && x <= right && y >= top && y <= bottom;
                EXPECT_EQ(Cell(x, y), inside ? 0 : 0x3FF) << x << "," << y;
            }
        }
    }
    u8 IconPixel(u32 x, u32 y) { return test::CharPixel4(Chars() + (kBase + 18) * kTile, 2, x, y); }
    // Each pass stands for one vertical blank: the interrupt list runs first, then the VBlank
    // list.
    void VBlanks(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
    }
};

TEST_F(WindowFrameTest, StandardFrameCellsAreWrittenAndClearedToZero)
{
    WindowFrame_DrawStandard(&window, 0, kBase, kPalette);
    const s32 l = kLeft, t = kTop, w = kWidth, h = kHeight;
    struct Expect {
        s32 x, y;
        u16 tile;
    };
    // The border is a 3x3 block of tiles, numbered row by row, whose edge tiles repeat along the
    // sides. The corner (9, 4) must hold 3 << 12 | 200, and both ends of the top edge hold tile
    // 201.
    const Expect cells[] = { { l - 1, t - 1, 0 }, { l, t - 1, 1 }, { l + w - 1, t - 1, 1 }, { l + w, t - 1, 2 },
        { l - 1, t, 3 }, { l - 1, t + h - 1, 3 }, { l + w, t + 1, 5 }, { l - 1, t + h, 6 }, { l + 2, t + h, 7 },
        { l + w, t + h, 8 } };
    for (const Expect &e : cells) {
        EXPECT_EQ(Cell(e.x, e.y), kPalette << 12 | (kBase + e.tile)) << e.x << "," << e.y;
    }
    EXPECT_EQ(TileAt(l, t), 1u);  // the window's own first tile
    WindowFrame_ClearStandard(&window, 0);
    for (s32 y = t - 1; y <= t + h; y++) {
        for (s32 x = l - 1; x <= l + w; x++) {
            EXPECT_EQ(Cell(x, y), 0) << x << "," << y;
        }
    }
}

TEST_F(WindowFrameTest, EachFrameKindClearsExactlyItsColumns)
{
    const s32 l = kLeft, t = kTop, w = kWidth, h = kHeight;
    Mark();
    // The last argument is 1 here and 0 in the test above; the window's own cells end up 0 either
    // way, so the cleared rectangle includes the inside.
    WindowFrame_ClearStandard(&window, 1);
    ExpectClearedExactly(l - 1, t - 1, l + w, t + h);
    Mark();
    WindowFrame_ClearMessageBox(&window, 1);
    ExpectClearedExactly(l - 2, t - 1, l + w + 2, t + h);
    // Kinds 0 and 1 reach 7 columns further left than kind 2, which clears the same columns as a
    // message box.
    for (u8 kind : { 0, 1 }) {
        Mark();
        WindowFrame_ClearSign(&window, kind, 1);
        ExpectClearedExactly(l - 9, t - 1, l + w + 2, t + h);
    }
    Mark();
    WindowFrame_ClearSign(&window, 2, 1);
    ExpectClearedExactly(l - 2, t - 1, l + w + 2, t + h);
}

TEST_F(WindowFrameTest, MessageBoxAndSignFramesPutTheirTiles)
{
    const s32 l = kLeft, t = kTop, w = kWidth, h = kHeight;
    WindowFrame_DrawMessageBox(&window, 1, kBase, kPalette);
    // Three rows of six tiles: the top row is 0 to 5, the middle 6 to 11 and the bottom 12 to 17,
    // hence the + 12 for the lower edge.
    const u16 top[] = { 0, 1, 2, 3, 4, 5 };
    const s32 columns[] = { l - 2, l - 1, l, l + w, l + w + 1, l + w + 2 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(TileAt(columns[i], t - 1), kBase + top[i]);
        EXPECT_EQ(TileAt(columns[i], t + h), kBase + top[i] + 12);
    }
    EXPECT_EQ(TileAt(l - 2, t + 1), kBase + 6);
    EXPECT_EQ(TileAt(l + w + 2, t + 2), kBase + 11);
    EXPECT_EQ(Cell(l, t), 0);  // no-copy leaves the window's cells alone

    WindowFrame_DrawSign(&window, 1, kBase, kPalette, 0);
    EXPECT_EQ(TileAt(l - 9, t - 1), kBase + 0);
    EXPECT_EQ(TileAt(l - 7, t - 1), kBase + 2);
    EXPECT_EQ(TileAt(l - 1, t + h), kBase + 14);
    EXPECT_EQ(TileAt(l - 1, t + 1), kBase + 8);
    // The sign's picture starts at tile 30 and is 6 tiles wide. Row t + 3 is also the bottom
    // border row of this 3-row window, yet column l - 2 there holds picture tile 3 * 6 + 5 = 23,
    // while l - 1 keeps the border.
    EXPECT_EQ(TileAt(l - 7, t), kBase + 30);
    EXPECT_EQ(TileAt(l - 2, t + 3), kBase + 30 + 5 + 18);
}

TEST_F(WindowFrameTest, ArrowTilesSitOnThePlainBorderWithTheSheetShifted)
{
    WindowFrame_LoadArrowTiles(&window, kBase);
    const u8 *arrow = Chars() + (kBase + 18) * kTile;
    // Sheet column 4 of row 0 lands on column 1; column 3 is not copied.
    EXPECT_EQ(test::CharPixel4(arrow, 2, 1, 0), 5);
    EXPECT_EQ(test::CharPixel4(arrow, 2, 0, 1), 10);
    EXPECT_EQ(test::CharPixel4(arrow, 2, 0, 0), 10);
    // Row 40 lies in the sixth tile row, so the plain border has to fill the whole 2x6 block, not
    // just its top.
    EXPECT_EQ(test::CharPixel4(arrow, 2, 12, 40), 11);
}

TEST_F(WindowFrameTest, RecolouringReplacesOnlyTransparentPixels)
{
    u32 blocks = Heap_GetBlockCount(kHeap);
    WindowFrame_LoadRecolouredMessageBoxTiles(config, 0, 50, 15, 4, kHeap);
    const u8 *tiles = Chars() + 50 * kTile;
    // Each byte holds two pixels and only a zero half becomes 15: 0x30 turns into 0x3F, 0x04 into
    // 0xF4, 0x56 stays, and 0x00 becomes 0xFF.
    EXPECT_EQ(tiles[0], 0x3F);
    EXPECT_EQ(tiles[1], 0xF4);
    EXPECT_EQ(tiles[2], 0x56);
    EXPECT_EQ(tiles[3], 0xFF);
    EXPECT_EQ(tiles[18 * kTile - 1], 0xFF);
    // The first byte after the 18 tiles, which the load must not reach.
    EXPECT_EQ(tiles[18 * kTile], 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

TEST_F(WindowFrameTest, TheWaitIconChangesEvery16VBlanksAndErasingRestoresTheBorder)
{
    u32 blocks = Heap_GetBlockCount(kHeap);
    WaitIcon *icon = WindowFrame_NewWaitIcon(&window, kBase);
    ASSERT_NE(icon, nullptr);
    const s32 column = kLeft + kWidth + 1;
    const s32 row = kTop + 2;
    EXPECT_EQ(TileAt(column, row), kBase + 18);
    EXPECT_EQ(TileAt(column + 1, row + 1), kBase + 21);
    EXPECT_EQ(IconPixel(5, 5), 1);
    // Transparent pixels show the border beneath: colour 10 in the left tile column, 11 in the
    // right one.
    EXPECT_EQ(IconPixel(0, 0), 10);
    EXPECT_EQ(IconPixel(15, 15), 11);
    // Nine steps take the icon past its last frame. At step 8 the sixteenth blank gives 8 % 8 + 1
    // = 1, the first frame again, and step 9 shows that it goes on from there.
    for (u32 step = 1; step <= 9; step++) {
        VBlanks(15);
        EXPECT_EQ(IconPixel(5, 5), (step - 1) % 8 + 1) << step;
        VBlanks(1);
        EXPECT_EQ(IconPixel(5, 5), step % 8 + 1) << step;
    }
    WindowFrame_EraseWaitIcon(icon);
    // Erasing is finished by the next blank; the tiles, cells, tasks and memory are checked after
    // it.
    VBlanks(1);
    EXPECT_EQ(IconPixel(5, 5), 7);
    EXPECT_EQ(IconPixel(0, 0), 7);
    EXPECT_EQ(TileAt(column, row), kBase + 10);
    EXPECT_EQ(TileAt(column + 1, row + 1), kBase + 11);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

TEST_F(WindowFrameTest, RemovingTheWaitIconLeavesItsLastFrame)
{
    u32 blocks = Heap_GetBlockCount(kHeap);
    WaitIcon *icon = WindowFrame_NewWaitIcon(&window, kBase);
    // Two frame changes, so colour 3 is showing. The 20 blanks after the removal would reach the
    // next change, at blank 48, if the icon were still running.
    VBlanks(32);
    WindowFrame_RemoveWaitIcon(icon);
    VBlanks(20);
    EXPECT_EQ(IconPixel(5, 5), 3);
    EXPECT_EQ(TileAt(kLeft + kWidth + 1, kTop + 2), kBase + 18);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

TEST_F(WindowFrameTest, AWaitIconStoppedBeforeAnyVBlankIsStillErasedAndFreedOnce)
{
    u32 blocks = Heap_GetBlockCount(kHeap);
    WaitIcon *icon = WindowFrame_NewWaitIcon(&window, kBase);
    WindowFrame_EraseWaitIcon(icon);
    // Runs the VBlank list alone, so the icon's interrupt task has not had a single turn when it
    // must already be gone.
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(IconPixel(0, 0), 7);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0);
    VBlanks(2);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

// Each box loads its sheets through records held on the stack; none may stay
// registered, or the registry fills after a few thousand boxes.
TEST_F(WindowFrameTest, TenThousandMessageBoxesLeaveTheRegistryAsTheyFoundIt)
{
    u32 registered = ResourceFile_GetRegisteredCount();
    u32 blocks = Heap_GetBlockCount(kHeap);
    for (u32 box = 0; box < 10000; box++) {
        WindowFrame_LoadRecolouredMessageBoxTiles(config, 0, 50, 15, 4, kHeap);
        WindowFrame_DrawMessageBox(&window, 1, kBase, kPalette);
        WindowFrame_LoadArrowTiles(&window, kBase);
        WaitIcon *icon = WindowFrame_NewWaitIcon(&window, kBase);
        ASSERT_NE(icon, nullptr) << box;
        WindowFrame_EraseWaitIcon(icon);
        // Lets the erase finish before the next box makes its own icon.
        VBlanks(1);
        WindowFrame_ClearMessageBox(&window, 1);
    }
    EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

} // namespace
