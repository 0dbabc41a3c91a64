/*
 * Checks windows from creation to removal: their pixel buffers, the tilemap entries that place
 * them on a layer, and the copies of both to video memory. A fixture builds a fresh config for
 * each test, and a test then sets up a layer before adding a window to it, because adding needs
 * that layer's tilemap buffer. Drawing tests read the window's pixels back as a grid and compare
 * it with one worked out independently. Placement tests read the tilemap buffer or the video
 * memory areas, and guard blocks on the heap reveal writes past a buffer.
 */
#include "game/graphics/bg/window.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/system/memory/heap.h"
#include "gx/gx_bg_address.h"

#include "support/assert_counter.h"
#include "support/bg_fixture.h"
#include "support/char_layout.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

u8 *Pixels(Window &window)
{
    return static_cast<u8 *>(window.pixels);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        const BgGraphicsModes modes { 1, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        config = Bg_NewConfig(kHeap);
        ASSERT_NE(config, nullptr);
        // Puts the shared window into its unused state, so that TearDown can remove it even if a
        // test never adds it.
        Window_Init(&window);
    }

    void TearDown() override
    {
        // Runs over every layer, including ones a test never set up, and frees the config last
        // because the calls before it still take it.
        Window_Remove(&window);
        for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
            Bg_FreeTilemapBuffer(config, layer);
        }
        Heap_Free(config);
    }

    // Derives two of the template's values from the layer number, so that layers used together do
    // not share them: layer 0 gets 31 and 0, layer 1 gets 30 and 1.
    void InitLayer(u32 layer, u8 screenSize, u32 bufferSize, u32 type = BG_TYPE_TEXT, u8 colorMode = 0)
    {
        BgTemplate t = test::BgTextTemplate(screenSize, bufferSize, static_cast<u8>(31 - layer), static_cast<u8>(layer), colorMode);
        Bg_InitLayer(config, layer, &t, type);
    }

    u16 *Map(u32 layer) { return static_cast<u16 *>(Bg_GetTilemapBuffer(config, layer)); }
    u8 *Map8(u32 layer) { return static_cast<u8 *>(Bg_GetTilemapBuffer(config, layer)); }

    // Counts 16-bit entries, so it suits text layers only; affine layers hold one byte per tile.
    // Tests compare the count with the window's area to catch entries written in the wrong place.
    u32 NonzeroEntries(u32 layer)
    {
        u32 count = 0;
        for (u32 i = 0; i < config->layers[layer].bufferSize / 2; i++) {
            count += Map(layer)[i] != 0;
        }
        return count;
    }

    // Allocates a patterned block from the head of the heap. Tests call it right after the
    // allocation they want to watch, so that a write running past that buffer is likely to damage
    // the pattern. The blocks are not freed one by one; SetUp resets the heaps.
    u8 *Sentinel()
    {
        auto *block = static_cast<u8 *>(Heap_AllocFromHead(kHeap, 64));
        std::memset(block, 0xAB, 64);
        sentinels.push_back(block);
        return block;
    }

    bool SentinelsIntact() const
    {
        for (const u8 *block : sentinels) {
            for (u32 i = 0; i < 64; i++) {
                if (block[i] != 0xAB) {
                    return false;
                }
            }
        }
        return true;
    }

    BgConfig *config = nullptr;
    Window window {};
    std::vector<u8 *> sentinels;
};

TEST_F(WindowTest, TextEntriesCarryTheTileAndPalette)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 1, 1, 4, 2, 3, 10);
    ASSERT_TRUE(Window_IsInUse(&window));
    Window_WriteTilemap(&window);
    for (u32 i = 0; i < 4; i++) {
        // Entry 33 is row 1, column 1 of a map 32 wide. The palette goes in the top four bits, so
        // palette 3 and tile 10 give 0x300A. The second row goes on with tile 10 + 4 = 14, or
        // 0x300E.
        EXPECT_EQ(Map(0)[33 + i], 0x300A + i);
        EXPECT_EQ(Map(0)[65 + i], 0x300E + i);
    }
    EXPECT_EQ(NonzeroEntries(0), 8u);
}

