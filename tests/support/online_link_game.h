#pragma once
// A game process that goes online as the game does, through the link's
// online states, the match context and the real online library, against
// tools/online-service on 127.0.0.1: the socket layer is started as for
// the online library's own tests, the account sign-in is scripted and the
// access point is taken as up (both have tests of their own). Player i of
// n signs in with token "tok-<letter i>", its user record is record i of
// the parent's table, and its friend list holds every other player in
// order (so player 0 is friend slot 0 of every other player).
//
// The parent makes the records and starts the service before forking;
// each forked player calls GoOnlineAs before starting the link.
#include "game/data/link/friend_roster.h"
#include "game/link/comm_state.h"
#include "game/online/online_match.h"
#include "game/online/online_match_library.h"
#include "game/system/save/save_data.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "subprojects/libzulhlx/libraries/match/match_fixture.h"

#include "kit/natneg.h"

#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

using namespace matchtest;

inline const u16 kNatPort = static_cast<u16>(kPresence + 19);
inline constexpr u32 kMaxPlayers = 4;
inline constexpr u32 kStatusSize = 36;

// The user records, made by the parent (one console user id for all).
struct Records {
    u8 bytes[kMaxPlayers][64];
};

inline u32 PlayerId(u32 i)
{
    return 111 * (i + 1);
}

inline void MakeRecords(Records *records, u32 n)
{
    for (u32 i = 0; i < n && i < kMaxPlayers; i++) {
        MakeRecord(records->bytes[i], PlayerId(i));
    }
}

// The service with presence, master and NAT negotiation.
inline std::unique_ptr<test::OnlineService> StartLinkService()
{
    return StartService({ "--master", std::to_string(kMasterPort), "--natneg", std::to_string(kNatPort),
        "--master-own-public", "1", "--presence-token", "tok-d=account-d" });
}

inline u32 InternetDone()
{
    return 1;
}
inline u32 InternetConnected()
{
    return HLX_INTERNET_CONNECTED;
}
inline void NoInternetInit(HlxInternetConnect *, u32, u32, u32) {}
inline void NoInternetStep() {}

inline OnlineMatchLibrary gLibrary;
inline u8 gStatus[32 * kStatusSize];

// The online parts of player i (socket layer, library, sign-in), before
// its link starts.
inline bool StartOnlineParts(u32 i)
{
    // Separate programs draw their own machine address; forked children
    // would share the parent's and draw the same random ports.
    SIM_GetOptions()->macAddr[5] = static_cast<u8>(0xA0 + i);
    if (StartStack() != 0) {
        return false;
    }
    NNSetServerAddress("127.0.0.1", kNatPort);
    gAuth.tokens = { std::string("tok-") + static_cast<char>('a' + i) };
    gLibrary = OnlineMatch_RealLibrary();
    gLibrary.initInternetConnect = NoInternetInit;
    gLibrary.connectInternetAsync = NoInternetStep;
    gLibrary.processInternetConnect = NoInternetStep;
    gLibrary.isInternetConnectDone = InternetDone;
    gLibrary.getInternetConnectStatus = InternetConnected;
    gLibrary.cleanupInternetConnect = NoInternetStep;
    OnlineMatch_SetLibraryForTests(&gLibrary);
    OnlineMatch_SetSecretKey("ab12cd");
    return true;
}

// Player i of n's user record and friend list in the save's roster.
inline void FillRoster(SaveData *save, u32 i, u32 n, const Records &records)
{
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    std::memcpy(FriendRoster_GetUserData(roster), records.bytes[i], 64);
    u32 k = 0;
    for (u32 j = 0; j < n; j++) {
        if (j != i) {
            LoginIdEntry(FriendRoster_GetFriendKey(roster, k++)->bytes, PlayerId(j));
        }
    }
}

// Both, with a fresh save: the save player i plays.
inline SaveData *GoOnlineAs(u32 i, u32 n, const Records &records)
{
    if (!StartOnlineParts(i)) {
        return nullptr;
    }
    SaveData *save = test::StartSaveContainer();
    if (save != nullptr) {
        FillRoster(save, i, n, records);
    }
    return save;
}

// Friend status polling, which the club's session turns on; once the
// context exists.
inline void PollFriends()
{
    OnlineMatch_SetFriendStatusBuffer(gStatus, kStatusSize);
}

// What the club's screens do while the link matches, for player own (each
// frame; joining is the caller's flag, kept between frames): a first
// login's roster save is let go (the club saves it), and every player but
// 0 joins player 0 (its friend slot 0) once it hosts; a join that its
// host's changing status abandoned is tried again.
inline void ClubJoinStep(u32 own, bool *joining)
{
    if (OnlineMatch_Exists() == 0) {
        return;
    }
    if (OnlineMatch_IsRosterSaveRequested() != 0) {
        OnlineMatch_ClearRosterSaveRequest();
    }
    if (own == 0 || CommState_Exists() == 0) {
        return;
    }
    switch (CommState_GetState()) {
    case CommStateId::MatchStart:
    case CommStateId::MatchRestart:
        *joining = false;
        break;
    case CommStateId::MatchClosed:
        *joining = false;
        CommState_RestartMatch();
        break;
    case CommStateId::Matching:
        if (!*joining && OnlineMatch_GetFriendState(0) == 6) {
            *joining = CommState_StartMatchWith(0) == 1;
        }
        break;
    default:
        break;
    }
}

// The sound driver behind its channel, as the program's start has it: the
// voice chat a pair's match starts hands it its stream. For a forked
// process whose fixture has no sound layer; one whose console already runs
// the inter-processor channel says so (a second channel's thread would run
// the same sound commands beside the first).
inline void StartSoundDriver(bool channelRunning = false)
{
    if (!channelRunning) {
        test::StartPxiChannelInChild();
    }
    SIM_ConnectSoundDriver();
    SND_Init();
}

} // namespace onlinetest
