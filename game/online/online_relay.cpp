/*
 * Runs one client connection to a match server as a state machine held in a single heap object,
 * sMatch. The step functions drain the connection's events through Poll, OnPacket moves the phase
 * or hands a frame to a receiver, and the step then answers with a lasting error or a one-time
 * result. Login has to reach the idle phase before matching can start, and data goes out only
 * while matched. Receivers may destroy the object from inside a step, so the code that continues
 * after them checks sMatch again before using it.
 */
#include "game/online/online_relay.h"

#include "game/system/memory/heap.h"
#include "sim/sim_online.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr u32 kConnectMs = 5000;
constexpr u32 kPlayersMax = ONLINE_RELAY_AIDS;
// The longest packet the server sends: a frame with its kind and sender.
constexpr u32 kPacketMax = 2 + ONLINE_RELAY_DATA_MAX;

// The usual path is none, connecting, logging in, idle, matching, matched, leaving and back to
// idle. Ended lies between matched and leaving when the server closes the match. Failed has no way
// out except destroying the layer and creating it anew.
enum Phase : u8 {
    PHASE_NONE,
    PHASE_CONNECTING,
    PHASE_LOGGING_IN,
    PHASE_IDLE,
    PHASE_MATCHING,
    PHASE_MATCHED,
    PHASE_LEAVING,
    PHASE_ENDED,
    PHASE_FAILED,
};

struct OnlineRelay {
    void *area;
    SimOnlineClient *client;
    OnlineRelayReceiveFn parent;
    OnlineRelayReceiveFn child;
    OnlineRelayFatalFn fatal;
    u32 maxPlayers;
    u32 sent;
    u32 dropped;
    // Valid while the phase is failed, and negative then, so that it cannot be taken for a
    // positive step result.
    s32 error;
    // A result the step answers once: a match made, ended, cancelled.
    s32 pending;
    u8 phase;
    u8 ownAid;
    u8 bitmap;
    u8 flow;
    u8 voice;
    u8 cancelAsked;
    // Kinds of send that went since the last step (bit 0 host, 1 all, 2 peers).
    u8 busy;
};

OnlineRelay *sMatch = nullptr;
std::string sHost = "127.0.0.1";
u16 sPort = 0;

// Returns 0 unless the whole text is a decimal number from 1024 to 65535. "2010" gives 2010, while
// "2010x", "80" and an empty text give 0, which callers read as not set.
u16 PortFrom(const char *name)
{
    const char *text = std::getenv(name);
    if (text == nullptr) {
        return 0;
    }
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && value >= 1024 && value <= 65535 ? static_cast<u16>(value) : 0;
}

