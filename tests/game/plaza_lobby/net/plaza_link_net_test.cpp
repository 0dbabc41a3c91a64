// Three players of the plaza go online through the link's lobby states, as
// the plaza does: the link logs the match context in and runs the lobby
// client. A asks the link for a ball toss match (it opens the recruit), B
// and C ask for the same (they join it); the link's minigame room states
// take all three into the matched room with three connected, and each lets
// the match go back to the lobby.
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/online/online_match.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/client/lobby_rooms.h"

#include "support/online_service.h"
#include "support/plaza_players.h"
#include "support/plaza_players_online.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#define CHECK(cond)                                                                                           \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            std::printf("failed at line %d: %s (link state %d, match state %u, rooms %u, client %u, peers %u, joined %u)\n", \
                __LINE__, #cond, static_cast<int>(CommState_GetState()), OnlineMatch_GetState(),              \
                LobbyRooms_GetState(), LobbyClient_GetState(),                                                \
                OnlineMatch_GetConnectionCount(), LobbyClient_GetRecruitJoined(0));                           \
            std::fflush(stdout);                                                                              \
            return 1;                                                                                         \
        }                                                                                                     \
    } while (0)

namespace {

constexpr u32 kBallToss = 0;
constexpr u32 kJoined = 0; // board slot: 1 once the player asked for the match
constexpr u32 kStep = 1;   // board slot: the last step the player reached
const s32 kUsers[3] = { 720, 721, 722 };

bool AllReached(test::PlazaPlayer &p, s32 step, int limitMs = 60000)
{
    for (u32 i = 0; i < 3; i++) {
        if (!p.WaitFor(i, kStep, step, limitMs)) {
            return false;
        }
    }
    return true;
}

int ThroughTheLink(test::PlazaPlayer &p)
{
    CHECK(p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 30000));
    CHECK(CommState_GetLobbyRoomStep() == 0);
    if (p.index != 0) {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
        if (p.index == 2) {
            CHECK(p.WaitFor(1, kJoined, 1));
        }
    }
    CommState_JoinLobbyRoom(kBallToss);
    CHECK(CommState_GetLobbyRoomStep() == 1);
    CHECK(LobbyClient_GetActiveRecruit() == kBallToss);
    CHECK(LobbyClient_IsMatching() == (p.index == 0 ? 1u : 0u));
    p.Publish(kJoined, 1);
    // Three of four places: the match forms once its least wait is over.
    CHECK(p.FramesUntil([] { return CommState_GetLobbyRoomStep() == 2; }, 100000));
    CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitJoined(kBallToss) == 3; }, 10000));
    std::printf("player %d: in the room with %u connected, joined %u, free %u\n", p.userId,
        OnlineMatch_GetConnectionCount(), LobbyClient_GetRecruitJoined(kBallToss),
        LobbyClient_GetRecruitFree(kBallToss));
    std::fflush(stdout);
    CHECK(OnlineMatch_GetConnectionCount() == 3);
    p.Publish(kStep, 1);
    CHECK(AllReached(p, 1));
    CommState_LeaveLobbyRoom();
    CHECK(LobbyClient_GetActiveRecruit() == LOBBY_RECRUIT_NONE);
    CHECK(p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 30000));
    CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) == 0; }, 10000));
    std::printf("player %d: back in the lobby\n", p.userId);
    p.Publish(kStep, 2);
    CHECK(AllReached(p, 2));
    return 0;
}

TEST(PlazaGatheringMatchNet, ThreePlayersGoThroughTheLinksMinigameRoomStates)
{
    const test::PlazaPlayersPorts ports { 30233, 30234, 30235 };
    test::OnlineService service(test::PlazaServiceArgs(ports, test::PlazaMatchServiceArgs()));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1], kUsers[2] };
    config.online = test::PlazaLinkOnline();
    config.timeoutSeconds = 240;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, ThroughTheLink);
    ASSERT_EQ(players.size(), 3u);
    for (u32 i = 0; i < 3; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": in the room with 3 connected, joined 3, free 1"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(own + ": back in the lobby"), std::string::npos) << r.output;
    }
}

} // namespace
