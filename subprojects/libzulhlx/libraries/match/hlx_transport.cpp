/*
 * Sends and receives game data and short sync messages over GT2 connections, with one state record
 * per AID. A reliable send is an 8-byte header followed by data in chunks: SendReliable starts it
 * and HLX_ProcessTransport carries it on as buffer space frees up. On the other side
 * HLX_OnTransportReceived feeds a small state machine that waits for a header, then gathers the
 * data or passes a sync payload to the handler. HLX_InitTransport has to come before callbacks,
 * buffers and sends, since they live in the control it clears.
 */
#include "hlx_transport.h"

#include "base/hlx_error.h"
#include "hlx_connections.h"
#include "hlx_friends_match.h"
#include "os/os_tick.h"

#include <cstring>

namespace {

// Points to memory owned by the caller, which must outlive its use here. Null means not
// initialised, and the public functions then do nothing or return 0.
HlxTransportControl *sTransport = nullptr;
// Kept outside the control, so HLX_InitTransport does not clear it.
HlxSyncHandler sSyncHandler = nullptr;
u64 (*sClock)() = nullptr;

constexpr s32 kDataOverrun = -97620;
constexpr s32 kBadReceiveState = -97610;
constexpr u32 kErrorClass = 6;

u64 NowMs()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

// Holds back HLX_TRANSPORT_RESERVE bytes of the outgoing buffer and never returns a negative
// number.
s32 FreeSendSpace(GT2Connection c)
{
    const s32 free = gt2GetOutgoingBufferFreeSpace(c) - HLX_TRANSPORT_RESERVE;
    return free > 0 ? free : 0;
}

bool OwnAid(u32 aid)
{
    return aid == HLX_GetMyAid();
}

// The connection a send of type to aid may start on, or null.
GT2Connection SendableConnection(u32 aid, u16 type)
{
    if (sTransport == nullptr || aid >= HLX_TRANSPORT_PEERS || HLXi_IsError() != 0) {
        return nullptr;
    }
    // Sync messages skip this test and need just a connection.
    if (type == HLX_TRANSPORT_GAME_DATA && HLX_IsConnectedAid(aid) == 0) {
        return nullptr;
    }
    GT2Connection c = HLXi_FindConnectionByAid(aid);
    // One reliable send per peer at a time. A sync header put between two chunks would be taken by
    // the receiver as game data.
    if (c == nullptr || sTransport->peers[aid].sending != 0) {
        return nullptr;
    }
    // Game data needs room for its 8-byte header, and a sync message for header and payload
    // together, 8 + 4 = 12, because it cannot be continued later.
    const s32 need = type == HLX_TRANSPORT_GAME_DATA ? 8 : 12;
    return FreeSendSpace(c) >= need ? c : nullptr;
}

void EndSend(u32 aid, u16 type)
{
    HlxTransportPeer &p = sTransport->peers[aid];
    // The total is saved and the record cleared before the callback, so the callback can start the
    // next send to the same peer.
    const u32 total = p.sendTotal;
    p.sending = 0;
    p.sendData = nullptr;
    p.sentBytes = 0;
    p.sendTotal = 0;
    if (type == HLX_TRANSPORT_GAME_DATA && sTransport->sendDoneCallback != nullptr) {
        sTransport->sendDoneCallback(total, aid);
    }
}

// The next chunk when the free space holds it; true when the send ended.
bool SendChunk(GT2Connection c, u32 aid)
{
    HlxTransportPeer &p = sTransport->peers[aid];
    const u32 left = p.sendTotal - p.sentBytes;
    const u32 n = left < sTransport->maxChunkSize ? left : sTransport->maxChunkSize;
    if (n > 0) {
        if (FreeSendSpace(c) < static_cast<s32>(n)
            || gt2Send(c, p.sendData + p.sentBytes, static_cast<s32>(n), 1) != GT2_SUCCESS) {
            return false;
        }
        p.sentBytes += n;
    }
    if (p.sentBytes == p.sendTotal) {
        EndSend(aid, HLX_TRANSPORT_GAME_DATA);
        return true;
    }
    return false;
}

// Returns 1 once the send has started, not when it has finished. Game data is not copied, so the
// caller's buffer must stay valid and unchanged until the send done callback.
u32 SendReliable(u16 type, u32 aid, const u8 *data, u32 length)
{
    GT2Connection c = SendableConnection(aid, type);
    if (c == nullptr || (length > 0 && data == nullptr)) {
        return 0;
    }
    u8 header[HLX_TRANSPORT_HEADER_SIZE];
    // Length and type go low byte first whatever the machine's byte order: 300 is written as 44,
    // 1, 0, 0.
    for (u32 i = 0; i < 4; i++) {
        header[i] = static_cast<u8>(length >> (8 * i));
    }
    header[4] = static_cast<u8>(type);
    header[5] = static_cast<u8>(type >> 8);
    header[6] = 'D';
    header[7] = 'T';
    if (gt2Send(c, header, sizeof header, 1) != GT2_SUCCESS) {
        return 0;
    }
    if (type != HLX_TRANSPORT_GAME_DATA) {
        // The 4-byte payload goes at once; the free space checked holds it.
        return gt2Send(c, data, static_cast<s32>(length), 1) == GT2_SUCCESS ? 1 : 0;
    }
    HlxTransportPeer &p = sTransport->peers[aid];
    p.sending = 1;
    p.sendData = data;
    p.sentBytes = 0;
    p.sendTotal = length;
    // The result is not needed: an unfinished send stays marked as sending and
    // HLX_ProcessTransport goes on with it.
    SendChunk(c, aid);
    return 1;
}

void RenewTimeout(HlxTransportPeer &p)
{
    if (sTransport->timeoutCallback != nullptr && p.timeoutPeriod != 0) {
        p.lastReceiveMs = NowMs();
    }
}

void ClearReceive(HlxTransportPeer &p)
{
    p.receivedBytes = 0;
    p.receiveTotal = 0;
}

// A header message; in state 0 only the sync types are taken.
void ReadHeader(HlxTransportPeer &p, const u8 *d, s32 n, bool syncOnly)
{
    if (n < static_cast<s32>(HLX_TRANSPORT_HEADER_SIZE) || d[6] != 'D' || d[7] != 'T') {
        return; // too short or not ours: dropped, state kept
    }
    // The top byte is widened to unsigned first, as shifting it as an int could reach the sign
    // bit.
    const u32 length = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<u32>(d[3]) << 24);
    const u16 type = static_cast<u16>(d[4] | (d[5] << 8));
    if (type >= HLX_TRANSPORT_SYNC_REQUEST && type <= HLX_TRANSPORT_SYNC_DONE) {
        // A sync message can arrive before a receive buffer exists, so the present state is kept
        // and restored after the payload.
        p.savedReceiveState = p.receiveState;
        p.receiveState = HLX_RECEIVE_SYNC;
        p.lastType = type;
        return;
    }
    if (syncOnly || type != HLX_TRANSPORT_GAME_DATA || n != static_cast<s32>(HLX_TRANSPORT_HEADER_SIZE)) {
        return;
    }
    p.savedReceiveState = p.receiveState;
    p.receiveTotal = length;
    p.receivedBytes = 0;
    // Without a large enough buffer the header is still accepted, but the data that follows is
    // discarded rather than written.
    p.receiveState = p.receiveBuffer != nullptr && p.receiveSize >= length ? HLX_RECEIVE_DATA : HLX_RECEIVE_DROP;
    p.lastType = type;
    // The sender follows an empty header with no data message, so the receive is complete here and
    // is reported at once.
    if (p.receiveState == HLX_RECEIVE_DATA && length == 0) {
        p.receiveState = HLX_RECEIVE_HEADER;
        if (sTransport->receiveCallback != nullptr) {
            // The AID is worked out from the position of the record in the peers array.
            sTransport->receiveCallback(static_cast<u32>(&p - sTransport->peers), p.receiveBuffer, 0);
        }
    }
}

