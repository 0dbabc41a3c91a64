/*
 * Runs matchmaking for one control block in four forms: anybody, friends, server and client. A
 * start function resets the block, sets type and state and sends the first request;
 * HLX_ProcessMatch then steps timers, server browser, report record, NAT negotiation and socket in
 * a fixed order, and commands from other players change the state in between. HLX_InitMatch must
 * come first. Many steps return 0 once the match has failed or ended, and the caller must then
 * stop, because user callbacks may have run and cleared sMatch. Fatal errors pass through
 * HLX_FailMatch, cancels through FinishCancelled, and both end in HLXi_EndMatch.
 */
#include "hlx_match.h"

#include "base/hlx_error.h"
#include "base/hlx_random.h"
#include "base/hlx_text.h"
#include "hlx_friends_match.h"
#include "hlx_login.h"
#include "hlx_match_friends.h"
#include "hlx_match_internal.h"
#include "hlx_match_report.h"
#include "hlx_options.h"
#include "hlx_route.h"
#include "hlx_sync.h"
#include "hlx_roster.h"
#include "kit/qr2.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// The caller's block from HLX_InitMatch until HLX_ShutdownMatch. Closing connections or calling
// matchCallback can lead to a shutdown, so code reads this again after such calls.
HlxMatchControl *sMatch = nullptr;
u32 sBuddyCommands = 0;
const HlxFriendProbe *sProbe = nullptr;
HlxMatchSendObserver sSendObserver = nullptr;
void *sSendObserverParam = nullptr;
// The browser must not be freed while its step is on the stack.
u32 sBrowserDepth = 0;
bool sBrowserFreePending = false;

constexpr u64 kPollSilenceMs = 30000;
constexpr u64 kPollIntervalMs = 6000;
constexpr u32 kPollLimit = 4;
constexpr u64 kLostWaitMs = 3000;
constexpr u64 kNatDoneLimitMs = 25000;
constexpr u64 kResendMs = 6000;
constexpr u32 kResendLimit = 5;
constexpr u64 kAcceptWaitAnybodyMs = 6000;
constexpr u64 kAcceptWaitOtherMs = 19000;
constexpr u64 kHandoverWaitMs = 30000;
constexpr u32 kClientRetryLimit = 5;

HlxReportedValues sReported;

void ClearResend(HlxMatchControl *m)
{
    m->resend = {};
    m->resend.command = HLX_RESEND_NONE;
}

// While searching, the wait grows with the group: 3000 ms alone, 9000 ms with two hosts. In other
// states request kind 1 waits 1000 ms and the rest 3000 ms.
u64 RefreshDelay(const HlxMatchControl *m)
{
    if (m->state == HLX_MS_SEARCH) {
        return static_cast<u64>(m->hostCount) * 3000 + 3000;
    }
    return m->browserRefreshRequest == 1 ? 1000 : 3000;
}

// Per-state timers: each returns 0 when it raised an error or ended
// matching.
u32 TimeMember(HlxMatchControl *m)
{
    if (HLXi_GetFriendsMatchState() != HLX_FM_MATCHING || HLXi_MatchNow() - m->pollTick <= kPollSilenceMs) {
        return 1;
    }
    // Five polls go out, at counts 0 to 4. The first follows 30 s of silence and the others come 6
    // s apart, so a server that stays silent is given up after about 60 s.
    if (m->pollCount > kPollLimit) {
        return HLXi_LoseServer();
    }
    m->pollCount++;
    // Setting the tick 24000 ms into the past leaves 6000 ms of the 30000 ms silence to run, so
    // one comparison serves both intervals.
    m->pollTick = HLXi_MatchNow() - (kPollSilenceMs - kPollIntervalMs);
    return HLXi_SendMatchCommand(HLX_CMD_POLL, m->profileIds[0], m->hostIps[0], m->hostPorts[0], nullptr, 0);
}

u32 TimeRefresh(HlxMatchControl *m)
{
    if (m->browserRefreshRequest < 1 || HLXi_MatchNow() - m->browserRefreshTick <= RefreshDelay(m)) {
        return 1;
    }
    // Cleared before the update, so one request leads to one refresh.
    m->browserRefreshRequest = 0;
    return HLXi_UpdateServerList(static_cast<u32>(m->targetProfileId));
}

// Handles two waits: a reply that never came, and a request that was put off. A client has just
// one server to ask, so it asks again up to five times and then fails; the other types give up the
// target.
u32 TimeReserving(HlxMatchControl *m)
{
    const u64 now = HLXi_MatchNow();
    if (m->replyTimeout != 0 && now - m->replyWaitTick > m->replyTimeout) {
        // Zero switches the timeout off, so it fires once; sending a new request arms it again.
        m->replyTimeout = 0;
        if (m->type != HLX_MATCH_CLIENT) {
            return HLXi_DropTarget(0);
        }
        if (++m->clientRetryCount > kClientRetryLimit) {
            return HLXi_RaiseMatchError(6, -80430);
        }
        return HLXi_SendReservationRequest(m->profileIds[0], 0);
    }
    // Sends what HLXi_SendReservationRequest postponed. If the public address is still unknown,
    // that call postpones it again with a new tick.
    if (m->requestPending != 0 && now - m->requestTick >= static_cast<u64>(m->hostCount) * 3000 + 3000) {
        return HLXi_SendReservationRequest(m->profileIds[0], 0);
    }
    return 1;
}

// Once natDoneTick is set, only the 25 s limit for the connection counts. Before that the direct
// address is sent again every 6 s, five times at most, and the next expiry gives the server up.
u32 TimeConnecting(HlxMatchControl *m)
{
    const u64 now = HLXi_MatchNow();
    if (m->natDoneTick != 0) {
        if (now - m->natDoneTick > kNatDoneLimitMs) {
            m->natDoneTick = 0;
            return HLXi_LoseServer();
        }
        return 1;
    }
    if (m->resend.command != HLX_CMD_DIRECT_ADDRESS || now - m->resend.tick <= kResendMs) {
        return 1;
    }
    if (++m->resend.count > kResendLimit) {
        ClearResend(m);
        return HLXi_LoseServer();
    }
    // Sending rewrites m->resend, count included. The count is saved and restored so that the
    // limit can be reached, and r is a copy so that the send does not copy the values array onto
    // itself.
    const u8 count = m->resend.count;
    const HlxMatchResend r = m->resend;
    const u32 ok = HLXi_SendMatchCommand(r.command, r.receiverId, r.ip, r.port, r.values, r.valueCount);
    m->resend.count = count;
    return ok;
}

// Gives up a newcomer who was accepted but did not go on: after 6 s in an anybody match, 19 s
// otherwise. The newcomer sits in the slot after the connected hosts, and the bound of 30 keeps
// that index at 31 or below.
u32 TimeAccepted(HlxMatchControl *m)
{
    const u64 wait = m->type == HLX_MATCH_ANYBODY ? kAcceptWaitAnybodyMs : kAcceptWaitOtherMs;
    if (m->resend.command != HLX_CMD_ACCEPTED || HLXi_MatchNow() - m->resend.tick <= wait) {
        return 1;
    }
    ClearResend(m);
    return HLXi_AbortPendingHost(m->hostCount <= 30 ? m->profileIds[m->hostCount + 1] : 0);
}

