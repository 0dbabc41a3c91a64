// The CPU compositor against the CPU reference of the composition rules on
// random scenes: random layer images, layer priorities, OBJ window, colour
// effects, backdrop, master brightness and 3D frame, both screen
// assignments. No window is needed.
#include "compositor_reference.h"

#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_layers.h"
#include "reg/reg_color.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

#include "support/display_scene.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A layer pixel as the rasteriser writes them: a 15-bit colour, opaque.
u32 RandomLayerPixel(test::SceneRandom &random)
{
    return test::LayerRgba(static_cast<u16>(random.Next()));
}

// emptyShare is in eighths: each pixel draws 0 to 7 and stays empty when the draw is below it, so
// 0 fills the layer and 7 leaves about one pixel in eight. Rows go through G2SIM_GetLayerRow, the
// lookup CompareScreens also uses, so powcnt has to be set before this runs.
void FillLayer(int engine, int layer, test::SceneRandom &random, u32 emptyShare)
{
    u32 *image = G2SIM_EditLayerImage(engine, layer);
    for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
        u32 *row = image + G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH;
        for (int x = 0; x < G2SIM_LAYER_WIDTH; x++) {
            bool empty = random.Below(8) < emptyShare;
            // Zero is an empty pixel. The OBJ window layer is a mask, so its filled pixels are
            // plain white instead of a random colour.
            row[x] = empty ? 0 : layer == G2SIM_LAYER_OBJ_WINDOW ? G2SIM_WHITE : RandomLayerPixel(random);
        }
    }
}

// Fills one engine's registers and layer images from the random stream. The order of the draws is
// part of the scene: an added or moved draw changes all that follows for the same seed. Layers
// skipped here keep what they held, so the caller clears them first.
void BuildEngine(int engine, test::SceneRandom &random, bool with3d)
{
    EngineRegisters &r = test::EngineRegs(engine);
    // 0xF00 covers the four BG enable bits, so any mix of BGs, OBJs and the OBJ window can come
    // up.
    r.dispcnt = random.Next() & (0xF00 | DISPCNT_OBJ_ON | DISPCNT_OBJ_WIN_ON);
    if (engine == 0 && with3d) {
        r.dispcnt |= DISPCNT_BG0_ON | DISPCNT_BG0_3D;
    }
    for (int bg = 0; bg < 4; bg++) {
        r.bgcnt[bg] = static_cast<u16>(random.Below(4));
    }
    r.blend.bldcnt = static_cast<u16>(random.Next() & 0x3FFF);
    // Both blend weights span their whole five-bit field, 0 to 31. On the hardware 16 is already
    // full weight, so about half the draws also test the clamping.
    r.blend.bldalpha = static_cast<u16>(random.Below(32) | random.Below(32) << 8);
    r.blend.bldy = static_cast<u16>(random.Below(32));
    r.winout = static_cast<u16>(random.Next() & 0x3F3F);
    r.master_bright = static_cast<u16>(random.Below(4) << 14 | random.Below(32));
    test::SetBgColor(engine, 0, static_cast<u16>(random.Next()));
    // Some layers left empty, the others from sparse to full.
    for (int layer = 0; layer < G2SIM_LAYER_COUNT; layer++) {
        if (random.Below(5) != 0) {
            FillLayer(engine, layer, random, random.Below(8));
        }
    }
}

// The 3D frame: any colour and alpha, near the presence limit too.
std::vector<u32> Random3dFrame(test::SceneRandom &random)
{
    std::vector<u32> frame(G2SIM_LAYER_PIXELS);
    // Two texels in three take an alpha from this table and the rest any alpha. The neighbours 25,
    // 26 and 27 thus turn up in every frame's worth of texels far more often than by chance.
    const u32 alphas[] = { 0, 25, 26, 27, 128, 200, 254, 255 };
    for (u32 &texel : frame) {
        u32 alpha = random.Below(3) == 0 ? random.Below(256) : alphas[random.Below(8)];
        texel = (random.Next() & 0xFFFFFF) | alpha << 24;
    }
    return frame;
}

// Result over both screens: the largest channel difference, and how many pixels have a worst
// channel off by exactly one.
struct Difference {
    int largest = 0;
    int offByOne = 0;
};

