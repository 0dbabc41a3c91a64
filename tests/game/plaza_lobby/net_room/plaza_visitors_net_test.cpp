// Two players in one plaza, each a process of its own running the real
// plaza room over the lobby service: each sees the other drop in from above
// and wander; B touches its item button and A sees B's effect play; B walks
// into the world clock (the lobby's screens run under the sub-application
// manager) and A sees B stand at its spot; A walks against B and
// B's profile comes up on A's touch screen; B leaves and A sees it rise
// away.
#include "plaza_room_players.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "reg/reg_input.h"
#include "support/online_service.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using room_net::CellOf;
using room_net::RoomPlayer;

constexpr u32 kStep = 0; // board slot: the last step a player reached
const s32 kUsers[2] = { 720, 721 };
constexpr u32 kItem = 11;
constexpr u32 kWorldClockEntrance = 22;

// Drop in from above, then wander off the home cell.
int SeeArriveAndWander(RoomPlayer &r)
{
    CHECK(r.Until([&] { return r.Wandering(r.otherSlot); }));
    const u32 home = CellOf(room_net::HomeColumn(r.otherSlot), room_net::HomeRow(r.otherSlot));
    std::printf("player %d: the other dropped in (%d) at its home cell (%d)\n", r.p.userId,
        r.arrivedSlots[r.otherSlot], r.arrivalCell[r.otherSlot] == home ? 1 : 0);
    CHECK(r.Until([&] { return r.Wandering(r.otherSlot) && r.Cell(r.Other()) != home; }, 30000));
    std::printf("player %d: the other wanders\n", r.p.userId);
    std::fflush(stdout);
    return 0;
}

