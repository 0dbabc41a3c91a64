// Match commands from peers and the server browser's events, as they move
// the state machine of hlx_match.cpp.
#include "base/hlx_random.h"
#include "hlx_friends_match.h"
#include "hlx_match.h"
#include "hlx_match_friends.h"
#include "hlx_match_internal.h"
#include "hlx_match_report.h"
#include "hlx_options.h"
#include "hlx_route.h"
#include "hlx_sync.h"
#include "kit/qr2.h"

#include <cstring>

namespace {

// One command on its way through a handler. values points into the checked copy held by
// HLX_HandleMatchCommand, so it must not be kept after the handler returns.
struct Incoming {
    u32 sender;
    u32 ip;
    u16 port;
    const u32 *values;
    u32 count;
};

// Slot 0 of the host tables is the server, so the search starts at 1 and the own server does not
// count as a host.
bool IsHost(const HlxMatchControl *m, u32 profileId)
{
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if (m->profileIds[i] == profileId) {
            return true;
        }
    }
    return false;
}

// 32 stands for not found: it lies outside the 32-bit acknowledge bitmap, and OnFriendCheck tests
// for it before shifting.
u8 AidOfHost(const HlxMatchControl *m, u32 profileId)
{
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if (m->profileIds[i] == profileId) {
            return m->aids[i];
        }
    }
    return 32;
}

// Answers to the address the command came with. Like the handlers, it returns 0 when the handling
// must stop.
u32 Reply(const Incoming &in, u8 command, const u32 *values, u32 count)
{
    return HLXi_SendMatchCommand(command, in.sender, in.ip, in.port, values, count);
}

u32 SendToServer(u8 command, const u32 *values, u32 count)
{
    const HlxMatchControl *m = HLXi_Match();
    return HLXi_SendMatchCommand(command, m->profileIds[0], m->hostIps[0], m->hostPorts[0], values, count);
}

bool IsBuddy(u32 profileId)
{
    const HlxFriendProbe *probe = HLXi_MatchFriendProbe();
    s32 status = 0;
    char text[GP_TEXT_SIZE];
    return probe->statusOf(static_cast<s32>(profileId), &status, text, probe->param) != 0;
}

// The new server and its hosts go to the own hosts, whose connections then
// close: they follow to the new server.
u32 AnnounceNewServer(u32 server, const u32 *hostIds, u32 n)
{
    HlxMatchControl *m = HLXi_Match();
    // The stored count includes the new server. hostIds may be the list's own ids from place 1 on,
    // as ListedKnownHost passes it; each id is then copied onto itself.
    m->serverList.count = n + 1;
    m->serverList.ids[0] = server;
    for (u32 i = 0; i < n && i + 1 < HLX_MAX_HOSTS; i++) {
        m->serverList.ids[i + 1] = hostIds[i];
    }
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        u32 values[HLX_MAX_HOSTS + 1];
        values[0] = m->serverList.count;
        std::memcpy(values + 1, m->serverList.ids, m->serverList.count * sizeof values[0]);
        // Every host has to be told before the connections close below; one failed send ends the
        // handling with them still open.
        if (HLXi_SendMatchCommand(HLX_CMD_NEW_SERVER, m->profileIds[i], m->hostIps[i], m->hostPorts[i], values,
                m->serverList.count + 1)
            == 0) {
            return 0;
        }
    }
    m->reservationLocked = 0;
    m->reservationHolder = 0;
    m->closeMode = 1;
    HLXi_CloseAllMatchHosts();
    // Closing the hosts can end the match, so the control is fetched again instead of using m.
    return HLXi_Match() != nullptr ? 1 : 0;
}

