// The flash scene over the running home field in the real window, at its
// sixth blend step (weights 8 and 8): the picture on layer 2, lifted above the
// 3D layer, is averaged with the floor and shows plain where the view is empty.
#include "fx/fx.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/scenes/field_scene_rings.h"
#include "game/field_events/scenes/field_scenes.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_graphics_archive.h"
#include "support/scene_rings_archive.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(FieldScenesScreenshot, TheFlashSceneAtItsSixthBlendStep)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, {});
        test::WriteSceneGraphicsArchive();
        if (!scene.OpenWindowOn(test::HomeFieldDataTree())) {
            return 90;
        }
        scene.RunUntilOpen(60);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        FieldScene_Control(scene.field, FIELD_SCENE_START_FLASH);
        auto work = [] { return static_cast<FlashSceneWork *>(FieldMapTasks_GetWork(FieldScene_GetCurrent())); };
        for (int i = 0; i < 600 && work() != nullptr && work()->blendStep < 6; ++i) {
            scene.Frame();
        }
        const u16 weights = DisplayRegisters.main.blend.bldalpha;
        std::printf("step %u weights %u %u\n", work() != nullptr ? work()->blendStep : 99, weights & 0xFFu,
            static_cast<u32>(weights >> 8));
        int failures = scene.Compare(__FILE__, "flash_scene_blend_step_6.png") != 0;
        u16 removed = 0;
        for (int i = 0; i < 900 && removed == 0; ++i) {
            scene.Frame();
            removed = FieldScene_Control(scene.field, FIELD_SCENE_END_FLASH);
        }
        std::printf("removed %u\n", removed);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("step 6 weights"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("removed 1"), std::string::npos) << child.output;
}

// Camera set-up 0 turns the field camera to its fixed view off the home map:
// a red square stands for the scene model and a yellow one for the rings,
// the far edge of the first ring, near two thirds of its growth, rising into the
// view below the model.
TEST(FieldScenesScreenshot, TheFirstCameraSetUpShowsItsModelAndARing)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, {});
        // Lifted below their origins: the variant's rotation turns them over, into the view.
        test::WriteSceneRingsArchive(test::ColouredSquareModel(31, -31 * FX_ONE, test::Rgb15(31, 0, 0)),
            test::ColouredSquareModel(6, -31 * FX_ONE, test::Rgb15(31, 31, 0)));
        if (!scene.OpenWindowOn(test::HomeFieldDataTree())) {
            return 90;
        }
        scene.RunUntilOpen(60);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        FieldScene_Control(scene.field, FIELD_SCENE_START_CAMERA_0);
        auto work = [] { return static_cast<CameraSetUpWork *>(FieldMapTasks_GetWork(FieldScene_GetCurrent())); };
        for (int i = 0; i < 60 && work() != nullptr; ++i) {
            scene.Frame();
        }
        std::printf("ring frames %d\n", work() != nullptr ? work()->emitter->slots[0].frames : 0);
        int failures = scene.Compare(__FILE__, "camera_set_up_0.png") != 0;
        std::printf("removed %u\n", FieldScene_Control(scene.field, FIELD_SCENE_REMOVE) == 0
                && FieldScene_GetCurrent() == nullptr ? 1u : 0u);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("ring frames 60"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("removed 1"), std::string::npos) << child.output;
}

} // namespace
