#pragma once
// The friends-match control: the online library's context once the console
// is on the internet. It owns the presence connection, logs the player in
// (hlx_login.h), starts the four kinds of match (hlx_match.h), keeps the
// group's connection table (hlx_connections.h) and its AID queries, closes
// and drops connections and steps everything once per game frame. States:
// 0 idle, 1 availability check, 2 login, 3 online, 4 roster update,
// 5 matching, 6 connected. One control at a time; the caller owns it.
//
// Main thread; kit callbacks arrive from inside HLX_StepFriendsMatch and
// the close calls. Sources: hlx_friends_match.cpp, hlx_group.cpp.
#include "hlx_connections.h"
#include "hlx_login.h"
#include "hlx_match.h"
#include "hlx_roster.h"
#include "hlx_transport.h"
#include "kit/gp.h"
#include "kit/gt2.h"
#include "zul/types.h"

inline constexpr s32 HLX_PRODUCT_ID = 10727;
inline constexpr char HLX_GAME_NAME[] = "zirbelxwqz";
inline constexpr u32 HLX_SCREEN_NAME_UNITS = 25;
inline constexpr u32 HLX_DEFAULT_BUFFER_SIZE = 8192;

enum HlxFriendsMatchState : u32 {
    HLX_FM_IDLE = 0,
    HLX_FM_AVAILABILITY = 1,
    HLX_FM_LOGIN = 2,
    HLX_FM_ONLINE = 3,
    HLX_FM_ROSTER = 4,
    HLX_FM_MATCHING = 5,
    HLX_FM_CONNECTED = 6,
};

using HlxLoginCallback = void (*)(u32 errorClass, s32 profileId, void *param);
using HlxUpdateServersCallback = void (*)(u32 errorClass, u32 changed, void *param);
using HlxServerMatchCallback = void (*)(u32 errorClass, u32 cancelled, u32 ownSide, u32 server, s32 friendIndex,
    void *param);
using HlxMatchCallback = void (*)(u32 errorClass, u32 cancelled, void *param);
// (error class, closed locally, server side lost, AID, friend index or -1).
using HlxConnectionClosedCallback = void (*)(u32 errorClass, u32 closedLocally, u32 serverLost, u32 aid,
    s32 friendIndex, void *param);

struct HlxFriendsMatchControl {
    GT2Socket transportSocket; // null until first needed, and after a socket error
    GT2ConnectionCallbacks transportCallbacks;
    u32 recvBufferSize;
    u32 sendBufferSize;
    GpConnection *presence;
    void *userRecord;
    u32 state;
    u32 previousState;
    u8 ownAid;
    u8 closingAll;
    u16 screenName[HLX_SCREEN_NAME_UNITS + 1];
    s32 ownProfileId;
    char *gameName;
    char *secretKey;
    HlxLoginCallback loginCallback;
    void *loginParam;
    HlxUpdateServersCallback updateServersCallback;
    void *updateServersParam;
    HlxMatchCallback matchCallback;
    void *matchParam;
    HlxServerMatchCallback serverMatchCallback;
    void *serverMatchParam;
    HlxConnectionClosedCallback connectionClosedCallback;
    void *connectionClosedParam;
    HlxLoginControl login;
    HlxRosterControl roster;
    HlxMatchControl match;
    HlxTransportControl transport;
};

void HLX_SetupFriendsMatch(HlxFriendsMatchControl *control, void *userRecord, s32 productId, const char *gameName,
    const char *secretKey, u32 recvSize, u32 sendSize, u8 *friendList, s32 friendCount);
// 1 when the login started (or failed at once, its callback already
// called); 0 without a name, with an error set or outside state 0.
u32 HLX_BeginLogin(const u16 *screenName, void *unused, HlxLoginCallback callback, void *param);
u32 HLX_StepFriendsMatch();
// 0 with an error set or in states 0, 1, 2 and 4; else the roster update
// starts (state 4) and 1.
u32 HLX_BeginRosterUpdate(void *unused, HlxUpdateServersCallback done, void *doneParam, HlxFriendStatusFn status,
    void *statusParam, HlxFriendDeletedFn deleted, void *deletedParam);
