// The message commands on a running field, where the box has a layer:
// a trainer's words reopen a closed box, the scroll moves layer 3, a
// direction key turns the player, and messages come from another bank or
// with the banned-species words.
#include "game/data/trainers/trainer_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/scene_field.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// Scripts set this variable after the step under test. Tests with several stages write 1, 2 and 3
// in turn, so its value also tells which stage has been reached.
constexpr u16 kMark = 0x4001;

// The two overrides supply the trainer table and its message bank, and Run opens the scene and
// starts the script. The readers below go through the script manager, so the tests call them while
// the script is parked on a button wait.
class MessageSceneTest : public test::SceneField {
protected:
    // Trainer 1's message of kind 0 is row 1 of the table, entry 1 of its bank.
    void WriteExtraData() override { test::WriteTrainerMessageTables({ { 0, 0 }, { 1, 0 }, { 1, 2 } }); }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        return { { TRAINER_MESSAGE_BANK,
            test::BuildMessageBank({ test::GameText("ZERO"), test::GameText("I SAW YOU"), test::GameText("LOST") }, 0x3141) } };
    }
    // Message n of the script is texts[n], so by default message 1 is SECOND. Tests that must read
    // or change state between opening the scene and starting the script call Open and
    // ScriptManager_Start themselves.
    void Run(ScriptBuilder &b, const std::vector<std::string> &texts = { "FIRST", "SECOND", "THIRD" })
    {
        Open(b.Build(), texts);
        ScriptManager_Start(fieldSystem_, 100, Person(1));
    }
    // Frames until the marker variable is set, at most limit.
    bool FramesUntilMark(int limit)
    {
        // The mark is checked before each frame and once more after the loop, so one set in the
        // very last frame still counts. It returns at once when the mark is already non-zero, so
        // it can only wait for the first mark.
        for (int i = 0; i < limit; ++i) {
            if (Var(kMark) != 0) {
                return true;
            }
            Frame();
        }
        return Var(kMark) != 0;
    }
    u8 BoxOpen() { return *static_cast<u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN)); }
    Window *Box() { return static_cast<Window *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_WINDOW)); }
    test::Codes Text()
    {
        // This field holds a pointer to the string, hence one more dereference than in Box().
        const String *s = *static_cast<String **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_TEXT));
        return test::Codes(String_GetChars(s), String_GetChars(s) + String_GetLength(s));
    }
};

TEST_F(MessageSceneTest, ATrainerMessageAfterTheBoxClosedOpensItAgain)
{
    ScriptBuilder b;
    HomeScripts(b);
    // Message 0 opens the box and the close takes it away, so the trainer message has to open it
    // for itself.
    b.Op(ScriptOp::Message).U8(0).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::TrainerMessage).Value(1).Value(0).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    // The button wait keeps the box open and its text in place while the checks read them.
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Run(b);
    ASSERT_TRUE(FramesUntilMark(200));
    EXPECT_EQ(BoxOpen(), 1);
    EXPECT_TRUE(Window_IsInUse(Box())) << "the box is back on layer 3";
    EXPECT_EQ(Text(), test::GameChars("I SAW YOU")) << "the trainer's words from its table";
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(MessageSceneTest, AMessageAfterTheBoxClosedOpensItAgain)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::OpenMessageBox).Op(ScriptOp::CloseMessageBox).Op(ScriptOp::MessageLinkAware).U8(1);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Run(b);
    ASSERT_TRUE(FramesUntilMark(200)) << "without a link 47 prints as 44 does";
    EXPECT_EQ(BoxOpen(), 1);
    EXPECT_EQ(Text(), test::GameChars("SECOND"));
}

// x: step 2 for 4 frames, added; y: step 1, subtracted, moving as long as
// x does although its own count is 2.
TEST_F(MessageSceneTest, TheScrollMovesLayerThreeForTheLargerCount)
{
    ScriptBuilder b;
    HomeScripts(b);
    // Each axis takes step, frame count and a subtract flag: x is 2, 4, 0 and y is 1, 2, 1.
    b.Op(ScriptOp::ScrollMessageLayer).U8(2).U8(4).U8(0).U8(1).U8(2).U8(1);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    Open(b.Build(), { "X" });
    BgConfig *config = FieldSystem_GetBgConfig(fieldSystem_);
    // The offsets are read before the script starts, so the checks measure only the scroll.
    const s32 x = Bg_GetXOffset(config, 3);
    const s32 y = Bg_GetYOffset(config, 3);
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    ASSERT_TRUE(FramesUntilMark(20));
    // Four frames of 2 give +8. For y, four frames of 1 give -4; stopping at its own count of 2
    // would give -2.
    EXPECT_EQ(Bg_GetXOffset(config, 3), x + 8);
    EXPECT_EQ(Bg_GetYOffset(config, 3), y - 4);
}

TEST_F(MessageSceneTest, ADirectionKeyTurnsThePlayerAndEndsTheWait)
{
    ScriptBuilder b;
    HomeScripts(b);
    // Two waits in a row need two keys. If LEFT did not end the first, DOWN would be spent on it
    // and the mark would never be set.
    b.Op(ScriptOp::WaitButtonOrDirection).Op(ScriptOp::WaitButtonOrDirectionResult).Var(0x4002);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    Run(b);
    Frame();
    Frame();
    Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(Player()->facingDirection, 2);
    Press(SIM_BUTTON_DOWN);
    ASSERT_TRUE(FramesUntilMark(10));
    EXPECT_EQ(Player()->facingDirection, 1);
    EXPECT_EQ(Var(0x4002), 0);
}

