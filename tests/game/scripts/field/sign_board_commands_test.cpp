// The sign-board commands on a running field: the board shown and slid in
// and out, a message printed on it at once or with the keys that end it,
// the wait for a slide, and what happens without a board or when the run
// is ended while the board is up.
#include "game/field/windows/sign_board.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "support/assert_counter.h"
#include "support/g2d_file_builder.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kMark = 0x4001;
constexpr u16 kResult = 0x4002;
constexpr u16 kUnset = 0xFFFF;
const char *const kLongText = "READ THIS SIGN SLOWLY";

class SignBoardCommandsTest : public test::SceneField {
protected:
    // The board's frame tiles and palette, and a picture for every member
    // kinds 0 and 1 may ask for.
    void WriteExtraData() override
    {
        std::vector<test::Bytes> members(80, test::CharacterFile(24, 1, test::Bytes(24 * 32, 0x22)));
        members[0] = test::CharacterFile(30, 1, test::Bytes(30 * 32, 0x11));
        members[1] = test::PaletteFile(std::vector<u16>(16 * 4, 0x1234));
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_SIGN_BOARDS), test::BuildArchive(members));
    }
    void Run(ScriptBuilder &b, const std::vector<std::string> &texts = { "WELCOME", kLongText })
    {
        Open(b.Build(), texts);
        *VarsFlags_GetVarAddress(vars_, kResult) = kUnset;
        ScriptManager_Start(fieldSystem_, 100, Person(1));
    }
    bool FramesUntilMark(u16 value, int limit)
    {
        for (int i = 0; i < limit && Var(kMark) != value; ++i) {
            Frame();
        }
        return Var(kMark) == value;
    }
    SignBoard *Board() { return static_cast<SignBoard *>(fieldSystem_->signboard); }
    bool HasWindow() { return (Board()->command & SIGN_BOARD_WINDOW_BIT) != 0 && Window_IsInUse(&Board()->window); }
    s32 Offset() { return Bg_GetYOffset(FieldSystem_GetBgConfig(fieldSystem_), SIGN_BOARD_LAYER); }
    u8 PrinterId() { return *static_cast<u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_PRINTER_ID)); }
    test::Codes Text()
    {
        const String *s = *static_cast<String **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_TEXT));
        return test::Codes(String_GetChars(s), String_GetChars(s) + String_GetLength(s));
    }
    // Whether the board's window holds any drawn pixel.
    bool WindowHasInk()
    {
        const Window &w = Board()->window;
        const u8 *pixels = static_cast<const u8 *>(w.pixels);
        const u32 size = u32 { w.width } * w.height * 32;
        for (u32 i = 0; i < size; ++i) {
            if (pixels[i] != pixels[0]) {
                return true;
            }
        }
        return false;
    }
    u16 TileAt(u32 x, u32 y)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(FieldSystem_GetBgConfig(fieldSystem_), 3));
        return static_cast<u16>(map[y * 32 + x] & 0x3FF);
    }
};

// 55 builds the board low, 56 3 slides it up 16 a frame while 57 holds the
// script, 56 2 slides it back down and clears its rows.
TEST_F(SignBoardCommandsTest, TheBoardIsBuiltLowSlidesInWhileTheScriptWaitsAndSlidesOut)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowSignBoard).U8(2).U16(7).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::SignBoardRequest).U8(SIGN_BOARD_SLIDE_IN);
    b.Op(ScriptOp::WaitSignBoard).Op(ScriptOp::SetVar).Var(kMark).U16(2).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::SignBoardRequest).U8(SIGN_BOARD_SLIDE_OUT).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(3).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Run(b);
    ASSERT_TRUE(FramesUntilMark(1, 10));
    EXPECT_TRUE(HasWindow());
    EXPECT_EQ(Board()->kind, 2);
    EXPECT_EQ(Board()->picture, 7);
    EXPECT_EQ(Board()->window.left, 2) << "a kind without a picture is 27 wide";
    EXPECT_EQ(Board()->window.width, 27);
    EXPECT_EQ(Offset(), SIGN_BOARD_LOW_OFFSET);
    EXPECT_NE(TileAt(10, 20), 0) << "the frame is drawn";

    std::vector<s32> offsets;
    for (int i = 0; i < 10 && Var(kMark) != 2; ++i) {
        Frame(i == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        offsets.push_back(Offset());
        if (Offset() != 0) {
            EXPECT_EQ(Var(kMark), 1) << "57 holds the script while the board slides";
        }
    }
    ASSERT_EQ(Var(kMark), 2);
    EXPECT_EQ(offsets.back(), 0);
    // 16 up a frame from the low place, then the wait ends at rest.
    s32 previous = SIGN_BOARD_LOW_OFFSET;
    for (s32 offset : offsets) {
        EXPECT_TRUE(offset == previous || offset == previous + 16) << offset << " after " << previous;
        previous = offset;
    }
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), -16), offsets.end());

    Press(SIM_BUTTON_A);
    ASSERT_TRUE(FramesUntilMark(3, 10));
    EXPECT_EQ(Offset(), 0) << "back at rest once the rows are cleared";
    EXPECT_EQ(TileAt(10, 20), 0);
    EXPECT_EQ(TileAt(0, 18), 0);
    EXPECT_TRUE(SignBoard_IsIdle(Board()));
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