// Collects the match state into a view, lets HLX_DecideReservation judge it, then carries out the
// result in order: report, withdrawal of the own request, answer.
u32 OnReserve(const Incoming &in, u8 repeat)
{
    HlxMatchControl *m = HLXi_Match();
    const bool anybody = m->type == HLX_MATCH_ANYBODY;
    // An anybody request is answered to the address it came from. In the other types it is [type,
    // address, port], and a missing part becomes 0, which the decision takes as unknown.
    HlxReservationRequest request { in.sender, anybody ? in.ip : in.count > 1 ? in.values[1] : 0,
        static_cast<u16>(anybody ? in.port : in.count > 2 ? in.values[2] : 0), static_cast<u8>(in.values[0]), repeat };
    HlxReservationView view {};
    view.type = m->type;
    view.state = m->state;
    view.cancelling = m->cancelling;
    view.reservedCount = m->reservedCount;
    view.targetCount = m->targetCount;
    view.reservationLocked = m->reservationLocked;
    view.reservationHolder = m->reservationHolder;
    view.ownProfileId = m->ownProfileId;
    view.publicIp = m->publicIp;
    view.publicPort = m->publicPort;
    view.targetProfileId = m->targetProfileId;
    view.nextServerProfileId = m->nextServerProfileId;
    view.requesterIsBuddy = m->type != HLX_MATCH_ANYBODY && IsBuddy(in.sender) ? 1 : 0;
    view.requesterIsListedFriend = m->type == HLX_MATCH_FRIENDS ? static_cast<u8>(HLXi_IsListedMatchFriend(in.sender))
                                                                : 0;
    view.connectBlocked = static_cast<u8>(HLX_IsConnectBlocked());
    view.reportPending = m->reportHandle != nullptr
        ? static_cast<u8>(qr2StateChangePending(static_cast<QR2Record>(m->reportHandle)))
        : 1;
    const HlxReservationDecision d = HLX_DecideReservation(&view, &request);
    if (d.requestReport != 0) {
        HLXi_RequestReport();
    }
    // The own target is released first; accepting while that request stood would leave this host
    // both giving a place and asking for one.
    if (d.cancelTarget != 0 && SendToServer(HLX_CMD_RESERVE_CANCEL, nullptr, 0) == 0) {
        return 0;
    }
    switch (d.answer) {
    case HLX_CMD_ACCEPTED: {
        m->friendAckBitmap = 0;
        HLXi_AcceptReservation(request.profileId, request.ip, request.port);
        // Accepting can end the match, so this is tested before m is used again.
        if (HLXi_Match() == nullptr || m->state == HLX_MS_IDLE) {
            return 0;
        }
        if (m->type == HLX_MATCH_SERVER && m->newHostCallback != nullptr) {
            m->newHostCallback(HLXi_FriendIndexOf(request.profileId), m->newHostParam);
        }
        // Sends [n, n ids, address, port]: with 2 hosts that is [2, id, id, address, port], 5
        // values. The limit of 30 is the one HLXi_IsUsableCommand applies at the receiver, and it
        // keeps the command to 33 values.
        const u32 n = m->reservedCount < 30 ? m->reservedCount : 30;
        u32 values[HLX_MAX_HOSTS + 2];
        values[0] = n;
        for (u32 i = 1; i <= n; i++) {
            values[i] = m->profileIds[i];
        }
        values[n + 1] = m->publicIp;
        values[n + 2] = m->publicPort;
        m->state = HLX_MS_ACCEPTED;
        return HLXi_SendMatchCommand(HLX_CMD_ACCEPTED, request.profileId, request.ip, request.port, values, n + 3);
    }
    case HLX_CMD_DENIED: {
        const u32 full[] = { HLX_DENIED_FULL };
        return Reply(in, HLX_CMD_DENIED, full, d.full != 0 ? 1 : 0);
    }
    case HLX_CMD_BUSY:
    case HLX_CMD_CONNECT_BLOCKED:
        return Reply(in, d.answer, nullptr, 0);
    default:
        return 1;
    }
}

u32 OnReserveFirst(const Incoming &in)
{
    return OnReserve(in, 0);
}

u32 OnReserveAgain(const Incoming &in)
{
    return OnReserve(in, 1);
}

