// The video-number keypad driven by touches through the touch buttons, as
// the recorder's download by number runs it, without graphics: layouts,
// typing, back, OK, group changes and the free.
#include "game/recorder/recorder_number_pad.h"

#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = 102;

using Row = std::array<s16, VIDEO_NUMBER_DIGITS>;
using Separators = std::array<s16, 2>;
// The x positions expected while one group is active; group 0 means that none is.
struct Layout {
    s32 group;
    Row digits;
    Separators separators;
};
// Digits of the active group stand 32 pixels apart and the others 8. With group 1 active, digits 0
// and 1 are at 32 and 64, while digits 2 to 6 are packed from 92 to 124.
const Layout kLayouts[] = {
    { 1, { 32, 64, 92, 100, 108, 116, 124, 140, 148, 156, 164, 172 }, { 84, 132 } },
    { 2, { 20, 28, 56, 88, 120, 152, 184, 212, 220, 228, 236, 244 }, { 36, 204 } },
    { 3, { 20, 28, 44, 52, 60, 68, 76, 104, 136, 168, 200, 232 }, { 36, 84 } },
    { 0, { 76, 84, 100, 108, 116, 124, 132, 148, 156, 164, 172, 180 }, { 92, 140 } },
};

// Drives one pad frame by frame. The fixture owns the entry through entry_, while the pad works on
// a copy of the struct that shares the same text, so the entry is freed once, through entry_,
// after the pad has let go of its own parts.
class NumberPad : public testing::Test {
protected:
    VideoNumberPad pad_ {};
    VideoNumberEntry *entry_ = nullptr;
    u32 blocksBefore_ = 0;

    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000), 0);
        // Needed when a test calls SetUp again on the same fixture object, as the member
        // initialiser does not run a second time.
        pad_ = VideoNumberPad {};
        // Counted before the entry is made, so TearDown also notices an entry that is not given
        // back.
        blocksBefore_ = Heap_GetBlockCount(kHeap);
        entry_ = VideoNumberEntry_New(kHeap, 12, 2, 5, 5, nullptr);
        ASSERT_NE(entry_, nullptr);
        pad_.entry = *entry_;
        test::StartPxiChannel(); // the touch panel
        test::ReleaseAllInput();
        Input_Init();
        Input_Update();
        EXPECT_EQ(VideoNumberPad_Run(&pad_), 0); // build
        EXPECT_EQ(pad_.state, VIDEO_NUMBER_PAD_INPUT);
        // Spends the idle frame here; otherwise a test's first touch would fall on it.
        EXPECT_EQ(VideoNumberPad_Run(&pad_), 0); // the input state's idle first frame
    }
    void TearDown() override
    {
        // A test that ended in the middle of input is sent straight to the free state. A finished
        // pad has already freed itself and must not be sent there again.
        if (pad_.state != VIDEO_NUMBER_PAD_FINISHED) {
            pad_.state = VIDEO_NUMBER_PAD_FREE;
            EXPECT_EQ(VideoNumberPad_Run(&pad_), 1);
        }
        VideoNumberEntry_Free(entry_);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocksBefore_);
        Heap_Destroy(kHeap);
    }

    // One frame with the touch at (x, y) or released; the answer of Run.
    s32 Frame(bool down, u16 x = 0, u16 y = 0)
    {
        // The order matters: the touch is set, Input_Update samples it, then the pad reads the
        // sample. Running the pad earlier would show it the previous frame's touch.
        test::SetTouch(x, y, down ? 1 : 0);
        Input_Update();
        return VideoNumberPad_Run(&pad_);
    }
    // The input state alone is not enough, because an action may still be waiting to be carried
    // out, such as the group change chosen by the key that ends a group.
    bool AtRest() const
    {
        return pad_.state == VIDEO_NUMBER_PAD_INPUT && pad_.phase == 1 && pad_.action == VIDEO_NUMBER_ACTION_NONE;
    }
    // A tap, then frames until the pad takes touches again (or has finished).
    s32 Tap(u16 x, u16 y)
    {
        s32 done = Frame(true, x, y);
        // At least one released frame follows the touch, so the next tap counts as a new press.
        // Twenty frames leave room for a seven-frame group change and keep a stuck pad from
        // hanging the test.
        for (int i = 0; i < 20 && done == 0; i++) {
            done = Frame(false);
            if (AtRest()) {
                break;
            }
        }
        return done;
    }
    // Keys stand in two rows of five, 48 pixels apart. Key 7 is column 2 of the lower row: x = 32
    // + 48 * 2 = 128, y = 128.
    s32 Key(u32 k) { return Tap(static_cast<u16>(32 + 48 * (k % 5)), k < 5 ? 80 : 128); }
    s32 Back() { return Tap(80, 168); }
    s32 Ok() { return Tap(176, 168); }
    // Reads the digit's current place, because digits move whenever another group becomes active.
    s32 TouchDigit(u32 d) { return Tap(static_cast<u16>(pad_.digits[d].x), static_cast<u16>(pad_.digits[d].y)); }
    void Type(const std::string &digits)
    {
        // Takes the characters 0 to 9 only. Each Key waits for the pad to rest, so a digit typed
        // after a group change is not lost.
        for (char c : digits) {
            Key(static_cast<u32>(c - '0'));
        }
    }
    std::string Values() const
    {
        std::string s;
        for (const VideoNumberCell &c : pad_.digits) {
            // A cell holds its digit plus one and 0 when empty, so a value of 8 prints as 7 and a
            // typed zero differs from a blank.
            s += c.value == 0 ? '_' : static_cast<char>('0' + c.value - 1);
        }
        return s;
    }
    // Runs the keypad to its end; 1 when it freed itself.
    s32 Finish()
    {
        // Steps the pad without sampling new input. It also returns 1 if the last tap already ran
        // the pad to its end, since a finished pad keeps answering 1.
        for (int i = 0; i < 4; i++) {
            if (VideoNumberPad_Run(&pad_) != 0) {
                return 1;
            }
        }
        return 0;
    }
    void ExpectLayout(s32 group)
    {
        // A group without a row in kLayouts would pass with nothing compared; the table covers
        // groups 0 to 3.
        for (const Layout &l : kLayouts) {
            if (l.group != group) {
                continue;
            }
            for (u32 i = 0; i < VIDEO_NUMBER_DIGITS; i++) {
                EXPECT_EQ(pad_.digits[i].x, l.digits[i]) << "group " << group << " digit " << i;
                EXPECT_EQ(pad_.digits[i].scale, 1.0f) << "group " << group << " digit " << i;
            }
            EXPECT_EQ(pad_.separators[0].x, l.separators[0]) << "group " << group;
            EXPECT_EQ(pad_.separators[1].x, l.separators[1]) << "group " << group;
        }
    }
};

