/*
 * Keeps up to three recruit records in the global client record and ties them to the lobby library
 * and the peer match. StartRecruit publishes an own record and sets matching; JoinRecruit takes a
 * live one and leaves matching 0, and OnMatchClosed acts by that flag. Records of other users are
 * limited on arrival and kept as bytes, which readers decode again through Fields. UpdateRecruits
 * sends joined counts and runs the time down. StopRecruit has to come before ResetMatch, which
 * clears the state a stop depends on.
 */
#include "game/plaza_lobby/client/lobby_recruits.h"

#include "game/online/online_match.h"
#include "game/plaza_lobby/client/lobby_client_internal.h"
#include "game/system/frame/debug_assert.h"
#include "lobby/lobby.h"

#include <cstring>

// The library gets the record as raw bytes, so size and key offset must agree with its own.
// LOBBY_RECRUIT_NONE must not be a valid index, as Active rejects it by the range test alone.
static_assert(LOBBY_RECRUIT_RECORD_SIZE == ZVQ_LOBBY_RECRUIT_SIZE);
static_assert(LOBBY_RECRUIT_KEY_AT == ZVQ_LOBBY_RECRUIT_NAME_AT);
static_assert(sizeof(LobbyRecruit::record) == LOBBY_RECRUIT_RECORD_SIZE);
static_assert(LOBBY_RECRUITS == 3 && LOBBY_RECRUIT_NONE == 3);

namespace {

u32 RealStartMatch(const char *key, u32 peerLimit, u32 asHost, u32 seconds)
{
    return OnlineMatch_StartLobbyMatch(key, peerLimit, asHost, seconds);
}

void RealSetMatchCallbacks(void (*connected)(s32, void *), void (*closed)(u32, void *))
{
    OnlineMatch_SetMatchCallback(connected, nullptr);
    OnlineMatch_SetDisconnectCallback(closed, nullptr);
}

u32 RealPeerCount()
{
    return OnlineMatch_Exists() != 0 ? OnlineMatch_GetConnectionCount() : 0;
}

const LobbyRecruitOps kRealOps {
    ZVQ_LobbyStartRecruit,
    ZVQ_LobbyUpdateRecruit,
    ZVQ_LobbyStopRecruit,
    RealStartMatch,
    RealSetMatchCallbacks,
    RealPeerCount,
};

const LobbyRecruitOps *sOps = &kRealOps;

u32 ReadU32(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24;
}

void WriteU32(u8 *p, u32 v)
{
    for (u32 i = 0; i < 4; i++) {
        p[i] = static_cast<u8>(v >> (8 * i));
    }
}

s64 ReadS64(const u8 *p)
{
    return static_cast<s64>(static_cast<u64>(ReadU32(p)) | static_cast<u64>(ReadU32(p + 4)) << 32);
}

void WriteS64(u8 *p, s64 v)
{
    WriteU32(p, static_cast<u32>(static_cast<u64>(v)));
    WriteU32(p + 4, static_cast<u32>(static_cast<u64>(v) >> 32));
}

u32 Min(u32 a, u32 b)
{
    return a < b ? a : b;
}

// Tests activeRecruit but not inUse, so a recruit that has ended is still returned until
// ResetMatch.
LobbyRecruit *Active(LobbyClientWork *w)
{
    return w != nullptr && w->activeRecruit < LOBBY_RECRUITS ? &w->recruits[w->activeRecruit] : nullptr;
}

const LobbyRecruit *Live(u32 minigame)
{
    const LobbyClientWork *w = gLobbyClient;
    if (w == nullptr || minigame >= LOBBY_RECRUITS || w->recruits[minigame].inUse == 0) {
        return nullptr;
    }
    return &w->recruits[minigame];
}

// The stored bytes were normalised where they entered.
LobbyRecruitRecord Fields(const LobbyRecruit &recruit)
{
    LobbyRecruitRecord r {};
    LobbyRecruitRecord_Read(recruit.record, &r);
    return r;
}

// Seconds since the start by the server clock, 0-30 (a start in the future
// counts as now).
u32 ElapsedSeconds(s64 start)
{
    const s64 now = gLobbyClient->serverTime;
    if (start >= now) {
        return 0;
    }
    // With start below now the unsigned difference is exact even where a signed one would
    // overflow. The limit is applied before narrowing to u32.
    const u64 elapsed = static_cast<u64>(now) - static_cast<u64>(start);
    return elapsed > LOBBY_RECRUIT_SECONDS ? LOBBY_RECRUIT_SECONDS : static_cast<u32>(elapsed);
}

u32 ClockTimeLeft(const LobbyRecruit &recruit)
{
    // A start 10 s ago gives 1,800 - 300 = 1,500. The cap in ElapsedSeconds keeps the product at
    // 900 or less, so the subtraction can't wrap.
    return LOBBY_RECRUIT_FRAMES - 30 * ElapsedSeconds(Fields(recruit).startTime);
}

void Check(s32 result)
{
    if (LobbyClient_CheckResult(result) != 1) {
        Debug_AssertFailed();
    }
}

// Nothing to do on a new connection, since UpdateRecruits polls the peer count.
void OnMatchConnected(s32, void *)
{
}

void OnMatchClosed(u32 peer, void *)
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return;
    }
    // While the own recruit runs, a close from any peer stops it. A joined player has matching 0
    // and reacts only to peer 0.
    if (w->matching != 0) {
        LobbyClient_StopRecruit();
    } else if (peer == 0) {
        w->matchEnded = 1;
    }
}

