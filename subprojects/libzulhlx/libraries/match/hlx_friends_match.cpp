#include "hlx_friends_match.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "base/hlx_user_record.h"
#include "hlx_internet.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

HlxFriendsMatchControl *sControl = nullptr;
char sGameName[256];
char sSecretKey[256];
u32 sBuddyCommands = 0;

constexpr u64 kPresencePaceMs = 300;

void CopyCut(char *out, const char *text)
{
    std::strncpy(out, text == nullptr ? "" : text, 255);
    out[255] = '\0';
}

void LoginDone(u32 errorClass, s32 profileId, void *)
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr) {
        return;
    }
    if (errorClass != 0) {
        HLXi_SetFriendsMatchState(HLX_FM_IDLE);
    } else {
        c->ownProfileId = profileId;
        HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
        c->processCount = 0;
        c->lastProcessTick = HLXi_NowMs();
    }
    if (c->loginCallback != nullptr) {
        c->loginCallback(errorClass, profileId, c->loginParam);
    }
}

void PresenceErrorCallback(GpConnection *, void *arg, void *)
{
    const auto *error = static_cast<const GpErrorArg *>(arg);
    if (error->errorCode == GP_ERROR_ALREADY_BUDDY || error->errorCode == GP_ERROR_NOT_BUDDY_MESSAGE
        || error->errorCode == GP_ERROR_NOT_BUDDY_DELETE) {
        return;
    }
    HLXi_HandlePresenceResult(GP_NETWORK_ERROR);
}

void PresenceMessageCallback(GpConnection *, void *arg, void *)
{
    const auto *message = static_cast<const GpMessageArg *>(arg);
    const char *command = HLXi_BuddyCommandOf(message->text);
    if (command == nullptr || sControl == nullptr) {
        return;
    }
    if (sControl->state == HLX_FM_MATCHING || sControl->state == HLX_FM_CONNECTED) {
        // Matchmaking reads the command once it exists.
        sBuddyCommands++;
    }
}

void IgnoreCallback(GpConnection *, void *, void *)
{
}

bool SetPresenceCallbacks(HlxFriendsMatchControl *c)
{
    struct Kind {
        GpCallbackKind kind;
        GpCallback callback;
    };
    const Kind kinds[] = { { GP_ERROR, PresenceErrorCallback }, { GP_RECV_BUDDY_MESSAGE, PresenceMessageCallback },
        { GP_RECV_BUDDY_REQUEST, IgnoreCallback }, { GP_RECV_BUDDY_STATUS, IgnoreCallback } };
    for (const Kind &k : kinds) {
        if (HLXi_HandlePresenceResult(gpSetCallback(c->presence, k.kind, k.callback, c)) != 0) {
            return false;
        }
    }
    return true;
}

void StepAvailability(HlxFriendsMatchControl *c)
{
    switch (GSIAvailableCheckThink()) {
    case GSI_AVAILABLE:
        if (HLXi_HandlePresenceResult(gpInitialize(&c->presence, c->login.productId)) != 0 || !SetPresenceCallbacks(c)) {
            return;
        }
        HLXi_SetFriendsMatchState(HLX_FM_LOGIN);
        HLXi_StartLogin();
        break;
    case GSI_UNAVAILABLE:
        HLXi_LoginFailed(3, -20110);
        break;
    case GSI_TEMPORARILY_UNAVAILABLE:
        HLXi_LoginFailed(4, -20101);
        break;
    default:
        break;
    }
}

// The presence is stepped every 300 ms once online, so that its buddy list
// arrives before the roster looks at it.
void PacePresence(HlxFriendsMatchControl *c)
{
    if (c->presence == nullptr || HLXi_NowMs() - c->lastProcessTick < kPresencePaceMs) {
        return;
    }
    c->processCount++;
    c->lastProcessTick = HLXi_NowMs();
    HLXi_HandlePresenceResult(gpProcess(c->presence));
}

} // namespace

void HLX_SetupFriendsMatch(HlxFriendsMatchControl *c, void *userRecord, s32 productId, const char *gameName,
    const char *secretKey, u32 recvSize, u32 sendSize, u8 *friendList, s32 friendCount)
{
    sControl = c;
    HLX_ClearError();
    std::memset(c, 0, sizeof *c);
    c->userRecord = userRecord;
    c->recvBufferSize = recvSize == 0 ? HLX_DEFAULT_BUFFER_SIZE : recvSize;
    c->sendBufferSize = sendSize == 0 ? HLX_DEFAULT_BUFFER_SIZE : sendSize;
    c->gameName = sGameName;
    c->secretKey = sSecretKey;
    c->friendList = friendList;
    c->friendCount = friendList == nullptr || friendCount < 0 ? 0 : friendCount;
    HLXi_SetupLogin(&c->login, userRecord, &c->presence, productId, HLX_GetGameCode(userRecord), c->screenName,
        LoginDone, c);
    CopyCut(sGameName, gameName);
    CopyCut(sSecretKey, secretKey);
    sBuddyCommands = 0;
}

