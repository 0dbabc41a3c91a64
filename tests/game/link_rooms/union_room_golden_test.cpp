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
#include "support/union_panel_data.h"
#include "support/union_room_map.h"
#include "support/field_effect_archive.h"
#include "support/met_players_data.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/link/union/union_room_log.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "sim7/src/wm/wmsp_shared.h"
#include "support/input_registers.h"
#include "game/system/input/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// The map closes and opens again, as around a screen the room's scripts
// call.
s32 ReopenTheMap(FieldTask *task) {
  u32 *state = FieldTask_GetState(task);
  switch (*state) {
  case 0:
    FieldTask_CloseMap(task);
    break;
  case 1:
    FieldTask_OpenMap(task);
    break;
  default:
    return 1;
  }
  ++*state;
  return 0;
}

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

// A console of the room: its owner, name, gender and kind-0 greeting.
WmNetworkDescription Visitor(u8 mac, u32 id, std::initializer_list<u16> name, u8 gender, u16 greeting) {
  WmNetworkDescription parent{};
  WmSet16(parent.bytes, WM_ND_GAME_INFO_LENGTH, 16 + COMM_BEACON_SIZE);
  WmSet32(parent.bytes, WM_ND_GROUP_ID, COMM_GROUP_ID);
  parent.bytes[WM_ND_MAC + 5] = mac;
  parent.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_SIZE;
  u8 *info = parent.bytes + WM_ND_USER_INFO;
  info[COMM_BEACON_SERVICE] = static_cast<u8>(COMM_SERVICE_IDLE);
  info[COMM_BEACON_PARAMETER] = static_cast<u8>(CommState_GetServiceParam());
  info[COMM_BEACON_MEMBERS] = 1;
  std::memcpy(info + COMM_BEACON_TRAINER_ID, &id, 4);
  auto *trainer = reinterpret_cast<TrainerInfo *>(info + COMM_BEACON_PROFILE);
  trainer->id = id;
  trainer->gender = gender;
  u32 n = 0;
  for (u16 c : name) {
    trainer->name[n++] = c;
  }
  trainer->name[n] = 0xFFFF;
  const Sentence s{0, greeting, {PHRASE_WORD_NONE, PHRASE_WORD_NONE}};
  std::memcpy(info + COMM_BEACON_GREETING, &s, sizeof s);
  return parent;
}

// The lower screen's chat panel: the own greeting, then three visitors'
// greetings; the fourth entry brings the scrollbar, a tap on the up
// button shows the oldest three again and a row held by the pen sinks.
TEST(UnionRoomGolden, ThePanelLogsTheGreetingsScrollsAndARowSinksUnderThePen) {
  test::TempDir dir;
  test::ChildResult child = test::ForkRun(
      [] {
        test::HostClock clock;
        clock.SetUtc(2026, 3, 14, 12, 0, 0);
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {},
                             test::UnionPanelMessageBanks());
        test::WriteUnionPanelGraphics();
        if (!scene.OpenWindowOn(test::UnionRoomFieldDataTree())) {
          return 90;
        }
        UnionRoomVisitors_SetMapOps(UnionRoomFigures_GetMapOps());
        auto seam = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_IDLE);
        seam->SetBeaconsHidden(true); // the room's consoles are the test's
        CommState_Destroy();
        bool heard = false;
        const WmNetworkDescription visitors[] = {
            Visitor(0x51, 0x1001, {0x12B, 0x12C}, 1, 0),
            Visitor(0x52, 0x1002, {0x12D, 0x12E, 0x12F}, 0, 1),
            Visitor(0x53, 0x1003, {0x130}, 1, 3)};
        const std::function<void()> host = scene.afterFrame;
        scene.afterFrame = [&] {
          seam->Frame();
          if (heard) {
            for (const WmNetworkDescription &v : visitors) {
              CommWireless_OnParentSeen(&v);
            }
          }
          host();
        };
        scene.RunUntilOpen(60);
        FieldTask_Start(scene.field, EnterTheRoom, nullptr);
        auto panel = [&] {
          return static_cast<UnionPanel *>(scene.field->unionRoomPanel);
        };
        auto until = [&](const std::function<bool()> &done) {
          for (int frames = 0; !done() && frames < 600; ++frames) {
            scene.Frame();
          }
          return done();
        };
        const bool own = until([&] {
          return panel() != nullptr && panel()->step == UNION_PANEL_RUNNING &&
                 !FieldSystem_HasTask(scene.field) && panel()->log->count == 1;
        });
        heard = true;
        const bool four = until([&] {
          return panel()->log->count == 4 && panel()->redraw == 0;
        });
        std::printf("own %d four %d bar %d scroll %d\n", own ? 1 : 0,
                    four ? 1 : 0, panel() != nullptr ? panel()->scrollbarShown : -1,
                    panel() != nullptr ? panel()->scroll : -1);
        // The pen read from the auto-sampled register, as while the
        // touch sampling runs.
        Input_SetTouchAutoSampling(1);
        // The up button for one frame: one row back.
        test::SetTouch(240, 12, 1);
        scene.Frame();
        test::SetTouch(0, 0, 0);
        scene.Frame();
        std::printf("after up scroll %d\n", panel()->scroll);
        // Row 1 held: its press counter climbs to 5 and stays.
        test::SetTouch(100, 90, 1);
        const bool sunk = until([&] { return panel()->rows[1].press == 5; });
        scene.Frame();
        std::printf("sunk %d held %d row0 %d row2 %d\n", sunk ? 1 : 0,
                    panel()->held, panel()->rows[0].press,
                    panel()->rows[2].press);
        const int failures =
            scene.Compare(__FILE__, "union_room_panel.png") != 0;
        test::SetTouch(0, 0, 0);
        const bool risen = until([&] { return panel()->rows[1].press == 0; });
        std::printf("risen %d failures %d\n", risen ? 1 : 0, failures);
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
  EXPECT_NE(child.output.find("own 1 four 1 bar 1 scroll 1\n"), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("after up scroll 0\n"), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("sunk 1 held 1 row0 0 row2 0\n"), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("risen 1 failures 0\n"), std::string::npos)
      << child.output;
}

