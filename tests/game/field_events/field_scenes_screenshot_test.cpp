// The flash scene over the running home field in the real window, at its
// sixth blend step (weights 8 and 8): the picture on layer 2 shows where the
// 3D view is empty; over the floor the 3D layer lies above layer 2.
#include "game/field/map_tasks.h"
#include "game/field_events/field_scenes.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_graphics_archive.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(FieldScenesScreenshot, TheFlashSceneAtItsSixthBlendStep)
{
    test::TempDir dir;
    // The scene runs in a child process, so results come back through its exit code and printed
    // lines, and the checks on them are made in the parent.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, {});
        test::WriteSceneGraphicsArchive();
        if (!scene.OpenWindowOn(test::HomeFieldDataTree())) {
            // A code of its own, so that a window that failed to open isn't taken for a picture
            // that differs.
            return 90;
        }
        scene.RunUntilOpen(60);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        FieldScene_Control(scene.field, FIELD_SCENE_START_FLASH);
        // Fetches the work afresh on each call, because the scene's task may not exist yet or may
        // be gone; null covers both.
        auto work = [] { return static_cast<FlashSceneWork *>(FieldMapTasks_GetWork(FieldScene_GetCurrent())); };
        for (int i = 0; i < 600 && work() != nullptr && work()->blendStep < 6; ++i) {
            scene.Frame();
        }
        // The low byte and the high byte are the two blend weights, so 8 and 8 read as 0x0808.
        const u16 weights = DisplayRegisters.main.blend.bldalpha;
        std::printf("step %u weights %u %u\n", work() != nullptr ? work()->blendStep : 99, weights & 0xFFu,
            static_cast<u32>(weights >> 8));
        SIM_SetCompositor(SIM_COMPOSITOR_CPU);
        const std::string golden = test::GoldenPath(__FILE__, "flash_scene_blend_step_6.png");
        // The captured frame advances the scene too, so the step and weights are read before it.
        int failures = test::CompareWithGolden(test::CaptureFrame([&] { scene.Frame(); }), golden) != 0;
        u16 removed = 0;
        // The end request is repeated every frame until it returns nonzero, which reports the
        // scene removed; the limit stops a scene that never ends.
        for (int i = 0; i < 900 && removed == 0; ++i) {
            scene.Frame();
            removed = FieldScene_Control(scene.field, FIELD_SCENE_END_FLASH);
        }
        std::printf("removed %u\n", removed);
        std::printf("failures %d\n", failures);
        // Flushes the lines before the window closes, so that they reach the parent even if
        // closing fails.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("step 6 weights"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("removed 1"), std::string::npos) << child.output;
}

} // namespace
