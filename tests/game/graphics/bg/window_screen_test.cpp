// Three text windows on a screen, drawn, put and rasterised by the 2D layer
// rasteriser, compared pixel for pixel with a picture the test builds on
// its own from what it asked for.
#include "game/graphics/bg/bg_config.h"

#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_layers.h"
#include "game/graphics/display.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "support/char_layout.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Any two indices less than 32 apart get different colours: 5 is odd, so the red value passes
// through all 32 levels once in every 32 indices. A pixel drawn with a neighbouring index
// therefore shows up in the comparison.
u16 PaletteColor(u32 index)
{
    return test::Rgb15((index * 5 + 1) % 32, (index * 11) % 32, (index * 17 + 3) % 32);
}

// Leaves a quarter of the pixels 0, meaning not drawn, and gives the others 1 to 15. With seed 1,
// pixel (0,0) becomes 2, while (1,0) stays 0 because (3 + 1) % 4 is 0.
test::GlyphPixels GlyphPattern(u32 seed, u32 width, u32 height)
{
    test::GlyphPixels pixels {};
    for (u32 y = 0; y < height; y++) {
        for (u32 x = 0; x < width; x++) {
            if ((x * 3 + y * 5 + seed) % 4 != 0) {
                pixels[y][x] = static_cast<u8>((x + y + seed) % 15 + 1);
            }
        }
    }
    return pixels;
}

// What the test asks of one window, and the pixel grid it expects from it
// (palette indices within the window's line for 4-bit layers, whole
// indices for 8-bit ones).
struct WindowPlan {
    u32 layer;
    u8 left, top, width, height, palette;
    u16 baseTile;
    u8 fill;
    bool rect;
    u16 rectX, rectY, rectWidth, rectHeight;
    u8 rectColor;
    u32 glyphSeed;
    u16 glyphWidth, glyphHeight, glyphX, glyphY, doubling;
};

// Paints in the same order as Draw: fill, then rectangle, then glyph, each over the last. The
// rectangle is cut at the window edge; 30 columns from x 40 in a window 64 pixels wide end at x
// 63.
test::PixelGrid ExpectedPixels(const WindowPlan &w, bool eightBit)
{
    u32 width = w.width * 8u;
    u32 height = w.height * 8u;
    test::PixelGrid grid(height, std::vector<u8>(width, w.fill));
    if (w.rect) {
        for (u32 y = w.rectY; y < height && y < u32 { w.rectY } + w.rectHeight; y++) {
            for (u32 x = w.rectX; x < width && x < u32 { w.rectX } + w.rectWidth; x++) {
                grid[y][x] = w.rectColor;
            }
        }
    }
    test::GlyphPixels glyph = GlyphPattern(w.glyphSeed, w.glyphWidth, w.glyphHeight);
    u32 row = w.glyphY;
    for (u32 r = 0; r < w.glyphHeight; r++) {
        // The lower eight glyph rows start below the upper eight plus one extra row for each
        // doubled one. With glyphY 4 and doubling 0x0005, row 8 lands on 4 + 8 + 2 = 14.
        if (r == 8) {
            row = w.glyphY + 8u + static_cast<u32>(std::popcount(static_cast<u32>(w.doubling & 0xFF)));
        }
        bool doubled = (w.doubling >> r & 1) != 0;
        for (u32 c = 0; c < w.glyphWidth; c++) {
            u8 p = glyph[r][c];
            if (p == 0) {
                continue;
            }
            u8 value = eightBit ? static_cast<u8>(w.palette * 16 + p) : p;
            for (u32 copy = 0; copy < (doubled ? 2u : 1u); copy++) {
                // Only rows are clipped here. The column is used unchecked, so a plan's glyph must
                // fit the width of its window.
                if (row + copy < height) {
                    grid[row + copy][w.glyphX + c] = value;
                }
            }
        }
        row += doubled ? 2 : 1;
    }
    return grid;
}

class WindowScreenTest : public testing::Test {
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

        BgTemplate four {};
        // 32 x 32 entries of two bytes each. The two layers take different screen and character
        // bases, so that neither overwrites the other's data.
        four.bufferSize = 0x800;
        four.screenSize = BG_SCREEN_SIZE_32x32;
        four.screenBase = 31;
        four.charBase = 0;
        four.priority = 1;
        Bg_InitLayer(config, 0, &four, BG_TYPE_TEXT);
        BgTemplate eight = four;
        eight.colorMode = 1;
        eight.screenBase = 30;
        eight.charBase = 2;
        eight.priority = 0;
        Bg_InitLayer(config, 1, &eight, BG_TYPE_TEXT);

