/*
 * Runs two handshakes over the shared match control, one when a group completes and one when a
 * completed group loses a host. In both the server sends to the hosts, gathers answers in an AID
 * bitmap, resends to those missing, then sends a done message and waits a short time so that the
 * ends act close together. Incoming messages and the timer functions drive the same state field,
 * so either can finish a step. Sends, closes and callbacks may end the match, and so the code
 * looks at GoesOn() or the match pointer again before going on.
 */
#include "hlx_sync.h"

#include "hlx_connections.h"
#include "hlx_friends_match.h"
#include "hlx_match_internal.h"
#include "hlx_options.h"
#include "hlx_roster.h"
#include "hlx_transport.h"

namespace {

constexpr u32 kAllAids = 32;
// The minimum is twice the margin, so elapsed / 2 - margin cannot wrap below zero in unsigned
// arithmetic: 601 gives 300 - 300 = 0.
constexpr u64 kCancelAckMinMs = 600;
constexpr u64 kCancelAckMarginMs = 300;
// Replies a host repeats without an answer before it gives up the server, counted only against the
// friends match state HLX_FM_MATCHING.
constexpr u32 kPollLimit = 5;

// Shifting a 32-bit value by 32 or more is undefined, so such an AID gives an empty mask. A host
// with one is therefore never skipped by a bitmap test.
u32 Bit(u8 aid)
{
    return aid < kAllAids ? 1u << aid : 0;
}

// Place 0 is the server and is left out. With two hosts holding AIDs 1 and 3 the result is 2 | 8 =
// 10.
u32 HostAidBitmap(const HlxMatchControl *m)
{
    u32 bitmap = 0;
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        bitmap |= Bit(m->aids[i]);
    }
    return bitmap;
}

// The host index (1..hostCount) of the AID or of the profile id, 0 none.
u32 IndexOfAid(const HlxMatchControl *m, u32 aid)
{
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if (m->aids[i] == aid) {
            return i;
        }
    }
    return 0;
}

u32 IndexOfProfile(const HlxMatchControl *m, u32 profileId)
{
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if (m->profileIds[i] == profileId) {
            return i;
        }
    }
    return 0;
}

bool GoesOn()
{
    return HLXi_Match() != nullptr && HLXi_Match()->state != HLX_MS_IDLE;
}

// Closes the connection of the host with that profile id at once, as the
// local host's own decision (its close is then not taken as a leave).
void CloseHostAtOnce(u32 profileId)
{
    HlxMatchControl *m = HLXi_Match();
    GT2Connection *slot = HLXi_FindConnectionByProfileId(profileId, m->hostCount + 1);
    if (slot == nullptr || *slot == nullptr) {
        return;
    }
    const u8 mode = m->closeMode;
    m->closeMode = 2;
    gt2CloseConnectionHard(*slot);
    // The close can lead back into match code that removes the control, so it is fetched again
    // before the old mode is put back.
    if (HLXi_Match() != nullptr) {
        HLXi_Match()->closeMode = mode;
    }
}

// Send failures are ignored on purpose of the resend: a host that missed the message stays out of
// the answer bitmap and is tried again by the timer.
u32 SendToHosts(u8 type, u32 skipBitmap)
{
    const HlxMatchControl *m = HLXi_Match();
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if ((skipBitmap & Bit(m->aids[i])) == 0) {
            HLX_SendSyncMessage(m->aids[i], type);
        }
    }
    return 1;
}

// Unlike SendToHosts, this stops at the first failed send and returns 0, which callers pass on as
// a stop of processing.
u32 SendCancelToHosts(u8 command, u32 skipBitmap)
{
    const HlxMatchControl *m = HLXi_Match();
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if ((skipBitmap & Bit(m->aids[i])) != 0) {
            continue;
        }
        if (HLX_SendCancelSync(m->profileIds[i], command) == 0) {
            return 0;
        }
    }
    return 1;
}

// Each done message moves syncSendTick, so the wait in TimeSyncDone runs from the last one sent.
void AllReplied(HlxMatchControl *m)
{
    SendToHosts(HLX_TRANSPORT_SYNC_DONE, 0);
    m->state = HLX_MS_SYNC_DONE;
}

