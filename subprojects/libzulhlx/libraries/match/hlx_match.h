#pragma once
// Matchmaking: forming a group of up to 32 hosts among players logged in to
// the online service, inside the friends-match control. The record holds
// the group being formed (type, counts and the host table: index 0 the
// group's server, then the other hosts in the order they joined, each with
// its profile id, addresses and AID), the four match starts, the states
// 0-19 with their per-state timers, the resets, restart and loss rules,
// completion, cancel, failure and the per-frame step that drives reporting
// (query-and-report), the server browser and the transport socket.
// Reservations travel as match commands (hlx_match_commands.h), listings
// and partner choice are in hlx_match_report.h and hlx_match_friends.h.
// The route to a reserved partner, its connection and the newcomer's
// handover are in hlx_route.h; options and synchronisation in
// hlx_options.h and hlx_sync.h.
//
// Times are milliseconds of HLXi_NowMs (settable for tests).
// Main thread; the kit calls back from inside the step.
// Sources: hlx_match.cpp, hlx_match_handle.cpp.
#include "kit/gp.h"
#include "kit/gt2.h"
#include "zul/types.h"

inline constexpr u32 HLX_MAX_HOSTS = 32;
inline constexpr u32 HLX_FRIEND_ORDER_SIZE = 64;

enum HlxMatchType : u8 {
    HLX_MATCH_ANYBODY = 0,
    HLX_MATCH_FRIENDS = 1,
    HLX_MATCH_SERVER = 2,
    HLX_MATCH_CLIENT = 3,
};

// (error class, cancelled, own side, server, friend index, param).
using HlxMatchDoneFn = void (*)(u32 errorClass, u32 cancelled, u32 ownSide, u32 server, s32 friendIndex,
    void *param);
using HlxNewHostFn = void (*)(s32 friendIndex, void *param);
using HlxEvaluateFn = s32 (*)(s32 serverIndex, void *param);
using HlxStopFn = void (*)(void *param);

// The command that may need sending again: 255 none.
struct HlxMatchResend {
    u8 command;
    u8 count;
    u16 port;
    u32 ip;
    u32 values[HLX_MAX_HOSTS];
    u32 receiverId;
    u32 valueCount;
    u64 tick;
};

// The route's negotiation (hlx_route.h).
struct HlxNatInfo {
    u8 initiator;  // 1 on the listed host, which connects
    u8 retryCount; // finder: negotiations restarted after a time-out
    u16 port;      // finder: the listed host's public port
    u32 ip;        // finder: the listed host's public address
    u32 cookie;    // 0 none in progress
};

struct HlxMatchServerList {
    u32 count;
    u32 ids[HLX_MAX_HOSTS];
};

struct HlxMatchControl {
    GpConnection **presenceRef;
    GT2Socket *socketRef;
    const GT2ConnectionCallbacks *callbacksRef;
    u8 connectRetryCount;
    u8 hostCount; // transport connections to other hosts
    u8 serverClientValidCount;
    void *reportHandle; // the report record; null when not reporting
    u8 reservedCount;
    u8 type;
    u8 targetCount;
    u8 reservationLocked;
    u8 reportShutdownPending;
    u16 publicPort;
    u32 publicIp;
    u32 reservationHolder;
    u32 hostIps[HLX_MAX_HOSTS];
    u16 hostPorts[HLX_MAX_HOSTS];
    void *browser;
    s32 browserRefreshRequest; // 1 after 1,000 ms, 2 after 3,000 ms
    u64 browserRefreshTick;
    u32 profileIds[HLX_MAX_HOSTS];
    u64 browserDeadline; // 0 none
    u8 natRetryCount;
    u8 natFailureCount;
    u16 cookieRandom;
    u32 lastCookie;
    HlxNatInfo natInfo;
    u64 natFailedTick;
    u64 natDoneTick;
    u32 state; // 0 not matching
    u8 handoverIndex;
    u8 friendCursor;
    u8 distantFriends;
    u8 busyRetryCount;
    u8 closeMode;
    u8 cancelling;
    u8 clientRetryCount;
    u8 pollCount;
    u8 stopRequested;
    u16 targetPort;
    u32 targetIp;
    u32 requestPending;
    u64 requestTick;
    u32 replyTimeout; // ms; 0 not waiting
    u64 replyWaitTick;
    u32 friendAckBitmap;
    u64 lostTick;
    u64 pollTick;
    s32 ownProfileId;
    s32 targetProfileId;
    u32 nextServerProfileId;
    u32 closingProfileId;
    // The completion and cancel synchronisations (hlx_sync.h); syncWait
    // starts as a host's first accepted connection's latency / 2.
    u8 syncRetryCount;
    u8 cancelSyncRetryCount;
    u16 syncWait;       // ms the server waits after the last sync message
    u16 cancelSyncWait; // ms the server waits after the last cancel message
    u32 syncAckBitmap;
    u32 cancelAckBitmap;
    u64 syncSendTick;
    u64 cancelSendTick;
    u32 hostConnIps[HLX_MAX_HOSTS];
    u16 hostConnPorts[HLX_MAX_HOSTS];
    u8 aids[HLX_MAX_HOSTS];
    u32 validAidBitmap;
    const char *gameNameRef;
    const char *secretKeyRef;
    u8 *friendList;
    s32 friendListLength;
    u8 friendOrder[HLX_FRIEND_ORDER_SIZE];
    s32 friendOrderCount;
    HlxMatchServerList serverList;
    HlxMatchResend resend;
    HlxMatchDoneFn matchCallback;
    void *matchParam;
    HlxNewHostFn newHostCallback;
    void *newHostParam;
    HlxEvaluateFn evaluateCallback;
    void *evaluateParam;
    HlxStopFn stopCallback;
    void *stopParam;
};

