// Three players of the plaza, each a process of its own over the real lobby
// service: A opens a ball toss recruit, B and C see it and join, every
// player sees the three joined and one place free, A closes it and all see
// it closed, A ends it and it is gone for all. The peer match that would
// link the three (the match master) is a stand-in here: it counts the
// players who joined through the shared board.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"

#include "lobby/lobby.h"
#include "support/online_service.h"
#include "support/plaza_players.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u32 kBallToss = 0;
constexpr u32 kJoined = 0; // board slot: 1 once the player is in the recruit
constexpr u32 kSawAll = 1; // board slot: 3 once the player saw three joined
const s32 kUsers[3] = { 700, 701, 702 };

test::PlazaBoard *sBoard = nullptr;
u32 sAsHost = 2;

u32 MatchStart(const char *, u32, u32 asHost, u32)
{
    sAsHost = asHost;
    return 1;
}
void MatchCallbacks(void (*)(s32, void *), void (*)(u32, void *)) {}
u32 MatchPeers()
{
    u32 n = 0;
    for (u32 i = 0; i < 3; i++) {
        n += sBoard->value[i][kJoined].load() != 0 ? 1 : 0;
    }
    return n;
}

const LobbyRecruitOps kOps { ZVQ_LobbyStartRecruit, ZVQ_LobbyUpdateRecruit, ZVQ_LobbyStopRecruit, MatchStart,
    MatchCallbacks, MatchPeers };

int Gather(test::PlazaPlayer &p)
{
    sBoard = p.board;
    LobbyClient_SetRecruitOpsForTests(&kOps);
    const s32 owner = kUsers[0];
    if (p.index == 0) {
        CHECK(LobbyClient_StartRecruit(kBallToss, 4) == 1);
        CHECK(sAsHost == 1);
        p.Publish(kJoined, 1);
    } else {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
        CHECK(LobbyClient_IsRecruitOpen(kBallToss) == 1);
        const u32 left = LobbyClient_GetRecruitTimeLeft(kBallToss);
        std::printf("player %d: sees the recruit, %u free, %u frames left\n", p.userId,
            LobbyClient_GetRecruitFree(kBallToss), left);
        CHECK(left > 0 && left <= LOBBY_RECRUIT_FRAMES);
        // B joins first, then C, as players stepping on the desk one by one.
        if (p.index == 2) {
            CHECK(p.WaitFor(1, kJoined, 1));
        }
        CHECK(LobbyClient_JoinRecruit(kBallToss) == 1);
        CHECK(sAsHost == 0);
        CHECK(LobbyClient_GetActiveRecruit() == kBallToss);
        p.Publish(kJoined, 1);
    }
    CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitJoined(kBallToss) == 3; }) ||
        (std::printf("player %d: joined %u\n", p.userId, LobbyClient_GetRecruitJoined(kBallToss)), false));
    std::printf("player %d: joined 3 free %u state %u\n", p.userId, LobbyClient_GetRecruitFree(kBallToss),
        LobbyClient_GetRecruitState(kBallToss));
    std::fflush(stdout);
    CHECK(LobbyClient_GetRecruitState(kBallToss) == LOBBY_RECRUIT_STATE_OPEN);
    p.Publish(kSawAll, 3);
    if (p.index == 0) {
        CHECK(p.WaitFor(1, kSawAll, 3) && p.WaitFor(2, kSawAll, 3));
        CHECK(LobbyClient_GetRecruitOwner() == owner);
        LobbyClient_CloseRecruit();
    }
    CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitState(kBallToss) == LOBBY_RECRUIT_STATE_CLOSED; }));
    CHECK(LobbyClient_IsRecruitClosed() == 1);
    std::printf("player %d: closed\n", p.userId);
    std::fflush(stdout);
    p.Publish(kSawAll, 4);
    if (p.index == 0) {
        CHECK(p.WaitFor(1, kSawAll, 4) && p.WaitFor(2, kSawAll, 4));
        LobbyClient_StopRecruit();
        LobbyClient_ResetMatch();
    }
    CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) == 0; }));
    if (p.index != 0) {
        LobbyClient_ResetMatch();
    }
    std::printf("player %d: gone\n", p.userId);
    p.Publish(kSawAll, 5);
    // Stay until all have seen the end, so nobody leaves the room first.
    for (u32 i = 0; i < 3; i++) {
        CHECK(p.WaitFor(i, kSawAll, 5));
    }
    LobbyClient_SetRecruitOpsForTests(nullptr);
    return 0;
}

// A closed recruit takes nobody more, and its owner leaving the lobby
// without ending it ends it for those still there.
int CloseThenLeave(test::PlazaPlayer &p)
{
    sBoard = p.board;
    LobbyClient_SetRecruitOpsForTests(&kOps);
    if (p.index == 0) {
        CHECK(LobbyClient_StartRecruit(kBallToss, 4) == 1);
        p.Publish(kJoined, 1);
        CHECK(p.WaitFor(1, kJoined, 1));
        CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitJoined(kBallToss) == 2; }));
        LobbyClient_CloseRecruit();
        CHECK(p.WaitFor(1, kSawAll, 1) && p.WaitFor(2, kSawAll, 1));
        // Gone without a word: the lobby client logs out in the harness.
        LobbyClient_SetRecruitOpsForTests(nullptr);
        std::printf("player %d: leaves\n", p.userId);
        return 0;
    }
    CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
    if (p.index == 1) {
        CHECK(LobbyClient_JoinRecruit(kBallToss) == 1);
        p.Publish(kJoined, 1);
    }
    CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitState(kBallToss) == LOBBY_RECRUIT_STATE_CLOSED; }));
    if (p.index == 2) {
        CHECK(LobbyClient_JoinRecruit(kBallToss) == 0);
        CHECK(LobbyClient_GetActiveRecruit() == LOBBY_RECRUIT_NONE);
        std::printf("player %d: refused at a closed recruit\n", p.userId);
    }
    p.Publish(kSawAll, 1);
    CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) == 0; }, 30000));
    CHECK(LobbyClient_GetRecruitState(kBallToss) == LOBBY_RECRUIT_STATE_NONE);
    std::printf("player %d: gone with its owner\n", p.userId);
    LobbyClient_ResetMatch();
    LobbyClient_SetRecruitOpsForTests(nullptr);
    return 0;
}

TEST(PlazaGatheringNet, AClosedRecruitRefusesAJoinAndEndsWhenItsOwnerLeaves)
{
    const test::PlazaPlayersPorts ports { 29854, 29855, 29856 };
    test::OnlineService service(test::PlazaServiceArgs(ports));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1], kUsers[2] };
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, CloseThenLeave);
    ASSERT_EQ(players.size(), 3u);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_TRUE(players[i].exited && players[i].exitCode == 0) << players[i].output;
    }
    EXPECT_NE(players[2].output.find("refused at a closed recruit"), std::string::npos) << players[2].output;
    for (u32 i = 1; i < 3; i++) {
        EXPECT_NE(players[i].output.find("gone with its owner"), std::string::npos) << players[i].output;
    }
}

TEST(PlazaGatheringNet, ThreePlayersGatherForBallTossSeeItFullCloseAndEnd)
{
    const test::PlazaPlayersPorts ports { 29851, 29852, 29853 };
    test::OnlineService service(test::PlazaServiceArgs(ports));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1], kUsers[2] };
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Gather);
    ASSERT_EQ(players.size(), 3u);
    for (u32 i = 0; i < 3; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": in the room with all 2 others"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": joined 3 free 1 state 1"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": closed"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": gone"), std::string::npos) << r.output;
    }
}

} // namespace
