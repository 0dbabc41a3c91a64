// The control's group side: the match starts, match completion, the AID
// queries, closing and dropping connections and a connection's close.
#include "hlx_friends_match.h"
#include "hlx_match_internal.h"
#include "hlx_route.h"

#include "base/hlx_error.h"
#include "base/hlx_random.h"

#include <cstdlib>
#include <cstring>

namespace {

// One bit per AID in a u32 bitmap, so the limit is 32; checking an AID against it also keeps the
// shifts 1u << aid defined.
constexpr u32 kAllAids = 32;
u8 sValidAids[kAllAids];

// These two types share the handling that differs from the other matches: they report through
// serverMatchCallback, and their group is counted by the valid AIDs instead of by hostCount.
bool IsServerOrClient(const HlxMatchControl &m)
{
    return m.type == HLX_MATCH_SERVER || m.type == HLX_MATCH_CLIENT;
}

// What every group operation needs: a control in state 5 or 6 without error.
HlxFriendsMatchControl *GroupControl()
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr || HLXi_IsError() != 0 || (c->state != HLX_FM_MATCHING && c->state != HLX_FM_CONNECTED)) {
        return nullptr;
    }
    return c;
}

// The gate of the match starts here: without a control, with an error set or in a state other than
// online they get null and return 0 before anything is changed.
HlxFriendsMatchControl *StartableControl()
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    return c != nullptr && HLXi_IsError() == 0 && c->state == HLX_FM_ONLINE ? c : nullptr;
}

// Used when a close or drop finds no connection. Otherwise the steps back to state 3 are taken in
// HLXi_TransportClosedCallback as the connections go.
void BackOnline()
{
    HLXi_SetOwnStatus(1, "", nullptr);
    HLX_ReleaseNatNegotiation();
    HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
}

// The valid AIDs in order, from index 0 up to the first that is not valid.
u32 ValidAidList(const HlxMatchControl &m)
{
    // The list lives in one static buffer, so each call overwrites what an earlier caller was
    // handed.
    std::memset(sValidAids, 0, sizeof sValidAids);
    const u32 n = m.serverClientValidCount + 1u;
    u32 i = 0;
    for (; i < n && i < kAllAids; i++) {
        if (m.aids[i] >= kAllAids || (m.validAidBitmap & (1u << m.aids[i])) == 0) {
            break;
        }
        sValidAids[i] = m.aids[i];
    }
    return n;
}

// Takes one entry out of the parallel tables profileIds and aids and closes the gap, so that index
// i still means the same host in both. hostCount is left alone; adjusting it is up to the caller.
void RemoveHostAt(HlxMatchControl *m, u32 index)
{
    if (index >= HLX_MAX_HOSTS) {
        return;
    }
    // The AID has to be read and its valid bit cleared before the move, as afterwards this index
    // holds the next host.
    const u32 aid = m->aids[index];
    if (aid < kAllAids) {
        m->validAidBitmap &= ~(1u << aid);
    }
    HLX_RecountValidHosts();
    // For the last index this is 0 and nothing moves. aids has one-byte entries, so the same
    // number serves there as the byte count.
    const size_t moved = HLX_MAX_HOSTS - 1 - index;
    std::memmove(m->profileIds + index, m->profileIds + index + 1, moved * sizeof m->profileIds[0]);
    std::memmove(m->aids + index, m->aids + index + 1, moved);
    m->profileIds[HLX_MAX_HOSTS - 1] = 0;
    m->aids[HLX_MAX_HOSTS - 1] = 0;
}

