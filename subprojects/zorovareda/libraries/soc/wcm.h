#pragma once
// The wireless connection manager: brings the wireless library into
// infrastructure mode, searches for access points channel by channel and
// takes everything down again. Every request checks the phase, issues the
// first wireless-library request and returns at once (3 = accepted); the
// completion handlers run the rest of the chain and end it with exactly one
// notice of the request's kind. The caller lends a 32-byte aligned work
// area of at least 12,848 bytes and keeps it unchanged until WCM_Finish
// succeeds. Calls and handlers run under one recursive manager lock.
//
// The wireless library is reached through a WcmRadio table (the wm library
// by default), so the chains can be driven by their completion records.
//
// Sources: wcm_manager.cpp (phases, requests, completion chains, the
// access-point list, the link level).
#include "sim7/src/wm/wmsp_shared.h"
#include "zul/types.h"

using WcmRadioCallback = void (*)(void *result);

// The wireless-library requests the manager makes; each returns the
// library's request result (2 accepted, 8 busy, others refused).
struct WcmRadio {
    u16 (*init)(void *work, u16 dmaChannel);
    u16 (*finish)();
    u16 (*allowedChannels)();
    u16 (*libraryState)();
    u16 (*setIndication)(WcmRadioCallback callback);
    u16 (*enable)(WcmRadioCallback callback);
    u16 (*disable)(WcmRadioCallback callback);
    u16 (*powerOn)(WcmRadioCallback callback);
    u16 (*powerOff)(WcmRadioCallback callback);
    u16 (*reset)(WcmRadioCallback callback);
    u16 (*startScan)(WcmRadioCallback callback, const WmScanExParam *param);
    u16 (*endScan)(WcmRadioCallback callback);
    u16 (*setLifeTimes)(WcmRadioCallback callback, u16 a, u16 b, u16 c, u16 d);
    u16 (*setOptionFlag)(WcmRadioCallback callback, u16 flag);
    u16 (*setWepKey)(WcmRadioCallback callback, u16 mode, u16 keyIndex, const u8 *keyArea);
    u16 (*connect)(WcmRadioCallback callback, const u8 *bss, u16 flag1, u16 flag2);
    u16 (*startData)(WcmRadioCallback callback, void *buffer, u16 length);
    u16 (*endData)(WcmRadioCallback callback);
    u16 (*disconnect)(WcmRadioCallback callback, u16 aid);
    u16 (*sendData)(WcmRadioCallback callback, const u8 *destination, const u8 *data, u16 length);
};

enum WcmPhase : u32 {
    WCM_PHASE_NONE = 0,
    WCM_PHASE_READY = 1,
    WCM_PHASE_STARTING = 2,
    WCM_PHASE_IDLE = 3,
    WCM_PHASE_CLEANING = 4,
    WCM_PHASE_SEARCH_STARTING = 5,
    WCM_PHASE_SEARCHING = 6,
    WCM_PHASE_SEARCH_ENDING = 7,
    WCM_PHASE_CONNECTING = 8,
    WCM_PHASE_CONNECTED = 9,
    WCM_PHASE_DISCONNECTING = 10,
    WCM_PHASE_ERROR = 11,
    WCM_PHASE_NEEDS_RESET = 12,
    WCM_PHASE_TERMINATING = 13,
};

enum WcmResult : s32 {
    WCM_RESULT_DONE = 0,
    WCM_RESULT_REFUSED = 1,
    WCM_RESULT_IN_PROGRESS = 2,
    WCM_RESULT_ACCEPTED = 3,
    WCM_RESULT_BUSY = 4,
    WCM_RESULT_UNUSABLE = 5,
    WCM_RESULT_TOO_SMALL = 6,
    WCM_RESULT_FATAL = 7,
};

enum WcmNoticeKind : u16 {
    WCM_NOTICE_STARTUP = 1,
    WCM_NOTICE_CLEANUP = 2,
    WCM_NOTICE_SEARCH_BEGUN = 3,
    WCM_NOTICE_SEARCH_ENDED = 4,
    WCM_NOTICE_CONNECT = 5,
    WCM_NOTICE_DISCONNECT = 6,
    WCM_NOTICE_FOUND = 7,
    WCM_NOTICE_TERMINATE = 9,
};

inline constexpr u32 WCM_WORK_SIZE = 12848;
inline constexpr u32 WCM_BSS_SIZE = 192;
inline constexpr u32 WCM_DEFAULT_OPTIONS = 0xAAA082;
inline constexpr u32 WCM_LIST_HEAD_SIZE = 24;
inline constexpr u32 WCM_LIST_ENTRY_SIZE = 216;

