// The CPU frame, drawn band by band, against rasterising the layer images
// whole and composing them, on random scenes: every BG mode and kind,
// random OAM (affine, bitmap and OBJ-window OBJs of every priority),
// windows, colour effects (and none, where BGs under opaque ones are not
// drawn), master brightness, the 3D layer and both screen assignments. The pictures must be the same pixel for pixel, and the
// layer images, drawn when next read, the same as the whole pass's.
#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_layers.h"
#include "reg/reg_memory.h"

#include "support/display_hardware.h"
#include "support/display_scene.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

void FillBytes(u8 *image, u32 size, test::SceneRandom &random, u32 emptyShare)
{
    for (u32 i = 0; i < size; i++) {
        image[i] = random.Below(8) < emptyShare ? 0 : static_cast<u8>(random.Next());
    }
}

s16 AffineStep(test::SceneRandom &random)
{
    return static_cast<s16>(random.Below(4) == 0 ? random.Next() : random.Below(1024) - 512);
}

void BuildEngine(int engine, test::SceneRandom &random)
{
    EngineRegisters &r = test::EngineRegs(engine);
    FillBytes(test::BgImage(engine), test::BgImageSize(engine), random, random.Below(6));
    FillBytes(test::ObjImage(engine), test::ObjImageSize(engine), random, random.Below(6));
    for (u32 i = 0; i < 256; i++) {
        test::SetBgColor(engine, i, static_cast<u16>(random.Next()));
        test::SetObjColor(engine, i, static_cast<u16>(random.Next()));
    }
    r.dispcnt = random.Next() | static_cast<u32>(random.Next()) << 24;
    if (random.Below(3) != 0) {
        r.dispcnt |= DISPCNT_OBJ_ON;
    }
    for (int bg = 0; bg < 4; bg++) {
        r.bgcnt[bg] = static_cast<u16>(random.Next());
        r.bgofs[bg].ofs = random.Next() | random.Next() << 16;
    }
    for (BgAffineRegisters *block : { &r.bg2, &r.bg3 }) {
        block->pa = AffineStep(random);
        block->pb = AffineStep(random);
        block->pc = AffineStep(random);
        block->pd = AffineStep(random);
        block->x = static_cast<s32>(random.Below(1 << 20)) - (1 << 19);
        block->y = static_cast<s32>(random.Below(1 << 20)) - (1 << 19);
    }
    r.win0h = static_cast<u16>(random.Next());
    r.win0v = static_cast<u16>(random.Next());
    r.winin = static_cast<u16>(random.Next());
    r.winout = static_cast<u16>(random.Next());
    r.blend.bldcnt = static_cast<u16>(random.Next() & 0x3FFF);
    r.blend.bldalpha = static_cast<u16>(random.Below(32) | random.Below(32) << 8);
    r.blend.bldy = static_cast<u16>(random.Below(32));
    r.master_bright = static_cast<u16>(random.Below(4) << 14 | random.Below(32));

    // Many OBJs hidden or off screen, the others of every kind.
    for (u32 i = 0; i < OAM_ENTRY_COUNT; i++) {
        test::SetOam(engine, i, static_cast<u16>(random.Next()), static_cast<u16>(random.Next()),
            static_cast<u16>(random.Next()));
        test::OamEntries(engine)[i].attr3 = static_cast<u16>(AffineStep(random));
    }
}

std::vector<u32> Random3dFrame(test::SceneRandom &random)
{
    std::vector<u32> frame(G2SIM_LAYER_PIXELS);
    for (u32 &texel : frame) {
        u32 alpha = random.Below(2) == 0 ? 255 : random.Below(256);
        texel = (random.Next() & 0xFFFFFF) | alpha << 24;
    }
    return frame;
}

std::vector<u32> Snapshot(int engine, int layer)
{
    const u32 *pixels = G2SIM_GetLayerImage(engine, layer);
    return std::vector<u32>(pixels, pixels + G2SIM_LAYER_PIXELS);
}

int CountDifferences(const std::vector<u32> &a, const std::vector<u32> &b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); i++) {
        count += a[i] != b[i];
    }
    return count;
}

// The band picture and the owed layer images against the whole pass, for
// the scene in the registers and memory.
void ExpectBandsMatchTheWholeImages(u32 seed, test::SceneRandom &random)
{
    std::vector<u32> frame3d = Random3dFrame(random);
    const u32 *shown3d = random.Below(4) != 0 ? frame3d.data() : nullptr;

    for (int engine = 0; engine < 2; engine++) {
        const u32 *engine3d = engine == 0 ? shown3d : nullptr;
        std::vector<u32> whole(G2SIM_LAYER_PIXELS, 0x12345678);
        G2SIM_ClearBgLayers();
        G2SIM_RasterizeEngine(engine);
        G2SIM_ComposeScreen(engine, engine3d, whole.data());
        std::vector<std::vector<u32>> layers;
        for (int layer = 0; layer < G2SIM_LAYER_COUNT; layer++) {
            layers.push_back(Snapshot(engine, layer));
        }

        std::vector<u32> bands(G2SIM_LAYER_PIXELS, 0x12345678);
        G2SIM_DrawScreenOnCpu(engine, engine3d, bands.data());
        EXPECT_EQ(CountDifferences(bands, whole), 0) << "seed " << seed << " engine " << engine;
        for (int layer = 0; layer < G2SIM_LAYER_COUNT; layer++) {
            EXPECT_EQ(CountDifferences(Snapshot(engine, layer), layers[layer]), 0)
                << "seed " << seed << " engine " << engine << " layer " << layer;
        }
    }
}