void ReceiveReliable(u32 aid, const u8 *d, s32 n)
{
    HlxTransportPeer &p = sTransport->peers[aid];
    switch (p.receiveState) {
    case HLX_RECEIVE_NO_BUFFER:
        ReadHeader(p, d, n, true);
        break;
    case HLX_RECEIVE_HEADER:
        ReadHeader(p, d, n, false);
        break;
    case HLX_RECEIVE_DATA: {
        const u32 length = static_cast<u32>(n);
        // The data must fit both the buffer and the announced total. Anything beyond either is
        // recorded as an error and not copied.
        if (p.receivedBytes + length > p.receiveSize || p.receivedBytes + length > p.receiveTotal) {
            HLXi_SetError(kErrorClass, kDataOverrun);
        } else {
            std::memcpy(p.receiveBuffer + p.receivedBytes, d, length);
            p.receivedBytes += length;
            if (p.receivedBytes == p.receiveTotal) {
                // The state leaves HLX_RECEIVE_DATA before the callback, because
                // HLX_SetReceiveBuffer refuses a new buffer in that state. The total is saved
                // first since ClearReceive zeroes it.
                const u32 total = p.receiveTotal;
                p.receiveState = HLX_RECEIVE_HEADER;
                ClearReceive(p);
                if (sTransport->receiveCallback != nullptr) {
                    sTransport->receiveCallback(aid, p.receiveBuffer, total);
                }
            }
        }
        RenewTimeout(p);
        break;
    }
    case HLX_RECEIVE_SYNC:
        if (n < static_cast<s32>(HLX_SYNC_PAYLOAD_SIZE)) {
            break; // a short payload is dropped and the next message awaited
        }
        // Restored before the handler runs, so the peer is ready for its next message whatever the
        // handler does.
        p.receiveState = p.savedReceiveState;
        if (p.lastType >= HLX_TRANSPORT_SYNC_REQUEST && p.lastType <= HLX_TRANSPORT_SYNC_DONE
            && sSyncHandler != nullptr) {
            sSyncHandler(aid, p.lastType, d);
        }
        break;
    case HLX_RECEIVE_DROP:
        p.receiveState = HLX_RECEIVE_HEADER;
        ClearReceive(p);
        break;
    default:
        HLXi_SetError(kErrorClass, kBadReceiveState);
        break;
    }
}

} // namespace

