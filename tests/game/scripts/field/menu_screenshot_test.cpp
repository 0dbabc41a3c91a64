// A choice menu in the real window: person 1's script prints its question
// and opens a right-aligned menu of three colours; with the cursor moved
// to the second, the screen matches its golden, and A gives that colour.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_events/screens/field_menu.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Receives the value of the chosen colour: 0, 1 or 2 in menu order.
constexpr u16 kChoice = 0x4000;

std::vector<u8> ColourScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::Message).U8(0);
    // With right alignment set in the next op, x 31 is where the window must end. The menu opens
    // while the message box is still up, and the box closes after the choice, so one screenshot
    // holds both.
    b.Op(ScriptOp::NewChoiceMenuScriptBank).U8(31).U8(1).U8(0).U8(1).Var(kChoice);
    b.Op(ScriptOp::SetMenuRightAligned).U8(1);
    b.Op(ScriptOp::AddChoiceItem).U8(1).U8(0).Op(ScriptOp::AddChoiceItem).U8(2).U8(1);
    b.Op(ScriptOp::AddChoiceItem).U8(3).U8(2).Op(ScriptOp::ShowChoiceMenu);
    b.Op(ScriptOp::CloseMessageBox).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

std::vector<std::string> ColourTexts()
{
    // Entry 0 is the question and entries 1 to 3 are the menu's items, so an item's value is its
    // text index less one.
    return { "WHICH COLOUR", "RED", "GREEN", "BLUE" };
}

struct MenuWindowScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(ColourScene(), ColourTexts());
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The same script goes into the scene data and into member 0 of the tree, so both calls
        // must keep using ColourScene.
        test::PlaceMember(tree.scripts, 0, ColourScene());
        return OpenWindowOn(tree);
    }

    // Passes this file's own path to the base class, since __FILE__ written in the header would
    // name the header.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    FieldMenu *Menu() const
    {
        if (ScriptManager_GetCurrent(field) == nullptr) {
            return nullptr;
        }
        return *static_cast<FieldMenu **>(ScriptManager_GetField(field, SCRIPT_FIELD_LIST_MENU));
    }
};

TEST(MenuScreenshot, ARightAlignedChoiceMenuBesideTheQuestion)
{
    test::TempDir dir;
    // The scene runs in a child process, where a gtest failure would not reach the parent. The
    // child reports through its exit code and the lines it prints.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        MenuWindowScene scene;
        if (!scene.Open()) {
            // Sets a window that failed to open apart from a picture that differs, which returns
            // 1.
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        int frames = 0;
        while (!FieldMenu_IsShown(scene.Menu()) && frames < 120) {
            scene.Frame();
            ++frames;
        }
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_DOWN);
        const Window *window = FieldMenu_GetWindow(scene.Menu());
        // Without a window this prints 0 and -1, so the parent's search for the line fails.
        std::printf("shown %d right edge %d\n", window != nullptr ? 1 : 0,
            window != nullptr ? window->left + window->width : -1);
        // The outcome is kept and not returned at once, so the choice is still made and printed
        // when the picture differs.
        int failures = scene.Compare("choice_menu.png") != 0;
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 20 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Frame();
        }
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        std::printf("run over %d choice %u\n", FieldSystem_HasTask(scene.field) ? 0 : 1,
            *VarsFlags_GetVarAddress(vars, kChoice));
        std::printf("failures %d\n", failures);
        // Output to a pipe or file is buffered, so it is flushed before the child ends.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("shown 1 right edge 31\n"), std::string::npos) << child.output;
    // Down moved from RED to GREEN, whose value is 1.
    EXPECT_NE(child.output.find("run over 1 choice 1\n"), std::string::npos) << child.output;
}

} // namespace
