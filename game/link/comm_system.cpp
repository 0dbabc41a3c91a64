#include "game/link/comm_system.h"

#include "game/link/comm_info.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/online/online_match.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/timer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"


#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <new>
#include <thread>

namespace {

constexpr u32 kSendIdle = 4;
constexpr u32 kBroadcastFrameSize = COMM_PARENT_FRAME_SIZE;
// The heap the link lives in (its context, the manager and the layer), made
// when no link service made it first.
// Room for the link core at its largest ring base, the wireless layer and
// the infos.
constexpr u32 kHeapSize = 0x14000;
constexpr u32 kFlowRingSize = (COMM_FRAMES_IN_FLIGHT_MAX + 2) * COMM_PARENT_COMMAND_BYTES / 2 + 1;

enum TransferMode : u8 {
    MODE_PARENT = 0,
    MODE_RELAY = 1,
    MODE_TO_PARENT = 2,
    MODE_TO_RELAY = 3,
};

enum Handshake : u8 {
    HANDSHAKE_IDLE = 0,
    HANDSHAKE_REQUESTED = 1,
    HANDSHAKE_ORDERED = 2,
    HANDSHAKE_ORDER_NOTED = 3,
};

struct CommSystem {
    u8 ownFrames[2][64];
    u8 parentFrames[2][COMM_PARENT_FRAME_SIZE];
    CommFrames frames;
    SysTask *sendTask;
    void *block;
    u32 ringSize;
    u32 serviceType;
    std::atomic<s32> ownInFlight;
    std::atomic<s32> inFlight[COMM_LINK_IDS];
    // Frames received per link id, against the count the last update saw.
    std::atomic<u32> heard[COMM_LINK_IDS];
    u32 heardSeen[COMM_LINK_IDS];
    u32 silent[COMM_LINK_IDS];
    // Since when (ms, 0: not) a hand-over has waited for its completion.
    u64 ownSendWait;
    u64 parentSendWait;
    // Since when a flow count has stood above the limit, its partner silent.
    u64 stalled[COMM_LINK_IDS];
    u8 standNo[4];
    u8 handshake;
    u8 handshakeValue;
    u8 transferMode;
    u8 ownIndex;
    u8 parentIndex;
    u8 standalone;
    u8 notReady;
    u8 stopped;
    u8 frameCounter;
    // Online: frames wait for the partners' answers (1) or not (0); the
    // match is up; own frames skip every n-th frame (0: none).
    u32 flowControl;
    u8 onlineMatched;
    u8 sendInterval;
};

CommSystem *sSystem = nullptr;
// Receipt on the radio's thread and the context's end exclude each other.
std::mutex sReceiptLock;
// Children joined on the radio's thread, reset on the main thread.
std::atomic<u32> sJoined { 0 };
std::atomic<u32> sOwnSendState { kSendIdle };
std::atomic<u32> sParentSendState { kSendIdle };
u8 sFrameReady = 0;
u8 sRelayBuilt = 0;
// The thread that runs the updates (and parses); receipt on it never waits.
std::atomic<std::thread::id> sUpdateThread {};
// Whether the updates parse what arrives: not while stopped or while a mode
// change is pending.
std::atomic<bool> sParsing { false };
// When the update last ran, for receipt's waits.
std::atomic<std::chrono::steady_clock::rep> sLastUpdate { 0 };

// Most and fewest children of services 0-36.
constexpr u8 kMaxChildren[COMM_SERVICE_MAX + 1] = { 1, 1, 1, 1, 3, 3, 3, 4, 3, 4, 7, 3, 7, 4, 1, 4, 1, 1, 4, 1,
    1, 1, 1, 3, 0, 0, 4, 1, 1, 2, 1, 1, 1, 3, 1, 3, 0 };
constexpr u8 kMinChildren[COMM_SERVICE_MAX + 1] = { 1, 1, 1, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 };

u32 Service(u32 service)
{
    if (service > COMM_SERVICE_MAX) {
        Debug_AssertFailed();
    }
    return service <= COMM_SERVICE_MAX ? service : 0;
}

u32 PlayerCount()
{
    return sSystem != nullptr ? Comm_GetMaxChildren(sSystem->serviceType) + 1 : 1;
}

bool IsRelay()
{
    return sSystem->transferMode == MODE_RELAY || sSystem->transferMode == MODE_TO_PARENT;
}

bool IsModePending()
{
    return sSystem->transferMode == MODE_TO_PARENT || sSystem->transferMode == MODE_TO_RELAY;
}

u32 LayerConnected()
{
    return CommWireless_GetState() == COMM_WL_CONNECTED ? 1 : 0;
}

// Online the frames go over the match instead of the radio.
bool IsOnline()
{
    return CommState_IsOnlineService() != 0;
}

// The peer-to-peer services: every player sends its frame to every peer.
bool IsPeerService(u32 service)
{
    return service == 29 || service == 33 || service == 35;
}

u32 OwnId()
{
    return CommSys_GetCurrentNetId();
}

// The frame layout follows the mode in force.
void ApplyLayout()
{
    CommFrames_SetLayout(&sSystem->frames, IsRelay() ? COMM_MODE_RELAY : COMM_MODE_PARENT, PlayerCount(),
        IsRelay() ? Comm_GetFrameSlotSize(sSystem->serviceType) : COMM_OWN_FRAME_SIZE);
}

// An answer takes back one frame counted in flight, never more than were
// counted: answers that match no frame of one's own (a relay frame while
// the own frame was skipped, frames forgotten by a reset) would otherwise
// drive the count below zero and let the sender run that far ahead.
void Answered(std::atomic<s32> &count)
{
    s32 current = count.load(std::memory_order_acquire);
    while (current > 0 && !count.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
    }
}

void ResetBuffers()
{
    ApplyLayout();
    CommSys_ResetBuffers(&sSystem->frames);
    for (u8 *frame : sSystem->parentFrames) {
        std::memset(frame, COMM_FILLER, COMM_PARENT_FRAME_SIZE);
    }
    for (u8 *frame : sSystem->ownFrames) {
        std::memset(frame, COMM_FILLER, COMM_RELAY_FRAME_SIZE);
        frame[0] = 0xFF;
    }
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        sSystem->inFlight[id].store(0, std::memory_order_release);
        sSystem->silent[id] = 0;
    }
    sSystem->ownInFlight.store(0, std::memory_order_release);
    sRelayBuilt = 0;
}

