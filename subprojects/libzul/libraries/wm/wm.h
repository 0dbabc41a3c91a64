#pragma once
// The wireless library on the game side. The game lends it a 7,680-byte
// work buffer; every operation checks the library and co-processor state
// and its arguments, registers its callback under its API id and posts a
// request to the emulated co-processor with inter-processor tag 10. It
// returns WM_RESULT_OPERATING (2) when the request went out, or a result
// code at once (3 illegal state, 6 invalid parameter, 7 no such child, 8 no
// request buffer). Outcomes arrive later on the "PXI7to9" thread as results
// handed to the callbacks; API ids the co-processor does not implement
// never call back. Results, indications and received frames one at a time.
//
// The link's wireless layer is the game's only caller.
//
// Sources: wm_core.cpp (initialisation, release, requests, result
// dispatch, queries, callbacks), wm_operations.cpp (the operations and the
// derived values). Formats: sim7/src/wm/wmsp_shared.h.
#include "sim7/src/wm/wmsp_shared.h"
#include "zul/types.h"

#include <initializer_list>

// Every result callback gets the result record (its API id at +0, code at
// +2); port callbacks get a WmPortEvent.
using WmCallback = void (*)(void *result);

// Initialisation and release.
u16 WM_Init(void *workBuffer, u16 dmaChannel);
u16 WM_InitForScanOnly(void *workBuffer, u16 dmaChannel);
u16 WM_Finish();

// For libraries that build their own requests (the online library).
void WMi_SetCallback(u16 apiId, WmCallback callback);
u16 WMi_SendRequest(u16 apiId, int count, const u64 *words);
u16 WMi_SendRequestRecord(const void *record, u32 length);
void *WMi_GetLibrary();
u16 WMi_CheckInitialized();
u16 WMi_CheckIdleOrLater();
u16 WMi_CheckStateAnyOf(std::initializer_list<u16> states);
// Tag 10's handler on the game side.
void WMi_OnResult(u32 tag, u64 data, u32 word);

// Queries.
void *WM_GetStatus();
u16 WM_GetOwnAid();
u16 WM_GetConnectedAidBitmap();
s32 WM_IsMPActive();
u16 WM_GetPendingBitmap();
u16 WM_ReadStatus(void *out);

// Callbacks that no request carries.
u16 WM_SetIndicationCallback(WmCallback callback);
u16 WM_SetPortCallback(u16 port, WmCallback callback, void *argument);

// The operations.
u16 WM_Initialize(void *workBuffer, WmCallback callback, u16 dmaChannel);
u16 WM_InitializeWithFlag(void *workBuffer, WmCallback callback, u16 dmaChannel, u16 flag);
u16 WM_Reset(WmCallback callback);
u16 WM_End(WmCallback callback);
u16 WM_Enable(WmCallback callback);
u16 WM_EnableWithFlag(WmCallback callback, u16 flag);
u16 WM_Disable(WmCallback callback);
u16 WM_PowerOn(WmCallback callback);
u16 WM_PowerOff(WmCallback callback);
u16 WM_SetParentParameter(WmCallback callback, const WmParentParam *param);
u16 WM_StartParent(WmCallback callback);
u16 WM_EndParent(WmCallback callback);
u16 WM_StartScan(WmCallback callback, const WmScanParam *param);
u16 WM_StartScanEx(WmCallback callback, const WmScanExParam *param);
u16 WM_EndScan(WmCallback callback);
u16 WM_StartConnect(WmCallback callback, const WmNetworkDescription *parent, const u8 *identity, u16 word40,
    u16 word46);
u16 WM_Disconnect(WmCallback callback, u16 aid);
u16 WM_DisconnectChildren(WmCallback callback, u16 aidBitmap);
u16 WM_StartMPWithParam(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize,
    const WmMPParam *param);
u16 WM_StartMP(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize, u16 value);
u16 WM_StartMPFull(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize,
    u16 value, u16 value2, u8 byte12, u8 byte13, u16 flag, u8 byte14);
// Starts infrastructure-mode exchange with an access point once associated
// (state 8); receiveBuffer takes the frames it delivers (16 bytes at least).
u16 WM_BeginInfrastructureLink(WmCallback callback, void *receiveBuffer, u16 length);
// One data frame to the access point while the infrastructure exchange
// runs (at most 1,508 bytes); the result comes to the callback.
u16 WM_SendInfrastructureFrame(WmCallback callback, const u8 *destination, const void *data, u16 length);
u16 WMi_RequireState(u16 state);
u16 WM_SetMPDataToPort(WmCallback callback, void *argument, const void *data, u16 size, u16 destinationBitmap,
    u16 port, u16 priority);
// 1 while a port-send request for this data has not yet been run by the
// co-processor, which reads the data only then.
s32 WM_IsSendPending(const void *data);
u16 WM_EndMP(WmCallback callback);
u16 WM_SetGameInfo(WmCallback callback, const void *userInfo, u16 length, u32 groupId, u16 instanceId,
    u8 attribute);
u16 WM_MeasureChannel(WmCallback callback, u16 value2, u16 value4, u16 channel, u16 value8);
u16 WM_SetMPParameter(WmCallback callback, const WmMPParam *param);
u16 WM_SetMPFrequency(WmCallback callback, u16 value);
u16 WM_SetMPTiming(WmCallback callback, u16 value10);
u16 WM_SetMPChildSize(WmCallback callback, u16 value12);
u16 WM_SetMPParentSize(WmCallback callback, u16 value14, u16 value16);
u16 WM_SetMPLifeTime(WmCallback callback, u16 value18, u16 value20);
u16 WM_SetKey(WmCallback callback, u16 mode, const u16 *key);
u16 WM_SetKeyEx(WmCallback callback, u16 mode, u16 keyId, const u16 *key);
u16 WM_SetBeaconIndication(WmCallback callback, u16 flag);
u16 WM_SetTimeoutValues(WmCallback callback, u16 value1, u16 value2, u16 value3, u16 value4);
u16 WM_ResetCounters(WmCallback callback);
u16 WM_ReadCounters(WmCallback callback);
u16 WM_SetEntry(WmCallback callback, u16 flag);
u16 WM_SetBeaconPeriod(WmCallback callback, u16 period);
u16 WM_SetLinkMode(WmCallback callback, u16 mode);

// Derived values; no request.
u16 WM_GetAllowedChannels();
u16 WM_GetLinkLevel();
u16 WM_GetJitteredBeaconPeriod();
u16 WM_GetJitteredScanPeriod();
u16 WM_GetNextInstanceId();
u32 WM_GetMPSendBufferSize();
u32 WM_GetMPReceiveBufferSize();
s32 WM_CheckMPFrameTime(u32 parentSize, u32 childSize, u32 children);
const u8 *WM_ReadMPData(const void *receiveBuffer, u16 aid);
// A 264-byte record: count byte, then 16 entries {id, length, data at +8}.
void WM_GetOtherElements(u8 *out, const WmNetworkDescription *description);
s32 WMi_ReadSystemWorkFlag();
void WM_DumpSendQueue(const u16 *headTail);
void WM_DumpReadyQueue();
