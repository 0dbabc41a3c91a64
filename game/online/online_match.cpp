/*
 * Drives an online match from connection through login, matchmaking and play to closing, as a
 * state machine in one heap-allocated context. OnlineMatch_ConnectAndLogin and then
 * OnlineMatch_Update are called repeatedly; they step the library, whose callbacks move the state
 * on, and a later call acts on it. Sends share one buffer and the sending flag, so one message is
 * in flight at a time. Received payloads go to the parent callback on AID 0 and to the child
 * callback elsewhere. OnlineMatch_Init comes first; OnlineMatch_Shutdown stops the library before
 * OnlineMatch_Exit frees the memory.
 */
#include "game/online/online_match.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/link/friend_roster.h"
#include "game/online/online_match_library.h"
#include "game/online/online_voice_chat.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include "auth/hlx_account.h"
#include "heap/exp_heap.h"
#include "os/os_processor.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kMessageMax = ONLINE_MATCH_HEADER_SIZE + ONLINE_MATCH_PAYLOAD_MAX;
constexpr u8 kKindGame = 1;
// Written into byte 0 of a keep-alive. OnReceive does not test for it: whatever is not kKindGame
// is offered to the voice chat first.
constexpr u8 kKindKeepAlive = 2;
constexpr u32 kFilterSize = 128;
constexpr u32 kReceiveBlock11 = 4'128;
constexpr u32 kFriendStateHosting = 6;
constexpr u32 kLobbyService = 33;
constexpr uintptr_t kAlign = 32;

enum MatchKind : u8 {
    KIND_LOBBY = 0,
    KIND_FRIENDS = 1,
    KIND_ONE_FRIEND = 2,
};

// The whole state of one match session. It sits at a 32-byte boundary inside the block kept in raw
// and is cleared with memset, so its members must stay plain data.
struct OnlineMatchContext {
    u8 sendBuffer[kMessageMax];
    u8 *friendKeys;
    HlxFriendsMatchControl control;
    void *userData;
    HlxInternetConnect connect;
    SaveData *save;
    void *raw;
    u8 *receiveBuffers[ONLINE_MATCH_GROUP_AIDS];
    // Which allocator made each buffer: 1 for the separate receive heap, 0 for OnlineMatch_Alloc.
    // FreeReceiveBuffers picks the matching release by it.
    u8 receiveKinds[ONLINE_MATCH_GROUP_AIDS];
    void *mainBlock;
    ExpHeap *heap;
    void *groupBlock;
    ExpHeap *groupHeap;
    // Free bytes of the group heap while it was still empty. The same figure later means that its
    // blocks have all come back.
    u32 groupFreeSize;
    OnlineMatchReceiveFn parentReceive;
    OnlineMatchReceiveFn childReceive;
    OnlineMatchDisconnectFn disconnect;
    void *disconnectParam;
    OnlineMatchProgressFn matchCallback;
    void *matchParam;
    OnlineMatchFilterFn friendFilter;
    OnlineMatchErrorFn errorCallback;
    char filter[kFilterSize];
    // The library reads a string key's value each time it reports it.
    char lobbyKey[kFilterSize];
    u8 friendStates[ONLINE_MATCH_FRIENDS];
    // The caller's memory, one record of statusSize bytes per friend. It is never freed here and
    // must last until it is replaced or the context goes.
    u8 *statusBuffer;
    u32 statusSize;
    u32 pollIndex;
    u32 state;
    u8 matchKind;
    u8 sending;
    // Something came from the group since the last keep-alive.
    u8 heardSinceKeepAlive;
    u32 groupSize;
    // The connected AIDs the voice chat last accepted as its peers, one bit each.
    u32 voicePeers;
    u32 heapId;
    u32 receiveHeapId;
    u32 heapSize;
    u32 voiceActive;
    s32 partner;
    s32 connectingFriend;
    u32 voiceChat;
    u32 matchmaking;
    u32 linkEstablished;
    u32 silence[ONLINE_MATCH_SILENCE_AIDS];
    u32 retries;
    u32 peerVoice;
    u16 ownVoice;
    u16 voiceAllowed;
    // The connected AIDs when a friend was last accepted. Bits that appear later belong to
    // newcomers.
    u32 snapshot;
    u8 sequence;
    u8 lastSequence;
    // 0 while clients are welcome, 1 once the stop has been asked for, 2 when the library has
    // confirmed it.
    u8 stopAccepting;
    u8 endWhenAlone;
    // Set when the login changed the stored user data; friend matches are held back until the
    // caller has saved and cleared it.
    u8 rosterSave;
};

OnlineMatchContext *sContext;
const OnlineMatchLinkOps *sLink;
// The answer of OnlineMatch_GetPartnerIndex while no context exists; a live context hides it.
u32 sTestPartner = ONLINE_MATCH_NO_PARTNER;
char sSecretKey[8];

const OnlineMatchLibrary &Lib()
{
    return *OnlineMatch_GetLibrary();
}

// The link record may be unregistered or leave operations null, so this and the helpers after it
// test both before a call. A missing service query reads as service 0, and as neither a group nor
// a friends-only service.
void RaiseLinkError()
{
    if (sLink != nullptr && sLink->setAuxFlag != nullptr) {
        sLink->setAuxFlag(1);
    }
}

u32 ServiceType()
{
    return sLink != nullptr && sLink->serviceType != nullptr ? sLink->serviceType() : 0;
}

bool IsGroupService()
{
    return sLink != nullptr && sLink->isGroupService != nullptr && sLink->isGroupService(ServiceType()) != 0;
}

bool IsFriendsOnlyService()
{
    return sLink != nullptr && sLink->isFriendsOnlyService != nullptr
        && sLink->isFriendsOnlyService(ServiceType()) != 0;
}

// Rounds up to the next multiple of 32: 0x2010 becomes 0x2020 and 0x2020 stays. Callers ask for
// spare bytes to cover the shift and keep the original pointer, since that is the one to free.
u8 *Align32(void *block)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    return reinterpret_cast<u8 *>((at + kAlign - 1) & ~(kAlign - 1));
}

// The receive buffers are the glue's own or heap 11's, by their kind.
void FreeReceiveBuffers()
{
    OnlineMatchContext *c = sContext;
    for (u32 aid = 0; aid < ONLINE_MATCH_GROUP_AIDS; aid++) {
        if (c->receiveBuffers[aid] == nullptr) {
            continue;
        }
        // The transport gives the buffer up before its memory is released, so it cannot write into
        // a freed block.
        Lib().setReceiveBuffer(aid, nullptr, 0);
        if (c->receiveKinds[aid] == 1) {
            Heap_Free(c->receiveBuffers[aid]);
        } else {
            OnlineMatch_Free(0, c->receiveBuffers[aid], 0);
        }
        c->receiveBuffers[aid] = nullptr;
    }
}

// Matchmaking, match set-up and the transport's callbacks.
void MatchEstablished();

// Records the outcome of a cancel that has been asked for or reported; it makes no library call
// itself. Abandoning ends as abandoned, and whatever other state was current ends as cancelled, so
// Update can return the two results apart.
void CancelStep()
{
    sContext->state = sContext->state == ONLINE_MATCH_ABANDONING ? ONLINE_MATCH_ABANDONED : ONLINE_MATCH_CANCELLED;
}

