// The fixture's service handle comes along with its sign-in; this file
// starts no service of its own.
#ifndef ZUL_ONLINE_SERVICE
#define ZUL_ONLINE_SERVICE "/nonexistent"
#endif
#include "support/plaza_players_online.h"

#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/online/online_match.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/system/memory/heap.h"
#include "support/online_link_game.h"

#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

namespace test {

namespace {

// The match context's heap, as the plaza's link asks for it.
constexpr u32 kMatchHeapSize = 181'248;
// Made by the parent before the fork: one console user id for all.
onlinetest::Records sRecords;

u32 GroupServiceType()
{
    return 29;
}
u32 Yes(u32)
{
    return 1;
}
u32 No(u32)
{
    return 0;
}
// A group service while no link layer is there: no voice chat starts (its
// stream needs the sound driver these processes do without).
const OnlineMatchLinkOps kLink { nullptr, nullptr, GroupServiceType, Yes, No };

void Prepare(u32 players)
{
    onlinetest::MakeRecords(&sRecords, players);
}

bool StartStack(u32 index)
{
    return onlinetest::StartOnlineParts(index);
}

bool LogIn(SaveData *save, u32 index, u32 players, const u8 *)
{
    onlinetest::FillRoster(save, index, players, sRecords);
    OnlineMatch_RegisterLink(&kLink);
    if (OnlineMatch_Init(save, HEAP_ID_APPLICATION, kMatchHeapSize, players) == 0xFFFFFFFF) {
        std::printf("player %u: no match context\n", index);
        return false;
    }
    s32 login = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((login = OnlineMatch_ConnectAndLogin()) == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    if (login != ONLINE_MATCH_RESULT_LOGGED_IN) {
        std::printf("player %u: match login %d\n", index, login);
        return false;
    }
    // A first login's profile is the caller's to save; nothing keeps it here.
    OnlineMatch_ClearRosterSaveRequest();
    return true;
}

s32 Step()
{
    return OnlineMatch_Exists() != 0 ? OnlineMatch_Update(0) : 0;
}

void LogOut(PlazaPlayer &player)
{
    if (OnlineMatch_Exists() == 0) {
        return;
    }
    OnlineMatch_RequestDisconnect(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (OnlineMatch_RequestDisconnect(1) == 0 && std::chrono::steady_clock::now() < end) {
        player.Frame();
    }
    OnlineMatch_Shutdown();
    OnlineMatch_SetLibraryForTests(nullptr);
}

const PlazaPlayersOnline kOnline { Prepare, StartStack, LogIn, Step, LogOut, onlinetest::kMaxPlayers };

// The link hands it to the lobby client's start once logged in.
u8 sLobbyProfile[LOBBY_PROFILE_SIZE];

bool StartLinkLobby(SaveData *save, u32 index, u32 players, const u8 *profile)
{
    onlinetest::FillRoster(save, index, players, sRecords);
    std::memcpy(sLobbyProfile, profile, sizeof sLobbyProfile);
    CommState_StartLobby(save, sLobbyProfile);
    if (CommState_GetState() != CommStateId::LobbyStart) {
        std::printf("player %u: the link's lobby did not start\n", index);
        return false;
    }
    return true;
}

// The main loop's link update: the states, the frame exchange, the sync points.
s32 StepLink()
{
    Comm_Update();
    return 0;
}

void LeaveLinkLobby(PlazaPlayer &player)
{
    if (CommState_Exists() == 0) {
        return;
    }
    CommState_LeaveLobby();
    player.FramesUntil([] { return CommState_Exists() == 0; }, 10000);
    OnlineMatch_SetLibraryForTests(nullptr);
}

const PlazaPlayersOnline kLinkOnline { Prepare, StartStack, StartLinkLobby, StepLink, LeaveLinkLobby,
    onlinetest::kMaxPlayers, true, true };

} // namespace

const PlazaPlayersOnline *PlazaMatchOnline()
{
    return &kOnline;
}

const PlazaPlayersOnline *PlazaLinkOnline()
{
    return &kLinkOnline;
}

std::vector<std::string> PlazaMatchServiceArgs()
{
    std::vector<std::string> args { "--presence", std::to_string(matchtest::kPresence) };
    for (u32 i = 0; i < onlinetest::kMaxPlayers; i++) {
        const std::string letter(1, static_cast<char>('a' + i));
        args.insert(args.end(), { "--presence-token", "tok-" + letter + "=account-" + letter });
    }
    args.insert(args.end(), { "--master", std::to_string(matchtest::kMasterPort), "--natneg",
        std::to_string(onlinetest::kNatPort), "--master-own-public", "1" });
    return args;
}

} // namespace test