// Only the host being asked right now may move the state; a late answer from an earlier target is
// passed over.
bool FromTarget(const HlxMatchControl *m, const Incoming &in)
{
    return m->state == HLX_MS_RESERVING && m->targetProfileId != 0 && in.sender == static_cast<u32>(m->targetProfileId);
}

// The finder's route to the listing at hand; its start errors raised.
u32 StartRoute(SBServer listing)
{
    const s32 result = HLX_StartHostConnection(0, 0, listing);
    if (HLXi_Match() == nullptr || HLXi_Match()->state == HLX_MS_IDLE) {
        return 0;
    }
    return result == 2 ? 0 : HLXi_RaiseNatStartResult(result);
}

u32 OnAccepted(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (!FromTarget(m, in)) {
        return 1;
    }
    // n is at most 30 and n + 3 values are present, both tested by HLXi_IsUsableCommand, so the
    // address and port at n + 1 and n + 2 exist.
    const u32 n = in.values[0];
    m->nextServerProfileId = 0;
    m->busyRetryCount = 0;
    m->replyTimeout = 0;
    m->requestPending = 0;
    m->hostIps[0] = in.values[n + 1];
    m->hostPorts[0] = static_cast<u16>(in.values[n + 2]);
    m->targetIp = m->hostIps[0];
    m->targetPort = m->hostPorts[0];
    if (m->type == HLX_MATCH_FRIENDS) {
        // When the group does not pass the friends test, the place is given back and the next
        // friend is asked instead.
        if (HLXi_AreAllMatchFriends(in.values + 1, n) == 0) {
            if (Reply(in, HLX_CMD_RESERVE_CANCEL, nullptr, 0) == 0) {
                return 0;
            }
            return HLXi_PickNextFriend(0, 0, in.sender);
        }
        // Own hosts are not told yet: the list is kept until the server's listing has been found
        // and evaluated in ListedKnownHost.
        if (m->hostCount > 0) {
            m->serverList.count = n + 1;
            m->serverList.ids[0] = in.sender;
            std::memcpy(m->serverList.ids + 1, in.values + 1, n * sizeof in.values[0]);
        }
    }
    // These types know just the server's address, so its listing is looked up first and
    // ListedKnownHost goes on from there. An anybody match takes the listing at index 0 of its
    // browser directly.
    if (m->type != HLX_MATCH_ANYBODY) {
        m->state = HLX_MS_SEEK_PARTNER;
        return HLXi_UpdateServerList(in.sender);
    }
    if (m->hostCount > 0 && AnnounceNewServer(in.sender, in.values + 1, n) == 0) {
        return 0;
    }
    m->state = HLX_MS_ROUTE;
    ServerBrowser browser = HLXi_MatchBrowser();
    return StartRoute(browser != nullptr ? ServerBrowserGetServer(browser, 0) : nullptr);
}

u32 OnDenied(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (!FromTarget(m, in)) {
        return 1;
    }
    if (in.count > 0 && in.values[0] == HLX_DENIED_FULL) {
        return HLXi_RaiseMatchError(13, 0);
    }
    return HLXi_DropTarget(0);
}

u32 OnBusy(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (!FromTarget(m, in)) {
        return 1;
    }
    m->replyWaitTick = HLXi_MatchNow();
    // A next server is asked again after each of 16 busy answers and given up at the 17th. A
    // client retries without a limit, so its count is left alone.
    if ((m->nextServerProfileId != 0 && m->busyRetryCount < 16) || m->type == HLX_MATCH_CLIENT) {
        m->requestPending = 1;
        m->requestTick = HLXi_MatchNow();
        if (m->type != HLX_MATCH_CLIENT) {
            m->busyRetryCount++;
        }
        return 1;
    }
    m->nextServerProfileId = 0;
    m->busyRetryCount = 0;
    if (m->type == HLX_MATCH_ANYBODY) {
        m->state = HLX_MS_SEARCH;
        m->browserRefreshRequest = 1;
        m->browserRefreshTick = HLXi_MatchNow();
        return 1;
    }
    return m->type == HLX_MATCH_FRIENDS ? HLXi_PickNextFriend(1, 0, 0) : 1;
}

