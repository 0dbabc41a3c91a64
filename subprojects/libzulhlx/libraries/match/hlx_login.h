#pragma once
// Logging in to the online service in two stages: the account sign-in
// (auth/hlx_auth.h) gives a token and a challenge, with which the kit's
// presence client connects. A first login of a user record registers the
// unique nick of its pseudo login id on the profile, which then becomes the
// record's authenticated login id. Failures of the sign-in are tried again
// silently for 10 s; a presence connect unanswered for 60 s fails. A
// profile already named signs in again under a new player id, at most three
// times in one login; the fourth fails it (6, -60020).
//
// Main thread; the sign-in's own threads are only polled. Times come from
// HLXi_NowMs (settable for tests). Sources: hlx_login.cpp.
#include "auth/hlx_auth.h"
#include "kit/gp.h"
#include "zul/types.h"

inline constexpr u32 HLX_AUTH_WORK_SIZE = 8008;
inline constexpr u64 HLX_LOGIN_AUTH_RETRY_MS = 10'000;
inline constexpr u64 HLX_LOGIN_CONNECT_LIMIT_MS = 60'000;

enum HlxLoginState : u32 {
    HLX_LOGIN_IDLE = 0,
    HLX_LOGIN_REMOTE_AUTH = 1,
    HLX_LOGIN_CONNECT = 2,
    HLX_LOGIN_CONNECT_FIRST = 3,
    HLX_LOGIN_REGISTER_NICK = 4,
    HLX_LOGIN_DONE = 5,
};

using HlxLoginDoneFn = void (*)(u32 errorClass, s32 profileId, void *param);

struct HlxLoginControl {
    GpConnection **presenceRef;
    u32 state;
    s32 productId;
    u32 gameCode;
    const u16 *screenNameRef;
    HlxLoginDoneFn doneCallback;
    void *doneParam;
    void *userRecord;
    void *authContext;
    u64 authStartTick; // milliseconds of HLXi_NowMs
    u32 connectPending;
    u64 connectStartTick;
    u8 loginId[12];
    char authToken[301];
    char authChallenge[9];
    char uniqueNick[21];
    GpConnectArg connectResult;
};

// The sign-in as the login drives it; tests put their own in.
struct HlxLoginAuthOps {
    u32 (*start)(const HlxAuthParams *params, void *workArea);
    s32 (*state)();
    void (*result)(HlxAuthResult *result);
    void (*cleanup)();
};
void HLXi_SetLoginAuthOps(const HlxLoginAuthOps *ops); // null: the sign-in of hlx_auth.h

u64 HLXi_NowMs();
void HLXi_SetClockForTests(u64 (*nowMs)());

void HLXi_SetupLogin(HlxLoginControl *login, void *userRecord, GpConnection **presenceRef, s32 productId,
    u32 gameCode, const u16 *screenNameRef, HlxLoginDoneFn done, void *param);
void HLXi_StartLogin();
void HLXi_ProcessLogin();
void HLXi_LoginFailed(u32 errorClass, s32 code);
// Maps a kit result of the login: 0 for none.
s32 HLXi_HandleLoginResult(GpResult result);
void HLXi_ShutdownLogin();
void *HLXi_GetLoginUserRecord();
u32 HLXi_GetLoginState();
u32 HLX_IsLoggedIn();
u32 HLX_GetAuthToken(const char **token, const char **challenge);
