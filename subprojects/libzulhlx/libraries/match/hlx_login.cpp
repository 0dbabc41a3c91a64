/*
 * Drives one login at a time through a small state machine, which the caller steps with
 * HLXi_ProcessLogin after HLXi_SetupLogin and HLXi_StartLogin. The sign-in is polled until it
 * yields a token and a challenge; these go into the presence connect, whose callbacks move the
 * state on while gpProcess runs. A record without a profile takes a detour in which the unique
 * nick is written, read back and stored before the normal completion runs. Failures meet in
 * HLXi_LoginFailed, which records the error, tells the caller and returns the state to idle.
 */
#include "hlx_login.h"

#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_memory.h"
#include "base/hlx_random.h"
#include "base/hlx_user_record.h"
#include "hlx_friends_match.h"
#include "hlx_match.h"
#include "os/os_tick.h"

#include <cstring>
#include <new>

namespace {

// Points at the control block given to HLXi_SetupLogin; its storage stays with the caller. Null
// before setup and after HLXi_ShutdownLogin.
HlxLoginControl *sLogin = nullptr;
u64 (*sClock)() = nullptr;
const HlxLoginAuthOps *sAuth = nullptr;
// Sign-ins started again because the account's profile was already named.
// Each draws a new player id, which a working account server answers with
// another account; one that keeps giving a named profile would be asked for
// ever.
u32 sNamedRestarts = 0;
constexpr u32 kNamedRestartLimit = 3;

// Each attempt gets a fresh request record in the work area.
u32 RealStart(const HlxAuthParams *params, void *workArea)
{
    return HLXi_AuthStart(params, new (workArea) HlxHttpRequest());
}

const HlxLoginAuthOps kRealAuth { RealStart, HLXi_AuthGetState, HLXi_AuthGetResult, HLXi_AuthCleanup };

const HlxLoginAuthOps &Auth()
{
    return sAuth != nullptr ? *sAuth : kRealAuth;
}

// The sign-in's request record is larger on this host than the handheld's
// work area.
constexpr u32 kWorkSize = sizeof(HlxHttpRequest) > HLX_AUTH_WORK_SIZE ? sizeof(HlxHttpRequest) : HLX_AUTH_WORK_SIZE;

void *AuthAllocate(const char *, u32 size)
{
    return HLX_AllocAligned(0, size, 4);
}

void AuthFree(const char *, void *block, u32)
{
    HLX_Free(0, block);
}

bool HasAuthLoginId(const void *record)
{
    return HLX_CheckHasProfile(record) != 0;
}

const u8 *AuthLoginId(const void *record)
{
    return static_cast<const u8 *>(record) + HLX_USER_RECORD_AUTH_LOGIN_AT;
}

const u8 *PseudoLoginId(const void *record)
{
    return static_cast<const u8 *>(record) + HLX_USER_RECORD_PSEUDO_LOGIN_AT;
}

// Picks the id to sign in with, first match wins: the record's authenticated id, then an id left
// in the control by an earlier attempt, then the record's pseudo id if it is this console's own,
// then a new one. In the second case the user id is kept and only the player part is drawn again,
// which is how a restart after a named profile gets a different account.
void ChooseLoginId(HlxLoginControl *l)
{
    if (HasAuthLoginId(l->userRecord)) {
        std::memcpy(l->loginId, AuthLoginId(l->userRecord), sizeof l->loginId);
    } else if (HLXi_GetFriendEntryKind(l->loginId) == HLX_FRIEND_ENTRY_LOGIN_ID) {
        HlxRand64 rand;
        HLXi_Rand64Init(&rand, OS_GetTick());
        HLXi_CreateLoginIdEntry(l->loginId, HLXi_GetEntryUserId(l->loginId), HLXi_Rand64Next(&rand, 0));
    } else if (HLXi_IsOwnLoginId(PseudoLoginId(l->userRecord))) {
        std::memcpy(l->loginId, PseudoLoginId(l->userRecord), sizeof l->loginId);
    } else {
        HlxRand64 rand;
        HLXi_Rand64Init(&rand, OS_GetTick() ^ HLX_GetRandom(0));
        HLXi_CreateLoginIdEntry(l->loginId, HLXi_GetConsoleUserId(), HLXi_Rand64Next(&rand, 0));
    }
    HLXi_FormatUniqueNick(l->uniqueNick, HLXi_GetEntryUserId(l->loginId), l->gameCode, HLXi_GetEntryPlayerId(l->loginId));
}

// The game code and player id: the nick after its 9 user id characters.
void StartAuth(HlxLoginControl *l)
{
    HlxAuthParams params { l->screenNameRef, l->uniqueNick + 9, AuthAllocate, AuthFree };
    Auth().start(&params, l->authContext);
}

void StartRemoteAuth(HlxLoginControl *l)
{
    ChooseLoginId(l);
    if (l->authContext == nullptr) {
        l->authContext = HLX_AllocAligned(0, kWorkSize, 4);
    }
    if (l->authContext == nullptr) {
        HLXi_LoginFailed(HLX_ERROR_FATAL, -(HLX_ERROR_BASE_LOGIN + HLX_ERROR_DETAIL_MEMORY));
        return;
    }
    std::memset(l->authContext, 0, kWorkSize);
    // Taken here and not in StartAuth, so that silent retries share one time window instead of
    // each opening a new one.
    l->authStartTick = HLXi_NowMs();
    StartAuth(l);
}

void FreeAuth(HlxLoginControl *l)
{
    // The sign-in works inside authContext, so it has to be cleaned up before that block is freed.
    Auth().cleanup();
    if (l->authContext != nullptr) {
        HLX_Free(0, l->authContext);
        l->authContext = nullptr;
    }
}

void ConnectCallback(GpConnection *connection, void *arg, void *param);

void StartConnect(HlxLoginControl *l, u32 newState)
{
    // Time and pending flag are set before the call, so a callback that clears the flag is not
    // overwritten afterwards.
    l->connectStartTick = HLXi_NowMs();
    l->connectPending = 1;
    GpResult r = gpConnectPreAuthenticated(*l->presenceRef, l->authToken, l->authChallenge, 1, 0, ConnectCallback, l);
    // The state advances only on success. On a mapped error HLXi_LoginFailed has already set it to
    // idle, and writing newState then would revive a login that was reported as failed.
    if (HLXi_HandleLoginResult(r) == 0) {
        l->state = newState;
    }
}

void StepRemoteAuth(HlxLoginControl *l)
{
    s32 state = Auth().state();
    if (state == HLX_AUTH_DONE) {
        HlxAuthResult result {};
        Auth().result(&result);
        std::memcpy(l->authToken, result.token, sizeof l->authToken);
        std::memcpy(l->authChallenge, result.challenge, sizeof l->authChallenge);
        // The copies have a fixed length, so the last byte is forced to zero to keep both usable
        // as C strings.
        l->authToken[sizeof l->authToken - 1] = '\0';
        l->authChallenge[sizeof l->authChallenge - 1] = '\0';
        FreeAuth(l);
        // A record that already has a profile needs no nick registration and goes straight to the
        // plain connect.
        StartConnect(l, HasAuthLoginId(l->userRecord) ? HLX_LOGIN_CONNECT : HLX_LOGIN_CONNECT_FIRST);
        return;
    }
    if (state == HLX_AUTH_RUNNING) {
        return;
    }
    // Reached when the sign-in is neither done nor running. Up to and including 10000 ms after the
    // first start it is tried again; later its own result code is reported with class 2.
    if (HLXi_NowMs() - l->authStartTick > HLX_LOGIN_AUTH_RETRY_MS) {
        HlxAuthResult result {};
        Auth().result(&result);
        FreeAuth(l);
        HLXi_LoginFailed(2, result.code);
        return;
    }
    // A retry keeps the work area and the start time; StartAuth builds a new request record in the
    // same block.
    Auth().cleanup();
    StartAuth(l);
}

void StepConnect(HlxLoginControl *l)
{
    if (*l->presenceRef != nullptr) {
        // Its failures arrive through the presence error callback.
        gpProcess(*l->presenceRef);
    }
    // gpProcess can run callbacks that end this login, so sLogin is compared before l is read
    // again. The limit covers only the connect itself, because ConnectCallback clears
    // connectPending before the profile queries begin.
    if (sLogin == l && l->connectPending == 1 && HLXi_NowMs() - l->connectStartTick > HLX_LOGIN_CONNECT_LIMIT_MS) {
        HLXi_LoginFailed(6, -(HLX_ERROR_BASE_LOGIN + 1070));
        l->connectPending = 0;
    }
}

void InfoCallback(GpConnection *connection, void *arg, void *param);

void CompleteConnect(HlxLoginControl *l, s32 profile)
{
    // The connected profile must be the one stored in the user record. After a first login this
    // holds because HLXi_SetAuthLoginId ran just before.
    if (HLX_GetProfileId(l->userRecord) != static_cast<u32>(profile)) {
        HLXi_LoginFailed(6, -HLX_ERROR_BASE_LOGIN);
        return;
    }
    // Set before gpSetStatus, so that a failure there can still put the state back to idle.
    l->state = HLX_LOGIN_DONE;
    if (HLXi_HandleLoginResult(gpSetStatus(*l->presenceRef, 1, "", "")) != 0) {
        return;
    }
    // Success is reported before the transport socket is made; a socket result outside the three
    // below only keeps reporting from starting.
    l->doneCallback(0, profile, l->doneParam);
    const s32 transport = HLXi_CreateTransportSocket();
    if (transport != GT2_SUCCESS && transport != GT2_REJECTED && transport != GT2_DUPLICATE_ADDRESS) {
        return;
    }
    HLX_StartReporting(profile);
}

void ConnectCallback(GpConnection *, void *arg, void *param)
{
    auto *l = static_cast<HlxLoginControl *>(param);
    const auto *result = static_cast<const GpConnectArg *>(arg);
    l->connectPending = 0;
    if (result->result != GP_NO_ERROR) {
        HLXi_HandleLoginResult(result->result);
        return;
    }
    if (l->state == HLX_LOGIN_CONNECT) {
        CompleteConnect(l, result->profile);
    } else if (l->state == HLX_LOGIN_CONNECT_FIRST) {
        // Kept because InfoCallback replays this result through ConnectCallback once the nick is
        // registered.
        l->connectResult = *result;
        HLXi_HandleLoginResult(gpGetInfo(*l->presenceRef, result->profile, InfoCallback, l));
    }
}

void InfoCallback(GpConnection *, void *arg, void *param)
{
    auto *l = static_cast<HlxLoginControl *>(param);
    const auto *info = static_cast<const GpInfoArg *>(arg);
    if (info->result != GP_NO_ERROR) {
        return;
    }
    if (l->state == HLX_LOGIN_CONNECT_FIRST) {
        if (info->uniqueNick[0] != '\0') {
            // The profile belongs to another login id: sign in again under a new player id.
            gpDisconnect(*l->presenceRef);
            if (++sNamedRestarts > kNamedRestartLimit) {
                HLXi_LoginFailed(6, -(HLX_ERROR_BASE_LOGIN + HLX_ERROR_DETAIL_SERVER));
                return;
            }
            // The state goes first, since StartRemoteAuth may fail for lack of memory and set it
            // to idle.
            l->state = HLX_LOGIN_REMOTE_AUTH;
            StartRemoteAuth(l);
            return;
        }
        if (HLXi_HandleLoginResult(gpSetInfo(*l->presenceRef, GP_INFO_UNIQUE_NICK, l->uniqueNick)) != 0) {
            return;
        }
        l->state = HLX_LOGIN_REGISTER_NICK;
        // The nick just written is read back; registration counts only when the server returns the
        // same text.
        HLXi_HandleLoginResult(gpGetInfo(*l->presenceRef, info->profile, InfoCallback, l));
    } else if (l->state == HLX_LOGIN_REGISTER_NICK) {
        if (std::strcmp(info->uniqueNick, l->uniqueNick) == 0) {
            HLXi_SetAuthLoginId(l->userRecord, l->loginId, info->profile);
            // With the state on plain connect, the replayed ConnectCallback takes the finishing
            // branch instead of asking for the profile info again.
            l->state = HLX_LOGIN_CONNECT;
            GpConnectArg kept = l->connectResult;
            ConnectCallback(*l->presenceRef, &kept, l);
        } else {
            // The server does not show the new nick yet, so the query is repeated until it does.
            HLXi_HandleLoginResult(gpGetInfo(*l->presenceRef, info->profile, InfoCallback, l));
        }
    }
}

} // namespace

