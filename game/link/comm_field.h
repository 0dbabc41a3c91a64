#pragma once
// What the field's input asks of the link in the union room. No union link
// runs yet, so the answers are those of a link with nobody connected:
// nobody is busy and no profile has come. The link room and the
// underground ask the linked players (room/comm_player.h) instead.
//
// Sources: comm_field.cpp, comm_session.cpp (the beacon and the wireless
// icon).
#include "zul/types.h"

struct FieldSystem;

u32 CommField_CountConnected();
bool CommField_IsAnyChildConnected();
bool CommField_HasProfileFrom(u32 linkId);
void CommField_SetLocalBusy();
void CommField_NoticeMenu();

// The field beacon: the own activity (0 none, 1-13) sent to the others;
// values above 13 are refused.
inline constexpr u32 FIELD_BEACON_ACTIVITY_MAX = 13;
void FieldComm_SetBeaconActivity(u32 activity);
u32 FieldComm_GetBeaconActivity();
// A player's beacon activity as last received (0 none).
u32 FieldComm_GetPlayerActivity(u32 netId);
void WirelessIcon_Show();
// Screens opening during a link show the icon; without one nothing changes.
void CommIcon_ShowIfConnected();
void WirelessIcon_Destroy();
bool WirelessIcon_IsShown();
// The icon's look (1 the online look) and strength 0-3 (higher values are
// taken as 3). No icon is drawn yet: the link's own display (subsystem 20)
// replaces these; they keep what was asked so that screens can be checked.
void WirelessIcon_ReloadGraphics(u32 onlineLook, u32 heapId);
void WirelessIcon_SetStrength(u32 level);
u32 WirelessIcon_GetStrength();
u32 WirelessIcon_GetLook();
// A new block of the heap's tail holding the icon's 16 colours (32
// bytes); the caller frees it. Null when the heap has no room.
void *WirelessIcon_LoadPalette(u32 heapId);
