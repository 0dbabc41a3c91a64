// Health bars, the number stepper, the icon tables, sprite character sizes,
// the quarter square sum and the standard fade through the wipe controller.
#include "game/system/window/small_ui.h"

#include "game/system/input/input.h"
#include "support/assert_counter.h"
#include "support/input_registers.h"
#include "support/screen_wipe_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SmallUi, HealthBars)
{
    const struct {
        u32 value;
        u32 maximum;
        u8 width;
        u8 pixels;
        u32 level;
    } cases[] = {
        { 0, 0, 48, 0, 4 }, // value at the maximum counts as full
        { 5, 0, 48, 0, 0 },
        { 0, 100, 48, 0, 0 },
        { 1, 1000, 48, 1, 1 },   // any health left shows a pixel
        { 100, 100, 48, 48, 4 }, // full
        { 99, 100, 48, 47, 3 },
        { 50, 100, 48, 24, 2 },  // exactly a half is not more than one
        { 21, 100, 48, 10, 2 },
        { 20, 100, 48, 9, 1 },
        { 300, 600, 64, 32, 2 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HpBar_GetPixelWidth(c.value, c.maximum, c.width), c.pixels) << c.value << "/" << c.maximum;
        EXPECT_EQ(HpBar_GetColourLevel(static_cast<u16>(c.value), static_cast<u16>(c.maximum), c.width), c.level)
            << c.value << "/" << c.maximum;
    }
    EXPECT_EQ(HpBar_GetColourLevelFromPixels(25, 48), 3u);
    EXPECT_EQ(HpBar_GetColourLevelFromPixels(0, 48), 0u);
}

TEST(SmallUi, TheNumberStepperFollowsTheRepeatingArrows)
{
    const struct {
        SimButton key;
        s16 value;
        u16 maximum;
        s16 after;
        u32 result;
    } cases[] = {
        { SIM_BUTTON_UP, 99, 99, 1, 1 },
        { SIM_BUTTON_RIGHT, 99, 99, 99, 0 },
        { SIM_BUTTON_LEFT, 1, 99, 1, 0 },
        { SIM_BUTTON_DOWN, 1, 99, 99, 2 },
        { SIM_BUTTON_UP, 5, 99, 6, 1 },
        { SIM_BUTTON_DOWN, 5, 99, 4, 2 },
        { SIM_BUTTON_LEFT, 15, 99, 5, 2 },
        { SIM_BUTTON_LEFT, 7, 99, 1, 2 },
        { SIM_BUTTON_RIGHT, 95, 99, 99, 1 },
        { SIM_BUTTON_UP, 1, 1, 1, 0 },
        { SIM_BUTTON_DOWN, 1, 1, 1, 0 },
    };
    for (const auto &c : cases) {
        test::ReleaseAllInput();
        Input_Init();
        Input_Update();
        test::HoldButtons({ c.key });
        Input_Update();
        s16 value = c.value;
        EXPECT_EQ(Input_AdjustQuantity(&value, c.maximum), c.result) << c.value << " key " << c.key;
        EXPECT_EQ(value, c.after) << c.value << " key " << c.key;
    }
    test::ReleaseAllInput();
    Input_Update();
    s16 value = 3;
    EXPECT_EQ(Input_AdjustQuantity(&value, 9), 0u);
    EXPECT_EQ(value, 3);
}

TEST(SmallUi, IconTablesAndCharacterSizes)
{
    const u32 typeMembers[] = { 234, 225, 227, 235, 229, 237, 231, 228, 238, 236, 226, 241, 233, 222, 223, 230, 221,
        224, 240, 219, 220, 232, 239 };
    const u32 typePalettes[] = { 0, 0, 1, 1, 0, 0, 2, 1, 0, 2, 0, 1, 2, 0, 1, 1, 2, 0, 0, 1, 1, 2, 0 };
    for (u32 icon = 0; icon < TYPE_ICON_COUNT; icon++) {
        EXPECT_EQ(TypeIcon_GetCharMember(icon), typeMembers[icon]) << icon;
        EXPECT_EQ(TypeIcon_GetPaletteIndex(icon), typePalettes[icon]) << icon;
    }
    const u32 categoryMembers[] = { 244, 246, 245 };
    const u32 categoryPalettes[] = { 0, 1, 0 };
    for (u32 category = 0; category < CATEGORY_ICON_COUNT; category++) {
        EXPECT_EQ(CategoryIcon_GetCharMember(category), categoryMembers[category]);
        EXPECT_EQ(CategoryIcon_GetPaletteIndex(category), categoryPalettes[category]);
    }
    EXPECT_EQ(TypeIcon_GetPaletteMember(), 74u);
    EXPECT_EQ(TypeIcon_GetCellMember(), 242u);
    EXPECT_EQ(TypeIcon_GetAnimMember(), 243u);
    EXPECT_EQ(TypeIcon_GetArchiveId(), 27u);
    EXPECT_EQ(CategoryIcon_GetArchiveId(), 27u);
    {
        // Past the tables: reported, and the first entry's value.
        test::AssertCounter asserts;
        EXPECT_EQ(TypeIcon_GetCharMember(23), 234u);
        EXPECT_EQ(TypeIcon_GetPaletteIndex(0xFFFFFFFF), 0u);
        EXPECT_EQ(CategoryIcon_GetCharMember(3), 244u);
        EXPECT_EQ(CategoryIcon_GetPaletteIndex(3), 0u);
        EXPECT_EQ(Obj_GetCharDataSize(12), 0u);
        EXPECT_EQ(asserts.count(), 5);
    }
    const u32 sizes[] = { 32, 128, 512, 2048, 64, 128, 256, 1024, 64, 128, 256, 1024 };
    for (u32 code = 0; code < 12; code++) {
        EXPECT_EQ(Obj_GetCharDataSize(code), sizes[code]) << code;
    }
    const struct {
        u32 a, b, sum;
    } sums[] = { { 0, 0, 0 }, { 3, 4, 6 }, { 10, 20, 125 }, { 0x10000, 0, 0 }, { 0xFFFF, 0xFFFF, 1073676288u } };
    for (const auto &s : sums) {
        EXPECT_EQ(Math_QuarterSquareSum(s.a, s.b), s.sum) << s.a << " " << s.b;
    }
}

class ScreenFadeTest : public test::ScreenWipeFixture {};

// Flag 0 brings both screens in from black, any other flag takes them out
// to black; six one-frame steps either way.
TEST_F(ScreenFadeTest, FadesBothScreensThroughTheWipe)
{
    const struct {
        u8 flag;
        s32 end;
    } cases[] = { { 0, 0 }, { 1, -16 }, { 7, -16 } };
    for (const auto &c : cases) {
        ScreenFade_Start(c.flag, test::kWipeHeap);
        EXPECT_FALSE(ScreenWipe_IsDone()) << int(c.flag);
        int frames = 0;
        while (!ScreenWipe_IsDone() && frames < 20) {
            test::WipeFrame();
            frames++;
        }
        EXPECT_TRUE(ScreenWipe_IsDone()) << int(c.flag);
        EXPECT_LE(frames, 8) << int(c.flag);
        EXPECT_GE(frames, 6) << int(c.flag);
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), c.end) << int(c.flag);
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), c.end) << int(c.flag);
    }
}

} // namespace
