/*
 * Lets a matchmaking group complete below its wanted size once its wait has run out, and holds the
 * switch that blocks further connections. HLX_ProcessMinComplete drives the check from the match
 * state: StartCheck asks the hosts, HLXi_OnReadyAnswer collects their answers as bits, and
 * StepCheck completes, searches on, asks again or dissolves. These steps share one heap record,
 * sOption, which is null until option 0 is first set and counts for the check only while its
 * enabled flag is on. The connect block needs two flags: the setting enables it, and
 * HLXi_ArmConnectBlock makes it active.
 */
#include "hlx_options.h"

#include "base/hlx_memory.h"
#include "hlx_match_internal.h"
#include "hlx_sync.h"

#include <cstring>

namespace {

constexpr u32 kOptionCategory = 4;
constexpr u64 kAnswerWaitMs = 6000;
constexpr u8 kCheckLimit = 5;

HlxMatchOption *sOption = nullptr;
u8 sConnectBlockEnabled = 0;
u8 sConnectBlockActive = 0;

// A record with enabled 0 is treated like no record here, though HLX_GetMatchOption still reads
// it.
HlxMatchOption *EnabledOption()
{
    return sOption != nullptr && sOption->enabled != 0 ? sOption : nullptr;
}

// Starts at slot 1, because slot 0 holds the newcomer being sought or, on completion, the own
// profile. An aid of 32 or more gets no bit, since shifting a u32 that far is undefined. Aids 1
// and 3 give binary 1010, that is 10.
u32 HostAidBitmap(const HlxMatchControl *m)
{
    u32 bitmap = 0;
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        bitmap |= m->aids[i] < 32 ? 1u << m->aids[i] : 0;
    }
    return bitmap;
}

// Hosts whose bit is set in skipBitmap are passed over, so a repeat reaches only those still
// silent. The first send that returns 0 ends the round, and later hosts are not asked.
u32 AskHosts(const HlxMatchControl *m, u32 skipBitmap)
{
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if (m->aids[i] < 32 && (skipBitmap & (1u << m->aids[i])) != 0) {
            continue;
        }
        if (HLXi_SendMatchCommand(HLX_CMD_READY_QUERY, m->profileIds[i], m->hostIps[i], m->hostPorts[i], nullptr, 0)
            == 0) {
            return 0;
        }
    }
    return 1;
}

// States 3 and 4: the wait ran out with enough hosts, so they are asked.
void StartCheck(HlxMatchControl *m, HlxMatchOption *o)
{
    // The own host counts towards minEntry: with minEntry 3, two other hosts are enough.
    if (m->hostCount + 1u < o->minEntry) {
        return;
    }
    const u64 now = HLXi_MatchNow();
    // The first check waits the full time-out from the wait's start, later ones a quarter of it
    // from the last check. With a time-out of 20000 ms, a resumed search is checked again after
    // more than 5000 ms.
    const u64 wait = o->retryCount == 0 ? o->timeout : o->timeout / 4;
    const u64 since = o->retryCount == 0 ? o->startTick : o->lastCheckTick;
    if (now - since <= wait) {
        return;
    }
    if (m->targetProfileId != 0) {
        // The reservation being sought is given up: its answer would come
        // to a group that no longer looks for it.
        const u32 target = static_cast<u32>(m->targetProfileId);
        // Cleared before sending, so that when the cancel returns 0 a later call finds no target
        // and goes straight on to asking.
        m->targetProfileId = 0;
        m->replyTimeout = 0;
        m->requestPending = 0;
        if (HLXi_SendMatchCommand(HLX_CMD_RESERVE_CANCEL, target, m->hostIps[0], m->hostPorts[0], nullptr, 0) == 0) {
            return;
        }
    }
    m->state = HLX_MS_MIN_COMPLETE;
    o->respondedBitmap = 0;
    if (AskHosts(m, 0) == 0) {
        return;
    }
    o->lastCheckTick = HLXi_MatchNow();
    o->retryCount = 1;
}