TEST_F(WindowTest, PutAndClearPlaceEveryTileWhereTheLayerReadsIt)
{
    struct Case {
        u8 screenSize;
        u8 left;
        u8 top;
        u8 width;
        u8 height;
    };
    // Larger maps are made of 32 x 32 blocks, so several windows are placed across a seam. The 4 x
    // 4 window at (30, 30) touches all four blocks of a 64 x 64 layer, and the one at (28, 20)
    // ends exactly at the right edge.
    const Case cases[] = {
        { BG_SCREEN_SIZE_16x16, 2, 3, 4, 2 },
        { BG_SCREEN_SIZE_32x32, 28, 20, 4, 3 },
        { BG_SCREEN_SIZE_32x64, 5, 30, 3, 5 },
        { BG_SCREEN_SIZE_64x32, 30, 4, 5, 2 },
        { BG_SCREEN_SIZE_64x64, 30, 30, 4, 4 },
        { BG_SCREEN_SIZE_64x64, 3, 33, 2, 2 },
    };
    for (const Case &c : cases) {
        // 0x2000 bytes hold 64 x 64 entries, enough for the largest size in the list.
        InitLayer(0, c.screenSize, 0x2000);
        Window w;
        Window_Init(&w);
        Window_Add(config, &w, 0, c.left, c.top, c.width, c.height, 1, 100);
        Window_WriteTilemap(&w);
        u32 tile = 100;
        for (u32 r = 0; r < c.height; r++) {
            for (u32 col = 0; col < c.width; col++, tile++) {
                // The position comes from the layer's own index function, so window and layer have
                // to agree on the block layout.
                u32 index = Bg_GetTilemapIndex(c.left + col, c.top + r, c.screenSize);
                EXPECT_EQ(Map(0)[index], 0x1000 | tile) << int { c.screenSize } << " at " << col << "," << r;
            }
        }
        EXPECT_EQ(NonzeroEntries(0), u32 { c.width } * c.height) << int { c.screenSize };
        Window_ClearTilemap(&w);
        EXPECT_EQ(NonzeroEntries(0), 0u) << "clear reaches the same entries, code " << int { c.screenSize };
        Window_Remove(&w);
    }
}

TEST_F(WindowTest, TilesOutsideTheLayerOrItsBufferAreSkipped)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Sentinel();
    Window_Add(config, &window, 0, 30, 30, 4, 4, 2, 1);
    Window_WriteTilemap(&window);
    // Only the upper left 2 x 2 tiles of the window lie inside the map. Tiles 3 and 4 fall off the
    // right edge but still use up their numbers, so the second row starts at 5.
    EXPECT_EQ(NonzeroEntries(0), 4u);
    EXPECT_EQ(Map(0)[30 * 32 + 30], 0x2001);
    EXPECT_EQ(Map(0)[30 * 32 + 31], 0x2002);
    EXPECT_EQ(Map(0)[31 * 32 + 30], 0x2005) << "tile numbers run on over the skipped tiles";
    EXPECT_EQ(Map(0)[31 * 32 + 31], 0x2006);

    // A 64 x 64 layer with a buffer for its first block only.
    InitLayer(1, BG_SCREEN_SIZE_64x64, 0x800);
    Sentinel();
    Window other;
    Window_Init(&other);
    Window_Add(config, &other, 1, 30, 30, 6, 6, 2, 1);
    Window_WriteTilemap(&other);
    EXPECT_EQ(NonzeroEntries(1), 4u);
    Window_SetLeft(&other, 0);
    Window_SetTop(&other, 0);
    // The size given here applies to this call alone, as the unchanged width below shows. Of the
    // 64 x 64 tiles only the 32 x 32 in the first block have buffer space, which makes 1024
    // entries. Row 1 starts at tile 1 + 64 = 65.
    Window_WriteTilemapResized(&other, 64, 64);
    EXPECT_EQ(NonzeroEntries(1), 1024u);
    EXPECT_EQ(Map(1)[1 * 32 + 0], 0x2000 | 65) << "resized rows are 64 tiles long";
    EXPECT_EQ(Window_GetWidth(&other), 6);
    Window_ClearTilemap(&other);
    EXPECT_TRUE(SentinelsIntact());
    Window_Remove(&other);
}