// 54 with board id 0 takes the person's first event word, builds the board
// at once and prints the whole message on it in the same frame.
TEST_F(SignBoardCommandsTest, ASignMessageBuildsTheBoardAtOnceAndPrintsOnIt)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::SignMessage).U8(0).U8(0).U16(0).U16(0xBEEF);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Open(b.Build(), { "WELCOME" });
    Person(1)->data[0] = 33;
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    Frame();
    EXPECT_EQ(Var(kMark), 0) << "54 yields";
    EXPECT_TRUE(HasWindow()) << "built in the command's own frame";
    EXPECT_EQ(Board()->picture, 33);
    EXPECT_EQ(Board()->kind, 0);
    EXPECT_EQ(Board()->window.left, 9) << "kinds 0 and 1 leave room for the picture";
    EXPECT_EQ(Board()->window.width, 20);
    EXPECT_EQ(Offset(), SIGN_BOARD_LOW_OFFSET);
    EXPECT_EQ(Text(), test::GameChars("WELCOME"));
    EXPECT_TRUE(WindowHasInk());
    ASSERT_TRUE(FramesUntilMark(1, 3));
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_EQ(asserts.count(), 0);
}

// 58: the printer finishing gives 2; a direction stops it, turns the
// player and gives 0; X stops it and gives 1; A only hurries the text.
struct KeyCase {
    SimButton key; // SIM_BUTTON_COUNT: none
    u16 result;
    bool stopped;
    s32 facing; // -1: not checked
};

class SignMessageKeysTest : public SignBoardCommandsTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SignMessageKeysTest, TheKeyEndsTheMessageWithItsResult)
{
    const KeyCase &c = GetParam();
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowSignBoard).U8(3).U16(1).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SignMessageWithKeys).U8(1).Var(kResult).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Run(b);
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    const u8 printer = PrinterId();
    ASSERT_TRUE(TextPrinter_IsActive(printer)) << "still printing";
    EXPECT_EQ(Var(kResult), kUnset);
    EXPECT_EQ(Text(), test::GameChars(kLongText));
    if (c.key != SIM_BUTTON_COUNT) {
        Frame({ c.key });
        Frame();
    }
    int frames = 0;
    while (Var(kMark) != 1 && frames < 400) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Var(kMark), 1);
    EXPECT_EQ(Var(kResult), c.result);
    if (c.stopped) {
        EXPECT_FALSE(TextPrinter_IsActive(printer)) << "the printer stops with the wait";
        EXPECT_EQ(frames, 0) << "the key ends the wait at once";
    }
    if (c.facing >= 0) {
        EXPECT_EQ(Player()->facingDirection, c.facing);
    }
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, SignMessageKeysTest,
    testing::Values(KeyCase { SIM_BUTTON_COUNT, 2, false, -1 }, KeyCase { SIM_BUTTON_LEFT, 0, true, 2 },
        KeyCase { SIM_BUTTON_RIGHT, 0, true, 3 }, KeyCase { SIM_BUTTON_X, 1, true, -1 },
        KeyCase { SIM_BUTTON_A, 2, false, -1 }));