void OnSendDone(u32, u32 aid)
{
    if (sContext == nullptr) {
        return;
    }
    // The send buffer may be filled again from here on. The AID's silence restarts too, because
    // something has just gone out to it.
    sContext->sending = 0;
    if (aid < ONLINE_MATCH_SILENCE_AIDS) {
        sContext->silence[aid] = 0;
    }
}

void OnReceive(u32 aid, const u8 *data, u32 length)
{
    OnlineMatchContext *c = sContext;
    // Only the group's AIDs have buffers and counters; a message must carry
    // its whole header and no more than the largest payload.
    if (c == nullptr || aid >= c->groupSize || aid >= ONLINE_MATCH_GROUP_AIDS || data == nullptr
        || length < ONLINE_MATCH_HEADER_SIZE || length > kMessageMax) {
        return;
    }
    // OnAidTimeout ignores time-outs until this is set.
    c->linkEstablished = 1;
    c->heardSinceKeepAlive = 1;
    if (data[0] != kKindGame) {
        // A result of 0 means that the voice chat did not take the message; byte 1 is then read as
        // the sender's voice flag, as a keep-alive carries it.
        if (OnlineMatch_VoiceReceive(aid, data, length) == 0) {
            c->peerVoice = data[1];
        }
        return;
    }
    // In a group one member's flag must not mute everybody, so peerVoice keeps the value
    // StartVoiceChat gave it.
    if (!IsGroupService()) {
        c->peerVoice = data[1];
    }
    c->lastSequence = data[2];
    const u32 payload = length - ONLINE_MATCH_HEADER_SIZE;
    // The payload is handed on in a 4-byte aligned copy. An empty payload still takes one byte, so
    // the callback gets a real pointer with length 0. When no memory is left the message is
    // dropped.
    u8 *copy = static_cast<u8 *>(OnlineMatch_Alloc(0, payload > 0 ? payload : 1, 4));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, data + ONLINE_MATCH_HEADER_SIZE, payload);
    OnlineMatchReceiveFn to = Lib().getMyAid() != 0 ? c->childReceive : c->parentReceive;
    if (to != nullptr) {
        to(aid, copy, payload);
    }
    // The copy ends with the callback, so a receiver must copy whatever it wants to keep.
    OnlineMatch_Free(0, copy, payload);
}

void OnClosed(u32 errorClass, u32, u32, u32 aid, s32, void *)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    c->sending = 0;
    c->retries = 0;
    c->matchmaking = 0;
    // A count of 1 means that just this console remains. The match then ends by itself, unless
    // endWhenAlone was turned off or the close came with an error.
    if (errorClass == 0 && c->endWhenAlone == 1 && Lib().countGroupHosts() == 1) {
        // A match already ended keeps its result until ReturnToIdle.
        if (c->state != ONLINE_MATCH_CANCELLING && c->state != ONLINE_MATCH_CLOSED
            && c->state != ONLINE_MATCH_TIMED_OUT) {
            c->state = ONLINE_MATCH_CLOSING;
        }
        if (c->voiceActive != 0) {
            // Update holds a closing match until voiceActive is 0, so the chat is stopped here to
            // let it go on.
            OnlineMatch_StopVoiceChat();
        }
    }
    if (c->disconnect != nullptr) {
        c->disconnect(aid, c->disconnectParam);
    }
}

void OnAidTimeout(u32)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || c->linkEstablished == 0) {
        return;
    }
    Lib().closeAllGracefully();
    c->connectingFriend = -1;
    // Written after the close, so that it stands even if closing runs OnClosed at once and that
    // sets another state. CommonStep reports it on the next update.
    c->state = ONLINE_MATCH_TIMED_OUT;
}

void InstallTransport()
{
    Lib().setSendDoneCallback(OnSendDone);
    Lib().setReceiveCallback(OnReceive);
    Lib().setClosedCallback(OnClosed, nullptr);
    Lib().setReceiveTimeoutCallback(OnAidTimeout);
    sContext->sending = 0;
    // Lets the first keep-alive out before anything has been heard from the group.
    sContext->heardSinceKeepAlive = 1;
}

void RunMatchCallback(s32 value)
{
    if (sContext->matchCallback != nullptr) {
        sContext->matchCallback(value, sContext->matchParam);
    }
}

void OnLobbyDone(u32 errorClass, u32 cancelled, void *)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    if (errorClass != 0) {
        c->state = ONLINE_MATCH_FAILED;
    } else if (cancelled != 0) {
        CancelStep();
    } else {
        MatchEstablished();
    }
    // The match callback gets the own AID whatever the outcome was, so it has to read the state to
    // tell success from failure.
    RunMatchCallback(static_cast<s32>(Lib().getMyAid()));
}

s32 AcceptEveryone(s32, void *)
{
    return 1;
}

void OnProgress(s32 value, void *)
{
    if (sContext == nullptr) {
        return;
    }
    sContext->connectingFriend = value;
    RunMatchCallback(value);
}

void OnOneFriendDone(u32 errorClass, u32 cancelled, u32, u32, s32, void *)
{
    if (sContext == nullptr) {
        return;
    }
    // An error or a cancel moves no state here; an error is picked up from the library by
    // OnlineMatch_CheckError at the end of the update step.
    sContext->matchmaking = 0;
    if (errorClass == 0 && cancelled == 0) {
        MatchEstablished();
    }
}

// Runs on the hosting side for each friend who joins. The friend is either accepted, which sets
// the match up again for the larger group, or dropped without disturbing those already in.
void OnFriendsDone(u32 errorClass, u32 cancelled, u32 ownSide, u32, s32 friendIndex, void *)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    c->matchmaking = 0;
    if (errorClass != 0) {
        return;
    }
    if (cancelled != 0) {
        if (ownSide == 0) {
            c->connectingFriend = -1;
        }
        return;
    }
    // Two things turn a friend away: a friends-only service meeting somebody outside the list (a
    // negative index), or the caller's filter answering 0.
    const bool refused = (IsFriendsOnlyService() && friendIndex < 0)
        || (c->friendFilter != nullptr && c->friendFilter(friendIndex) == 0);
    if (refused || c->stopAccepting != 0) {
        // With 0b0011 accepted earlier and 0b0111 connected now, 0b0100 is left and just AID 2 is
        // dropped.
        u32 newcomers = Lib().getConnectedAidBitmap() & ~c->snapshot;
        Lib().dropConnectionsInBitmap(&newcomers);
        if (Lib().countGroupHosts() <= 1) {
            c->state = ONLINE_MATCH_CANCELLING;
        }
        return;
    }
    c->partner = friendIndex;
    c->snapshot = Lib().getConnectedAidBitmap();
    // Only the own bit is set: the friend has already left again, so there is no match to
    // establish.
    if (c->snapshot == (1u << Lib().getMyAid())) {
        c->state = ONLINE_MATCH_CANCELLING;
    } else {
        MatchEstablished();
    }
}