u32 OnReserveCancel(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    // A withdrawal from a host that does not hold the place changes nothing, so a late one cannot
    // free another's reservation.
    if (m->reservationLocked == 0 || in.sender != m->reservationHolder) {
        return 1;
    }
    if (m->type == HLX_MATCH_SERVER && m->hostCount == 1 && m->profileIds[1] == in.sender) {
        HLXi_CloseAllMatchHosts();
        if (HLXi_Match() == nullptr || m->state == HLX_MS_IDLE) {
            return 0;
        }
    }
    return HLXi_AbortPendingHost(in.sender);
}

u32 OnNewHost(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (m->state != HLX_MS_MEMBER || in.sender != m->profileIds[0]) {
        return 1;
    }
    const u32 newcomer = in.values[0];
    if (m->type == HLX_MATCH_FRIENDS && m->distantFriends == 0) {
        // The newcomer is stored whatever this answer says; on a 0 it is the server's
        // OnFriendCheck that takes the group apart.
        const u32 answer[] = { HLXi_IsListedMatchFriend(newcomer) };
        if (Reply(in, HLX_CMD_FRIEND_CHECK, answer, 1) == 0) {
            return 0;
        }
    }
    const u32 at = m->reservedCount + 1u; // below 32: checked where it entered
    m->profileIds[at] = newcomer;
    m->aids[at] = static_cast<u8>(in.values[1]);
    HLXi_RequestReport();
    if (m->newHostCallback != nullptr) {
        m->newHostCallback(HLXi_FriendIndexOf(newcomer), m->newHostParam);
    }
    return 1;
}

u32 OnConnectHost(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (m->state != HLX_MS_MEMBER || in.sender != m->profileIds[0]) {
        return 1;
    }
    const u32 profile = in.values[0];
    const u32 at = in.values[1]; // below 32: checked where it entered
    // Profile 0 names the receiver's own slot: it learns its aid and place, and nothing has to be
    // connected. Polling starts afresh from this moment.
    if (profile == 0) {
        m->aids[at] = static_cast<u8>(in.values[2]);
        m->profileIds[at] = static_cast<u32>(m->ownProfileId);
        m->pollCount = 0;
        m->pollTick = HLXi_MatchNow();
        m->closingProfileId = 0;
        if (m->type != HLX_MATCH_CLIENT && HLXi_MatchBrowser() != nullptr) {
            ServerBrowserClear(HLXi_MatchBrowser());
        }
        return 1;
    }
    // The command came again for a host already stored and counted, which for slot 2 means a
    // hostCount of 3; confirming it avoids a second connection.
    if (m->profileIds[at] == profile && m->hostCount == at + 1) {
        const u32 values[] = { profile };
        return Reply(in, HLX_CMD_CONNECTED_HOST, values, 1);
    }
    m->profileIds[at] = profile;
    m->aids[at] = static_cast<u8>(in.values[2]);
    m->hostIps[at] = in.values[3];
    m->hostPorts[at] = static_cast<u16>(in.values[4]);
    m->targetIp = in.values[3];
    m->targetPort = static_cast<u16>(in.values[4]);
    // The state is set before the update, since ListedKnownHost runs only in HLX_MS_SEEK_PARTNER
    // and then seeks the target address stored above.
    m->state = HLX_MS_SEEK_PARTNER;
    m->replyTimeout = 0;
    m->requestPending = 0;
    return HLXi_UpdateServerList(profile);
}

