#pragma once
// The kit's NAT negotiation: two hosts that share a cookie open a route
// between their transport sockets (kit/gt2.h) across address-translating
// routers. Each side tells the negotiation service its cookie and side from
// that socket, learns from the service the other side's address as the
// service saw it, then both ping each other directly until each has heard
// the other, which opens the routers' mappings both ways. The datagrams go
// out through gt2SendRaw; the socket's owner hands back what arrives with
// the negotiation magic through NNProcessData.
//
// Datagram (little-endian): magic FD FC 1E 66 6A B2, version 1, kind,
// cookie (4), side (1: 0 finder, 1 listed host), then by kind:
//   1 init, host to service: nothing more        2 init acknowledged
//   3 partner, service to host: status (0 found, 1 the partner never came),
//     address (4, network order), port (2, big-endian)
//   4 ping, host to host: heard (1 when the sender has heard the other)
// Anything shorter than its kind needs, of another version, cookie or side,
// or from an address other than the partner's is dropped.
//
// Timers: init resent every NN_INIT_RESEND_MS, NN_INIT_TRIES times, then
// result NN_INIT_TIMEOUT; after the acknowledgement the partner is awaited
// NN_PARTNER_WAIT_MS (NN_DEADBEAT_PARTNER); pings every NN_PING_RESEND_MS
// for NN_PING_WAIT_MS (NN_PING_TIMEOUT). A finished negotiation lingers
// NN_LINGER_MS to answer the partner's late pings, then is freed.
//
// One user thread; callbacks run inside NNThink and NNProcessData.
// Sources: natneg.cpp.
#include "kit/gt2.h"
#include "zul/types.h"

inline constexpr u8 NN_MAGIC[6] = { 0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2 };
inline constexpr u8 NN_VERSION = 1;
inline constexpr u16 NN_DEFAULT_PORT = 27901;
inline constexpr u32 NN_INIT_RESEND_MS = 500;
inline constexpr u32 NN_INIT_TRIES = 10;
inline constexpr u32 NN_PARTNER_WAIT_MS = 10000;
inline constexpr u32 NN_PING_RESEND_MS = 200;
inline constexpr u32 NN_PING_WAIT_MS = 5000;
inline constexpr u32 NN_LINGER_MS = 3000;

enum NNKind : u8 {
    NN_KIND_INIT = 1,
    NN_KIND_INIT_ACK = 2,
    NN_KIND_PARTNER = 3,
    NN_KIND_PING = 4,
};

enum NegotiateError : s32 {
    NE_NO_ERROR = 0,
    NE_ALLOC_ERROR = 1,
    NE_SOCKET_ERROR = 2,
    NE_DNS_ERROR = 3,
};

enum NegotiateResult : s32 {
    NN_SUCCESS = 0,
    NN_DEADBEAT_PARTNER = 1,
    NN_INIT_TIMEOUT = 2,
    NN_PING_TIMEOUT = 3,
    NN_UNKNOWN_ERROR = 4,
};

enum NegotiateState : s32 {
    NN_STATE_INIT_SENT = 0,
    NN_STATE_INIT_ACKED = 1,
    NN_STATE_PINGING = 2,
    NN_STATE_FINISHED = 3,
};

// The peer's transport address: ip in network order, port in host order.
struct NNPeerAddress {
    u32 ip;
    u16 port;
};

using NegotiateProgressCallback = void (*)(NegotiateState state, void *userData);
// peer is null unless the result is NN_SUCCESS.
using NegotiateCompletedCallback = void (*)(NegotiateResult result, GT2Socket socket, const NNPeerAddress *peer,
    void *userData);

// Where the negotiation service listens; until set, the master's host
// (kit/qr2.h) on NN_DEFAULT_PORT.
void NNSetServerAddress(const char *host, u16 port);
// A negotiation for the cookie on that side; NE_DNS_ERROR when the
// service's name is unknown, NE_SOCKET_ERROR without a socket or side
// outside 0-1. A negotiation of that cookie and side already running ends
// without its callback and this one starts over.
NegotiateError NNBeginNegotiationWithSocket(GT2Socket socket, s32 cookie, s32 side,
    NegotiateProgressCallback progress, NegotiateCompletedCallback completed, void *userData);
void NNThink();
// Ends the cookie's negotiations without their completion callback.
void NNCancel(s32 cookie);
void NNFreeNegotiateList();
// 1 when the datagram carries the negotiation magic (taken, whatever it
// holds); ip in network order, port in host order.
u32 NNProcessData(const u8 *data, s32 length, u32 ip, u16 port);
u32 NNCountNegotiations();
// Millisecond clock for the timers; null restores the tick.
void NNSetClockForTests(u64 (*nowMs)());
