#pragma once
// The online library's connection and sign-in calls as the online screens
// make them (the link held for the web and let go, the access point, the
// account's sign-in, errors, the friends match ended, web traffic), in one
// record so tests can put scripted calls in their place. Each screen's own
// record starts with it.
#include "zul/types.h"

struct HlxApInfoRecord;
struct HlxInternetConnect;
struct SaveData;

struct OnlineConnectCalls {
    void (*startLink)(SaveData *save);
    void (*stopLink)();
    void (*initConnect)(HlxInternetConnect *context, u32 mode, u32 ignored, u32 priority);
    void (*selectAuthServer)(u32 server);
    void (*connectAsync)();
    void (*processConnect)();
    u32 (*isConnectDone)();
    u32 (*getConnectStatus)();
    u32 (*getApInfo)(HlxApInfoRecord *record);
    void (*cleanupConnect)();
    u32 (*startAccountAuth)();
    u32 (*processAccountAuth)();
    u32 (*getLastError)(s32 *code, u32 *handlingType);
    u32 (*clearError)();
    void (*shutdownFriendsMatch)();
    s32 (*processHttp)();
};
