// The code keypad started as its launchers will start it (Process_Create
// with its record) and typed on by keys and touch: the row's places for a
// current group and for none, the fixed prefix, entering, deleting and
// finishing, the cursor walks, and records outside their limits.
#include "game/party_screens/code_keypad.h"
#include "game/party_screens/code_keypad_internal.h"

#include "game/graphics/screen_wipe.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both the launch record and the process itself are allocated from this heap.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Drives the keypad process by hand, one Frame at a time. Open builds the launch record and runs
// until input is taken, Play feeds scripted keys and touches, and Finish ends the process and
// frees everything. The checks read the keypad's own work data through Pad, so they hold only
// while the process exists.
class CodeKeypadTest : public testing::Test {
protected:
    test::TempDir dir_;
    CodeInputArgs *args_ = nullptr;
    Process *process_ = nullptr;
    // Set once Process_Run returns nonzero. From then on Frame no longer runs the process, and
    // Ready answers false before it looks at the work data.
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetTextSystems();
        ScreenWipe_Abort();
    }
    void TearDown() override { Finish(); }

    // A nonzero startGroup or prefix selects the record with a prefix; with both zero the plain
    // record is made. The asserts here leave only this helper, not the calling test.
    void Open(u32 digits, std::vector<u32> sizes, u32 startGroup = 0, u32 prefix = 0)
    {
        // Both constructors get a bare pointer, so the list is padded to four entries. Groups a
        // test leaves out have size 0, and an empty list still gives a valid pointer.
        sizes.resize(4, 0);
        args_ = startGroup == 0 && prefix == 0
            ? CodeInput_NewArgs(kHeap, digits, sizes.data(), nullptr, 0, 0)
            : CodeInput_NewArgsWithPrefix(kHeap, digits, sizes.data(), nullptr, 5, 1, startGroup, prefix);
        ASSERT_NE(args_, nullptr);
        process_ = Process_Create(&CodeInputApp, args_, kHeap);
        ended_ = false;
        for (int i = 0; i < 30 && !Ready(); ++i) {
            Frame();
        }
        ASSERT_TRUE(Ready());
    }
    const CodeInput *Pad() { return static_cast<const CodeInput *>(Process_GetData(process_)); }
    // An action still pending counts as not ready, so the next key is not played before the last
    // one has taken effect.
    bool Ready()
    {
        return !ended_ && Pad() != nullptr && Pad()->state == CODE_INPUT_INPUT && Pad()->subState == 1
            && Pad()->pendingAction == CODE_INPUT_ACTION_NONE;
    }
    // Input is refreshed first so that the process sees this frame's keys. The tasks and the wipe
    // advance after it, also once the process has ended.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
    }
    // Plays the script, then frames until the keypad waits again.
    void Play(const test::InputScript &script)
    {
        for (size_t i = 0; i < script.Size() && !ended_; ++i) {
            script.Apply(i);
            Frame();
            // Each step is held for one frame, then released while the keypad works it off, for at
            // most 20 frames. CODE_INPUT_FINISH stops the wait because a closing keypad does not
            // become ready again.
            for (int n = 0; n < 20 && !ended_ && !Ready() && Pad()->state != CODE_INPUT_FINISH; ++n) {
                test::ReleaseAllInput();
                Frame();
            }
        }
        test::ReleaseAllInput();
    }
    // Out of touch mode: the first key only shows the key cursor.
    void Keys() { Play(test::InputScript {}.Press(SIM_BUTTON_UP)); }
    std::vector<s16> DigitXs()
    {
        std::vector<s16> xs;
        for (u32 j = 0; j < Pad()->totalDigits; ++j) {
            xs.push_back(Pad()->digits[j].x);
        }
        return xs;
    }
    std::vector<s16> DashXs()
    {
        std::vector<s16> xs;
        for (u32 k = 0; k < Pad()->separatorCount; ++k) {
            xs.push_back(Pad()->separators[k].x);
        }
        return xs;
    }
    // Turns the game's character codes into ASCII: code 289 is '0', so 294 gives '5'. The string
    // belongs to args_, so it must be read before Finish frees the record.
    std::string Result()
    {
        std::string digits;
        const u16 *chars = String_GetChars(args_->result);
        for (u32 i = 0; i < String_GetLength(args_->result); ++i) {
            digits += static_cast<char>('0' + chars[i] - 289);
        }
        return digits;
    }
    // Touches OK on each frame in which input is taken and lets the other frames run the closing,
    // up to 60 in all. Places left empty are accepted.
    void FinishByOk()
    {
        for (int i = 0; i < 60 && !ended_; ++i) {
            if (Pad()->state == CODE_INPUT_INPUT && Pad()->subState == 1) {
                test::InputScript {}.Touch(192, 176).Apply(0);
            }
            Frame();
            test::ReleaseAllInput();
        }
        ASSERT_TRUE(ended_);
    }
    // The process goes first because it was created on args_. Both pointers are cleared, so a test
    // may call this itself and TearDown then finds nothing left to do.
    void Finish()
    {
        if (process_ != nullptr) {
            if (!ended_) {
                FinishByOk();
            }
            Process_Free(process_);
            process_ = nullptr;
        }
        if (args_ != nullptr) {
            CodeInput_FreeArgs(args_);
            args_ = nullptr;
        }
    }
};