// A hand-over waits in state 1 or 3 for its completion. Only a waiting
// state moves on: a late completion, after the guard moved on for it, must
// not push the state past idle, where nothing would send again.
void CompleteSend(std::atomic<u32> &state)
{
    u32 current = state.load(std::memory_order_acquire);
    while ((current == 1 || current == 3)
        && !state.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel)) {
    }
}

// A failed hand-over still ends the wait; flow control recovers the count.
void OnOwnFrameSent(u32)
{
    CompleteSend(sOwnSendState);
}

void OnParentFrameSent(u32)
{
    CompleteSend(sParentSendState);
}

// Frames may run uncapped, so the guards below count real time.
u64 NowMs()
{
    return Timer_TicksToMilliseconds(Timer_GetTicks()) + 1;
}

// True once a condition has held this long; `since` notes its start.
bool HeldFor(bool holds, u64 &since, u64 milliseconds)
{
    if (!holds) {
        since = 0;
        return false;
    }
    const u64 now = NowMs();
    if (since == 0) {
        since = now;
    }
    if (now - since < milliseconds) {
        return false;
    }
    since = 0;
    return true;
}

// The radio may never report a hand-over (its result lost under load): after
// this long the wait ends as if it had been reported, but only once the
// radio has read the frame. A frame it has not read yet is still being sent;
// rebuilding it then would put other bytes on the air and lose its own.
constexpr u64 kSendCompletionMs = 1000;

void GuardSendCompletion(std::atomic<u32> &state, u64 &wait, const u8 *frame)
{
    const u32 current = state.load(std::memory_order_acquire);
    if (HeldFor(current == 1 || current == 3, wait, kSendCompletionMs) && CommWireless_IsSendPending(frame) == 0) {
        CompleteSend(state);
    }
}

// Lost frames leave a count that no answer brings down; when both sides
// stand at the limit, neither sends again. A partner silent this long while
// the count stands above the limit lets one frame through.
constexpr u64 kFlowStallMs = 1000;

void RecoverFlowCount(std::atomic<s32> &count, u32 id)
{
    CommSystem &s = *sSystem;
    constexpr s32 limit = static_cast<s32>(COMM_FRAMES_IN_FLIGHT_MAX);
    const bool stalled = s.silent[id] != 0 && count.load(std::memory_order_acquire) > limit;
    if (HeldFor(stalled, s.stalled[id], kFlowStallMs)) {
        count.store(limit, std::memory_order_release);
    }
}

void RecoverFlowStall()
{
    CommSystem &s = *sSystem;
    if (s.standalone != 0) {
        return;
    }
    if (OwnId() != 0) {
        RecoverFlowCount(s.ownInFlight, 0);
        return;
    }
    for (u32 id = 1; id < COMM_LINK_IDS; id++) {
        RecoverFlowCount(s.inFlight[id], id);
    }
}

// Frames of one's own that the update and the V-blank task hand over.
void SendOwnFrame()
{
    const u32 state = sOwnSendState.load(std::memory_order_acquire);
    if (state != 0 && state != 2) {
        return;
    }
    CommSystem &s = *sSystem;
    u8 *frame = s.ownFrames[s.ownIndex];
    if (s.standalone != 0) {
        sOwnSendState.fetch_add(2, std::memory_order_acq_rel);
        s.ownInFlight.fetch_add(1, std::memory_order_acq_rel);
        s.ownIndex ^= 1;
        CommSys_OnChildFrameReceived(0, frame, s.frames.ownFrameSize);
        return;
    }
    if (LayerConnected() == 0 || CommSys_IsPlayerConnected(OwnId()) == 0) {
        return;
    }
    if (OwnId() != 0) {
        sOwnSendState.fetch_add(1, std::memory_order_acq_rel);
        // Counted before the hand-over: the answer may come before it returns.
        s.ownInFlight.fetch_add(1, std::memory_order_acq_rel);
        if (CommWireless_SendData(frame, s.frames.ownFrameSize, COMM_DATA_PORT, OnOwnFrameSent) == 0) {
            s.ownInFlight.fetch_sub(1, std::memory_order_acq_rel);
            sOwnSendState.fetch_sub(1, std::memory_order_acq_rel);
            return;
        }
        s.ownIndex ^= 1;
        return;
    }
    if ((CommWireless_GetConnectedBitmap() & 0xFE) == 0) {
        return;
    }
    sOwnSendState.fetch_add(2, std::memory_order_acq_rel);
    s.ownInFlight.fetch_add(1, std::memory_order_acq_rel);
    s.ownIndex ^= 1;
    CommSys_OnChildFrameReceived(0, frame, s.frames.ownFrameSize);
}

void PrepareOwnFrame()
{
    CommSystem &s = *sSystem;
    if (s.standalone == 0 && (LayerConnected() == 0 || CommSys_IsPlayerConnected(OwnId()) == 0)) {
        return;
    }
    if (sOwnSendState.load(std::memory_order_acquire) == kSendIdle
        && s.ownInFlight.load(std::memory_order_acquire) <= static_cast<s32>(COMM_FRAMES_IN_FLIGHT_MAX)) {
        // After a reset (the start, a mode change) a child's commands wait
        // until the parent's first frame of the layout came: a parent that
        // has not changed yet throws away what arrives in the new one.
        if (OwnId() != 0 && s.standalone == 0 && s.frames.waitingClean.load(std::memory_order_acquire) != 0) {
            CommSys_BuildEmptyOwnFrame(&s.frames, s.ownFrames[s.ownIndex]);
            CommSys_BuildEmptyOwnFrame(&s.frames, s.ownFrames[s.ownIndex ^ 1]);
        } else {
            CommSys_BuildOwnFrame(&s.frames, s.ownFrames[s.ownIndex]);
            CommSys_BuildOwnFrame(&s.frames, s.ownFrames[s.ownIndex ^ 1]);
        }
        sOwnSendState.store(0, std::memory_order_release);
    }
    SendOwnFrame();
}

bool AreChildrenCaughtUp()
{
    const u32 most = Comm_GetMaxChildren(sSystem->serviceType);
    for (u32 id = 1; id <= most && id < COMM_LINK_IDS; id++) {
        if (CommSys_IsPlayerConnected(id) != 0
            && sSystem->inFlight[id].load(std::memory_order_acquire) > static_cast<s32>(COMM_FRAMES_IN_FLIGHT_MAX)) {
            return false;
        }
    }
    return true;
}