// Attempts while a route waits for its connection go to the route; a
// server-type server waiting for clients meanwhile accepts whoever asks
// while a slot is free, the message the asker's profile id in decimal.
void ConnectAttempt(GT2Socket socket, GT2Connection connection, u32 ip, u16 port, s32 latency, const u8 *message,
    s32 length)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    HlxMatchControl *m = c != nullptr ? &c->match : nullptr;
    if (m == nullptr || m->type != HLX_MATCH_SERVER || m->state == HLX_MS_CONNECTING) {
        HLX_OnConnectAttempt(socket, connection, ip, port, latency, message, length);
        return;
    }
    // At most 11 bytes go into 12 zeroed ones, so the text is terminated even if the message is
    // not. The largest accepted id, 2147483647, has ten digits and fits.
    char text[12] = {};
    std::memcpy(text, message, static_cast<size_t>(length < 11 ? length : 11));
    const long profile = std::strtol(text, nullptr, 10);
    // The table space and a free connection slot are checked before accepting, because an accepted
    // connection must have a place in both tables. Text that is not a number parses as 0 and is
    // rejected here.
    if (m == nullptr || m->type != HLX_MATCH_SERVER || c->state != HLX_FM_MATCHING || profile <= 0
        || profile > 0x7FFFFFFF || m->hostCount + 1u >= HLX_MAX_HOSTS || HLXi_FreeConnectionSlot() < 0) {
        gt2Reject(connection, nullptr, 0);
        return;
    }
    // Index 0 is the own host, so with hostCount 2 the newcomer gets AID 3, is stored at index 3,
    // and hostCount becomes 3.
    const u8 aid = static_cast<u8>(m->hostCount + 1);
    if (gt2Accept(connection, &c->transportCallbacks) == 0) {
        return;
    }
    // Recorded only once the accept has succeeded. The AID's bit in validAidBitmap is not set
    // here; HLXi_MatchDone rebuilds the bitmap from the table, and until then a close of this
    // connection counts as that of a host not yet valid.
    HLXi_AddConnection(connection, aid);
    m->hostCount = aid;
    m->reservedCount = aid;
    m->profileIds[aid] = static_cast<u32>(profile);
    m->aids[aid] = aid;
}

} // namespace

void HLXi_InstallConnectAttempt(GT2Socket socket)
{
    gt2Listen(socket, ConnectAttempt);
}

u32 HLX_BeginAnybodyMatch(u8 groupSize, const char *filter, HlxMatchCallback callback, void *param,
    HlxEvaluateFn evaluate, void *evaluateParam)
{
    HlxFriendsMatchControl *c = StartableControl();
    if (c == nullptr) {
        return 0;
    }
    HLXi_ClearConnectionTables();
    c->matchCallback = callback;
    c->matchParam = param;
    // Set before the match starts: if the start reports a failure from inside the call,
    // HLXi_MatchDone goes back online only when it finds state 5.
    HLXi_SetFriendsMatchState(HLX_FM_MATCHING);
    // Matchmaking gets the number of other hosts: a group of 4 is passed as 3. groupSize must be
    // at least 1, since 0 would wrap to 255.
    HLX_StartAnybodyMatch(static_cast<u8>(groupSize - 1), filter, HLXi_MatchDone, c, evaluate, evaluateParam);
    return 1;
}

u32 HLX_BeginFriendsMatch(const u8 *friendIndexes, s32 count, u8 groupSize, u32 distantFriends,
    HlxMatchCallback callback, void *param, HlxEvaluateFn evaluate, void *evaluateParam)
{
    HlxFriendsMatchControl *c = StartableControl();
    if (c == nullptr) {
        return 0;
    }
    HLXi_ClearConnectionTables();
    c->matchCallback = callback;
    c->matchParam = param;
    HLXi_SetFriendsMatchState(HLX_FM_MATCHING);
    u8 order[HLX_FRIEND_ORDER_SIZE];
    s32 n = 0;
    if (friendIndexes != nullptr) {
        // A negative count becomes 0 and a too large one is cut, so the copy stays inside order.
        n = count < 0 ? 0 : count > static_cast<s32>(HLX_FRIEND_ORDER_SIZE) ? HLX_FRIEND_ORDER_SIZE : count;
        std::memcpy(order, friendIndexes, static_cast<size_t>(n));
    } else {
        // Each place draws one of the indexes not taken yet.
        const s32 length = HLX_GetFriendListLength();
        n = length < 0 ? 0 : length > static_cast<s32>(HLX_FRIEND_ORDER_SIZE) ? HLX_FRIEND_ORDER_SIZE : length;
        u8 left[HLX_FRIEND_ORDER_SIZE];
        for (s32 i = 0; i < n; i++) {
            left[i] = static_cast<u8>(i);
        }
        // The last index not taken fills the hole of the one drawn, so no friend comes up twice.
        // With n = 4 and pick 1, order[0] is 1 and left becomes 0, 3, 2; the next draw is among
        // those three.
        for (s32 i = 0; i < n; i++) {
            const u32 pick = HLX_GetRandom(static_cast<u32>(n - i));
            order[i] = left[pick];
            left[pick] = left[n - i - 1];
        }
    }
    HLX_StartFriendsMatch(order, n, static_cast<u8>(groupSize - 1), distantFriends, HLXi_MatchDone, c, evaluate,
        evaluateParam);
    return 1;
}