// Digits of the current group stand 32 apart and the others 8 apart, with a dash 8 before the next
// compressed digit: 188, dash 196, 204. The row stays centred on x 128: it spans 24 to 232 here
// and 72 to 184 when all groups are compressed.
TEST_F(CodeKeypadTest, TheRowSpreadsTheCurrentGroupAndCompressesTheOthers)
{
    Open(12, { 4, 4, 4 });
    EXPECT_EQ(Pad()->currentGroup, 1u);
    EXPECT_EQ(DigitXs(), (std::vector<s16> { 40, 72, 104, 136, 164, 172, 180, 188, 204, 212, 220, 228 }));
    EXPECT_EQ(DashXs(), (std::vector<s16> { 156, 196 }));
    // An area starts half its width left of the digit: 40 - 16 = 24 for a wide one, 164 - 4 = 160
    // for a narrow one.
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
    // A place stores its digit plus one, and 0 means empty. The 1 here is therefore a typed digit
    // 0.
    EXPECT_EQ(Pad()->digits[11].value, 1u) << "B brings the cursor back, it deletes nothing";
    Play(test::InputScript {}.Press(SIM_BUTTON_A));
    EXPECT_EQ(Result(), "000000000000");
}

TEST_F(CodeKeypadTest, AFixedPrefixIsShownAndReturnedButNeverSelected)
{
    // The first group has three places, so it takes the last three decimal digits of 65432: 4, 3
    // and 2. Editing then begins at place 3, in group 2.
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
    // The walk starts at column 0, row 0, and wraps at all edges. In the bottom row sideways steps
    // land only on columns 0 and 3, while up and down keep the column, which is how column 4
    // appears there. The last step ends on digit 5.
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
    // The cursor stands on the empty place 2, so B only steps back to place 1, where 7 stands for
    // the digit 6. The next B finds that place filled, empties it and steps back again.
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
    // The total is the smallest of the asked count, 16 and the sum of the sizes: 40 becomes 16,
    // sizes 2 and 3 give 5. Groups beyond the total are dropped, and a start past the end falls on
    // the last group.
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
        // Group numbers run from 0, for none, to 4, which makes five rows.
        for (u32 r = 0; r < 5; ++r) {
            EXPECT_LE(Pad()->groupRange[r][1], CODE_INPUT_MAX_DIGITS);
        }
        // Every key and place touched and pressed stays in the table.
        Keys();
        // Twenty rounds are more than the 16 places a row can have, so input goes on after the row
        // is full. Play stops by itself if the keypad ends on the way.
        for (u32 k = 0; k < 20; ++k) {
            Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_R).Press(SIM_BUTTON_L));
        }
        Play(test::InputScript {}.Press(SIM_BUTTON_B, 3));
        FinishByOk();
        EXPECT_EQ(String_GetLength(args_->result), c.total);
        // Open overwrites both pointers, so each case must be closed before the next one starts.
        Finish();
    }
}

TEST_F(CodeKeypadTest, TheKeypadLeavesTheTopScreenSettingAtOneForItsLauncher)
{
    // Starting from 0 makes the 1 below the keypad's own doing.
    System_SetTopScreen(0);
    Open(4, { 4 });
    EXPECT_EQ(System_GetTopScreen(), 1);
    FinishByOk();
    EXPECT_EQ(System_GetTopScreen(), 1);
    // The keypad's heap is already gone when the process has ended, before Process_Free runs in
    // TearDown.
    EXPECT_FALSE(Heap_Exists(CODE_INPUT_HEAP_ID));

    test::AssertCounter asserts;
    // A null record raises one assert and the call still returns.
    CodeInput_FreeArgs(nullptr);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