// After 30 s without progress on connecting the newcomer to the other hosts, a server drops just
// that newcomer, while the other types break up the group and search again.
u32 TimeHandover(HlxMatchControl *m)
{
    if (m->resend.command != HLX_CMD_CONNECT_HOST || HLXi_MatchNow() - m->resend.tick <= kHandoverWaitMs) {
        return 1;
    }
    ClearResend(m);
    if (m->type == HLX_MATCH_SERVER) {
        return HLXi_AbortPendingHost(m->profileIds[m->hostCount]);
    }
    return HLXi_DissolveAndRestart();
}

u32 TimeLost(HlxMatchControl *m)
{
    return HLXi_MatchNow() - m->lostTick > kLostWaitMs ? HLXi_MoveToNextServer() : 1;
}

using StateTimer = u32 (*)(HlxMatchControl *m);
// Indexed by the state number, so the entries must stay in step with the state values. A null
// entry has no timer; state 18 is timed near the end of HLX_ProcessMatch, after the network steps
// of the same pass.
const StateTimer kStateTimers[] = {
    nullptr,        // 0
    TimeMember,     // 1
    TimeRefresh,    // 2
    TimeRefresh,    // 3
    TimeReserving,  // 4
    TimeRefresh,    // 5
    nullptr,        // 6
    TimeConnecting, // 7
    nullptr,        // 8
    nullptr,        // 9
    nullptr,        // 10
    TimeAccepted,   // 11
    nullptr,        // 12
    TimeHandover,   // 13
    nullptr,        // 14
    nullptr,        // 15
    nullptr,        // 16
    nullptr,        // 17
    nullptr,        // 18: after the other steps
    nullptr,        // 19
};

// Names the states in which each full step announces a changed report record. A server does so
// only while accepting, a client not at all.
bool ReportsState(const HlxMatchControl *m)
{
    if (m->type == HLX_MATCH_SERVER) {
        return m->state == HLX_MS_ACCEPTED;
    }
    if (m->type == HLX_MATCH_CLIENT) {
        return false;
    }
    switch (m->state) {
    case HLX_MS_MEMBER:
    case HLX_MS_OWN_LISTING:
    case HLX_MS_SEARCH:
    case HLX_MS_RESERVING:
    case HLX_MS_ROUTE:
    case HLX_MS_ACCEPTED:
        return true;
    default:
        return false;
    }
}

void FreeBrowser()
{
    if (sMatch == nullptr || sMatch->browser == nullptr) {
        return;
    }
    // Reached from a callback inside ServerBrowserThink. The free is only noted here, and
    // HLX_ProcessMatch carries it out when the step has returned.
    if (sBrowserDepth > 0) {
        sBrowserFreePending = true;
        return;
    }
    ServerBrowserFree(static_cast<ServerBrowser>(sMatch->browser));
    sMatch->browser = nullptr;
    sBrowserFreePending = false;
}

u32 CreateBrowser(HlxMatchControl *m)
{
    if (m->browser == nullptr) {
        m->browser = HLXi_CreateBrowser(m->gameNameRef, m->secretKeyRef, HLXi_OnBrowserEvent, nullptr);
    }
    return m->browser != nullptr ? 1 : HLXi_RaiseBrowserResult(SB_MEMORY_ERROR);
}

// The report error path by the control's state.
void RaiseReportResult(QR2Result result)
{
    // The control's state decides both the code range and who hears of the failure, so a report
    // error during login ends the login and not a match.
    const u32 state = HLXi_GetFriendsMatchState();
    const s32 base = state == HLX_FM_LOGIN ? -64000 : state == HLX_FM_ROSTER ? -74000
        : state == HLX_FM_MATCHING                                          ? -84000
                                                                            : -94000;
    const HlxMatchError e = HLXi_MapReportResult(result, base);
    if (e.errorClass == 0) {
        return;
    }
    if (state == HLX_FM_LOGIN) {
        HLXi_LoginFailed(e.errorClass, e.code);
    } else if (state == HLX_FM_MATCHING) {
        HLX_FailMatch(e.errorClass, e.code);
    } else if (state == HLX_FM_ROSTER) {
        HLXi_SetError(e.errorClass, e.code);
    }
    // Outside matching a lost listing stops nothing: the next start lists
    // the host again.
}

void OnReportError(QR2Result result, const char *, void *)
{
    RaiseReportResult(result);
}

u32 OnCommandRead(const HlxMatchCommand *c, void *)
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr) {
        return 0;
    }
    // Server and client matches still take commands after the connection is made, since further
    // players can join then. The other types take them only while matching.
    const u32 control = HLXi_GetFriendsMatchState();
    const bool takes = control == HLX_FM_MATCHING
        || (control == HLX_FM_CONNECTED && (m->type == HLX_MATCH_SERVER || m->type == HLX_MATCH_CLIENT));
    if (!takes) {
        return 0;
    }
    return HLX_HandleMatchCommand(c->command, c->profileId, c->ip, c->port, c->values, c->valueCount);
}

void ShutdownReporting(HlxMatchControl *m)
{
    if (m->reportHandle != nullptr) {
        qr2Shutdown(static_cast<QR2Record>(m->reportHandle));
        m->reportHandle = nullptr;
    }
    m->reportShutdownPending = 0;
}

// The common part of the four starts.
void Begin(u8 type, u8 targetCount, HlxMatchDoneFn done, void *param)
{
    HlxMatchControl *m = sMatch;
    // The reset comes first because kind 0 clears type, target count and the new-host callback;
    // values set earlier would be lost. It leaves the state alone, so each start has to set that
    // itself.
    HLXi_ResetMatch(0);
    m->type = type;
    m->targetCount = targetCount;
    m->matchCallback = done;
    m->matchParam = param;
    m->natFailureCount = 0;
    m->aids[0] = 0;
    HLXi_RegisterReservedKeys();
}

u32 StartReportingIfNeeded(HlxMatchControl *m)
{
    if (m->reportHandle != nullptr) {
        return 1;
    }
    HLX_StartReporting(m->ownProfileId);
    // HLX_StartReporting can fail the match on the way, which shows as an idle state or a null
    // sMatch. The caller must therefore have set its working state before this call.
    return sMatch != nullptr && sMatch->state != HLX_MS_IDLE ? 1 : 0;
}

} // namespace

HlxMatchControl *HLXi_Match()
{
    return sMatch;
}

u64 HLXi_MatchNow()
{
    return HLXi_NowMs();
}

ServerBrowser HLXi_MatchBrowser()
{
    return sMatch != nullptr ? static_cast<ServerBrowser>(sMatch->browser) : nullptr;
}

const HlxFriendProbe *HLXi_MatchFriendProbe()
{
    return sProbe != nullptr ? sProbe : HLXi_DefaultFriendProbe();
}

void HLXi_SetMatchSendObserverForTests(HlxMatchSendObserver observer, void *param)
{
    sSendObserver = observer;
    sSendObserverParam = param;
}

