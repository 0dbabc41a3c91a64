// The code keypad started as its launchers will start it (Process_Create
// with its record) and typed on by keys and touch: the row's places for a
// current group and for none, the fixed prefix, entering, deleting and
// finishing, the cursor walks, and records outside their limits.
#include "tests/game/party_screens/code_keypad/code_keypad_fixture.h"

#include "game/system/frame/top_screen.h"
#include "support/assert_counter.h"

namespace {

using test::CodeKeypadTest;

TEST_F(CodeKeypadTest, TheRowSpreadsTheCurrentGroupAndCompressesTheOthers)
{
    Open(12, { 4, 4, 4 });
    EXPECT_EQ(Pad()->currentGroup, 1u);
    EXPECT_EQ(DigitXs(), (std::vector<s16> { 40, 72, 104, 136, 164, 172, 180, 188, 204, 212, 220, 228 }));
    EXPECT_EQ(DashXs(), (std::vector<s16> { 156, 196 }));
    EXPECT_EQ(Pad()->touchAreas[0].left, 24) << "a current digit's area is 32 wide";
    EXPECT_EQ(Pad()->touchAreas[4].left, 160) << "another's is 8 wide";
    // Typing all twelve digits leaves no current group: all compressed.
    Keys();
    for (u32 k = 0; k < 12; ++k) {
        Play(test::InputScript {}.Press(SIM_BUTTON_A));
    }
    EXPECT_EQ(Pad()->currentGroup, 0u);
    EXPECT_FALSE(Pad()->digitCursorShown);
    EXPECT_EQ(DigitXs(), (std::vector<s16> { 76, 84, 92, 100, 116, 124, 132, 140, 156, 164, 172, 180 }));
    EXPECT_EQ(DashXs(), (std::vector<s16> { 108, 148 }));
    EXPECT_EQ(Pad()->keyCursorColumn, 3) << "the key cursor is on OK";
    EXPECT_EQ(Pad()->keyCursorRow, 2);
    // B returns to the last group with the cursor on its last digit.
    Play(test::InputScript {}.Press(SIM_BUTTON_B));
    EXPECT_EQ(Pad()->currentGroup, 3u);
    EXPECT_EQ(Pad()->digitCursorSlot, 11u);
    EXPECT_EQ(Pad()->digits[11].value, 1u) << "B brings the cursor back, it deletes nothing";
    Play(test::InputScript {}.Press(SIM_BUTTON_A));
    EXPECT_EQ(Result(), "000000000000");
}

TEST_F(CodeKeypadTest, AFixedPrefixIsShownAndReturnedButNeverSelected)
{
    Open(7, { 3, 4 }, 1, 65432);
    EXPECT_EQ(Pad()->firstEditable, 3u);
    EXPECT_EQ(Pad()->currentGroup, 2u);
    EXPECT_EQ(Pad()->digitCursorSlot, 3u);
    EXPECT_EQ(Pad()->digits[0].value, 5u) << "digit 4";
    EXPECT_EQ(Pad()->digits[2].value, 3u) << "digit 2";
    Keys();
    // L from the first editable place wraps to the last; R from it wraps back.
    Play(test::InputScript {}.Press(SIM_BUTTON_L));
    EXPECT_EQ(Pad()->digitCursorSlot, 6u);
    Play(test::InputScript {}.Press(SIM_BUTTON_R));
    EXPECT_EQ(Pad()->digitCursorSlot, 3u);
    // A touch on a prefix place selects nothing.
    Play(test::InputScript {}.Touch(Pad()->digits[1].x, 24));
    EXPECT_EQ(Pad()->digitCursorSlot, 3u);
    // Digit 7 by touch, then OK: the empty places are 0.
    Play(test::InputScript {}.Touch(32 + 48 * 2, 80 + 48));
    FinishByOk();
    EXPECT_EQ(Result(), "4327000");
}

TEST_F(CodeKeypadTest, KeysWalkTheGridAndBackDeletesOnePlaceBack)
{
    Open(4, { 4 });
    EXPECT_FALSE(Pad()->keyCursorShown);
    Play(test::InputScript {}.Press(SIM_BUTTON_A));
    EXPECT_TRUE(Pad()->keyCursorShown) << "the first key only reveals the cursor";
    EXPECT_EQ(Pad()->digits[0].value, 0u);
    struct Move {
        SimButton button;
        s16 column, row;
    };
    const Move walk[] = {
        { SIM_BUTTON_LEFT, 4, 0 }, { SIM_BUTTON_UP, 4, 2 }, { SIM_BUTTON_RIGHT, 0, 2 }, { SIM_BUTTON_RIGHT, 3, 2 },
        { SIM_BUTTON_LEFT, 0, 2 }, { SIM_BUTTON_LEFT, 3, 2 }, { SIM_BUTTON_DOWN, 3, 0 }, { SIM_BUTTON_RIGHT, 4, 0 },
        { SIM_BUTTON_RIGHT, 0, 0 }, { SIM_BUTTON_DOWN, 0, 1 },
    };
    for (const Move &m : walk) {
        Play(test::InputScript {}.Press(m.button));
        EXPECT_EQ(Pad()->keyCursorColumn, m.column) << m.button;
        EXPECT_EQ(Pad()->keyCursorRow, m.row) << m.button;
    }
    EXPECT_EQ(Pad()->keyCursorAnimation, 1u);
    // 5 and 6, then B twice: the second B on the empty third place.
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A));
    EXPECT_EQ(Pad()->digitCursorSlot, 2u);
    Play(test::InputScript {}.Press(SIM_BUTTON_B));
    EXPECT_EQ(Pad()->digitCursorSlot, 1u);
    EXPECT_EQ(Pad()->digits[1].value, 7u) << "the place before keeps its digit";
    Play(test::InputScript {}.Press(SIM_BUTTON_B));
    EXPECT_EQ(Pad()->digits[1].value, 0u);
    EXPECT_EQ(Pad()->digitCursorSlot, 0u);
    FinishByOk();
    EXPECT_EQ(Result(), "5000");
}