struct WcmNotice {
    u16 kind;
    u16 result; // 0 success, 1 not completed, 7 failure
    const u8 *bss;
    u32 parameter;
    u32 line;
};

using WcmNoticeCallback = void (*)(WcmNotice *notice);

struct WcmStartupParams {
    u32 dmaChannel;
    void *apList;
    u32 apListSize;
    u32 listMode; // 1: a full list reuses its oldest entry
};

s32 WCM_Init(void *work, u32 size);
s32 WCM_Finish();
s32 WCM_RequestStartup(const WcmStartupParams *params, WcmNoticeCallback callback);
s32 WCM_RequestCleanup();
struct WcmWepSettings {
    u8 mode;     // 0 none, 1-3 key kinds
    u8 keyIndex; // 0-3
    u8 key[80];
};

s32 WCM_RequestConnect(const u8 *bss, const WcmWepSettings *wep, u32 options);
s32 WCM_RequestDisconnect();
// The SSID of the access point while connected, else null and 0.
const u8 *WCM_GetApNetworkName(u16 *length);
// Both given: begin (or retarget) a search; either missing: end it.
s32 WCM_RequestSearch(const u8 *bssid, const u8 *ssid, u32 options);
s32 WCM_RequestSearchStart(const u8 *bssid, const u8 *ssid, u32 options);
s32 WCM_RequestSearchEnd();
s32 WCM_RequestShutdown();
u32 WCM_GetPhase();
u32 WCM_MergeOptionWord(u32 value);
u16 WCM_SetScanTimePerChannel(u16 milliseconds);
u32 WCM_GetLinkLevel();
const u8 *WCM_GetApBssid();

// The access-point list.
void WCM_ClearApList();
u32 WCM_CountApList();
u8 WCM_HoldApList(u8 hold);
const u8 *WCM_GetApListEntry(u32 index);
u16 WCM_GetApListLinkLevel(u32 index);

// Received data frames: destination and source addresses, payload, length.
using WcmDataFrameHook = void (*)(const u8 *destination, const u8 *source, const u8 *payload, u16 length);
void WCM_SetDataFrameHook(WcmDataFrameHook hook);

// Sends one data frame (the second buffer only when its length is at least
// 1) and waits for its completion: the length sent, -1 without a work
// area, -4 unless connected and not resetting, -5 when the frame is over
// 1,508 bytes, the request is refused, its result is not 0, or no result
// comes within WCM_SEND_WAIT_MS. Senders take turns.
inline constexpr u32 WCM_SEND_FRAME_MAX = 1508;
inline constexpr u32 WCM_SEND_WAIT_MS = 2000;
s32 WCM_SendDataFrame(const u8 *destination, const u8 *data, u32 length);
s32 WCM_SendDataFrameEx(const u8 *destination, const u8 *first, u32 firstLength, const u8 *second, u32 secondLength);
WcmDataFrameHook WCM_GetDataFrameHook();

// Tests on a 192-byte BSS description; each answers 0 for none.
int WCM_IsInfrastructureBss(const u8 *bss);
int WCM_IsAdhocBss(const u8 *bss);
int WCM_IsPrivacyBss(const u8 *bss);
int WCM_IsShortPreambleBss(const u8 *bss);
int WCM_IsLongPreambleBss(const u8 *bss);
int WCM_IsHiddenSsidBss(const u8 *bss);

// Completion handlers (the wireless library calls them with its records).
void WCMi_PowerCallback(void *result);
void WCMi_ScanCallback(void *result);
void WCMi_EndScanCallback(void *result);
void WCMi_ResetCallback(void *result);
void WCMi_ConnectCallback(void *result);
void WCMi_DataCallback(void *result);
void WCMi_EndDataCallback(void *result);
void WCMi_DisconnectCallback(void *result);
void WCMi_SendDataCallback(void *result);

// One received frame's signal byte; the link level averages the last 16.
void WCMi_AddSignalSample(u8 signal);
// The level of the samples taken, whatever the phase.
u32 WCMi_SampledLevel();
// Null restores the wm library.
void WCMi_SetRadio(const WcmRadio *radio);
// Whether the keep-alive alarm is set: from entering phase 9 until leaving it.
bool WCMi_KeepAliveArmed();
// The channel of the scan pass last requested (1-13).
u16 WCMi_ScanChannel();