u32 HLX_BeginServerMode(u8 groupSize, HlxServerMatchCallback callback, void *param, HlxNewHostFn newClient,
    void *newClientParam)
{
    HlxFriendsMatchControl *c = StartableControl();
    if (c == nullptr) {
        return 0;
    }
    HLXi_ClearConnectionTables();
    c->serverMatchCallback = callback;
    c->serverMatchParam = param;
    // The server is AID 0; ConnectAttempt numbers the clients from 1, and a client recognises the
    // loss of its server by AID 0.
    c->ownAid = 0;
    HLXi_SetFriendsMatchState(HLX_FM_MATCHING);
    HLX_StartMatchServer(static_cast<u8>(groupSize - 1), HLXi_MatchDone, c, newClient, newClientParam);
    return 1;
}

// Independent of state and error, so it can be set before a match. Nothing in the match starts or
// closes here resets it.
u32 HLX_SetClosedCallback(HlxConnectionClosedCallback callback, void *param)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr) {
        return 0;
    }
    c->connectionClosedCallback = callback;
    c->connectionClosedParam = param;
    return 1;
}

// Completion handler of all match starts here. It brings state, own AID and valid AIDs up to date
// first and calls the user last, so that the group queries already answer for the new group inside
// the callback.
void HLXi_MatchDone(u32 errorClass, u32 cancelled, u32 ownSide, u32 server, s32 friendIndex, void *)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr) {
        return;
    }
    HlxMatchControl &m = c->match;
    // The own host is not in hostCount, hence the + 1; the cap keeps the loops inside the tables.
    const u32 entries = m.hostCount + 1u < HLX_MAX_HOSTS ? m.hostCount + 1u : HLX_MAX_HOSTS;
    if (errorClass == 0 && cancelled != 0) {
        // A cancelled match puts the control online only when matchmaking itself is back in state
        // 0; otherwise the control's state stays as it is.
        if (HLX_GetMatchState() == 0) {
            HLX_ResetReportedCounts();
            HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
        }
    } else if (errorClass == 0) {
        HLXi_SetFriendsMatchState(HLX_FM_CONNECTED);
        // The own AID is found through the own profile id, whose place in the table is not fixed.
        // If it is missing, ownAid keeps its former value.
        for (u32 i = 0; i < entries; i++) {
            if (m.profileIds[i] == static_cast<u32>(c->ownProfileId)) {
                c->ownAid = m.aids[i];
                break;
            }
        }
    }
    // Rebuilt as a whole on every outcome, so hosts added since the last completion become valid
    // here. AIDs 0, 1 and 3 give 1 + 2 + 8 = 11.
    m.validAidBitmap = HLXi_AidListToBitmap(m.aids, entries);
    HLX_RecountValidHosts();
    if (IsServerOrClient(m)) {
        if (c->serverMatchCallback != nullptr) {
            c->serverMatchCallback(errorClass, cancelled, ownSide, server, friendIndex, c->serverMatchParam);
        }
    } else if (c->matchCallback != nullptr) {
        c->matchCallback(errorClass, cancelled, c->matchParam);
    }
    // The callback may have shut the control down or started something else, so the pointer is
    // compared before it is used, and only a control still in state 5 is moved.
    if (errorClass != 0 && HLXi_GetFriendsMatchControl() == c && c->state == HLX_FM_MATCHING) {
        HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
    }
}