void MakeReceiveBuffer(u32 aid)
{
    OnlineMatchContext *c = sContext;
    u8 *block = nullptr;
    if (c->receiveHeapId == ONLINE_MATCH_RECEIVE_HEAP) {
        block = static_cast<u8 *>(Heap_TryAllocFromHead(ONLINE_MATCH_RECEIVE_HEAP, kReceiveBlock11));
        c->receiveKinds[aid] = 1;
    } else {
        block = static_cast<u8 *>(OnlineMatch_Alloc(0, ONLINE_MATCH_RECEIVE_SIZE, 32));
        c->receiveKinds[aid] = 0;
    }
    // The address as allocated is kept, because Heap_Free needs it, while the transport gets the
    // aligned one. A failed allocation leaves null here and that AID without a buffer.
    c->receiveBuffers[aid] = block;
    if (block != nullptr) {
        Lib().setReceiveBuffer(aid, c->receiveKinds[aid] == 1 ? Align32(block) : block, ONLINE_MATCH_RECEIVE_SIZE);
    }
}

void MatchEstablished()
{
    OnlineMatchContext *c = sContext;
    // A host already in a match comes back to this state with each friend it accepts, so Update
    // reports the match again. A voice chat that is running carries on.
    c->state = ONLINE_MATCH_ESTABLISHED;
    const u32 own = Lib().getMyAid();
    // Buffers of an earlier set-up go first, since the loop below overwrites their pointers.
    FreeReceiveBuffers();
    for (u32 aid = 0; aid < c->groupSize && aid < ONLINE_MATCH_GROUP_AIDS; aid++) {
        if (aid != own) {
            MakeReceiveBuffer(aid);
        }
    }
    for (u32 aid = 0; aid < ONLINE_MATCH_GROUP_AIDS; aid++) {
        Lib().setReceiveTimeout(aid, 0);
    }
    // A child watches the parent alone, while the parent watches each connected child. With 0b0101
    // connected, the parent sets a time-out for AID 2 and none for 1 and 3; the loop above has
    // cleared any from an earlier set-up.
    if (own != 0) {
        if (Lib().setReceiveTimeout(0, ONLINE_MATCH_TIMEOUT_MS) == 0) {
            Debug_AssertFailed();
        }
    } else {
        const u32 connected = Lib().getConnectedAidBitmap();
        for (u32 aid = 1; aid < c->groupSize && aid < ONLINE_MATCH_GROUP_AIDS; aid++) {
            if ((connected >> aid & 1) != 0 && Lib().setReceiveTimeout(aid, ONLINE_MATCH_TIMEOUT_MS) == 0) {
                Debug_AssertFailed();
            }
        }
    }
    c->linkEstablished = 1;
    std::memset(c->silence, 0, sizeof c->silence);
}

// Login and the friend list update.
void OnRosterDone(u32 errorClass, u32, void *)
{
    if (sContext != nullptr) {
        // Idle is the logged-in state from which a lobby or friend match can start.
        sContext->state = errorClass != 0 ? ONLINE_MATCH_FAILED : ONLINE_MATCH_IDLE;
    }
}

void OnFriendEvaluated(s32, s32, const char *, void *)
{
}

// Two entries of the friend list turned out to be one friend. The roster folds the removed entry
// into the kept one, and the facility record under the removed index is cleared so that it does
// not pass to whoever takes that place next. Indexes outside 0-31 are ignored.
void OnFriendMerged(s32 removed, s32 kept, void *)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || c->save == nullptr || removed < 0 || kept < 0 || removed >= 32 || kept >= 32) {
        return;
    }
    FriendRoster_MergeFriend(SaveData_GetFriendRoster(c->save), static_cast<u32>(removed), static_cast<u32>(kept));
    FacilityData_ClearFriendRecord(SaveData_GetFacilityData(c->save), static_cast<u32>(removed));
}

void OnFriendStatus(s32, s32, const char *, void *)
{
}

void OnLogin(u32 errorClass, s32, void *)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    // Looked at before the error test, so changed user data is marked for saving even when the
    // login itself failed.
    if (c->userData != nullptr && Lib().checkDirtyFlag(c->userData) != 0) {
        Lib().clearDirtyFlag(c->userData);
        c->rosterSave = 1;
    }
    if (errorClass != 0) {
        c->state = ONLINE_MATCH_FAILED;
        return;
    }
    if (Lib().beginRosterUpdate(nullptr, OnRosterDone, nullptr, OnFriendEvaluated, nullptr, OnFriendMerged, nullptr)
        == 0) {
        RaiseLinkError();
        return;
    }
    Lib().setStatusChangeCallback(OnFriendStatus, nullptr);
}

void StartLogin()
{
    OnlineMatchContext *c = sContext;
    Lib().setupFriendsMatch(&c->control, c->userData, ONLINE_MATCH_PRODUCT_ID, ONLINE_MATCH_GAME_NAME,
        OnlineMatch_GetSecretKey(), 0, 0, c->friendKeys, c->friendKeys != nullptr ? ONLINE_MATCH_FRIENDS : 0);
    OsOwnerInfo owner {};
    Lib().getOwnerInfo(&owner);
    // One unit longer than the longest name and zeroed, so a nickname cut to HLX_SCREEN_NAME_UNITS
    // still ends in 0.
    u16 name[HLX_SCREEN_NAME_UNITS + 1] = {};
    const u32 units = owner.nicknameLength < HLX_SCREEN_NAME_UNITS ? owner.nicknameLength : HLX_SCREEN_NAME_UNITS;
    for (u32 i = 0; i < units && i < OS_OWNER_NICKNAME_LENGTH; i++) {
        name[i] = owner.nickname[i];
    }
    if (name[0] == 0) {
        // The login needs a name; a console without one still goes online.
        name[0] = '-';
    }
    // Set before the login begins: should OnLogin run within the call, the state it writes is not
    // overwritten.
    c->state = ONLINE_MATCH_LOGGING_IN;
    Lib().beginLogin(name, nullptr, OnLogin, nullptr);
}

// One friend's presence a step, so every friend every 32 frames.
void PollFriendStatus()
{
    OnlineMatchContext *c = sContext;
    if (c->statusBuffer == nullptr || c->friendKeys == nullptr) {
        return;
    }
    const u32 p = c->pollIndex;
    const u8 *key = c->friendKeys + p * ONLINE_MATCH_FRIEND_KEY_SIZE;
    // A friend who is not mutual is passed over and keeps the state last read, which is 0 if none
    // ever was.
    if (Lib().isMutualFriend(key) != 0) {
        s32 size = 0;
        const s32 state = Lib().getFriendStatusData(key, c->statusBuffer + c->statusSize * p, c->statusSize, &size);
        c->friendStates[p] = static_cast<u8>(state < 0 ? 0 : state);
    }
    c->pollIndex = (p + 1) % ONLINE_MATCH_FRIENDS;
}

void StepVoice()
{
    OnlineMatchContext *c = sContext;
    // Sound passes when this side wants it, the other side says it does, and the game allows it. A
    // value other than 1 in any of the three mutes the chat.
    if (c->ownVoice == 1 && c->peerVoice == 1 && c->voiceAllowed == 1) {
        OnlineMatch_VoiceUnmute();
    } else {
        OnlineMatch_VoiceMute();
    }
    OnlineMatch_VoiceFrame();
    const u32 connected = Lib().getConnectedAidBitmap();
    // The peers are handed over when the connected set changes. voicePeers follows only if the
    // voice chat takes them, so a refusal is tried again on the next step.
    if (c->voiceActive != 0 && connected != c->voicePeers && c->voiceChat != 0
        && OnlineMatch_VoiceSetPeers(connected, Lib().getMyAid()) != 0) {
        c->voicePeers = connected;
    }
}

