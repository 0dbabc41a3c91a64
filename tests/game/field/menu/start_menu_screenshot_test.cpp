// The start menu in the real window: X at home opens it with the cursor on
// the remembered entry (the bag) and the picture matches its golden; then
// every entry opens its application behind a fade (B leaves those that run
// for real) and the menu fades back in, and B closes it.
#include "game/creature_index/index_app.h"
#include "game/field/menu/start_menu.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/system.h"
#include "game/system/records/index_progress.h"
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
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A scene window that starts on the home field with the start menu's data in place. Open has to
// succeed before the other methods are used, since Menu reads field without a null test.
struct WindowMenu : test::SceneWindow {
    bool Open()
    {
        // The scene data, the icon archive and the menu's scripts are all in place before
        // OpenWindowOn starts the field from the tree.
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, test::StartMenuBanks());
        test::WriteStartMenuIconArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // As the main loop: the blend fades step after the V-blank wait
        // (the index waits on them).
        afterFrame = [] {
            // The print list is run twice per frame, so a print task takes two steps for each
            // picture shown.
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            BlendFade_Update();
            // The callback comes after the fade's step, so whatever it does in the blank sees this
            // frame's fade and not the last one's.
            VBlank_RunCallback();
        };
        return true;
    }

    // __FILE__ is expanded here, so the base class gets this test's path and not that of the
    // support header.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    StartMenu *Menu() const
    {
        // The walk starts at the running task and climbs to its parents, so the menu is found even
        // while a child task runs on top of it. The env is cast only after the run function
        // matches.
        for (FieldTask *task = field->task; task != nullptr; task = task->parent) {
            if (task->function == StartMenu_RunTask) {
                return static_cast<StartMenu *>(task->env);
            }
        }
        return nullptr;
    }

    bool WaitForInput()
    {
        // State 1 alone is not enough: the menu can be in it while the screen still fades, so the
        // wipe must be done and the map active too. Gives up after 60 frames.
        for (int i = 0; i < 60; ++i) {
            Frame();
            if (Menu() != nullptr && Menu()->state == 1 && ScreenWipe_IsDone() && FieldSystem_IsMapActive(field)) {
                return true;
            }
        }
        return false;
    }
};

