#pragma once
// The wireless layer: the radio's asynchronous operations as a small state
// machine the link system polls. Operations start on the main thread and
// answer at once whether they were posted; their outcomes arrive on the
// thread that delivers radio results ("PXI7to9"), which moves the state on
// and calls the receive, joined and left callbacks. Those fields are
// atomics with one writer each.
//
// The link system and the connection manager reach the layer only through
// the operations below. The program's layer runs over the platform's
// wireless library; a program may install another one beneath the link
// (`CommWireless_SetLayerOps`), which is how tests play other consoles.
//
// States: 0 stopped, 1 idle, 2 scanning, 3 busy, 4 connected (MP running),
// 7 channels measured, 8 connect failed, 9 error, 10 fatal.
//
// Sources: comm_wireless_layer.cpp.
#include "zul/types.h"

struct WmNetworkDescription;

inline constexpr u32 COMM_WIRELESS_LAYER_SIZE = 8896;
inline constexpr u32 COMM_DATA_PORT = 14;
inline constexpr u32 COMM_IDENTITY_SIZE = 24;

enum CommWirelessState : u32 {
    COMM_WL_STOPPED = 0,
    COMM_WL_IDLE = 1,
    COMM_WL_SCANNING = 2,
    COMM_WL_BUSY = 3,
    COMM_WL_CONNECTED = 4,
    COMM_WL_MEASURED = 7,
    COMM_WL_CONNECT_FAILED = 8,
    COMM_WL_ERROR = 9,
    COMM_WL_FATAL = 10,
};

enum CommWirelessError : u32 {
    COMM_WL_ERROR_LOST = 20,
    COMM_WL_ERROR_NO_CHANNEL = 22,
    COMM_WL_ERROR_NO_CHANNEL_LEFT = 24,
    COMM_WL_ERROR_FATAL = 25,
};

// (sender AID, data, length); (AID, null, 0) when a player disconnected.
using CommWirelessReceiveFn = void (*)(u32 aid, const u8 *data, u32 length);
using CommWirelessAidFn = void (*)(u32 aid);
using CommWirelessSentFn = void (*)(u32 sent);
using CommWirelessFoundFn = void (*)(const WmNetworkDescription *parent);
using CommWirelessBeaconFn = void (*)(u32 groupId, u32 serviceType);

struct CommWirelessLayerOps {
    u32 (*init)(void *buffer, u32 mode);
    u32 (*getState)();
    u32 (*getError)();
    u32 (*getOwnAid)();
    u32 (*getConnectedBitmap)();
    void (*setGroupId)(u32 groupId);
    void (*setUserGameInfo)(const void *info, u32 length);
    void (*setServiceType)(u32 serviceType);
    void (*setReceiveCallback)(CommWirelessReceiveFn callback, u32 port);
    void (*setChildJoinedCallback)(CommWirelessAidFn callback);
    void (*setChildLeftCallback)(CommWirelessAidFn callback);
    void (*setBeaconCallback)(CommWirelessBeaconFn callback);
    u32 (*startChannelMeasure)();
    u32 (*chooseChannel)();
    u32 (*startParent)(u32 mode, u32 temporaryGroupId, u32 channel, u32 entryMax, u32 beaconPeriod, u32 entryFlag);
    u32 (*startScan)(CommWirelessFoundFn found, const u16 *macFilter, u32 channel);
    u32 (*connectTo)(u32 mode, const WmNetworkDescription *parent);
    u32 (*stopScan)();
    void (*resetToIdle)();
    u32 (*end)();
    u32 (*updateGameInfo)(const void *info, u32 length, u32 groupId, u32 temporaryGroupId);
    u32 (*sendData)(const void *data, u32 size, u32 port, CommWirelessSentFn completion);
    // 1 while handed-over data has not yet been read by the radio (null:
    // the layer reads it at once).
    u32 (*isSendPending)(const void *data);
    // A parent's entry controls (null: the layer takes every child and
    // counts no beacons): the most players linked when a child connects,
    // a closed entry, refused children, the beacons sent since cleared.
    void (*setMaxChildren)(u32 limit);
    void (*setEntryClosed)(u32 closed);
    u32 (*isEntryClosed)();
    void (*setRefuseChildren)(u32 refuse);
    u32 (*getBeaconsSent)();
    void (*clearBeaconCount)();
};

// The radio-backed layer, installed unless a program installs another
// (null puts it back).
const CommWirelessLayerOps *CommWireless_GetRadioLayer();
void CommWireless_SetLayerOps(const CommWirelessLayerOps *ops);
const CommWirelessLayerOps *CommWireless_GetLayerOps();

u32 CommWireless_GetLayerSize();
u32 CommWireless_GetState();
u32 CommWireless_GetError();
u32 CommWireless_GetOwnAid();
u32 CommWireless_GetConnectedBitmap();
u32 CommWireless_CountConnected();
u32 CommWireless_SendData(const void *data, u32 size, u32 port, CommWirelessSentFn completion);
u32 CommWireless_IsSendPending(const void *data);

// A parent turns away every child that connects while its entry is closed
// or it refuses children, or while `limit` players are linked (the limit
// only while the layer exists). Beacons are counted while it runs; more
// than 5 since the count was cleared means the parent was on air a while.
inline constexpr u32 COMM_BEACONS_ENOUGH = 5;
void CommWireless_SetMaxChildren(u32 limit);
void CommWireless_SetEntryClosed(u32 closed);
u32 CommWireless_IsEntryClosed();
void CommWireless_SetRefuseChildren(u32 refuse);
u32 CommWireless_HasSentBeacons();
void CommWireless_ClearBeaconCount();

// The radio layer's pure parts, shared with tests: a pick among the best
// channels (bit n - 1 = channel n), the layer's random step, the identity
// block a child presents, and whether a parent takes a child.
u32 CommWireless_PickChannel(u16 bestChannels, u32 *randomState);
void CommWireless_BuildIdentity(u8 *identity, u32 serviceType);
u32 CommWireless_AcceptsChild(const u8 *identity, u32 serviceType, u32 connectedBitmap, u32 entryLimit,
    u32 entryClosed, u32 refuseChildren);