void SendKeepAlive()
{
    OnlineMatchContext *c = sContext;
    // The transport reads the bytes until the send ends: they live in the
    // context, and a send that ends at once clears the flag set before it.
    c->sendBuffer[0] = kKindKeepAlive;
    c->sendBuffer[1] = static_cast<u8>(c->ownVoice);
    // Carries the current sequence number without advancing it; PrepareSend is what counts it up.
    c->sendBuffer[2] = c->sequence;
    c->sendBuffer[3] = 0;
    c->sending = 1;
    const u32 own = 1u << Lib().getMyAid();
    // The own bit does not count as a receiver. If nobody else took the message, no OnSendDone
    // will come for it, and the flag would block later sends.
    if ((Lib().filterAidBitmap(Lib().getConnectedAidBitmap(), c->sendBuffer, ONLINE_MATCH_HEADER_SIZE) & ~own) == 0) {
        c->sending = 0;
    } else {
        c->heardSinceKeepAlive = 0;
    }
    // Restarted whether or not the message was taken, so the next attempt waits the full
    // ONLINE_MATCH_KEEP_ALIVE_FRAMES again.
    std::memset(c->silence, 0, sizeof c->silence);
}

// Silence counts frames, and frames may run far faster than the game's
// pace: a keep-alive every 120 of them would fill the transport's buffer
// and the game's messages would wait behind hundreds of keep-alives. One
// keep-alive per answer from the group paces them by the round trip; the
// receive time-out is many round trips long.
bool CanSendKeepAlive()
{
    return sContext->heardSinceKeepAlive != 0 && OnlineMatch_CanSend() != 0;
}

s32 CommonStep()
{
    OnlineMatchContext *c = sContext;
    Lib().stepFriendsMatch();
    // The library's step runs callbacks, and one of them may close the match. The context that c
    // points at is then gone and must not be touched.
    if (sContext == nullptr) {
        return 0;
    }
    PollFriendStatus();
    if (c->voiceActive != 0) {
        StepVoice();
    }
    if (c->state == ONLINE_MATCH_TIMED_OUT) {
        // An error from the library explains the loss better than the plain time-out, so it is
        // returned first.
        const s32 error = OnlineMatch_CheckError();
        return error != 0 ? error : ONLINE_MATCH_RESULT_TIMED_OUT;
    }
    if (c->state == ONLINE_MATCH_CLOSED) {
        return ONLINE_MATCH_RESULT_CLOSED;
    }
    if (c->state == ONLINE_MATCH_ESTABLISHED || c->state == ONLINE_MATCH_IN_MATCH) {
        bool due = false;
        for (u32 aid = 0; aid < c->groupSize && aid < ONLINE_MATCH_SILENCE_AIDS; aid++) {
            // A counter that has reached the limit stays due while a send is under way, so a busy
            // transport delays the keep-alive but does not lose it.
            due = due || c->silence[aid] >= ONLINE_MATCH_KEEP_ALIVE_FRAMES;
            c->silence[aid]++;
        }
        if (due && c->sending == 0 && CanSendKeepAlive()) {
            SendKeepAlive();
        }
    }
    return OnlineMatch_CheckError();
}

// Sending: the checks all three sends share.
bool PrepareSend(const void *data, u32 length)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || length > ONLINE_MATCH_PAYLOAD_MAX || (data == nullptr && length != 0)
        || OnlineMatch_CanSend() == 0) {
        return false;
    }
    // One byte, so 255 is followed by 0. It has already advanced when the transport refuses, and
    // the retry carries the next number.
    c->sequence++;
    c->sendBuffer[0] = kKindGame;
    c->sendBuffer[1] = static_cast<u8>(c->ownVoice);
    c->sendBuffer[2] = c->sequence;
    c->sendBuffer[3] = 0;
    if (length != 0) {
        std::memcpy(c->sendBuffer + ONLINE_MATCH_HEADER_SIZE, data, length);
    }
    c->sending = 1;
    return true;
}

// Gives the sender its own message directly, without the transport. The callback sees the caller's
// data rather than a copy, so it may be null when length is 0.
void HandToOwn(OnlineMatchReceiveFn to, const void *data, u32 length)
{
    if (to != nullptr) {
        to(Lib().getMyAid(), static_cast<const u8 *>(data), length);
    }
}

} // namespace

// The library's allocator: the main heap is tried first and the group heap, if there is one, takes
// what no longer fits. The alignment must be a power of two; 0 to 3 count as 4 where that test
// lets them through. Running out raises the link error as well as returning null.
void *OnlineMatch_Alloc(u32, u32 size, u32 alignment)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || c->heap == nullptr || (alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    const s32 align = alignment < 4 ? 4 : static_cast<s32>(alignment);
    // Interrupts stay off across both attempts, so a handler that allocates cannot meet the heaps'
    // block lists half changed.
    const u32 saved = OS_DisableInterrupts();
    void *block = ExpHeap_Alloc(c->heap, size, align);
    if (block == nullptr && c->groupHeap != nullptr) {
        block = ExpHeap_Alloc(c->groupHeap, size, align);
    }
    OS_RestoreInterrupts(saved);
    if (block == nullptr) {
        RaiseLinkError();
    }
    return block;
}

void OnlineMatch_Free(u32, void *block, u32)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || block == nullptr) {
        return;
    }
    const u32 saved = OS_DisableInterrupts();
    // The block goes back to the heap it came from, told by group id and by address. A block that
    // lies in neither heap is left alone.
    if (c->groupHeap != nullptr && ExpHeap_GetBlockGroupId(block) == ONLINE_MATCH_GROUP_ID
        && ExpHeap_ContainsBlock(c->groupHeap, block)) {
        ExpHeap_Free(c->groupHeap, block);
    } else if (ExpHeap_ContainsBlock(c->heap, block)) {
        ExpHeap_Free(c->heap, block);
    }
    OS_RestoreInterrupts(saved);
}

void OnlineMatch_SetSecretKey(const char *key)
{
    std::memset(sSecretKey, 0, sizeof sSecretKey);
    if (key != nullptr) {
        // The limit of 7 counts the terminator, so at most six characters are kept. With a null
        // key the text stays empty, and OnlineMatch_GetSecretKey falls back on the options and
        // then on the default.
        std::snprintf(sSecretKey, 7, "%s", key);
    }
}

const char *OnlineMatch_GetSecretKey()
{
    if (sSecretKey[0] != 0) {
        return sSecretKey;
    }
    const char *configured = SIM_GetOptions()->onlineSecretKey;
    return configured[0] != 0 ? configured : ONLINE_MATCH_DEFAULT_SECRET;
}

void OnlineMatch_RegisterLink(const OnlineMatchLinkOps *ops)
{
    sLink = ops;
}