void HLXi_SetFriendProbeForTests(const HlxFriendProbe *probe)
{
    sProbe = probe;
}

// Turns an error into the step convention: 1 to go on for class 0, and 0 after the match was
// failed.
u32 HLXi_RaiseMatchError(u32 errorClass, s32 code)
{
    if (errorClass == 0) {
        return 1;
    }
    HLX_FailMatch(errorClass, code);
    return 0;
}

u32 HLXi_RaisePresenceResult(s32 result)
{
    // Indexed by the presence result: 3 gives class 6 and code -81010. Zero, negative and larger
    // results count as success.
    static const HlxMatchError kMap[] = { { 0, 0 }, { 9, -81001 }, { 9, -81002 }, { 6, -81010 }, { 6, -81020 } };
    if (result <= 0 || result >= static_cast<s32>(sizeof kMap / sizeof kMap[0])) {
        return 1;
    }
    return HLXi_RaiseMatchError(kMap[result].errorClass, kMap[result].code);
}

u32 HLXi_RaiseBrowserResult(SBError result)
{
    const HlxMatchError e = HLXi_MapBrowserResult(result);
    return HLXi_RaiseMatchError(e.errorClass, e.code);
}

void HLXi_RequestReport()
{
    if (sMatch != nullptr && sMatch->reportHandle != nullptr) {
        qr2SendStateChanged(static_cast<QR2Record>(sMatch->reportHandle));
    }
}

// Kind 0 clears the match completely, including type and callbacks. Kind 1 forgets the hosts but
// keeps type, target count and callbacks, ready for a new search. Kind 2 keeps the connected group
// and clears only the attempt in progress.
void HLXi_ResetMatch(u32 kind)
{
    HlxMatchControl *m = sMatch;
    m->connectRetryCount = 0;
    m->natRetryCount = 0;
    m->lastCookie = 0;
    m->natFailedTick = 0;
    m->natDoneTick = 0;
    m->handoverIndex = 0;
    m->cancelling = 0;
    m->clientRetryCount = 0;
    m->busyRetryCount = 0;
    m->closeMode = 0;
    m->targetPort = 0;
    m->targetIp = 0;
    m->lostTick = 0;
    m->syncRetryCount = 0;
    m->cancelSyncRetryCount = 0;
    m->cancelSyncWait = 0;
    m->syncSendTick = 0;
    m->cookieRandom = static_cast<u16>(HLX_GetRandom(65536));
    ClearResend(m);
    if (kind == 2) {
        // Only connected hosts stay counted, so a place reserved for a newcomer is given back.
        m->reservedCount = m->hostCount;
        if (m->type == HLX_MATCH_CLIENT) {
            m->state = HLX_MS_MEMBER;
        } else if (m->type == HLX_MATCH_SERVER) {
            m->state = HLX_MS_SERVER_WAITING;
        }
        return;
    }
    m->hostCount = 0;
    m->serverClientValidCount = 0;
    m->reservedCount = 0;
    m->reservationLocked = 0;
    m->reservationHolder = 0;
    m->browserRefreshRequest = 0;
    m->friendCursor = 0;
    m->requestPending = 0;
    m->requestTick = 0;
    m->replyTimeout = 0;
    m->replyWaitTick = 0;
    m->targetProfileId = 0;
    m->nextServerProfileId = 0;
    m->validAidBitmap = 0;
    m->syncWait = 0;
    m->syncAckBitmap = 0;
    std::memset(m->hostIps, 0, sizeof m->hostIps);
    std::memset(m->hostPorts, 0, sizeof m->hostPorts);
    std::memset(m->profileIds, 0, sizeof m->profileIds);
    std::memset(m->hostConnIps, 0, sizeof m->hostConnIps);
    std::memset(m->hostConnPorts, 0, sizeof m->hostConnPorts);
    std::memset(m->aids, 0, sizeof m->aids);
    m->serverList = {};
    if (kind == 0) {
        m->type = 0;
        m->targetCount = 0;
        m->reportShutdownPending = 0;
        m->closingProfileId = 0;
        m->distantFriends = 0;
        m->stopRequested = 0;
        m->pollCount = 0;
        m->pollTick = 0;
        m->newHostCallback = nullptr;
        m->newHostParam = nullptr;
        return;
    }
    // Kind 1 puts the two searching types back to where they look for partners; for a server or
    // client the state stays as it was.
    if (m->type == HLX_MATCH_ANYBODY) {
        m->state = HLX_MS_SEARCH;
    } else if (m->type == HLX_MATCH_FRIENDS) {
        m->state = HLX_MS_RESERVING;
    }
}

// Sends one command to another player and, for the commands that are timed, remembers it. Returns
// 0 if the send failed in a way that ended the match, or if there is no match.
u32 HLXi_SendMatchCommand(u8 command, u32 receiverId, u32 ip, u16 port, const u32 *values, u32 count)
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr) {
        return 0;
    }
    if (sSendObserver != nullptr) {
        sSendObserver(command, receiverId, values, count, sSendObserverParam);
    }
    // Anybody matches send through the server browser to an address, since the players need not be
    // friends. The other types use presence messages by profile id, except for the direct address
    // of a client or of a distant friends match.
    const bool datagram = m->type == HLX_MATCH_ANYBODY
        || (command == HLX_CMD_DIRECT_ADDRESS && (m->type == HLX_MATCH_CLIENT || m->distantFriends != 0));
    s32 result = 0;
    if (datagram) {
        ServerBrowser browser = HLXi_MatchBrowser();
        // Without a browser the send counts as a socket error and fails the match, and a lacking
        // presence connection is handled alike below.
        result = browser == nullptr ? SB_SOCKET_ERROR
                                    : HLXi_SendBrowserCommand(browser, ip, port, command, m->publicPort, m->publicIp,
                                        static_cast<u32>(m->ownProfileId), values, count);
    } else {
        GpConnection *presence = m->presenceRef != nullptr ? *m->presenceRef : nullptr;
        result = presence == nullptr ? GP_NETWORK_ERROR
                                     : HLXi_SendBuddyCommand(presence, static_cast<s32>(receiverId), command, values,
                                         count);
    }
    // The state timers look at this copy to see which step is waiting and for how long. Each such
    // send restarts the tick and sets the count to 0.
    if (command == HLX_CMD_ACCEPTED || command == HLX_CMD_DIRECT_ADDRESS || command == HLX_CMD_CONNECT_HOST
        || command == HLX_CMD_CONNECTED_HOST) {
        const u32 kept = count < HLX_MAX_HOSTS ? count : HLX_MAX_HOSTS;
        m->resend.command = command;
        m->resend.receiverId = receiverId;
        m->resend.ip = ip;
        m->resend.port = port;
        m->resend.valueCount = kept;
        if (kept > 0) {
            std::memcpy(m->resend.values, values, kept * sizeof values[0]);
        }
        m->resend.tick = HLXi_MatchNow();
        m->resend.count = 0;
    }
    return datagram ? HLXi_RaiseBrowserResult(static_cast<SBError>(result)) : HLXi_RaisePresenceResult(result);
}

