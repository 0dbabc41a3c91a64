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
#include "kit/gp.h"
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

struct HlxFriendsMatchControl {
    void *transportSocket;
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
    HlxLoginControl login;
    u8 *friendList;
    s32 friendCount;
    u32 processCount;
    u64 lastProcessTick;
};

void HLX_SetupFriendsMatch(HlxFriendsMatchControl *control, void *userRecord, s32 productId, const char *gameName,
    const char *secretKey, u32 recvSize, u32 sendSize, u8 *friendList, s32 friendCount);
// 1 when the login started (or failed at once, its callback already
// called); 0 without a name, with an error set or outside state 0.
u32 HLX_BeginLogin(const u16 *screenName, void *unused, HlxLoginCallback callback, void *param);
u32 HLX_StepFriendsMatch();
void HLX_ShutdownFriendsMatch();
u32 HLXi_GetFriendsMatchState();
void HLXi_SetFriendsMatchState(u32 state);
// Maps a kit presence result by the state; returns it.
s32 HLXi_HandlePresenceResult(GpResult result);
// The match command of a buddy message ("GPCM" version 3 "v" "MAT"
// command), or null.
const char *HLXi_BuddyCommandOf(const char *text);
// Buddy messages handed on as match commands (tests).
u32 HLXi_CountBuddyCommandsForTests();
HlxFriendsMatchControl *HLXi_GetFriendsMatchControl();