// Builds the context without going online. The result is 0 when the stored profile belongs to this
// console, 2 when it belongs to another, 1 when there is no profile (or no save), and 0xFFFFFFFF
// when a context already exists or memory runs out, with nothing left allocated by this call.
u32 OnlineMatch_Init(SaveData *save, u32 heapId, u32 heapSize, u32 groupSize)
{
    if (sContext != nullptr) {
        Debug_AssertFailed();
        return 0xFFFFFFFF;
    }
    // Rounding up to 32 moves the start by at most 31 bytes, so the context always fits.
    void *raw = Heap_TryAllocFromHead(heapId, sizeof(OnlineMatchContext) + 31);
    if (raw == nullptr) {
        return 0xFFFFFFFF;
    }
    auto *c = reinterpret_cast<OnlineMatchContext *>(Align32(raw));
    std::memset(c, 0, sizeof *c);
    // Stored after the clearing, which would otherwise wipe the pointer that OnlineMatch_Exit
    // frees.
    c->raw = raw;
    c->mainBlock = Heap_TryAllocFromHead(heapId, heapSize + ONLINE_MATCH_HEAP_EXTRA);
    c->heap = c->mainBlock != nullptr ? ExpHeap_Create(Align32(c->mainBlock), heapSize, 0) : nullptr;
    if (c->heap == nullptr) {
        if (c->mainBlock != nullptr) {
            Heap_Free(c->mainBlock);
        }
        Heap_Free(raw);
        return 0xFFFFFFFF;
    }
    c->save = save;
    c->heapId = heapId;
    c->receiveHeapId = heapId;
    c->heapSize = heapSize;
    c->groupSize = groupSize;
    c->partner = -1;
    c->connectingFriend = -1;
    c->voiceChat = 1;
    c->peerVoice = 1;
    c->voiceAllowed = 1;
    c->endWhenAlone = 1;
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    if (roster != nullptr) {
        c->friendKeys = FriendRoster_GetFriendKey(roster, 0)->bytes;
        c->userData = FriendRoster_GetUserData(roster);
    }
    // Published once every field is set, so no function or callback finds a half-built context.
    sContext = c;
    if (c->userData == nullptr || Lib().checkHasProfile(c->userData) == 0) {
        return 1;
    }
    return Lib().isOwnConsoleRecord(c->userData) != 0 ? 0 : 2;
}

u32 OnlineMatch_Exists()
{
    return sContext != nullptr ? 1 : 0;
}

// Meant to be called again and again until it returns ONLINE_MATCH_RESULT_LOGGED_IN or an error.
// The tests are separate ifs on purpose: a finished step falls into the next within the same call,
// so a completed connection starts the login and steps it at once.
s32 OnlineMatch_ConnectAndLogin()
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return 0;
    }
    if (c->state == ONLINE_MATCH_MADE) {
        // The library must have its allocator before the first call that may need memory.
        Lib().setAllocator(OnlineMatch_Alloc, OnlineMatch_Free);
        Lib().initInternetConnect(&c->connect, HLX_CONNECT_GAME_MODE, 1, HLX_CONNECT_PRIORITY);
        Lib().selectAuthServer(HLX_AUTH_SERVER_RELEASE);
        Lib().connectInternetAsync();
        c->voiceActive = 0;
        c->state = ONLINE_MATCH_CONNECTING;
    }
    if (c->state == ONLINE_MATCH_CONNECTING) {
        if (Lib().isInternetConnectDone() == 0) {
            Lib().processInternetConnect();
            return OnlineMatch_CheckError();
        }
        c->state = Lib().getInternetConnectStatus() == HLX_INTERNET_CONNECTED ? ONLINE_MATCH_CONNECTED
                                                                             : ONLINE_MATCH_FAILED;
    }
    if (c->state == ONLINE_MATCH_CONNECTED) {
        // A pending error is handled before the login starts, since StartLogin would move the
        // state on over it.
        const s32 error = OnlineMatch_CheckError();
        if (error != 0) {
            return error;
        }
        StartLogin();
    }
    if (c->state == ONLINE_MATCH_LOGGING_IN) {
        Lib().stepFriendsMatch();
        // The step may have run a callback that closed the match, in which case there is no
        // context left to report on.
        return sContext != nullptr ? OnlineMatch_CheckError() : 0;
    }
    if (c->state == ONLINE_MATCH_IDLE) {
        Lib().stepFriendsMatch();
        return ONLINE_MATCH_RESULT_LOGGED_IN;
    }
    const s32 error = OnlineMatch_CheckError();
    // A connect that failed without a word from the library still ends.
    return error == 0 && c->state == ONLINE_MATCH_FAILED ? -1 : error;
}

u32 OnlineMatch_StartLobbyMatch(const char *keyValue, u32 groupSize, u32 registerFilter, u32 timeoutSeconds)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || c->state != ONLINE_MATCH_IDLE || keyValue == nullptr) {
        return 0;
    }
    FreeReceiveBuffers();
    // The time limit goes into bytes 4-7 in milliseconds, lowest byte first: 30 seconds are 30000
    // = 0x7530, stored as 0x30, 0x75, 0, 0.
    u8 option[8] = { 1, 2, 0, 0 };
    const u32 ms = timeoutSeconds * 1000;
    for (u32 i = 0; i < 4; i++) {
        option[4 + i] = static_cast<u8>(ms >> (8 * i));
    }
    // Here 0 is success, whereas registerStringKey below returns 0 on failure.
    if (Lib().setMatchOption(0, option) != 0) {
        Debug_AssertFailed();
    }
    // The caller's key (often a copy on its stack) need not outlive the call.
    std::snprintf(c->lobbyKey, sizeof c->lobbyKey, "%s", keyValue);
    keyValue = c->lobbyKey;
    if (Lib().registerStringKey(0, ONLINE_MATCH_LOBBY_KEY, keyValue) == 0) {
        Debug_AssertFailed();
    }
    std::memset(c->filter, 0, sizeof c->filter);
    const int n = std::snprintf(c->filter, sizeof c->filter, "%s = '%s'", ONLINE_MATCH_LOBBY_KEY, keyValue);
    // snprintf returns the length it wanted to write, so a value above 127 shows that the filter
    // was cut short.
    if (n < 0 || n > static_cast<int>(kFilterSize - 1)) {
        Debug_AssertFailed();
    }
    if (registerFilter != 0) {
        Lib().registerStringKey(0, c->filter, c->filter);
    }
    // State and group size are in place before matchmaking begins, because MatchEstablished reads
    // the group size and a callback's state must not be overwritten.
    c->state = ONLINE_MATCH_MATCHING;
    c->groupSize = groupSize;
    Lib().beginAnybodyMatch(static_cast<u8>(groupSize), c->filter, OnLobbyDone, nullptr, AcceptEveryone, nullptr);
    c->matchKind = KIND_LOBBY;
    InstallTransport();
    c->endWhenAlone = 1;
    return 1;
}