        std::vector<u16> palette(256);
        for (u32 i = 0; i < 256; i++) {
            palette[i] = PaletteColor(i);
        }
        Bg_LoadPalette(0, palette.data(), 512, 0);
        // Scheduled work is done only when a test runs this callback, which lets the test look at
        // the screen both before and after it.
        VBlank_SetCallback([](void *data) { Bg_RunScheduledUpdates(static_cast<BgConfig *>(data)); }, config);
    }

    void TearDown() override
    {
        // The callback holds the config pointer, so it is taken out before the config is freed.
        VBlank_SetCallback(nullptr, nullptr);
        for (Window &w : windows) {
            Window_Remove(&w);
        }
        Bg_FreeTilemapBuffer(config, 0);
        Bg_FreeTilemapBuffer(config, 1);
        Heap_Free(config);
    }

    // Takes the next of the three slots and changes only the window's pixel buffer; the caller
    // chooses how it reaches the screen. The reference stays valid until the fixture ends, so a
    // test can still clear the window later through the array.
    Window &Draw(const WindowPlan &plan)
    {
        Window &w = windows[count++];
        Window_Init(&w);
        Window_Add(config, &w, static_cast<u8>(plan.layer), plan.left, plan.top, plan.width, plan.height, plan.palette,
            plan.baseTile);
        EXPECT_TRUE(Window_IsInUse(&w));
        Window_FillColor(&w, plan.fill);
        if (plan.rect) {
            Window_FillRectWithColor(&w, plan.rectColor, plan.rectX, plan.rectY, plan.rectWidth, plan.rectHeight);
        }
        auto glyph = test::BuildGlyph(GlyphPattern(plan.glyphSeed, plan.glyphWidth, plan.glyphHeight));
        Window_DrawGlyph(&w, glyph.data(), plan.glyphWidth, plan.glyphHeight, plan.glyphX, plan.glyphY,
            plan.doubling);
        return w;
    }

    // The picture of one layer as the rasteriser should draw it: the
    // windows shown on it, everything else transparent.
    std::vector<u32> ExpectedLayer(u32 layer, const std::vector<const WindowPlan *> &shown, u32 scrollX) const
    {
        std::vector<u32> image(256 * 192, 0);
        for (const WindowPlan *w : shown) {
            if (w->layer != layer) {
                continue;
            }
            bool eightBit = layer == 1;
            test::PixelGrid grid = ExpectedPixels(*w, eightBit);
            for (u32 y = 0; y < grid.size(); y++) {
                for (u32 x = 0; x < grid[y].size(); x++) {
                    u8 index = grid[y][x];
                    // Index 0 is transparent in both colour modes and leaves the image at 0.
                    if (index == 0) {
                        continue;
                    }
                    u32 color = eightBit ? index : w->palette * 16u + index;
                    // The subtraction is signed because a scroll can push a pixel past the left
                    // edge. A window at tile column 3 with scroll 4 starts at 24 - 4 = 20.
                    s32 screenX = static_cast<s32>(w->left * 8u + x) - static_cast<s32>(scrollX);
                    u32 screenY = w->top * 8u + y;
                    if (screenX >= 0 && screenX < 256 && screenY < 192) {
                        image[screenY * 256 + static_cast<u32>(screenX)] = test::LayerRgba(PaletteColor(color));
                    }
                }
            }
        }
        return image;
    }

    void ExpectLayer(u32 layer, const std::vector<u32> &expected, const char *when)
    {
        u32 wrong = 0;
        for (int y = 0; y < 192; y++) {
            for (int x = 0; x < 256; x++) {
                u32 pixel = test::LayerPixel(0, static_cast<int>(layer), x, y);
                // The counter grows only on a mismatch, since the right side of && is skipped
                // otherwise. The first five are reported one by one, and the total follows after
                // the loop.
                if (pixel != expected[static_cast<u32>(y) * 256 + static_cast<u32>(x)] && wrong++ < 5) {
                    ADD_FAILURE() << when << ": layer " << layer << " pixel " << x << "," << y << " is " << std::hex
                                  << pixel << " not " << expected[static_cast<u32>(y) * 256 + static_cast<u32>(x)];
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << when << ", layer " << layer;
    }

    void Rasterize()
    {
        G2SIM_ClearBgLayers();
        G2SIM_RasterizeEngine(0);
    }

    BgConfig *config = nullptr;
    Window windows[3] {};
    u32 count = 0;
};

TEST_F(WindowScreenTest, ThreeWindowsComposePixelForPixel)
{
    // The first window uses 10 * 4 tiles, 1 to 40, so the second starts at 41 on the same layer.
    // Tile 0 is left to no window, because empty and cleared map entries point to it and have to
    // look transparent.
    const WindowPlan a { 0, 1, 1, 10, 4, 2, 1, 1, false, 0, 0, 0, 0, 0, 1, 16, 16, 4, 2, 0 };
    const WindowPlan b { 0, 14, 6, 6, 3, 4, 41, 5, true, 8, 0, 24, 16, 3, 2, 12, 14, 0, 4, 0x0005 };
    const WindowPlan c { 1, 3, 12, 8, 5, 6, 1, 0x25, true, 40, 30, 30, 30, 0x31, 3, 16, 16, 20, 10, 0x0100 };

    // The first and third windows are put at once. The second loads its pixels now, but its
    // tilemap entries wait for the callback, as does the scroll.
    Window_PutAndCopy(&Draw(a));
    Window_ScheduleCopyToVram(&Draw(b));
    Window_PutAndCopy(&Draw(c));
    Bg_ScheduleSetOffset(config, 1, BG_OP_SET_X, 4);

    // The host frame inside the V-blank wait composes what the main step
    // wrote; the scheduled tilemap copy and scroll are not there yet.
    Rasterize();
    ExpectLayer(0, ExpectedLayer(0, { &a }, 0), "before the V-blank callback");
    ExpectLayer(1, ExpectedLayer(1, { &c }, 0), "before the V-blank callback");

    VBlank_RunCallback();
    Rasterize();
    ExpectLayer(0, ExpectedLayer(0, { &a, &b }, 0), "after the V-blank callback");
    ExpectLayer(1, ExpectedLayer(1, { &c }, 4), "after the V-blank callback");

    // Clearing a window takes it off the screen; its pixels stay loaded.
    Window_ClearAndCopyToVram(&windows[0]);
    Rasterize();
    ExpectLayer(0, ExpectedLayer(0, { &b }, 0), "after clearing the first window");
}

} // namespace
