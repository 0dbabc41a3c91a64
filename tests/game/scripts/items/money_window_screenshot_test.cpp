// The money and coin windows in the real window, drawn with the pattern
// font so that every letter and digit reads as itself: person 1's script
// shows both with 3,000 money and 120 coins; the screen matches its golden;
// then a key press pays 2,500, wins 9,880 coins and redraws both (500 and
// 10,000), and the screen matches the second golden; a last press closes
// both and ends the run.
#include "game/data/items/coins.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The two WaitButton steps hold the script still while the test takes its pictures. After the
// first, each amount is changed before its window is updated, so the redraw shows the new one:
// 3000 - 2500 = 500 and 120 + 9880 = 10,000.
std::vector<u8> MoneyScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::ShowMoneyWindow).Value(1).Value(1).Op(ScriptOp::ShowCoinsWindow).Value(1).Value(7);
    b.Op(ScriptOp::Message).U8(0).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::SubtractMoney).U32(2500).Op(ScriptOp::UpdateMoneyWindow);
    b.Op(ScriptOp::AddCoins).Value(9880).Op(ScriptOp::UpdateCoinsWindow);
    b.Op(ScriptOp::Message).U8(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::HideMoneyWindow).Op(ScriptOp::HideCoinsWindow);
    b.Op(ScriptOp::CloseMessageBox).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Joins the parts in order into one message, which lets a placeholder stand between plain
// characters.
test::Codes Concat(std::initializer_list<test::Codes> parts)
{
    test::Codes codes;
    for (const test::Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    return codes;
}

// Keys are the message bank numbers. Each bank is filled with "x" up to the last entry the scene
// needs, so 20 entries make 19 valid and 198 make 197 valid; the real texts then replace entries
// at their own indices.
std::map<u32, std::vector<u8>> WindowBanks()
{
    std::vector<test::Codes> money(20, test::GameText("x"));
    money[18] = test::GameText("MONEY");
    // Placeholder 0 is where the amount goes, so the same entry serves for 3000 and, after the
    // update, for 500.
    money[19] = Concat({ test::GameChars("P "), test::Placeholder(0), test::GameText("") });
    std::vector<test::Codes> script(198, test::GameText("x"));
    script[41] = test::GameText("YES");
    script[42] = test::GameText("NO");
    script[197] = Concat({ test::GameChars("C "), test::Placeholder(0), test::GameText("") });
    return { { 543, test::BuildMessageBank(money, 0x5432) }, { 361, test::BuildMessageBank(script, 0x1111) } };
}

struct MoneyWindowScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(MoneyScene(), { "PAY", "THANKS" }, {}, WindowBanks());
        // Each letter and digit in its own shape, so that the redrawn amounts show.
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The tree handed to OpenWindowOn needs the scene's script as well, in member 0 of its
        // scripts.
        test::PlaceMember(tree.scripts, 0, MoneyScene());
        return OpenWindowOn(tree);
    }

    // Hides the base method and passes this file's path along, so callers give only the picture's
    // name. A result other than 0 counts as a failure.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // The parameter hides the scene's own member of the same name, hence this->field for the field
    // system.
    bool Shown(u32 field) const
    {
        // No run exists before the talk or after the script's end, so the slot is looked up only
        // while there is one. Otherwise the window counts as not shown.
        if (ScriptManager_GetCurrent(this->field) == nullptr) {
            return false;
        }
        void **slot = static_cast<void **>(ScriptManager_GetField(this->field, field));
        return slot != nullptr && *slot != nullptr;
    }
};

TEST(MoneyWindowScreenshot, TheMoneyAndCoinWindowsShowAndRedraw)
{
    test::TempDir dir;
    // The scene runs in a child process, so its state stays out of the test process. Only the exit
    // code and the printed lines come back.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        MoneyWindowScene scene;
        if (!scene.Open()) {
            // Stands apart from the number of failed pictures, which is at most 2.
            return 90;
        }
        TrainerInfo_SetMoney(SaveData_GetTrainerInfo(scene.save), 3000);
        Coins_Set(SaveData_GetCoins(scene.save), 120);
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        // The frame limit keeps a window that never opens from hanging the loop; the "shown" line
        // then reports it.
        for (int i = 0; i < 120 && !scene.Shown(SCRIPT_FIELD_SIDE_WINDOW1); ++i) {
            scene.Frame();
        }
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
        }
        std::printf("shown %d %d\n", scene.Shown(SCRIPT_FIELD_SIDE_WINDOW1) ? 1 : 0,
            scene.Shown(SCRIPT_FIELD_SIDE_WINDOW0) ? 1 : 0);
        // A mismatch is counted and the scene goes on, so one run checks both pictures.
        int failures = scene.Compare("money_coins_windows.png") != 0;
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("money_coins_updated.png") != 0;
        // Presses go on until the run has ended, 60 at most; the "run over" line tells which of
        // the two stopped the loop.
        for (int i = 0; i < 60 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Press(SIM_BUTTON_A);
        }
        std::printf("run over %d money %u coins %u\n", FieldSystem_HasTask(scene.field) ? 0 : 1,
            TrainerInfo_GetMoney(SaveData_GetTrainerInfo(scene.save)), Coins_Get(SaveData_GetCoins(scene.save)));
        std::printf("failures %d\n", failures);
        // Pushes the buffered lines out before the scene is closed, so they are not lost if
        // closing ends the child early.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    // Covers the pictures, while the two searches below cover the open windows and the final
    // amounts. The child's output is attached to each check to show how far it got.
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("shown 1 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("run over 1 money 500 coins 10000\n"), std::string::npos) << child.output;
}

} // namespace