void OnRequest(HlxMatchControl *m, u32 aid, const u8 *p)
{
    // Index and AID index the 32-entry tables (and the AID shifts bitmaps);
    // index 0 is the server's own place.
    if (p[1] == 0 || p[1] >= HLX_MAX_HOSTS || p[2] >= kAllAids || aid != m->aids[0]) {
        return;
    }
    // Only the first request is applied. A repeated one, caused by a lost or late reply, just gets
    // another reply below.
    if (m->state == HLX_MS_MEMBER) {
        if (p[0] == 1) {
            // Clearing this marks the receiver as the newcomer, which makes HLXi_CompleteMatch
            // pass 1 as the third callback argument.
            m->closingProfileId = 0;
        }
        m->aids[p[1]] = p[2];
        m->profileIds[p[1]] = static_cast<u32>(m->ownProfileId);
        if (m->type == HLX_MATCH_ANYBODY || m->type == HLX_MATCH_FRIENDS) {
            m->targetCount = m->hostCount;
        }
        m->pollCount = 0;
        m->state = HLX_MS_MEMBER_SYNC;
    }
    HLX_SendSyncMessage(aid, HLX_TRANSPORT_SYNC_REPLY);
}

void OnReply(HlxMatchControl *m, u32 aid, const u8 *p)
{
    // A host still asking after the server moved on has missed the done message, so it is sent
    // again rather than recorded.
    if (m->state != HLX_MS_SYNC) {
        HLX_SendSyncMessage(aid, HLX_TRANSPORT_SYNC_DONE);
        return;
    }
    if (IndexOfAid(m, aid) == 0) {
        return; // not a host of this group: it cannot complete the set
    }
    m->syncAckBitmap |= 1u << aid;
    // Low byte first: the bytes 44 and 1 give 44 + 256 = 300 ms. The largest value reported by any
    // host is kept, so the server waits for the slowest.
    const u16 wait = static_cast<u16>(p[0] | (p[1] << 8));
    if (wait > m->syncWait) {
        m->syncWait = wait;
    }
    const u32 hosts = HostAidBitmap(m);
    // Only hosts now in the table matter. With hosts 2 | 8 and answers 2 | 4 | 8 the set is
    // complete, and the bit of a departed host does no harm.
    if ((m->syncAckBitmap & hosts) == hosts) {
        AllReplied(m);
    }
}

void OnDone(HlxMatchControl *m, u32 aid)
{
    // Nothing may touch the control after HLXi_CompleteMatch, since it can end the match.
    if (m->state == HLX_MS_MEMBER_SYNC && aid == m->aids[0]) {
        HLXi_CompleteMatch();
    }
}

// Each timer returns 0 when processing must stop.
u32 TimeMemberSync(HlxMatchControl *m)
{
    if (HLXi_MatchNow() - m->syncSendTick <= HLX_SYNC_RESEND_MS) {
        return 1;
    }
    // With no other traffic the host resends at five expiries and gives up at the sixth, about 36
    // seconds after its first reply. In other friends match states it repeats without limit.
    if (HLXi_GetFriendsMatchState() == HLX_FM_MATCHING && m->pollCount >= kPollLimit) {
        return HLXi_LoseServer();
    }
    m->pollCount++;
    HLX_SendSyncMessage(m->aids[0], HLX_TRANSPORT_SYNC_REPLY);
    return 1;
}

u32 TimeServerSync(HlxMatchControl *m)
{
    if (HLXi_MatchNow() - m->syncSendTick <= HLX_SYNC_RESEND_MS) {
        return 1;
    }
    // The increment comes before the test, so expiries one to five resend to hosts that have not
    // replied, and the sixth falls through to giving them up.
    if (++m->syncRetryCount < HLX_SYNC_RESEND_LIMIT) {
        SendToHosts(HLX_TRANSPORT_SYNC_REQUEST, m->syncAckBitmap);
        return 1;
    }
    // Types other than server and client do not continue with a reduced group: the whole group is
    // dissolved and matching starts over.
    if (m->type != HLX_MATCH_SERVER && m->type != HLX_MATCH_CLIENT) {
        HLXi_DissolveAndRestart();
        return 0;
    }
    // A return of 1 does not prove that the match survived the closes, hence the second test.
    if (HLX_DropSilentHosts(m->syncAckBitmap) == 0 || !GoesOn()) {
        return 0;
    }
    if (m->hostCount == 0) {
        HLXi_AbortPendingHost(m->closingProfileId);
        return 0;
    }
    // The remaining hosts get a full set of retries. The tick is set by hand because no sync
    // message was sent in this branch.
    m->syncRetryCount = 0;
    m->syncSendTick = HLXi_MatchNow();
    // The hosts that stayed have all replied: nothing else would move on.
    const u32 hosts = HostAidBitmap(m);
    if ((m->syncAckBitmap & hosts) == hosts) {
        AllReplied(m);
    }
    return 1;
}