// Writes the low byte first whatever the machine's byte order: 0x01020304 becomes 4, 3, 2, 1.
void Put32(u8 *at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

u32 Get32(const u8 *at)
{
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16
        | static_cast<u32>(at[3]) << 24;
}

bool Send(const u8 *bytes, size_t length)
{
    return sMatch != nullptr && SIM_Online_Send(sMatch->client, bytes, static_cast<u32>(length)) != 0;
}

// Needs an existing layer. The client stays connected here and is released in OnlineRelay_Destroy.
// Clearing the bitmap and AID leaves no trace of the match behind.
void Fail(s32 code)
{
    sMatch->phase = PHASE_FAILED;
    sMatch->error = code;
    sMatch->bitmap = 0;
    sMatch->ownAid = 0;
}

bool InMatch()
{
    return sMatch != nullptr && sMatch->phase == PHASE_MATCHED;
}

// A bitmap from the server: only AIDs 0-7, the own one always in it.
bool SoundBitmap(u8 bitmap, u8 own)
{
    // The range test comes first so that the shift stays within the byte. Bitmap 5 holds AIDs 0
    // and 2, so own AID 2 passes and own AID 1 fails.
    return own < kPlayersMax && (bitmap & 1u << own) != 0;
}

// The caller has checked for at least two bytes, without which the size would wrap around. A frame
// of 10 bytes carries 8 bytes of data.
void Deliver(const u8 *data, size_t length)
{
    OnlineRelay &m = *sMatch;
    const u8 from = data[1];
    const u32 size = static_cast<u32>(length - 2);
    // Only a match member other than oneself, and a frame that fits.
    if (m.phase != PHASE_MATCHED || from >= kPlayersMax || from == m.ownAid || (m.bitmap & 1u << from) == 0
        || size == 0 || size > ONLINE_RELAY_DATA_MAX) {
        m.dropped++;
        return;
    }
    // Equal receivers mark a peer-to-peer match, in which any member's frame is accepted. With
    // different ones, a frame from AID 2 to AID 1 is dropped, while AID 0 hears both.
    OnlineRelayReceiveFn receiver = m.ownAid == 0 ? m.child : m.parent;
    // In the host's matches the others hear only the host.
    if (m.parent != m.child && m.ownAid != 0 && from != 0) {
        m.dropped++;
        return;
    }
    if (receiver != nullptr) {
        receiver(from, data + 2, size);
    }
}

// A packet must fit both its exact length and the current phase. Accepted ones return from their
// case; a break leads to the drop count at the end.
void OnPacket(const u8 *data, size_t length)
{
    OnlineRelay &m = *sMatch;
    if (length == 0) {
        m.dropped++;
        return;
    }
    switch (data[0]) {
    case ONLINE_MSG_LOGGED_IN:
        if (length == 1 && m.phase == PHASE_LOGGING_IN) {
            m.phase = PHASE_IDLE;
            m.pending = ONLINE_RELAY_STEP_LOGGED_IN;
            return;
        }
        break;
    case ONLINE_MSG_MATCHED:
        if (length == 3 && m.phase == PHASE_MATCHING && SoundBitmap(data[2], data[1])) {
            m.phase = PHASE_MATCHED;
            m.ownAid = data[1];
            m.bitmap = data[2];
            m.pending = ONLINE_RELAY_STEP_MATCHED;
            return;
        }
        break;
    case ONLINE_MSG_FROM:
        if (length >= 2) {
            Deliver(data, length);
            return;
        }
        break;
    case ONLINE_MSG_MEMBERS:
        if (length == 2 && m.phase == PHASE_MATCHED && SoundBitmap(data[1], m.ownAid)) {
            m.bitmap = data[1];
            return;
        }
        break;
    case ONLINE_MSG_LEFT:
        if (length == 1 && (m.phase == PHASE_LEAVING || m.phase == PHASE_MATCHING || m.phase == PHASE_ENDED)) {
            // A cancel request leaves the phase at matching, so the server's answer is reported as
            // cancelled. After OnlineRelay_LeaveMatch the phase is leaving, and the same answer
            // brings the layer to idle without a result.
            if (m.phase == PHASE_MATCHING) {
                m.pending = ONLINE_RELAY_STEP_CANCELLED;
            }
            m.phase = PHASE_IDLE;
            m.bitmap = 0;
            m.ownAid = 0;
            return;
        }
        break;
    case ONLINE_MSG_ENDED:
        if (length == 1 && m.phase == PHASE_MATCHED) {
            m.phase = PHASE_ENDED;
            m.pending = ONLINE_RELAY_STEP_ENDED;
            return;
        }
        break;
    case ONLINE_MSG_FATAL:
        if (length == 5) {
            const s32 code = static_cast<s32>(Get32(data + 1));
            // A code of 0 or above would look like an ordinary step result, so it is replaced by
            // the lost-server error: 5 becomes -2, while -5 is kept.
            Fail(code < 0 ? code : ONLINE_RELAY_LOST_SERVER);
            if (m.fatal != nullptr) {
                m.fatal(m.error);
            }
            return;
        }
        break;
    default:
        break;
    }
    m.dropped++;
}

void Poll()
{
    // On the stack: a receiver may end the layer while its frame is read.
    u8 packet[kPacketMax];
    u32 length = 0;
    // Drains the waiting events in one call and stops at the first other answer. The condition is
    // tested each round because a receiver may have destroyed the layer.
    while (sMatch != nullptr) {
        switch (SIM_Online_Poll(sMatch->client, packet, sizeof packet, &length)) {
        case SIM_ONLINE_EVENT_CONNECTED:
            if (sMatch->phase == PHASE_CONNECTING) {
                sMatch->phase = PHASE_LOGGING_IN;
            }
            break;
        case SIM_ONLINE_EVENT_DISCONNECTED:
            // The phase tells the two errors apart: a connection that never came up means no
            // server, a later break means a lost one.
            Fail(sMatch->phase == PHASE_CONNECTING ? ONLINE_RELAY_NO_SERVER : ONLINE_RELAY_LOST_SERVER);
            break;
        case SIM_ONLINE_EVENT_RECEIVED:
            OnPacket(packet, length);
            break;
        default:
            return;
        }
    }
}

s32 TakeResult()
{
    OnlineRelay &m = *sMatch;
    // Opens the next step's sends: each kind may go once between two calls of this.
    // OnlineRelay_LoginStep does not come through here.
    m.busy = 0;
    // A failure is answered again on each step and hides a pending result, while a pending result
    // is cleared as it is taken.
    if (m.phase == PHASE_FAILED) {
        return m.error;
    }
    const s32 result = m.pending;
    m.pending = ONLINE_RELAY_STEP_NONE;
    return result;
}

} // namespace

