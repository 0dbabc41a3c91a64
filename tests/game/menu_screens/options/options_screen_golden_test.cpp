// The options screen reached as a player reaches it: X at home, A on the
// options entry. Right on text speed, Down to the frame row and Right there
// (golden: the new speed highlighted, the message box in the new frame);
// B asks (golden: the keep question with its yes/no on layer 3), Yes keeps
// both and the map comes back. Again with a change and No:
// the record is as before. Both compositors against the golden.
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/game_options.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/options_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Adds the options screen to the window scene. Open comes first, then OpenOptions from the walking
// map; the two waits run frames until the screen or the map is ready and report false when their
// frame limit runs out.
struct OptionsScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        // The options text joins the start menu's banks, because one run needs both. All the data
        // has to be written before the window opens on the tree.
        banks[test::kOptionsTextBank] = test::OptionsTextBank();
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteOptionsArchive();
        test::WriteOptionsFrameArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // Passes this file's own path along, so that callers give only the picture's name.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    const OptionsScreen *Screen() const
    {
        // Other applications can run as the field's child too. The main step identifies the
        // options screen before its data is cast; without that check another application's data
        // would be read as an OptionsScreen.
        const Process *child = field->processBlock->childProcess;
        return child != nullptr && child->steps.main == OptionsScreen_ProcessTemplate.main
            ? static_cast<const OptionsScreen *>(child->data)
            : nullptr;
    }

    bool WaitForState(u8 state)
    {
        for (int i = 0; i < 200; ++i) {
            Frame();
            // Looked up again each frame, since the child process can appear or end between
            // frames. The wipe must be over as well, or a picture could be taken in the middle of
            // a fade.
            const OptionsScreen *screen = Screen();
            if (screen != nullptr && screen->state == state && ScreenWipe_IsDone()) {
                return true;
            }
        }
        return false;
    }

    bool WaitForMap()
    {
        for (int i = 0; i < 120; ++i) {
            Frame();
            // The child being gone is not enough: the map has to be active and the wipe finished
            // before keys reach the field again.
            if (field->processBlock->childProcess == nullptr && FieldSystem_IsMapActive(field) && ScreenWipe_IsDone()) {
                return true;
            }
        }
        return false;
    }

    // X, then A on the options entry; true once it takes input.
    bool OpenOptions()
    {
        // The menu opens with its cursor on this entry, so A picks it without any walking through
        // the menu.
        field->startMenuCursor = START_MENU_OPTIONS;
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        return WaitForState(2);
    }
};

// Runs in the forked child. Its return value becomes the exit code: 90 when the scene cannot open,
// otherwise the number of pictures that differ. Everything else is printed as lines for the parent
// to look for.
int RunDemonstration()
{
    // Declared before the scene so that it is destroyed after it.
    test::FieldOverlayScope overlays;
    OptionsScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), START_MENU_VAR_STARTER) = 1;
    Options *options = SaveData_GetOptions(scene.save);
    // A known start makes the results countable: one Right gives speed 1, two Rights give frame 2.
    Options_SetTextSpeed(options, 0);
    Options_SetFrame(options, 0);
    int failures = 0;
    const bool opened = scene.OpenOptions();
    std::printf("opened %d\n", opened ? 1 : 0);
    if (opened) {
        scene.Press(SIM_BUTTON_RIGHT);
        // Five Downs lead from row 0 to the frame row, row 5.
        for (int i = 0; i < 5; ++i) {
            scene.Press(SIM_BUTTON_DOWN);
        }
        scene.Press(SIM_BUTTON_RIGHT);
        scene.Press(SIM_BUTTON_RIGHT);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        // Any result other than 0 counts as one failure, whatever its size.
        failures += scene.Compare("options_changed.png") != 0;
        scene.Press(SIM_BUTTON_B);
        const bool asked = scene.WaitForState(5);
        // The pointer is looked up anew and tested, because the wait before it may have run out
        // without a screen.
        std::printf("menu %d\n", scene.Screen() != nullptr && scene.Screen()->yesNo != nullptr ? 1 : 0);
        failures += scene.Compare("options_keep_question.png") != 0;
        // The question starts on Yes, so A alone keeps the changes.
        scene.Press(SIM_BUTTON_A);
        const bool map = scene.WaitForMap();
        std::printf("kept asked %d map %d speed %u frame %u\n", asked ? 1 : 0, map ? 1 : 0,
            Options_GetTextSpeed(options), Options_GetFrame(options));
    }
    // The second visit starts from the kept record, speed 1 and frame 2. Left shows speed 0, and
    // No must bring 1 back.
    const bool again = scene.OpenOptions();
    if (again) {
        scene.Press(SIM_BUTTON_LEFT);
        scene.Press(SIM_BUTTON_B);
        const bool asked = scene.WaitForState(5);
        scene.Press(SIM_BUTTON_DOWN);
        scene.Press(SIM_BUTTON_A);
        const bool map = scene.WaitForMap();
        std::printf("discarded asked %d map %d speed %u frame %u\n", asked ? 1 : 0, map ? 1 : 0,
            Options_GetTextSpeed(options), Options_GetFrame(options));
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(OptionsScreenGolden, XOpensTheOptionsAChangeIsKeptWithYesAndPutBackWithNo)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The exit code tells only of the opening and the pictures. The record's values and the waits
    // are proved by these lines, so both kinds of check are needed.
    for (const char *line : { "opened 1\n", "menu 1\n", "kept asked 1 map 1 speed 1 frame 2\n",
             "discarded asked 1 map 1 speed 1 frame 2\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