TEST_F(WindowTest, AffineEntriesAreBytesInRowsOfTheLayerWidth)
{
    InitLayer(2, BG_SCREEN_SIZE_16x16, 0x100, BG_TYPE_AFFINE);
    Window_Add(config, &window, 2, 2, 1, 3, 2, 7, 0x1FE);
    Window_WriteTilemap(&window);
    // An affine entry is one byte, so only the low eight bits of the tile number survive and the
    // palette is dropped: 0x1FE becomes 0xFE, and 0x200 becomes 0x00.
    const u8 expected[6] = { 0xFE, 0xFF, 0x00, 0x01, 0x02, 0x03 };
    EXPECT_EQ(std::memcmp(Map8(2) + 1 * 16 + 2, expected, 3), 0);
    EXPECT_EQ(std::memcmp(Map8(2) + 2 * 16 + 2, expected + 3, 3), 0);

    Window wide;
    Window_Init(&wide);
    InitLayer(3, BG_SCREEN_SIZE_64x64, 0x1000, BG_TYPE_AFFINE);
    Window_Add(config, &wide, 3, 1, 2, 2, 2, 0, 9);
    Window_WriteTilemap(&wide);
    EXPECT_EQ(Map8(3)[2 * 64 + 1], 9);
    // Third from the base: a full row of two tiles and one more column, 9 + 2 + 1 = 12.
    EXPECT_EQ(Map8(3)[3 * 64 + 2], 12);
    Window_ClearTilemap(&wide);
    EXPECT_TRUE(test::AllZero(Map8(3), 0x1000));
    Window_Remove(&wide);
}

TEST_F(WindowTest, PutCopiesNowScheduledPutWaitsForTheTilemap)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 0, 0, 2, 1, 1, 4);
    Window_FillColor(&window, 6);
    Window_ScheduleCopyToVram(&window);
    // Two 4-bit tiles of 32 bytes from tile 4 cover bytes 128 to 191, and colour 6 fills both
    // halves of each byte.
    EXPECT_EQ(test::BgCharArea(0)[4 * 32], 0x66) << "the pixels load at once";
    EXPECT_EQ(test::BgCharArea(0)[6 * 32 - 1], 0x66);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0), 0);
    Bg_RunScheduledUpdates(config);
    // Read16 is given byte offsets, so 2 is the second entry and holds tile 5. Offset 8 below is
    // the entry at column 4.
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 2), 0x1005);

    // Moving a window changes only its position. The entries at column 0 stay behind, and the test
    // later moves the window back there to clear them.
    Window_SetLeft(&window, 4);
    Window_PutAndCopy(&window);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 8), 0x1004);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0), 0x1004) << "the old entries stay until cleared";
    Window_ClearAndCopyToVram(&window);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 8), 0);
    Window_SetLeft(&window, 0);
    Window_ClearAndScheduleCopy(&window);
    // The scheduled clear has changed only the buffer so far; the screen area keeps the old entry
    // until the updates run.
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0), 0x1004);
    Bg_RunScheduledUpdates(config);
    EXPECT_EQ(test::Read16(test::BgScreenArea(0), 0), 0);
}

TEST_F(WindowTest, AffinePutLoadsWholeEightBitTiles)
{
    InitLayer(2, BG_SCREEN_SIZE_32x32, 0x400, BG_TYPE_AFFINE, 1);
    Window_Add(config, &window, 2, 1, 0, 2, 1, 0, 3);
    EXPECT_EQ(window.pixelsSize, 2u * 64);
    Window_FillColor(&window, 9);
    Window_PutAndCopy(&window);
    EXPECT_EQ(test::BgCharArea(2)[3 * 64], 9);
    EXPECT_EQ(test::BgCharArea(2)[5 * 64 - 1], 9);
    EXPECT_EQ(test::BgScreenArea(2)[1], 3);
    EXPECT_EQ(test::BgScreenArea(2)[2], 4);
}

