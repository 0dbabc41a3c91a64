// Battle-start transitions over the walking map in the real window. Each
// child opens the walking map, starts one transition and compares the
// picture the host composes at a step where the transition has changed it
// (per-line register changes never reach the host's picture; the line
// handlers are checked headless). The transition then runs to its done
// flag and leaves heap 4 as it found it.
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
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

class EncounterEffectScreenshot : public testing::TestWithParam<ShotCase> {};

TEST_P(EncounterEffectScreenshot, TheHostPictureMidTransition)
{
    test::TempDir dir;
    const ShotCase c = GetParam();
    test::ChildResult child = test::ForkRun([c] { return PlayAndCompare(c); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// 1: the camera lunging in at the slide-out; 3: the white flash at its peak;
// 7: the corner wipe halfway; 9: the columns painted; 11: the tile fall
// halfway. With the effect sprites: 6 the growing spinning pair, 7 the pair
// crossing, 8 the pair fading in, 9 the sprites rising through their
// columns, 10 the falling sprite, 11 the dropping sprites.
const ShotCase kShots[] = {
    { 1, 36, "strip_split_bright.png" },
    { 3, 9, "wave_wipe_bright.png" },
    { 7, 41, "spin_cross_bright.png" },
    { 9, 44, "slash_columns_bright.png" },
    { 11, 62, "tile_fall_bright.png" },
    { 6, 38, "spin_split_sprites.png" },
    { 7, 30, "spin_cross_sprites.png" },
    { 8, 30, "spin_fade_sprites.png" },
    { 9, 36, "slash_columns_sprites.png" },
    { 10, 35, "falling_spin_sprites.png" },
    { 11, 29, "tile_fall_sprites.png" },
};

void PrintTo(const ShotCase &c, std::ostream *os)
{
    *os << c.golden;
}

INSTANTIATE_TEST_SUITE_P(Shots, EncounterEffectScreenshot, testing::ValuesIn(kShots),
    [](const testing::TestParamInfo<ShotCase> &info) {
        const std::string name = info.param.golden;
        std::string id = "Transition" + std::to_string(info.param.index);
        for (char c : name.substr(0, name.find('.'))) {
            id += c == '_' ? '\0' : c;
        }
        id.erase(std::remove(id.begin(), id.end(), '\0'), id.end());
        return id;
    });

} // namespace
