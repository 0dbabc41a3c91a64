#include "hlx_match.h"

#include "base/hlx_error.h"
#include "base/hlx_text.h"
#include "hlx_friends_match.h"
#include "hlx_roster.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

HlxMatchControl *sMatch = nullptr;
u32 sBuddyCommands = 0;

// First states of the types: anybody waits for its own listing, friends and
// client reserve, the server waits for clients.
constexpr u32 kAnybodyFirstState = 2;
constexpr u32 kReservingState = 4;
constexpr u32 kServerWaitingState = 10;

void Begin(u8 type, u8 targetCount, HlxMatchDoneFn done, void *param)
{
    HlxMatchControl *m = sMatch;
    m->hostCount = 0;
    m->serverClientValidCount = 0;
    m->reservedCount = 0;
    m->validAidBitmap = 0;
    std::memset(m->profileIds, 0, sizeof m->profileIds);
    std::memset(m->aids, 0, sizeof m->aids);
    m->type = type;
    m->targetCount = targetCount;
    m->matchCallback = done;
    m->matchParam = param;
}

void End()
{
    sMatch->browser = nullptr;
    HLX_ReleaseNatNegotiation();
    sMatch->state = 0;
    sMatch->reportShutdownPending = 1;
}

} // namespace

void HLX_InitMatch(HlxMatchControl *match, GpConnection **presenceRef, GT2Socket *socketRef,
    const GT2ConnectionCallbacks *callbacksRef, const char *gameName, const char *secretKey, u8 *friendList,
    s32 friendListLength)
{
    sMatch = match;
    std::memset(match, 0, sizeof *match);
    match->presenceRef = presenceRef;
    match->socketRef = socketRef;
    match->callbacksRef = callbacksRef;
    match->gameNameRef = gameName;
    match->secretKeyRef = secretKey;
    match->friendList = friendList;
    match->friendListLength = friendListLength;
    sBuddyCommands = 0;
}

void HLX_ShutdownMatch()
{
    sMatch = nullptr;
}

HlxMatchControl *HLXi_GetMatchControl()
{
    return sMatch;
}

void HLX_StartAnybodyMatch(u8 targetCount, const char *, HlxMatchDoneFn done, void *param, HlxEvaluateFn evaluate,
    void *evaluateParam)
{
    if (sMatch == nullptr) {
        return;
    }
    Begin(HLX_MATCH_ANYBODY, targetCount, done, param);
    sMatch->evaluateCallback = evaluate;
    sMatch->evaluateParam = evaluateParam;
    sMatch->state = kAnybodyFirstState;
    HLXi_SetOwnStatus(3, "", nullptr);
}

void HLX_StartFriendsMatch(const u8 *order, s32 count, u8 targetCount, u32 distantFriends, HlxMatchDoneFn done,
    void *param, HlxEvaluateFn evaluate, void *evaluateParam)
{
    if (sMatch == nullptr) {
        return;
    }
    Begin(HLX_MATCH_FRIENDS, targetCount, done, param);
    HlxMatchControl *m = sMatch;
    m->distantFriends = distantFriends != 0 ? 1 : 0;
    m->evaluateCallback = evaluate;
    m->evaluateParam = evaluateParam;
    const s32 n = order == nullptr || count < 0 ? 0 : count > static_cast<s32>(HLX_FRIEND_ORDER_SIZE) ? HLX_FRIEND_ORDER_SIZE : count;
    if (n > 0) {
        std::memcpy(m->friendOrder, order, static_cast<size_t>(n));
    }
    m->friendOrderCount = n;
    if (n == 0 || (n < targetCount && m->distantFriends == 0)) {
        HLX_FailMatch(10, 0);
        return;
    }
    m->state = kReservingState;
    char text[GP_TEXT_SIZE] = {};
    char value[12];
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(targetCount));
    HLX_FormatKeyValue("FME", value, text, '/');
    HLX_AppendKeyValue("MDF", m->distantFriends != 0 ? "Y" : "N", text, '/');
    HLX_AppendKeyValue("VER", "3", text, '/');
    HLXi_SetOwnStatus(4, text, nullptr);
}

void HLX_StartMatchServer(u8 targetCount, HlxMatchDoneFn done, void *param, HlxNewHostFn newHost,
    void *newHostParam)
{
    if (sMatch == nullptr) {
        return;
    }
    Begin(HLX_MATCH_SERVER, targetCount, done, param);
    HlxMatchControl *m = sMatch;
    m->newHostCallback = newHost;
    m->newHostParam = newHostParam;
    m->profileIds[0] = static_cast<u32>(m->ownProfileId);
    m->validAidBitmap = 1;
    m->state = kServerWaitingState;
    HLX_ReportServerStatus();
}

void HLX_ProcessMatch(u32 full)
{
    if (sMatch == nullptr || (full != 0 && sMatch->state == 0)) {
        return;
    }
    if (sMatch->socketRef != nullptr && *sMatch->socketRef != nullptr) {
        gt2Think(*sMatch->socketRef);
    }
}

u32 HLX_GetMatchState()
{
    return sMatch != nullptr ? sMatch->state : 0;
}

u32 HLX_GetMatchType()
{
    return sMatch != nullptr ? sMatch->type : 0xFFFFFFFFu;
}

void HLX_FailMatch(u32 errorClass, s32 code)
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr || errorClass == 0) {
        return;
    }
    if (m->socketRef != nullptr) {
        gt2CloseAllConnectionsHard(*m->socketRef);
    }
    HLXi_SetError(errorClass, code);
    HLXi_SetOwnStatus(1, "", nullptr);
    if (m->matchCallback != nullptr) {
        m->matchCallback(errorClass, 0, 1, m->type == HLX_MATCH_SERVER ? 1 : 0, -1, m->matchParam);
    }
    if (sMatch != nullptr) {
        End();
    }
}

s32 HLX_ReportServerStatus()
{
    if (sMatch == nullptr || sMatch->type != HLX_MATCH_SERVER) {
        return 0;
    }
    char text[GP_TEXT_SIZE] = {};
    char value[12];
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(sMatch->targetCount + 1));
    HLX_FormatKeyValue("SCM", value, text, '/');
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(sMatch->hostCount + 1));
    HLX_AppendKeyValue("SCN", value, text, '/');
    HLX_AppendKeyValue("VER", "3", text, '/');
    return HLXi_SetOwnStatus(6, text, nullptr);
}

void HLX_ReleaseNatNegotiation()
{
}

void HLX_ResetReportedCounts()
{
}

void HLX_RecountValidHosts()
{
    if (sMatch != nullptr) {
        const int n = std::popcount(sMatch->validAidBitmap);
        sMatch->serverClientValidCount = static_cast<u8>(n > 0 ? n - 1 : 0);
    }
}

u32 HLX_OnHostClosed(u32 errorClass, s32 code, u32)
{
    if (sMatch == nullptr || HLXi_GetFriendsMatchState() != HLX_FM_MATCHING) {
        return 0;
    }
    if (sMatch->type == HLX_MATCH_SERVER) {
        return 1;
    }
    if (errorClass != 0) {
        HLX_FailMatch(errorClass, code - 80000);
        return 1;
    }
    return 0;
}

void HLX_OnServerHostClosed(u32)
{
}

void HLX_ParseBuddyCommand(s32, const char *)
{
    sBuddyCommands++;
}

u32 HLXi_CountBuddyCommandsForTests()
{
    return sBuddyCommands;
}

void HLX_StartReporting(s32)
{
}

void HLX_StartServerJoin(s32)
{
}