TEST(G2SimCpuFrame, BandsGiveTheWholeImagesPicture)
{
    test::ResetDisplayHardware();
    for (u32 seed = 1; seed <= 40; seed++) {
        test::SceneRandom random { seed * 7919 };
        FillBytes(BankImage, BANK_IMAGE_SIZE, random, 1);
        DisplayRegisters.powcnt = random.Below(2) != 0 ? POWCNT_MAIN_ON_TOP : 0;
        BuildEngine(0, random);
        BuildEngine(1, random);
        if (seed % 2 == 0) {
            // No colour effect and no OBJ window: only front layers show,
            // and what lies under opaque BGs need not be drawn.
            for (int engine = 0; engine < 2; engine++) {
                test::EngineRegs(engine).blend.bldcnt = 0;
                test::EngineRegs(engine).dispcnt &= ~DISPCNT_OBJ_WIN_ON;
            }
        }
        ExpectBandsMatchTheWholeImages(seed, random);
    }
}

// Screens like most: four text BGs, nearly opaque, over one another in
// every order, OBJs of every priority among them, no colour effect. BG
// tiles and OBJ pixels under opaque BGs in front are not drawn.
TEST(G2SimCpuFrame, BandsGiveTheWholeImagesPictureOnOpaqueTextScreens)
{
    test::ResetDisplayHardware();
    for (u32 seed = 1; seed <= 16; seed++) {
        test::SceneRandom random { seed * 104729 };
        FillBytes(BankImage, BANK_IMAGE_SIZE, random, 1);
        DisplayRegisters.powcnt = random.Below(2) != 0 ? POWCNT_MAIN_ON_TOP : 0;
        for (int engine = 0; engine < 2; engine++) {
            BuildEngine(engine, random);
            FillBytes(test::BgImage(engine), test::BgImageSize(engine), random, random.Below(2));
            EngineRegisters &r = test::EngineRegs(engine);
            r.dispcnt = DISPCNT_BG0_ON * 0xF | DISPCNT_OBJ_ON | (random.Below(4) == 0 ? DISPCNT_WIN0_ON : 0);
            r.blend.bldcnt = 0;
            for (int bg = 0; bg < 4; bg++) {
                // Some 256-colour BGs and wide maps among them.
                r.bgcnt[bg] &= static_cast<u16>(~(BGCNT_PRIORITY_MASK | (random.Below(2) != 0 ? BGCNT_COLOR_256 : 0)));
                r.bgcnt[bg] |= static_cast<u16>(random.Below(4));
            }
        }
        ExpectBandsMatchTheWholeImages(seed, random);
    }
}

// Owed layer images are drawn before anything is written over them: a
// single line drawn after a CPU frame lands in the whole image.
TEST(G2SimCpuFrame, OwedImagesAreDrawnBeforeTheyAreUsed)
{
    test::ResetDisplayHardware();
    test::SceneRandom random { 5 };
    FillBytes(BankImage, BANK_IMAGE_SIZE, random, 1);
    BuildEngine(1, random);
    EngineRegisters &r = test::EngineRegs(1);
    r.dispcnt = (r.dispcnt & ~0x7u) | DISPCNT_OBJ_ON | DISPCNT_BG0_ON;
    G2SIM_ClearBgLayers();
    G2SIM_RasterizeEngine(1);
    std::vector<u32> bg0 = Snapshot(1, G2SIM_LAYER_BG0);
    std::vector<u32> obj = Snapshot(1, G2SIM_LAYER_OBJ0 + 2);

    std::vector<u32> picture(G2SIM_LAYER_PIXELS);
    G2SIM_DrawScreenOnCpu(1, nullptr, picture.data());
    EXPECT_FALSE(G2SIM_IsLayerEmpty(1, G2SIM_LAYER_BG0));
    EXPECT_EQ(CountDifferences(Snapshot(1, G2SIM_LAYER_OBJ0 + 2), obj), 0);

    G2SIM_DrawScreenOnCpu(1, nullptr, picture.data());
    G2SIM_ClearObjLayers(1);
    EXPECT_TRUE(G2SIM_IsLayerEmpty(1, G2SIM_LAYER_OBJ0 + 2));
    EXPECT_EQ(CountDifferences(Snapshot(1, G2SIM_LAYER_BG0), bg0), 0);
}

} // namespace