void HLX_InitTransport(HlxTransportControl *transport)
{
    sTransport = transport;
    // Also wipes the callbacks, buffers and timeouts, so these have to be set again after each
    // call.
    std::memset(transport, 0, sizeof *transport);
    transport->maxChunkSize = HLX_TRANSPORT_CHUNK;
}

void HLX_ShutdownTransport()
{
    sTransport = nullptr;
}

u32 HLX_SetSendDoneCallback(HlxSendDoneCallback callback)
{
    if (sTransport == nullptr) {
        return 0;
    }
    sTransport->sendDoneCallback = callback;
    return 1;
}

u32 HLX_SetReceiveCallback(HlxReceiveCallback callback)
{
    if (sTransport == nullptr) {
        return 0;
    }
    sTransport->receiveCallback = callback;
    return 1;
}

u32 HLX_SetReceiveTimeoutCallback(HlxReceiveTimeoutCallback callback)
{
    if (sTransport == nullptr) {
        return 0;
    }
    sTransport->timeoutCallback = callback;
    return 1;
}

u32 HLX_SetPingCallback(HlxPingCallback callback)
{
    if (sTransport == nullptr) {
        return 0;
    }
    sTransport->pingCallback = callback;
    return 1;
}

u32 HLX_SetMaxChunkSize(u16 size)
{
    // A chunk must fit one transport message and make progress.
    if (sTransport == nullptr || size == 0 || size > GT2_DATA_LIMIT) {
        return 0;
    }
    sTransport->maxChunkSize = size;
    return 1;
}