// Needs a valid activeRecruit, so callers set it first. The key passed on lies in the local r and
// is valid only during this call.
void StartMatch(LobbyClientWork *w, u32 asHost, u32 seconds)
{
    const LobbyRecruitRecord r = Fields(w->recruits[w->activeRecruit]);
    sOps->startMatch(r.matchKey, r.peerLimit, asHost, seconds);
    sOps->setMatchCallbacks(OnMatchConnected, OnMatchClosed);
}

} // namespace

void LobbyRecruitRecord_Write(const LobbyRecruitRecord *record, u8 *out)
{
    WriteU32(out + 0, record->minigame);
    WriteU32(out + 4, record->peerLimit);
    WriteU32(out + 8, record->joined);
    WriteU32(out + 12, record->closed);
    WriteS64(out + 16, record->startTime);
    std::memcpy(out + 24, record->library, sizeof record->library);
    std::memcpy(out + LOBBY_RECRUIT_KEY_AT, record->matchKey, LOBBY_RECRUIT_KEY_SIZE);
    out[LOBBY_RECRUIT_RECORD_SIZE - 1] = 0;
}

u32 LobbyRecruitRecord_Read(const u8 *bytes, LobbyRecruitRecord *out)
{
    if (bytes == nullptr || ReadU32(bytes) >= LOBBY_RECRUITS) {
        return 0;
    }
    LobbyRecruitRecord r {};
    r.minigame = ReadU32(bytes);
    // joined is held to the already limited peerLimit, so GetRecruitFree can subtract without
    // wrapping. Limit 9 with joined 7 reads as 4 and 4.
    r.peerLimit = Min(ReadU32(bytes + 4), LOBBY_RECRUIT_PLACES);
    r.joined = Min(ReadU32(bytes + 8), r.peerLimit);
    r.closed = ReadU32(bytes + 12) != 0 ? 1 : 0;
    r.startTime = ReadS64(bytes + 16);
    std::memcpy(r.library, bytes + 24, sizeof r.library);
    std::memcpy(r.matchKey, bytes + LOBBY_RECRUIT_KEY_AT, LOBBY_RECRUIT_KEY_SIZE);
    r.matchKey[LOBBY_RECRUIT_KEY_SIZE - 1] = 0;
    *out = r;
    return 1;
}

u32 LobbyClient_StartRecruit(u32 minigame, u32 peerLimit)
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return 0;
    }
    if (minigame >= LOBBY_RECRUITS) {
        Debug_AssertFailed();
        return 0;
    }
    LobbyRecruit &recruit = w->recruits[minigame];
    if (recruit.inUse != 0 || w->activeRecruit != LOBBY_RECRUIT_NONE) {
        return 0;
    }
    LobbyRecruitRecord r {};
    r.minigame = minigame;
    r.peerLimit = Min(peerLimit, LOBBY_RECRUIT_PLACES);
    r.joined = 1;
    r.startTime = w->serverTime;
    u8 bytes[LOBBY_RECRUIT_RECORD_SIZE] {};
    LobbyRecruitRecord_Write(&r, bytes);
    // A refused start leaves no recruit behind.
    if (LobbyClient_CheckResult(sOps->libraryStart(bytes)) != 1) {
        Debug_AssertFailed();
        return 0;
    }
    // libraryStart gets a writable buffer, so the bytes are stored only after it returns, with
    // whatever it put in, and the key is terminated once more.
    bytes[LOBBY_RECRUIT_RECORD_SIZE - 1] = 0;
    std::memcpy(recruit.record, bytes, sizeof bytes);
    recruit.inUse = 1;
    recruit.owner = LobbyClient_GetOwnUserId();
    recruit.timeLeft = LOBBY_RECRUIT_FRAMES;
    // Set before StartMatch, which finds the record through activeRecruit and installs the
    // callback that reads matching.
    w->activeRecruit = static_cast<u16>(minigame);
    w->matching = 1;
    w->matchEnded = 0;
    StartMatch(w, 1, LOBBY_RECRUIT_FRAMES / 30);
    return 1;
}