// Hosts a match for friends when friendIndex is negative, with two players if pair is set, and
// otherwise joins that friend. It may be called again after a refusal: failed tries add up across
// calls, and once they exceed ONLINE_MATCH_START_TRIES the answer is ONLINE_MATCH_START_GAVE_UP.
s32 OnlineMatch_StartFriendMatch(s32 friendIndex, u32 groupSize, u32 pair)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return ONLINE_MATCH_START_NOT_IDLE;
    }
    // Waiting for the save is not a failed try, so this comes before the counter.
    if (c->rosterSave != 0) {
        return ONLINE_MATCH_START_SAVING;
    }
    if (c->state != ONLINE_MATCH_IDLE) {
        c->retries++;
        return c->retries <= ONLINE_MATCH_START_TRIES ? ONLINE_MATCH_START_NOT_IDLE : ONLINE_MATCH_START_GAVE_UP;
    }
    FreeReceiveBuffers();
    // No friend has been accepted yet; OnFriendsDone fills this in with the first one.
    c->snapshot = 0;
    c->endWhenAlone = 1;
    c->partner = friendIndex;
    c->groupSize = groupSize;
    c->matchmaking = 1;
    u32 started = 0;
    if (friendIndex < 0) {
        started = Lib().beginServerMode(static_cast<u8>(pair != 0 ? 2 : groupSize), OnFriendsDone, nullptr,
            OnProgress, nullptr);
        c->matchKind = KIND_FRIENDS;
    } else {
        started = Lib().beginServerJoin(friendIndex, OnOneFriendDone, nullptr, OnProgress, nullptr);
        c->matchKind = KIND_ONE_FRIEND;
    }
    if (started == 0) {
        c->matchmaking = 0;
        c->retries++;
        // A host whose players all left is still serving until its close
        // is asked for again with none left: the next try can then start.
        Lib().closeAllGracefully();
        return c->retries <= ONLINE_MATCH_START_TRIES ? ONLINE_MATCH_START_REFUSED : ONLINE_MATCH_START_GAVE_UP;
    }
    c->retries = 0;
    c->state = ONLINE_MATCH_MATCHING;
    InstallTransport();
    return ONLINE_MATCH_START_OK;
}

// One frame of a running match. It acts on the state the callbacks left, then lets CommonStep run
// the library and look for errors. The result is 0 while nothing needs reporting; cancel has an
// effect only while matchmaking is under way.
s32 OnlineMatch_Update(u32 cancel)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return 0;
    }
    switch (c->state) {
    case ONLINE_MATCH_MATCHING:
        if (cancel != 0) {
            c->state = ONLINE_MATCH_CANCELLING;
        } else if (c->matchKind == KIND_ONE_FRIEND && c->partner >= 0 && c->partner < 32
            && c->friendStates[c->partner] != kFriendStateHosting && c->statusBuffer != nullptr) {
            // The friend to be joined is no longer hosting, so waiting is pointless. Without a
            // status buffer the friend states are never read and stay 0, hence the test that one
            // is set.
            c->state = ONLINE_MATCH_ABANDONING;
        }
        break;
    case ONLINE_MATCH_ESTABLISHED:
        // Group services do not get their chat here; it runs once OnlineMatch_StartVoiceChat is
        // called for them.
        if (!IsGroupService()) {
            OnlineMatch_StartVoiceChat(c->heapId);
        }
        c->ownVoice = c->voiceChat != 0 ? 1 : 0;
        c->state = ONLINE_MATCH_IN_MATCH;
        // Returned once for each set-up, since the state has already moved on, and without
        // stepping the library in this call.
        return ONLINE_MATCH_RESULT_MATCHED;
    case ONLINE_MATCH_CANCELLED:
    case ONLINE_MATCH_ABANDONED: {
        const s32 result
            = c->state == ONLINE_MATCH_CANCELLED ? ONLINE_MATCH_RESULT_CANCELLED : ONLINE_MATCH_RESULT_ABANDONED;
        // Back to idle at once, so the result is given a single time and a new match can start.
        c->state = ONLINE_MATCH_IDLE;
        c->sending = 0;
        c->connectingFriend = -1;
        return result;
    }
    case ONLINE_MATCH_FAILED:
        return OnlineMatch_CheckError();
    case ONLINE_MATCH_CLOSING:
        // The connections stay open until the voice chat has ended; OnVoiceEnded or
        // OnlineMatch_StopVoiceChat clears the flag.
        if (c->voiceActive == 0) {
            Lib().closeAllGracefully();
            c->state = ONLINE_MATCH_CLOSED;
        }
        break;
    default:
        break;
    }
    // Tested after the switch, so a cancel decided in the matching case is carried out in this
    // same call.
    if (c->state == ONLINE_MATCH_CANCELLING || c->state == ONLINE_MATCH_ABANDONING) {
        if (c->matchKind == KIND_LOBBY) {
            Lib().cancelMatch();
        } else {
            Lib().closeAllGracefully();
        }
        CancelStep();
    }
    return CommonStep();
}

// 1 when a message to the whole group could go out now: nothing in flight, somebody else
// connected, and each of the others ready. A single slow member therefore holds back sends to the
// rest as well.
u32 OnlineMatch_CanSend()
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || c->sending != 0) {
        return 0;
    }
    const u32 own = Lib().getMyAid();
    // As AID 0 with 0b0101 connected, 0b0100 remains and just AID 2 is asked.
    const u32 others = Lib().getConnectedAidBitmap() & ~(1u << own);
    if (others == 0) {
        return 0;
    }
    for (u32 aid = 0; aid < 32; aid++) {
        if ((others >> aid & 1) != 0 && Lib().canSendReliable(aid) == 0) {
            return 0;
        }
    }
    return 1;
}

u32 OnlineMatch_SendToParent(const void *data, u32 length)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || length > ONLINE_MATCH_PAYLOAD_MAX) {
        return 0;
    }
    // The parent's message to itself skips the buffer and the transport, so it succeeds even while
    // another send is in flight. That is why the length is tested above and not left to
    // PrepareSend.
    if (Lib().getMyAid() == 0) {
        HandToOwn(c->parentReceive, data, length);
        return 1;
    }
    if (!PrepareSend(data, length)) {
        return 0;
    }
    // Not taken, nothing would ever end the flight: the caller tries again.
    if ((Lib().filterAidBitmap(1u, c->sendBuffer, ONLINE_MATCH_HEADER_SIZE + length) & 1u) == 0) {
        c->sending = 0;
        return 0;
    }
    return 1;
}

u32 OnlineMatch_SendFromParent(const void *data, u32 length)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || Lib().getMyAid() != 0 || !PrepareSend(data, length)) {
        return 0;
    }
    const u32 connected = Lib().getConnectedAidBitmap();
    const u32 took = Lib().filterAidBitmap(connected, c->sendBuffer, ONLINE_MATCH_HEADER_SIZE + length);
    // One child taking the message is enough here; bit 0 is the parent itself and does not count.
    if ((took & ~1u) == 0) {
        c->sending = 0;
        return 0;
    }
    // Delivered after the transport has accepted the message, so a refused send that is repeated
    // does not reach this console twice.
    HandToOwn(c->childReceive, data, length);
    return 1;
}

u32 OnlineMatch_SendToAll(const void *data, u32 length)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr || !PrepareSend(data, length)) {
        return 0;
    }
    const u32 connected = Lib().getConnectedAidBitmap();
    const u32 took = Lib().filterAidBitmap(connected, c->sendBuffer, ONLINE_MATCH_HEADER_SIZE + length);
    // Stricter than OnlineMatch_SendFromParent: each connected AID must be among the takers, or
    // the call returns 0 and the own copy is not delivered.
    if (took != connected) {
        c->sending = 0;
        return 0;
    }
    HandToOwn(c->childReceive, data, length);
    return 1;
}

