#pragma once
// The wireless connection manager, between the link's state machine and
// the wireless layer (comm_wireless_layer.h). It owns the layer's memory,
// builds the 92-byte beacon a parent advertises, files the parents a
// scanning child sees (16 slots, each living COMM_PARENT_LIFETIME frames
// without a new beacon), joins one, and once a frame turns the layer's
// state into decisions: start the parent on a measured channel, end the
// library, or raise the failure flag the state machine reports.
//
// Parents are seen on the radio's thread; they pass to the main thread
// through a small locked queue that the ageing step drains, so a parent is
// never copied torn or lost between two steps. Everything else runs on the
// main thread.
//
// Sources: comm_wireless.cpp.
#include "sim7/src/wm/wmsp_shared.h"
#include "zul/types.h"

struct TrainerInfo;

inline constexpr u32 COMM_GROUP_ID = 819;
inline constexpr u32 COMM_FOUND_PARENTS = 16;
inline constexpr u32 COMM_PARENT_LIFETIME = 300;
inline constexpr u32 COMM_BEACON_SIZE = 92;
inline constexpr u32 COMM_FOUND_QUEUE_SIZE = 8;

// Beacon offsets.
inline constexpr u32 COMM_BEACON_TRAINER_ID = 0;
inline constexpr u32 COMM_BEACON_SERVICE = 4;
inline constexpr u32 COMM_BEACON_PARAMETER = 5;
inline constexpr u32 COMM_BEACON_MEMBERS = 6;
inline constexpr u32 COMM_BEACON_GREETING = 8;
inline constexpr u32 COMM_BEACON_PROFILE = 16;
inline constexpr u32 COMM_BEACON_ACTIVITY = 48;
inline constexpr u32 COMM_BEACON_ENTRY_CLOSED = 84;
// A feature's own beacon data replaces everything after the first 8 bytes.
inline constexpr u32 COMM_BEACON_DATA = 8;
inline constexpr u32 COMM_BEACON_DATA_SIZE = COMM_BEACON_SIZE - COMM_BEACON_DATA;

// Life cycle; the profile is the trainer info the beacon carries (may be
// null).
void CommWireless_Init(const TrainerInfo *profile, u32 mode);
u32 CommWireless_Exists();
u32 CommWireless_IsActive();
u32 CommWireless_PrepareParent(u32 ignored, u32 newTemporaryGroupIdPerStart, u32 entryFlag);
u32 CommWireless_PrepareChild(u32 ignored, u32 forgetParents);
void CommWireless_ResetFlags();
u32 CommWireless_PollReset();
u32 CommWireless_RequestEnd();
// 0: the library starts again; 1: it ends and the manager stays, ended.
u32 CommWireless_Restart(u32 endOnly);
u32 CommWireless_IsEnded();
u32 CommWireless_IsIdleOrAbsent();
// Frees the manager at once, whatever the layer does (tests, shutdown).
void CommWireless_Free();

// The own service type and parameter the beacon and the scan filter use.
void CommWireless_SetService(u32 serviceType, u32 parameter);
u32 CommWireless_GetServiceType();

// Per frame.
void CommWireless_StepIfActive(u32 seenBitmap);
void CommWireless_AgeParents();

// Failure and end.
u32 CommWireless_HasFailed();
u32 CommWireless_IsParentLost();
void CommWireless_ArmErrorCheck(u32 flag);
u32 CommWireless_IsErrorCheckArmed();
void CommWireless_SetFailWhenAlone(u32 flag);
// A link id that went silent while error checking is armed (the link
// system's flow-control guard) fails the link.
void CommWireless_ReportSilentPlayer(u32 netId);
u32 CommWireless_IsEndRequested();
void CommWireless_SetEndRequested();

// Beacon.
void CommWireless_BuildBeacon();
void CommWireless_RefreshBeacon();
const u8 *CommWireless_GetBeacon();
void CommWireless_SetGreeting(const u8 *greeting);
void CommWireless_SetActivityRecord(const void *record);
const void *CommWireless_GetActivityRecord();
u32 CommWireless_GetBeaconPeriod(u32 service);
// The 84 bytes of a feature's own beacon data; kept until the manager ends.
void CommWireless_SetBeaconData(const u8 *data);

// Found parents (slots 0-15).
u32 CommWireless_CountFoundParents();
u32 CommWireless_GetFoundParentSlot(u32 n);
u32 CommWireless_HasNewParents();
void CommWireless_ClearNewParents();
void CommWireless_ForgetParents();
const WmNetworkDescription *CommWireless_GetParentDescription(u32 slot);
const u8 *CommWireless_GetParentGameInfo(u32 slot);
u32 CommWireless_GetParentMembers(u32 slot);
// A found parent's 84 bytes of beacon data (null for an empty slot or a
// shorter beacon) and its MAC address (6 bytes, null for an empty slot).
const u8 *CommWireless_GetParentBeaconData(u32 slot);
const u8 *CommWireless_GetParentMac(u32 slot);
// The sum of the member bytes (game-info byte 6) of the found parents whose
// service byte (4) is the code; a beacon too short for a byte reads 0 there.
u32 CommWireless_SumFoundBeaconCounts(u32 code);
// The trainer info a found parent's beacon carries (its name cut to 7);
// 0 and an empty record for an empty slot or a short beacon.
u32 CommWireless_GetParentTrainerInfo(u32 slot, TrainerInfo *out);
u32 CommWireless_GetParentLifetime(u32 slot);
s32 CommWireless_FindParentWithMembers(u32 value);
s32 CommWireless_FindBestParent();
u32 CommWireless_ConnectToParent(u32 slot);
void CommWireless_SetPlayerMac(u32 netId, const u8 *mac);
u32 CommWireless_IsKnownPlayer(const u8 *mac);
// The scan filter (the radio thread calls it for every parent of the own
// group); 1 when the parent was queued for filing.
u32 CommWireless_OnParentSeen(const WmNetworkDescription *parent);

// A hook that sees the group id and service byte of every beacon a scan
// finds, on the radio's thread; null removes it.
using CommWirelessBeaconHook = void (*)(u32 groupId, u32 serviceType);
void CommWireless_SetBeaconCallback(CommWirelessBeaconHook hook);

u32 CommWireless_GetChildBitmap();
u32 CommWireless_IsPlayerOnAir(u32 netId);
u32 CommWireless_CountOnAir();
// The channel the parent uses and the parent starts so far.
u32 CommWireless_GetParentChannel();
