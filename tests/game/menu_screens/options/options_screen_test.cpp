// The options screen run as an application on an options record: rows and
// values wrap, the preview applies at once, leaving keeps or puts back,
// and stored values beyond their rows survive untouched.
#include "game/menu_screens/options/options_screen.h"

#include "game/system/records/game_options.h"
#include "tests/game/menu_screens/menu_app_runner.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Values = std::array<u32, OPTIONS_VALUE_ROWS>;

// The reverse of Make: reads the values as stored, row by row, so a test can compare the whole
// record in one step and notice a row that changed by mistake.
Values Read(const Options &options)
{
    Values values {};
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        values[row] = OptionsScreen_ReadOption(&options, row);
    }
    return values;
}

// Goes through the screen's own writer, so the order of the values is the order of the rows.
Options Make(const Values &values)
{
    Options options {};
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        OptionsScreen_WriteOption(&options, row, values[row]);
    }
    return options;
}

bool Ready(const test::MenuAppRunner &run)
{
    // False while the data does not exist yet and also once the screen has left state 2, so it
    // serves both to wait for input and to see that the screen is closing.
    const auto *screen = run.Data<OptionsScreen>();
    return screen != nullptr && screen->state == 2;
}

// Walks to the row from row 0 with Down.
void GoTo(test::MenuAppRunner &run, u32 row)
{
    // The screen must already be taking input, and the row must be one the cursor can reach, or
    // the loop does not end.
    while (run.Data<OptionsScreen>()->row != row) {
        run.Press(SIM_BUTTON_DOWN);
    }
}

TEST(OptionsScreenTest, RowsAndValuesWrapAndTheLeaveRowTakesNoValue)
{
    Options options = Make({ 1, 0, 0, 0, 0, 0 });
    test::SilentSound sound;
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const OptionsScreen *screen = run.Data<OptionsScreen>();
    run.Press(SIM_BUTTON_UP);
    EXPECT_EQ(screen->row, 6) << "up from row 0";
    // Row 6 puts the bar at -24 - 96 = -120.
    EXPECT_EQ(screen->barOffset, -24 - 16 * 6);
    run.Press(SIM_BUTTON_RIGHT);
    run.Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(screen->value[6], 0) << "left and right do nothing on row 6";
    run.Press(SIM_BUTTON_A);
    EXPECT_FALSE(Ready(run)) << "A on row 6 without changes closes";
    // No value was changed, so the screen goes straight to closing and raises no question.
    EXPECT_EQ(screen->question, 0);
    EXPECT_TRUE(run.RunToEnd(30));
    EXPECT_EQ(Read(options), (Values { 1, 0, 0, 0, 0, 0 }));
}

TEST(OptionsScreenTest, EachRowWrapsBetweenItsFirstAndLastValue)
{
    struct Row {
        u32 row;
        u32 start;
        bool right;
        u32 expected;
    };
    // Each case steps over one end of a row: Right from the last value to 0, or Left from 0 to the
    // last. The last values are 2 for rows 0 and 4, 1 for rows 1 to 3 and 19 for the frame.
    for (const Row &r : { Row { 0, 2, true, 0 }, Row { 0, 0, false, 2 }, Row { 1, 1, true, 0 }, Row { 2, 0, false, 1 },
             Row { 3, 1, true, 0 }, Row { 4, 2, true, 0 }, Row { 4, 0, false, 2 }, Row { 5, 19, true, 0 },
             Row { 5, 0, false, 19 } }) {
        Values values { 1, 0, 0, 0, 0, 0 };
        // Only the row under test differs from the base record. The whole record is compared at
        // the end, so a write that spills into another row's bits is caught.
        values[r.row] = r.start;
        Options options = Make(values);
        test::SilentSound sound;
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        GoTo(run, r.row);
        run.Press(r.right ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT);
        EXPECT_EQ(run.Data<OptionsScreen>()->value[r.row], r.expected) << "row " << r.row;
        if (r.row == OPTIONS_ROW_FRAME) {
            EXPECT_EQ(run.Data<OptionsScreen>()->shownFrame, r.expected) << "the box takes the frame at the V-blank";
        }
        // A does nothing on rows 0-5.
        run.Press(SIM_BUTTON_A);
        EXPECT_TRUE(Ready(run));
        EXPECT_EQ(run.Data<OptionsScreen>()->value[r.row], r.expected);
        run.Press(SIM_BUTTON_B);
        // The state has to reach 5 before the answer is pressed, or the A would arrive before the
        // question listens.
        ASSERT_TRUE(run.RunUntil([&] { return run.Data<OptionsScreen>()->state == 5; }, 10));
        run.Press(SIM_BUTTON_A); // yes
        EXPECT_TRUE(run.RunToEnd(30));
        Values expected = values;
        expected[r.row] = r.expected;
        EXPECT_EQ(Read(options), expected) << "row " << r.row;
    }
}

TEST(OptionsScreenTest, AChangeUndoneAsksNothing)
{
    Options options = Make({ 1, 1, 0, 1, 2, 7 });
    test::SilentSound sound;
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    GoTo(run, OPTIONS_ROW_FRAME);
    // The frame goes from 7 to 8 and back to 7. The question depends on whether the values differ
    // from the record at the end, not on whether a key changed something on the way.
    run.Press(SIM_BUTTON_RIGHT);
    run.Press(SIM_BUTTON_LEFT);
    run.Press(SIM_BUTTON_B);
    EXPECT_EQ(run.Data<OptionsScreen>()->question, 0);
    EXPECT_TRUE(run.RunToEnd(30));
    EXPECT_EQ(Read(options), (Values { 1, 1, 0, 1, 2, 7 }));
}