TEST(NumberPadEntry, OnlyTwelveDigitsInThreeGroupsMakeAnEntry)
{
    test::ResetGameHeaps();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x4000), 0);
    struct Case {
        s32 count, a, b, c;
        bool made;
    };
    // The count must be 12, the three sizes must add up to it and each must be at least 1. So 2 +
    // 5 + 4 with a count of 11 fails although it adds up, and so does -1 + 8 + 5.
    const Case cases[] = { { 12, 2, 5, 5, true }, { 12, 4, 4, 4, true }, { 11, 2, 5, 4, false },
        { 12, 0, 7, 5, false }, { 12, 2, 5, 6, false }, { 12, -1, 8, 5, false }, { 13, 2, 5, 6, false } };
    for (const Case &c : cases) {
        VideoNumberEntry *e = VideoNumberEntry_New(kHeap, c.count, c.a, c.b, c.c, nullptr);
        EXPECT_EQ(e != nullptr, c.made) << c.count << " " << c.a << " " << c.b << " " << c.c;
        if (e != nullptr) {
            // Group numbers index the sizes directly, so the third group's size is at 3.
            EXPECT_EQ(e->groupSizes[3], c.c);
            EXPECT_EQ(String_GetLength(e->text), 0u);
        }
        // Also runs for the refused entries, with a null pointer.
        VideoNumberEntry_Free(e);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    Heap_Destroy(kHeap);
}