TEST_F(CodeKeypadTest, RecordsOutsideTheLimitsGiveADefinedKeypad)
{
    struct Case {
        const char *name;
        u32 digits;
        std::vector<u32> sizes;
        u32 startGroup;
        u32 total;
        u32 groups;
        u32 current;
    };
    const Case cases[] = {
        { "digits above 16", 40, { 8, 8, 8, 8 }, 0, 16, 2, 1 },
        { "sizes past the count", 6, { 4, 4, 4 }, 0, 6, 2, 1 },
        { "sizes short of the count", 12, { 2, 3 }, 0, 5, 2, 1 },
        { "start past the last group", 8, { 4, 4 }, 5, 8, 2, 2 },
        { "no groups", 8, {}, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.digits, c.sizes, c.startGroup, c.startGroup != 0 ? 1234 : 0);
        EXPECT_EQ(Pad()->totalDigits, c.total);
        EXPECT_EQ(Pad()->groupCount, c.groups);
        EXPECT_EQ(Pad()->currentGroup, c.current);
        for (u32 r = 0; r < 5; ++r) {
            EXPECT_LE(Pad()->groupRange[r][1], CODE_INPUT_MAX_DIGITS);
        }
        // Every key and place touched and pressed stays in the table.
        Keys();
        for (u32 k = 0; k < 20; ++k) {
            Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_R).Press(SIM_BUTTON_L));
        }
        Play(test::InputScript {}.Press(SIM_BUTTON_B, 3));
        FinishByOk();
        EXPECT_EQ(String_GetLength(args_->result), c.total);
        Finish();
    }
}

TEST_F(CodeKeypadTest, TheKeypadLeavesTheTopScreenSettingAtOneForItsLauncher)
{
    System_SetTopScreen(0);
    Open(4, { 4 });
    EXPECT_EQ(System_GetTopScreen(), 1);
    FinishByOk();
    EXPECT_EQ(System_GetTopScreen(), 1);
    EXPECT_FALSE(Heap_Exists(CODE_INPUT_HEAP_ID));

    test::AssertCounter asserts;
    CodeInput_FreeArgs(nullptr);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