TEST_F(MessageSceneTest, MessagesFromAnotherBankAtOnceAndAtTextSpeed)
{
    ScriptBuilder b;
    HomeScripts(b);
    // The operands are the bank and then the entry in it, so neither text comes from the list
    // given to Run.
    b.Op(ScriptOp::MessageInstantFromBank).Value(392).Value(test::kSceneItem);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::MessageFromBank).Value(361).Value(42).Op(ScriptOp::SetVar).Var(kMark).U16(2);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Run(b);
    ASSERT_TRUE(FramesUntilMark(10));
    EXPECT_EQ(Text(), test::GameChars("HERB"));
    Press(SIM_BUTTON_A);
    // FramesUntilMark would return at once here, since the mark is still 1, so this loop looks for
    // 2 itself. The limit is larger because this message prints letter by letter.
    for (int i = 0; i < 200 && Var(kMark) != 2; ++i) {
        Frame();
    }
    EXPECT_EQ(Var(kMark), 2);
    EXPECT_EQ(Text(), test::GameChars("NO"));
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_EQ(asserts.count(), 0);
}

// The player's text speed sets the letters' delay: option 0 prints a
// letter every 8 printer steps, 1 every 4 and 2 every step (the printers
// run twice a frame).
TEST_F(MessageSceneTest, TheTextSpeedOptionGivesDelaysOfEightFourAndOne)
{
    const std::string text = "ABCDEFGHIJKLMNOP";
    const int letters = static_cast<int>(text.size());
    ScriptBuilder b;
    HomeScripts(b);
    for (u16 mark = 1; mark <= 3; ++mark) {
        // The same text is printed three times, with a button wait after each so that the speed
        // can be changed before the next.
        b.Op(ScriptOp::Message).U8(0).Op(ScriptOp::SetVar).Var(kMark).U16(mark).Op(ScriptOp::WaitButton);
    }
    b.Op(ScriptOp::CloseMessageBox).Op(ScriptOp::End);
    Open(b.Build(), { text });
    const int speeds[][2] = { { 0, 8 }, { 1, 4 }, { 2, 1 } };
    for (const auto &speed : speeds) {
        // The option changes while no message is printing: before the script starts, or while it
        // waits for the button.
        Options_SetTextSpeed(SaveData_GetOptions(save_), static_cast<u32>(speed[0]));
        const u16 before = Var(kMark);
        if (before == 0) {
            ScriptManager_Start(fieldSystem_, 100, Person(1));
        } else {
            Press(SIM_BUTTON_A);
        }
        int frames = 0;
        while (Var(kMark) == before && frames < 400) {
            Frame();
            ++frames;
        }
        // With 16 letters and two printer steps a frame, option 0 needs 128 to 144 steps, or 64 to
        // 72 frames. Option 1 needs 32 to 40 frames and option 2 needs 8 to 16.
        EXPECT_GE(2 * frames, letters * speed[1]) << speed[0];
        EXPECT_LE(2 * frames, letters * speed[1] + 16) << speed[0];
    }
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
}

// Two banned species seen: message 0 + 2 is printed.
TEST_F(MessageSceneTest, TheSeenSpeciesMessageIsTheBasePlusTheNamesCount)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::MessageWithSeenSpecies).U8(0).Value(3).U16(0).U8(0);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::End);
    Open(b.Build(), { "FIRST", "SECOND", "THIRD" });
    // Marking a species seen reads its record, so the archive must be written before the loop
    // below.
    test::WriteGameArchive(2, std::vector<test::Bytes>(495, test::SpeciesRecord({})));
    IndexProgress *progress = SaveData_GetIndexProgress(save_);
    for (u32 species : { 151u, 384u }) {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        IndexProgress_MarkSeen(progress, &creature);
    }
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    ASSERT_TRUE(FramesUntilMark(200));
    EXPECT_EQ(Text(), test::GameChars("THIRD"));
}

TEST_F(MessageSceneTest, TheWaitIconComesAndGoesWithTheBox)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::MessageInstant).U8(0).Op(ScriptOp::ShowWaitIcon).Op(ScriptOp::SetVar).Var(kMark).U16(1);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::HideWaitIcon).Op(ScriptOp::ShowWaitIcon);
    // No hide command comes before this close, so an empty icon slot at mark 3 is the work of the
    // close alone.
    b.Op(ScriptOp::SetVar).Var(kMark).U16(2).Op(ScriptOp::WaitButton).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(3).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    test::AssertCounter asserts;
    Run(b);
    // This is the address of the icon's slot, fetched once and read again at each stage while the
    // script is still running.
    auto **icon = static_cast<void **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_WAIT_ICON));
    ASSERT_TRUE(FramesUntilMark(10));
    EXPECT_NE(*icon, nullptr);
    Press(SIM_BUTTON_A);
    for (int i = 0; i < 5 && Var(kMark) != 2; ++i) {
        Frame();
    }
    EXPECT_NE(*icon, nullptr) << "hidden and shown again";
    Press(SIM_BUTTON_A);
    for (int i = 0; i < 5 && Var(kMark) != 3; ++i) {
        Frame();
    }
    EXPECT_EQ(*icon, nullptr) << "closing the box stops its icon";
    // A few frames run with the box closed and the icon gone; the assert count at the end covers
    // them too.
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

} // namespace