struct HlxFriendProbe;

void HLX_InitMatch(HlxMatchControl *match, GpConnection **presenceRef, GT2Socket *socketRef,
    const GT2ConnectionCallbacks *callbacksRef, const char *gameName, const char *secretKey, u8 *friendList,
    s32 friendListLength);
void HLX_ShutdownMatch();
HlxMatchControl *HLXi_GetMatchControl();
// The group size counts the other hosts (targetCount). The caller's filter
// is cut to 127 characters.
void HLX_StartAnybodyMatch(u8 targetCount, const char *filter, HlxMatchDoneFn done, void *param,
    HlxEvaluateFn evaluate, void *evaluateParam);
void HLX_StartFriendsMatch(const u8 *order, s32 count, u8 targetCount, u32 distantFriends, HlxMatchDoneFn done,
    void *param, HlxEvaluateFn evaluate, void *evaluateParam);
void HLX_StartMatchServer(u8 targetCount, HlxMatchDoneFn done, void *param, HlxNewHostFn newHost,
    void *newHostParam);
void HLX_JoinMatchServer(s32 serverProfileId, HlxMatchDoneFn done, void *param, HlxNewHostFn newHost,
    void *newHostParam);
// 1 when a cancel started (it ends at once, the match callback telling the
// cancel); 0 with an error, without a record, outside control state 5 or
// while a cancel runs.
u32 HLX_CancelMatch();
// Server type in control state 5 or 6 without error: 1 and the callback
// once the server waits for clients again; else 0.
u32 HLX_StopAcceptingClients(HlxStopFn callback, void *param);
// One frame; full 0 keeps only reporting and the transport socket alive.
void HLX_ProcessMatch(u32 full);
u32 HLX_GetMatchState();
// -1 (all bits) without a match control.
u32 HLX_GetMatchType();
// Closes every host, records the error, sets presence status 1, reports it
// and ends matching; nothing for class 0 or without a record.
void HLX_FailMatch(u32 errorClass, s32 code);
// Server type: presence status 6 with "/SCM/<target+1>/SCN/<hosts+1>/VER/3";
// the presence result, 0 for other types.
s32 HLX_ReportServerStatus();
void HLX_ReleaseNatNegotiation();
// Not in the server type: reservedCount and targetCount 0 and a
// state-changed report.
void HLX_ResetReportedCounts();
// serverClientValidCount = set bits of validAidBitmap - 1 (0 when none).
void HLX_RecountValidHosts();
// 1 when matchmaking took the close of the host with that profile id.
u32 HLX_OnHostClosed(u32 errorClass, s32 code, u32 profileId);
// The server side's hook for a client that left after completion.
void HLX_OnServerHostClosed(u32 profileId);
// A match command of a buddy message (the text after "MAT").
void HLX_ParseBuddyCommand(s32 senderProfileId, const char *command);
u32 HLXi_CountBuddyCommandsForTests();
// One match command from a peer; one whose values do not fit its kind or
// the host tables (HLXi_IsUsableCommand) is ignored. 0 when processing must
// stop (an error was raised or matching ended), else 1.
u32 HLX_HandleMatchCommand(u8 command, u32 senderProfileId, u32 senderIp, u16 senderPort, const u32 *values,
    u32 valueCount);

// Lists the host on the master for the profile id; 0 when listed (or
// already), else the kit's result, its error raised by the control's state.
s32 HLX_StartReporting(s32 profileId);
void HLX_StartServerJoin(s32 serverProfileId);
// What the friends search knows of friends (null: the roster and presence).
void HLXi_SetFriendProbeForTests(const HlxFriendProbe *probe);
// Shuts the report record down once matching ended (the control's step).
void HLXi_ShutdownReportingIfPending();
// Sees every match command sent (null: none).
using HlxMatchSendObserver = void (*)(u8 command, u32 receiverProfileId, const u32 *values, u32 valueCount,
    void *param);
void HLXi_SetMatchSendObserverForTests(HlxMatchSendObserver observer, void *param);
