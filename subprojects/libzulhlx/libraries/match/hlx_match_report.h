#pragma once
// Matchmaking's side of listing and browsing: the keys the local host
// reports on the master server (five reserved ones, ids 50-54, beside 8
// "numplayers" and 10 "maxplayers", and up to 154 game-defined ones in slots
// for ids 100-253), the filters the list updates ask with, the check every
// listed host must pass, its scoring and the weighted choice of a partner,
// and the starts of reporting and of list updates with their retries and
// the error maps of both kit services.
//
// The reported values are read from the match record through the view the
// record registers (HLXi_SetReportedValues); without one nothing is
// reported for the reserved keys.
//
// Main thread; the kit calls back from inside its own steps.
// Sources: hlx_match_report.cpp.
#include "hlx_match_commands.h"
#include "kit/qr2.h"
#include "kit/sb.h"
#include "zul/types.h"

inline constexpr u32 HLX_MATCH_KEY_SLOTS = 154;
inline constexpr u32 HLX_MATCH_KEY_FIRST = 100;
inline constexpr u32 HLX_CALLER_FILTER_LIMIT = 127;
inline constexpr u32 HLX_LIST_FILTER_SIZE = 256;
inline constexpr u32 HLX_LISTED_HOST_LIMIT = 6;
inline constexpr u32 HLX_MATCH_VERSION = 3;

enum HlxReportedKey : u8 {
    HLX_KEY_NUMPLAYERS = 8,
    HLX_KEY_MAXPLAYERS = 10,
    HLX_KEY_PID = 50,
    HLX_KEY_MTYPE = 51,
    HLX_KEY_MRESV = 52,
    HLX_KEY_MVER = 53,
    HLX_KEY_EVAL = 54,
};

// The match record's fields that reporting reads, and the two it writes
// when the master tells the own public address (null: not kept).
struct HlxReportedValues {
    const u8 *reservedCount;
    const u8 *targetCount;
    const s32 *ownProfileId;
    const u8 *type;
    const u32 *reservationHolder;
    u32 *publicIp;
    u16 *publicPort;
};

struct HlxMatchError {
    u32 errorClass;
    s32 code;
};

// Scores a listed host by its list index: 0 or less drops it.
using HlxServerScoreFn = s32 (*)(s32 serverIndex, void *param);

void HLXi_SetReportedValues(const HlxReportedValues *values);

// Key id used, or 0 (null name or value, a used slot of another name, no
// free slot, or no memory for the name, which raises (9, -80001) while a
// match record is registered). The value is read each time the key is reported.
u32 HLX_RegisterIntKey(u32 keyId, const char *name, const s32 *value);
u32 HLX_RegisterStringKey(u32 keyId, const char *name, const char *value);
void HLXi_ClearMatchKeys();
// The reserved names in the kit's key table.
void HLXi_RegisterReservedKeys();
// Ids of the used slots in slot order; their count.
u32 HLXi_GetUserKeyIds(u8 *ids);

// Query-and-report callbacks.
void HLX_ReportServerKey(s32 keyId, QR2Buffer *buffer, void *param);
void HLX_ListReportKeys(QR2KeyType type, QR2KeyBuffer *keys, void *param);
void HLX_OnPublicAddress(u32 ip, u16 port, void *param);
// Reads the commands of a datagram that reached the report port and hands
// each to the handler set below (none: dropped).
void HLX_OnBrowserMessage(const u8 *data, s32 length, void *param);
void HLXi_SetMatchCommandHandler(HlxMatchCommandFn handler, void *param);

// Keeps at most 127 characters of the caller's filter (null forgets it);
// 0 when the copy cannot be allocated.
u32 HLXi_SetCallerFilter(const char *filter);
void HLXi_FreeCallerFilter();
// The anybody search's filter with the caller's appended; out holds
// HLX_LIST_FILTER_SIZE + 1 bytes.
void HLXi_BuildAnybodyFilter(char *out, s32 ownProfileId, u8 targetCount, u8 type);
void HLXi_BuildHostFilter(char *out, u32 profileId);

// Profile id of a valid listed host, 0 for an invalid one.
u32 HLX_CheckServerEntry(SBServer server);
// Removes every listed host that fails the entry check.
void HLXi_RemoveInvalidServers(ServerBrowser browser);
// Scores the listed hosts into "hlx_eval" (anybody: the group's own hosts,
// hostIds, are dropped first); 0 when the score callback dropped hosts and
// none is left, else 1.
u32 HLX_EvaluateServers(ServerBrowser browser, u8 type, const u32 *hostIds, u32 hostCount, HlxServerScoreFn score,
    void *param, u32 sort);
// Moves one of at most six listed hosts to the front by the weights 3, 3,
// 2, 2, 1, 1, with v (0-99) the drawn value.
void HLX_PickWeightedServer(ServerBrowser browser, u32 v);
// Waiting for the own listing: 1 when a listed host has the own public
// address and port (both known).
u32 HLXi_HasOwnListing(ServerBrowser browser, u32 publicIp, u16 publicPort);
// Looking for a known host: drops listed hosts from the front until the
// first has that public address and port; 1 when one is left.
u32 HLXi_SeekListing(ServerBrowser browser, u32 targetIp, u16 targetPort);
s32 HLX_GetServerIntValue(ServerBrowser browser, s32 index, const char *key, s32 fallback);
const char *HLX_GetServerStringValue(ServerBrowser browser, s32 index, const char *key, const char *fallback);

// Browser for the game; null without memory.
ServerBrowser HLXi_CreateBrowser(const char *gameName, const char *secretKey, SBCallback callback, void *param);
// Clears the list and asks for the reported keys (and the user keys when
// asked) through the filter, at most six hosts; tried again while the
// master's name cannot be looked up, five attempts in all.
SBError HLXi_StartListUpdate(ServerBrowser browser, const char *filter, u32 withUserKeys);
// Lists the host with the reporting callbacks above from localPort (0: a
// random one of 49152-65535, another tried when it is taken); tried again
// for a name-lookup failure, five attempts in all.
QR2Result HLXi_StartReportRecord(QR2Record *record, u16 localPort, const char *gameName, const char *secretKey,
    void *param,
    QR2ErrorCallback error, QR2PublicAddressCallback publicAddress, QR2NatNegotiateCallback natRequest,
    QR2ClientMessageCallback clientMessage);

// A list update's deadline: 30 s after it started or after its last event;
// update complete and query errors end it.
inline constexpr u64 HLX_LIST_DEADLINE_MS = 30000;
struct HlxListDeadline {
    u64 at; // ms; 0 none
};
void HLXi_StartListDeadline(HlxListDeadline *deadline, u64 nowMs);
void HLXi_NoteListEvent(HlxListDeadline *deadline, SBCallbackReason reason, u64 nowMs);
// 1 when the browser is still busy past the deadline: error (6, -85010).
u32 HLXi_IsListOverdue(const HlxListDeadline *deadline, SBState state, u64 nowMs);

HlxMatchError HLXi_MapBrowserResult(SBError result);
// base: -64000 logging in, -74000 updating the roster, -84000 matching,
// -94000 otherwise.
HlxMatchError HLXi_MapReportResult(QR2Result result, s32 base);