// Without a board (or with one not built) nothing is drawn and nothing
// waits: 58 reports its message read to the end.
class SignWithoutBoardTest : public SignBoardCommandsTest, public testing::WithParamInterface<bool> {};

TEST_P(SignWithoutBoardTest, TheCommandsDoNothingAndDoNotWait)
{
    const bool boardMissing = GetParam();
    ScriptBuilder b;
    HomeScripts(b);
    if (boardMissing) {
        b.Op(ScriptOp::SignMessage).U8(0).U8(2).U16(5).U16(0);
        b.Op(ScriptOp::ShowSignBoard).U8(2).U16(5).Op(ScriptOp::SignBoardRequest).U8(SIGN_BOARD_SLIDE_IN);
        b.Op(ScriptOp::WaitSignBoard);
    }
    b.Op(ScriptOp::SignMessageWithKeys).U8(1).Var(kResult).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Open(b.Build(), { "WELCOME", kLongText });
    *VarsFlags_GetVarAddress(vars_, kResult) = kUnset;
    void *board = fieldSystem_->signboard;
    if (boardMissing) {
        fieldSystem_->signboard = nullptr;
    }
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    Frame();
    EXPECT_EQ(Var(kMark), 1) << "all in the first frame";
    EXPECT_EQ(Var(kResult), 2);
    Frame();
    fieldSystem_->signboard = board;
    EXPECT_FALSE(HasWindow());
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Board, SignWithoutBoardTest, testing::Bool());

// A request the board does not know stays pending, but 57 does not wait
// on it for ever.
TEST_F(SignBoardCommandsTest, AnUnknownRequestStaysPendingWithoutHoldingTheWait)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::SignBoardRequest).U8(5).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    Run(b);
    ASSERT_TRUE(FramesUntilMark(1, 4));
    EXPECT_FALSE(SignBoard_IsIdle(Board()));
    EXPECT_EQ(Board()->command & 0x7F, 5);
    RunUntilFree(4);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
}

// A run ended in 58's wait takes its printer with it (the printer reads the
// run's text); the board stays the field's until it is hidden.
TEST_F(SignBoardCommandsTest, ARunEndedWhileTheBoardIsUpLeavesNoPrinterOrWait)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowSignBoard).U8(2).U16(1).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SignBoardRequest).U8(SIGN_BOARD_SLIDE_IN).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SignMessageWithKeys).U8(1).Var(kResult).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::End);
    test::AssertCounter asserts;
    Run(b);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    const u8 printer = PrinterId();
    ASSERT_TRUE(TextPrinter_IsActive(printer));
    FieldSystem_EndScriptRun(fieldSystem_);
    EXPECT_FALSE(TextPrinter_IsActive(printer));
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Var(kMark), 0);
    EXPECT_EQ(Var(kResult), kUnset);
    ASSERT_TRUE(HasWindow());
    EXPECT_EQ(Offset(), 0);
    FieldSystem_SetSignBoardCommandNow(fieldSystem_, SIGN_BOARD_HIDE);
    EXPECT_FALSE(HasWindow());
    EXPECT_EQ(TileAt(10, 20), 0);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(asserts.count(), 0);
}

// A run ended while 57 waits on a slide leaves the slide to the board.
TEST_F(SignBoardCommandsTest, ARunEndedInTheSlideWaitLeavesTheSlideToTheBoard)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowSignBoard).U8(2).U16(1).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SignBoardRequest).U8(SIGN_BOARD_SLIDE_IN).Op(ScriptOp::WaitSignBoard);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    Run(b);
    for (int i = 0; i < 20 && Board()->command != (SIGN_BOARD_WINDOW_BIT | SIGN_BOARD_SLIDE_IN); ++i) {
        Frame();
    }
    ASSERT_EQ(Board()->command, SIGN_BOARD_WINDOW_BIT | SIGN_BOARD_SLIDE_IN);
    FieldSystem_EndScriptRun(fieldSystem_);
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Var(kMark), 0);
    EXPECT_TRUE(SignBoard_IsIdle(Board()));
    EXPECT_EQ(Offset(), 0);
}

} // namespace