void SendParentFrame()
{
    const u32 state = sParentSendState.load(std::memory_order_acquire);
    if (state != 0 && state != 2) {
        return;
    }
    CommSystem &s = *sSystem;
    sParentSendState.fetch_add(1, std::memory_order_acq_rel);
    u8 *frame = s.parentFrames[s.parentIndex];
    s.frames.connected = static_cast<u16>(CommWireless_GetConnectedBitmap() | (s.standalone != 0 ? 1 : 0));
    if (IsRelay() && sRelayBuilt == 0) {
        CommSys_BuildRelayFrame(&s.frames, frame);
        sRelayBuilt = 1;
    }
    const bool radio = LayerConnected() != 0 && s.standalone == 0;
    bool accepted = true;
    if (radio) {
        // Counted before the hand-over: answers may come before it returns.
        for (u32 id = 0; id < PlayerCount(); id++) {
            if (CommSys_IsPlayerConnected(id) != 0) {
                s.inFlight[id].fetch_add(1, std::memory_order_acq_rel);
            }
        }
        accepted = CommWireless_SendData(frame, kBroadcastFrameSize, COMM_DATA_PORT, OnParentFrameSent) != 0;
        if (!accepted) {
            sParentSendState.fetch_sub(1, std::memory_order_acq_rel);
            for (u32 id = 0; id < PlayerCount(); id++) {
                if (CommSys_IsPlayerConnected(id) != 0) {
                    s.inFlight[id].fetch_sub(1, std::memory_order_acq_rel);
                }
            }
        }
    } else {
        for (u32 id = 0; id < PlayerCount(); id++) {
            if (CommSys_IsPlayerConnected(id) != 0 || id == 0) {
                s.inFlight[id].fetch_add(1, std::memory_order_acq_rel);
            }
        }
    }
    if (accepted) {
        sRelayBuilt = 0;
        s.parentIndex ^= 1;
        CommSys_OnParentFrameReceived(0, frame, kBroadcastFrameSize);
    }
    if (!radio) {
        sParentSendState.fetch_add(1, std::memory_order_acq_rel);
    }
}

void PrepareParentFrame()
{
    if (LayerConnected() == 0 && sSystem->standalone == 0) {
        return;
    }
    if (sParentSendState.load(std::memory_order_acquire) != kSendIdle || !AreChildrenCaughtUp()) {
        return;
    }
    CommSystem &s = *sSystem;
    s.frames.connected = static_cast<u16>(CommWireless_GetConnectedBitmap() | (s.standalone != 0 ? 1 : 0));
    if (!IsRelay()) {
        CommSys_BuildBroadcastFrame(&s.frames, s.parentFrames[s.parentIndex]);
        CommSys_BuildBroadcastFrame(&s.frames, s.parentFrames[s.parentIndex ^ 1]);
    }
    sParentSendState.store(0, std::memory_order_release);
    SendParentFrame();
}

// Online: only own frame 0 and parent frame 0, sent from the update; a
// frame the match refuses stays built (state 2) and goes in a later update.
bool IsSkipFrame()
{
    const u32 n = sSystem->sendInterval;
    return n != 0 && sSystem->frameCounter % n == 0;
}

// `skip`: the host's own copy of a relay frame answers its own frame, not
// one counted for link id 0 (COMM_LINK_IDS: count everybody).
void CountSentToPlayers(u32 skip = COMM_LINK_IDS)
{
    for (u32 id = 0; id < PlayerCount() && id < COMM_LINK_IDS; id++) {
        if (id != skip && CommSys_IsPlayerConnected(id) != 0) {
            sSystem->inFlight[id].fetch_add(1, std::memory_order_acq_rel);
        }
    }
}

void UncountSentToPlayers(u32 skip = COMM_LINK_IDS)
{
    for (u32 id = 0; id < PlayerCount() && id < COMM_LINK_IDS; id++) {
        if (id != skip && CommSys_IsPlayerConnected(id) != 0) {
            sSystem->inFlight[id].fetch_sub(1, std::memory_order_acq_rel);
        }
    }
}

bool AreChildrenCaughtUp();

// Peers: no other player, link id 0 included, has more than 3 of the own
// frames unanswered. Leaving id 0 out would let the others run ahead of
// it until its rings overflow.
bool ArePeersCaughtUp()
{
    const u32 own = OwnId();
    for (u32 id = 0; id < PlayerCount() && id < COMM_LINK_IDS; id++) {
        if (id != own && CommSys_IsPlayerConnected(id) != 0
            && sSystem->inFlight[id].load(std::memory_order_acquire) > static_cast<s32>(COMM_FRAMES_IN_FLIGHT_MAX)) {
            return false;
        }
    }
    return true;
}