u32 TimeSyncDone(HlxMatchControl *m)
{
    if (HLXi_MatchNow() - m->syncSendTick <= m->syncWait) {
        return 1;
    }
    // Returns 0 whatever the completion gave, so the caller does no more work on a control that
    // may have ended.
    HLXi_CompleteMatch();
    return 0;
}

// A failed send leaves the state as it is, so the change to the done state happens only after
// every host was sent the message.
void AllAcknowledged(HlxMatchControl *m)
{
    if (SendCancelToHosts(HLX_CMD_CANCEL_SYNC_DONE, 0) != 0 && GoesOn()) {
        m->state = HLX_MS_CANCEL_SYNC_DONE;
    }
}

bool AllAcknowledgedNow(const HlxMatchControl *m)
{
    // AID 0 is masked out and never awaited. With valid AIDs 0, 1 and 3 the bitmap is 11, and
    // acknowledgements from 1 and 3, making 10, are enough.
    const u32 want = m->validAidBitmap & ~1u;
    return (m->cancelAckBitmap & want) == want;
}

u32 TimeMemberCancel(HlxMatchControl *m)
{
    if (HLXi_MatchNow() - m->cancelSendTick <= HLX_SYNC_RESEND_MS) {
        return 1;
    }
    return HLX_SendCancelSync(m->profileIds[0], HLX_CMD_CANCEL_SYNC_ACK);
}

u32 TimeServerCancel(HlxMatchControl *m)
{
    if (HLXi_MatchNow() - m->cancelSendTick <= HLX_SYNC_RESEND_MS) {
        return 1;
    }
    // Same counting as in TimeServerSync: five resends to the hosts not yet acknowledged, then the
    // silent ones are dropped.
    if (++m->cancelSyncRetryCount < HLX_SYNC_RESEND_LIMIT) {
        return SendCancelToHosts(HLX_CMD_CANCEL_SYNC, m->cancelAckBitmap);
    }
    if (HLX_DropSilentHosts(m->cancelAckBitmap) == 0 || !GoesOn()) {
        return 0;
    }
    if (m->hostCount == 0) {
        HLXi_RestartMatch(2);
        return 0;
    }
    m->cancelSyncRetryCount = 0;
    m->cancelSendTick = HLXi_MatchNow();
    // The dropped host may have been the last one awaited. No further acknowledgement would arrive
    // then, so the check is made here.
    if (AllAcknowledgedNow(m)) {
        AllAcknowledged(m);
    }
    return GoesOn() ? 1 : 0;
}

// The wait runs from the last done command, because HLX_SendCancelSync moves cancelSendTick at
// each send.
u32 TimeCancelDone(HlxMatchControl *m)
{
    if (HLXi_MatchNow() - m->cancelSendTick <= m->cancelSyncWait) {
        return 1;
    }
    HLXi_RestartMatch(2);
    return 0;
}

} // namespace

u32 HLX_SendSyncMessage(u32 aid, u16 type)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || aid >= kAllAids) {
        return 0;
    }
    u8 payload[HLX_SYNC_PAYLOAD_SIZE] = {};
    if (type == HLX_TRANSPORT_SYNC_REQUEST) {
        // An AID outside the host table gives index 0, which OnRequest ignores. For the third of
        // three hosts with AID 5 the payload is 1, 3, 5, 0.
        const u32 at = IndexOfAid(m, aid);
        payload[0] = at != 0 && at == m->hostCount ? 1 : 0;
        payload[1] = static_cast<u8>(at);
        payload[2] = static_cast<u8>(aid);
    } else if (type == HLX_TRANSPORT_SYNC_REPLY) {
        payload[0] = static_cast<u8>(m->syncWait);
        payload[1] = static_cast<u8>(m->syncWait >> 8);
    }
    // The tick moves even when the send did not start, so that a busy
    // connection is tried again after the resend period, not every frame.
    m->syncSendTick = HLXi_MatchNow();
    return HLXi_SendSyncMessage(aid, type, payload);
}

void HLX_HandleSyncMessage(u32 aid, u16 type, const u8 *payload)
{
    HlxMatchControl *m = HLXi_Match();
    // The AID limit here is what lets OnReply shift by the AID without a test of its own.
    if (m == nullptr || payload == nullptr || aid >= kAllAids || m->state == HLX_MS_IDLE) {
        return;
    }
    switch (type) {
    case HLX_TRANSPORT_SYNC_REQUEST:
        OnRequest(m, aid, payload);
        break;
    case HLX_TRANSPORT_SYNC_REPLY:
        OnReply(m, aid, payload);
        break;
    case HLX_TRANSPORT_SYNC_DONE:
        OnDone(m, aid);
        break;
    default:
        break;
    }
}

