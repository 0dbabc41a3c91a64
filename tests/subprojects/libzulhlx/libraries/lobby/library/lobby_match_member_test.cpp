// Who counts as a member of the player's online match: the own id and the
// first n profile ids of the match block, n being the running match's
// player count; nobody without a library context, a match or a block.
#include "library_fixture.h"

#include "match/hlx_friends_match.h"

namespace {

using namespace lobbylib;

TEST(LobbyMatchMember, TheOwnIdAndTheRunningMatchsPlayersCount)
{
    test::TempDir dir;
    auto service = StartService(dir, "");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        static HlxFriendsMatchControl control;
        static u8 user[64];
        HLX_SetupFriendsMatch(&control, user, HLX_PRODUCT_ID, "plaza", kSecret, 0, 0, nullptr, 0);
        control.match.profileIds[0] = 500;
        control.match.profileIds[1] = 601;
        control.match.profileIds[2] = 602;
        control.match.profileIds[3] = 603; // beyond the player count
        control.match.hostCount = 2;
        HLXi_SetFriendsMatchState(HLX_FM_CONNECTED);
        CHECK(HLX_GetMatchPlayerCount() == 3);
        CHECK(!ZVQ_LobbyIsMatchMember(&control, 601)); // no library context
        CHECK(Start(500, Profile(9)) == 0);
        struct Case {
            s32 id;
            bool member;
        };
        const Case cases[] = { { 500, true }, { 601, true }, { 602, true }, { 603, false }, { 0, false },
            { -1, false } };
        for (const Case &k : cases) {
            CHECK(ZVQ_LobbyIsMatchMember(&control, k.id) == k.member);
        }
        CHECK(!ZVQ_LobbyIsMatchMember(nullptr, 500));
        // Matching is not yet a running match.
        HLXi_SetFriendsMatchState(HLX_FM_MATCHING);
        CHECK(HLX_GetMatchPlayerCount() == 0);
        CHECK(!ZVQ_LobbyIsMatchMember(&control, 500) && !ZVQ_LobbyIsMatchMember(&control, 601));
        HLXi_SetFriendsMatchState(HLX_FM_CONNECTED);
        HLX_ShutdownFriendsMatch();
        CHECK(HLX_GetMatchPlayerCount() == 0 && !ZVQ_LobbyIsMatchMember(&control, 500));
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