void PrepareOwnFrameOnline()
{
    CommSystem &s = *sSystem;
    if (s.onlineMatched == 0) {
        return;
    }
    const bool peer = IsPeerService(s.serviceType);
    const bool flow = s.flowControl != 0;
    if (flow && (peer ? !ArePeersCaughtUp()
                      : s.ownInFlight.load(std::memory_order_acquire) > static_cast<s32>(COMM_FRAMES_IN_FLIGHT_MAX))) {
        return;
    }
    u8 *frame = s.ownFrames[0];
    if (sOwnSendState.load(std::memory_order_acquire) == kSendIdle) {
        u32 carries = 0;
        // Peers hear no host frame that would end the wait for a clean one.
        if (!peer && OwnId() != 0 && s.frames.waitingClean.load(std::memory_order_acquire) != 0) {
            CommSys_BuildEmptyOwnFrame(&s.frames, frame);
        } else {
            carries = CommSys_BuildOwnFrame(&s.frames, frame);
        }
        if (!flow && carries == 0) {
            return;
        }
        sOwnSendState.store(2, std::memory_order_release);
    }
    if (sOwnSendState.load(std::memory_order_acquire) != 2 || IsSkipFrame()) {
        return;
    }
    const u32 size = s.frames.ownFrameSize;
    if (peer) {
        // Counted before the hand-over: the own copy comes back inside it.
        CountSentToPlayers();
        if (OnlineMatch_SendToAll(frame, size) == 0) {
            UncountSentToPlayers();
            return;
        }
        sOwnSendState.store(kSendIdle, std::memory_order_release);
        return;
    }
    s.ownInFlight.fetch_add(1, std::memory_order_acq_rel);
    if (OnlineMatch_SendToParent(frame, size) == 0) {
        s.ownInFlight.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    sOwnSendState.store(kSendIdle, std::memory_order_release);
}

void PrepareParentFrameOnline()
{
    CommSystem &s = *sSystem;
    if (IsPeerService(s.serviceType) || OwnId() != 0 || CommSys_IsPlayerConnected(0) == 0) {
        return;
    }
    const bool flow = s.flowControl != 0;
    if (flow && !AreChildrenCaughtUp()) {
        return;
    }
    u8 *frame = s.parentFrames[0];
    s.frames.connected = static_cast<u16>(OnlineMatch_GetConnectedAidBitmap());
    if (sParentSendState.load(std::memory_order_acquire) == kSendIdle) {
        u32 carries = 1;
        if (IsRelay()) {
            carries = CommSys_BuildRelayFrame(&s.frames, frame);
        } else {
            CommSys_BuildBroadcastFrame(&s.frames, frame);
        }
        if (!flow && carries == 0) {
            return;
        }
        sParentSendState.store(2, std::memory_order_release);
    }
    if (sParentSendState.load(std::memory_order_acquire) != 2) {
        return;
    }
    CountSentToPlayers(0);
    if (OnlineMatch_SendFromParent(frame, COMM_PARENT_FRAME_SIZE) == 0) {
        UncountSentToPlayers(0);
        return;
    }
    sParentSendState.store(kSendIdle, std::memory_order_release);
}

void ModeHandshakeStep()
{
    CommSystem &s = *sSystem;
    const u8 value = s.handshakeValue;
    if (s.handshake == HANDSHAKE_REQUESTED) {
        const u32 queued = IsRelay() ? Comm_SendFixedSizeCommand(COMM_CMD_MODE_ORDER, &value)
                                     : CommSys_SendServerCommand(COMM_CMD_MODE_ORDER, &value, 1, true);
        if (queued != 0) {
            s.handshake = HANDSHAKE_ORDERED;
        }
    } else if (s.handshake == HANDSHAKE_ORDER_NOTED) {
        if (Comm_SendFixedSizeCommand(COMM_CMD_MODE_CONFIRM, &value) != 0) {
            CommSys_RequestTransferMode(value);
            s.handshake = HANDSHAKE_IDLE;
        }
    }
}

void ApplyTransferMode()
{
    CommSystem &s = *sSystem;
    const u32 state = (OwnId() == 0 ? sParentSendState : sOwnSendState).load(std::memory_order_acquire);
    // A confirmation still queued would be thrown away with the old buffers.
    if (state == kSendIdle && IsModePending() && CommQueue_Holds(&s.frames.send, COMM_CMD_MODE_CONFIRM) == 0) {
        s.transferMode = s.transferMode == MODE_TO_PARENT ? MODE_PARENT : MODE_RELAY;
        // The players stay: until the first frame in the new layout, an
        // empty seen bitmap would read as everybody lost to an armed check.
        const u16 seen = s.frames.seen.load(std::memory_order_acquire);
        ResetBuffers();
        s.frames.seen.store(seen, std::memory_order_release);
    }
    ModeHandshakeStep();
}

void ResetLostPlayers()
{
    CommSystem &s = *sSystem;
    if (s.standalone != 0) {
        return;
    }
    for (u32 id = 1; id < COMM_LINK_IDS; id++) {
        if (CommSys_IsPlayerConnected(id) == 0 && s.frames.firstFrame[id].load(std::memory_order_acquire) == 0) {
            CommSys_ResetPlayer(&s.frames, id);
            s.inFlight[id].store(0, std::memory_order_release);
            s.silent[id] = 0;
        }
    }
}

// A joining child starts with fresh rings; its frames may already come,
// so the reset is the main thread's, before anything is parsed.
void ResetJoinedPlayers()
{
    const u32 joined = sJoined.exchange(0, std::memory_order_acq_rel);
    for (u32 id = 1; id < COMM_LINK_IDS; id++) {
        if ((joined & 1u << id) != 0) {
            CommSys_ResetPlayer(&sSystem->frames, id);
            sSystem->inFlight[id].store(0, std::memory_order_release);
            sSystem->silent[id] = 0;
        }
    }
}

// A connected partner that sends nothing would hold everybody back for ever
// by flow control: with error checking armed, silence is a loss.
void CheckSilence()
{
    CommSystem &s = *sSystem;
    const u32 own = OwnId();
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        const u32 heard = s.heard[id].load(std::memory_order_acquire);
        const bool partner = own == 0 ? id != 0 : id == 0;
        if (!partner || s.standalone != 0 || CommSys_IsPlayerConnected(id) == 0 || heard != s.heardSeen[id]) {
            s.heardSeen[id] = heard;
            s.silent[id] = 0;
            continue;
        }
        if (s.silent[id] < COMM_SILENCE_FRAMES) {
            s.silent[id]++;
        }
        if (s.silent[id] >= COMM_SILENCE_FRAMES && CommWireless_IsErrorCheckArmed() != 0) {
            CommWireless_ReportSilentPlayer(id);
        }
    }
}

void EndIfRequested()
{
    if (CommWireless_IsEndRequested() != 0 && (OwnId() != 0 || Comm_GetChildBitmap() == 0)) {
        CommSys_End();
    }
}

void VBlankTask(SysTask *, void *)
{
    CommSys_VBlankSend();
}

void OnEndRequest(u32, u32, const void *, void *)
{
    if (sSystem == nullptr) {
        return;
    }
    if (OwnId() == 0 && CommWireless_IsEndRequested() == 0) {
        Comm_SendServerFixedSizeCommand(COMM_CMD_END_REQUEST, nullptr);
    }
    CommWireless_SetEndRequested();
}

void OnModeRequest(u32, u32, const void *data, void *)
{
    if (sSystem != nullptr && OwnId() == 0) {
        sSystem->handshake = HANDSHAKE_REQUESTED;
        sSystem->handshakeValue = *static_cast<const u8 *>(data) != 0 ? 1 : 0;
    }
}

void OnModeOrder(u32, u32, const void *data, void *)
{
    if (sSystem != nullptr && OwnId() != 0) {
        sSystem->handshakeValue = *static_cast<const u8 *>(data) != 0 ? 1 : 0;
        sSystem->handshake = HANDSHAKE_ORDER_NOTED;
    }
}

void OnModeConfirm(u32, u32, const void *data, void *)
{
    if (sSystem != nullptr && OwnId() == 0 && sSystem->handshake == HANDSHAKE_ORDERED) {
        CommSys_RequestTransferMode(*static_cast<const u8 *>(data) != 0 ? 1 : 0);
        sSystem->handshake = HANDSHAKE_IDLE;
    }
}

} // namespace