u32 HLX_SetReceiveBuffer(u32 aid, u8 *buffer, u32 size)
{
    if (sTransport == nullptr || aid >= HLX_TRANSPORT_PEERS) {
        return 0;
    }
    HlxTransportPeer &p = sTransport->peers[aid];
    // Swapping the buffer in the middle of a receive would split one message across two buffers,
    // so it is refused until the data is complete.
    if (p.receiveState == HLX_RECEIVE_DATA) {
        return 0;
    }
    p.receiveBuffer = buffer;
    // A null buffer gets size 0 whatever was passed. Incoming game data is then dropped, not
    // stored.
    p.receiveSize = buffer != nullptr ? size : 0;
    p.receiveState = HLX_RECEIVE_HEADER;
    ClearReceive(p);
    return 1;
}

// The period starts at this call, so time already spent in silence does not count. A period of 0
// turns the timeout off.
u32 HLX_SetReceiveTimeout(u32 aid, u32 periodMs)
{
    if (sTransport == nullptr || aid >= HLX_TRANSPORT_PEERS) {
        return 0;
    }
    sTransport->peers[aid].timeoutPeriod = periodMs;
    sTransport->peers[aid].lastReceiveMs = NowMs();
    return 1;
}

u32 HLX_CanSendReliable(u32 aid)
{
    return SendableConnection(aid, HLX_TRANSPORT_GAME_DATA) != nullptr ? 1 : 0;
}

u32 HLX_SendToAidReliable(u32 aid, const u8 *data, u32 length)
{
    return SendReliable(HLX_TRANSPORT_GAME_DATA, aid, data, length);
}

// Returns the AIDs for which the send started. The own AID keeps its bit without a send: bitmap 14
// with own AID 1 and a failure for AID 3 gives 6. The peers share the one data pointer, so it must
// stay valid until the last of them is done.
u32 HLX_FilterAidBitmap(u32 bitmap, const u8 *data, u32 length)
{
    for (u32 aid = 0; aid < HLX_TRANSPORT_PEERS; aid++) {
        if ((bitmap & (1u << aid)) != 0 && !OwnAid(aid) && HLX_SendToAidReliable(aid, data, length) == 0) {
            bitmap &= ~(1u << aid);
        }
    }
    return bitmap;
}

u32 HLX_SendToAidUnreliable(u32 aid, const u8 *data, u32 length)
{
    // Unreliable data has no header and is never split, so the whole of it must fit in one chunk.
    if (sTransport == nullptr || HLXi_IsError() != 0 || aid >= HLX_TRANSPORT_PEERS || HLX_IsConnectedAid(aid) == 0
        || length > sTransport->maxChunkSize || (length > 0 && data == nullptr)) {
        return 0;
    }
    GT2Connection c = HLXi_FindConnectionByAid(aid);
    if (gt2Send(c, data, static_cast<s32>(length), 0) != GT2_SUCCESS) {
        return 0;
    }
    if (sTransport->sendDoneCallback != nullptr) {
        // Called before this function returns, unlike the callback of a long reliable send, which
        // comes from a later step.
        sTransport->sendDoneCallback(length, aid);
    }
    return 1;
}

u32 HLX_FilterAidBitmapUnreliable(u32 bitmap, const u8 *data, u32 length)
{
    for (u32 aid = 0; aid < HLX_TRANSPORT_PEERS; aid++) {
        if ((bitmap & (1u << aid)) != 0 && !OwnAid(aid) && HLX_SendToAidUnreliable(aid, data, length) == 0) {
            bitmap &= ~(1u << aid);
        }
    }
    return bitmap;
}

// The result comes back later through HLX_OnTransportPing and the ping callback. The own AID is
// refused.
u32 HLX_PingAid(u32 aid)
{
    if (sTransport == nullptr || HLXi_IsError() != 0 || aid >= HLX_TRANSPORT_PEERS || OwnAid(aid)) {
        return 0;
    }
    GT2Connection c = HLXi_FindConnectionByAid(aid);
    if (gt2GetConnectionState(c) != GT2_CONNECTED) {
        return 0;
    }
    gt2Ping(c);
    return 1;
}