// Three puts fail, one report each: a null window, one that was never added, and an offscreen one
// that belongs to no layer. The direct calls after the count only have to return.
TEST_F(WindowTest, FailedChecksOfAPutAreReportedAndSkipped)
{
    test::AssertCounter asserts;
    Window_PutAndCopy(nullptr);
    Window_ScheduleCopyToVram(&window);
    Window offscreen;
    Window_Init(&offscreen);
    Window_AddOffscreen(config, &offscreen, 2, 2, 0, 1);
    Window_PutAndCopy(&offscreen);
    EXPECT_EQ(asserts.count(), 3);
    Window_WriteTilemap(&offscreen);
    Window_LoadPixels(&offscreen);
    Window_Remove(&offscreen);
}

TEST_F(WindowTest, AddNeedsATilemapBufferAndRemoveFreesThePixels)
{
    // A layer with buffer size 0 has no tilemap buffer, so the add leaves the window unused.
    InitLayer(1, BG_SCREEN_SIZE_32x32, 0);
    Window_Add(config, &window, 1, 0, 0, 2, 2, 0, 1);
    EXPECT_EQ(window.config, nullptr);
    EXPECT_EQ(window.layer, WINDOW_NO_LAYER);
    EXPECT_FALSE(Window_IsInUse(&window));

    // Counted before layer 4 is set up, so its tilemap buffer is the one extra block expected
    // after each removal.
    u32 blocks = Heap_GetBlockCount(kHeap);
    InitLayer(4, BG_SCREEN_SIZE_32x32, 0x800, BG_TYPE_TEXT, 1);
    // The base tile is given with its top bit set, and the window keeps just 0x0123.
    const WindowTemplate t { 4, 3, 4, 5, 6, 7, 0x8123 };
    Window_AddFromTemplate(config, &window, &t);
    EXPECT_EQ(Window_GetLayer(&window), 4);
    EXPECT_EQ(Window_GetLeft(&window), 3);
    EXPECT_EQ(Window_GetTop(&window), 4);
    EXPECT_EQ(Window_GetWidth(&window), 5);
    EXPECT_EQ(Window_GetHeight(&window), 6);
    EXPECT_EQ(Window_GetBaseTile(&window), 0x0123);
    EXPECT_EQ(window.is8Bit, 1);
    EXPECT_EQ(window.pixelsSize, 5u * 6 * 64);
    EXPECT_EQ(Window_GetBgConfig(&window), config);
    Window_Remove(&window);
    EXPECT_FALSE(Window_IsInUse(&window));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks + 1) << "only the tilemap buffer is left";

    Window *windows = Window_NewArray(kHeap, 3);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows[2].layer, WINDOW_NO_LAYER);
    Window_Add(config, &windows[0], 4, 0, 0, 1, 1, 0, 1);
    Window_Add(config, &windows[2], 4, 1, 0, 1, 1, 0, 2);
    // The middle window was never added, so freeing the array has to cope with a mix of used and
    // unused ones. The count falls back only if both pixel buffers and the array itself are
    // released.
    Window_FreeArray(windows, 3);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks + 1);
}

TEST_F(WindowTest, OffscreenWindowIsAFilledFourBitBuffer)
{
    // Set by hand beforehand to show that an offscreen add does not touch these two fields.
    window.layer = 5;
    window.palette = 9;
    Window_AddOffscreen(config, &window, 3, 2, 17, 4);
    EXPECT_EQ(window.pixelsSize, 3u * 2 * 32);
    for (u32 i = 0; i < window.pixelsSize; i++) {
        ASSERT_EQ(Pixels(window)[i], 0x44);
    }
    EXPECT_EQ(window.layer, 5) << "left as it was";
    EXPECT_EQ(window.palette, 9);
    EXPECT_EQ(Window_GetBaseTile(&window), 17);
}

