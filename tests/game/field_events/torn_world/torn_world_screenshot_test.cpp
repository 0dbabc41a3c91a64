// Kind 9 in the real window on home (map 415) given a single layer: a floor,
// a wall beside it, a turn trigger and a camera trigger on one tile, and a
// flag box over the layer's objects. Holding right walks the player onto
// the trigger and on into the turn: the arc and the roll land the player on
// the wall while the camera swings. Pictures before the turn and after
// landing show the checked background of layer 2, the orbiting squares, the
// player and, after landing, the landing effect beside the player. The
// mode's black fog starts at depth 30,224 (of 32,767), beyond this one
// layer (its floor lies between about 22,950 and 28,830), so the floor shows
// unfogged as the handheld draws it: the fog darkens only far layers.
#include "game/field/player/player_avatar.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/gimmick_field.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u32 kHome = 415;
constexpr s32 kX = 6;
constexpr s32 kZ = 6;

struct TornWindow : test::InWindow<test::GimmickField> {
    bool Open()
    {
        OpenWindow();
        return StartInWindow();
    }

    void OpenTornLayer()
    {
        const s16 top = static_cast<s16>(Player()->y / 2);
        test::TornLayerRecord layer;
        layer.planes = {
            { 0, 0, { 0, static_cast<s16>(top - 1), 0, 8, 1, 20 }, 9 },
            { 1, 1, { kX + 1, top, 0, 0, 6, 20 }, 7 },
        };
        layer.turns = { { 3, { kX, top, kZ, 0, 0, 0 }, 1, 2, 0, 90, 12, 1, 0, 0, 1, 1 } };
        layer.cameras = { { { kX, top, kZ, 0, 0, 0 }, 8, 0, 0, 3, 6 } };
        // Two pieces of kind 0 behind a flag box at the trigger (pressing right there shows bit 1).
        layer.objects = test::TornObjectSection(0x3, { { 0, 0, kX - 2, top, kZ - 3 }, { 1, 0, kX + 2, top, kZ - 3 } },
            { { 1, 3, 1, { kX, top, kZ, 0, 0, 0 } } });
        test::WriteFieldEffectArchive(test::FieldEffectArchiveMembers());
        test::WriteTornWorldArchives({ test::TornDirectory({ { kHome, 0, 0, 0, 0 } }), test::TornLayerFile(layer) },
            { test::TornGrid(9, 21, 0x0001), test::TornGrid(7, 21, 0x0001) }, test::TornGraphicsMembers());
        ReopenWith(TORN_WORLD_GIMMICK_KIND);
    }
};

TEST(TornWorldScreenshot, HoldingRightWalksOntoTheTriggerAndTurnsOntoTheWall)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        TornWindow walk;
        if (!walk.Open()) {
            return 90;
        }
        walk.RunUntilOpen(60);
        walk.PutPlayer(kX - 1, kZ, 3);
        walk.OpenTornLayer();
        TornWorldSystem *system = TornWorld_Get(walk.field);
        if (system == nullptr) {
            return 91;
        }
        for (int i = 0; i < 10; ++i) {
            walk.Frame();
        }
        int failures = walk.Compare(__FILE__, "torn_world_before_turn.png") != 0;
        int frames = 0;
        while (!FieldSystem_HasTask(walk.field) && frames < 40) {
            walk.Frame({ SIM_BUTTON_RIGHT });
            ++frames;
        }
        std::printf("turn started %d at %d %d\n", FieldSystem_HasTask(walk.field) ? 1 : 0, walk.Player()->x,
            walk.Player()->z);
        std::printf("camera moving %u\n", system->camera.moving);
        for (frames = 0; frames < 60 && FieldSystem_HasTask(walk.field); ++frames) {
            walk.Frame();
        }
        for (int i = 0; i < 10; ++i) {
            walk.Frame();
        }
        std::printf("landed: orientation %u, plane %d, roll %d, camera x %u\n",
            PlayerAvatar_GetOrientation(walk.Avatar()), system->currentPlane,
            TornWorld_GetObjectRollAngle(walk.field, walk.Player()), system->camera.offsets[0]);
        failures += walk.Compare(__FILE__, "torn_world_on_the_wall.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        walk.Close();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("turn started 1 at 6 6\n"), std::string::npos) << out;
    EXPECT_NE(out.find("camera moving 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("landed: orientation 3, plane 1, roll 90, camera x 2048\n"), std::string::npos) << out;
}

} // namespace