// Asks a player for a place in their group, or puts the request off when told to wait or when the
// own public address is not known yet. A postponed request returns 1, and TimeReserving sends it
// later with the id kept in slot 0.
u32 HLXi_SendReservationRequest(u32 profileId, u32 wait)
{
    HlxMatchControl *m = sMatch;
    const u64 now = HLXi_MatchNow();
    if (wait != 0 || (m->publicIp == 0 && m->publicPort == 0)) {
        m->requestPending = 1;
        m->requestTick = now;
        m->profileIds[0] = profileId;
        return 1;
    }
    u32 values[3] = { m->type, m->publicIp, m->publicPort };
    u32 count = 3;
    if (m->type == HLX_MATCH_ANYBODY) {
        ServerBrowser browser = HLXi_MatchBrowser();
        SBServer first = browser != nullptr ? ServerBrowserGetServer(browser, 0) : nullptr;
        // An empty list is no error: nothing is sent and no reply timeout is armed.
        if (first == nullptr) {
            return 1;
        }
        profileId = HLX_CheckServerEntry(first);
        m->profileIds[0] = profileId;
        m->hostIps[0] = SBServerGetPublicInetAddress(first);
        m->hostPorts[0] = SBServerGetPublicQueryPort(first);
        // Only the type goes along, because the browser command is given the public address as
        // separate arguments.
        count = 1;
    } else if (m->type == HLX_MATCH_FRIENDS) {
        m->profileIds[0] = profileId;
    }
    m->targetProfileId = static_cast<s32>(profileId);
    m->replyTimeout = HLX_REPLY_TIMEOUT_MS;
    m->replyWaitTick = now;
    m->requestPending = 0;
    // A known next server means this player was sent on from another group, and a different
    // command tells the receiver so.
    const u8 command = m->nextServerProfileId != 0 ? HLX_CMD_RESERVE_AGAIN : HLX_CMD_RESERVE;
    return HLXi_SendMatchCommand(command, profileId, m->hostIps[0], m->hostPorts[0], values, count);
}

// Continues through the friend order from the stored cursor. startHere is passed on to the search,
// and defer postpones the request; a pick equal to hint is postponed too, so the same friend is
// not asked again at once.
u32 HLXi_PickNextFriend(u32 defer, u32 startHere, u32 hint)
{
    HlxMatchControl *m = sMatch;
    // Slot 0 is left out of the profile ids handed to the search, and the count is capped so that
    // it stays within the remaining slots.
    HlxFriendSearch search { m->friendOrder, m->friendOrderCount, m->friendListLength, m->friendCursor,
        m->targetCount, m->profileIds + 1, m->hostCount < HLX_MAX_HOSTS ? m->hostCount : HLX_MAX_HOSTS - 1 };
    const s32 profile = HLXi_FindNextFriend(&search, startHere, HLXi_MatchFriendProbe());
    m->friendCursor = search.cursor;
    if (profile == 0) {
        // Nobody is matching now: the reserving timer starts over.
        m->replyTimeout = HLX_FRIEND_ROUND_WAIT_MS;
        m->replyWaitTick = HLXi_MatchNow();
        m->requestPending = 0;
        return 1;
    }
    if (static_cast<u32>(profile) == hint) {
        defer = 1;
    }
    return HLXi_SendReservationRequest(static_cast<u32>(profile), defer);
}

// Starts a list update with one of two filters: open groups for a general search, or one host by
// profile id. The host is the next server while searching, otherwise the argument, for example the
// own id during HLX_MS_OWN_LISTING.
u32 HLXi_UpdateServerList(u32 profileId)
{
    HlxMatchControl *m = sMatch;
    ServerBrowser browser = HLXi_MatchBrowser();
    if (browser == nullptr) {
        return 1;
    }
    char filter[HLX_LIST_FILTER_SIZE + 1];
    if (m->state == HLX_MS_SEARCH && m->nextServerProfileId == 0) {
        HLXi_BuildAnybodyFilter(filter, m->ownProfileId, m->targetCount, m->type);
    } else {
        const u32 host = m->state == HLX_MS_SEARCH ? m->nextServerProfileId : profileId;
        HLXi_BuildHostFilter(filter, host);
        m->targetProfileId = static_cast<s32>(host);
    }
    const u32 userKeys = m->type == HLX_MATCH_ANYBODY || m->type == HLX_MATCH_FRIENDS ? 1 : 0;
    const SBError result = HLXi_StartListUpdate(browser, filter, userKeys);
    if (result == SB_NO_ERROR) {
        // Only a started update gets a deadline; HLX_ProcessMatch fails the match with -85010 if
        // the browser is still busy after it.
        m->browserDeadline = HLXi_MatchNow() + HLX_LIST_DEADLINE_MS;
    }
    return HLXi_RaiseBrowserResult(result);
}

u32 HLXi_DropTarget(u32 hint)
{
    HlxMatchControl *m = sMatch;
    // Must be cleared before the branches below, otherwise the update for an anybody match would
    // look for that old server instead of searching freely.
    m->nextServerProfileId = 0;
    m->targetProfileId = 0;
    m->busyRetryCount = 0;
    m->replyWaitTick = HLXi_MatchNow();
    switch (m->type) {
    case HLX_MATCH_FRIENDS:
        return HLXi_PickNextFriend(0, 0, hint);
    case HLX_MATCH_CLIENT:
        // A client has no second choice, so losing its one server ends the match.
        return HLXi_RaiseMatchError(6, -80410);
    case HLX_MATCH_SERVER:
        return 1;
    default:
        m->state = HLX_MS_SEARCH;
        return HLXi_UpdateServerList(0);
    }
}

void HLXi_CloseAllMatchHosts()
{
    HlxMatchControl *m = sMatch;
    if (m->socketRef == nullptr || *m->socketRef == nullptr) {
        return;
    }
    const u8 mode = m->closeMode;
    // Mode 2 tells the close callbacks that this side did it, so they do not start a new search
    // for each closed connection. The old mode returns only if the match still exists.
    m->closeMode = 2;
    gt2CloseAllConnectionsHard(*m->socketRef);
    if (sMatch != nullptr) {
        sMatch->closeMode = mode;
    }
}

// Gives up the server being joined. A client fails; a group with hosts is broken up and starts
// over; a lone player keeps the match and goes on to another target.
u32 HLXi_LoseServer()
{
    HlxMatchControl *m = sMatch;
    if (m->type == HLX_MATCH_CLIENT) {
        if (m->hostCount > 0) {
            HLXi_CloseAllMatchHosts();
        }
        return HLXi_RaiseMatchError(6, -80430);
    }
    m->reservedCount = m->hostCount;
    m->nextServerProfileId = 0;
    if (m->hostCount > 0) {
        return HLXi_DissolveAndRestart();
    }
    m->state = HLX_MS_RESERVING;
    return HLXi_DropTarget(0);
}