TEST_F(WindowTest, FillColorByTileSize)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    InitLayer(1, BG_SCREEN_SIZE_32x32, 0x800, BG_TYPE_TEXT, 1);
    Window eight;
    Window_Init(&eight);
    Window_Add(config, &window, 0, 0, 0, 2, 2, 0, 1);
    Window_Add(config, &eight, 1, 0, 0, 2, 2, 0, 1);
    Window_FillColor(&window, 1);
    Window_FillColor(&eight, 1);
    // A 4-bit window packs two pixels in a byte, so colour 1 is written as 0x11; an 8-bit window
    // stores it as 0x01. The last bytes are 4 * 32 - 1 = 127 and 4 * 64 - 1 = 255.
    EXPECT_EQ(Pixels(window)[0], 0x11);
    EXPECT_EQ(Pixels(window)[127], 0x11);
    EXPECT_EQ(Pixels(eight)[0], 0x01);
    EXPECT_EQ(Pixels(eight)[255], 0x01);
    Window_Remove(&eight);
}

TEST_F(WindowTest, FillRectangleIsClippedToTheWindow)
{
    for (u8 colorMode : { u8 { 0 }, u8 { 1 } }) {
        InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800, BG_TYPE_TEXT, colorMode);
        Window w;
        Window_Init(&w);
        Window_Add(config, &w, 0, 0, 0, 2, 2, 0, 1);
        Window_FillColor(&w, 0);
        Window_FillRectWithColor(&w, 5, 12, 4, 10, 10);
        test::PixelGrid grid = colorMode != 0 ? test::ReadGrid8(Pixels(w), 2, 2) : test::ReadGrid4(Pixels(w), 2, 2);
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                // The rectangle would reach x 21, but the window ends at x 15. Its ten rows, 4 to
                // 13, fit completely.
                bool inside = x >= 12 && y >= 4 && y < 14;
                EXPECT_EQ(grid[y][x], inside ? 5 : 0) << x << "," << y << " mode " << int { colorMode };
            }
        }
        Window_Remove(&w);
    }
}

TEST_F(WindowTest, BlitSkipsZeroOrTheColourKeyAndClipsBothSides)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 0, 0, 2, 1, 0, 1);
    // A 16 x 8 source: value (x + y) % 6 at each pixel, in a block of
    // exactly its size.
    auto source = std::make_unique<u8[]>(2 * 32);
    std::memset(source.get(), 0, 64);
    for (u32 y = 0; y < 8; y++) {
        for (u32 x = 0; x < 16; x++) {
            test::SetCharPixel4(source.get(), 2, x, y, static_cast<u8>((x + y) % 6));
        }
    }
    struct Case {
        u16 key;
        bool useKey;
    };
    for (Case c : { Case { 0, false }, Case { BITMAP_NO_COLOR_KEY, true }, Case { 5, true } }) {
        // The source holds only 0 to 5, so a 15 in the result marks a pixel that was not written.
        Window_FillColor(&window, 0xF);
        // From (3, 2), 20 x 9 at (4, 1): 12 columns fit the window, 13 the
        // source; 7 rows the window, 6 the source.
        if (c.useKey) {
            Window_BlitBitmapRectWithColorKey(&window, source.get(), 3, 2, 16, 8, 4, 1, 20, 9, c.key);
        } else {
            Window_BlitBitmapRect(&window, source.get(), 3, 2, 16, 8, 4, 1, 20, 9);
        }
        test::PixelGrid grid = test::ReadGrid4(Pixels(window), 2, 1);
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 16; x++) {
                u8 expected = 0xF;
                if (x >= 4 && y >= 1 && y < 7) {
                    // Maps a window pixel back to its source: (4, 1) comes from (3, 2), whose
                    // value is 5 and is skipped when the key is 5.
                    u8 pixel = static_cast<u8>((x - 4 + 3 + y - 1 + 2) % 6);
                    // The plain blit treats 0 as transparent. The keyed one skips only its key, so
                    // with BITMAP_NO_COLOR_KEY even zeros are copied.
                    bool skipped = c.useKey ? c.key != BITMAP_NO_COLOR_KEY && pixel == c.key : pixel == 0;
                    expected = skipped ? 0xF : pixel;
                }
                EXPECT_EQ(grid[y][x], expected) << x << "," << y << " key " << c.key;
            }
        }
    }
}

