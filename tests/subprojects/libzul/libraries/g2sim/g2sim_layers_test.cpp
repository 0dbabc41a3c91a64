/*
 * Checks how pixels land in the per-engine layer images and how those images are cleared. An image
 * spans both screens, 384 rows of 256 pixels with the bottom line first, so an engine's half
 * depends on POWCNT_MAIN_ON_TOP, which is therefore set before any drawing.
 */
#include "g2sim/g2sim_layers.h"
#include "g2sim/g2sim_obj.h"
#include "reg/reg_display.h"

#include "support/display_hardware.h"
#include "support/display_scene.h"

#include <gtest/gtest.h>

namespace {

TEST(G2SimLayers, PutPixelWritesTheRowOfTheEnginesScreenOnly)
{
    test::ResetDisplayHardware();
    DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
    G2SIM_ClearObjLayers(0);
    G2SIM_ClearObjLayers(1);
    u32 *main = G2SIM_EditLayerImage(0, G2SIM_LAYER_OBJ0);
    G2SIM_PutPixel(main, 1, 2, 3, 5, 0, 0);
    G2SIM_PutPixel(main, 9, 9, 9, 256, 0, 0);
    G2SIM_PutPixel(main, 9, 9, 9, -1, 0, 0);
    G2SIM_PutPixel(main, 9, 9, 9, 0, 192, 0);
    u32 *sub = G2SIM_EditLayerImage(1, G2SIM_LAYER_OBJ0);
    G2SIM_PutPixel(sub, 4, 5, 6, 255, 191, 1);

    EXPECT_EQ(G2SIM_GetLayerImage(0, G2SIM_LAYER_OBJ0)[383 * 256 + 5], G2SIM_Rgba(1, 2, 3, 255));
    EXPECT_EQ(G2SIM_GetLayerImage(1, G2SIM_LAYER_OBJ0)[0 * 256 + 255], G2SIM_Rgba(4, 5, 6, 255));
    int set = 0;
    for (int i = 0; i < G2SIM_LAYER_PIXELS; i++) {
        set += G2SIM_GetLayerImage(0, G2SIM_LAYER_OBJ0)[i] != 0;
    }
    EXPECT_EQ(set, 1) << "pixels off the screen are not written";
    EXPECT_FALSE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_OBJ0));
    // This is where the engine's half starts, not the lowest row drawn: the pixel lies in row 383.
    EXPECT_EQ(G2SIM_GetLayerFirstRow(0, G2SIM_LAYER_OBJ0), 192);
    EXPECT_EQ(G2SIM_GetLayerFirstRow(1, G2SIM_LAYER_OBJ0), 0);
}

TEST(G2SimLayers, ClearedObjImagesReadAsEmpty)
{
    test::ResetDisplayHardware();
    test::HideAllObjs(0);
    test::Fill4BitChar(test::ObjImage(0), test::ObjImageSize(0), 32, 1);
    test::SetObjColor(0, 1, test::Rgb15(31, 0, 0));
    test::SetOam(0, 0, test::ObjAttr0(0, 0), test::ObjAttr1(0, 0), test::ObjAttr2(1));
    DisplayRegisters.main.dispcnt = DISPCNT_OBJ_ON;
    G2SIM_RasterizeObjs(0);
    ASSERT_FALSE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_OBJ0));
    G2SIM_ClearObjLayers(0);
    EXPECT_TRUE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_OBJ0));
    EXPECT_EQ(G2SIM_GetLayerFirstRow(0, G2SIM_LAYER_OBJ0), -1);
    EXPECT_TRUE(test::AllZero(reinterpret_cast<const u8 *>(G2SIM_GetLayerImage(0, G2SIM_LAYER_OBJ0)),
        G2SIM_LAYER_PIXELS * 4));
}

} // namespace