u32 HLXi_SendSyncMessage(u32 aid, u16 type, const u8 *payload)
{
    if (type < HLX_TRANSPORT_SYNC_REQUEST || type > HLX_TRANSPORT_SYNC_DONE || payload == nullptr) {
        return 0;
    }
    return SendReliable(type, aid, payload, HLX_SYNC_PAYLOAD_SIZE);
}

void HLX_ProcessTransport()
{
    if (sTransport == nullptr) {
        return;
    }
    const u8 *aids = nullptr;
    const u32 count = HLX_ListGroupAids(&aids);
    const u64 now = NowMs();
    // A callback may shut the transport down, so the pointer is tested again before each peer.
    for (u32 i = 0; i < count && sTransport != nullptr; i++) {
        const u32 aid = aids[i];
        if (aid >= HLX_TRANSPORT_PEERS) {
            continue;
        }
        HlxTransportPeer &p = sTransport->peers[aid];
        if (HLX_IsConnectedAid(aid) != 0 && sTransport->timeoutCallback != nullptr && p.timeoutPeriod != 0
            && now - p.lastReceiveMs > p.timeoutPeriod) {
            // Restarting the period first means a silent peer is reported once per period, not at
            // every step.
            p.lastReceiveMs = now;
            sTransport->timeoutCallback(aid);
        }
        // The timeout callback just above may have shut the transport down, which would make the
        // peer record unusable.
        if (sTransport == nullptr || OwnAid(aid) || p.sending == 0) {
            continue;
        }
        GT2Connection c = HLXi_FindConnectionByAid(aid);
        if (c != nullptr) {
            SendChunk(c, aid);
        }
    }
}

// Drops a transfer under way in either direction without calling the send done callback. The
// receive buffer and timeout period are kept, so the AID can be used again without setting them.
void HLX_ResetTransportPeer(u32 aid)
{
    if (sTransport == nullptr || aid >= HLX_TRANSPORT_PEERS) {
        return;
    }
    HlxTransportPeer &p = sTransport->peers[aid];
    p.sentBytes = 0;
    p.receivedBytes = 0;
    p.sendTotal = 0;
    p.receiveTotal = 0;
    p.sending = 0;
    p.sendData = nullptr;
    // A peer that never had a buffer stays in the state where only sync messages are taken.
    if (p.receiveState != HLX_RECEIVE_NO_BUFFER) {
        p.receiveState = HLX_RECEIVE_HEADER;
    }
    p.lastType = 0;
}

void HLX_OnTransportReceived(GT2Connection connection, const u8 *data, s32 length, u32 reliable)
{
    const s32 aid = HLXi_ConnectionAid(connection);
    if (sTransport == nullptr || data == nullptr || length <= 0 || aid < 0
        || aid >= static_cast<s32>(HLX_TRANSPORT_PEERS)) {
        return;
    }
    if (reliable != 0) {
        ReceiveReliable(static_cast<u32>(aid), data, length);
        return;
    }
    HlxTransportPeer &p = sTransport->peers[aid];
    // Unreliable data is not copied into the buffer, but its size still sets the limit. A peer
    // without a buffer receives none.
    if (p.receiveBuffer == nullptr || static_cast<u32>(length) > p.receiveSize) {
        return;
    }
    if (sTransport->receiveCallback != nullptr) {
        // The callback gets the incoming pointer itself, so a reliable receive partly gathered in
        // the buffer is left untouched.
        sTransport->receiveCallback(static_cast<u32>(aid), data, static_cast<u32>(length));
    }
    RenewTimeout(p);
}

void HLX_OnTransportPing(GT2Connection connection, s32 latency)
{
    const s32 aid = HLXi_ConnectionAid(connection);
    // A connection without an AID gives a negative number, and its ping result is dropped.
    if (sTransport != nullptr && sTransport->pingCallback != nullptr && aid >= 0) {
        sTransport->pingCallback(latency, static_cast<u32>(aid));
    }
}

void HLXi_SetSyncHandler(HlxSyncHandler handler)
{
    sSyncHandler = handler;
}

void HLXi_SetTransportClockForTests(u64 (*nowMs)())
{
    // Passing null returns to the system tick.
    sClock = nowMs;
}