u32 OnNewServer(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (m->state != HLX_MS_MEMBER && m->state != HLX_MS_LOST) {
        return 1;
    }
    const u32 ids = in.values[0]; // at most 31, all received: checked where it entered
    // The ids begin with the new server, so it too must pass the friends test. If the test fails,
    // nextServerProfileId becomes 0 and no server is named for the move.
    const bool pass = m->type == HLX_MATCH_ANYBODY || HLXi_AreAllMatchFriends(in.values + 1, ids) != 0;
    m->nextServerProfileId = pass && ids > 0 ? in.values[1] : 0;
    m->busyRetryCount = 0;
    if (m->hostCount > 0) {
        HLXi_CloseAllMatchHosts();
        return HLXi_Match() != nullptr && m->state != HLX_MS_IDLE ? 1 : 0;
    }
    return HLXi_MoveToNextServer();
}

u32 OnWithdrawn(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (in.sender != m->profileIds[0]) {
        return 1;
    }
    // A client starts over after closing, a server ignores the message, and the other types treat
    // their server as lost.
    if (m->type == HLX_MATCH_CLIENT) {
        m->closingProfileId = in.sender;
        HLXi_CloseAllMatchHosts();
        return HLXi_Match() != nullptr ? HLXi_RestartMatch(0) : 0;
    }
    return m->type == HLX_MATCH_SERVER ? 1 : HLXi_LoseServer();
}

u32 OnDirectAddress(const Incoming &in)
{
    return HLXi_OnDirectAddress(in.sender, in.values[0], in.values[1]);
}

u32 OnHostConnected(const Incoming &in)
{
    return HLXi_OnHostConnected(in.values[0]);
}

u32 OnReadyQuery(const Incoming &in)
{
    const u32 values[] = { HLXi_ReadyToComplete() };
    return Reply(in, HLX_CMD_READY_ANSWER, values, 1);
}

u32 OnReadyAnswer(const Incoming &in)
{
    HLXi_OnReadyAnswer(in.sender, in.values[0]);
    return 1;
}

u32 OnCancelSync(const Incoming &in)
{
    return HLX_HandleCancelSync(in.sender, HLX_CMD_CANCEL_SYNC, in.values[0]);
}

u32 OnCancelSyncAck(const Incoming &in)
{
    return HLX_HandleCancelSync(in.sender, HLX_CMD_CANCEL_SYNC_ACK, 0);
}

u32 OnCancelSyncDone(const Incoming &in)
{
    return HLX_HandleCancelSync(in.sender, HLX_CMD_CANCEL_SYNC_DONE, 0);
}

u32 OnDropHosts(const Incoming &in)
{
    return HLXi_OnDropHosts(in.sender, in.values, in.count);
}

u32 OnConnectBlocked(const Incoming &)
{
    return HLXi_RaiseMatchError(12, 0);
}

u32 OnFriendCheck(const Incoming &in)
{
    HlxMatchControl *m = HLXi_Match();
    if (m->type != HLX_MATCH_FRIENDS || m->distantFriends != 0 || !IsHost(m, in.sender)) {
        return 1;
    }
    if (in.values[0] != 0) {
        const u8 aid = AidOfHost(m, in.sender);
        // Aid 3 sets the value 8; shifting by 32 or more would be undefined, hence the test.
        m->friendAckBitmap |= aid < 32 ? 1u << aid : 0;
        return 1;
    }
    // A refusal first releases the newcomer's reservation, if one is in progress, then breaks up
    // the group and starts again.
    if ((m->state == HLX_MS_ACCEPTED || m->state == HLX_MS_CONNECT_NEWCOMER) && HLXi_ReleaseReservation() == 0) {
        return 0;
    }
    return HLXi_DissolveAndRestart();
}

u32 OnPoll(const Incoming &in)
{
    return IsHost(HLXi_Match(), in.sender) ? Reply(in, HLX_CMD_POLL_ANSWER, nullptr, 0) : 1;
}

// A poll answer needs no work of its own: HLX_HandleMatchCommand has already restarted the poll
// count, as for any usable command from the server.
u32 Ignore(const Incoming &)
{
    return 1;
}

