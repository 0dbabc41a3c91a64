// Two players walk from the plaza onto footprint board A's entrance, each a
// process of its own running the lobby's screens through the
// sub-application manager: the plaza's attraction exit enters the board's
// sub-room and ends the room with exit code 6, the manager starts the board,
// each player stamps once and sees the other's stamp and plate; a mover of
// player 0's drags eleven settling stamps of both into its chain and both
// boards flash and run a board effect; then each leaves by the exit
// button's yes and comes back to the plaza in front of the entrance.
#include "plaza_room_players.h"

#include "game/plaza_footprint/footprint_board.h"
#include "game/plaza_footprint/footprint_field.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "reg/reg_input.h"
#include "support/footprint_board_archive.h"
#include "support/online_service.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using room_net::CellOf;
using room_net::RoomPlayer;

constexpr u32 kStep = 0;
const s32 kUsers[2] = { 750, 751 };
constexpr u32 kBoardAEntrance = 6;
constexpr u32 kFootprintBank = 650;

bool Touch(RoomPlayer &r, u16 x, u16 y)
{
    r.p.touchX = x;
    r.p.touchY = y;
    r.p.touch = true;
    const bool ok = r.Frame();
    r.p.touch = false;
    return ok && r.Frame();
}

bool Pause(RoomPlayer &r, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    return r.Until([until] { return std::chrono::steady_clock::now() >= until; }, ms + 2000);
}

int Visit(test::PlazaPlayer &p)
{
    RoomPlayer r(p);
    const u32 entrance = CellOf(room_net::kOwnColumn, room_net::kOwnRow + 1);
    r.cells[(room_net::kOwnRow + 1) * PLAZA_MAP_WIDTH + room_net::kOwnColumn] =
        room_net::MapCell(0, kBoardAEntrance, 0);
    r.banks[kFootprintBank] = test::FootprintBoardBank();
    CHECK(r.OpenLobby(11, { room_net::kOwnColumn, static_cast<u16>(room_net::kOwnRow - 1), GRID_DIR_DOWN, 3, 0 }));
    const s32 other = p.others[0];

    // Down onto the entrance: the plaza ends into board A.
    for (int i = 0; i < 120 && r.Screen() == LOBBY_SUBAPP_PLAZA && r.Cell(r.Own()) != entrance; i++) {
        CHECK(r.Frame(SIM_KEY_DOWN));
    }
    CHECK(r.Until([&] { return r.Screen() == LOBBY_SUBAPP_FOOTPRINT_A; }, 10000));
    CHECK(LobbyClient_FindUserInSubRoom(p.userId) >= 0);
    CHECK(LobbySystem_GetOwnProfile(p.lobby)->status == 5);
    std::printf("player %d: walked into board A\n", p.userId);
    FootprintBoard *board = nullptr;
    CHECK(r.Until([&] {
        board = FootprintBoard_GetRunning();
        return board != nullptr && board->state == FOOTPRINT_STATE_PLAY;
    }));
    CHECK(board->board == 0);
    CHECK(r.Until([&] {
        bool seen = false;
        for (s32 user : board->slotUsers) {
            seen = seen || user == other;
        }
        return seen && board->ownMarkerSlot >= 0;
    }));
    // The other's board takes messages once it runs.
    CHECK(Pause(r, 2000));
    CHECK(Touch(r, p.index == 0 ? 60 : 180, 80));
    CHECK(FootprintBoard_CountStamps(&board->field) >= 1);
    const s32 otherSlot = LobbyClient_FindUserInSubRoom(other);
    const s32 ownSlot = LobbyClient_FindUserInSubRoom(p.userId);
    CHECK(otherSlot >= 0 && otherSlot < 8 && ownSlot >= 0 && ownSlot < 8);
    CHECK(r.Until([&] { return board->stampShown[otherSlot] != 0; }));
    std::printf("player %d: stamps %u, own plate kind %u, other's plate kind %u, players %u\n", p.userId,
        FootprintBoard_CountStamps(&board->field), board->lastKind[ownSlot], board->lastKind[otherSlot],
        board->field.playerCount);
    std::fflush(stdout);
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(p.index == 0 ? 1 : 0, kStep, 1, 30000));
    CHECK(Pause(r, 1500));

    // A chain of ten on both boards: player 0's mover, then eleven stamps
    // just right of it on its way (five of player 0's, six of player 1's
    // once the mover has come), all still settling when it sets off.
    if (p.index == 1) {
        CHECK(r.Until([&] {
            for (const FootprintStamp *stamp : board->field.stamps) {
                if (stamp != nullptr && stamp->record.x == 30 && stamp->record.y == 140) {
                    return true;
                }
            }
            return false;
        }));
    }
    bool flashed = false;
    u32 effect = 0;
    auto watch = [&] {
        flashed = flashed || board->field.flash.level != 0;
        effect = board->field.runningEffect != 0 ? board->field.runningEffect : effect;
    };
    for (u32 n = 0; n < 6; n++) {
        CHECK(Touch(r, p.index == 0 && n == 0 ? 30 : 44, 140));
        watch();
    }
    r.Until([&] {
        watch();
        return flashed && effect != 0;
    }, 15000);
    std::printf("player %d: chain flash %u effect %u\n", p.userId, flashed ? 1u : 0u, effect);
    std::fflush(stdout);
    CHECK(r.Until([&] { return board->field.runningEffect == 0; }, 10000));
    p.Publish(kStep, 2);
    CHECK(p.WaitFor(p.index == 0 ? 1 : 0, kStep, 2, 30000));

    // The exit button, yes: back to the plaza in front of the entrance.
    CHECK(Touch(r, 220, 170));
    CHECK(r.Until([&] { return board->state == FOOTPRINT_STATE_ANSWER; }, 3000));
    CHECK(Touch(r, 220, 60));
    CHECK(r.Until([&] { return FootprintBoard_GetRunning() == nullptr; }, 10000));
    CHECK(r.WaitInPlaza());
    const u32 back = r.Cell(r.Own());
    std::printf("player %d: back in the plaza at %u,%u\n", p.userId, back & 0xFFFF, back >> 16);
    CHECK(back != entrance);
    CHECK(LobbyClient_IsSubRoomLeft() == 1);
    p.Publish(kStep, 3);
    CHECK(p.WaitFor(p.index == 0 ? 1 : 0, kStep, 3, 30000));
    // The other is back in this plaza too, wandering at home.
    CHECK(r.Until([&] { return r.Wandering(r.otherSlot); }, 30000));
    std::printf("player %d: sees the other back\n", p.userId);
    p.Publish(kStep, 4);
    CHECK(p.WaitFor(p.index == 0 ? 1 : 0, kStep, 4, 30000));
    r.Close();
    return 0;
}