u32 CommSys_EnsureHeap()
{
    // The system heap first, as the link outlives applications; the
    // application heap when the system heap has no room left.
    return Heap_Exists(COMM_HEAP_ID) || Heap_Create(HEAP_ID_SYSTEM, COMM_HEAP_ID, kHeapSize) != 0
            || Heap_Create(HEAP_ID_APPLICATION, COMM_HEAP_ID, kHeapSize) != 0
        ? 1
        : 0;
}

// The built-in handlers of the link system's own commands.
void Comm_OnEndRequest(u32 netId, u32 size, const void *data, void *context)
{
    OnEndRequest(netId, size, data, context);
}

void CommSys_OnModeRequest(u32 netId, u32 size, const void *data, void *context)
{
    OnModeRequest(netId, size, data, context);
}

void CommSys_OnModeOrder(u32 netId, u32 size, const void *data, void *context)
{
    OnModeOrder(netId, size, data, context);
}

void CommSys_OnModeConfirm(u32 netId, u32 size, const void *data, void *context)
{
    OnModeConfirm(netId, size, data, context);
}

u32 CommSys_InitParent(u32 isNew, u32 newTemporaryGroupIdPerStart, u32 ringBase, u32 entryFlag)
{
    // Online there is no radio to prepare: only the link core.
    if (IsOnline()) {
        return CommSys_Init(isNew, ringBase);
    }
    const u32 prepared = CommWireless_PrepareParent(isNew, newTemporaryGroupIdPerStart, entryFlag);
    const CommWirelessLayerOps *layer = CommWireless_GetLayerOps();
    layer->setChildJoinedCallback(CommSys_OnChildJoined);
    CommSys_Init(isNew, ringBase);
    return prepared;
}

u32 CommSys_InitChild(u32 isNew, u32 forgetParents, u32 ringBase)
{
    const u32 scanning = CommWireless_PrepareChild(isNew, forgetParents);
    CommSys_Init(isNew, ringBase);
    sOwnSendState.store(kSendIdle, std::memory_order_release);
    return scanning;
}

u32 CommSys_Init(u32 isNew, u32 ringBase)
{
    sFrameReady = 0;
    if (isNew != 0) {
        if (sSystem != nullptr) {
            return 1;
        }
        // Flow control lets up to five frames arrive between two parses: the
        // rings hold that much whatever the base (the broadcast ring, two
        // ring sizes, five full parent frames).
        u32 ringSize = ringBase + 64 <= COMM_RING_SIZE_MAX ? ringBase + 64 : COMM_RING_SIZE_MAX;
        ringSize = ringSize < kFlowRingSize ? kFlowRingSize : ringSize;
        if (CommSys_EnsureHeap() == 0) {
            return 0;
        }
        // The context starts at the block's next 32-byte boundary.
        void *block = Heap_AllocFromHead(COMM_HEAP_ID, sizeof(CommSystem) + 32);
        if (block == nullptr) {
            return 0;
        }
        std::memset(block, 0, sizeof(CommSystem) + 32);
        auto address = (reinterpret_cast<uintptr_t>(block) & ~uintptr_t { 31 }) + 32;
        CommSystem *system = new (reinterpret_cast<void *>(address)) CommSystem {};
        system->block = block;
        system->ringSize = ringSize;
        system->serviceType = Service(CommState_GetServiceType());
        system->transferMode = MODE_PARENT;
        const bool big = system->serviceType == 10;
        CommFrames_Init(&system->frames, COMM_MODE_PARENT, Comm_GetMaxChildren(system->serviceType) + 1, ringSize,
            COMM_OWN_FRAME_SIZE, big ? 100 : 20, big ? 800 : 280);
        sJoined.store(0, std::memory_order_release);
        // Receipt sees the context only once it is whole.
        {
            std::lock_guard<std::mutex> hold(sReceiptLock);
            sSystem = system;
        }
        CommSys_SetCurrentFrames(&sSystem->frames);
        CommTiming_Init(COMM_HEAP_ID);
    } else if (sSystem == nullptr) {
        return 0;
    }
    sSystem->frames.seen.store(0, std::memory_order_release);
    sSystem->onlineMatched = 0;
    std::memset(sSystem->standNo, 0xFF, sizeof sSystem->standNo);
    if (isNew != 0) {
        CommSys_Reset();
    }
    Comm_SetRandomSeedFromClock(&sSystem->frames.random);
    if (isNew != 0) {
        sSystem->sendTask = SysTask_CreateOnVBlankList(VBlankTask, nullptr, 0);
    }
    return 1;
}

void CommSys_End()
{
    if (sSystem == nullptr) {
        return;
    }
    if (CommWireless_RequestEnd() == 0 && CommWireless_Exists() != 0) {
        return;
    }
    sFrameReady = 0;
    CommInfo_Delete();
    CommTiming_Delete();
    if (sSystem->sendTask != nullptr) {
        SysTask_Remove(sSystem->sendTask);
    }
    CommSys_SetCurrentFrames(nullptr);
    CommSystem *system = sSystem;
    sParsing.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> hold(sReceiptLock);
        sSystem = nullptr;
    }
    void *block = system->block;
    system->~CommSystem();
    Heap_Free(block);
}

u32 CommSys_Exists()
{
    return sSystem != nullptr ? 1 : 0;
}

void CommSys_Reset()
{
    if (sSystem == nullptr) {
        return;
    }
    sSystem->ownIndex = 0;
    sSystem->parentIndex = 0;
    sSystem->flowControl = 1;
    ResetBuffers();
    sOwnSendState.store(kSendIdle, std::memory_order_release);
    sParentSendState.store(kSendIdle, std::memory_order_release);
}

void Comm_ResetTransfer()
{
    const u8 ready = sFrameReady;
    sFrameReady = 0;
    CommSys_Reset();
    sFrameReady = ready;
}

void Comm_ResetTransferRelay()
{
    if (sSystem != nullptr) {
        sSystem->transferMode = MODE_RELAY;
    }
    Comm_ResetTransfer();
}

void Comm_StopUpdate()
{
    if (sSystem != nullptr) {
        sSystem->stopped = 1;
    }
    // Nothing is parsed now: receipt must not wait for it.
    sParsing.store(false, std::memory_order_release);
}

