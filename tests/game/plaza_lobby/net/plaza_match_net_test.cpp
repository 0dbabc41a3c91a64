// Three players of the plaza with the match context logged in, so that the
// recruit's peer match is the game's own: A opens a ball toss recruit for
// three, B and C join, the anybody match under the recruit's key links the
// three, the owner's count of connected peers fills the record and every
// player sees it full; A closes and ends it and all let the match go.
#include "game/online/online_match.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"

#include "support/online_service.h"
#include "support/plaza_players.h"
#include "support/plaza_players_online.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s (match state %u, peers %u, joined %u)\n", __LINE__, #cond, \
                OnlineMatch_GetState(), OnlineMatch_GetConnectionCount(), LobbyClient_GetRecruitJoined(0)); \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u32 kBallToss = 0;
constexpr u32 kPlaces = 3;
constexpr u32 kJoined = 0;  // board slot: 1 once the player is in the recruit
constexpr u32 kStep = 1;    // board slot: the last step the player reached
const s32 kUsers[3] = { 710, 711, 712 };

bool AllReached(test::PlazaPlayer &p, s32 step)
{
    for (u32 i = 0; i < 3; i++) {
        if (!p.WaitFor(i, kStep, step, 60000)) {
            return false;
        }
    }
    return true;
}

int GatherAndMatch(test::PlazaPlayer &p)
{
    if (p.index == 0) {
        CHECK(LobbyClient_StartRecruit(kBallToss, kPlaces) == 1);
        CHECK(OnlineMatch_GetState() == ONLINE_MATCH_MATCHING);
        CHECK(LobbyClient_IsMatching() == 1);
    } else {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
        if (p.index == 2) {
            CHECK(p.WaitFor(1, kJoined, 1));
        }
        CHECK(LobbyClient_JoinRecruit(kBallToss) == 1);
        CHECK(OnlineMatch_GetState() == ONLINE_MATCH_MATCHING);
        CHECK(LobbyClient_IsMatching() == 0);
    }
    p.Publish(kJoined, 1);
    // The match, not the board, counts the players in: the owner writes
    // its peer count into the record the others read.
    CHECK(p.FramesUntil([&p] {
        return p.matchResult == ONLINE_MATCH_RESULT_MATCHED && OnlineMatch_GetConnectionCount() == kPlaces
            && LobbyClient_GetRecruitJoined(kBallToss) == kPlaces;
    }, 60000) || (std::printf("player %d: result %d\n", p.userId, p.matchResult), false));
    std::printf("player %d: matched as aid %d with %u peers, joined %u, state %u\n", p.userId,
        OnlineMatch_GetOwnAid(), OnlineMatch_GetConnectionCount(), LobbyClient_GetRecruitJoined(kBallToss),
        LobbyClient_GetRecruitState(kBallToss));
    std::fflush(stdout);
    CHECK(LobbyClient_GetRecruitState(kBallToss) == LOBBY_RECRUIT_STATE_FULL);
    CHECK(LobbyClient_GetRecruitFree(kBallToss) == 0);
    CHECK(LobbyClient_GetRecruitOwner() == kUsers[0]);
    p.Publish(kStep, 1);
    CHECK(AllReached(p, 1));
    if (p.index == 0) {
        LobbyClient_CloseRecruit();
    }
    CHECK(p.FramesUntil([] { return LobbyClient_IsRecruitClosed() == 1; }));
    p.Publish(kStep, 2);
    CHECK(AllReached(p, 2));
    if (p.index == 0) {
        LobbyClient_StopRecruit();
    }
    CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) == 0; }));
    LobbyClient_ResetMatch();
    std::printf("player %d: ended\n", p.userId);
    p.Publish(kStep, 3);
    // Nobody leaves the match before all are done with it.
    CHECK(AllReached(p, 3));
    return 0;
}

TEST(PlazaGatheringMatchNet, AFullRecruitsPlayersAreLinkedByTheRealMatch)
{
    const test::PlazaPlayersPorts ports { 30230, 30231, 30232 };
    test::OnlineService service(test::PlazaServiceArgs(ports, test::PlazaMatchServiceArgs()));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1], kUsers[2] };
    config.online = test::PlazaMatchOnline();
    config.timeoutSeconds = 150;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, GatherAndMatch);
    ASSERT_EQ(players.size(), 3u);
    for (u32 i = 0; i < 3; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find("with 3 peers, joined 3, state 2"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": ended"), std::string::npos) << r.output;
    }
    // One link id each, 0-2, whoever the match made its server.
    u32 aids = 0;
    for (const test::ChildResult &r : players) {
        const size_t at = r.output.find("matched as aid ");
        if (at != std::string::npos) {
            aids |= 1u << std::stoi(r.output.substr(at + 15, 1));
        }
    }
    EXPECT_EQ(aids, 7u);
}

} // namespace