void HLXi_SetLoginAuthOps(const HlxLoginAuthOps *ops)
{
    sAuth = ops;
}

u64 HLXi_NowMs()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

void HLXi_SetClockForTests(u64 (*nowMs)())
{
    sClock = nowMs;
}

// Zeroes the whole control and keeps the pointers it is given, so record, presence reference and
// screen name must outlive the login. Nothing starts until HLXi_StartLogin.
void HLXi_SetupLogin(HlxLoginControl *login, void *userRecord, GpConnection **presenceRef, s32 productId,
    u32 gameCode, const u16 *screenNameRef, HlxLoginDoneFn done, void *param)
{
    std::memset(login, 0, sizeof *login);
    login->userRecord = userRecord;
    login->presenceRef = presenceRef;
    login->productId = productId;
    login->gameCode = gameCode;
    login->screenNameRef = screenNameRef;
    login->doneCallback = done;
    login->doneParam = param;
    sLogin = login;
}

void HLXi_StartLogin()
{
    if (sLogin == nullptr) {
        return;
    }
    sLogin->state = HLX_LOGIN_REMOTE_AUTH;
    sLogin->connectPending = 0;
    sNamedRestarts = 0;
    StartRemoteAuth(sLogin);
}

void HLXi_ProcessLogin()
{
    if (sLogin == nullptr || HLXi_IsError() != 0) {
        return;
    }
    switch (sLogin->state) {
    case HLX_LOGIN_REMOTE_AUTH:
        StepRemoteAuth(sLogin);
        break;
    case HLX_LOGIN_CONNECT:
    case HLX_LOGIN_CONNECT_FIRST:
    case HLX_LOGIN_REGISTER_NICK:
        StepConnect(sLogin);
        break;
    default:
        break;
    }
}

