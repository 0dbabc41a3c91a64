#pragma once
// What the two halves of matchmaking share: the state machine's rules
// (hlx_match.cpp) and the handling of match commands and browser events
// (hlx_match_handle.cpp). Each rule that can raise an error or end matching
// returns 0 when processing must stop.
#include "hlx_match.h"
#include "hlx_match_commands.h"
#include "kit/sb.h"
#include "zul/types.h"

enum HlxMatchState : u32 {
    HLX_MS_IDLE = 0,
    HLX_MS_MEMBER = 1,
    HLX_MS_OWN_LISTING = 2,
    HLX_MS_SEARCH = 3,
    HLX_MS_RESERVING = 4,
    HLX_MS_SEEK_PARTNER = 5,
    HLX_MS_ROUTE = 6,
    HLX_MS_CONNECTING = 7,
    HLX_MS_MEMBER_CANCEL_SYNC = 8,
    HLX_MS_MEMBER_SYNC = 9,
    HLX_MS_SERVER_WAITING = 10,
    HLX_MS_ACCEPTED = 11,
    HLX_MS_CONNECT_NEWCOMER = 12,
    HLX_MS_HANDOVER = 13,
    HLX_MS_CANCEL_SYNC = 14,
    HLX_MS_CANCEL_SYNC_DONE = 15,
    HLX_MS_SYNC = 16,
    HLX_MS_SYNC_DONE = 17,
    HLX_MS_LOST = 18,
    HLX_MS_MIN_COMPLETE = 19,
};

inline constexpr u8 HLX_RESEND_NONE = 255;
inline constexpr u32 HLX_REPLY_TIMEOUT_MS = 6000;
inline constexpr u32 HLX_FRIEND_ROUND_WAIT_MS = 3000;

HlxMatchControl *HLXi_Match();
u64 HLXi_MatchNow();
ServerBrowser HLXi_MatchBrowser();

// Sends a command by the type's carrier; 0 when the send failed (its error
// raised).
u32 HLXi_SendMatchCommand(u8 command, u32 receiverId, u32 ip, u16 port, const u32 *values, u32 count);
u32 HLXi_SendReservationRequest(u32 profileId, u32 wait);
// Asks the next friend (friends type); a round that finds none waits
// 3,000 ms before the next. 0 when a send stopped processing.
u32 HLXi_PickNextFriend(u32 defer, u32 startHere, u32 hint);
u32 HLXi_UpdateServerList(u32 profileId);
void HLXi_RequestReport();
void HLXi_ResetMatch(u32 kind);
u32 HLXi_DropTarget(u32 hint);
u32 HLXi_LoseServer();
u32 HLXi_AbortPendingHost(u32 profileId);
u32 HLXi_RestartMatch(u32 kind);
u32 HLXi_DissolveAndRestart();
u32 HLXi_MoveToNextServer();
void HLXi_EndMatch();
// Frees the browser (after its step when inside a browser callback).
void HLXi_FreeMatchBrowser();
void HLXi_AcceptReservation(u32 profileId, u32 ip, u16 port);
u32 HLXi_ReleaseReservation();
void HLXi_CloseAllMatchHosts();
s32 HLXi_FriendIndexOf(u32 profileId);
u32 HLXi_IsListedMatchFriend(u32 profileId);
u32 HLXi_AreAllMatchFriends(const u32 *profileIds, u32 count);
// The browser's event handler and the friends search's probe.
void HLXi_OnBrowserEvent(ServerBrowser browser, SBCallbackReason reason, SBServer server, void *param);
const HlxFriendProbe *HLXi_MatchFriendProbe();
// Raises a mapped error (class 0: none); 0 when one was raised.
u32 HLXi_RaiseMatchError(u32 errorClass, s32 code);
u32 HLXi_RaisePresenceResult(s32 result);
u32 HLXi_RaiseBrowserResult(SBError result);