TEST_F(NumberPad, TheBuiltPadHasItsRectanglesAndStartsOnDigitZero)
{
    struct Rect {
        u32 index;
        u8 top, bottom, left, right;
    };
    // Indices 0 to 11 are the digits, 12 + k is key k, then come back and OK. Key 0 is centred on
    // (32, 80) and reaches 20 pixels each way. An active digit reaches 16 pixels from its centre
    // and a packed one 4 sideways and 8 up and down.
    const Rect rects[] = {
        { 12, 60, 100, 12, 52 },   // key 0
        { 16, 60, 100, 204, 244 }, // key 4
        { 17, 108, 148, 12, 52 },  // key 5
        { 21, 108, 148, 204, 244 }, // key 9
        { 22, 152, 184, 32, 128 }, // back
        { 23, 152, 184, 128, 224 }, // OK
        { 0, 8, 40, 12, 48 },      // digit 0 of the active group, 4 further left
        { 1, 8, 40, 48, 80 },
        { 2, 16, 32, 88, 96 },     // a packed digit
    };
    for (const Rect &r : rects) {
        const TouchShape &s = pad_.rects[r.index];
        EXPECT_EQ(s.rect.top, r.top) << r.index;
        EXPECT_EQ(s.rect.bottom, r.bottom) << r.index;
        EXPECT_EQ(s.rect.left, r.left) << r.index;
        EXPECT_EQ(s.rect.right, r.right) << r.index;
    }
    ExpectLayout(1);
    EXPECT_EQ(pad_.activeGroup, 1);
    EXPECT_EQ(pad_.cursorIndex, 0);
    EXPECT_EQ(pad_.cursorX, 32);
    EXPECT_EQ(pad_.cursorY, 40);
    // With groups of 2, 5 and 5, the values 1 and 6 are the indices of the last digits of groups 1
    // and 2: 2 - 1 and 2 + 5 - 1.
    EXPECT_EQ(pad_.separators[0].value, 1);
    EXPECT_EQ(pad_.separators[1].value, 6);
    EXPECT_EQ(Values(), "____________");
}

TEST_F(NumberPad, TypingFillsTheCursorsDigitAndMovesIntoTheNextGroup)
{
    // Clears the log so that the count below covers the first key press alone.
    Sound_ResetEffectLog();
    Key(7);
    EXPECT_EQ(pad_.digits[0].value, 8);
    EXPECT_EQ(pad_.cursorIndex, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(1379), 1u);
    Key(3);
    // The second digit ends group 1: the pad is in group 2 on its first digit.
    EXPECT_EQ(pad_.activeGroup, 2);
    EXPECT_EQ(pad_.cursorIndex, 2);
    EXPECT_EQ(pad_.cursorX, pad_.digits[2].x);
    ExpectLayout(2);
    EXPECT_EQ(Values(), "73__________");
    // Active digits take the large rectangles, the others the small ones.
    EXPECT_EQ(pad_.rects[2].rect.left, 56 - 16);
    // Digit 0 keeps its extra 4 pixels on the left when packed, which gives 12 to 24 around x 20.
    EXPECT_EQ(pad_.rects[0].rect.left, 20 - 4 - 4);
    EXPECT_EQ(pad_.rects[0].rect.right, 20 + 4);
}

TEST_F(NumberPad, TwelveDigitsLeaveNoGroupActiveAndDigitKeysAreIgnored)
{
    Type("012345678901");
    EXPECT_EQ(pad_.activeGroup, 0);
    EXPECT_FALSE(pad_.cursorShown);
    ExpectLayout(0);
    // With no group active there is no cursor to type at, so the keys must neither overwrite a
    // digit nor leave an action pending.
    Type("99");
    EXPECT_EQ(Values(), "012345678901");
    EXPECT_EQ(pad_.state, VIDEO_NUMBER_PAD_INPUT);
    EXPECT_EQ(pad_.action, VIDEO_NUMBER_ACTION_NONE);
}

