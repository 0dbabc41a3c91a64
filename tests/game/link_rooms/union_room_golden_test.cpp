// The union room in the real window: the player arrives from home, the
// played console's beacon shows over the link seam, and its owner's figure
// appears above the player. The upper screen is compared at the first
// frame the figure counts as shown.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/link_rooms/union_room_figures.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/union_room_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

s32 EnterTheRoom(FieldTask *task) {
  u32 *state = FieldTask_GetState(task);
  if (*state == 0) {
    ++*state;
    FieldTask_EnterLinkRoom(task);
    return 0;
  }
  return 1;
}

TEST(UnionRoomGolden, AVisitorsFigureAppearsAboveThePlayer) {
  test::TempDir dir;
  test::ChildResult child = test::ForkRun(
      [] {
        test::HostClock clock;
        clock.SetUtc(2026, 3, 14, 12, 0, 0);
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(),
                             test::SceneTexts()); // fonts, frames and texts
        if (!scene.OpenWindowOn(test::UnionRoomFieldDataTree())) {
          return 90;
        }
        UnionRoomVisitors_SetMapOps(UnionRoomFigures_GetMapOps());
        auto seam = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_IDLE);
        CommState_Destroy();
        const std::function<void()> host = scene.afterFrame;
        scene.afterFrame = [&] {
          seam->Frame();
          host();
        };
        scene.RunUntilOpen(60);
        FieldTask_Start(scene.field, EnterTheRoom, nullptr);
        auto visitors = [&] {
          return static_cast<UnionRoomVisitors *>(
              scene.field->unionRoomPlayers);
        };
        auto shown = [&] {
          return visitors() != nullptr && !FieldSystem_HasTask(scene.field) &&
                 visitors()->entries[0].display == VISITOR_SHOWN;
        };
        int frames = 0;
        while (!shown() && frames < 600) {
          scene.Frame();
          ++frames;
        }
        MapObject *figure = MapObjectManager_FindByLocalId(
            static_cast<MapObjectManager *>(scene.field->mapObjectManager), 1);
        std::printf("room %d shown %d figure %d at %d %d player %d %d\n",
                    scene.field->locationMode, shown() ? 1 : 0,
                    figure != nullptr &&
                            !MapObject_HasStatus(figure, MAP_OBJECT_HIDDEN)
                        ? 1
                        : 0,
                    figure != nullptr ? figure->x : -1,
                    figure != nullptr ? figure->z : -1,
                    PlayerAvatar_GetX(scene.Avatar()),
                    PlayerAvatar_GetZ(scene.Avatar()));
        const int failures =
            scene.Compare(__FILE__, "union_room_visitor.png") != 0;
        std::printf("graphics from the appearance %d\n",
                    figure != nullptr &&
                        figure->graphicsId == TrainerAppearance_Check(0) &&
                        figure->graphicsId != test::kUnionFigureMapGraphics);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        FieldSystem_CloseUnionRoom(scene.field);
        UnionRoom_Free(UnionRoom_GetCurrent());
        seam.reset();
        UnionRoomVisitors_SetMapOps(nullptr);
        return failures;
      },
      180);
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_NE(child.output.find("room 2 shown 1 figure 1 at 8 12 player 8 14\n"),
            std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("graphics from the appearance 1\n"),
            std::string::npos)
      << child.output;
}

} // namespace