void CommSys_UpdateExchange()
{
    if (sSystem != nullptr) {
        ResetJoinedPlayers();
    }
    if (sSystem != nullptr && sSystem->stopped == 0) {
        CommSystem &s = *sSystem;
        s.frameCounter++;
        sFrameReady = 0;
        ApplyTransferMode();
        s.frames.keyWord = static_cast<u16>(s.frames.keyWord | (Input_HeldKeys() & 0x7FFF));
        CommSys_ApplyKeyEffect(&s.frames);
        const bool online = IsOnline();
        if (online) {
            PrepareOwnFrameOnline();
        } else {
            PrepareOwnFrame();
        }
        s.frames.keyWord &= 0x8000;
        // While a mode change is pending, received bytes may be of either
        // layout; the change throws them away unparsed.
        const bool parse = !IsModePending();
        sUpdateThread.store(std::this_thread::get_id(), std::memory_order_release);
        // Read here, on the update's thread: a link in error parses no more,
        // so receipt has nothing to wait for.
        sParsing.store(parse && Comm_HasError() == 0, std::memory_order_release);
        sLastUpdate.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
        if (!IsRelay() && parse) {
            CommSys_ParseBroadcast(&s.frames);
        }
        if (sSystem != nullptr && online) {
            PrepareParentFrameOnline();
        } else if (sSystem != nullptr && ((OwnId() == 0 && CommSys_IsPlayerConnected(0) != 0) || s.standalone != 0)) {
            PrepareParentFrame();
        }
        if (sSystem != nullptr && parse && (OwnId() == 0 || IsRelay() || s.standalone != 0)) {
            CommSys_ParsePlayers(&s.frames);
        }
        sFrameReady = 1;
    }
    if (sSystem != nullptr && IsOnline()) {
        // The match carries every frame it accepted: no completions to
        // guard, no radio to step; losses are the online states' to see.
        if (OwnId() == 0) {
            ResetLostPlayers();
        }
        EndIfRequested();
    } else if (sSystem != nullptr) {
        // The frame waiting for its completion is the one before the index.
        GuardSendCompletion(sOwnSendState, sSystem->ownSendWait, sSystem->ownFrames[sSystem->ownIndex ^ 1]);
        GuardSendCompletion(
            sParentSendState, sSystem->parentSendWait, sSystem->parentFrames[sSystem->parentIndex ^ 1]);
        CheckSilence();
        RecoverFlowStall();
        u32 seen = sSystem->frames.seen.load(std::memory_order_acquire);
        // A parent's own frames carry the radio's bitmap of when they were
        // built, and a parent waiting on flow control builds none: a child
        // joined just before the check was armed, or lost after, would be
        // missed. The radio's bitmap is the parent's own, current one.
        if (OwnId() == 0 && sSystem->standalone == 0) {
            seen = CommWireless_GetConnectedBitmap() | 1u;
        }
        CommWireless_StepIfActive(seen);
        if (sSystem != nullptr && OwnId() == 0) {
            ResetLostPlayers();
        }
        if (sSystem != nullptr) {
            EndIfRequested();
        }
    } else {
        CommWireless_StepIfActive(0);
    }
}

void CommSys_VBlankSend()
{
    if (sSystem == nullptr || sFrameReady == 0 || IsOnline()) {
        return;
    }
    SendOwnFrame();
    if ((OwnId() == 0 && CommSys_IsPlayerConnected(0) != 0) || sSystem->standalone != 0) {
        SendParentFrame();
    }
    sFrameReady = 0;
}

namespace {

// Receipt may run on the radio's thread while the main thread changes the layout.
u32 OwnFrameSize(CommFrames &frames)
{
    return std::atomic_ref<u8>(frames.ownFrameSize).load(std::memory_order_acquire);
}

// Flow control counts a frame when it arrives, not when it is parsed, and
// both sides may run ahead of each other: up to eleven full parent frames
// may reach a child between two of its parses, more than its broadcast ring
// holds. Receipt on the radio's thread therefore waits for the update to
// parse (which the radio's own back-pressure carries to the sender) instead
// of overflowing the ring; past this long it stores, and a full ring raises
// the command error as before. It stays well below the co-processor's
// patience with a result it handed over.
constexpr auto kRoomPatience = std::chrono::milliseconds(1000);
// Nor does it wait for an update that has stopped coming (a loading screen,
// a caller that no longer runs the link): a frame is 16 ms.
constexpr auto kUpdateSilence = std::chrono::milliseconds(250);

bool UpdateIsRecent(std::chrono::steady_clock::time_point now)
{
    const std::chrono::steady_clock::duration last(sLastUpdate.load(std::memory_order_acquire));
    return now - std::chrono::steady_clock::time_point(last) < kUpdateSilence;
}

template <typename Fits> void WaitForRoom(std::unique_lock<std::mutex> &hold, Fits fits)
{
    if (sUpdateThread.load(std::memory_order_acquire) == std::this_thread::get_id()) {
        return;
    }
    const auto end = std::chrono::steady_clock::now() + kRoomPatience;
    while (sSystem != nullptr && sParsing.load(std::memory_order_acquire) && !fits(sSystem->frames)
        && std::chrono::steady_clock::now() < end && UpdateIsRecent(std::chrono::steady_clock::now())) {
        hold.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        hold.lock();
    }
}

} // namespace

void CommSys_OnParentFrameReceived(u32 aid, const u8 *data, u32 length)
{
    std::unique_lock<std::mutex> hold(sReceiptLock);
    WaitForRoom(hold, [&](const CommFrames &frames) { return CommSys_ParentFrameFits(&frames, data, length); });
    CommSystem *s = sSystem;
    // A frame too short for any layout is nobody's answer.
    if (s == nullptr || aid >= COMM_LINK_IDS || (data != nullptr && length < COMM_PARENT_FRAME_SIZE)) {
        return;
    }
    Answered(s->ownInFlight);
    if (data == nullptr) {
        return;
    }
    s->heard[0].fetch_add(1, std::memory_order_acq_rel);
    CommSys_OnParentFrame(&s->frames, data, length);
}

void CommSys_OnChildFrameReceived(u32 aid, const u8 *data, u32 length)
{
    // Under the lock whatever the id: the radio's events for id 0 (a
    // parent's losses) come on its thread too, and may meet the end of the
    // link. Only others' frames wait for room; the parent's own come inside
    // its update.
    std::unique_lock<std::mutex> hold(sReceiptLock);
    if (aid != 0) {
        WaitForRoom(hold, [&](const CommFrames &frames) {
            return aid >= COMM_LINK_IDS || CommSys_ChildFrameFits(&frames, aid, data, length);
        });
    }
    CommSystem *s = sSystem;
    // Ids come from AIDs 0-15 and index arrays of eight; a frame shorter
    // than the layout's is nobody's answer.
    if (s == nullptr || aid >= COMM_LINK_IDS
        || (data != nullptr && length < OwnFrameSize(s->frames))) {
        return;
    }
    Answered(s->inFlight[aid]);
    if (data == nullptr) {
        return;
    }
    s->heard[aid].fetch_add(1, std::memory_order_acq_rel);
    CommSys_OnChildFrame(&s->frames, aid, data, length);
}

