#pragma once
// What the field's input asks of the link in the union room: the connected
// count, whether a child is connected and whose profile has come, the
// local player's busy mark (the linked players' input state, where they
// run) and the start menu's notice. The link room and the underground ask
// the linked players (room/comm_player.h) themselves.
//
// Sources: comm_field.cpp, comm_session.cpp (the beacon); the strength
// icon is wireless_icon.h's.
#include "game/link/wireless_icon.h"
#include "zul/types.h"

struct FieldSystem;

u32 CommField_CountConnected();
bool CommField_IsAnyChildConnected();
bool CommField_HasProfileFrom(u32 linkId);
void CommField_SetLocalBusy();
void CommField_NoticeMenu();

// The own beacon's group-activity record with the code (0-13; codes
// 1-3 and 5-13 list the parent's members) (union/union_room_beacon.cpp).
void FieldComm_SetBeaconActivity(u32 activity);
u32 FieldComm_GetBeaconActivity();