// Handles one closed connection. An error close only clears the slot and is passed on as an error.
// A normal close takes the host out of the tables, lets matchmaking react, reports to the user
// and, when the group has ended, returns the control to online.
void HLXi_TransportClosedCallback(GT2Connection connection, GT2CloseReason reason)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr || HLXi_GetMatchControl() == nullptr) {
        return;
    }
    HlxMatchControl &m = c->match;
    u32 errorClass = 0;
    s32 detail = 0;
    if (reason == GT2_COMMUNICATION_ERROR || reason == GT2_SOCKET_ERROR) {
        errorClass = 6;
        detail = -7600;
    } else if (reason == GT2_NOT_ENOUGH_MEMORY) {
        errorClass = 9;
        detail = -7601;
    }
    const s32 slot = HLXi_FindConnectionSlot(connection);
    bool wasValid = false;
    bool serverLost = false;
    u32 aid = 0;
    u32 removedProfile = 0;
    if (errorClass != 0) {
        // The host's bookkeeping is matchmaking's to undo; the handle itself
        // must not outlive the kit's connection.
        if (slot >= 0) {
            *HLXi_ConnectionSlot(slot) = nullptr;
        }
    } else {
        // A connection without slot or AID was never part of the group, or has been removed
        // already, and the counts must not drop for it.
        if (slot < 0 || HLXi_ConnectionAid(connection) < 0) {
            return;
        }
        aid = static_cast<u32>(HLXi_ConnectionAid(connection));
        // Must be read before HLXi_RemoveHostByAid, which clears the bit. It later decides whether
        // the user hears of the close.
        wasValid = aid < kAllAids && (m.validAidBitmap & (1u << aid)) != 0;
        HLX_ResetTransportPeer(aid);
        serverLost = (m.type == HLX_MATCH_SERVER && reason == GT2_LOCAL_CLOSE)
            || (m.type == HLX_MATCH_CLIENT && aid == 0);
        // Comes before hostCount is lowered, because the search covers only hostCount + 1 entries
        // and would otherwise miss the last host.
        removedProfile = HLXi_RemoveHostByAid(aid);
        *HLXi_ConnectionSlot(slot) = nullptr;
        if (m.hostCount > 0) {
            m.hostCount--;
        }
        if (m.reservedCount > 0) {
            m.reservedCount--;
        }
        // A host that closes before it became valid was never announced to the user, so a
        // connected group goes on without calling the closed callback.
        if (c->closingAll == 0 && c->state == HLX_FM_CONNECTED && !wasValid) {
            if (m.type == HLX_MATCH_SERVER) {
                HLX_ReportServerStatus();
                HLX_OnServerHostClosed(removedProfile);
            }
            return;
        }
    }
    // A nonzero result ends the handling here, leaving out the error, the user's callback and the
    // return to online.
    if (HLX_OnHostClosed(errorClass, detail, removedProfile) != 0) {
        return;
    }
    if (errorClass != 0) {
        // The two kinds of error end up as class 6 with -87600 and class 9 with -87601.
        HLXi_SetError(errorClass, detail - 80000);
        return;
    }
    const u32 h = m.hostCount;
    if (c->closingAll == 0 && IsServerOrClient(m) && h + 2 < HLX_MAX_HOSTS && m.profileIds[h + 2] != 0) {
        m.aids[h + 1] = m.aids[h + 2];
        RemoveHostAt(&m, h + 1);
    }
    if (m.type == HLX_MATCH_SERVER) {
        if (c->closingAll == 0) {
            HLX_ReportServerStatus();
        } else if (m.hostCount == 0) {
            HLXi_SetOwnStatus(1, "", nullptr);
        }
    } else if (m.hostCount == 0) {
        HLXi_SetOwnStatus(1, "", nullptr);
    }
    if (m.type == HLX_MATCH_ANYBODY || m.type == HLX_MATCH_FRIENDS) {
        // The reporting record learns of the change with reporting itself.
        m.targetCount = m.reservedCount;
    }
    if (wasValid && c->connectionClosedCallback != nullptr) {
        c->connectionClosedCallback(0, reason == GT2_LOCAL_CLOSE ? 1 : 0, serverLost ? 1 : 0, aid,
            HLXi_FriendIndexOfProfile(static_cast<s32>(removedProfile)), c->connectionClosedParam);
    }
    // The user's callback may have shut the control down; m refers into it and must not be touched
    // then.
    if (HLXi_GetFriendsMatchControl() != c) {
        return;
    }
    // A server keeps its state when its last client leaves, unless everything is being dropped.
    // For the other types the match is over once hostCount is 0.
    if ((c->closingAll != 0 || m.type != HLX_MATCH_SERVER) && m.hostCount == 0) {
        HLX_ReleaseNatNegotiation();
        HLX_ResetReportedCounts();
        HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
    }
}

