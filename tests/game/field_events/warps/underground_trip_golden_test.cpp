// The trip down and back up in the real window, on a surface and an
// underground map of the test's own: the kit's question answered yes, the
// save, the trip, then the radar on the lower screen with the own marker
// and a news line about a player who arrived; and three frames after the
// underground is left, everything of it gone and the player back where
// the trip began.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/system/memory/heap.h"
#include "game/sound/sound.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_seam.h"
#include "support/underground_trip_tree.h"
#include "support/underground_trip_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

TEST(UndergroundTripGolden, DownWithTheKitTheRadarAndItsNewsThenUpAgain)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            const test::FieldDataTree tree = test::UndergroundTripTree();
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, test::UndergroundTripBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            if (!scene.OpenWindowOn(tree)) {
                return 90;
            }
            // The link plays alone on the seam; the flag lets it search.
            test::Seam() = {};
            UndergroundLink_Set(&test::kSeamLink);
            // The main loop's music and blend fades.
            const std::function<void()> host = scene.afterFrame;
            scene.afterFrame = [host] {
                Sound_Update();
                BlendFade_Update();
                host();
            };
            scene.RunUntilOpen(60);
            MapObject *player = PlayerAvatar_GetMapObject(scene.Avatar());
            player->x = 40;
            player->z = 200;
            const u32 heap3Before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
            FieldSystem_StartUndergroundTransfer(scene.field);
            auto until = [&](const std::function<bool()> &done, int limit) {
                int frames = 0;
                for (; !done() && frames < limit; ++frames) {
                    scene.Frame(frames % 2 == 0 ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_A });
                }
                return frames;
            };
            auto radar = [&] { return test::TripRadar(scene); };
            const int down = until([&] {
                return !FieldSystem_HasTask(scene.field) && radar() != nullptr
                    && radar()->state == UNDERGROUND_RADAR_RUNNING;
            }, 900);
            std::printf("down after %d frames: mode %d map %d visit %d heap33 %d\n", down, scene.field->locationMode,
                scene.field->location->mapId, UndergroundVisit_Get() != nullptr ? 1 : 0,
                Heap_Exists(UNDERGROUND_HEAP_ID) ? 1 : 0);
            if (radar() == nullptr) { return 3; }
            test::SeamPlayerArrives(1, "ANNA");
            for (int i = 0; i < 120; ++i) {
                scene.Frame();
            }
            std::printf("news printed %d own marker %d\n", radar()->tickerState == 2 ? 1 : 0,
                radar()->players[0].countdown > 0 ? 1 : 0);
            int failures = scene.Compare(__FILE__, "underground_radar.png") != 0;
            FieldSystem_StartUndergroundTransfer(scene.field);
            const int up = until([&] { return !FieldSystem_HasTask(scene.field); }, 900);
            std::printf("up after %d frames: mode %d map %d at %d %d\n", up, scene.field->locationMode,
                scene.field->location->mapId, PlayerAvatar_GetX(scene.Avatar()), PlayerAvatar_GetZ(scene.Avatar()));
            // The seam's link heap stands for the link's own, which its end
            // takes down a few frames later.
            if (Heap_Exists(15) && Heap_GetBlockCount(15) == 0) {
                Heap_Destroy(15);
            }
            std::printf("heap 3 before %u after %u\n", heap3Before, Heap_GetFreeSize(HEAP_ID_APPLICATION));
            std::printf("gone: visit %d heap33 %d radar %d record %d heap3 whole %d\n",
                UndergroundVisit_Get() == nullptr ? 1 : 0, Heap_Exists(UNDERGROUND_HEAP_ID) ? 0 : 1,
                scene.field->undergroundState == nullptr ? 1 : 0, Underground_IsActive() == 0 ? 1 : 0,
                Heap_GetFreeSize(HEAP_ID_APPLICATION) >= heap3Before ? 1 : 0);
            std::printf("failures %d\n", failures);
            std::fflush(stdout);
            UndergroundLink_Set(nullptr);
            return failures;
        },
        240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("mode 1 map 2 visit 1 heap33 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("news printed 1 own marker 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("mode 0 map 415 at 40 200\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("gone: visit 1 heap33 1 radar 1 record 1 heap3 whole 1\n"), std::string::npos)
        << child.output;
}

} // namespace