int Visit(test::PlazaPlayer &p)
{
    RoomPlayer r(p);
    // A's screens are pictures: the window opens with the fonts.
    r.window = p.index == 0;
    // The world clock's entrance right below the entry cell.
    r.cells[(room_net::kOwnRow + 1) * PLAZA_MAP_WIDTH + room_net::kOwnColumn] =
        room_net::MapCell(0, kWorldClockEntrance, 0);
    CHECK(r.OpenLobby(kItem, { room_net::kOwnColumn, static_cast<u16>(room_net::kOwnRow - 1), GRID_DIR_DOWN, 3, 0 }));
    const u32 other = p.index == 0 ? 1 : 0;
    CHECK(SeeArriveAndWander(r) == 0);
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(other, kStep, 1));

    // B uses its item through the touch button; A sees the effect play.
    if (p.index == 1) {
        // Back in the plaza the touch screen shows no page of its own yet:
        // X shows the own profile, X again the item page with its button.
        PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(r.Room());
        CHECK(PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_NONE);
        for (u32 page : { PLAZA_LOWER_PAGE_PROFILE, PLAZA_LOWER_PAGE_ITEM }) {
            CHECK(r.Frame(SIM_EXT_KEY_X));
            CHECK(r.Until([&] {
                return PlazaLowerScreen_GetPage(lower) == page
                    && PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE;
            }, 5000));
        }
        for (int i = 0; i < 30; i++) {
            CHECK(r.Frame());
        }
        const u32 started = PlazaRoom_GetItemEffectsStarted();
        p.touchX = 128;
        p.touchY = 96;
        p.touch = true;
        CHECK(r.Until([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 5000));
        p.touch = false;
        std::printf("player %d: used its item\n", p.userId);
        p.Publish(kStep, 2);
        CHECK(p.WaitFor(other, kStep, 2, 30000));
    } else {
        const u32 started = PlazaRoom_GetItemEffectsStarted();
        CHECK(r.Until([&] { return r.Routine(r.otherSlot) == &PlazaItemUse; }, 30000));
        CHECK(PlazaRoom_IsTalkBlocked(r.Room(), r.otherSlot) == 1);
        CHECK(r.Until([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 5000));
        std::printf("player %d: saw the other's item effect\n", p.userId);
        CHECK(r.Until([&] { return r.Wandering(r.otherSlot); }, 20000));
        CHECK(PlazaRoom_GetItemEffectsStarted() == started + 1);
        p.Publish(kStep, 2);
    }

    // B walks into the world clock: A sees it stand at the clock's spot.
    if (p.index == 1) {
        const u32 entrance = CellOf(room_net::kOwnColumn, room_net::kOwnRow + 1);
        for (int i = 0; i < 120 && r.Screen() == LOBBY_SUBAPP_PLAZA && r.Cell(r.Own()) != entrance; i++) {
            CHECK(r.Frame(SIM_KEY_DOWN));
        }
        CHECK(r.Until([&] { return r.Screen() == LOBBY_SUBAPP_WORLD_CLOCK; }, 10000));
        CHECK(LobbySystem_GetOwnProfile(p.lobby)->status == 7);
        std::printf("player %d: walked into the world clock\n", p.userId);
        p.Publish(kStep, 3);
        CHECK(p.WaitFor(other, kStep, 4, 40000));
        r.Close();
        std::printf("player %d: leaves\n", p.userId);
        return 0;
    }
    const u32 spot = CellOf(room_net::kClockColumn, room_net::kClockRow);
    CHECK(r.Until([&] {
        return r.Routine(r.otherSlot) == &PlazaVisitor_AtAttraction && r.Cell(r.Other()) == spot
            && PlazaPerson_GetRoutine(r.Other()) == PLAZA_ROUTINE_NONE
            && PlazaRoom_IsProfileBlocked(r.Room(), r.otherSlot) == 0;
    }, 30000));
    std::printf("player %d: the other stands at the world clock facing %u\n", p.userId,
        PlazaPerson_GetParam(r.Other(), GRID_PARAM_DIRECTION));
    CHECK(r.Cell(r.Own()) == CellOf(room_net::kOwnColumn, room_net::kOwnRow));

    // A walks against B: B's profile on the touch screen.
    PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(r.Room());
    bool shown = false;
    for (int i = 0; i < 240 && !shown; i++) {
        CHECK(r.Frame(SIM_KEY_LEFT));
        shown = PlazaRoom_GetProfileSlot(r.Room()) == r.otherSlot && PlazaRoom_IsProfilePageOn(r.Room()) != 0;
    }
    CHECK(shown);
    CHECK(r.Until([&] { return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_PROFILE; }, 5000));
    CHECK(r.Cell(r.Own()) == CellOf(room_net::kOwnColumn, room_net::kOwnRow));
    std::printf("player %d: shows the other's profile\n", p.userId);
    CHECK(r.Golden(__FILE__, "plaza_net_visitor_profile.png") == 0);
    p.Publish(kStep, 4);

    // B leaves the lobby: it rises away and the profile gives way.
    bool rising = false;
    CHECK(r.Until([&] {
        if (r.Other() != nullptr && PlazaPerson_GetRoutine(r.Other()) == PLAZA_ROUTINE_LEAVE_UP) {
            rising = true;
        }
        return r.Other() == nullptr;
    }, 40000));
    CHECK(rising);
    CHECK(r.Routine(r.otherSlot) == &PlazaVisitor_Watch);
    CHECK(r.Until([&] { return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_ITEM; }, 5000));
    std::printf("player %d: the other rose away\n", p.userId);
    r.Close();
    return 0;
}

TEST(PlazaVisitorsNet, TwoPlayersSeeEachOtherArriveWanderUseAnItemStandAtTheClockShowAProfileAndLeave)
{
    const test::PlazaPlayersPorts ports { 30151, 30152, 30153 };
    test::OnlineService service(test::PlazaServiceArgs(ports));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1] };
    config.timeoutSeconds = 180;
    config.prepare = [](u32 index) {
        if (index == 0) {
            room_net::OpenWindow();
        }
    };
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Visit);
    room_net::PrintPlayerLines(players);
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": the other dropped in (1) at its home cell (1)"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(own + ": the other wanders"), std::string::npos) << r.output;
    }
    EXPECT_NE(players[1].output.find("used its item"), std::string::npos) << players[1].output;
    EXPECT_NE(players[1].output.find("walked into the world clock"), std::string::npos) << players[1].output;
    const std::string &a = players[0].output;
    EXPECT_NE(a.find("saw the other's item effect"), std::string::npos) << a;
    EXPECT_NE(a.find("the other stands at the world clock facing 3"), std::string::npos) << a;
    EXPECT_NE(a.find("shows the other's profile"), std::string::npos) << a;
    EXPECT_NE(a.find("the other rose away"), std::string::npos) << a;
}

} // namespace
