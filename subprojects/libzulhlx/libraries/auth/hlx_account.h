#pragma once
// The online library's account front: signs the console in (hlx_auth.h)
// before the game's web features, in a context made from the library's
// allocator and freed once the sign-in has ended, and chooses the account
// server (test, development or release; the game takes release). A failed
// sign-in goes to the error register as class 2 with the sign-in's code
// (-20998 when that lies outside -20000..-29999), a context that cannot be
// made as class 9 -20100.
//
// Main thread; the sign-in runs on its own thread beneath.
// Sources: src/hlx_account.cpp.
#include "zul/types.h"

enum HlxAuthServer : u32 {
    HLX_AUTH_SERVER_TEST = 0,
    HLX_AUTH_SERVER_DEVELOPMENT = 1,
    HLX_AUTH_SERVER_RELEASE = 2,
};

enum HlxAccountAuthResult : u32 {
    HLX_ACCOUNT_NONE = 0,
    HLX_ACCOUNT_RUNNING = 2,
    HLX_ACCOUNT_SUCCEEDED = 3,
    HLX_ACCOUNT_FAILED = 4,
    HLX_ACCOUNT_ABORTED = 5,
};

inline constexpr s32 HLX_ACCOUNT_ERROR_NO_CONTEXT = -20100;
inline constexpr s32 HLX_ACCOUNT_ERROR_OUTSIDE = -20998;

// Every endpoint is the [Online] AuthUrl here: this system has one
// authentication service to point at. Other values are ignored.
void HLX_SelectAuthServer(u32 server);
u32 HLX_GetAuthServer();

// 1 when started; 0 (class 9) when the context cannot be made, or when a
// sign-in runs already.
u32 HLX_StartAccountAuth();
// HlxAccountAuthResult; results 3-5 free the context.
u32 HLX_ProcessAccountAuth();
void HLX_AbortAccountAuth();
// The last finished sign-in's code (0 before one).
s32 HLX_GetAccountAuthCode();
