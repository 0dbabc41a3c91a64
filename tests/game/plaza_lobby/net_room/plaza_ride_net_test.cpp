// The finale across two processes, from the room's own timetable: the
// service's schedule locks the room a second after it opens and prepares
// the finale two seconds later. A walks onto a boarding cell, a ride picks
// it up, B sees A fly onto its seat and ride along, and A leaves the plaza
// at the end of the run through the exit screen, which ends its lobby.
#include "plaza_room_players.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_rides.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "reg/reg_input.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using room_net::CellOf;
using room_net::RoomPlayer;

constexpr u32 kStep = 0;
const s32 kUsers[2] = { 740, 741 };
constexpr u32 kBoardingAttribute = 34;
constexpr u32 kRiding = 10; // the own status on a ride
constexpr u32 kEventFinale = 18;
constexpr u32 kEventClose = 19;

// getSchedule's reply: status 0, then the image (lock delay 1 s, the
// finale 2 s after the lock, the closing far away).
std::string ScheduleReply()
{
    std::string reply(4, '\0');
    std::string image(16, '\0');
    image[0] = 1;
    image[14] = 2;
    auto record = [&image](u32 time, u32 event) {
        for (u32 v : { time, event }) {
            for (int i = 0; i < 4; i++) {
                image.push_back(static_cast<char>(v >> (8 * i)));
            }
        }
    };
    record(2, kEventFinale);
    record(3600, kEventClose);
    return reply + image;
}

int Ride(RoomPlayer &r)
{
    test::PlazaPlayer &p = r.p;
    CHECK(r.Until([&] { return LobbySystem_IsFinaleOn(p.lobby) != 0; }, 30000));
    std::printf("player %d: the finale is on\n", p.userId);
    const u32 boarding = CellOf(room_net::kOwnColumn, room_net::kOwnRow + 1);
    for (int i = 0; i < 120 && r.Cell(r.Own()) != boarding; i++) {
        CHECK(r.Frame(SIM_KEY_DOWN));
    }
    CHECK(r.Until([&] { return r.Routine(r.ownSlot) == &PlazaRide_Board; }, 3000));
    CHECK(r.Until([&] { return LobbyRides_FindSeat(p.lobby, r.ownSlot) >= 0; }, 3000));
    const s32 seat = LobbyRides_FindSeat(p.lobby, r.ownSlot);
    std::printf("player %d: waits for seat %d\n", p.userId, seat);
    p.Publish(kStep, 1);
    CHECK(r.Until([&] { return LobbySystem_GetOwnProfile(p.lobby)->status == kRiding; }, 60000));
    std::printf("player %d: rides\n", p.userId);
    p.Publish(kStep, 2);
    // Ridden to the end: the plaza ends with code 0 into the exit screen,
    // which ends the lobby's screens.
    CHECK(r.Until([&] { return r.Screen() == LOBBY_SUBAPP_LEAVE; }, 90000));
    std::printf("player %d: left the plaza at the end of the ride\n", p.userId);
    const bool running = r.Until([&] { return false; }, 30000);
    CHECK(!running && p.process == nullptr);
    std::printf("player %d: the exit screen ended the lobby\n", p.userId);
    p.Publish(kStep, 3);
    CHECK(p.WaitFor(1, kStep, 3, 30000));
    return 0;
}

int Watch(RoomPlayer &r)
{
    test::PlazaPlayer &p = r.p;
    CHECK(r.Until([&] { return r.Routine(r.otherSlot) == &PlazaVisitor_Ride; }, 90000));
    const s32 seat = LobbyRides_FindSeat(p.lobby, r.otherSlot);
    CHECK(seat >= 0);
    CHECK(PlazaRoom_IsTalkBlocked(r.Room(), r.otherSlot) == 1);
    std::printf("player %d: sees the other board seat %d\n", p.userId, seat);
    // Up and away, then on its seat as the ride moves.
    FixedVec3 at {};
    FixedVec3 model {};
    auto onSeat = [&] {
        PlazaRide_GetSeatPos(r.Room(), static_cast<u32>(seat), &at);
        PlazaPerson_GetModelPos(r.Other(), &model);
        // The rider trails its ride by a frame: within a frame's travel.
        return std::abs(model.x - at.x) <= (4 << 12) && std::abs(model.z - at.z) <= (4 << 12) && model.y >= at.y
            && model.y <= at.y + (6 << 12);
    };
    const bool seated = r.Until([&] {
        return r.Other() == nullptr || r.Routine(r.otherSlot) != &PlazaVisitor_Ride || onSeat();
    }, 90000) && r.Routine(r.otherSlot) == &PlazaVisitor_Ride;
    std::printf("player %d: seat at %d %d %d, the other at %d %d %d, A's step %d\n", p.userId, at.x, at.y, at.z,
        model.x, model.y, model.z, p.board->value[0][kStep].load());
    CHECK(seated);
    // Still riding on A's own screen, and carried along on B's.
    CHECK(p.board->value[0][kStep].load() == 2);
    const s32 from = model.x;
    for (int i = 0; i < 30; i++) {
        CHECK(r.Frame());
        CHECK(r.Other() != nullptr && onSeat());
    }
    std::printf("player %d: the seat carried the other %d units\n", p.userId, (from - model.x) >> 12);
    CHECK(model.x != from);
    std::printf("player %d: sees the other on its seat\n", p.userId);
    CHECK(p.WaitFor(0, kStep, 3, 120000));
    CHECK(r.Until([&] { return r.Other() == nullptr && r.Routine(r.otherSlot) == &PlazaVisitor_Watch; }, 30000));
    std::printf("player %d: the other is gone\n", p.userId);
    p.Publish(kStep, 3);
    return 0;
}

int Finale(test::PlazaPlayer &p)
{
    RoomPlayer r(p);
    r.cells[(room_net::kOwnRow + 1) * PLAZA_MAP_WIDTH + room_net::kOwnColumn] =
        room_net::MapCell(0, kBoardingAttribute, 0);
    CHECK(r.OpenLobby(11, { room_net::kOwnColumn, static_cast<u16>(room_net::kOwnRow - 1), GRID_DIR_DOWN, 3, 0 }));
    CHECK(LobbySystem_IsFinaleOn(p.lobby) == 0);
    const int result = p.index == 0 ? Ride(r) : Watch(r);
    r.Close();
    return result;
}

TEST(PlazaRideNet, APlayerRidesOutOnTheFinaleWhileTheOtherSeesItOnItsSeat)
{
    test::TempDir dir;
    const std::string reply = dir.file("schedule.bin");
    test::WriteFile(reply, ScheduleReply());
    const test::PlazaPlayersPorts ports { 30157, 30158, 30159 };
    test::OnlineService service(test::PlazaServiceArgs(ports, { "--lobby-web-reply", "getSchedule=" + reply }));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1] };
    config.timeoutSeconds = 280;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Finale);
    room_net::PrintPlayerLines(players);
    ASSERT_EQ(players.size(), 2u);
    for (const test::ChildResult &r : players) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    EXPECT_NE(players[0].output.find("rides"), std::string::npos) << players[0].output;
    EXPECT_NE(players[0].output.find("left the plaza at the end of the ride"), std::string::npos) << players[0].output;
    EXPECT_NE(players[0].output.find("the exit screen ended the lobby"), std::string::npos) << players[0].output;
    EXPECT_NE(players[1].output.find("sees the other on its seat"), std::string::npos) << players[1].output;
    EXPECT_NE(players[1].output.find("the other is gone"), std::string::npos) << players[1].output;
}

} // namespace
