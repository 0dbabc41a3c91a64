#pragma once
// Account authentication: signs the console in at the online service's
// authentication service over one HlxHttpRequest of the caller's. Without
// an account yet it creates one ("acctcreate"), else it logs in; the reply
// gives a token, the locator, a challenge, the server's date and a cookie,
// and its "Date" header sets the server clock (hlx_server_clock.h). A
// created account makes the identity's provisional user id the stored one
// in firmware.bin; nothing else writes there. Refused or unreadable
// replies are tried three times, transport failures four, 5 s apart; an
// abort ends a pause within 100 ms.
//
// Threads: the caller starts, polls, reads, aborts and cleans up; the work
// runs on "HLXi_Auth_Thread" and the request's worker. The state is read
// under the auth lock; the result is read once the state is final. No line
// it prints holds the user id, the password, the token or the cookie.
//
// Sources: src/hlx_auth.cpp (context, thread, reply handling),
// src/hlx_auth_form.cpp (device record and form fields).
#include "auth/hlx_auth_http.h"
#include "base/hlx_identity.h"
#include "zul/types.h"

inline constexpr u32 HLX_AUTH_SCREEN_NAME_UNITS = 20;
inline constexpr u32 HLX_AUTH_GSBRCD_LENGTH = 11;
inline constexpr u32 HLX_AUTH_REPLY_SIZE = 4096;
inline constexpr s32 HLX_AUTH_TIMEOUT_MS = 20'000;
inline constexpr u32 HLX_AUTH_RETRY_PAUSE_MS = 5000;

enum HlxAuthState : s32 {
    HLX_AUTH_RUNNING = 0,
    HLX_AUTH_NO_WORK_AREA = 2,
    HLX_AUTH_BUILD_FAILED = 4,
    HLX_AUTH_NOT_RESOLVED = 9,
    HLX_AUTH_NOT_REACHED = 13,
    HLX_AUTH_UNUSABLE_REPLY = 14,
    HLX_AUTH_NOT_STORED = 15,
    HLX_AUTH_REFUSED_104 = 16,
    HLX_AUTH_REFUSED_108 = 17,
    HLX_AUTH_REFUSED = 18,
    HLX_AUTH_ABORTED = 20,
    HLX_AUTH_DONE = 21,
    HLX_AUTH_NO_CONTEXT = 22,
};

// Results of HLXi_AuthStart and the form builders.
enum : u32 {
    HLX_AUTH_STARTED = 0,
    HLX_AUTH_BUSY = 2,
    HLX_AUTH_NO_REQUEST = 4,
    HLX_AUTH_NO_DEVICE_RECORD = 5,
    HLX_AUTH_FIELD_FAILED = 8,
};

struct HlxAuthParams {
    const u16 *screenName; // zero-terminated; the first 20 units are sent
    const char *gsbrcd;    // the first 11 characters are sent; null: empty
    HlxHttpAllocFn allocate;
    HlxHttpFreeFn free;
};

struct HlxAuthResult {
    s32 code; // 20,000 + return code, its negation after a refusal, or -20100
    char returncd[4];
    char datetime[15];
    char locator[51];
    char token[301];
    char challenge[9];
    char cookie[65];
};

// The device description sent with every request, each field a
// zero-terminated text.
struct HlxAuthDeviceRecord {
    char userid[14];
    char passwd[7];
    char gamecd[5];
    char makercd[3];
    char unitcd[2];
    char macadr[13];
    char lang[3];
    char birth[5];
    char devtime[13];
    char bssid[13];
    char ssid[33];
    char apinfo[15];
    u16 devname[11];
};
static_assert(sizeof(HlxAuthDeviceRecord) == 148);

// Until it is set, the [Online] AuthUrl; empty (its default) names no
// host, and requests then end as not resolved.
void HLXi_AuthSetUrl(const char *url);
const char *HLXi_AuthGetUrl();
u32 HLXi_AuthStart(const HlxAuthParams *params, HlxHttpRequest *request);
s32 HLXi_AuthGetState();
// Without a context the record is all zero; a code outside the online
// service's ranges reads as -20998.
void HLXi_AuthGetResult(HlxAuthResult *result);
u32 HLXi_AuthAbort();
void HLXi_AuthJoin();
// Aborts a running thread first.
void HLXi_AuthCleanup();

// Prepares, fills, finishes and starts the running sign-in's request,
// reading the login record again when reread is 1: 0, or 4.
u32 HLXi_AuthBuildRequest(u32 reread);

// The login record (the stored identity) that the forms carry; read again
// by the first request, every retry but those after return code 104, and
// the device record reader.
void HLXi_AuthReadLoginRecord();
HlxIdentity *HLXi_AuthLoginRecord();

// Form builders, shared with the connection test and the locator.
u32 HLXi_AuthAddLoginFields(HlxHttpRequest *request, const char *gsbrcd, const u16 *screenName);
// 1, or 0 when the clock cannot be read.
u32 HLXi_AuthReadDeviceRecord(HlxAuthDeviceRecord *record);
u32 HLXi_AuthMakeDeviceRecord(HlxAuthDeviceRecord *record, const HlxIdentity *login);
// 1, or 0 when adding a field or header failed.
u32 HLXi_AuthAddDeviceFields(HlxHttpRequest *request, const HlxAuthDeviceRecord *record, u32 withSsid);

// 1 when a 29-character RFC 1123 date set the server clock.
u32 HLXi_AuthSyncClock(const char *date);

// Tests: the pause between attempts and each request's timeout (0: the
// defaults).
void HLXi_AuthSetTimingsForTests(u32 pauseMs, s32 timeoutMs);
