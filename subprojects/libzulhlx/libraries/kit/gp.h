#pragma once
// The kit's presence service client and the availability check of a
// game's online service, over one TCP connection each to the presence
// server ([Online] PresenceAddress, or gpSetServerAddress). Lines of tab-separated fields end in '\n':
//   client: available GAME | login TOKEN CHALLENGE PRODUCT | info OP PROFILE
//           | setinfo SELECTOR TEXT | status N TEXT LOCATION | search OP NICK
//           | request PROFILE REASON | accept PROFILE | refuse PROFILE
//           | delete PROFILE | message PROFILE TEXT
//   server: available 0|1|2 | login RESULT PROFILE
//           | info OP RESULT PROFILE NICK | found OP PROFILE | searched OP
//           | buddy PROFILE STATUS TEXT LOCATION | unbuddy PROFILE
//           | request PROFILE REASON | message PROFILE TEXT | error CODE
// Every reply is checked where it is read: a line that does not parse or
// is longer than GP_LINE_LIMIT ends the connection as a server error;
// texts are cut to their fields' sizes and always terminated.
//
// Threads: one connection is used by one thread; callbacks are called
// from inside gpProcess (and gpConnect's completion) only.
// Sources: gp_connection.cpp, gp_available.cpp, kit_line.cpp.
#include "zul/types.h"

enum GpResult : s32 {
    GP_NO_ERROR = 0,
    GP_MEMORY_ERROR = 1,
    GP_PARAMETER_ERROR = 2,
    GP_NETWORK_ERROR = 3,
    GP_SERVER_ERROR = 4,
};

// Error codes the server reports.
inline constexpr s32 GP_ERROR_ALREADY_BUDDY = 0x603;
inline constexpr s32 GP_ERROR_NOT_BUDDY_MESSAGE = 0x901;
inline constexpr s32 GP_ERROR_NOT_BUDDY_DELETE = 0xB01;
inline constexpr s32 GP_INFO_UNIQUE_NICK = 0x705;
inline constexpr s32 GP_SEARCH_MORE = 0x600;
inline constexpr s32 GP_SEARCH_DONE = 0x601;
inline constexpr u32 GP_TEXT_SIZE = 256;
inline constexpr u32 GP_NICK_SIZE = 21;
inline constexpr u32 GP_BUDDY_LIMIT = 64;
inline constexpr u32 GP_LINE_LIMIT = 1024;

enum GpCallbackKind : u32 {
    GP_ERROR = 0,
    GP_RECV_BUDDY_REQUEST = 1,
    GP_RECV_BUDDY_STATUS = 2,
    GP_RECV_BUDDY_MESSAGE = 3,
    GP_CALLBACK_KINDS = 4,
};

enum GpAvailable : s32 {
    GSI_AVAILABLE = 0,
    GSI_UNAVAILABLE = 1,
    GSI_TEMPORARILY_UNAVAILABLE = 2,
    GSI_WAITING = 3,
};

struct GpConnection;

// What a callback of each kind receives as its argument.
struct GpErrorArg {
    GpResult result;
    s32 errorCode;
};
struct GpRequestArg {
    s32 profile;
    char reason[GP_TEXT_SIZE];
};
struct GpStatusArg {
    s32 profile;
    s32 index; // in the buddy list
};
struct GpMessageArg {
    s32 profile;
    char text[GP_TEXT_SIZE];
};
struct GpConnectArg {
    GpResult result;
    s32 profile;
};
struct GpInfoArg {
    GpResult result;
    s32 profile;
    char uniqueNick[GP_NICK_SIZE];
};
struct GpSearchMatch {
    s32 profile;
};
struct GpSearchArg {
    GpResult result;
    u32 count;
    const GpSearchMatch *matches;
    s32 more; // GP_SEARCH_MORE or GP_SEARCH_DONE; a callback may set GP_SEARCH_DONE to stop
};
struct GpBuddyStatus {
    s32 profile;
    s32 status;
    char statusText[GP_TEXT_SIZE];
    char locationText[GP_TEXT_SIZE];
};

using GpCallback = void (*)(GpConnection *connection, void *arg, void *param);

void gpSetServerAddress(const char *host, u16 port);
const char *gpGetServerHost();
u16 gpGetServerPort();

GpResult gpInitialize(GpConnection **connection, s32 productId);
void gpDestroy(GpConnection **connection);
GpResult gpSetCallback(GpConnection *connection, GpCallbackKind kind, GpCallback callback, void *param);
// Non-blocking: the callback gets a GpConnectArg from a later gpProcess.
GpResult gpConnectPreAuthenticated(GpConnection *connection, const char *token, const char *challenge,
    u32 firewall, u32 blocking, GpCallback callback, void *param);
void gpDisconnect(GpConnection *connection);
GpResult gpProcess(GpConnection *connection);
u32 gpIsConnected(const GpConnection *connection);

// The callback gets a GpInfoArg.
GpResult gpGetInfo(GpConnection *connection, s32 profile, GpCallback callback, void *param);
GpResult gpSetInfo(GpConnection *connection, s32 selector, const char *text);
GpResult gpSetStatus(GpConnection *connection, s32 status, const char *statusText, const char *locationText);
GpResult gpGetStatus(const GpConnection *connection, s32 *status, char *statusText, char *locationText);
// The callback gets a GpSearchArg, once per batch of matches.
GpResult gpProfileSearch(GpConnection *connection, const char *uniqueNick, GpCallback callback, void *param);

GpResult gpGetNumBuddies(const GpConnection *connection, s32 *count);
GpResult gpGetBuddyStatus(const GpConnection *connection, s32 index, GpBuddyStatus *status);
// -1 when the profile is no buddy.
s32 gpGetBuddyIndex(const GpConnection *connection, s32 profile);
GpResult gpDeleteBuddy(GpConnection *connection, s32 profile);
GpResult gpSendBuddyRequest(GpConnection *connection, s32 profile, const char *reason);
GpResult gpAuthorizeAdd(GpConnection *connection, s32 profile);
GpResult gpDenyBuddyRequest(GpConnection *connection, s32 profile);
GpResult gpSendBuddyMessage(GpConnection *connection, s32 profile, const char *text);

// The availability check of a game's service: one at a time.
void GSIStartAvailableCheck(const char *gameName);
GpAvailable GSIAvailableCheckThink();
