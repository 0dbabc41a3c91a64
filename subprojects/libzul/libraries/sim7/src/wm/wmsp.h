#pragma once
// The emulated wireless co-processor. Requests that the wireless library
// posts with inter-processor tag 10 queue here (32 at most) and run one at
// a time on the thread "WMSP_RequestThread"; their results, and the
// indications that the network transport and the host frame report, are
// written into the game's one result buffer and sent back with tag 10.
// One result is in flight at a time: a producer takes the co-processor lock
// and waits until the game side has finished with the previous result.
//
// The co-processor lives below the host: it reaches the inter-processor
// channel, its thread, the clock and the transport only through the table
// of operations handed to WMSP_Start.
//
// Sources: wmsp_system.cpp (start, request thread, result channel, status
// operations), wmsp_request.cpp (the request handlers), wmsp_indicate.cpp
// (indications). Shared formats: wmsp_shared.h.
#include "sim7/src/wm/wmsp_shared.h"
#include "zul/types.h"

enum WmspIndicationKind : u32 {
    WMSP_IND_CHILD_JOINED = 0,
    WMSP_IND_DISCONNECTED = 2,
    WMSP_IND_MP_DATA = 3,
};

// What the transport hands to the indication entry.
struct WmspIndication {
    u32 kind;
    u16 aid;
    u8 port;
    u8 pad;
    const u8 *data;   // identity block (kind 0) or the data bytes (kind 3)
    u32 length;
    u32 zero;
};
static_assert(sizeof(WmspIndication) == 24);

using WmspPxiHandler = void (*)(u32 tag, u64 data, u32 word);
using WmspIndicationEntry = void (*)(const WmspIndication *indication);
using WmspBeaconEntry = void (*)();

// The host services and transport operations the co-processor uses. Every
// member must be set.
struct WmspHost {
    s32 (*sendToMain)(u32 tag, u64 data, u32 word);    // 0 when queued
    void (*setRequestHandler)(u32 tag, WmspPxiHandler handler);
    void (*startThread)(int (*entry)(void *data), const char *name, void *data);
    u64 (*getTick)();
    // This console's MAC address (6 bytes).
    void (*getOwnMac)(u8 *out);
    void (*setIndicationEntry)(WmspIndicationEntry entry);
    void (*setBeaconEntry)(WmspBeaconEntry entry);
    void (*setParentInfo)(u32 groupId, u32 instanceId, const void *gameInfo, s32 length);
    void (*setMPState)(s32 state);
    s32 (*listParents)(u8 *out, s32 capacity);
    // Waits for the parent's answer (at most 5,000 ms); false without one.
    bool (*joinParent)(const u8 *mac, const u8 *identity);
    u8 (*getOwnAid)();
    s32 (*disconnect)(u16 aidMask, u16 *reached);
    s32 (*sendMPData)(u16 destinationMask, u8 port, const void *data, s32 length);
    // True while the calling thread holds the transport's table lock.
    bool (*holdsTableLock)();
};

// Once per process, after the inter-processor threads exist: the private
// status record, the lock, the request thread, tag 10's handler and the
// transport's indication and beacon entries. Later calls in the same process
// do nothing; a forked child that calls it starts a request thread of its
// own (it has none of its parent's threads).
void WMSP_Start(const WmspHost *host);
// The shutdown's wake of the request thread: it ends after the request it
// is running (requests still queued never run), and no result-buffer wait
// goes on.
void WMSP_Stop();

// Tag 10's handler on the "PXI" thread: queues the request, or answers it
// at once with code 8 when the queue is full.
void WMSP_OnRequestMessage(u32 tag, u64 data, u32 word);

// The transport's entries: on the "NET" thread and from the host frame.
void WMSP_OnIndication(const WmspIndication *indication);
void WMSP_IndicateBeaconSent();

// The status operations (no request uses them).
void WMSP_PushLinkSample(u8 sample);
void WMSP_FillLinkSamples(u8 value);
u16 WMSP_GetLinkLevel();
u16 WMSP_MapLinkLevel(u32 average);
u16 WMSP_PickChannels(u16 channelBitmap);
s32 WMSP_IsOwnMac(const u8 *mac);
const u8 *WMSP_FindChildMPData(const u8 *buffer, u16 aid);
void WMSP_BuildGameInfo(u8 *out, const WmParentParam *param);
void WMSP_BuildScanState(u16 kind, u8 *out);
void WMSP_SetParentSendSize(u16 size);
void WMSP_SetChildSendSize(u16 size);
void WMSP_SetParentMaxSize(u16 size);
void WMSP_SetChildMaxSize(u16 size);
u32 *WMSP_TakeSendEntry();
void WMSP_WaitResultBufferFree();
void WMSP_SendErrorResult(u16 apiId, u16 value1, u16 value2);