u32 HLX_ProcessSyncTimers()
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return 0;
    }
    switch (m->state) {
    case HLX_MS_MEMBER_SYNC:
        // The timer may return 1 although a nested call ended the match, so the state is checked
        // once more.
        return TimeMemberSync(m) != 0 && GoesOn() ? 1 : 0;
    case HLX_MS_SYNC:
        return TimeServerSync(m) != 0 && GoesOn() ? 1 : 0;
    case HLX_MS_SYNC_DONE:
        return TimeSyncDone(m);
    default:
        return 1;
    }
}

u32 HLX_SendCancelSync(u32 profileId, u8 command)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return 0;
    }
    // The search starts at place 1, so the server's profile id gives 0, and that is the very place
    // where a host finds the server's address. An unknown profile id gives 0 as well.
    const u32 at = IndexOfProfile(m, profileId);
    const u32 values[] = { m->closingProfileId };
    const u32 count = command == HLX_CMD_CANCEL_SYNC ? 1 : 0;
    m->cancelSendTick = HLXi_MatchNow();
    return HLXi_SendMatchCommand(command, profileId, m->hostIps[at], m->hostPorts[at], values, count);
}

u32 HLX_HandleCancelSync(u32 senderProfileId, u8 command, u32 firstValue)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || HLXi_GetFriendsMatchState() != HLX_FM_CONNECTED) {
        return 1;
    }
    if (command == HLX_CMD_CANCEL_SYNC) {
        if (senderProfileId != m->profileIds[0]) {
            return 1;
        }
        // The close is done once. A repeated command finds the state already set and only sends
        // another acknowledgement.
        if (m->state != HLX_MS_MEMBER_CANCEL_SYNC) {
            m->state = HLX_MS_MEMBER_CANCEL_SYNC;
            m->closingProfileId = firstValue;
            // The state is set before the close, so code reached through the close already sees
            // the cancel synchronisation.
            CloseHostAtOnce(firstValue);
            if (!GoesOn()) {
                return 0;
            }
        }
        return HLX_SendCancelSync(m->profileIds[0], HLX_CMD_CANCEL_SYNC_ACK);
    }
    if (command == HLX_CMD_CANCEL_SYNC_ACK) {
        const u32 at = IndexOfProfile(m, senderProfileId);
        if (at == 0) {
            return 1;
        }
        // The server has already gone on, so the sender missed the done command and receives it
        // again.
        if (m->state != HLX_MS_CANCEL_SYNC) {
            return HLX_SendCancelSync(senderProfileId, HLX_CMD_CANCEL_SYNC_DONE);
        }
        // Half the time since the last send, less the margin, estimates how much longer the done
        // command needs to arrive: 1600 ms gives 800 - 300 = 500. The largest estimate is kept and
        // capped at 65535 to fit its 16 bits.
        const u64 elapsed = HLXi_MatchNow() - m->cancelSendTick;
        if (elapsed > kCancelAckMinMs) {
            const u64 wait = elapsed / 2 - kCancelAckMarginMs;
            if (wait > m->cancelSyncWait) {
                m->cancelSyncWait = static_cast<u16>(wait > 0xFFFF ? 0xFFFF : wait);
            }
        }
        m->cancelAckBitmap |= Bit(m->aids[at]);
        if (AllAcknowledgedNow(m)) {
            AllAcknowledged(m);
        }
        return GoesOn() ? 1 : 0;
    }
    if (command == HLX_CMD_CANCEL_SYNC_DONE && m->state == HLX_MS_MEMBER_CANCEL_SYNC
        && senderProfileId == m->profileIds[0]) {
        HLXi_RestartMatch(2);
        return 0;
    }
    return 1;
}

u32 HLX_ProcessCancelSyncTimers()
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return 0;
    }
    switch (m->state) {
    case HLX_MS_MEMBER_CANCEL_SYNC:
        return TimeMemberCancel(m) != 0 && GoesOn() ? 1 : 0;
    case HLX_MS_CANCEL_SYNC:
        return TimeServerCancel(m);
    case HLX_MS_CANCEL_SYNC_DONE:
        return TimeCancelDone(m);
    default:
        return 1;
    }
}