u32 LobbyClient_JoinRecruit(u32 minigame)
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return 0;
    }
    if (minigame >= LOBBY_RECRUITS) {
        Debug_AssertFailed();
        return 0;
    }
    const LobbyRecruit &recruit = w->recruits[minigame];
    if (recruit.inUse == 0 || w->activeRecruit != LOBBY_RECRUIT_NONE || Fields(recruit).closed != 0) {
        return 0;
    }
    // matching is left alone: a joined player sends no updates, and StopRecruit does nothing for
    // them. The wait is in whole seconds, so 1,499 frames give 49 and 10 frames give 1.
    w->activeRecruit = static_cast<u16>(minigame);
    w->matchEnded = 0;
    // The match waits at least a second, however little is left.
    StartMatch(w, 0, recruit.timeLeft >= 30 ? recruit.timeLeft / 30 : 1);
    return 1;
}

void LobbyClient_StopRecruit()
{
    LobbyClientWork *w = gLobbyClient;
    LobbyRecruit *recruit = Active(w);
    if (recruit == nullptr || w->matching == 0) {
        return;
    }
    // Cleared before the library call, so a callback that comes back into this function returns at
    // the test above. activeRecruit stays set until ResetMatch.
    w->matching = 0;
    Check(sOps->libraryStop());
    // The library's stop may have run callbacks that took the record away.
    if (gLobbyClient == w && recruit->owner == LobbyClient_GetOwnUserId()) {
        recruit->inUse = 0;
    }
}

void LobbyClient_CloseRecruit()
{
    LobbyClientWork *w = gLobbyClient;
    LobbyRecruit *recruit = Active(w);
    if (recruit == nullptr || w->matching == 0) {
        return;
    }
    // Offset 12 is the closed field. matching stays set, so changed joined counts still go out
    // after this.
    WriteU32(recruit->record + 12, 1);
    Check(sOps->libraryUpdate(recruit->record));
}

void LobbyClient_ResetMatch()
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return;
    }
    // Callbacks go first, so that none sets matchEnded again after it is cleared. The library is
    // not told and inUse is not touched.
    sOps->setMatchCallbacks(nullptr, nullptr);
    w->activeRecruit = LOBBY_RECRUIT_NONE;
    w->matching = 0;
    w->matchEnded = 0;
}

u32 LobbyClient_IsRecruitClosed()
{
    // Ending a recruit clears only inUse and leaves its bytes, so the last closed value can still
    // be read here.
    const LobbyRecruit *recruit = Active(gLobbyClient);
    return recruit != nullptr ? Fields(*recruit).closed : 0;
}

u32 LobbyClient_IsMatchEnded()
{
    return gLobbyClient != nullptr ? gLobbyClient->matchEnded : 0;
}

u32 LobbyClient_IsMatching()
{
    return gLobbyClient != nullptr ? gLobbyClient->matching : 0;
}

s32 LobbyClient_GetRecruitOwner()
{
    const LobbyRecruit *recruit = Active(gLobbyClient);
    return recruit != nullptr && recruit->inUse != 0 ? recruit->owner : -1;
}

u32 LobbyClient_GetActiveRecruit()
{
    return gLobbyClient != nullptr ? gLobbyClient->activeRecruit : LOBBY_RECRUIT_NONE;
}

u32 LobbyClient_HasRecruit(u32 minigame)
{
    return Live(minigame) != nullptr ? 1 : 0;
}

u32 LobbyClient_IsRecruitOpen(u32 minigame)
{
    const LobbyRecruit *recruit = Live(minigame);
    return recruit != nullptr && Fields(*recruit).closed == 0 ? 1 : 0;
}

u32 LobbyClient_GetRecruitFree(u32 minigame)
{
    const LobbyRecruit *recruit = Live(minigame);
    if (recruit == nullptr) {
        return 0;
    }
    const LobbyRecruitRecord r = Fields(*recruit);
    return r.peerLimit - r.joined;
}

u32 LobbyClient_GetRecruitJoined(u32 minigame)
{
    const LobbyRecruit *recruit = Live(minigame);
    return recruit != nullptr ? Fields(*recruit).joined : 0;
}

u32 LobbyClient_GetRecruitTimeLeft(u32 minigame)
{
    const LobbyRecruit *recruit = Live(minigame);
    return recruit != nullptr ? recruit->timeLeft : LOBBY_RECRUIT_FRAMES;
}