// Only online (state 3) without error, else 0. A friend in server mode
// ("SCN" below "SCM" in its status text) is joined; otherwise the callback
// gets class 11 (no server) or 13 (full) and the control is back online.
u32 HLX_BeginServerJoin(s32 friendIndex, HlxServerMatchCallback callback, void *param, void *newClient,
    void *newClientParam);
// Only online (state 3) without error, else 0: the table is cleared, the
// match starts (state 5) and 1. The group size counts the own host.
u32 HLX_BeginAnybodyMatch(u8 groupSize, const char *filter, HlxMatchCallback callback, void *param,
    HlxEvaluateFn evaluate, void *evaluateParam);
// Without a list the friends are tried in a random order of all indexes.
u32 HLX_BeginFriendsMatch(const u8 *friendIndexes, s32 count, u8 groupSize, u32 distantFriends,
    HlxMatchCallback callback, void *param, HlxEvaluateFn evaluate, void *evaluateParam);
u32 HLX_BeginServerMode(u8 groupSize, HlxServerMatchCallback callback, void *param, HlxNewHostFn newClient,
    void *newClientParam);
// 0 without a control.
u32 HLX_SetClosedCallback(HlxConnectionClosedCallback callback, void *param);
// -1 without control, with an error or outside states 5 and 6. With
// connections: they close (each through the closed callback) and 0; without:
// back online (state 3) and 1.
s32 HLX_CloseAllGracefully();
s32 HLX_DropAllConnections();
// -1 as above, -2 when no connection has the AID, else closed at once and 0.
s32 HLX_DropConnection(u32 aid);
// Closes every AID of the bitmap but the own one; bits of the own AID and of
// AIDs without connection leave the bitmap. 0 when bits remain, -2 when
// none, -1 as above.
s32 HLX_DropConnectionsInBitmap(u32 *bitmap);
u32 HLX_CountGroupHosts();
// The players of the running match (state 6), the own one included, in
// the order of the match table's profile ids; 0 without one.
u32 HLX_GetMatchPlayerCount();
u32 HLX_GetMyAid();
// The group's AIDs (the valid ones in order for the server and client
// types); their number, 0 without control.
u32 HLX_ListGroupAids(const u8 **aids);
u32 HLX_GetConnectedAidBitmap();
u32 HLX_IsConnectedAid(u32 aid);
void HLX_ShutdownFriendsMatch();
u32 HLXi_GetFriendsMatchState();
void HLXi_SetFriendsMatchState(u32 state);
// Maps a kit presence result by the state; returns it.
s32 HLXi_HandlePresenceResult(GpResult result);
// The transport socket on a random local port 49152-65535; 0 when one
// exists, else the kit's result (mapped by HLXi_HandleTransportResult).
s32 HLXi_CreateTransportSocket();
s32 HLXi_HandleTransportResult(GT2Result result);
s32 HLX_GetTransportSocketError();
// The match command of a buddy message ("GPCM" version 3 "v" "MAT"
// command), or null.
const char *HLXi_BuddyCommandOf(const char *text);
HlxFriendsMatchControl *HLXi_GetFriendsMatchControl();
// The control's handlers that matchmaking and the transport call: match
// completion and a transport connection's close.
void HLXi_MatchDone(u32 errorClass, u32 cancelled, u32 ownSide, u32 server, s32 friendIndex, void *param);
void HLXi_TransportClosedCallback(GT2Connection connection, GT2CloseReason reason);
// The slot of the connection whose host has the profile id among the first
// hostLimit hosts, null when none.
GT2Connection *HLXi_FindConnectionByProfileId(u32 profileId, s32 hostLimit);
// Removes the host with the AID from the host table; its profile id or 0.
u32 HLXi_RemoveHostByAid(u32 aid);
// Bits of the AIDs below 32 in the list.
u32 HLXi_AidListToBitmap(const u8 *aids, u32 count);
// Installs the socket's connect-attempt handling.
void HLXi_InstallConnectAttempt(GT2Socket socket);