TEST(PlazaFootprintNet, TwoPlayersWalkIntoBoardAStampSeeBothStampsAndPlatesFlashOnAChainAndComeBack)
{
    const test::PlazaPlayersPorts ports { 30160, 30161, 30162 };
    test::OnlineService service(test::PlazaServiceArgs(ports));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1] };
    config.kinds = { 25, 133 };
    // Player 0's stamps zigzag right once settled (nature 6), player 1's
    // grow where they stand (nature 8).
    config.personalities = { 6, 8 };
    config.timeoutSeconds = 180;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Visit);
    room_net::PrintPlayerLines(players);
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": walked into board A"), std::string::npos) << r.output;
        const std::string kinds = i == 0 ? "own plate kind 25, other's plate kind 133" : "own plate kind 133, other's plate kind 25";
        EXPECT_NE(r.output.find(own + ": stamps 2, " + kinds + ", players 2"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": back in the plaza at 27,8"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": sees the other back"), std::string::npos) << r.output;
        // The flash and then an effect (1-10) on each board.
        const std::string flash = own + ": chain flash 1 effect ";
        const size_t chain = r.output.find(flash);
        ASSERT_NE(chain, std::string::npos) << r.output;
        const int effect = std::atoi(r.output.c_str() + chain + flash.size());
        EXPECT_GE(effect, 1) << r.output;
        EXPECT_LE(effect, 10) << r.output;
    }
}

} // namespace