LobbyRecruitState LobbyClient_GetRecruitState(u32 minigame)
{
    if (LobbyClient_HasRecruit(minigame) == 0) {
        return LOBBY_RECRUIT_STATE_NONE;
    }
    // Closed is tested before full, so a closed recruit with 4 of 4 places taken shows as CLOSED.
    if (LobbyClient_IsRecruitOpen(minigame) == 0) {
        return LOBBY_RECRUIT_STATE_CLOSED;
    }
    return LobbyClient_GetRecruitFree(minigame) == 0 ? LOBBY_RECRUIT_STATE_FULL : LOBBY_RECRUIT_STATE_OPEN;
}

void LobbyClient_UpdateRecruits()
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return;
    }
    LobbyRecruit *active = Active(w);
    if (w->matching != 0 && active != nullptr && active->inUse != 0) {
        // Before the group forms the match counts nobody; the owner is in.
        const u32 peers = sOps->peerCount();
        if (peers != 0) {
            const u32 joined = Min(peers, Fields(*active).peerLimit);
            if (joined != ReadU32(active->record + 8)) {
                WriteU32(active->record + 8, joined);
                Check(sOps->libraryUpdate(active->record));
            }
        }
    }
    for (LobbyRecruit &recruit : w->recruits) {
        if (recruit.inUse == 0) {
            continue;
        }
        // The lower count wins, so the time never goes up: 1,700 drops to 1,699, and 5 s gone by
        // the clock make it 1,800 - 150 = 1,650. Reaching 0 doesn't free the record here.
        if (recruit.timeLeft > 0) {
            recruit.timeLeft--;
        }
        const u32 clock = ClockTimeLeft(recruit);
        if (clock < recruit.timeLeft) {
            recruit.timeLeft = clock;
        }
    }
}

void LobbyClient_ReceiveRecruit(s32 userId, const u8 *bytes)
{
    LobbyClientWork *w = gLobbyClient;
    LobbyRecruitRecord r {};
    if (w == nullptr || LobbyClientList_Find(&w->lists[0], userId) < 0 || LobbyRecruitRecord_Read(bytes, &r) == 0) {
        return;
    }
    // An own start of 100 stays against 105 and gives way to 98. The stop then frees the slot, so
    // the sender's record can be stored below.
    if (userId != LobbyClient_GetOwnUserId() && w->matching != 0 && r.minigame == w->activeRecruit) {
        // Two recruits for one minigame: the earlier start wins.
        if (Fields(w->recruits[r.minigame]).startTime < r.startTime) {
            return;
        }
        w->matchEnded = 1;
        LobbyClient_StopRecruit();
        if (gLobbyClient != w) {
            return;
        }
    }
    LobbyRecruit &recruit = w->recruits[r.minigame];
    if (recruit.inUse != 0 && recruit.owner != userId) {
        return;
    }
    LobbyRecruitRecord_Write(&r, recruit.record);
    // A new record takes its time from the clock, since the recruit may have begun before it
    // arrived here. Later updates change the bytes alone.
    if (recruit.inUse == 0) {
        recruit.inUse = 1;
        recruit.owner = userId;
        recruit.timeLeft = ClockTimeLeft(recruit);
    }
}

void LobbyClient_ReceiveRecruitEnd(s32 userId, const u8 *bytes)
{
    LobbyClientWork *w = gLobbyClient;
    LobbyRecruitRecord r {};
    if (w == nullptr || LobbyClientList_Find(&w->lists[0], userId) < 0 || LobbyRecruitRecord_Read(bytes, &r) == 0) {
        return;
    }
    LobbyRecruit &recruit = w->recruits[r.minigame];
    // An end from anyone but the owner is ignored. matchEnded is raised only for the active
    // recruit.
    if (recruit.inUse != 0 && recruit.owner == userId) {
        recruit.inUse = 0;
        if (r.minigame == w->activeRecruit) {
            w->matchEnded = 1;
        }
    }
}

void LobbyClient_EndRecruitsOf(s32 userId)
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return;
    }
    // The loop goes on after a hit, as one user may own several slots. There is no list lookup, so
    // the user may already be off list 0.
    for (u32 g = 0; g < LOBBY_RECRUITS; g++) {
        LobbyRecruit &recruit = w->recruits[g];
        if (recruit.inUse != 0 && recruit.owner == userId) {
            recruit.inUse = 0;
            if (g == w->activeRecruit) {
                w->matchEnded = 1;
            }
        }
    }
}

void LobbyClient_SetRecruitOpsForTests(const LobbyRecruitOps *ops)
{
    // The pointer is kept, not a copy of the table, so ops must outlive its use.
    sOps = ops != nullptr ? ops : &kRealOps;
}
