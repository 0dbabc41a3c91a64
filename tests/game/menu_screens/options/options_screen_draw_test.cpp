// What the options screen writes with archive 73, bank 220 and the frames
// present: the chosen value in colours 3/4 and the others in 1/2, only the
// chosen frame's name, a value beyond its row shown as the first, the bar
// following the cursor, the message box's palette taking the new frame
// style at the V-blank, and the keep question in the message box.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "tests/game/menu_screens/menu_app_runner.h"
#include "support/options_screen_data.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using Values = std::array<u32, OPTIONS_VALUE_ROWS>;

// Fills a zeroed record through the screen's own row writer, so an array index is a row number on
// the screen. Nothing is limited to the row's range here: a text speed of 9 goes in as 9.
Options Make(const Values &values)
{
    Options options {};
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        OptionsScreen_WriteOption(&options, row, values[row]);
    }
    return options;
}

// Reads one pixel of a window stored as 8x8 tiles with 4 bits per pixel: 32 bytes a tile, 4 bytes
// a line, the left pixel of each pair in the low half. At x 101, y 17 that is tile 2 * width + 12,
// byte 1 * 4 + 2 = 6, high half. There is no bounds check, so x and y must lie inside the window.
u8 Pixel(const Window &window, u32 x, u32 y)
{
    const auto *pixels = static_cast<const u8 *>(window.pixels);
    const u32 tile = (y / 8) * window.width + x / 8;
    const u8 byte = pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
    return x % 2 == 0 ? byte & 0xF : byte >> 4;
}

// The colours found in a box of the rows window.
std::set<u8> Colours(const OptionsScreen *screen, u32 left, u32 right, u32 row)
{
    std::set<u8> found;
    // Rows are 16 pixels high, so row 5 covers y 80 to 95.
    for (u32 y = 16 * row; y < 16 * row + 16; y++) {
        for (u32 x = left; x < right; x++) {
            found.insert(Pixel(screen->windows[OPTIONS_WINDOW_ROWS], x, y));
        }
    }
    return found;
}

class OptionsDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The archives are written before the fonts load, so that fonts 0 and 1 find the demo data
        // in place.
        test::WriteDemoFontArchive();
        test::WriteOptionsArchive();
        test::WriteOptionsFrameArchive();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { test::kOptionsTextBank, test::OptionsTextBank() } });
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }

    static bool Ready(const test::MenuAppRunner &run)
    {
        // The screen's data can still be null while the application starts, so it is tested before
        // the state. State 2 is the one in which the rows take input.
        const auto *screen = run.Data<OptionsScreen>();
        return screen != nullptr && screen->state == 2;
    }

    // Each runner holds a pointer to this. As a fixture member it outlives the runner, which is a
    // local of the test body.
    test::SilentSound sound_;
};

TEST_F(OptionsDrawTest, TheChosenValueIsHighlightedAndTheFrameRowShowsOnlyItsChoice)
{
    // Text speed 9 is beyond its row: shown as the first value.
    Options options = Make({ 9, 1, 0, 1, 0, 7 });
    test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const OptionsScreen *screen = run.Data<OptionsScreen>();
    ASSERT_NE(screen->bgConfig, nullptr);
    struct Case {
        u32 row;
        u32 chosen;
        u32 count;
    };
    // Value v of a row is looked for in x 100 + 48 * v and the 40 pixels from there: 100-139,
    // 148-187, 196-235. Row 0 expects value 0 as the chosen one although the record holds 9.
    for (const Case &c : { Case { 0, 0, 3 }, Case { 1, 1, 2 }, Case { 2, 0, 2 }, Case { 3, 1, 2 } }) {
        for (u32 v = 0; v < c.count; v++) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << v);
            const std::set<u8> found = Colours(screen, 100 + 48 * v, 100 + 48 * v + 40, c.row);
            // Both colours are checked in each cell, so a cell drawn twice in different colours
            // fails as well as one left blank.
            EXPECT_EQ(found.count(3) != 0, v == c.chosen);
            EXPECT_EQ(found.count(1) != 0, v != c.chosen);
        }
    }
    // Colour 15 alone means bare background. The frame row has a single name, and it starts at x
    // 148 or later.
    EXPECT_EQ(Colours(screen, 100, 148, OPTIONS_ROW_FRAME), std::set<u8> { 15 }) << "nothing before the frame's name";
    EXPECT_NE(Colours(screen, 148, 200, OPTIONS_ROW_FRAME).count(3), 0u);
    EXPECT_NE(Colours(screen, 4, 60, 6).count(1), 0u) << "the leave row's label";
    // A palette has 16 colours, so this is colour 1 of the message frame's palette. It must
    // already be that of frame 7 when the screen opens, before any key.
    EXPECT_EQ(PaletteRam_GetMainBg()[OPTIONS_MESSAGE_FRAME_PALETTE * 16 + 1], test::OptionsFrameColour(7));
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(40));
    // The screen shows 0 for the stored 9, yet leaving must not write that 0 into the record.
    EXPECT_EQ(Options_GetTextSpeed(&options), 9u) << "written back unchanged";
}

