// A party creature's cut-in (variant 0) over the running home field in the
// real window: the picture at rest at x 128 in the open band (step 8, after
// the cry of step 7), and the frame the band closes to 88-104.
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_effects/scenes/field_cut_in_graphics.h"
#include "support/creature_builder.h"
#include "support/field_cut_in_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The band's edges are fixed-point numbers with 4096 to the pixel; the picture's x is in whole
// pixels.
constexpr s32 kOne = 4096;

// Any nonzero comparison result becomes 1, so the two captures can be added up and returned as the
// exit code.
int Capture(test::SceneWindow &scene, const char *name)
{
    return scene.Compare(__FILE__, name) != 0;
}

TEST(FieldCutInScreenshot, ThePictureRestsInTheOpenBandAndTheBandClosesTo88To104)
{
    test::TempDir dir;
    // The window runs in a child process, whose failed checks would not reach this one. It
    // therefore reports through its exit code, with 90 for no window and 91 for no cut-in, and
    // through printed lines.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, {});
        test::WriteFieldCutInArchive();
        const CreatureRecord creature = test::MakeCreature({ 25 });
        test::WriteCutInPicture(creature);
        if (!scene.OpenWindowOn(test::HomeFieldDataTree())) {
            return 90;
        }
        scene.RunUntilOpen(60);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        FieldCutIn *cutIn = FieldCutIn_Start(scene.field, 0, &creature, 0);
        if (cutIn == nullptr) {
            return 91;
        }
        int cryStep = -1;
        for (int i = 0; i < 200 && !(cutIn->step == 8 && cutIn->frames == 3); ++i) {
            // The step is read before the frame because the frame that starts the cry also moves
            // on to step 8. Read afterwards, it would give 8 instead of 7.
            const u32 before = cutIn->step;
            scene.Frame();
            if (cryStep < 0 && cutIn->cryFrame != 0) {
                cryStep = static_cast<int>(before);
            }
        }
        u32 drawn = 0;
        const u32 made = FieldCutInGraphics_CountSprites(cutIn->graphics, &drawn);
        std::printf("cry in step %d, picture at %d, sprites %u\n", cryStep, cutIn->picture.x, made);
        int failures = Capture(scene, "cut_in_picture_at_rest.png");

        // 84 is four pixels short of the final top edge of 88, so the wait ends while step 10 is
        // still closing the band.
        for (int i = 0; i < 200 && !(cutIn->step == 10 && cutIn->window.top >= 84 * kOne); ++i) {
            scene.Frame();
        }
        failures += Capture(scene, "cut_in_band_closed.png");
        // These values are printed after the capture, by which time the parent expects 88-104 and
        // step 11.
        std::printf("closed %d-%d step %u\n", cutIn->window.top / kOne, cutIn->window.bottom / kOne, cutIn->step);
        for (int i = 0; i < 20 && !FieldCutIn_IsDone(cutIn); ++i) {
            scene.Frame();
        }
        std::printf("done %d\n", FieldCutIn_IsDone(cutIn) ? 1 : 0);
        FieldCutIn_End(cutIn);
        std::printf("failures %d\n", failures);
        // The lines must leave the buffer before the child ends, or the parent may not find them.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The texts searched for must match the formats printed above, so change both together.
    EXPECT_NE(child.output.find("cry in step 7, picture at 128, sprites 28"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("closed 88-104 step 11"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("done 1"), std::string::npos) << child.output;
}

} // namespace