// Class 0 means no error and is ignored. The error is set before doneCallback runs, and the
// callback still sees the state in which the login failed, because idle is written after it.
void HLXi_LoginFailed(u32 errorClass, s32 code)
{
    if (sLogin == nullptr || errorClass == 0) {
        return;
    }
    HLXi_SetError(errorClass, code);
    sLogin->doneCallback(errorClass, 0, sLogin->doneParam);
    sLogin->state = HLX_LOGIN_IDLE;
    sLogin->connectPending = 0;
}

s32 HLXi_HandleLoginResult(GpResult result)
{
    struct Mapped {
        u32 errorClass;
        s32 code;
    };
    // Indexed by the kit result itself: a result of 3 gives class 6 and code -61010. Values
    // outside the table count as no error.
    static const Mapped kMap[] = { { 0, 0 }, { 9, -61001 }, { 9, -61002 }, { 6, -61010 }, { 6, -61020 } };
    if (result <= GP_NO_ERROR || result > GP_SERVER_ERROR) {
        return 0;
    }
    HLXi_LoginFailed(kMap[result].errorClass, kMap[result].code);
    return result;
}

// Drops the login without calling doneCallback. A sign-in still holding its work area is cleaned
// up first.
void HLXi_ShutdownLogin()
{
    if (sLogin != nullptr && sLogin->authContext != nullptr) {
        FreeAuth(sLogin);
    }
    sLogin = nullptr;
}

void *HLXi_GetLoginUserRecord()
{
    return sLogin != nullptr ? sLogin->userRecord : nullptr;
}

u32 HLXi_GetLoginState()
{
    return sLogin != nullptr ? sLogin->state : 0;
}

u32 HLX_IsLoggedIn()
{
    return sLogin != nullptr && sLogin->state == HLX_LOGIN_DONE ? 1 : 0;
}

// Hands out pointers into the control block, not copies, so they last only as long as that block
// and its login. When not logged in, or when given a null pointer, it returns 0 and leaves both
// outputs untouched.
u32 HLX_GetAuthToken(const char **token, const char **challenge)
{
    if (!HLX_IsLoggedIn() || token == nullptr || challenge == nullptr) {
        return 0;
    }
    *token = sLogin->authToken;
    *challenge = sLogin->authChallenge;
    return 1;
}