// Every host agreed: the group is complete as it stands and the server
// synchronises it, as after the handover of a last newcomer.
void CompleteAsItStands(HlxMatchControl *m)
{
    m->targetCount = m->hostCount;
    m->handoverIndex = 0;
    m->reservationLocked = 0;
    m->reservationHolder = 0;
    HLXi_RequestReport();
    m->closingProfileId = 0;
    m->profileIds[0] = static_cast<u32>(m->ownProfileId);
    if (HLXi_MatchBrowser() != nullptr) {
        ServerBrowserClear(HLXi_MatchBrowser());
    }
    HLXi_StartCompletionSync();
}

// retryCount is not reset here: once it is above 0, StartCheck uses the shorter wait, counted from
// the tick set here.
void SearchOn(HlxMatchControl *m, HlxMatchOption *o)
{
    o->lastCheckTick = HLXi_MatchNow();
    o->respondedBitmap = 0;
    if (m->type == HLX_MATCH_FRIENDS) {
        m->state = HLX_MS_RESERVING;
        HLXi_PickNextFriend(1, 0, 0);
        return;
    }
    m->state = HLX_MS_SEARCH;
    m->browserRefreshRequest = 2;
    m->browserRefreshTick = HLXi_MatchNow();
}

void StepCheck(HlxMatchControl *m, HlxMatchOption *o)
{
    const u32 hosts = HostAidBitmap(m);
    // Only bits of hosts now in the group are compared, so the answer of a host that has left does
    // not count. A refusal is acted on only after the last answer is in.
    if ((o->respondedBitmap & hosts) == hosts) {
        if ((o->agreedBitmap & hosts) == hosts) {
            CompleteAsItStands(m);
        } else {
            SearchOn(m, o);
        }
        return;
    }
    // A repeat does not move lastCheckTick, so the deadline grows with retryCount. After the first
    // question at 0 s, repeats go out at 6, 12, 18, 24 and 30 s; at 36 s retryCount is 6 and the
    // group is dissolved.
    if (HLXi_MatchNow() - o->lastCheckTick < static_cast<u64>(o->retryCount) * kAnswerWaitMs) {
        return;
    }
    if (o->retryCount > kCheckLimit) {
        HLX_ResetMinComplete(1);
        HLXi_DissolveAndRestart();
        return;
    }
    if (AskHosts(m, o->respondedBitmap) != 0) {
        o->retryCount++;
    }
}

} // namespace

u32 HLX_SetMatchOption(u32 kind, const void *value)
{
    const HlxMatchControl *m = HLXi_Match();
    if (m == nullptr) {
        return 1;
    }
    if (value == nullptr) {
        return 3;
    }
    if (kind == HLX_OPTION_CONNECT_BLOCK) {
        u32 on = 0;
        std::memcpy(&on, value, sizeof on);
        sConnectBlockEnabled = on != 0 ? 1 : 0;
        // Setting the option again lifts an active block even when the option stays enabled.
        sConnectBlockActive = 0;
        return 0;
    }
    if (kind != HLX_OPTION_MIN_COMPLETE) {
        return 2;
    }
    // Replacing the record during a check would wipe the answers already counted.
    if (m->state == HLX_MS_MIN_COMPLETE) {
        return 1;
    }
    HlxMinCompleteValue v {};
    std::memcpy(&v, value, sizeof v);
    if (v.enabled != 0 && v.minEntry < 2) {
        return 3;
    }
    if (sOption == nullptr) {
        sOption = static_cast<HlxMatchOption *>(HLX_Alloc(kOptionCategory, sizeof(HlxMatchOption)));
        if (sOption == nullptr) {
            return 4;
        }
    }
    *sOption = {};
    sOption->enabled = v.enabled != 0 ? 1 : 0;
    sOption->minEntry = v.minEntry;
    sOption->timeout = v.timeout;
    sOption->startTick = HLXi_MatchNow();
    sOption->lastCheckTick = sOption->startTick;
    return 0;
}