// The host text is copied. Both values are read when the login opens its connection, so a change
// made after that does not move the present client. Port 0 selects the default.
void OnlineRelay_SetServer(const char *host, u16 port)
{
    sHost = host != nullptr && *host != 0 ? host : "127.0.0.1";
    sPort = port;
}

u16 OnlineRelay_DefaultPort()
{
    if (const u16 port = PortFrom("ZUL_ONLINE_PORT")) {
        return port;
    }
    const u16 radio = PortFrom("ZUL_NET_PORT");
    // With neither variable set this is 2009 + 1 = 2010; a radio port of 3000 gives 3001.
    return static_cast<u16>((radio != 0 ? radio : 2009) + 1);
}

u16 OnlineRelay_GetServerPort()
{
    return sPort != 0 ? sPort : OnlineRelay_DefaultPort();
}

u32 OnlineRelay_Create(u32 heapId, u32 size, u32 maxPlayers)
{
    if (sMatch != nullptr || size < ONLINE_RELAY_SIZE_LEAST || maxPlayers < 2 || maxPlayers > kPlayersMax) {
        return 0;
    }
    void *area = Heap_AllocFromHead(heapId, size);
    if (area == nullptr) {
        return 0;
    }
    std::memset(area, 0, sizeof(OnlineRelay));
    // The object lives at the start of its own work area, so the size check above has to come
    // before this.
    sMatch = new (area) OnlineRelay {};
    sMatch->area = area;
    sMatch->maxPlayers = maxPlayers;
    sMatch->flow = 0;
    return 1;
}

void OnlineRelay_Destroy()
{
    if (sMatch == nullptr) {
        return;
    }
    SIM_Online_Disconnect(sMatch->client);
    // The area's address is stored inside the object, so it is read out before the destructor
    // runs. The global is cleared before the memory goes back to the heap.
    void *area = sMatch->area;
    sMatch->~OnlineRelay();
    sMatch = nullptr;
    Heap_Free(area);
}

u32 OnlineRelay_Exists()
{
    return sMatch != nullptr ? 1 : 0;
}

void OnlineRelay_SetFatalErrorFn(OnlineRelayFatalFn fn)
{
    if (sMatch != nullptr) {
        sMatch->fatal = fn;
    }
}