void OnlineMatch_SetReceiveCallbacks(OnlineMatchReceiveFn parent, OnlineMatchReceiveFn child)
{
    if (sContext != nullptr) {
        sContext->parentReceive = parent;
        sContext->childReceive = child;
    }
}

void OnlineMatch_SetDisconnectCallback(OnlineMatchDisconnectFn callback, void *param)
{
    if (sContext != nullptr) {
        sContext->disconnect = callback;
        sContext->disconnectParam = param;
    }
}

void OnlineMatch_SetMatchCallback(OnlineMatchProgressFn callback, void *param)
{
    if (sContext != nullptr) {
        sContext->matchCallback = callback;
        sContext->matchParam = param;
    }
}

void OnlineMatch_SetFriendFilter(OnlineMatchFilterFn callback)
{
    if (sContext != nullptr) {
        sContext->friendFilter = callback;
    }
}

void OnlineMatch_SetErrorCallback(OnlineMatchErrorFn callback)
{
    if (sContext != nullptr) {
        sContext->errorCallback = callback;
    }
}

// With wait set it merely asks whether the match is over; with 0 it also starts the closing.
// Either way 1 means finished, so a caller asks until it gets 1 while OnlineMatch_Update goes on
// running, because the closing is done there.
u32 OnlineMatch_RequestDisconnect(u32 wait)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return 1;
    }
    const u32 s = c->state;
    if (wait != 0) {
        return s == ONLINE_MATCH_IDLE || s == ONLINE_MATCH_CLOSED || s == ONLINE_MATCH_TIMED_OUT ? 1 : 0;
    }
    if (s == ONLINE_MATCH_IDLE || s == ONLINE_MATCH_NETWORK_ERROR || s == ONLINE_MATCH_CLOSED
        || s == ONLINE_MATCH_TIMED_OUT) {
        return 1;
    }
    if (s == ONLINE_MATCH_MATCHING || s == ONLINE_MATCH_ESTABLISHED || s == ONLINE_MATCH_IN_MATCH) {
        // The state changes here and the connections are closed later by Update, once voiceActive
        // is 0.
        OnlineMatch_VoiceStopIfCallEnded();
        c->state = ONLINE_MATCH_CLOSING;
    }
    return 0;
}

// Accepts a match that has ended and readies the context for the next one without a new login. In
// any state but idle, closed or timed out it changes nothing and returns 0.
u32 OnlineMatch_ReturnToIdle()
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr
        || (c->state != ONLINE_MATCH_IDLE && c->state != ONLINE_MATCH_CLOSED && c->state != ONLINE_MATCH_TIMED_OUT)) {
        return 0;
    }
    c->state = ONLINE_MATCH_IDLE;
    c->connectingFriend = -1;
    c->stopAccepting = 0;
    return 1;
}

s32 OnlineMatch_Shutdown()
{
    if (sContext != nullptr) {
        // The library is stopped while its memory still exists; its blocks lie in the heap that
        // OnlineMatch_Exit destroys.
        Lib().shutdownFriendsMatch();
        Lib().cleanupInternetConnect();
        OnlineMatch_StopVoiceChat();
    }
    return OnlineMatch_Exit();
}

s32 OnlineMatch_Exit()
{
    OnlineMatchContext *c = sContext;
    if (c != nullptr) {
        // Runs while both heaps are alive, since the buffers are returned to them.
        FreeReceiveBuffers();
        Lib().setAllocator(nullptr, nullptr);
        if (c->groupHeap != nullptr) {
            ExpHeap_Destroy(c->groupHeap);
        }
        if (c->groupBlock != nullptr) {
            Heap_Free(c->groupBlock);
        }
        ExpHeap_Destroy(c->heap);
        Heap_Free(c->mainBlock);
        // The pointer is read out first because it lies in the very block it frees, and sContext
        // is cleared before the block goes.
        void *raw = c->raw;
        sContext = nullptr;
        Heap_Free(raw);
    }
    // Done without a context as well, so an error left by an earlier attempt does not meet the
    // next one.
    return static_cast<s32>(Lib().clearError());
}

// Reads the library's last error and brings the state in line with it. Types 1 and 2 are just
// cleared; types 3-6 take down whatever was up and end in ONLINE_MATCH_NETWORK_ERROR; type 7 is
// fatal. It returns 0 when there is no error and works without a context, which counts as
// ONLINE_MATCH_MADE.
s32 OnlineMatch_CheckError()
{
    s32 code = 0;
    u32 type = 0;
    const u32 errorClass = Lib().getLastError(&code, &type);
    if (errorClass == 0) {
        return 0;
    }
    // The class stands in where the code is 0, because returning 0 would read as no error.
    const s32 result = code == 0 || type == 1 ? static_cast<s32>(errorClass) : code;
    OnlineMatchContext *c = sContext;
    const u32 s = c != nullptr ? c->state : ONLINE_MATCH_MADE;
    if (type == 1 || type == 2) {
        Lib().clearError();
    } else if (type >= 3 && type <= 6) {
        // These tests rely on the numeric order of the states, so a new state has to be placed
        // with these ranges in mind.
        const bool matchUp = (s >= ONLINE_MATCH_LOGGING_IN && s <= ONLINE_MATCH_CANCELLED) || s == ONLINE_MATCH_FAILED
            || (s >= ONLINE_MATCH_CLOSING && s <= ONLINE_MATCH_TIMED_OUT);
        if (matchUp) {
            Lib().shutdownFriendsMatch();
        }
        // The lobby service keeps its internet connection through such an error.
        if ((matchUp || s <= ONLINE_MATCH_CONNECTED) && ServiceType() != kLobbyService) {
            Lib().cleanupInternetConnect();
        }
        Lib().clearError();
        if (c != nullptr) {
            c->state = ONLINE_MATCH_NETWORK_ERROR;
        }
    } else if (type == 7) {
        if (c != nullptr) {
            // The library's error is not cleared for this type, unlike the others up to 6, and the
            // callback gets the code with its sign turned: -20108 arrives as 20108.
            c->state = ONLINE_MATCH_FATAL;
            if (c->errorCallback != nullptr) {
                c->errorCallback(-code);
            }
        }
    }
    if (sLink != nullptr && sLink->setOnlineError != nullptr) {
        sLink->setOnlineError(code, static_cast<s32>(type), static_cast<s32>(errorClass));
    }
    return result;
}

// The own AID has a meaning only while connections stand; outside those three states the answer is
// -1. OnlineMatch_GetConnectedAidBitmap uses that as its own test and then returns 0.
s32 OnlineMatch_GetOwnAid()
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr
        || (c->state != ONLINE_MATCH_ESTABLISHED && c->state != ONLINE_MATCH_IN_MATCH
            && c->state != ONLINE_MATCH_CLOSING)) {
        return -1;
    }
    return static_cast<s32>(Lib().getMyAid());
}

u32 OnlineMatch_GetConnectionCount()
{
    return Lib().countGroupHosts();
}

u32 OnlineMatch_GetConnectedAidBitmap()
{
    return OnlineMatch_GetOwnAid() < 0 ? 0 : Lib().getConnectedAidBitmap();
}