void CommSys_OnChildJoined(u32 aid)
{
    if (aid < COMM_LINK_IDS) {
        sJoined.fetch_or(1u << aid, std::memory_order_acq_rel);
    }
}

u32 CommSys_SendCommand(u32 command, const void *data, u32 size, bool copy)
{
    if (sSystem == nullptr) {
        return 0;
    }
    if (sSystem->standalone == 0 && CommSys_IsPlayerConnected(OwnId()) == 0) {
        return 0;
    }
    const u32 queued = CommQueue_Add(&sSystem->frames.send, command, data, size, copy);
    if (queued == 0 && sSystem->serviceType == 10) {
        Comm_RaiseCommandError();
    }
    return queued;
}

u32 CommSys_SendServerCommand(u32 command, const void *data, u32 size, bool copy)
{
    if (sSystem == nullptr) {
        return 0;
    }
    if (OwnId() != 0) {
        if (copy) {
            Comm_RaiseCommandError();
        }
        return 0;
    }
    if (CommSys_IsPlayerConnected(0) == 0 && sSystem->standalone == 0) {
        return 0;
    }
    if (IsRelay()) {
        return CommSys_SendCommand(command, data, size, copy);
    }
    const u32 queued = CommQueue_Add(&sSystem->frames.broadcast, command, data, size, copy);
    if (queued == 0 && sSystem->serviceType == 10) {
        Comm_RaiseCommandError();
    }
    return queued;
}

u32 Comm_SendServerCommandByRef(u32 command, const void *data, u32 size)
{
    if (sSystem != nullptr && OwnId() != 0) {
        Debug_AssertFailed();
    }
    return CommSys_SendServerCommand(command, data, size, false);
}

u32 Comm_SendServerFixedSizeCommand(u32 command, const void *data)
{
    return CommSys_SendServerCommand(command, data, 0, true);
}

u32 Comm_SendCommandEmpty(u32 command)
{
    return Comm_SendCommand(command, nullptr, 0);
}

u32 Comm_QueueBroadcastByRef(u32 command, const void *data, u32 size)
{
    if (sSystem == nullptr) {
        return 0;
    }
    return CommQueue_Add(IsRelay() ? &sSystem->frames.send : &sSystem->frames.broadcast, command, data, size, false);
}

u32 Comm_QueueByRef(u32 command, const void *data, u32 size)
{
    return sSystem != nullptr ? CommQueue_Add(&sSystem->frames.send, command, data, size, false) : 0;
}

u32 Comm_IsSendQueued(u32 command)
{
    return sSystem != nullptr ? CommQueue_Holds(&sSystem->frames.send, command) : 0;
}

u32 Comm_IsBroadcastQueued(u32 command)
{
    // In relay mode broadcasts wait in the send queue.
    if (sSystem == nullptr) {
        return 0;
    }
    return CommQueue_Holds(IsRelay() ? &sSystem->frames.send : &sSystem->frames.broadcast, command);
}

u32 Comm_IsSendQueueEmpty()
{
    return sSystem == nullptr || CommQueue_IsEmpty(&sSystem->frames.send) != 0 ? 1 : 0;
}

u32 Comm_IsBroadcastQueueEmpty()
{
    return sSystem == nullptr || CommQueue_IsEmpty(&sSystem->frames.broadcast) != 0 ? 1 : 0;
}

u32 CommSys_GetCurrentNetId()
{
    if (sSystem == nullptr || sSystem->standalone != 0) {
        return 0;
    }
    if (IsOnline()) {
        // No AID outside a match: 0, as before one is made.
        const s32 aid = OnlineMatch_GetOwnAid();
        return aid < 0 ? 0 : static_cast<u32>(aid);
    }
    return CommWireless_GetOwnAid();
}

u32 CommSys_IsPlayerConnected(u32 netId)
{
    if (sSystem == nullptr || netId >= COMM_LINK_IDS) {
        return 0;
    }
    if (IsOnline()) {
        return sSystem->onlineMatched != 0 ? (OnlineMatch_GetConnectedAidBitmap() >> netId) & 1 : 0;
    }
    if (CommWireless_Exists() == 0 || LayerConnected() == 0) {
        return 0;
    }
    const u32 own = CommWireless_GetOwnAid();
    if (netId == own) {
        return own < COMM_LINK_IDS ? 1 : 0;
    }
    const u32 bitmap = own == 0 ? CommWireless_GetConnectedBitmap() : sSystem->frames.seen.load(std::memory_order_acquire);
    return (bitmap >> netId) & 1;
}

u32 CommSys_GetConnectedCount()
{
    u32 count = 0;
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        count += CommSys_IsPlayerConnected(id);
    }
    return count;
}

u32 CommSys_GetStandNo(u32 netId)
{
    if (sSystem == nullptr || netId >= 4 || sSystem->standNo[netId] == 0xFF) {
        return netId;
    }
    return sSystem->standNo[netId];
}

void Comm_SetStandNo(u32 number, u32 netId)
{
    if (sSystem != nullptr && netId < 4) {
        sSystem->standNo[netId] = static_cast<u8>(number);
    }
}

u32 Comm_GetChildBitmap()
{
    return CommWireless_GetChildBitmap();
}

void Comm_SetStandalone(u32 flag)
{
    if (sSystem != nullptr) {
        sSystem->standalone = flag != 0 ? 1 : 0;
    }
}

u32 Comm_IsStandalone()
{
    return sSystem != nullptr ? sSystem->standalone : 0;
}

void Comm_SetReady()
{
    if (sSystem != nullptr) {
        sSystem->notReady = 0;
    }
}

void Comm_ClearReady()
{
    if (sSystem != nullptr) {
        sSystem->notReady = 1;
    }
}

u32 Comm_IsReady()
{
    return sSystem == nullptr || sSystem->notReady == 0 ? 1 : 0;
}

u32 CommSys_GetSeenBitmap()
{
    return sSystem != nullptr ? sSystem->frames.seen.load(std::memory_order_acquire) : 0;
}

u32 Comm_GetMaxChildren(u32 service)
{
    return kMaxChildren[Service(service)];
}