TEST_F(WindowTest, EightBitBlitCopiesBytes)
{
    InitLayer(1, BG_SCREEN_SIZE_32x32, 0x800, BG_TYPE_TEXT, 1);
    Window_Add(config, &window, 1, 0, 0, 1, 1, 0, 1);
    Window_FillColor(&window, 0x44);
    u8 source[64];
    for (u32 i = 0; i < 64; i++) {
        source[i] = static_cast<u8>(i % 5 == 0 ? 0 : 0x80 + i);
    }
    Window_BlitBitmapRect(&window, source, 0, 0, 8, 8, 2, 2, 8, 8);
    test::PixelGrid grid = test::ReadGrid8(Pixels(window), 1, 1);
    EXPECT_EQ(grid[0][0], 0x44);
    // The blit starts at (2, 2), so window pixel (3, 2) is source pixel (1, 0). Pixel (6, 7) is
    // source (4, 5), or number 5 * 8 + 4 = 44.
    EXPECT_EQ(grid[2][3], 0x80 + 1);
    EXPECT_EQ(grid[2][2], 0x44) << "0 is not copied";
    EXPECT_EQ(grid[7][6], 0x80 + 5 * 8 + 4);
    EXPECT_EQ(grid[7][7], 0x44) << "source pixel 45 is 0";
}

TEST_F(WindowTest, ScrollMovesPixelRowsAndFillsTheUncovered)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 0, 0, 2, 2, 0, 1);
    auto paint = [&] {
        for (u32 y = 0; y < 16; y++) {
            for (u32 x = 0; x < 16; x++) {
                test::SetCharPixel4(Pixels(window), 2, x, y, static_cast<u8>((x * 3 + y) % 15 + 1));
            }
        }
    };
    paint();
    std::vector<u8> before(Pixels(window), Pixels(window) + window.pixelsSize);
    // Eight rows are one row of tiles, here 2 * 32 = 64 bytes, so the lower half of the buffer
    // should arrive unchanged in the upper half.
    Window_Scroll(&window, WINDOW_SCROLL_UP, 8, 0xEE);
    EXPECT_EQ(std::memcmp(Pixels(window), before.data() + 64, 64), 0) << "the lower tiles move up";
    for (u32 i = 64; i < 128; i++) {
        ASSERT_EQ(Pixels(window)[i], 0xEE);
    }

    paint();
    test::PixelGrid original = test::ReadGrid4(Pixels(window), 2, 2);
    // The fill is a whole byte, not a colour: 0x22 gives two pixels of value 2. Three rows is not
    // a multiple of the tile height, so rows have to cross from one tile into the next.
    Window_Scroll(&window, WINDOW_SCROLL_DOWN, 3, 0x22);
    test::PixelGrid grid = test::ReadGrid4(Pixels(window), 2, 2);
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            EXPECT_EQ(grid[y][x], y < 3 ? 2 : original[y - 3][x]) << x << "," << y;
        }
    }

    std::vector<u8> now(Pixels(window), Pixels(window) + window.pixelsSize);
    // Sideways scrolling leaves the pixels as they are.
    Window_Scroll(&window, WINDOW_SCROLL_LEFT, 3, 0);
    Window_Scroll(&window, WINDOW_SCROLL_RIGHT, 3, 0);
    EXPECT_EQ(std::memcmp(Pixels(window), now.data(), now.size()), 0);
}