// A first meeting shows the figure plainly. When the slot's owner becomes
// a player that a met-players record lists, the figure leaves and comes
// back with the mark's second variant (a magenta square, shadow model 2
// of the test's effect archive), and the panel's row says through whom
// (the record owner's five-letter name). A player met before comes back
// with the first variant (a yellow square), its row names the player, and
// a tap on that row puts the balloon over the figure for 30 frames. The
// upper screens are compared while each mark (and the balloon) shows.
TEST(UnionRoomGolden, MetPlayersFiguresWearTheirMarkAndATapOnTheRowShowsTheBalloon) {
  test::TempDir dir;
  test::ChildResult child = test::ForkRun(
      [] {
        test::HostClock clock;
        clock.SetUtc(2026, 3, 14, 12, 0, 0);
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {},
                             test::UnionPanelMessageBanks());
        test::WriteUnionPanelGraphics();
        test::FieldDataTree tree = test::UnionRoomFieldDataTree();
        tree.fieldEffects = test::FieldEffectArchiveMembers();
        // Flat squares 2.0 above the ground, past the figure's sides.
        tree.fieldEffects[18] = test::ColouredSquareModel(10, 6 * 4096, 0x03FF);
        tree.fieldEffects[19] = test::ColouredSquareModel(10, 6 * 4096, 0x7C1F);
        if (!scene.OpenWindowOn(tree)) {
          return 90;
        }
        test::WriteMetPlayers(
            static_cast<u8 *>(SaveData_GetBlock(scene.field->saveData, 9)),
            {test::MetPlayerRecord(0x1001, {0x12B, 0x12C, 0x12D, 0x12E, 0x12F},
                                   1, {0x2002})});
        UnionRoomVisitors_SetMapOps(UnionRoomFigures_GetMapOps());
        auto seam = std::make_unique<test::LinkSeam>(0, COMM_SERVICE_IDLE);
        seam->SetBeaconsHidden(true);
        CommState_Destroy();
        const WmNetworkDescription stranger =
            Visitor(0x51, 0x3000, {0x130, 0x131}, 0, 1);
        const WmNetworkDescription known =
            Visitor(0x51, 0x2002, {0x132, 0x133, 0x134}, 0, 2);
        const WmNetworkDescription met =
            Visitor(0x51, 0x1001, {0x12B, 0x12C, 0x12D, 0x12E, 0x12F}, 1, 3);
        const WmNetworkDescription *heard = nullptr;
        const std::function<void()> host = scene.afterFrame;
        scene.afterFrame = [&] {
          seam->Frame();
          // Beacons on the air end each parent turn of the idle cycle, so
          // that the room scans again and hears the owner change.
          seam->AddBeacons(1);
          if (heard != nullptr) {
            CommWireless_OnParentSeen(heard);
          }
          host();
        };
        scene.RunUntilOpen(60);
        FieldTask_Start(scene.field, EnterTheRoom, nullptr);
        auto visitors = [&] {
          return static_cast<UnionRoomVisitors *>(
              scene.field->unionRoomPlayers);
        };
        auto panel = [&] {
          return static_cast<UnionPanel *>(scene.field->unionRoomPanel);
        };
        auto until = [&](const std::function<bool()> &done) {
          for (int frames = 0; !done() && frames < 600; ++frames) {
            scene.Frame();
          }
          return done();
        };
        const bool open = until([&] {
          return visitors() != nullptr && panel() != nullptr &&
                 panel()->step == UNION_PANEL_RUNNING &&
                 !FieldSystem_HasTask(scene.field) && panel()->log->count == 1;
        });
        auto entry = [&]() -> VisitorEntry & { return visitors()->entries[0]; };
        auto mark = [&] {
          PoolObject *object = UnionRoomFigures_GetEffectObject(entry().mark);
          return object != nullptr ? ObjectPool_GetObjectParameter(object) : 0;
        };
        // Owner changes: the old figure leaves before the new one shows.
        auto comeBack = [&](const WmNetworkDescription *beacon, u32 owner,
                            u32 logged) {
          heard = beacon;
          bool left = false;
          const bool back = until([&] {
            left = left || entry().display == VISITOR_LEAVING;
            return entry().display == VISITOR_SHOWN && entry().owner == owner &&
                   panel()->log->count == logged && panel()->redraw == 0;
          });
          return back && (owner == 0x3000 || left);
        };
        const bool first = comeBack(&stranger, 0x3000, 2);
        std::printf("open %d first %d mark %d\n", open ? 1 : 0, first ? 1 : 0,
                    mark());
        const bool through = comeBack(&known, 0x2002, 3);
        std::printf("through %d mark %d relation %d\n", through ? 1 : 0,
                    mark(), UnionRoomLog_Get(panel()->log, 2)->relation);
        int failures =
            scene.Compare(__FILE__, "union_room_known_figure.png") != 0;
        const bool direct = comeBack(&met, 0x1001, 4);
        const UnionRoomLogEntry *newest = UnionRoomLog_Get(panel()->log, 3);
        std::printf("direct %d mark %d relation %d\n", direct ? 1 : 0, mark(),
                    newest != nullptr ? newest->relation : -2);
        // The met player's greeting is the newest row.
        const u32 row = 3 - panel()->scroll;
        Input_SetTouchAutoSampling(1);
        test::SetTouch(100, static_cast<int>(64 * row + 30), 1);
        const bool balloon = until([&] { return entry().balloonShown == 1; });
        test::SetTouch(0, 0, 0);
        failures += scene.Compare(__FILE__, "union_room_met_figure.png") != 0;
        const bool gone = until([&] { return entry().balloonShown == 0; });
        std::printf("row %u balloon %d gone %d mark %d failures %d\n", row,
                    balloon ? 1 : 0, gone ? 1 : 0, mark(), failures);
        // A map change frees the effect pool while the entry keeps its mark:
        // the mark counts as gone, and the room goes on (the next owner, a
        // first meeting again, comes without one).
        FieldTask_Start(scene.field, ReopenTheMap, nullptr);
        const bool reopened = until([&] {
          return !FieldSystem_HasTask(scene.field) &&
                 FieldSystem_GetFieldEffects(scene.field) != nullptr;
        });
        const bool stale = entry().mark != nullptr && mark() == 0;
        const bool after = comeBack(&stranger, 0x3000, 4);
        std::printf("reopened %d stale %d after %d mark %d\n", reopened ? 1 : 0,
                    stale ? 1 : 0, after ? 1 : 0, mark());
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
  EXPECT_NE(child.output.find("open 1 first 1 mark 0\n"), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("through 1 mark 2 relation 0\n"),
            std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("direct 1 mark 1 relation 16\n"),
            std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("balloon 1 gone 1 mark 1 failures 0\n"),
            std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("reopened 1 stale 1 after 1 mark 0\n"),
            std::string::npos)
      << child.output;
}

} // namespace