s32 OnlineRelay_LoginStep(u32 profile)
{
    if (sMatch == nullptr) {
        return ONLINE_RELAY_NO_SERVER;
    }
    OnlineRelay &m = *sMatch;
    // The first call only opens the connection. Later calls poll it, so login takes several steps
    // and the caller repeats this until the result is not 0.
    if (m.phase == PHASE_NONE) {
        m.client = SIM_Online_Connect(sHost.c_str(), OnlineRelay_GetServerPort(), kConnectMs);
        if (m.client == nullptr) {
            Fail(ONLINE_RELAY_NO_SERVER);
            return m.error;
        }
        m.phase = PHASE_CONNECTING;
        return ONLINE_RELAY_STEP_NONE;
    }
    const u8 before = m.phase;
    Poll();
    // This test must precede any use of m, which refers to memory that is gone if a callback
    // destroyed the layer.
    if (sMatch == nullptr) {
        return ONLINE_RELAY_NO_SERVER;
    }
    // Comparing with the phase before the poll sends the login once, in the step where the
    // connection came up.
    if (before == PHASE_CONNECTING && m.phase == PHASE_LOGGING_IN) {
        u8 login[5] = { ONLINE_MSG_LOGIN };
        Put32(login + 1, profile);
        if (!Send(login, sizeof login)) {
            Fail(ONLINE_RELAY_LOST_SERVER);
        }
    }
    if (m.phase == PHASE_FAILED) {
        return m.error;
    }
    if (m.pending == ONLINE_RELAY_STEP_LOGGED_IN) {
        m.pending = ONLINE_RELAY_STEP_NONE;
        return ONLINE_RELAY_STEP_LOGGED_IN;
    }
    return ONLINE_RELAY_STEP_NONE;
}

s32 OnlineRelay_StartMatching(u32 players, u32 partner)
{
    if (sMatch == nullptr || players < 2 || players > kPlayersMax) {
        return ONLINE_RELAY_START_FAILED;
    }
    OnlineRelay &m = *sMatch;
    if (m.phase == PHASE_MATCHING || m.phase == PHASE_LEAVING) {
        return ONLINE_RELAY_START_BUSY;
    }
    if (m.phase != PHASE_IDLE) {
        return ONLINE_RELAY_START_FAILED;
    }
    // The six bytes are the kind, the player count and the partner's number, low byte first. If
    // sending fails the phase stays idle, so the busy answer invites another try.
    u8 request[6] = { ONLINE_MSG_MATCH, static_cast<u8>(players) };
    Put32(request + 2, partner);
    if (!Send(request, sizeof request)) {
        return ONLINE_RELAY_START_BUSY;
    }
    m.phase = PHASE_MATCHING;
    m.cancelAsked = 0;
    m.bitmap = 0;
    m.ownAid = 0;
    return 1;
}

s32 OnlineRelay_Step()
{
    if (sMatch == nullptr) {
        return ONLINE_RELAY_NO_SERVER;
    }
    Poll();
    return sMatch != nullptr ? TakeResult() : ONLINE_RELAY_NO_SERVER;
}

s32 OnlineRelay_StepWithCancel()
{
    if (sMatch != nullptr && sMatch->phase == PHASE_MATCHING && sMatch->cancelAsked == 0) {
        const u8 cancel = ONLINE_MSG_CANCEL;
        if (Send(&cancel, 1)) {
            // Set only once the request has gone out, so a failed send is tried again in the next
            // step and a successful one is not repeated.
            sMatch->cancelAsked = 1;
        }
    }
    return OnlineRelay_Step();
}

s32 OnlineRelay_PollError()
{
    return sMatch != nullptr && sMatch->phase == PHASE_FAILED ? sMatch->error : 0;
}

// Leaving ends with the server's answer, not here. A failed send keeps the phase, so the call can
// be repeated; when already leaving or idle it answers 1 without sending.
u32 OnlineRelay_LeaveMatch(u32)
{
    if (sMatch == nullptr) {
        return 0;
    }
    OnlineRelay &m = *sMatch;
    if (m.phase == PHASE_MATCHED || m.phase == PHASE_ENDED || m.phase == PHASE_MATCHING) {
        const u8 leave = ONLINE_MSG_LEAVE;
        if (!Send(&leave, 1)) {
            return 0;
        }
        m.phase = PHASE_LEAVING;
        m.bitmap = 0;
        return 1;
    }
    return m.phase == PHASE_LEAVING || m.phase == PHASE_IDLE ? 1 : 0;
}

u32 OnlineRelay_IsIdle()
{
    return sMatch != nullptr && sMatch->phase == PHASE_IDLE ? 1 : 0;
}

void OnlineRelay_ReturnToIdle()
{
    if (sMatch != nullptr && sMatch->phase == PHASE_ENDED) {
        OnlineRelay_LeaveMatch(0);
    }
}