u32 Comm_GetMinChildren(u32 service)
{
    return kMinChildren[Service(service)];
}

u32 Comm_GetMaxPlayers(u32 service)
{
    return Comm_GetMaxChildren(service) + 1;
}

u32 Comm_GetMinPlayers(u32 service)
{
    return Comm_GetMinChildren(service) + 1;
}

u32 Comm_GetFrameSlotSize(u32 service)
{
    const bool relay = sSystem != nullptr && IsRelay();
    return Comm_GetMaxChildren(service) < 5 && relay ? COMM_RELAY_FRAME_SIZE : COMM_OWN_FRAME_SIZE;
}

u32 CommService_IsMixable(u32 service)
{
    return service == 7 || service == 9 || service == 13 || service == 18 || service == 26 ? 1 : 0;
}

u32 Comm_IsGroupService(u32 service)
{
    return service == 29 || service == 33 || service == 35 ? 1 : 0;
}

u32 CommService_NeedsMpTuning(u32 service)
{
    return (service >= 1 && service <= 5) || service == 8 ? 1 : 0;
}

void Comm_RequestRelayMode()
{
    CommSys_RequestTransferMode(1);
}

void Comm_RequestParentMode()
{
    CommSys_RequestTransferMode(0);
}

void CommSys_RequestTransferMode(u32 mode)
{
    if (sSystem == nullptr) {
        return;
    }
    u8 &current = sSystem->transferMode;
    if (current == MODE_TO_PARENT || current == MODE_TO_RELAY) {
        return;
    }
    if (mode == 1 && current == MODE_PARENT) {
        current = MODE_TO_RELAY;
    } else if (mode == 0 && current == MODE_RELAY) {
        current = MODE_TO_PARENT;
    }
}

u32 Comm_GetTransferMode()
{
    return sSystem != nullptr && IsRelay() ? 1 : 0;
}

u32 Comm_IsRelayMode()
{
    return Comm_GetTransferMode();
}

u32 CommSys_SendModeRequest(u32 mode)
{
    const u8 value = mode != 0 ? 1 : 0;
    return Comm_SendFixedSizeCommand(COMM_CMD_MODE_REQUEST, &value);
}

u32 CommSys_HasError()
{
    if (sSystem != nullptr && sSystem->standalone != 0) {
        return 0;
    }
    return CommWireless_HasFailed();
}

u32 CommSys_GetOwnFramesInFlight()
{
    return sSystem != nullptr ? static_cast<u32>(sSystem->ownInFlight.load(std::memory_order_acquire)) : 0;
}

u32 CommSys_GetFramesInFlight(u32 netId)
{
    return sSystem != nullptr && netId < COMM_LINK_IDS
        ? static_cast<u32>(sSystem->inFlight[netId].load(std::memory_order_acquire))
        : 0;
}

u32 CommSys_GetSilentFrames(u32 netId)
{
    return sSystem != nullptr && netId < COMM_LINK_IDS ? sSystem->silent[netId] : 0;
}

void Comm_SetRandomSeedFromClock(LinkRandom *random)
{
    RtcDate date;
    RtcTime time;
    Clock_GetDateTime(&date, &time);
    u64 seed = static_cast<u64>(date.year);
    seed = seed * 16 + static_cast<u64>(date.month);
    seed = seed * 32 + static_cast<u64>(date.day);
    seed = seed * 32 + static_cast<u64>(time.hour);
    seed = seed * 64 + static_cast<u64>(time.minute);
    seed = seed * 64 + static_cast<u64>(time.second);
    // Consoles switched on together read the same second and count the
    // same frames: alone those would give them the same search rhythm, and
    // two players who change roles in step never meet. The host's own
    // randomness and a fine clock set each one apart.
    std::random_device device;
    const u64 noise = (static_cast<u64>(device()) << 32 | device())
        ^ static_cast<u64>(std::chrono::steady_clock::now().time_since_epoch().count());
    LinkRandom_Seed(random, (seed + System_GetFrameCounter()) ^ noise);
}

LinkRandom *CommSys_GetRandom()
{
    return sSystem != nullptr ? &sSystem->frames.random : nullptr;
}

void Comm_SetOnlineMatched(u32 flag)
{
    if (sSystem != nullptr) {
        sSystem->onlineMatched = flag != 0 ? 1 : 0;
    }
}

u32 Comm_IsOnlineMatched()
{
    return sSystem != nullptr ? sSystem->onlineMatched : 0;
}

void Comm_SetOnlineTransferMode(u32 value)
{
    if (sSystem == nullptr || !IsOnline() || value == sSystem->flowControl) {
        return;
    }
    sSystem->flowControl = value;
    // A new count starts afresh: frames lost with a player never come back.
    if (value != 0) {
        sSystem->ownInFlight.store(0, std::memory_order_release);
        for (auto &count : sSystem->inFlight) {
            count.store(0, std::memory_order_release);
        }
    }
}

void Comm_SetOnlineTransferModeEx(u32 value)
{
    Comm_SetOnlineTransferMode(value);
    if (IsOnline()) {
        // The voice goes through only while frames are not held back.
        OnlineMatch_SetVoiceAllowed(value == 0 ? 1 : 0);
    }
}

u32 Comm_IsFriendsOnlyService(u32 service)
{
    return (service >= 19 && service <= 23) || service == 34 ? 1 : 0;
}

u32 Comm_GetOnlineTransferMode()
{
    return sSystem != nullptr ? sSystem->flowControl : 1;
}

void Comm_SetSendInterval(u32 frames)
{
    if (sSystem != nullptr) {
        sSystem->sendInterval = static_cast<u8>(frames);
    }
}

u32 Comm_IsVoiceChatOn()
{
    return IsOnline() && OnlineMatch_GetVoiceChat() == 1 ? 1 : 0;
}

void CommSys_SetServiceType(u32 service)
{
    if (sSystem != nullptr) {
        sSystem->serviceType = Service(service);
        ApplyLayout();
    }
}

void CommSys_OnPeerFrameReceived(u32 aid, const u8 *data, u32 length)
{
    CommSystem *s = sSystem;
    if (s == nullptr || aid >= COMM_LINK_IDS || (data != nullptr && length < OwnFrameSize(s->frames))) {
        return;
    }
    Answered(s->inFlight[aid]);
    if (data == nullptr) {
        return;
    }
    s->heard[aid].fetch_add(1, std::memory_order_acq_rel);
    CommSys_OnPeerFrame(&s->frames, aid, data, length);
}