TEST_F(NumberPad, BackAfterTheTwelfthDigitReopensGroupThreeThenClearsDigitEleven)
{
    Type("123456789012");
    // The first back only reopens the last group and keeps the digit; it takes a second one to
    // clear digit 11 and step to 10.
    Back();
    EXPECT_EQ(pad_.activeGroup, 3);
    EXPECT_EQ(pad_.cursorIndex, 11);
    EXPECT_TRUE(pad_.cursorShown);
    ExpectLayout(3);
    EXPECT_EQ(Values(), "123456789012");
    Back();
    EXPECT_EQ(Values(), "12345678901_");
    EXPECT_EQ(pad_.cursorIndex, 10);
    EXPECT_EQ(pad_.activeGroup, 3);
}

TEST_F(NumberPad, BackIntoAnEarlierGroupLandsOnItsLastDigit)
{
    Type("12");
    ASSERT_EQ(pad_.cursorIndex, 2);
    Back();
    EXPECT_EQ(pad_.activeGroup, 1);
    EXPECT_EQ(pad_.cursorIndex, 1);
    EXPECT_EQ(Values(), "12__________") << "the digit moved back to is kept";
    ExpectLayout(1);
}

TEST_F(NumberPad, BackOnDigitZeroCancelsEvenWithLaterDigitsSet)
{
    Type("4567");
    // Puts the cursor back on digit 0 with four digits set, to show that cancelling depends on the
    // cursor's place and not on an empty pad.
    TouchDigit(0);
    ASSERT_EQ(pad_.activeGroup, 1);
    ASSERT_EQ(pad_.cursorIndex, 0);
    Back();
    EXPECT_EQ(pad_.confirmed, 0);
    EXPECT_EQ(Finish(), 1);
    EXPECT_EQ(pad_.state, VIDEO_NUMBER_PAD_FINISHED);
    EXPECT_EQ(pad_.touchButtons, nullptr);
    // The entry outlives the finished pad, so its text can still be read. It is empty because
    // cancelling writes no number.
    EXPECT_EQ(String_GetLength(pad_.entry.text), 0u);
    EXPECT_EQ(VideoNumberPad_Run(&pad_), 1) << "a finished pad stays finished";
}