u32 OnlineRelay_GetOwnAid()
{
    // 0 is also the host's AID, so this value alone does not prove a match. The bitmap does, since
    // it holds the own bit while matched.
    return InMatch() ? sMatch->ownAid : 0;
}

u32 OnlineRelay_GetConnectedAidBitmap()
{
    return InMatch() ? sMatch->bitmap : 0;
}

void OnlineRelay_SetReceivers(OnlineRelayReceiveFn parent, OnlineRelayReceiveFn child)
{
    if (sMatch != nullptr) {
        sMatch->parent = parent;
        sMatch->child = child;
    }
}

void OnlineRelay_SetFlowFlag(u32 flag)
{
    if (sMatch != nullptr) {
        sMatch->flow = flag != 0 ? 1 : 0;
    }
}

u32 OnlineRelay_GetFlowFlag()
{
    return sMatch != nullptr ? sMatch->flow : 0;
}

void OnlineRelay_SetVoiceChat(u32 on)
{
    if (sMatch != nullptr) {
        sMatch->voice = on != 0 ? 1 : 0;
    }
}

u32 OnlineRelay_GetVoiceChat()
{
    return sMatch != nullptr ? sMatch->voice : 0;
}

void OnlineRelay_StartVoiceChat(u32)
{
    if (sMatch != nullptr && sMatch->voice == 0) {
        sMatch->voice = 1;
    }
}

void OnlineRelay_StopVoiceChat()
{
    if (sMatch != nullptr) {
        sMatch->voice = 0;
    }
}

namespace {

// Sends one frame to the masked members and gives the sender its own copy if a receiver is passed.
// The kind is a bit in busy.
u32 SendData(u8 kind, u8 mask, const void *data, u32 length, OnlineRelayReceiveFn own)
{
    if (!InMatch() || data == nullptr || length == 0 || length > ONLINE_RELAY_DATA_MAX
        || (sMatch->busy & kind) != 0) {
        return 0;
    }
    OnlineRelay &m = *sMatch;
    // Keeps present members and removes the sender: mask 0xFF, bitmap 7 and own AID 1 leave 5,
    // which is AIDs 0 and 2.
    mask = static_cast<u8>(mask & m.bitmap & ~(1u << m.ownAid));
    if (mask != 0) {
        u8 packet[2 + ONLINE_RELAY_DATA_MAX];
        packet[0] = ONLINE_MSG_DATA;
        packet[1] = mask;
        std::memcpy(packet + 2, data, length);
        if (!Send(packet, 2 + length)) {
            return 0;
        }
        m.sent++;
    }
    // Marked even when nobody else was addressed, but not after a failed send, which may be
    // retried in the same step. It precedes the receiver, which could destroy the layer or send
    // again.
    m.busy = static_cast<u8>(m.busy | kind);
    if (own != nullptr) {
        own(m.ownAid, static_cast<const u8 *>(data), length);
    }
    return 1;
}

} // namespace

u32 OnlineRelay_SendToHost(const void *data, u32 length)
{
    if (!InMatch()) {
        return 0;
    }
    // On the host the frame goes straight to its own receiver.
    if (sMatch->ownAid == 0) {
        return SendData(1, 0, data, length, sMatch->child);
    }
    // Mask 1 is bit 0, the host's AID. No own copy is made here, since the frame is meant for the
    // host alone.
    return SendData(1, 1, data, length, nullptr);
}

u32 OnlineRelay_SendToAll(const void *data, u32 length)
{
    return InMatch() ? SendData(2, 0xFF, data, length, sMatch->parent) : 0;
}

u32 OnlineRelay_SendToPeers(const void *data, u32 length)
{
    // Differs from OnlineRelay_SendToAll in its busy bit and in giving the own copy to child, so
    // both may go in one step.
    return InMatch() ? SendData(4, 0xFF, data, length, sMatch->child) : 0;
}

u32 OnlineRelay_GetSentCount()
{
    return sMatch != nullptr ? sMatch->sent : 0;
}

u32 OnlineRelay_GetDroppedCount()
{
    // Adds the packets refused here to those the client itself dropped.
    return sMatch != nullptr ? sMatch->dropped + SIM_Online_GetDroppedCount(sMatch->client) : 0;
}