// Takes back the place kept for a newcomer who did not make it. Connected hosts stay, unless the
// reservation is in this player's own name.
u32 HLXi_AbortPendingHost(u32 profileId)
{
    HlxMatchControl *m = sMatch;
    // An own hold means this player is the one joining somewhere else. The lock is then left alone
    // and the attempt itself is dissolved.
    const bool ownHold = m->reservationLocked != 0 && m->reservationHolder == static_cast<u32>(m->ownProfileId);
    if (!ownHold) {
        m->reservationLocked = 0;
        m->reservationHolder = 0;
        HLXi_RequestReport();
    }
    if (m->hostCount <= 30) {
        m->profileIds[m->hostCount + 1] = 0;
    }
    ClearResend(m);
    m->reservedCount = m->hostCount;
    m->targetProfileId = 0;
    if (ownHold) {
        return m->type == HLX_MATCH_CLIENT ? 1 : HLXi_DissolveAndRestart();
    }
    switch (m->type) {
    case HLX_MATCH_ANYBODY:
        m->state = HLX_MS_SEARCH;
        // In the search state the refresh waits by group size, so with one host the next list
        // update comes after 6000 ms.
        m->browserRefreshRequest = 2;
        m->browserRefreshTick = HLXi_MatchNow();
        return 1;
    case HLX_MATCH_FRIENDS:
        m->state = HLX_MS_RESERVING;
        return HLXi_PickNextFriend(1, 0, 0);
    case HLX_MATCH_SERVER:
        return HLXi_StartCancelSync(profileId);
    default:
        return 1;
    }
}

namespace {

// Reports a cancelled match. It returns 0 in each case, so callers stop stepping.
u32 FinishCancelled()
{
    HlxMatchControl *m = sMatch;
    if (HLXi_RaisePresenceResult(HLXi_SetOwnStatus(1, "", nullptr)) == 0) {
        return 0;
    }
    // The callback's arguments are gathered before HLXi_EndMatch, and the callback runs after it,
    // when the match is already idle and user code may start another.
    const u32 closing = m->closingProfileId;
    const u32 isServer = closing != 0 || m->type == HLX_MATCH_SERVER ? 1 : 0;
    const s32 friendIndex = HLXi_FriendIndexOf(closing);
    HlxMatchDoneFn done = m->matchCallback;
    void *param = m->matchParam;
    HLXi_EndMatch();
    if (done != nullptr) {
        done(0, 1, closing == 0 ? 1 : 0, isServer, friendIndex, param);
    }
    if (sMatch != nullptr) {
        sMatch->cancelling = 0;
    }
    return 0;
}

} // namespace

u32 HLXi_RestartMatch(u32 kind)
{
    HlxMatchControl *m = sMatch;
    if (kind == 0) {
        return FinishCancelled();
    }
    HLXi_ResetMatch(kind);
    // Server and client matches do not search again by themselves; their callback is told instead,
    // and 0 stops the current step.
    if (m->type == HLX_MATCH_SERVER || m->type == HLX_MATCH_CLIENT) {
        if (m->matchCallback != nullptr) {
            const u32 closing = m->closingProfileId;
            m->matchCallback(0, 1, closing == 0 ? 1 : 0, 0, HLXi_FriendIndexOf(closing), m->matchParam);
        }
        return 0;
    }
    // Kind 2 still has its group, so there is nothing to search for.
    if (kind != 1) {
        return 1;
    }
    return m->type == HLX_MATCH_FRIENDS ? HLXi_PickNextFriend(0, 0, 0) : HLXi_UpdateServerList(0);
}

namespace {

// With no hosts left, a newcomer still being connected belongs to the group
// that is gone: left open, it would stay connected to a player who searches
// again or joins another server. False when the match ended meanwhile.
bool DropStrayConnections()
{
    HlxMatchControl *m = sMatch;
    if (m->socketRef != nullptr && *m->socketRef != nullptr && gt2CountConnections(*m->socketRef) != 0) {
        HLXi_CloseAllMatchHosts();
    }
    return sMatch == m;
}

} // namespace

u32 HLXi_DissolveAndRestart()
{
    HlxMatchControl *m = sMatch;
    // These two types are not re-formed by searching, so their connections stay and stepping goes
    // on.
    if (m->type == HLX_MATCH_SERVER || m->type == HLX_MATCH_CLIENT) {
        return 1;
    }
    HLXi_CloseAllMatchHosts();
    return sMatch != nullptr ? HLXi_RestartMatch(1) : 0;
}

u32 HLXi_MoveToNextServer()
{
    if (!DropStrayConnections()) {
        return 0;
    }
    HlxMatchControl *m = sMatch;
    m->reservationLocked = 0;
    m->reservationHolder = 0;
    m->closeMode = 0;
    if (m->nextServerProfileId == 0) {
        return HLXi_RestartMatch(1);
    }
    // Anybody matches need the address of the next server, so it is first looked up in the list.
    // Friends are reached by profile id and can be asked directly.
    if (m->type == HLX_MATCH_ANYBODY) {
        m->state = HLX_MS_SEARCH;
        return HLXi_UpdateServerList(0);
    }
    if (m->type == HLX_MATCH_FRIENDS) {
        m->state = HLX_MS_RESERVING;
        return HLXi_SendReservationRequest(m->nextServerProfileId, 0);
    }
    return 1;
}

void HLXi_FreeMatchBrowser()
{
    FreeBrowser();
}

void HLXi_EndMatch()
{
    FreeBrowser();
    HLX_ReleaseNatNegotiation();
    sMatch->state = HLX_MS_IDLE;
    HLXi_FreeCallerFilter();
    HLXi_ClearMatchKeys();
    // The report record is only marked, because this can run inside qr2Think by way of
    // OnReportError. HLXi_ShutdownReportingIfPending closes it later.
    sMatch->reportShutdownPending = 1;
}

void HLXi_AcceptReservation(u32 profileId, u32 ip, u16 port)
{
    HlxMatchControl *m = sMatch;
    // The same player asking twice already holds the place; going on would announce the newcomer
    // to the hosts again.
    if (m->reservationLocked != 0 && m->reservationHolder == profileId) {
        return;
    }
    m->reservationLocked = 1;
    m->reservationHolder = profileId;
    m->requestPending = 0;
    m->replyTimeout = 0;
    HLXi_RequestReport();
    m->targetProfileId = 0;
    // The newcomer gets the slot after the reserved ones. With reservedCount 2 this is slot 3, and
    // the loop below tells the hosts in slots 1 and 2 its profile id and aid.
    const u32 at = m->reservedCount + 1u;
    if (at >= HLX_MAX_HOSTS) {
        return;
    }
    m->profileIds[at] = profileId;
    m->hostIps[at] = ip;
    m->hostPorts[at] = port;
    m->targetIp = ip;
    m->targetPort = port;
    m->aids[at] = HLX_NextFreeAid();
    const u32 values[] = { profileId, m->aids[at] };
    for (u32 i = 1; i < at; i++) {
        // Zero means the send ended the match, so the rest of the hosts must not be addressed.
        if (HLXi_SendMatchCommand(HLX_CMD_NEW_HOST, m->profileIds[i], m->hostIps[i], m->hostPorts[i], values, 2) == 0) {
            return;
        }
    }
    HLX_ResetMinComplete(1);
}