u32 HLX_DropSilentHosts(u32 answeredBitmap)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return 0;
    }
    // Profile ids are copied out first, because the closes below may change the host table while
    // it is being walked.
    u32 silent[HLX_MAX_HOSTS];
    u32 silentCount = 0;
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if ((answeredBitmap & Bit(m->aids[i])) == 0) {
            silent[silentCount++] = m->profileIds[i];
        }
    }
    if (silentCount == 0) {
        return 1;
    }
    // The hosts that answered are told before any connection closes. A failed send returns 0 with
    // nobody closed.
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if ((answeredBitmap & Bit(m->aids[i])) != 0
            && HLXi_SendMatchCommand(HLX_CMD_DROP_HOSTS, m->profileIds[i], m->hostIps[i], m->hostPorts[i], silent,
                   silentCount)
                == 0) {
            return 0;
        }
    }
    m->closeMode = 2;
    for (u32 i = 0; i < silentCount && HLXi_Match() != nullptr; i++) {
        GT2Connection *slot = HLXi_FindConnectionByProfileId(silent[i], m->hostCount + 1);
        if (slot != nullptr && *slot != nullptr) {
            gt2CloseConnectionHard(*slot);
        }
    }
    // The mode goes back to 0, not to its earlier value as in CloseHostAtOnce.
    if (HLXi_Match() != nullptr) {
        m->closeMode = 0;
    }
    return 1;
}

u32 HLXi_OnDropHosts(u32 senderProfileId, const u32 *profileIds, u32 count)
{
    HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || senderProfileId != m->profileIds[0]) {
        return 1;
    }
    // GoesOn() is part of the loop condition because any single close may end the match. The count
    // comes from a message and is limited to HLX_COMMAND_VALUES.
    for (u32 i = 0; i < count && i < HLX_COMMAND_VALUES && GoesOn(); i++) {
        if (profileIds[i] == static_cast<u32>(m->ownProfileId)) {
            continue;
        }
        CloseHostAtOnce(profileIds[i]);
    }
    return GoesOn() ? 1 : 0;
}

// Needs a live match control, which is used without a null check. The state is set before the
// requests go out, so a reply is accepted as soon as one arrives.
u32 HLXi_StartCompletionSync()
{
    HlxMatchControl *m = HLXi_Match();
    m->state = HLX_MS_SYNC;
    m->syncAckBitmap = 0;
    m->syncRetryCount = 0;
    SendToHosts(HLX_TRANSPORT_SYNC_REQUEST, 0);
    return 1;
}

u32 HLXi_StartCancelSync(u32 leaverProfileId)
{
    HlxMatchControl *m = HLXi_Match();
    m->state = HLX_MS_CANCEL_SYNC;
    m->cancelAckBitmap = 0;
    m->cancelSyncWait = 0;
    m->cancelSyncRetryCount = 0;
    // Set before the commands are sent, since HLX_SendCancelSync reads the leaver from here.
    m->closingProfileId = leaverProfileId;
    CloseHostAtOnce(leaverProfileId);
    if (!GoesOn()) {
        return 0;
    }
    // With no host left there is nobody to wait for, so the restart happens at once.
    if (m->hostCount == 0) {
        return HLXi_RestartMatch(2);
    }
    return SendCancelToHosts(HLX_CMD_CANCEL_SYNC, 0);
}

u32 HLXi_CompleteMatch()
{
    HlxMatchControl *m = HLXi_Match();
    // Read up front, so the choices below do not depend on changes made by the status call or the
    // callback.
    const u8 type = m->type;
    if (type != HLX_MATCH_SERVER && HLXi_RaisePresenceResult(HLXi_SetOwnStatus(2, "", nullptr)) == 0) {
        return 0;
    }
    const u32 closing = m->closingProfileId;
    if (m->matchCallback != nullptr) {
        m->matchCallback(0, 0, closing == 0 ? 1 : 0, 0, HLXi_FriendIndexOf(closing), m->matchParam);
    }
    // The game may end or replace the match inside its callback. The pointer is compared first, so
    // a control that is gone is not read.
    if (HLXi_Match() != m || m->state == HLX_MS_IDLE) {
        return 0;
    }
    m->cancelling = 0;
    if (type == HLX_MATCH_SERVER || type == HLX_MATCH_CLIENT) {
        HLXi_FreeMatchBrowser();
        HLX_ReleaseNatNegotiation();
        m->closingProfileId = 0;
        // Back in the member state, the host accepts the next completion request when another
        // player joins.
        if (type == HLX_MATCH_CLIENT) {
            m->state = HLX_MS_MEMBER;
            return 1;
        }
        m->state = HLX_MS_SERVER_WAITING;
        HLXi_ArmConnectBlock();
        return HLXi_RaisePresenceResult(HLX_ReportServerStatus());
    }
    // The remaining types are finished here, and 0 tells the caller that no match is left to
    // process.
    HLXi_EndMatch();
    return 0;
}