u32 HLX_GetMatchOption(u32 kind, void *out, u32 *size)
{
    if (HLXi_Match() == nullptr) {
        return 1;
    }
    if (out == nullptr) {
        return 3;
    }
    u32 written = 0;
    if (kind == HLX_OPTION_CONNECT_BLOCK) {
        const u32 on = sConnectBlockEnabled == 1 ? 1 : 0;
        std::memcpy(out, &on, sizeof on);
        written = sizeof on;
    } else if (kind == HLX_OPTION_MIN_COMPLETE) {
        // A record set with enabled 0 is still reported. Size 0 means that option 0 has no record.
        if (sOption != nullptr) {
            HlxMinCompleteValue v {};
            v.enabled = sOption->enabled;
            v.minEntry = sOption->minEntry;
            v.timeout = sOption->timeout;
            std::memcpy(out, &v, sizeof v);
            written = sizeof v;
        }
    } else {
        return 2;
    }
    if (size != nullptr) {
        *size = written;
    }
    return 0;
}

u32 HLX_GetMinCompleteElapsed(u64 *out)
{
    const HlxMatchOption *o = EnabledOption();
    if (o == nullptr) {
        return 0xFFFFFFFFu;
    }
    const u64 elapsed = HLXi_MatchNow() - o->startTick;
    if (out != nullptr) {
        *out = elapsed;
    }
    return elapsed >= o->timeout ? 1 : 0;
}

u32 HLX_IsConnectBlocked()
{
    return sConnectBlockEnabled != 0 && sConnectBlockActive != 0 ? 1 : 0;
}

// Lifts the block only until HLXi_ArmConnectBlock runs again, as the enabled setting stays.
void HLX_ClearConnectBlock()
{
    sConnectBlockActive = 0;
}

void HLX_ResetMinComplete(u32 keepStart)
{
    HlxMatchOption *o = EnabledOption();
    if (o == nullptr) {
        return;
    }
    o->respondedBitmap = 0;
    o->agreedBitmap = 0;
    o->retryCount = 0;
    o->lastCheckTick = HLXi_MatchNow();
    if (keepStart == 0) {
        o->startTick = o->lastCheckTick;
    }
}

void HLX_ProcessMinComplete()
{
    HlxMatchControl *m = HLXi_Match();
    HlxMatchOption *o = EnabledOption();
    if (m == nullptr || o == nullptr || (m->type != HLX_MATCH_ANYBODY && m->type != HLX_MATCH_FRIENDS)) {
        return;
    }
    if (m->state == HLX_MS_SEARCH || m->state == HLX_MS_RESERVING) {
        StartCheck(m, o);
    } else if (m->state == HLX_MS_MIN_COMPLETE) {
        StepCheck(m, o);
    }
}

// The answer rests on this host's own option and clock: 0 without an enabled option 0 or before
// its time-out.
u32 HLXi_ReadyToComplete()
{
    const HlxMatchOption *o = EnabledOption();
    return o != nullptr && HLXi_MatchNow() - o->startTick >= o->timeout ? 1 : 0;
}

void HLXi_OnReadyAnswer(u32 senderProfileId, u32 value)
{
    const HlxMatchControl *m = HLXi_Match();
    if (m == nullptr || sOption == nullptr || m->state != HLX_MS_MIN_COMPLETE) {
        return;
    }
    for (u32 i = 1; i <= m->hostCount && i < HLX_MAX_HOSTS; i++) {
        if (m->profileIds[i] != senderProfileId || m->aids[i] >= 32) {
            continue;
        }
        // A refusal sets this bit too, as StepCheck must know that the host has answered. Aid 3
        // sets the value 8.
        sOption->respondedBitmap |= 1u << m->aids[i];
        if (value != 0) {
            sOption->agreedBitmap |= 1u << m->aids[i];
        }
        return;
    }
}

void HLXi_ArmConnectBlock()
{
    if (sConnectBlockEnabled == 1) {
        sConnectBlockActive = 1;
    }
}

// friendCount leaves out the own host, hence the minus 1: minEntry 4 allows a start with 3 listed
// friends.
u32 HLXi_MinCompleteAllows(s32 friendCount)
{
    const HlxMatchOption *o = EnabledOption();
    return o != nullptr && friendCount >= static_cast<s32>(o->minEntry) - 1 ? 1 : 0;
}

// With freeRecord 0, option 0 and its running wait survive.
void HLXi_ResetMatchOptions(u32 freeRecord)
{
    if (freeRecord != 0 && sOption != nullptr) {
        HLX_Free(kOptionCategory, sOption);
        sOption = nullptr;
    }
    sConnectBlockEnabled = 0;
    sConnectBlockActive = 0;
}