u32 HLXi_ReleaseReservation()
{
    HlxMatchControl *m = sMatch;
    // An own hold was granted to nobody else, so there is nothing to withdraw.
    if (m->reservationLocked == 0 || m->reservationHolder == static_cast<u32>(m->ownProfileId)) {
        return 1;
    }
    // Copied first, since the command below goes to the holder that the next lines clear.
    const u32 holder = m->reservationHolder;
    const u32 at = m->hostCount + 1u < HLX_MAX_HOSTS ? m->hostCount + 1u : HLX_MAX_HOSTS - 1;
    m->reservationLocked = 0;
    m->reservationHolder = 0;
    const u32 values[] = { 0 };
    return HLXi_SendMatchCommand(HLX_CMD_RESERVE_WITHDRAWN, holder, m->hostIps[at], m->hostPorts[at], values, 1);
}

s32 HLXi_FriendIndexOf(u32 profileId)
{
    return profileId == 0 ? -1 : HLXi_FriendIndexOfProfile(static_cast<s32>(profileId));
}

namespace {

HlxFriendSearch SearchOf(const HlxMatchControl *m)
{
    return { m->friendOrder, m->friendOrderCount, m->friendListLength, m->friendCursor, m->targetCount,
        m->profileIds + 1, m->hostCount < HLX_MAX_HOSTS ? m->hostCount : HLX_MAX_HOSTS - 1 };
}

} // namespace

u32 HLXi_IsListedMatchFriend(u32 profileId)
{
    const HlxFriendSearch search = SearchOf(sMatch);
    return HLX_IsListedFriend(&search, static_cast<s32>(profileId), HLXi_MatchFriendProbe());
}

u32 HLXi_AreAllMatchFriends(const u32 *profileIds, u32 count)
{
    const HlxFriendSearch search = SearchOf(sMatch);
    return HLX_AreAllFriends(&search, profileIds, count, sMatch->distantFriends, sMatch->state,
        HLXi_MatchFriendProbe());
}

// Takes over a caller-owned block and stores the given pointers as they are, so these must stay
// valid until HLX_ShutdownMatch. It also installs the handlers through which commands and sync
// messages arrive.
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
    sBrowserDepth = 0;
    sBrowserFreePending = false;
    HLXi_ClearMatchKeys();
    HLXi_ResetMatch(0);
    // Holds addresses and not values, so the reported keys follow the block as it changes.
    // HLX_ShutdownMatch takes the pointer back.
    sReported = { &match->reservedCount, &match->targetCount, &match->ownProfileId, &match->type,
        &match->reservationHolder, &match->publicIp, &match->publicPort };
    HLXi_SetReportedValues(&sReported);
    HLXi_SetMatchCommandHandler(OnCommandRead, nullptr);
    HLXi_ResetMatchOptions(0);
    HLXi_SetSyncHandler(HLX_HandleSyncMessage);
    HLXi_SetCompletionSyncStarter(HLXi_StartCompletionSync);
}

// Ends everything without calling matchCallback. The browser, report record and NAT negotiation
// are released while sMatch is still set, because FreeBrowser finds its browser through it.
void HLX_ShutdownMatch()
{
    if (sMatch != nullptr) {
        sBrowserDepth = 0;
        FreeBrowser();
        ShutdownReporting(sMatch);
        HLX_ReleaseNatNegotiation();
    }
    sMatch = nullptr;
    HLXi_FreeCallerFilter();
    HLXi_ClearMatchKeys();
    HLXi_SetReportedValues(nullptr);
    HLXi_SetMatchCommandHandler(nullptr, nullptr);
    HLXi_ResetMatchOptions(1);
    HLXi_SetSyncHandler(nullptr);
}

HlxMatchControl *HLXi_GetMatchControl()
{
    return sMatch;
}

void HLX_StartAnybodyMatch(u8 targetCount, const char *filter, HlxMatchDoneFn done, void *param,
    HlxEvaluateFn evaluate, void *evaluateParam)
{
    if (sMatch == nullptr) {
        return;
    }
    HlxMatchControl *m = sMatch;
    // Set ahead of Begin, so that a refused filter can already be reported through this callback.
    m->matchCallback = done;
    m->matchParam = param;
    if (HLXi_SetCallerFilter(filter) == 0) {
        HLX_FailMatch(9, -80001);
        return;
    }
    Begin(HLX_MATCH_ANYBODY, targetCount, done, param);
    m->evaluateCallback = evaluate;
    m->evaluateParam = evaluateParam;
    // The first list update asks for the player's own entry. The state has to be set before it,
    // because HLXi_UpdateServerList chooses the filter by state.
    m->state = HLX_MS_OWN_LISTING;
    HLX_ResetMinComplete(0);
    if (CreateBrowser(m) == 0
        || HLXi_RaisePresenceResult(HLXi_SetOwnStatus(3, "", nullptr)) == 0
        || HLXi_UpdateServerList(static_cast<u32>(m->ownProfileId)) == 0) {
        return;
    }
    StartReportingIfNeeded(m);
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
    // A null order or a negative count becomes 0, and longer lists are cut to the size of
    // friendOrder.
    const s32 n = order == nullptr || count < 0 ? 0
        : count > static_cast<s32>(HLX_FRIEND_ORDER_SIZE) ? static_cast<s32>(HLX_FRIEND_ORDER_SIZE)
                                                          : count;
    if (n > 0) {
        std::memcpy(m->friendOrder, order, static_cast<size_t>(n));
    }
    m->friendOrderCount = n;
    HLX_ResetMinComplete(0);
    // A target of 3 with only 2 friends fails at once with class 10, unless distant friends are
    // accepted or the minimum-completion rule allows 2. An empty list fails regardless.
    if (n == 0 || (n < targetCount && m->distantFriends == 0 && HLXi_MinCompleteAllows(n) == 0)) {
        HLX_FailMatch(10, 0);
        return;
    }
    m->state = HLX_MS_RESERVING;
    if (CreateBrowser(m) == 0) {
        return;
    }
    char text[GP_TEXT_SIZE];
    HLXi_BuildFriendsStatus(text, targetCount, m->distantFriends);
    if (HLXi_RaisePresenceResult(HLXi_SetOwnStatus(4, text, nullptr)) == 0 || StartReportingIfNeeded(m) == 0) {
        return;
    }
    HLXi_PickNextFriend(0, 1, 0);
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
    // The server is entry 0 of its own group, and bit 0 of validAidBitmap stands for it. No
    // browser is made, since a server waits to be asked.
    m->profileIds[0] = static_cast<u32>(m->ownProfileId);
    m->validAidBitmap = 1;
    m->serverClientValidCount = 0;
    HLX_ClearConnectBlock();
    m->state = HLX_MS_SERVER_WAITING;
    if (HLXi_RaisePresenceResult(HLX_ReportServerStatus()) == 0) {
        return;
    }
    StartReportingIfNeeded(m);
}