struct CommandRow {
    u8 command;
    u32 (*handle)(const Incoming &in);
};

// Searched by number, so the order of the rows is free. A new command needs a row in kNeeds too,
// or HLXi_IsUsableCommand refuses it before this table is reached.
const CommandRow kCommands[] = {
    { HLX_CMD_RESERVE, OnReserveFirst },
    { HLX_CMD_ACCEPTED, OnAccepted },
    { HLX_CMD_DENIED, OnDenied },
    { HLX_CMD_BUSY, OnBusy },
    { HLX_CMD_RESERVE_CANCEL, OnReserveCancel },
    { HLX_CMD_NEW_HOST, OnNewHost },
    { HLX_CMD_DIRECT_ADDRESS, OnDirectAddress },
    { HLX_CMD_CONNECT_HOST, OnConnectHost },
    { HLX_CMD_CONNECTED_HOST, OnHostConnected },
    { HLX_CMD_NEW_SERVER, OnNewServer },
    { HLX_CMD_RESERVE_AGAIN, OnReserveAgain },
    { HLX_CMD_RESERVE_WITHDRAWN, OnWithdrawn },
    { HLX_CMD_CANCEL_SYNC, OnCancelSync },
    { HLX_CMD_CANCEL_SYNC_ACK, OnCancelSyncAck },
    { HLX_CMD_CANCEL_SYNC_DONE, OnCancelSyncDone },
    { HLX_CMD_DROP_HOSTS, OnDropHosts },
    { HLX_CMD_READY_QUERY, OnReadyQuery },
    { HLX_CMD_READY_ANSWER, OnReadyAnswer },
    { HLX_CMD_CONNECT_BLOCKED, OnConnectBlocked },
    { HLX_CMD_FRIEND_CHECK, OnFriendCheck },
    { HLX_CMD_POLL, OnPoll },
    { HLX_CMD_POLL_ANSWER, Ignore },
};

// Browser events in the states that wait for a list.
u32 ListedOwnHost(HlxMatchControl *m, ServerBrowser browser)
{
    // The search begins only when this host's own entry shows in the list; until then a refresh is
    // asked for.
    if (HLXi_HasOwnListing(browser, m->publicIp, m->publicPort) == 0) {
        m->browserRefreshRequest = 2;
        m->browserRefreshTick = HLXi_MatchNow();
        return 1;
    }
    m->state = HLX_MS_SEARCH;
    m->targetProfileId = 0;
    return HLXi_UpdateServerList(0);
}

u32 ListedPartners(HlxMatchControl *m, ServerBrowser browser)
{
    HLX_EvaluateServers(browser, m->type, m->profileIds + 1, m->hostCount < HLX_MAX_HOSTS ? m->hostCount : 31,
        m->evaluateCallback, m->evaluateParam, 1);
    HLX_PickWeightedServer(browser, HLX_GetRandom(100));
    if (ServerBrowserCount(browser) == 0) {
        m->browserRefreshRequest = 2;
        m->browserRefreshTick = HLXi_MatchNow();
        return 1;
    }
    if (HLXi_SendReservationRequest(0, 0) == 0) {
        return 0;
    }
    // Set only after the request went out; FromTarget accepts replies in this state alone.
    m->state = HLX_MS_RESERVING;
    m->browserRefreshRequest = 0;
    return 1;
}

