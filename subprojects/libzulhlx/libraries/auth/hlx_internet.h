#pragma once
// The online library's connect-to-internet front: one caller-owned
// context drives the access-point connection (hlx_ap.h) and, after a first
// failure, the fallback search for the service's own access points; the
// game polls it once a frame until it is done, then reads the status (4
// online). It also answers the link queries (link level, the joined access
// point's record, dropped packets) and runs the connection test on its own.
// Failures go to the error register (hlx_error.h): class 9 -50199 when the
// machine cannot start or fails early, class 5 with the machine's code
// when it fails, class 5 -(54000 + kind) when a link that was up is lost
// (status 7; status 6 is never entered), class 8 -(54100 + result) for a
// failed connection test.
//
// Main thread only; the machine's own threads run beneath it. The library
// keeps one pointer to the installed context.
//
// Sources: src/hlx_internet.cpp.
#include "zul/types.h"

enum HlxInternetStatus : u16 {
    HLX_INTERNET_NONE = 0,
    HLX_INTERNET_INITIALISED = 1,
    HLX_INTERNET_CONNECTING = 2,
    HLX_INTERNET_RESULT_PENDING = 3,
    HLX_INTERNET_CONNECTED = 4,
    HLX_INTERNET_CLEANUP_REQUESTED = 5,
    HLX_INTERNET_LINK_LOST = 6,
    HLX_INTERNET_FAILED = 7,
    HLX_INTERNET_FAILED_FATALLY = 8,
};

enum HlxFallbackPhase : u32 {
    HLX_FALLBACK_NONE = 0,
    HLX_FALLBACK_SCANNING = 1,
    HLX_FALLBACK_FOUND = 2,
    HLX_FALLBACK_NOTHING = 3,
    HLX_FALLBACK_REPORTED = 4,
};

struct HlxFallbackAp {
    char ssid[32];
    u8 key[32];
    u32 keyType;
};
static_assert(sizeof(HlxFallbackAp) == 68);

// Owned by the caller; zeroed by HLX_InitInternetConnect.
struct HlxInternetConnect {
    s32 apResult; // 0 while the machine works; its result once done; -1 fallback failed
    u16 status;   // HlxInternetStatus
    u16 connectedOnce;
    u16 connectMode;
    u16 connectOption;
    u8 final; // a failure now is the last word
    u8 reserved[3];
    u32 fallbackPhase; // HlxFallbackPhase
    HlxFallbackAp fallbackAp;
    u8 fallbackApId[12];
};
static_assert(sizeof(HlxInternetConnect) == 100);

// The joined access point as HLX_GetApInfo reports it (60 bytes).
struct HlxApInfoRecord {
    u32 kind;  // 0-98, 99 when unknown
    u32 digit; // of the spot information, 255 when none
    char spotInfo[9];
    u8 zero;
    char ssid[33]; // kinds 0-2 only
    u8 bssid[6];
    u8 pad[3];
};
static_assert(sizeof(HlxApInfoRecord) == 60);

inline constexpr u32 HLX_CONNECT_GAME_MODE = 2;
inline constexpr u32 HLX_CONNECT_DEFAULT_MODE = 3;
inline constexpr u32 HLX_CONNECT_PRIORITY = 20;
inline constexpr s32 HLX_CONNECT_ERROR_START = -50199;

// Nothing when a context is installed already.
void HLX_InitInternetConnect(HlxInternetConnect *context, u32 mode, u32 ignored, u32 priority);
void HLX_InitInternetConnectDefault(HlxInternetConnect *context);
void HLX_ConnectInternetAsync();
// The connect towards one access point (its SSID, key and key type, spot
// information or null); the status, or 2 once handed to the machine.
s32 HLX_ConnectToAccessPointAsync(const char *ssid, const u8 *key, u32 keyType, const u8 *apId, u32 length);
void HLX_ProcessInternetConnect();
// 0 no context, 1 not started, 2 busy, 4 connected, 7 failed, 8 fatal.
u32 HLX_GetInternetConnectStatus();
// What the status reads while no connect context exists (none by default):
// for callers on a host network that need no access point.
void HLXi_SetInternetConnectStatus(u32 status);
// 0 until the machine has a result; then 1 when that is final.
u32 HLX_IsInternetConnectDone();
// Blocks in 10 ms sleeps until the machine is torn down.
void HLX_CleanupInternetConnect();
// 1 once torn down and dropped (or with no context); 0 while it runs or
// after a fatal failure.
u32 HLX_CleanupInternetConnectAsync();
u32 HLX_IsLinkLost();
// One connect step; 1 (and class 8) only in status 6.
u32 HLXi_CheckLinkLost();

// 0-3 from the connection manager; 0 when not connected.
u32 HLX_GetLinkLevel();
// 1 and the record when connected; else 0 with kind 0 and digit 255.
u32 HLX_GetApInfo(HlxApInfoRecord *record);
u32 HLX_GetDroppedPacketCount();
u32 HLX_CheckServiceAccessPoint(const u8 *ssid, u32 length);
void HLX_EnableConnectionTestShortcut(u32 flag);

// Only when connected: 1 once the test runs, else 0.
u32 HLX_StartConnectionTest(u32 option);
// 0 not started, 1 running, 2 passed, 3 failed (the test is cleaned up at 2 and 3).
u32 HLX_ProcessConnectionTest();

// Tests: the clean-up's 10 ms sleep (null: slept).
void HLXi_InternetSetSleepForTests(void (*sleep)(u32 milliseconds));
