// The tutor's windows in the real window: person 1's script asks which
// move and opens tutor 2's list without a creature (nine entries, the window full height at
// the right) and, after A on the second move, the cost window of that move
// at the left; each screen matches its golden.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_events/screens/field_menu.h"
#include "game/field_events/screens/script_list_window.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "tutor_banks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Receives the number of the chosen move. The cost window command reads it back, and the test
// prints it at the end.
constexpr u16 kChoice = 0x4000;
constexpr u16 kCost = 0x4001;

std::vector<u8> TutorScene()
{
    // The commands added after HomeScripts form the script that talking to person 1 runs.
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::Message).U8(0);
    // 255 stands in the creature's place for "none" and 2 is the tutor. The choice variable is a
    // plain U16 because the command writes to it.
    b.Op(ScriptOp::ShowTutorMoveList).Value(255).Value(2).U16(kChoice);
    // kChoice goes in as a value operand, so the command gets the variable's content, 180 in this
    // run, and not the id 0x4000.
    b.Op(ScriptOp::ShowTutorCostWindow).U8(1).U8(1).Value(kChoice).Var(kCost);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::CloseTutorCostWindow);
    b.Op(ScriptOp::CloseMessageBox).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct TutorWindowScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(TutorScene(), { "WHICH MOVE" });
        test::WriteTutorBanks({ "WHICH MOVE" });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // Member 0 has to hold the scene's script before the window opens on the tree.
        test::PlaceMember(tree.scripts, 0, TutorScene());
        return OpenWindowOn(tree);
    }

    // Hides the base method of the same name, so the qualified call is needed: a plain Compare
    // would find this one-argument version and not compile.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    ScriptListWindow *List() { return ScriptListWindow_FindOwnedBy(ScriptManager_GetCurrent(field)); }
    // The cost window hangs in the run's list-menu field. GetField gives the address of that
    // field, hence the pointer to a pointer, and with no run there is no field to read.
    ScriptWindow *CostWindow()
    {
        if (ScriptManager_GetCurrent(field) == nullptr) {
            return nullptr;
        }
        return *static_cast<ScriptWindow **>(ScriptManager_GetField(field, SCRIPT_FIELD_LIST_MENU));
    }
};

TEST(TutorWindowScreenshot, TheMoveListThenTheCostWindow)
{
    test::TempDir dir;
    // The scene runs in a child process, so its results come back as printed lines and an exit
    // code, which the parent checks below.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        TutorWindowScene scene;
        if (!scene.Open()) {
            // Differs from the failure count, which is at most 2, so a scene that did not open can
            // be told from a picture that did not match.
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        int frames = 0;
        // The frame limit ends the loop if the list never opens; the picture and the printed count
        // then show the failure.
        while (ScriptListWindow_GetWindow(scene.List()) == nullptr && frames < 120) {
            scene.Frame();
            ++frames;
        }
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        // Moves from the first entry to the second, so the picture has the second one selected and
        // the A below picks it.
        scene.Press(SIM_BUTTON_DOWN);
        std::printf("list entries %u\n", ScriptListWindow_GetCount(scene.List()));
        int failures = scene.Compare("tutor_move_list.png") != 0;
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 10 && FieldMenu_GetWindow(scene.CostWindow()) == nullptr; ++i) {
            scene.Frame();
        }
        std::printf("cost window %d\n", FieldMenu_GetWindow(scene.CostWindow()) != nullptr ? 1 : 0);
        failures += scene.Compare("tutor_cost_window.png") != 0;
        // Answers the script's WaitButton; the script then closes the window and ends.
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 20 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Frame();
        }
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        std::printf("run over %d choice %u\n", FieldSystem_HasTask(scene.field) ? 0 : 1,
            *VarsFlags_GetVarAddress(vars, kChoice));
        std::printf("failures %d\n", failures);
        // Output to a pipe is buffered in full, so flushing here gets the lines out before the
        // scene is taken down.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("list entries 9\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("cost window 1\n"), std::string::npos) << child.output;
    // 180 is the move in the list's second row, so this line also proves that the Down press
    // counted.
    EXPECT_NE(child.output.find("run over 1 choice 180\n"), std::string::npos) << child.output;
}

} // namespace