s32 HLX_CloseAllGracefully()
{
    HlxFriendsMatchControl *c = GroupControl();
    if (c == nullptr) {
        return -1;
    }
    if (HLXi_CountConnections() != 0) {
        gt2CloseAllConnections(c->transportSocket);
        return 0;
    }
    BackOnline();
    return 1;
}

s32 HLX_DropAllConnections()
{
    HlxFriendsMatchControl *c = GroupControl();
    if (c == nullptr) {
        return -1;
    }
    if (HLXi_CountConnections() != 0) {
        // The close callbacks run inside the hard close and read this flag. It holds back the
        // server's status reports and lets the last close bring a server back online too.
        c->closingAll = 1;
        gt2CloseAllConnectionsHard(c->transportSocket);
        // A closed callback may have shut the control down during the call, so the flag is cleared
        // only if the same control still exists.
        if (HLXi_GetFriendsMatchControl() == c) {
            c->closingAll = 0;
        }
        return 0;
    }
    BackOnline();
    return 1;
}

s32 HLX_DropConnection(u32 aid)
{
    if (GroupControl() == nullptr) {
        return -1;
    }
    // Nothing is removed from the tables here; HLXi_TransportClosedCallback does that when the kit
    // reports the close.
    GT2Connection connection = HLXi_FindConnectionByAid(aid);
    if (connection == nullptr) {
        return -2;
    }
    gt2CloseConnectionHard(connection);
    return 0;
}

s32 HLX_DropConnectionsInBitmap(u32 *bitmap)
{
    HlxFriendsMatchControl *c = GroupControl();
    if (c == nullptr || bitmap == nullptr) {
        return -1;
    }
    // Chosen before any close: a closed callback changes the table.
    GT2Connection chosen[kAllAids] = {};
    for (u32 aid = 0; aid < kAllAids; aid++) {
        if ((*bitmap & (1u << aid)) == 0) {
            continue;
        }
        // With own AID 0 and no connection for AID 3, a bitmap of 0b1011 is reduced to 0b0010, and
        // the caller can read from it which AIDs were chosen.
        chosen[aid] = aid != c->ownAid ? HLXi_FindConnectionByAid(aid) : nullptr;
        if (chosen[aid] == nullptr) {
            *bitmap &= ~(1u << aid);
        }
    }
    if (*bitmap == 0) {
        return -2;
    }
    for (GT2Connection connection : chosen) {
        // An earlier close in this loop can have ended this connection as well through a callback;
        // a handle without a slot is no longer used.
        if (connection != nullptr && HLXi_FindConnectionSlot(connection) >= 0) {
            gt2CloseConnectionHard(connection);
        }
    }
    return 0;
}

u32 HLX_CountGroupHosts()
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr) {
        return 0;
    }
    // For the server and client types, hosts that are connected but not yet valid are left out.
    // The + 1 is the own host in both cases.
    return IsServerOrClient(c->match) ? c->match.serverClientValidCount + 1u : c->match.hostCount + 1u;
}