TEST_F(WindowTest, EightBitScrollMovesEightByteRows)
{
    InitLayer(1, BG_SCREEN_SIZE_32x32, 0x800, BG_TYPE_TEXT, 1);
    Window_Add(config, &window, 1, 0, 0, 1, 2, 0, 1);
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 8; x++) {
            // Every pixel gets a value of its own, so a misplaced row or column shows. After
            // scrolling up by 5, row 10 holds the old row 15 and the fill begins at row 11.
            test::SetCharPixel8(Pixels(window), 1, x, y, static_cast<u8>(y * 16 + x));
        }
    }
    Window_Scroll(&window, WINDOW_SCROLL_UP, 5, 0x99);
    test::PixelGrid grid = test::ReadGrid8(Pixels(window), 1, 2);
    EXPECT_EQ(grid[0][3], 5 * 16 + 3);
    EXPECT_EQ(grid[10][7], 15 * 16 + 7);
    EXPECT_EQ(grid[11][0], 0x99);
}

class WindowGlyphTest : public WindowTest {
protected:
    // Row r of the glyph holds r + 1 in columns r % 3, 4 and 9, the rest 0.
    static test::GlyphPixels Pattern()
    {
        test::GlyphPixels pixels {};
        for (u32 r = 0; r < 16; r++) {
            for (u32 x : { r % 3, 4u, 9u }) {
                // Row 15 starts again at 1, because 16 does not fit in four bits and 0 would be
                // transparent.
                pixels[r][x] = static_cast<u8>(r % 15 + 1);
            }
        }
        return pixels;
    }

    // The window row each glyph row lands on, and whether it is doubled.
    static std::vector<std::pair<u32, bool>> RowPlaces(u32 y, u16 mask, u32 rows)
    {
        std::vector<std::pair<u32, bool>> places;
        u32 current = y;
        for (u32 r = 0; r < rows; r++) {
            // The second half is placed from the low eight mask bits. With y 2 and mask 0x8181,
            // bits 0 and 7 add two rows, so row 8 lands on 2 + 8 + 2 = 12.
            if (r == 8) {
                current = y + 8;
                for (u32 bit = 0; bit < 8; bit++) {
                    current += (mask >> bit) & 1;
                }
            }
            bool doubled = ((mask >> r) & 1) != 0;
            places.push_back({ current, doubled });
            current += doubled ? 2 : 1;
        }
        return places;
    }
};

TEST_F(WindowGlyphTest, RowDoublingMovesTheRestDown)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 0, 0, 3, 3, 0, 1);
    test::GlyphPixels pixels = Pattern();
    auto glyph = test::BuildGlyph(pixels);
    // The masks double nothing, the first row of the upper half, the first of the lower half, and
    // the first and last rows of both halves.
    for (u16 mask : { u16 { 0x0000 }, u16 { 0x0001 }, u16 { 0x0100 }, u16 { 0x8181 } }) {
        Window_FillColor(&window, 0);
        Window_DrawGlyph(&window, glyph.data(), 16, 16, 3, 2, mask);
        test::PixelGrid expected(24, std::vector<u8>(24));
        auto places = RowPlaces(2, mask, 16);
        for (u32 r = 0; r < 16; r++) {
            for (u32 x = 0; x < 16; x++) {
                u8 p = pixels[r][x];
                if (p == 0) {
                    continue;
                }
                expected[places[r].first][x + 3] = p;
                if (places[r].second) {
                    expected[places[r].first + 1][x + 3] = p;
                }
            }
        }
        EXPECT_EQ(test::ReadGrid4(Pixels(window), 3, 3), expected) << "mask " << mask;
    }
}