// Runs in the forked child and reports in two ways: the printed lines, which the test searches,
// and the exit code, which is 90 if the window did not open, 1 if the picture differs and 0
// otherwise.
int RunDemonstration()
{
    // Declared before the scene, so it is destroyed after it.
    test::FieldOverlayScope overlays;
    WindowMenu scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    // Starter, bag and index together give the seven ordinary rows, entries 0 to 6, so the bag
    // (entry 2) stands on row 2.
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    IndexProgress_SetObtained(SaveData_GetIndexProgress(scene.save));
    scene.field->startMenuCursor = START_MENU_BAG;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Frame({ SIM_BUTTON_X });
    const bool shown = scene.WaitForInput();
    // The count is fixed, so the animated sprites are caught at the same point of their cycle on
    // each run.
    for (int i = 0; i < 8; ++i) {
        scene.Frame();
    }
    StartMenu *menu = scene.Menu();
    // Without a menu this prints 0 rows and -1 for row and entry, so the run goes on and the test
    // fails on the text instead of a null pointer.
    std::printf("menu %d rows %d cursor row %d entry %d\n", shown ? 1 : 0, menu != nullptr ? menu->count : 0,
        menu != nullptr ? menu->cursorRow : -1, menu != nullptr ? menu->entries[menu->cursorRow] : -1);
    int failures = scene.Compare("start_menu.png") != 0;
    // The cursor frames the chosen row: its entry's letters read the same
    // with the cursor hidden.
    if (menu != nullptr && menu->cursorSprite != nullptr) {
        const test::RgbImage with = test::CaptureFrame([&] { scene.Frame(); });
        // The sprite is hidden for the one captured frame and then shown again, so the two
        // pictures can be compared for what the cursor covers.
        Sprite_SetDrawFlag(menu->cursorSprite, 0);
        const test::RgbImage without = test::CaptureFrame([&] { scene.Frame(); });
        Sprite_SetDrawFlag(menu->cursorSprite, 1);
        u32 covered = 0;
        const int top = 12 + 24 * menu->cursorRow;
        for (int y = top; y < top + 16 && y < with.height && y < without.height; ++y) {
            for (int x = 188; x < 244 && x < with.width; ++x) {
                const size_t at = (static_cast<size_t>(y) * with.width + x) * 3;
                covered += std::memcmp(&with.rgb[at], &without.rgb[at], 3) != 0 ? 1 : 0;
            }
        }
        std::printf("cursor covers %u pixels of its entry\n", covered);
    }

    for (u8 entry : { START_MENU_INDEX, START_MENU_PARTY, START_MENU_BAG, START_MENU_TRAINER_CARD,
             START_MENU_OPTIONS }) {
        // Up wraps from the top row to the bottom: from the index on row 0 to the party on row 1
        // takes six presses. The empty frame releases the key so the next press counts. The entry
        // must be among the rows for the loop to end.
        while (scene.Menu() != nullptr && scene.Menu()->entries[scene.Menu()->cursorRow] != entry) {
            scene.Frame({ SIM_BUTTON_UP });
            scene.Frame();
        }
        scene.Frame({ SIM_BUTTON_A });
        bool faded = false;
        bool ran = false;
        for (int i = 0; i < 60 && !ran; ++i) {
            scene.Frame();
            // The flag sticks once set, because the wipe may be over by the frame in which the
            // application's process appears.
            faded = faded || !ScreenWipe_IsDone();
            ran = scene.field->processBlock->childProcess != nullptr;
        }
        bool fadedIn = false;
        bool back = false;
        for (int i = 0; i < 90 && !back; ++i) {
            // The index, the party menu, the bag, the card and the options
            // run for real and are left with B once they take input.
            const Process *child = scene.field->processBlock->childProcess;
            // The main step tells which application the child is. Its data is tested before use,
            // as the process can exist before its data does.
            const bool party = child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main
                && child->data != nullptr && child->subState == 1;
            const bool bag = BagApp_GetRunning() != nullptr && BagApp_GetRunning()->state == BAG_APP_STATE_LIST;
            const bool card = child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
                && child->data != nullptr
                && static_cast<const TrainerCardScreen *>(child->data)->state == TRAINER_CARD_STATE_INPUT;
            const bool options = child != nullptr && child->steps.main == OptionsScreen_ProcessTemplate.main
                && child->data != nullptr && static_cast<const OptionsScreen *>(child->data)->state == 2;
            // The index counts as ready once its first runner is past sub-state 0 and the first
            // dispatcher has no request left.
            IndexApp *index = IndexApp_GetRunning();
            const bool indexList = index != nullptr && IndexModuleRunner_IsRunning(index->runners[0])
                && index->runners[0]->logicContext.subState != 0 && !IndexRequestDispatcher_IsBusy(index->dispatchers[0]);
            // B goes down on even frames only, so it is released in between and each one is a new
            // press.
            const bool leave = (party || bag || card || options || indexList) && i % 2 == 0;
            scene.Frame(leave ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
            // A wipe counts as the fade back in only with the map active, which keeps the
            // application's own wipes out.
            fadedIn = fadedIn || (!ScreenWipe_IsDone() && FieldSystem_IsMapActive(scene.field));
            back = scene.Menu() != nullptr && scene.Menu()->state == 1 && ScreenWipe_IsDone();
        }
        std::printf("entry %d fade out %d application %d fade in %d back %d\n", entry, faded, ran, fadedIn, back);
    }
    scene.Frame({ SIM_BUTTON_B });
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("closed %d\n", scene.Menu() == nullptr ? 1 : 0);
    std::printf("failures %d\n", failures);
    // Flushed by hand so the lines reach the parent however the child ends.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(StartMenuScreenshot, XOpensTheMenuAndEachEntryFadesToItsApplicationAndBack)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    // The exit code means something only if the child ended by itself, so this stops the test
    // first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("menu 1 rows 7 cursor row 2 entry 2\n"), std::string::npos) << child.output;
    // Entries 4 (save) and 6 (exit) are left out, as the demonstration does not choose them.
    for (int entry : { 0, 1, 2, 3, 5 }) {
        const std::string line
            = "entry " + std::to_string(entry) + " fade out 1 application 1 fade in 1 back 1\n";
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
    EXPECT_NE(child.output.find("closed 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("cursor covers 0 pixels of its entry\n"), std::string::npos) << child.output;
}

} // namespace