u32 ListedKnownHost(HlxMatchControl *m, ServerBrowser browser)
{
    if (HLXi_SeekListing(browser, m->targetIp, m->targetPort) == 0) {
        m->browserRefreshRequest = 2;
        m->browserRefreshTick = HLXi_MatchNow();
        return 1;
    }
    const u32 server = m->profileIds[0];
    // True only when the listing belongs to the server itself. After OnConnectHost it is another
    // host's, and then neither evaluation nor announcement is due.
    if (m->type == HLX_MATCH_FRIENDS
        && static_cast<u32>(HLX_GetServerIntValue(browser, 0, "hlx_pid", 0)) == server) {
        HLX_EvaluateServers(browser, m->type, m->profileIds + 1, m->hostCount < HLX_MAX_HOSTS ? m->hostCount : 31,
            m->evaluateCallback, m->evaluateParam, 0);
        // The evaluation left no listing: the place is given back, and HLX_MS_RESERVING is
        // restored before another friend is picked.
        if (ServerBrowserCount(browser) == 0) {
            if (SendToServer(HLX_CMD_RESERVE_CANCEL, nullptr, 0) == 0) {
                return 0;
            }
            m->state = HLX_MS_RESERVING;
            return HLXi_PickNextFriend(0, 0, server);
        }
        // The kept count includes the server, so the hosts are one fewer; the test for 0 guards
        // the subtraction when nothing was kept.
        if (m->hostCount > 0 && AnnounceNewServer(server, m->serverList.ids + 1,
                                    m->serverList.count > 0 ? m->serverList.count - 1 : 0)
                == 0) {
            return 0;
        }
    }
    m->state = HLX_MS_ROUTE;
    return StartRoute(ServerBrowserGetServer(browser, 0));
}

} // namespace

u32 HLX_HandleMatchCommand(u8 command, u32 senderProfileId, u32 senderIp, u16 senderPort, const u32 *values,
    u32 valueCount)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || m->state == HLX_MS_IDLE) {
        return 1;
    }
    // Whatever carried it, a command is checked here once: its counts and
    // indexes then fit the host tables.
    HlxMatchCommand checked {};
    checked.command = command;
    checked.valueCount = valueCount;
    // Tested before the copy, which would otherwise run past the 34 places or read from null.
    if (valueCount > HLX_COMMAND_VALUES || (valueCount > 0 && values == nullptr)) {
        return 1;
    }
    if (valueCount > 0) {
        std::memcpy(checked.values, values, valueCount * sizeof values[0]);
    }
    if (HLXi_IsUsableCommand(&checked, m->type, m->reservedCount) == 0) {
        return 1;
    }
    // Any usable command from the server shows it is alive, so the poll count starts again before
    // the handler runs.
    if (HLXi_GetFriendsMatchState() == HLX_FM_MATCHING && m->state == HLX_MS_MEMBER
        && senderProfileId == m->profileIds[0]) {
        m->pollCount = 0;
        m->pollTick = HLXi_MatchNow();
    }
    const Incoming in { senderProfileId, senderIp, senderPort, checked.values, valueCount };
    for (const CommandRow &row : kCommands) {
        if (row.command == command) {
            const u32 goOn = row.handle(in);
            // A handler may end the match and still return 1, so the match itself is asked again.
            return goOn != 0 && HLXi_Match() != nullptr && HLXi_Match()->state != HLX_MS_IDLE ? 1 : 0;
        }
    }
    return 1;
}

void HLXi_OnBrowserEvent(ServerBrowser browser, SBCallbackReason reason, SBServer, void *)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || browser != m->browser) {
        return;
    }
    // 0 means no deadline is running. While a list is coming in, each event moves the deadline on;
    // completion or an error clears it.
    if (m->browserDeadline != 0) {
        m->browserDeadline = reason == SB_UPDATE_COMPLETE || reason == SB_QUERY_ERROR
            ? 0
            : HLXi_MatchNow() + HLX_LIST_DEADLINE_MS;
    }
    if (reason != SB_UPDATE_COMPLETE) {
        return;
    }
    // Comes before the states are handled, because they count the listings and take the one at
    // index 0.
    HLXi_RemoveInvalidServers(browser);
    switch (m->state) {
    case HLX_MS_OWN_LISTING:
        ListedOwnHost(m, browser);
        break;
    case HLX_MS_SEARCH:
        ListedPartners(m, browser);
        break;
    case HLX_MS_SEEK_PARTNER:
        ListedKnownHost(m, browser);
        break;
    default:
        break;
    }
}