void HLX_JoinMatchServer(s32 serverProfileId, HlxMatchDoneFn done, void *param, HlxNewHostFn newHost,
    void *newHostParam)
{
    if (sMatch == nullptr) {
        return;
    }
    Begin(HLX_MATCH_CLIENT, 0, done, param);
    HlxMatchControl *m = sMatch;
    m->newHostCallback = newHost;
    m->newHostParam = newHostParam;
    // The reservation is held in the client's own name. HLXi_AbortPendingHost and
    // HLXi_ReleaseReservation recognise this and do not treat it as a newcomer's place.
    m->reservationLocked = 1;
    m->reservationHolder = static_cast<u32>(m->ownProfileId);
    m->profileIds[0] = static_cast<u32>(serverProfileId);
    m->state = HLX_MS_RESERVING;
    if (CreateBrowser(m) == 0 || HLXi_RaisePresenceResult(HLXi_SetOwnStatus(5, "", nullptr)) == 0
        || StartReportingIfNeeded(m) == 0) {
        return;
    }
    HLXi_SendReservationRequest(static_cast<u32>(serverProfileId), 0);
}

// Returns 0 if there is nothing to cancel and 1 otherwise, also when a failing send has ended the
// match meanwhile. Partners are told and connections closed before the callback reports the
// cancel.
u32 HLX_CancelMatch()
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr || HLXi_IsError() != 0 || HLXi_GetFriendsMatchState() != HLX_FM_MATCHING || m->cancelling != 0) {
        return 0;
    }
    m->closingProfileId = 0;
    // While the own listing is still being looked up no partner has been asked, so there is nobody
    // to tell.
    if (m->state != HLX_MS_OWN_LISTING) {
        // Keeps HLX_OnHostClosed from starting a new search for the connections closed below.
        m->cancelling = 1;
        if (m->type == HLX_MATCH_CLIENT) {
            if (m->hostCount > 0) {
                HLXi_CloseAllMatchHosts();
            } else if (HLXi_SendMatchCommand(HLX_CMD_RESERVE_CANCEL, m->profileIds[0], m->hostIps[0], m->hostPorts[0],
                           nullptr, 0) == 0) {
                return 1;
            }
        } else {
            const u32 s = m->state;
            const bool reserving = s == HLX_MS_RESERVING || s == HLX_MS_SEEK_PARTNER || s == HLX_MS_ROUTE
                || s == HLX_MS_CONNECTING || s == HLX_MS_ACCEPTED || s == HLX_MS_CONNECT_NEWCOMER;
            if (reserving && m->targetProfileId != 0
                && HLXi_SendMatchCommand(HLX_CMD_RESERVE_CANCEL, m->profileIds[0], m->hostIps[0], m->hostPorts[0],
                       nullptr, 0) == 0) {
                return 1;
            }
            if (reserving && HLXi_ReleaseReservation() == 0) {
                return 1;
            }
            if (m->hostCount > 0) {
                HLXi_CloseAllMatchHosts();
            }
        }
    }
    // Skipped when closing the connections has already ended the match, so the callback is not
    // called a second time.
    if (sMatch != nullptr && sMatch->state != HLX_MS_IDLE) {
        FinishCancelled();
    }
    return 1;
}

u32 HLX_StopAcceptingClients(HlxStopFn callback, void *param)
{
    HlxMatchControl *m = sMatch;
    const u32 control = HLXi_GetFriendsMatchState();
    if (m == nullptr || m->type != HLX_MATCH_SERVER || HLXi_IsError() != 0
        || (control != HLX_FM_MATCHING && control != HLX_FM_CONNECTED)) {
        return 0;
    }
    if (m->state == HLX_MS_SERVER_WAITING) {
        // With the target equal to the present hosts the group counts as full, and the new status
        // tells others so.
        m->targetCount = m->hostCount;
        HLX_ReportServerStatus();
        if (callback != nullptr) {
            callback(param);
        }
        return 1;
    }
    m->stopCallback = callback;
    m->stopParam = param;
    // A newcomer is being handled right now, so HLX_ProcessMatch applies the stop once the server
    // is waiting again.
    m->stopRequested = 1;
    return 1;
}

void HLX_ProcessMatch(u32 full)
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr) {
        return;
    }
    // The short form only keeps the report record and the transport running; states and timers do
    // not move.
    if (full == 0) {
        if (m->reportHandle != nullptr) {
            qr2Think(static_cast<QR2Record>(m->reportHandle));
        }
        if (m->socketRef != nullptr && *m->socketRef != nullptr) {
            gt2Think(*m->socketRef);
        }
        return;
    }
    if (m->state == HLX_MS_IDLE) {
        return;
    }
    const StateTimer timer = m->state < sizeof kStateTimers / sizeof kStateTimers[0] ? kStateTimers[m->state]
                                                                                    : nullptr;
    // A timer may fail or end the match, even by way of a callback that shuts it down, so sMatch
    // is checked besides the result.
    if (timer != nullptr && (timer(m) == 0 || sMatch == nullptr || sMatch->state == HLX_MS_IDLE)) {
        return;
    }
    if (HLXi_RecheckNatFailure() == 0) {
        return;
    }
    if (m->browser != nullptr) {
        // While the depth is above zero, FreeBrowser postpones its work.
        sBrowserDepth++;
        ServerBrowserThink(static_cast<ServerBrowser>(m->browser));
        sBrowserDepth--;
        if (sBrowserFreePending) {
            FreeBrowser();
        }
        // sMatch is tested before m is used, because the browser step may have led to a shutdown.
        // An idle match or a zero deadline skips the check.
        if (sMatch != nullptr && m->state != HLX_MS_IDLE && m->browser != nullptr && m->browserDeadline != 0
            && HLXi_MatchNow() > m->browserDeadline
            && ServerBrowserState(static_cast<ServerBrowser>(m->browser)) != SB_DISCONNECTED) {
            HLX_FailMatch(6, -85010);
            return;
        }
    }
    if (sMatch == nullptr) {
        return;
    }
    if (m->reportHandle != nullptr) {
        auto record = static_cast<QR2Record>(m->reportHandle);
        // At most one announcement is outstanding, so a fast frame rate does not pile them up.
        if (m->state != HLX_MS_IDLE && ReportsState(m) && qr2StateChangePending(record) == 0) {
            qr2SendStateChanged(record);
        }
        qr2Think(record);
    }
    if (sMatch == nullptr || m->state == HLX_MS_IDLE || HLXi_ProcessNatNegotiation() == 0) {
        return;
    }
    if (m->socketRef != nullptr && *m->socketRef != nullptr) {
        gt2Think(*m->socketRef);
    }
    if (sMatch == nullptr || m->state == HLX_MS_IDLE) {
        return;
    }
    if (m->state == HLX_MS_LOST && TimeLost(m) == 0) {
        return;
    }
    // Both return 0 when the match ended in them, and nothing after may run then.
    if (HLX_ProcessSyncTimers() == 0 || HLX_ProcessCancelSyncTimers() == 0) {
        return;
    }
    HLX_ProcessMinComplete();
    if (sMatch == nullptr || m->state == HLX_MS_IDLE) {
        return;
    }
    if (m->stopRequested != 0 && m->state == HLX_MS_SERVER_WAITING) {
        m->targetCount = m->hostCount;
        HLX_ReportServerStatus();
        m->stopRequested = 0;
        if (m->stopCallback != nullptr) {
            m->stopCallback(m->stopParam);
        }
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

// Closes connections, records the error, sets the own status back to 1, tells the caller and then
// ends the match. The callback still sees the failing state; if it shuts matching down, sMatch is
// null and the end step is left out.
void HLX_FailMatch(u32 errorClass, s32 code)
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr || errorClass == 0) {
        return;
    }
    HLXi_CloseAllMatchHosts();
    HLXi_SetError(errorClass, code);
    HLXi_SetOwnStatus(1, "", nullptr);
    HlxMatchDoneFn done = m->matchCallback;
    void *param = m->matchParam;
    const u32 closing = m->closingProfileId;
    const u32 server = m->type == HLX_MATCH_SERVER ? 1 : 0;
    if (done != nullptr) {
        done(errorClass, 0, closing == 0 ? 1 : 0, server, HLXi_FriendIndexOf(closing), param);
    }
    if (sMatch != nullptr) {
        HLXi_EndMatch();
    }
}

