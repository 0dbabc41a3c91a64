#pragma once
// The route between two hosts of a group being formed, and the connection
// over it. The finder (the host that found the other's listing) starts it:
// directly, with command 6 carrying its own address, when both sit behind
// one router or neither needs translating; otherwise through the kit's NAT
// negotiation (kit/natneg.h) with a shared cookie, sent to the listed host
// through the server browser. The listed host then connects to the finder
// over the transport with its profile id in decimal as the message, and the
// finder accepts after checking the address, or that profile id. Each
// connection takes a slot of the connection table with its host's AID;
// the server gives each newcomer the smallest free AID and hands it over to
// the group's hosts one after another (commands 8 and 9).
//
// Datagrams on the transport socket that are not the transport's go to the
// report parser (0xFE 0xFD or '\') or to the negotiation (its magic).
//
// Main thread; the kit calls back from inside the match step. Times are
// the match clock's. Sources: hlx_route.cpp.
#include "kit/gt2.h"
#include "kit/natneg.h"
#include "kit/qr2.h"
#include "kit/sb.h"
#include "zul/types.h"

inline constexpr u32 HLX_NAT_START_ATTEMPTS = 5;
inline constexpr u32 HLX_CONNECT_TIMEOUT_MS = 5000;
inline constexpr u32 HLX_CONNECT_RETRIES = 5;
inline constexpr u64 HLX_NAT_RECHECK_MS = 10000;
inline constexpr s32 HLX_SYNC_WAIT_LATENCY_LIMIT = 131069;

struct HlxNatInfo;

// 0, 2 when command 6 could not be sent, else the negotiation's start
// result (kit/natneg.h).
s32 HLX_StartHostConnection(u32 listed, u32 cookie, SBServer listing);
s32 HLX_BeginNatNegotiation(HlxNatInfo *info);
// The start result's error, raised; 0 when one was raised.
u32 HLXi_RaiseNatStartResult(s32 result);
// The report's negotiation request (a finder's cookie).
void HLX_OnNatRequest(s32 cookie);
void HLX_OnNatNegotiated(NegotiateResult result, GT2Socket socket, const NNPeerAddress *peer, void *info);
// 1 when the datagram went to the report parser or the negotiation.
u32 HLX_OnForeignDatagram(GT2Socket socket, u32 ip, u16 port, const u8 *data, s32 length);
void HLX_OnConnectAttempt(GT2Socket socket, GT2Connection connection, u32 ip, u16 port, s32 latency,
    const u8 *message, s32 length);
void HLX_OnConnected(GT2Connection connection, GT2Result result, const u8 *message, s32 length);
// Command 6 from a finder: the route stands; connect to the address.
u32 HLXi_OnDirectAddress(u32 senderProfileId, u32 ip, u32 port);
// Command 9: the newcomer connected to the host being handed over.
u32 HLXi_OnHostConnected(u32 profileId);
// The server's handover step (after connecting to the newcomer and after
// each command 9); 0 when processing must stop.
u32 HLXi_AdvanceHandover();
// The negotiation step of the match step, and the failed negotiation's
// recheck in states 6 and 11; 0 when processing must stop.
u32 HLXi_ProcessNatNegotiation();
// The smallest AID not held by entries 0..reservedCount.
u8 HLX_NextFreeAid();
// latency / 2, or 65,535 above HLX_SYNC_WAIT_LATENCY_LIMIT ms.
u16 HLXi_SyncWaitOfLatency(s32 latencyMs);
// Who starts the completion synchronisation once the handover finds the
// group complete (state 16 set); null leaves the server waiting in 16.
using HlxCompletionSyncFn = u32 (*)();
void HLXi_SetCompletionSyncStarter(HlxCompletionSyncFn start);
// States 6 and 11: a negotiation that failed over 10,000 ms ago fails again
// as result 1; 0 when processing must stop.
u32 HLXi_RecheckNatFailure();
// Routes the transport socket's foreign datagrams (HLX_OnForeignDatagram).
void HLXi_InstallRoute(GT2Socket socket);
// The report's negotiation-request callback.
QR2NatNegotiateCallback HLXi_NatRequestCallback();