u32 HLX_BeginLogin(const u16 *screenName, void *, HlxLoginCallback callback, void *param)
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr || screenName == nullptr || HLXi_IsError() != 0 || c->state != HLX_FM_IDLE) {
        return 0;
    }
    c->loginCallback = callback;
    c->loginParam = param;
    std::memset(c->screenName, 0, sizeof c->screenName);
    for (u32 i = 0; i < HLX_SCREEN_NAME_UNITS && screenName[i] != 0; i++) {
        c->screenName[i] = screenName[i];
    }
    if (HLX_GetInternetConnectStatus() == HLX_INTERNET_CONNECTED) {
        HLXi_SetFriendsMatchState(HLX_FM_AVAILABILITY);
        GSIStartAvailableCheck(c->gameName);
    } else {
        HLXi_LoginFailed(2, -60010);
    }
    return 1;
}

u32 HLX_StepFriendsMatch()
{
    HLX_ProcessInternetConnect();
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr || c->state == HLX_FM_IDLE) {
        return 0;
    }
    if (HLXi_IsError() != 0) {
        return HLX_GetLastErrorClass(nullptr);
    }
    switch (c->state) {
    case HLX_FM_AVAILABILITY:
        StepAvailability(c);
        break;
    case HLX_FM_LOGIN:
        HLXi_ProcessLogin();
        break;
    default:
        PacePresence(c);
        break;
    }
    return HLX_GetLastErrorClass(nullptr);
}

void HLX_ShutdownFriendsMatch()
{
    HlxFriendsMatchControl *c = sControl;
    if (c == nullptr) {
        return;
    }
    if (c->presence != nullptr) {
        for (GpCallbackKind kind : { GP_ERROR, GP_RECV_BUDDY_MESSAGE, GP_RECV_BUDDY_REQUEST, GP_RECV_BUDDY_STATUS }) {
            gpSetCallback(c->presence, kind, nullptr, nullptr);
        }
        gpDisconnect(c->presence);
        gpDestroy(&c->presence);
    }
    HLXi_ShutdownLogin();
    sControl = nullptr;
}

u32 HLXi_GetFriendsMatchState()
{
    return sControl != nullptr ? sControl->state : 0;
}

void HLXi_SetFriendsMatchState(u32 state)
{
    if (sControl != nullptr) {
        sControl->previousState = sControl->state;
        sControl->state = state;
    }
}

s32 HLXi_HandlePresenceResult(GpResult result)
{
    if (result == GP_NO_ERROR) {
        return 0;
    }
    struct Mapped {
        u32 errorClass;
        s32 detail;
    };
    static const Mapped kMap[] = { { 0, 0 }, { 9, -1 }, { 9, -2 }, { 6, -10 }, { 6, -20 } };
    const Mapped m = result > GP_NO_ERROR && result <= GP_SERVER_ERROR ? kMap[result] : Mapped { 0, 0 };
    const u32 state = HLXi_GetFriendsMatchState();
    if (state == HLX_FM_AVAILABILITY || (state == HLX_FM_LOGIN && HLXi_GetLoginState() == HLX_LOGIN_IDLE)) {
        HLXi_LoginFailed(m.errorClass, m.detail - 61000);
    } else if (state == HLX_FM_LOGIN) {
        // The login maps its own kit results.
    } else if (m.errorClass != 0) {
        HLXi_SetError(m.errorClass, m.detail - (state == HLX_FM_ROSTER ? 71000 : state == HLX_FM_MATCHING ? 81000 : 91000));
    }
    return result;
}

const char *HLXi_BuddyCommandOf(const char *text)
{
    if (text == nullptr || std::strncmp(text, "GPCM", 4) != 0) {
        return nullptr;
    }
    const char *at = text + 4;
    u32 version = 0;
    u32 digits = 0;
    while (*at >= '0' && *at <= '9') {
        if (++digits > 10) {
            return nullptr;
        }
        version = version * 10 + static_cast<u32>(*at - '0');
        at++;
    }
    if (digits == 0 || *at != 'v' || version != 3 || std::strncmp(at + 1, "MAT", 3) != 0) {
        return nullptr;
    }
    return at + 4;
}

u32 HLXi_CountBuddyCommandsForTests()
{
    return sBuddyCommands;
}

HlxFriendsMatchControl *HLXi_GetFriendsMatchControl()
{
    return sControl;
}