s32 HLX_ReportServerStatus()
{
    if (sMatch == nullptr || sMatch->type != HLX_MATCH_SERVER) {
        return 0;
    }
    char text[GP_TEXT_SIZE] = {};
    char value[12];
    // Both numbers include the server itself: a target of 3 with 1 host connected gives SCM 4 and
    // SCN 2. Twelve bytes hold the largest 32-bit number with its terminator.
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(sMatch->targetCount + 1));
    HLX_FormatKeyValue("SCM", value, text, '/');
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(sMatch->hostCount + 1));
    HLX_AppendKeyValue("SCN", value, text, '/');
    HLX_AppendKeyValue("VER", "3", text, '/');
    return HLXi_SetOwnStatus(6, text, nullptr);
}

void HLX_ResetReportedCounts()
{
    if (sMatch == nullptr || sMatch->type == HLX_MATCH_SERVER) {
        return;
    }
    sMatch->reservedCount = 0;
    sMatch->targetCount = 0;
    HLXi_RequestReport();
}

void HLX_RecountValidHosts()
{
    if (sMatch != nullptr) {
        // The player's own bit is not counted: bitmap 1011 has three bits set and gives 2. An
        // empty bitmap gives 0 instead of wrapping round.
        const int n = std::popcount(sMatch->validAidBitmap);
        sMatch->serverClientValidCount = static_cast<u8>(n > 0 ? n - 1 : 0);
    }
}

// Decides what follows when a connection of a non-server match closes. Returns 0 outside matching,
// and 1 when the event was taken.
u32 HLX_OnHostClosed(u32 errorClass, s32 code, u32)
{
    if (sMatch == nullptr || HLXi_GetFriendsMatchState() != HLX_FM_MATCHING) {
        return 0;
    }
    if (sMatch->type == HLX_MATCH_SERVER) {
        return 1;
    }
    if (errorClass != 0) {
        // Moves the transport code into the match range, so -10 becomes -80010.
        HLX_FailMatch(errorClass, code - 80000);
        return 1;
    }
    HlxMatchControl *m = sMatch;
    m->aids[0] = 0;
    // These closes were started on this side, and whoever started them carries on afterwards.
    if (m->cancelling != 0 || m->closeMode == 1 || m->closeMode == 2) {
        return 1;
    }
    if (m->natInfo.cookie != 0) {
        NNCancel(static_cast<s32>(m->natInfo.cookie));
        m->natInfo.cookie = 0;
    }
    if (m->hostCount == 0) {
        if (m->type != HLX_MATCH_CLIENT && !DropStrayConnections()) {
            return 1;
        }
        if (m->type == HLX_MATCH_CLIENT) {
            HLXi_RaiseMatchError(6, -80430);
        } else if (m->nextServerProfileId != 0) {
            HLXi_MoveToNextServer();
        } else if (m->state == HLX_MS_MEMBER) {
            // A member that lost its server waits 3 s in this state before TimeLost moves on.
            m->state = HLX_MS_LOST;
            m->lostTick = HLXi_MatchNow();
        } else {
            HLXi_RestartMatch(1);
        }
    } else if (m->closeMode == 0) {
        // The rest of the group goes too: it searches again from scratch.
        m->closeMode = 3;
        // Mode 3 makes this happen once: further closes find the mode set and do nothing, until
        // one arrives with hostCount at 0 and takes the branch above, which searches again.
        gt2CloseAllConnectionsHard(*m->socketRef);
    }
    return 1;
}

void HLX_OnServerHostClosed(u32 profileId)
{
    // Mode 2 means the server is closing everything itself, so there is no single newcomer to give
    // up.
    if (sMatch != nullptr && sMatch->type == HLX_MATCH_SERVER && sMatch->closeMode != 2) {
        HLXi_AbortPendingHost(profileId);
    }
}

void HLX_ParseBuddyCommand(s32 senderProfileId, const char *text)
{
    // Counts each message, including those rejected below.
    sBuddyCommands++;
    HlxMatchCommand command {};
    if (sMatch == nullptr || senderProfileId <= 0
        || HLXi_ReadBuddyCommand(static_cast<u32>(senderProfileId), text, &command) == 0) {
        return;
    }
    OnCommandRead(&command, nullptr);
}

u32 HLXi_CountBuddyCommandsForTests()
{
    return sBuddyCommands;
}

// Opens the report record that makes this player visible in the server list. Does nothing if one
// is already open, so the login and the match starts can both call it.
s32 HLX_StartReporting(s32 profileId)
{
    HlxMatchControl *m = sMatch;
    if (m == nullptr || m->reportHandle != nullptr) {
        return 0;
    }
    m->ownProfileId = profileId;
    QR2Record record = nullptr;
    const QR2Result result = HLXi_StartReportRecord(&record, 0, m->gameNameRef, m->secretKeyRef, nullptr,
        OnReportError, HLX_OnPublicAddress, HLXi_NatRequestCallback(), HLX_OnBrowserMessage);
    if (result != QR2_NO_ERROR) {
        RaiseReportResult(result);
        return result;
    }
    m->reportHandle = record;
    m->reportShutdownPending = 0;
    // The address is unknown until the new record learns it, and HLXi_SendReservationRequest
    // postpones its requests while both fields are 0.
    m->publicIp = 0;
    m->publicPort = 0;
    return 0;
}

void HLXi_ShutdownReportingIfPending()
{
    // Closes the record that HLXi_EndMatch marked; a new record clears the mark, so it is not
    // closed by an old request.
    if (sMatch != nullptr && sMatch->reportShutdownPending == 1) {
        ShutdownReporting(sMatch);
    }
}

// Joins a server with the friends control's own completion function, and without a new-host
// callback.
void HLX_StartServerJoin(s32 serverProfileId)
{
    HLX_JoinMatchServer(serverProfileId, HLXi_MatchDone, HLXi_GetFriendsMatchControl(), nullptr, nullptr);
}
