#pragma once
// The peer data transport: what the game exchanges with the group's hosts
// by AID over the transport connections. Reliable sends of any length go as
// an 8-byte header message then chunks of at most maxChunkSize bytes, paced
// by the connection's free send space (the kit's free space minus 519);
// unreliable sends are single datagrams. The game gives each AID a receive
// buffer; the header's types 2-4 carry matchmaking's 4-byte synchronisation
// messages on the same channel. Messages shorter than their header and
// payloads under 4 bytes are dropped with the state kept.
//
// Header (little-endian): length 4, type 2 (1 game data, 2 sync request,
// 3 sync reply, 4 sync done), "DT".
//
// Main thread; the kit's callbacks arrive from inside the control's step.
// Sources: hlx_transport.cpp.
#include "kit/gt2.h"
#include "zul/types.h"

inline constexpr u32 HLX_TRANSPORT_PEERS = 32;
inline constexpr u16 HLX_TRANSPORT_CHUNK = 1465;
inline constexpr s32 HLX_TRANSPORT_RESERVE = 519;
inline constexpr u32 HLX_TRANSPORT_HEADER_SIZE = 8;
inline constexpr u32 HLX_SYNC_PAYLOAD_SIZE = 4;

enum HlxTransportType : u16 {
    HLX_TRANSPORT_GAME_DATA = 1,
    HLX_TRANSPORT_SYNC_REQUEST = 2,
    HLX_TRANSPORT_SYNC_REPLY = 3,
    HLX_TRANSPORT_SYNC_DONE = 4,
};

// 0 no buffer (only sync messages are read), 1 waiting for a header,
// 2 receiving game data, 3 the next message is a sync payload, 4 the next
// message is dropped (the announced data does not fit).
enum HlxReceiveState : u8 {
    HLX_RECEIVE_NO_BUFFER = 0,
    HLX_RECEIVE_HEADER = 1,
    HLX_RECEIVE_DATA = 2,
    HLX_RECEIVE_SYNC = 3,
    HLX_RECEIVE_DROP = 4,
};

using HlxSendDoneCallback = void (*)(u32 length, u32 aid);
using HlxReceiveCallback = void (*)(u32 aid, const u8 *data, u32 length);
using HlxReceiveTimeoutCallback = void (*)(u32 aid);
using HlxPingCallback = void (*)(s32 latency, u32 aid);

struct HlxTransportPeer {
    const u8 *sendData; // the caller's, not copied
    u8 *receiveBuffer;
    u32 receiveSize;
    u32 sentBytes;
    u32 receivedBytes;
    u32 sendTotal;
    u32 receiveTotal;
    u8 sending;
    u8 receiveState;
    u8 savedReceiveState;
    u16 lastType;
    u64 lastReceiveMs;
    u32 timeoutPeriod; // ms, 0 off
};

struct HlxTransportControl {
    HlxTransportPeer peers[HLX_TRANSPORT_PEERS];
    HlxSendDoneCallback sendDoneCallback;
    HlxReceiveCallback receiveCallback;
    HlxReceiveTimeoutCallback timeoutCallback;
    HlxPingCallback pingCallback;
    u16 maxChunkSize;
};

void HLX_InitTransport(HlxTransportControl *transport);
void HLX_ShutdownTransport();
// 0 without the record, else 1.
u32 HLX_SetSendDoneCallback(HlxSendDoneCallback callback);
u32 HLX_SetReceiveCallback(HlxReceiveCallback callback);
u32 HLX_SetReceiveTimeoutCallback(HlxReceiveTimeoutCallback callback);
u32 HLX_SetPingCallback(HlxPingCallback callback);
// 0 without the record or for 0 or more than the kit's message limit.
u32 HLX_SetMaxChunkSize(u16 size);
// 0 while that AID receives game data or for an AID of 32 or more.
u32 HLX_SetReceiveBuffer(u32 aid, u8 *buffer, u32 size);
u32 HLX_SetReceiveTimeout(u32 aid, u32 periodMs);
u32 HLX_CanSendReliable(u32 aid);
// 1 when started (the rest goes on in HLX_ProcessTransport).
u32 HLX_SendToAidReliable(u32 aid, const u8 *data, u32 length);
// The bitmap without the AIDs whose send did not start (own bit unchanged).
u32 HLX_FilterAidBitmap(u32 bitmap, const u8 *data, u32 length);
u32 HLX_SendToAidUnreliable(u32 aid, const u8 *data, u32 length);
u32 HLX_FilterAidBitmapUnreliable(u32 bitmap, const u8 *data, u32 length);
u32 HLX_PingAid(u32 aid);
// Matchmaking's sync messages (types 2-4 with their 4-byte payload).
u32 HLXi_SendSyncMessage(u32 aid, u16 type, const u8 *payload);
void HLX_ProcessTransport();
// An AID of 32 or more changes nothing.
void HLX_ResetTransportPeer(u32 aid);
void HLX_OnTransportReceived(GT2Connection connection, const u8 *data, s32 length, u32 reliable);
void HLX_OnTransportPing(GT2Connection connection, s32 latency);
// Where sync payloads go (matchmaking's handler; null drops them).
using HlxSyncHandler = void (*)(u32 aid, u16 type, const u8 *payload);
void HLXi_SetSyncHandler(HlxSyncHandler handler);
// Millisecond clock for the receive time-outs; null restores the tick.
void HLXi_SetTransportClockForTests(u64 (*nowMs)());