TEST_F(NumberPad, OkFillsEmptyDigitsWithZeroAndComposesTheId)
{
    Type("1203");
    Ok();
    EXPECT_EQ(pad_.confirmed, 1);
    // The eight untyped digits count as zeroes at the end, so 1203 becomes 120300000000 and not
    // 1203.
    EXPECT_EQ(pad_.enteredId, 120'300'000'000ull);
    EXPECT_EQ(Values(), "120300000000");
    ASSERT_EQ(String_GetLength(pad_.entry.text), 12u);
    const u16 *chars = String_GetChars(pad_.entry.text);
    EXPECT_EQ(chars[0], CHAR_HALF_WIDTH_DIGIT_0 + 1);
    EXPECT_EQ(chars[3], CHAR_HALF_WIDTH_DIGIT_0 + 3);
    EXPECT_EQ(chars[11], CHAR_HALF_WIDTH_DIGIT_0);
    EXPECT_EQ(Finish(), 1);
}

TEST_F(NumberPad, IdsComposeFromTheDigitsTyped)
{
    struct Case {
        std::string typed;
        u64 id;
    };
    const Case cases[] = {
        { "", 0 },                               // OK alone
        { "000000000042", 42 },                  // leading zeros give the number
        { "999999999999", 999'999'999'999ull },
        { "100000000001", 100'000'000'001ull },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Swaps in a new pad for each case. The first call frees the one made before the test
        // body, and the last one made is left for the framework's own TearDown.
        TearDown();
        SetUp();
        Type(c.typed);
        Ok();
        EXPECT_EQ(pad_.confirmed, 1);
        EXPECT_EQ(pad_.enteredId, c.id);
    }
}

TEST_F(NumberPad, TouchingADigitMovesTheCursorOrActivatesItsGroupOnItsFirstDigit)
{
    struct Case {
        u32 digit;
        s32 group;
        s32 cursor;
    };
    // In turn from group 1: digit 1 of the active group, then digits of
    // other groups (their first digit takes the cursor), then back.
    const Case cases[] = { { 1, 1, 1 }, { 9, 3, 7 }, { 4, 2, 2 }, { 6, 2, 6 }, { 0, 1, 0 } };
    // The cases build on each other. Touching digit 9 from group 1 opens group 3 with the cursor
    // on 7, its first digit; digit 6 is touched with group 2 already open, so the cursor goes
    // right to 6.
    for (const Case &c : cases) {
        TouchDigit(c.digit);
        EXPECT_EQ(pad_.activeGroup, c.group) << c.digit;
        EXPECT_EQ(pad_.cursorIndex, c.cursor) << c.digit;
        ExpectLayout(c.group);
    }
    Type("12");
    Type("5");
    EXPECT_EQ(Values(), "125_________") << "typing goes on from the cursor";
}

TEST_F(NumberPad, AGroupChangeTakesSevenFramesIgnoresTouchesAndEndsAtScaleOne)
{
    Key(1);
    // Uses single frames instead of Tap, which would run through the whole change before
    // returning.
    Frame(true, 80, 80); // key 1 again: the second digit, group 1 ends
    ASSERT_EQ(pad_.action, VIDEO_NUMBER_ACTION_GROUP);
    Frame(false);
    ASSERT_EQ(pad_.state, VIDEO_NUMBER_PAD_GROUP_CHANGE);
    std::vector<float> entering;
    std::vector<float> leaving;
    u32 frames = 0;
    bool down = false;
    while (pad_.state == VIDEO_NUMBER_PAD_GROUP_CHANGE && frames < 20) {
        // Every other frame a fresh touch on key 9, on digit 9 and on OK.
        down = !down;
        const u16 touches[3][2] = { { 224, 128 }, { 156, 24 }, { 176, 168 } };
        // Each target is held for a pressed and a released frame: key 9 in frames 0 and 1, digit 9
        // in 2 and 3, OK in 4 and 5, then key 9 again.
        const u16 *t = touches[frames / 2 % 3];
        Frame(down, t[0], t[1]);
        // Digit 3 belongs to group 2, which opens, and digit 0 to group 1, which closes. The
        // opening one shrinks, then grows past full size to 1.2 before it settles.
        entering.push_back(pad_.digits[3].scale);
        leaving.push_back(pad_.digits[0].scale);
        frames++;
    }
    EXPECT_EQ(frames, 7u);
    const std::vector<float> enter = { 0.5f, 0.2f, 0.5f, 1.0f, 1.2f, 1.0f, 1.0f };
    const std::vector<float> leave = { 0.8f, 0.6f, 0.4f, 0.2f, 0.8f, 1.0f, 1.0f };
    EXPECT_EQ(entering, enter);
    EXPECT_EQ(leaving, leave);
    // The seventh frame of the loop ended with the touch down, so it is released before the result
    // is read.
    Frame(false);
    EXPECT_EQ(Values(), "11__________") << "no key pressed during the change counted";
    EXPECT_EQ(pad_.activeGroup, 2);
    EXPECT_EQ(pad_.state, VIDEO_NUMBER_PAD_INPUT);
    EXPECT_EQ(pad_.confirmed, 0);
    ExpectLayout(2);
    for (const VideoNumberCell &c : pad_.digits) {
        EXPECT_EQ(c.affineMode, 0);
    }
}

TEST_F(NumberPad, AKeyPressFlashesOverItsKey)
{
    Frame(true, 130, 130); // key 7
    EXPECT_EQ(pad_.digits[0].value, 8);
    // The flash is placed by the key and not by the touch: x is the key's centre, 128, and y is 8
    // above its centre, although the touch was at (130, 130).
    EXPECT_EQ(pad_.flashX, 128);
    EXPECT_EQ(pad_.flashY, 120);
    // Slid in from outside, held or released: no second digit.
    Frame(true, 130, 131);
    Frame(false);
    Frame(true, 5, 5);
    Frame(true, 130, 131);
    Frame(false);
    EXPECT_EQ(Values(), "7___________");
}

} // namespace
