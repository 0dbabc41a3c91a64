// The facility points window, headless on layer 3 of a bare BG
// configuration: five digits padded with spaces, right-aligned to pixel 80,
// so one point and 9,999 points take the same columns; an update redraws
// the count; the points window sits on the coin window's tiles.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/windows/money_window.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "support/bg_fixture.h"
#include "support/display_hardware.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class PointsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        std::vector<test::Codes> script(231, test::GameText("x"));
        script[230] = test::Placeholder(0);
        const test::Codes end = test::GameText("");
        script[230].insert(script[230].end(), end.begin(), end.end());
        test::WriteMessageArchive("msgdata/vd_msg.narc", { { 361, test::BuildMessageBank(script, 0x1111) } });
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, 0x20000), 0);
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        config_ = Bg_NewConfig(HEAP_ID_FIELD);
        ASSERT_NE(config_, nullptr);
        BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800, 2, 2);
        Bg_InitLayer(config_, 3, &t, BG_TYPE_TEXT);
        field_.bgConfig = config_;
        field_.saveData = save_;
    }
    void TearDown() override
    {
        Font_Unload(0);
        Bg_FreeTilemapBuffer(config_, 3);
        Heap_Free(config_);
    }

    void SetPoints(u32 points)
    {
        FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save_), points, FACILITY_POINTS_SET);
    }

    // The first and last pixel columns that are not the background.
    static std::pair<int, int> InkColumns(const Window *window)
    {
        const u8 background = Font_GetAttribute(0, FONT_ATTRIBUTE_BACKGROUND_COLOR);
        const auto *pixels = static_cast<const u8 *>(window->pixels);
        int first = -1;
        int last = -1;
        for (int x = 0; x < window->width * 8; ++x) {
            for (int y = 0; y < window->height * 8; ++y) {
                const int tile = (y / 8) * window->width + x / 8;
                const u8 byte = pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
                const u8 pixel = (x % 2) == 0 ? (byte & 0x0F) : (byte >> 4);
                if (pixel != background) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return { first, last };
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    BgConfig *config_ = nullptr;
    FieldSystem field_ {};
};

TEST_F(PointsWindowTest, FiveDigitsPaddedWithSpacesEndAtPixelEighty)
{
    SetPoints(1);
    Window *one = PointsWindow_Show(&field_, 1, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Window_GetBaseTile(one), 41);
    const auto [oneFirst, oneLast] = InkColumns(one);
    CoinWindow_Close(one);

    SetPoints(9999);
    Window *many = PointsWindow_Show(&field_, 1, 1);
    ASSERT_NE(many, nullptr);
    const auto [manyFirst, manyLast] = InkColumns(many);
    ASSERT_GE(oneFirst, 0);
    ASSERT_GE(manyFirst, 0);
    EXPECT_EQ(oneLast, manyLast);
    EXPECT_LT(oneLast, 80);
    EXPECT_GT(oneLast, 70);
    // The test font inks every character, spaces too: a padded count spans
    // five characters whatever its value (one digit alone would be a single
    // 7-pixel block).
    EXPECT_EQ(manyFirst, oneFirst);
    EXPECT_GT(oneLast - oneFirst, 4 * 7);

    SetPoints(1);
    PointsWindow_Update(&field_, many);
    EXPECT_EQ(InkColumns(many), std::make_pair(oneFirst, oneLast));
    CoinWindow_Close(many);
}

} // namespace
