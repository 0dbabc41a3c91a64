// The special battles' transitions over the walking map in the real window.
// The host composes neither the capture nor display modes other than
// graphics, so the motion blur shows as the plain camera cut; the mosaic
// size is stored, not applied. Each child then runs the transition to its
// done flag and checks heap 4.
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/encounter_full_archive.h"
#include "support/encounter_trainer_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct EffectWalk : test::WindowWalkField {
    bool Open()
    {
        OpenWindow();
        if (!StartInWindow()) {
            return false;
        }
        return true;
    }

    int Compare(const char *name) { return test::WindowWalkField::Compare(__FILE__, name); }
};

struct ShotCase {
    u32 index;
    int frame;  // the transition's frame the golden shows
    const char *golden;
};

int PlayAndCompare(const ShotCase &c)
{
    test::FieldOverlayScope overlays;
    EffectWalk walk;
    if (!walk.Open()) {
        return 90;
    }
    walk.RunUntilOpen(60);
    test::WriteEncounterFullArchive();
    if (c.index <= 24) {
        test::WriteSpecialTrainerPalettes();
        test::WriteSpecialTrainerNames();
        test::WriteLetterFontArchive();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
    }
    // Past the map's fade-in, so the field shows at full brightness.
    for (int i = 0; i < 4; ++i) {
        walk.Frame();
    }
    const u32 blocks = Heap_GetBlockCount(ENCOUNTER_HEAP);
    s32 done = 0;
    EncounterEffect_Start(c.index, walk.field, &done);
    for (int frame = 1; frame < c.frame; ++frame) {
        walk.Frame();
    }
    int failures = walk.Compare(c.golden) != 0;
    int frames = c.frame + 1;
    for (; frames < 300 && done != 1; ++frames) {
        walk.Frame();
    }
    walk.Frame();
    std::printf("done %d after %d frames, heap 4 blocks %u of %u\n", done, frames, Heap_GetBlockCount(ENCOUNTER_HEAP),
                blocks);
    failures += done != 1 || Heap_GetBlockCount(ENCOUNTER_HEAP) != blocks;
    std::fflush(stdout);
    walk.Close();
    return failures;
}

class RareTransitionScreenshot : public testing::TestWithParam<ShotCase> {};

TEST_P(RareTransitionScreenshot, TheHostPictureMidTransition)
{
    test::TempDir dir;
    const ShotCase c = GetParam();
    test::ChildResult child = test::ForkRun([c] { return PlayAndCompare(c); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// 25: between camera keys 6 and 7; 26: the view widened near its end;
// 12: the portrait in colour beside the name over the darkened field;
// 27: sprites converging; 30: four sprites spreading; 28: the wedges half
// closed under the translucent bar; 20: the shake, the second burst of
// particles drawn by the 3D engine over the (uncaptured, so black) still.
const ShotCase kShots[] = {
    { 12, 85, "boss_portrait.png" },
    { 27, 40, "six_sprites.png" },
    { 30, 31, "four_way_split.png" },
    { 25, 45, "camera_cuts.png" },
    { 26, 54, "fov_zoom.png" },
    { 28, 67, "mosaic_wedges.png" },
    { 20, 80, "versus_shake.png" },
};

INSTANTIATE_TEST_SUITE_P(Shots, RareTransitionScreenshot, testing::ValuesIn(kShots),
    [](const testing::TestParamInfo<ShotCase> &info) { return "Transition" + std::to_string(info.param.index); });

} // namespace