TEST(OptionsScreenTest, DiscardPutsBackThePreviewedTextSpeedSoundAndButtonMode)
{
    struct Answer {
        std::vector<SimButton> keys;
        bool keep;
    };
    // Three ways to answer: A on Yes keeps; Down and A on No discards; B counts as No.
    for (const Answer &answer : { Answer { { SIM_BUTTON_A }, true }, Answer { { SIM_BUTTON_DOWN, SIM_BUTTON_A }, false },
             Answer { { SIM_BUTTON_B }, false } }) {
        Options options = Make({ 1, 0, 0, 0, 0, 3 });
        test::SilentSound sound;
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        run.Press(SIM_BUTTON_RIGHT); // text speed 2
        // The record itself changes during the preview, so discarding has to write the old value
        // back and not merely leave the record alone.
        EXPECT_EQ(Options_GetTextSpeed(&options), 2u) << "previewed at once";
        run.Press(SIM_BUTTON_DOWN);
        run.Press(SIM_BUTTON_RIGHT); // sound 1
        GoTo(run, OPTIONS_ROW_BUTTON_MODE);
        // Left from 0 wraps to 2, the mode in which L acts as A.
        run.Press(SIM_BUTTON_LEFT); // button mode 2
        EXPECT_EQ(Input_GetState()->buttonMode, INPUT_BUTTON_MODE_L_IS_A) << "applied at once";
        run.Press(SIM_BUTTON_DOWN);
        run.Press(SIM_BUTTON_RIGHT); // frame 4
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.RunUntil([&] { return run.Data<OptionsScreen>()->state == 5; }, 10));
        for (SimButton key : answer.keys) {
            run.Press(key);
        }
        EXPECT_TRUE(run.RunToEnd(30));
        // Rows 2 and 3 were not touched and stay 0 either way. The other four must be kept
        // together or put back together.
        EXPECT_EQ(Read(options), answer.keep ? (Values { 2, 1, 0, 0, 2, 4 }) : (Values { 1, 0, 0, 0, 0, 3 }));
        // The button mode also lives in the input state, outside the record. It must follow the
        // answer, or L would go on acting as A after a discard.
        EXPECT_EQ(Input_GetState()->buttonMode, answer.keep ? INPUT_BUTTON_MODE_L_IS_A : INPUT_BUTTON_MODE_NORMAL);
    }
}

TEST(OptionsScreenTest, StoredValuesBeyondTheirRowsShowTheFirstAndStayUnlessChanged)
{
    Options options {};
    // Text speed has the low four bits and sound mode the two above them, so this byte is 0x3F.
    options.bytes[0] = 0x0F | 0x30; // text speed 15, sound mode 3
    // The shift binds before the or: 25 << 2 is 100, and with button mode 3 in the low two bits
    // the byte is 103.
    options.bytes[1] = 0x03 | 25 << 2; // button mode 3, frame 25
    const Options stored = options;
    {
        test::SilentSound sound;
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        const OptionsScreen *screen = run.Data<OptionsScreen>();
        EXPECT_EQ(screen->value[0], 0);
        // Sound mode 3 is beyond the row's last value 1, so the first value is shown.
        EXPECT_EQ(screen->value[1], 0);
        EXPECT_EQ(screen->value[4], 0);
        EXPECT_EQ(screen->value[5], 0);
        EXPECT_EQ(Options_GetTextSpeed(&options), 15u) << "not previewed";
        // Showing 0 for a stored 15 does not count as a change, so B closes without asking.
        run.Press(SIM_BUTTON_B);
        EXPECT_TRUE(run.RunToEnd(30)) << "nothing changed: no question";
    }
    // Whole bytes are compared, which covers all the bits and not only the fields with a reader.
    EXPECT_EQ(options.bytes[0], stored.bytes[0]);
    EXPECT_EQ(options.bytes[1], stored.bytes[1]);
    {
        // Changing the frame keeps the others as stored.
        test::SilentSound sound;
        test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, &options, &sound);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        GoTo(run, OPTIONS_ROW_FRAME);
        // The step starts from the shown value 0 and not from the stored 25, so Right gives 1.
        run.Press(SIM_BUTTON_RIGHT);
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.RunUntil([&] { return run.Data<OptionsScreen>()->state == 5; }, 10));
        run.Press(SIM_BUTTON_A);
        EXPECT_TRUE(run.RunToEnd(30));
    }
    EXPECT_EQ(Options_GetFrame(&options), 1u);
    EXPECT_EQ(Options_GetTextSpeed(&options), 15u);
    EXPECT_EQ(Options_GetSoundMode(&options), 3u);
    // Button mode shares its byte with the frame that was just written, and must still be the
    // stored 3.
    EXPECT_EQ(Options_GetButtonMode(&options), 3u);
}

TEST(OptionsScreenTest, WithoutARecordTheScreenEndsAtOnce)
{
    test::SilentSound sound;
    test::MenuAppRunner run(&OptionsScreen_ProcessTemplate, nullptr, &sound);
    // A null record has to end the application within a few frames, with no key pressed.
    EXPECT_TRUE(run.RunToEnd(5));
}

} // namespace