Difference CompareScreens(const std::vector<u32> &picture, const u32 *frame3d)
{
    Difference d;
    for (int engine = 0; engine < 2; engine++) {
        for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
            for (int x = 0; x < G2SIM_LAYER_WIDTH; x++) {
                u8 expected[3];
                // The reference gets the 3D frame for engine 1 too, though that screen was
                // composed with none. BuildEngine leaves DISPCNT_BG0_3D clear there, so that
                // engine has no 3D layer to show.
                test::ReferenceComposite(engine, frame3d, x, line, expected);
                u32 got = picture[G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH + x];
                int worst = 0;
                for (int c = 0; c < 3; c++) {
                    // Red is the low byte. With got 0xFF102030 and expected 0x30, 0x21, 0x10 the
                    // channels differ by 0, 1 and 0, so worst is 1.
                    worst = std::max(worst, std::abs(static_cast<int>((got >> (8 * c)) & 0xFF) - expected[c]));
                }
                d.largest = std::max(d.largest, worst);
                d.offByOne += worst == 1;
                EXPECT_EQ(got >> 24, 255u) << "engine " << engine << " (" << x << "," << line << ")";
            }
        }
    }
    return d;
}

TEST(G2SimCpuCompose, RandomScenesMatchTheReference)
{
    const struct {
        u32 seed;
        bool mainOnTop;
        bool with3d;
    } kCases[] = {
        { 1, true, false }, { 2, false, false }, { 3, true, false }, { 4, false, false }, { 5, true, false },
        { 6, true, true }, { 7, false, true }, { 8, true, true }, { 9, false, true }, { 10, true, true },
    };
    for (const auto &c : kCases) {
        for (int variant = 0; variant < 4; variant++) {
            // Four variants per seed, and steps of 97 between seeds, keep the streams apart: seed
            // 1 gives 97 to 100, seed 2 gives 194 to 197.
            test::SceneRandom random { c.seed * 97 + static_cast<u32>(variant) };
            DisplayRegisters = DisplayRegisterImage {};
            DisplayRegisters.powcnt = c.mainOnTop ? POWCNT_MAIN_ON_TOP : 0;
            G2SIM_ClearBgLayers();
            G2SIM_ClearObjLayers(0);
            G2SIM_ClearObjLayers(1);
            BuildEngine(0, random, c.with3d);
            BuildEngine(1, random, false);
            std::vector<u32> frame3d = Random3dFrame(random);
            const u32 *shown3d = c.with3d ? frame3d.data() : nullptr;

            // Both engines compose into this one picture. It starts at zero, so a pixel neither
            // call writes fails the alpha check in CompareScreens.
            std::vector<u32> picture(G2SIM_LAYER_PIXELS, 0);
            G2SIM_ComposeScreen(0, shown3d, picture.data());
            G2SIM_ComposeScreen(1, nullptr, picture.data());
            Difference d = CompareScreens(picture, shown3d);
            // The reference rounds floats: a value exactly half way between
            // two steps (master brightness 8 makes half the pixels so) may
            // land on either, as on the GPU.
            EXPECT_LE(d.largest, 1) << "seed " << c.seed << " variant " << variant << ", " << d.offByOne
                                    << " pixels one step off";
        }
    }
}

// The other half of the picture belongs to the other engine's screen.
TEST(G2SimCpuCompose, AnEngineWritesOnlyTheHalfOfItsScreen)
{
    for (bool mainOnTop : { true, false }) {
        DisplayRegisters = DisplayRegisterImage {};
        DisplayRegisters.powcnt = mainOnTop ? POWCNT_MAIN_ON_TOP : 0;
        G2SIM_ClearBgLayers();
        G2SIM_ClearObjLayers(1);
        test::SetBgColor(1, 0, 0);
        // The fill value marks untouched pixels. With the registers zeroed no layer is on, so the
        // written half must be the opaque black backdrop.
        std::vector<u32> picture(G2SIM_LAYER_PIXELS, 0x12345678);
        G2SIM_ComposeScreen(1, nullptr, picture.data());
        // Row 0 is the bottom of the picture: with the main screen on top, the sub screen owns
        // rows 0 to 191 and the other half starts at 192.
        int subFirstRow = mainOnTop ? 0 : G2SIM_SCREEN_LINES;
        int otherFirstRow = G2SIM_SCREEN_LINES - subFirstRow;
        for (int row = 0; row < G2SIM_SCREEN_LINES; row++) {
            EXPECT_EQ(picture[(otherFirstRow + row) * G2SIM_LAYER_WIDTH], 0x12345678u);
            EXPECT_EQ(picture[(subFirstRow + row) * G2SIM_LAYER_WIDTH], 0xFF000000u) << "black backdrop";
        }
    }
}

} // namespace
