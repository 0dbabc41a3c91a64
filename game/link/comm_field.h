#pragma once
// What the field's input asks of the link in the link modes (underground,
// union room, link room). No link runs yet, so the answers are those of a
// link with nobody connected: the field may take input, nobody is busy,
// no profile has come, and the link rooms' own movement step does nothing.
//
// Sources: comm_field.cpp, comm_session.cpp (the beacon and the command
// table); the strength icon is wireless_icon.h's.
#include "game/link/wireless_icon.h"
#include "zul/types.h"

struct FieldSystem;

bool CommField_IsReadyForInput();
// The link rooms' movement step, every frame with the handled flag.
void CommField_RunMovementStep(FieldSystem *fieldSystem, bool handled);
// The link layer or the own player is busy.
bool CommField_IsBusy();
u32 CommField_CountConnected();
bool CommField_IsAnyChildConnected();
bool CommField_HasProfileFrom(u32 linkId);
void CommField_SetLocalBusy();
bool CommField_IsLinkRoomWalking(FieldSystem *fieldSystem);
// Talking to the link player standing ahead; true when one stands there.
bool CommField_TalkToPlayerAhead(FieldSystem *fieldSystem);
void CommField_NoticeMenu();

// The own beacon's group-activity record with the code (0-13; codes
// 1-3 and 5-13 list the parent's members) (union/union_room_beacon.cpp).
void FieldComm_SetBeaconActivity(u32 activity);
u32 FieldComm_GetBeaconActivity();
// The overworld's link command table; the stand-in counts installs.
void LinkCommands_RegisterOverworld(FieldSystem *fieldSystem);
u32 LinkCommands_GetRegisterCount();

