#pragma once
// The kit's server browser: fetches from the master server the listings of
// one game that pass a filter, with the keys asked for, and relays messages
// and negotiation cookies through the master to a listed host's report port
// (kit/qr2.h). It speaks lines of tab-separated fields over TCP:
//   to the master:  "list" game limit keys(comma-separated) filter
//                   "msg" ip port data(hex)   "cookie" ip port cookie
//   from it:        "me" ip   "server" publicIp publicPort privateIp
//                   privatePort then name and value pairs   "end"
//                   "error" text
// A list reply is checked as it arrives: a line over 2,048 bytes, a reply
// cut before "end" or an "error" line ends the update with a query error
// (event 5); a server line with a bad address is dropped; listings past the
// limit and keys past 64 a listing are ignored. The connection is kept after
// an update for relays. The browser must not be freed from its callback.
//
// One user thread. Sources: sb.cpp.
#include "zul/types.h"

enum SBError : s32 {
    SB_NO_ERROR = 0,
    SB_SOCKET_ERROR = 1,
    SB_DNS_ERROR = 2,
    SB_CONNECT_ERROR = 3,
    SB_DATA_ERROR = 4,
    SB_MEMORY_ERROR = 5,
    SB_LIST_FULL = 6,
};

enum SBState : s32 {
    SB_DISCONNECTED = 0,
    SB_LISTING = 1,
    SB_QUERYING = 2,
    SB_CONNECTED = 3,
};

enum SBCallbackReason : s32 {
    SB_SERVER_ADDED = 1,
    SB_SERVER_UPDATED = 2,
    SB_SERVER_DELETED = 3,
    SB_UPDATE_COMPLETE = 4,
    SB_QUERY_ERROR = 5,
};

enum SBCompareMode : s32 {
    SB_COMPARE_INT = 0,
    SB_COMPARE_STRING = 1,
};

inline constexpr u32 SB_FILTER_LIMIT = 256;
inline constexpr u32 SB_KEY_LIST_LIMIT = 254;

struct ServerBrowserData;
using ServerBrowser = ServerBrowserData *;
struct SBServerData;
using SBServer = SBServerData *;
using SBCallback = void (*)(ServerBrowser browser, SBCallbackReason reason, SBServer server, void *instance);

// Null when out of memory. The master is the one of qr2SetMasterAddress.
ServerBrowser ServerBrowserNew(const char *queryForGame, const char *queryFromGame, const char *secretKey,
    s32 fromVersion, s32 maxConcurrentQueries, s32 queryVersion, s32 lanBrowse, SBCallback callback, void *instance);
void ServerBrowserFree(ServerBrowser browser);
SBError ServerBrowserThink(ServerBrowser browser);
SBState ServerBrowserState(ServerBrowser browser);
void ServerBrowserClear(ServerBrowser browser);
// Starts an update (any running one is dropped); key ids are named by the
// key table of kit/qr2.h, the list cut at 254 characters and the filter at
// 256. SB_DNS_ERROR when the master's name is unknown.
SBError ServerBrowserLimitUpdate(ServerBrowser browser, s32 async, s32 disconnectOnComplete, const u8 *keys,
    s32 keyCount, const char *filter, s32 limit);
s32 ServerBrowserCount(ServerBrowser browser);
// Null past the end.
SBServer ServerBrowserGetServer(ServerBrowser browser, s32 index);
void ServerBrowserRemoveServer(ServerBrowser browser, SBServer server);
void ServerBrowserSort(ServerBrowser browser, s32 ascending, const char *key, SBCompareMode mode);
// The browser's own address as the master saw it (network order), 0 before.
u32 ServerBrowserGetMyPublicIPAddr(ServerBrowser browser);
SBError ServerBrowserSendMessageToServer(ServerBrowser browser, const char *ip, u16 port, const u8 *data,
    s32 length);
SBError ServerBrowserSendNatNegotiateCookieToServer(ServerBrowser browser, const char *ip, u16 port, s32 cookie);

const char *SBServerGetStringValue(SBServer server, const char *key, const char *fallback);
// The value read as a decimal integer; the fallback when missing.
s32 SBServerGetIntValue(SBServer server, const char *key, s32 fallback);
void SBServerSetIntValue(SBServer server, const char *key, s32 value);
u32 SBServerGetPublicInetAddress(SBServer server);
u16 SBServerGetPublicQueryPort(SBServer server);
u32 SBServerHasPrivateAddress(SBServer server);
u32 SBServerGetPrivateInetAddress(SBServer server);
u16 SBServerGetPrivateQueryPort(SBServer server);