TEST_F(OptionsDrawTest, TheBarFollowsTheCursorAndTheFrameChangesTheMessageBoxAtTheVBlank)
{
    Options options = Make({ 1, 0, 0, 0, 0, 19 });
    test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const OptionsScreen *screen = run.Data<OptionsScreen>();
    // The bar's layer is moved by a vertical offset: -24 at row 0 and 16 less for each row further
    // down, which gives -104 at row 5.
    EXPECT_EQ(Bg_GetYOffset(screen->bgConfig, 0), -24);
    for (int i = 0; i < 5; i++) {
        run.Press(SIM_BUTTON_DOWN);
    }
    EXPECT_EQ(Bg_GetYOffset(screen->bgConfig, 0), -24 - 16 * 5);
    run.Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(screen->value[OPTIONS_ROW_FRAME], 0) << "19 wraps to 0";
    // The palette is read straight after the press, so the new frame's colours have to be in
    // palette memory by the time Press returns.
    EXPECT_EQ(PaletteRam_GetMainBg()[OPTIONS_MESSAGE_FRAME_PALETTE * 16 + 1], test::OptionsFrameColour(0));
    run.Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(PaletteRam_GetMainBg()[OPTIONS_MESSAGE_FRAME_PALETTE * 16 + 1], test::OptionsFrameColour(19));
    // A second Left is needed: after the first the value is 19 again, equal to the record, and B
    // would close the screen without asking.
    run.Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(PaletteRam_GetMainBg()[OPTIONS_MESSAGE_FRAME_PALETTE * 16 + 1], test::OptionsFrameColour(18));
    // The keep question prints into the message box, then No puts 19 back.
    run.Press(SIM_BUTTON_B);
    // The question prints over several frames, hence the larger limit. State 5 is reached only
    // once the text is complete and an answer is awaited.
    EXPECT_TRUE(run.RunUntil([&] { return screen->state == 5; }, 200)) << "the question finished printing";
    const Window &box = screen->windows[OPTIONS_WINDOW_MESSAGE];
    bool inked = false;
    // One pixel of colour 1 in the first text line is enough, so the search stops at the first
    // hit.
    for (u32 x = 4; x < 100 && !inked; x++) {
        for (u32 y = 0; y < 16 && !inked; y++) {
            inked = Pixel(box, x, y) == 1;
        }
    }
    EXPECT_TRUE(inked);
    // Down moves from Yes to No. The record must then hold 19 again and not the 18 that was on
    // show.
    run.Press(SIM_BUTTON_DOWN);
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.RunToEnd(40));
    EXPECT_EQ(Options_GetFrame(&options), 19u);
}

} // namespace

namespace {

// Gives the tile number at a map position on layer 3. The map has 32 entries a row, and the low 10
// bits of an entry are the tile; the mask drops the flip and palette bits. Column 25, row 13 is
// entry 441.
u16 ChoiceEntry(const OptionsScreen *screen, u32 column, u32 row)
{
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(screen->bgConfig, 3));
    return map[row * 32 + column] & 0x3FF;
}

TEST_F(OptionsDrawTest, TheKeepQuestionsYesNoStandsOnLayerThreeUntilAnswered)
{
    for (const bool keep : { true, false }) {
        SCOPED_TRACE(keep ? "yes" : "no");
        Options options = Make({ 1, 0, 0, 0, 0, 3 });
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound_);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        const OptionsScreen *screen = run.Data<OptionsScreen>();
        // Text speed goes from 1 to 2, which gives B a change to ask about.
        run.Press(SIM_BUTTON_RIGHT);
        // These two places are read again below. Finding them empty first shows that the later
        // tiles come from the question.
        EXPECT_EQ(ChoiceEntry(screen, 25, 13), 0) << "nothing on layer 3 before the question";
        EXPECT_EQ(ChoiceEntry(screen, 24, 12), 0);
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.RunUntil([&] { return screen->state == 5; }, 200));
        ASSERT_NE(screen->yesNo, nullptr);
        // The corner is one column left of and one row above the menu's first tile, so the frame
        // encloses the menu.
        EXPECT_EQ(ChoiceEntry(screen, 24, 12), 562) << "the standard frame's corner";
        EXPECT_EQ(ChoiceEntry(screen, 25, 13), 601) << "the menu's first tile";
        if (!keep) {
            run.Press(SIM_BUTTON_DOWN);
        }
        run.Press(SIM_BUTTON_A);
        // The screen pointer refers to the application's own data, so it is followed only while
        // the application still runs.
        if (!run.Ended()) {
            EXPECT_EQ(screen->yesNo, nullptr);
            EXPECT_EQ(ChoiceEntry(screen, 24, 12), 0) << "the menu is cleared off layer 3";
        }
        ASSERT_TRUE(run.RunToEnd(40));
        EXPECT_EQ(Options_GetTextSpeed(&options), keep ? 2u : 1u);
    }
}

// The help of row 0 printed at the new speed is its sample: A held while it
// prints does not hurry it.
TEST_F(OptionsDrawTest, TheTextSpeedSampleCannotBeHurriedByA)
{
    Options options = Make({ 0, 0, 0, 0, 0, 0 });
    test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound_);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const OptionsScreen *screen = run.Data<OptionsScreen>();
    // Right then Left takes the speed from 0 to 1 and back, so the help is printed afresh at speed
    // 0 in both measurements. The limit of 400 frames stops the loop if printing never ends.
    auto framesToPrint = [&](bool holdA) {
        run.Press(SIM_BUTTON_RIGHT);
        run.Press(SIM_BUTTON_LEFT);
        int frames = 0;
        while (!OptionsDraw_MessageDone(screen) && frames < 400) {
            run.Frame(holdA ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
            frames++;
        }
        return frames;
    };
    const int plain = framesToPrint(false);
    EXPECT_GT(plain, 3) << "the slow speed prints over frames";
    // Equal counts mean the held button made no difference to the printing.
    EXPECT_EQ(framesToPrint(true), plain);
    // Each Right was undone by a Left, so B closes at once and no question has to be answered.
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(40));
}

} // namespace
