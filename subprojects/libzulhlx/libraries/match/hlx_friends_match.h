#pragma once
// The friends-match control: the online library's context once the console
// is on the internet. It owns the presence connection, logs the player in
// (hlx_login.h) and steps everything once per game frame. States: 0 idle,
// 1 availability check, 2 login, 3 online, 4 roster update, 5 matching,
// 6 connected. One control at a time; the caller owns it.
//
// Main thread; kit callbacks arrive from inside HLX_StepFriendsMatch.
// Sources: hlx_friends_match.cpp.
#include "hlx_login.h"
#include "hlx_roster.h"
#include "kit/gp.h"
#include "kit/gt2.h"
#include "zul/types.h"

inline constexpr s32 HLX_PRODUCT_ID = 10727;
inline constexpr char HLX_GAME_NAME[] = "zirbelxwqz";
inline constexpr u32 HLX_SCREEN_NAME_UNITS = 25;
inline constexpr u32 HLX_DEFAULT_BUFFER_SIZE = 8192;

enum HlxFriendsMatchState : u32 {
    HLX_FM_IDLE = 0,
    HLX_FM_AVAILABILITY = 1,
    HLX_FM_LOGIN = 2,
    HLX_FM_ONLINE = 3,
    HLX_FM_ROSTER = 4,
    HLX_FM_MATCHING = 5,
    HLX_FM_CONNECTED = 6,
};

using HlxLoginCallback = void (*)(u32 errorClass, s32 profileId, void *param);
using HlxUpdateServersCallback = void (*)(u32 errorClass, u32 changed, void *param);
using HlxServerMatchCallback = void (*)(u32 errorClass, u32 cancelled, u32 ownSide, u32 server, s32 friendIndex,
    void *param);

struct HlxFriendsMatchControl {
    GT2Socket transportSocket; // null until the login ends, and after a socket error
    u32 recvBufferSize;
    u32 sendBufferSize;
    GpConnection *presence;
    void *userRecord;
    u32 state;
    u32 previousState;
    u8 ownAid;
    u8 closingAll;
    u16 screenName[HLX_SCREEN_NAME_UNITS + 1];
    s32 ownProfileId;
    char *gameName;
    char *secretKey;
    HlxLoginCallback loginCallback;
    void *loginParam;
    HlxUpdateServersCallback updateServersCallback;
    void *updateServersParam;
    HlxServerMatchCallback serverMatchCallback;
    void *serverMatchParam;
    HlxLoginControl login;
    HlxRosterControl roster;
};

void HLX_SetupFriendsMatch(HlxFriendsMatchControl *control, void *userRecord, s32 productId, const char *gameName,
    const char *secretKey, u32 recvSize, u32 sendSize, u8 *friendList, s32 friendCount);
// 1 when the login started (or failed at once, its callback already
// called); 0 without a name, with an error set or outside state 0.
u32 HLX_BeginLogin(const u16 *screenName, void *unused, HlxLoginCallback callback, void *param);
u32 HLX_StepFriendsMatch();
// 0 with an error set or in states 0, 1, 2 and 4; else the roster update
// starts (state 4) and 1.
u32 HLX_BeginRosterUpdate(void *unused, HlxUpdateServersCallback done, void *doneParam, HlxFriendStatusFn status,
    void *statusParam, HlxFriendDeletedFn deleted, void *deletedParam);
// Only online (state 3) without error, else 0. A friend in server mode
// ("SCN" below "SCM" in its status text) is joined; otherwise the callback
// gets class 11 (no server) or 13 (full) and the control is back online.
u32 HLX_BeginServerJoin(s32 friendIndex, HlxServerMatchCallback callback, void *param, void *newClient,
    void *newClientParam);
void HLX_ShutdownFriendsMatch();
u32 HLXi_GetFriendsMatchState();
void HLXi_SetFriendsMatchState(u32 state);
// Maps a kit presence result by the state; returns it.
s32 HLXi_HandlePresenceResult(GpResult result);
// The transport socket on a random local port 49152-65535; 0 when one
// exists, else the kit's result (mapped by HLXi_HandleTransportResult).
s32 HLXi_CreateTransportSocket();
s32 HLXi_HandleTransportResult(GT2Result result);
s32 HLX_GetTransportSocketError();
// The match command of a buddy message ("GPCM" version 3 "v" "MAT"
// command), or null.
const char *HLXi_BuddyCommandOf(const char *text);
// Buddy messages handed on as match commands (tests).
u32 HLXi_CountBuddyCommandsForTests();
HlxFriendsMatchControl *HLXi_GetFriendsMatchControl();