u32 HLX_GetMatchPlayerCount()
{
    const HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr || c->state != HLX_FM_CONNECTED) {
        return 0;
    }
    const u32 count = HLX_CountGroupHosts();
    return count < HLX_MAX_HOSTS ? count : HLX_MAX_HOSTS;
}

u32 HLX_GetMyAid()
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    // 0 is also the AID of a server, so it does not tell whether a control exists.
    return c != nullptr ? c->ownAid : 0;
}

u32 HLX_ListGroupAids(const u8 **aids)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr) {
        return 0;
    }
    const HlxMatchControl &m = c->match;
    u32 n = 0;
    const u8 *list = nullptr;
    if (IsServerOrClient(m)) {
        n = ValidAidList(m);
        list = sValidAids;
    } else {
        n = m.hostCount + 1u;
        list = m.aids;
    }
    if (n > kAllAids) {
        n = kAllAids;
    }
    // The pointer leads either to the static buffer or into the live match table, so a caller that
    // keeps the AIDs past the next list call or host change has to copy them. Without a control it
    // is not written at all.
    if (aids != nullptr) {
        *aids = list;
    }
    return n;
}

u32 HLX_GetConnectedAidBitmap()
{
    const u8 *aids = nullptr;
    const u32 n = HLX_ListGroupAids(&aids);
    return n == 0 ? 0 : HLXi_AidListToBitmap(aids, n);
}

u32 HLX_IsConnectedAid(u32 aid)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    // The valid bit alone is not enough: the AID must also have a connection. The range check
    // comes before the shift, which is undefined from 32 on.
    if (c == nullptr || aid >= kAllAids || (c->match.validAidBitmap & (1u << aid)) == 0) {
        return 0;
    }
    return HLXi_HasConnectionWithAid(aid);
}

GT2Connection *HLXi_FindConnectionByProfileId(u32 profileId, s32 hostLimit)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    // Cleared table entries hold profile id 0, so a search for 0 would hit an empty place.
    if (c == nullptr || profileId == 0) {
        return nullptr;
    }
    const s32 n = hostLimit < 0 ? 0 : hostLimit > static_cast<s32>(HLX_MAX_HOSTS) ? HLX_MAX_HOSTS : hostLimit;
    for (s32 i = 0; i < n; i++) {
        if (c->match.profileIds[i] != profileId) {
            continue;
        }
        GT2Connection connection = HLXi_FindConnectionByAid(c->match.aids[i]);
        // Returns the place in the connection table, not the handle itself. The first entry with
        // the profile id decides: if its AID has no connection the result is null and the search
        // ends.
        return connection != nullptr ? HLXi_ConnectionSlot(HLXi_FindConnectionSlot(connection)) : nullptr;
    }
    return nullptr;
}

u32 HLXi_RemoveHostByAid(u32 aid)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    if (c == nullptr) {
        return 0;
    }
    HlxMatchControl &m = c->match;
    // Entries behind the counted hosts are not searched, so a stale AID there cannot match.
    const u32 entries = m.hostCount + 1u < HLX_MAX_HOSTS ? m.hostCount + 1u : HLX_MAX_HOSTS;
    for (u32 i = 0; i < entries; i++) {
        if (m.aids[i] == aid) {
            const u32 profile = m.profileIds[i];
            RemoveHostAt(&m, i);
            return profile;
        }
    }
    return 0;
}

u32 HLXi_AidListToBitmap(const u8 *aids, u32 count)
{
    u32 bitmap = 0;
    for (u32 i = 0; aids != nullptr && i < count && i < kAllAids; i++) {
        // AIDs of 32 and above are skipped and repeated ones set the same bit: 0, 2, 2, 40 gives
        // 5. A null list gives 0.
        if (aids[i] < kAllAids) {
            bitmap |= 1u << aids[i];
        }
    }
    return bitmap;
}
