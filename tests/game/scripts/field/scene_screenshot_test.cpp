// A person's scene in the real window: the player faces person 1 at home
// and presses A; the screen with the first message printed matches its
// golden; then A for yes, the walk, the item and the release, and the
// player walks again.
#include "game/data/items/bag.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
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

// Plays one person's scene in a window inside a forked child and reports what happened as printed
// lines. The struct puts the scene's script into the field data and looks up the player, the
// person and the open question; the test drives it frame by frame. The child's exit code carries
// only the opening and the picture comparison, so the parent judges the rest of the scene from the
// text.
struct WindowScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(test::PersonScene(), test::SceneTexts());
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The script has to be in the tree before OpenWindowOn, as the window opens on that tree.
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    MapObject *Player() const { return PlayerAvatar_GetMapObject(Avatar()); }
    MapObject *Person() const
    {
        return MapObjectManager_FindByLocalId(static_cast<MapObjectManager *>(field->mapObjectManager), 1);
    }
    bool Asking() const
    {
        // The field is the address of a menu pointer, so both levels are tested: there may be no
        // field to read, or a field whose menu is still null.
        void **menu = static_cast<void **>(ScriptManager_GetField(field, SCRIPT_FIELD_YES_NO_MENU));
        return menu != nullptr && *menu != nullptr;
    }
};

TEST(SceneScreenshot, APersonAsksWalksAndGivesAnItem)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        WindowScene scene;
        if (!scene.Open()) {
            // 90 cannot be mistaken for a picture mismatch, which exits with 1.
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        int frames = 0;
        // Running out of frames does not stop the child; it prints "asking 0" and the parent's
        // text check fails.
        while (!scene.Asking() && frames < 120) {
            scene.Frame();
            ++frames;
        }
        std::printf("asking %d facing %d\n", scene.Asking() ? 1 : 0, scene.Person()->facingDirection);
        // The picture is taken before A is pressed, because that press answers the question. A
        // mismatch is kept as 1 and the scene still plays on.
        int failures = scene.Compare("scene_first_message.png") != 0;
        scene.Press(SIM_BUTTON_A); // yes
        for (int i = 0; i < 60 && scene.Person()->x != 4; ++i) {
            scene.Frame();
        }
        for (int i = 0; i < 60 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Press(SIM_BUTTON_A);
        }
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        std::printf("run over %d flag %d herbs %u person %d %d\n", FieldSystem_HasTask(scene.field) ? 0 : 1,
            VarsFlags_CheckFlag(vars, test::kAgreedFlag) ? 1 : 0,
            Bag_GetItemQuantity(SaveData_GetBag(scene.save), test::kSceneItem, HEAP_ID_FIELD), scene.Person()->x,
            scene.Person()->z);
        MapObject *player = scene.Player();
        const s32 z = player->z;
        for (int i = 0; i < 20 && player->z == z; ++i) {
            scene.Frame({ SIM_BUTTON_DOWN });
        }
        std::printf("player walked %d\n", player->z > z ? 1 : 0);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The line break in the searched text closes the last number: "facing 1" alone would also be
    // found in "facing 12".
    EXPECT_NE(child.output.find("asking 1 facing 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("run over 1 flag 1 herbs 1 person 4 3\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("player walked 1\n"), std::string::npos) << child.output;
}

} // namespace
