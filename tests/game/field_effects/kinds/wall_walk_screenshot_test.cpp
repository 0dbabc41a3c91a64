// A wall walker of hand 0 in the real window: home with a 2 x 2 block of
// walls at (7-8, 7-8) (collision tiles; the floor draws no wall), the
// walker starting beside it at (6, 7) facing down. Its twelve steps take it
// once round the block, clear of the player at (4, 6) and home's people;
// the picture shows it back at its start, and the positions are printed
// per step.
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/home_window.h"
#include "support/land_data_builder.h"
#include "support/map_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u16 kCollision = 0x8000;

TEST(WallWalkScreenshot, AroundABlockOfWallsInTwelveSteps)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::HomeWindow home;
        home.Open();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::LandDataParts floor = test::CheckeredFloor();
        floor.heights = test::FlatHeightSection(8 * 4096);
        for (u32 z = 7; z <= 8; z++) {
            for (u32 x = 7; x <= 8; x++) {
                floor.attributes[z * 32 + x] = kCollision;
            }
        }
        tree.landData[10] = test::BuildLandData(floor);
        test::WriteFieldDataTree(tree);
        std::printf("init frames %d\n", home.OpenMap());
        auto *manager = static_cast<MapObjectManager *>(home.field.mapObjectManager);
        ObjectEvent event {};
        event.localId = 3;
        event.graphicsId = 11;
        event.movementType = 63;
        event.scriptId = 102;
        event.direction = 1;
        event.rangeX = -1;
        event.rangeZ = -1;
        event.x = 6;
        event.z = 7;
        MapObject *walker = MapObjectManager_AddFromEvent(manager, &event, LOCATION_HOME.mapId);
        if (walker == nullptr) {
            std::printf("no walker\n");
            return 1;
        }
        s32 x = walker->x, z = walker->z;
        int steps = 0;
        for (int frame = 0; frame < 400 && steps < 12; frame++) {
            home.Frame();
            if (walker->x != x || walker->z != z) {
                x = walker->x;
                z = walker->z;
                steps++;
                std::printf("step %d at %d %d\n", steps, x, z);
            }
        }
        // Until the last step reaches the start's tile centre; then it
        // stands still for the picture.
        const s32 startZ = 7 * 0x10000 + 0x8000;
        for (int frame = 0; frame < 20 && walker->position.z < startZ; frame++) {
            home.Frame();
        }
        MapObject_PauseMovement(walker);
        std::printf("stopped at %d %d\n", walker->x, walker->z);
        std::printf("facing %d\n", walker->facingDirection);
        const int failures = home.Compare(test::GoldenPath(__FILE__, "wall_walker_round_the_block.png")) != 0;
        std::fflush(stdout);
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Down, then right along the bottom, up the right side, left along the top, down to the start.
    const char *path[] = { "step 1 at 6 8", "step 2 at 6 9", "step 3 at 7 9", "step 4 at 8 9", "step 5 at 9 9",
        "step 6 at 9 8", "step 7 at 9 7", "step 8 at 9 6", "step 9 at 8 6", "step 10 at 7 6", "step 11 at 6 6",
        "step 12 at 6 7" };
    for (const char *line : path) {
        EXPECT_NE(child.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