u32 OnlineMatch_GetPartnerIndex()
{
    // A partner of -1 turns into 0xFFFFFFFF in the unsigned result.
    return sContext != nullptr ? static_cast<u32>(sContext->partner) : sTestPartner;
}

void OnlineMatch_SetPartnerForTests(u32 friendIndex)
{
    sTestPartner = friendIndex;
}

s32 OnlineMatch_GetConnectingFriend()
{
    return sContext != nullptr ? sContext->connectingFriend : 0;
}

u32 OnlineMatch_GetState()
{
    return sContext != nullptr ? sContext->state : ONLINE_MATCH_MADE;
}

u32 OnlineMatch_GetVoiceChat()
{
    return sContext != nullptr ? sContext->voiceChat : 0;
}

// The wish for voice chat. Update copies it into ownVoice when a match is established, so a change
// during a match does not alter the flag sent to the others.
void OnlineMatch_SetVoiceChat(u32 value)
{
    if (sContext != nullptr) {
        sContext->voiceChat = value;
    }
}

void OnlineMatch_SetVoiceAllowed(u32 value)
{
    if (sContext != nullptr) {
        sContext->voiceAllowed = static_cast<u16>(value);
    }
}

namespace {

// Called when the chat has ended by itself. Clearing the flag is what lets a closing match go on
// to close its connections.
s32 OnVoiceEnded()
{
    if (sContext != nullptr) {
        sContext->voiceActive = 0;
    }
    return 1;
}

} // namespace

// Starts the chat unless one is running. For a group service the three voice flags are set to 1
// first, even if the chat is already on, so StepVoice unmutes it.
void OnlineMatch_StartVoiceChat(u32 heapId)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    u32 peers = 1;
    const bool group = IsGroupService();
    if (group) {
        c->ownVoice = 1;
        c->peerVoice = 1;
        c->voiceAllowed = 1;
        const u32 count = Lib().countGroupHosts();
        // Everyone but this console: 4 hosts give 3 peers, and 2 or fewer give 1.
        peers = count > 2 ? count - 1 : 1;
    }
    if (c->voiceActive != 0) {
        return;
    }
    OnlineMatch_VoiceStart(heapId, group ? 3 : 4, static_cast<s32>(peers));
    OnlineMatch_VoiceSetEndCallback(OnVoiceEnded);
    c->voiceActive = 1;
}

void OnlineMatch_StopVoiceChat()
{
    OnlineMatch_VoiceStop();
    if (sContext != nullptr) {
        sContext->voiceActive = 0;
        // Forgotten so that the next chat is given its peers even when the connected set is the
        // same as before.
        sContext->voicePeers = 0;
    }
}

u32 OnlineMatch_IsVoiceActive()
{
    return sContext != nullptr ? sContext->voiceActive : 0;
}

void OnlineMatch_SetFriendStatusBuffer(void *buffer, u32 recordSize)
{
    if (sContext != nullptr) {
        // A record size of 0 takes the buffer away, which also stops the polling; friend states
        // already read stay as they are.
        sContext->statusBuffer = recordSize != 0 ? static_cast<u8 *>(buffer) : nullptr;
        sContext->statusSize = recordSize;
    }
}

u32 OnlineMatch_SetOwnStatus(const void *record, u32 length)
{
    return Lib().putOwnStatusData(record, length);
}

u32 OnlineMatch_GetFriendState(u32 rosterIndex)
{
    return sContext != nullptr && rosterIndex < ONLINE_MATCH_FRIENDS ? sContext->friendStates[rosterIndex] : 0;
}

namespace {

void OnStoppedAccepting(void *)
{
    if (sContext != nullptr) {
        sContext->stopAccepting = 2;
    }
}

} // namespace

// Asks the library once to take no more clients and returns 1 after it has confirmed, so it can be
// called each frame. From the first call on, OnFriendsDone drops newcomers;
// OnlineMatch_ResetStopAccepting or OnlineMatch_ReturnToIdle opens the match again.
u32 OnlineMatch_StopAccepting()
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return 0;
    }
    if (c->stopAccepting == 0) {
        c->stopAccepting = 1;
        Lib().stopAcceptingClients(OnStoppedAccepting, nullptr);
    }
    return c->stopAccepting == 2 ? 1 : 0;
}

void OnlineMatch_ResetStopAccepting()
{
    if (sContext != nullptr) {
        sContext->stopAccepting = 0;
    }
}

// Both ways of starting a match set this back to 1, so turn it off after the start. OnClosed ends
// the match for the value 1 exactly.
void OnlineMatch_SetEndWhenAlone(u32 flag)
{
    if (sContext != nullptr) {
        sContext->endWhenAlone = static_cast<u8>(flag);
    }
}

// Adds or removes the second heap that group activities use. Turning it on twice keeps the first
// heap, and turning it off without one just restores the receive heap.
void OnlineMatch_SetGroupMemory(u32 on, u32 heapId)
{
    OnlineMatchContext *c = sContext;
    if (c == nullptr) {
        return;
    }
    if (on != 0) {
        // Counts for receive buffers made from now on; those already made remember their own kind
        // and are still released correctly.
        c->receiveHeapId = ONLINE_MATCH_RECEIVE_HEAP;
        if (c->groupHeap != nullptr) {
            return;
        }
        c->groupBlock = Heap_TryAllocFromHead(heapId, ONLINE_MATCH_GROUP_BLOCK_SIZE);
        c->groupHeap
            = c->groupBlock != nullptr ? ExpHeap_Create(Align32(c->groupBlock), ONLINE_MATCH_GROUP_HEAP_SIZE, 0) : nullptr;
        if (c->groupHeap == nullptr) {
            if (c->groupBlock != nullptr) {
                Heap_Free(c->groupBlock);
                c->groupBlock = nullptr;
            }
            RaiseLinkError();
            return;
        }
        ExpHeap_SetGroupId(c->groupHeap, ONLINE_MATCH_GROUP_ID);
        // Measured before anything is allocated, as the mark for the test when the heap is taken
        // away.
        c->groupFreeSize = ExpHeap_GetTotalFreeSize(c->groupHeap);
        return;
    }
    c->receiveHeapId = c->heapId;
    if (c->groupHeap == nullptr) {
        return;
    }
    if (ExpHeap_GetTotalFreeSize(c->groupHeap) != c->groupFreeSize) {
        // Blocks still live in it: freeing it would leave them dangling.
        RaiseLinkError();
        return;
    }
    // The heap is closed before the block it lies in is released, and both pointers are cleared so
    // that Alloc, Free and Exit pass it by.
    ExpHeap_Destroy(c->groupHeap);
    Heap_Free(c->groupBlock);
    c->groupHeap = nullptr;
    c->groupBlock = nullptr;
}

u32 OnlineMatch_IsRosterSaveRequested()
{
    return sContext != nullptr ? sContext->rosterSave : 0;
}

// Called by whoever has written the save; until then OnlineMatch_StartFriendMatch keeps answering
// ONLINE_MATCH_START_SAVING.
void OnlineMatch_ClearRosterSaveRequest()
{
    if (sContext != nullptr) {
        sContext->rosterSave = 0;
    }
}
