#pragma once
// Matchmaking as the friends-match control sees it: the record of the group
// being formed (its type, counts and host table: index 0 the group's server,
// then the other hosts in the order they joined, each with its profile id
// and AID), the starts of the four match types, completion and failure
// reports, the per-frame step and the hooks the control's closed handling
// calls. Forming groups (reservations, listing, route negotiation) is not
// here yet: a start records the type and target and enters the type's
// first state; the step keeps the transport socket alive; the reporting and
// server-join starts are empty.
//
// Main thread. Sources: hlx_match.cpp.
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

struct HlxMatchControl {
    GpConnection **presenceRef;
    GT2Socket *socketRef;
    const GT2ConnectionCallbacks *callbacksRef;
    u8 hostCount; // transport connections to other hosts
    u8 serverClientValidCount;
    void *reportHandle;
    u8 reservedCount;
    u8 type;
    u8 targetCount;
    u8 reportShutdownPending;
    void *browser;
    u32 profileIds[HLX_MAX_HOSTS];
    u8 aids[HLX_MAX_HOSTS];
    u32 validAidBitmap;
    u32 state; // 0 not matching
    s32 ownProfileId;
    u8 distantFriends;
    u8 friendOrder[HLX_FRIEND_ORDER_SIZE];
    s32 friendOrderCount;
    const char *gameNameRef;
    const char *secretKeyRef;
    u8 *friendList;
    s32 friendListLength;
    HlxMatchDoneFn matchCallback;
    void *matchParam;
    HlxNewHostFn newHostCallback;
    void *newHostParam;
    HlxEvaluateFn evaluateCallback;
    void *evaluateParam;
};

void HLX_InitMatch(HlxMatchControl *match, GpConnection **presenceRef, GT2Socket *socketRef,
    const GT2ConnectionCallbacks *callbacksRef, const char *gameName, const char *secretKey, u8 *friendList,
    s32 friendListLength);
void HLX_ShutdownMatch();
HlxMatchControl *HLXi_GetMatchControl();
void HLX_StartAnybodyMatch(u8 targetCount, const char *filter, HlxMatchDoneFn done, void *param,
    HlxEvaluateFn evaluate, void *evaluateParam);
void HLX_StartFriendsMatch(const u8 *order, s32 count, u8 targetCount, u32 distantFriends, HlxMatchDoneFn done,
    void *param, HlxEvaluateFn evaluate, void *evaluateParam);
void HLX_StartMatchServer(u8 targetCount, HlxMatchDoneFn done, void *param, HlxNewHostFn newHost,
    void *newHostParam);
// One frame; full 0 keeps only the transport socket (and reporting) alive.
void HLX_ProcessMatch(u32 full);
u32 HLX_GetMatchState();
// -1 (all bits) without a match control.
u32 HLX_GetMatchType();
// Records the error, sets presence status 1, reports it and ends matching.
void HLX_FailMatch(u32 errorClass, s32 code);
// Server type: presence status 6 with "/SCM/<target+1>/SCN/<hosts+1>/VER/3";
// the presence result, 0 for other types.
s32 HLX_ReportServerStatus();
void HLX_ReleaseNatNegotiation();
void HLX_ResetReportedCounts();
// serverClientValidCount = set bits of validAidBitmap - 1 (0 when none).
void HLX_RecountValidHosts();
// 1 when matchmaking took the close of the host with that profile id.
u32 HLX_OnHostClosed(u32 errorClass, s32 code, u32 profileId);
// The server side's hook for a host that left before it was valid.
void HLX_OnServerHostClosed(u32 profileId);
// A match command of a buddy message (the text after "MAT").
void HLX_ParseBuddyCommand(s32 senderProfileId, const char *command);
u32 HLXi_CountBuddyCommandsForTests();

void HLX_StartReporting(s32 profileId);
void HLX_StartServerJoin(s32 serverProfileId);