TEST_F(WindowGlyphTest, DoubledFourBitRowTakesTheWholeByteAbove)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 0, 0, 2, 2, 0, 1);
    Window_FillColor(&window, 0);
    // The pixel at x 5 differs between the two rows, 7 above and 2 below. Doubling copies the byte
    // that holds x 4 and x 5 together, so the 2 is replaced by 7 although the glyph draws nothing
    // there.
    test::SetCharPixel4(Pixels(window), 2, 5, 0, 7);
    test::SetCharPixel4(Pixels(window), 2, 5, 1, 2);
    test::GlyphPixels pixels {};
    pixels[0][0] = 3;  // lands at x 4, sharing a byte with x 5
    auto glyph = test::BuildGlyph(pixels);
    Window_DrawGlyph(&window, glyph.data(), 8, 8, 4, 0, 0x0001);
    EXPECT_EQ(test::CharPixel4(Pixels(window), 2, 4, 1), 3);
    EXPECT_EQ(test::CharPixel4(Pixels(window), 2, 5, 1), 7) << "the neighbour comes along";
}

TEST_F(WindowGlyphTest, EightBitWindowsGetPaletteOffsetPixels)
{
    InitLayer(1, BG_SCREEN_SIZE_32x32, 0x800, BG_TYPE_TEXT, 1);
    Window_Add(config, &window, 1, 0, 0, 2, 2, 3, 1);
    Window_FillColor(&window, 0x11);
    test::GlyphPixels pixels = Pattern();
    auto glyph = test::BuildGlyph(pixels);
    // Drawing on an 8-bit window uses a temporary expanded copy of the glyph, so the block count
    // has to be the same afterwards.
    u32 blocks = Heap_GetBlockCount(kHeap);
    Window_DrawGlyph(&window, glyph.data(), 12, 16, 0, 0, 0x0002);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "the expanded glyph is freed";
    test::PixelGrid grid = test::ReadGrid8(Pixels(window), 2, 2);
    auto places = RowPlaces(0, 0x0002, 16);
    test::PixelGrid expected(16, std::vector<u8>(16, 0x11));
    for (u32 r = 0; r < 16; r++) {
        for (u32 x = 0; x < 12; x++) {
            u8 p = pixels[r][x];
            for (u32 copy = 0; p != 0 && copy < (places[r].second ? 2u : 1u); copy++) {
                // Doubling row 1 pushes the last glyph row to 16, just below the window, where it
                // must be dropped.
                if (places[r].first + copy < 16) {
                    // Palette 3 adds 3 * 16 = 0x30 to each glyph value; zero pixels keep the 0x11
                    // fill.
                    expected[places[r].first + copy][x] = static_cast<u8>(0x30 + p);
                }
            }
        }
    }
    EXPECT_EQ(grid, expected);
}

TEST_F(WindowGlyphTest, GlyphIsClippedAtTheWindowEdgeWithItsDoubledRows)
{
    InitLayer(0, BG_SCREEN_SIZE_32x32, 0x800);
    Window_Add(config, &window, 0, 0, 0, 1, 1, 0, 1);
    Sentinel();
    test::GlyphPixels pixels {};
    for (auto &row : pixels) {
        row.fill(6);
    }
    auto glyph = test::BuildGlyph(pixels);
    Window_FillColor(&window, 0);
    // Only columns 5 to 7 of the window's last row are left for the glyph. With every row doubled,
    // the copy of the first glyph row would fall on row 8, past the end of the pixel buffer.
    Window_DrawGlyph(&window, glyph.data(), 16, 16, 5, 7, 0xFFFF);
    test::PixelGrid grid = test::ReadGrid4(Pixels(window), 1, 1);
    for (u32 y = 0; y < 8; y++) {
        for (u32 x = 0; x < 8; x++) {
            EXPECT_EQ(grid[y][x], y == 7 && x >= 5 ? 6 : 0) << x << "," << y;
        }
    }
    // These two start exactly one pixel beyond the right and bottom edges, so nothing may be
    // drawn, and the guard block behind the pixels has to stay intact.
    Window_DrawGlyph(&window, glyph.data(), 16, 16, 8, 0, 0);
    Window_DrawGlyph(&window, glyph.data(), 16, 16, 0, 8, 0);
    EXPECT_TRUE(SentinelsIntact());
}

} // namespace
