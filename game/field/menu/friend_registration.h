#pragma once
// After a link, every linked player not yet in the friend roster is added.
// With the friend-book item in the bag each one is asked about first, and
// a full roster offers to delete a friend to make room; without it new
// players go into free entries quietly and are lost when none is free.
//
// Sources: friend_registration.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 FRIEND_REGISTRATION_BANK = 675;
inline constexpr u32 FRIEND_REGISTRATION_ITEM = 437;
inline constexpr u32 FRIEND_REGISTRATION_SOUND = 1500;

// Starts the flow as a child of the running field task, or as the field's
// task when none runs. False, starting nothing, without a field system,
// its save data or its layers, or when the heaps cannot hold the record.
bool FieldSystem_StartFriendRegistration(FieldSystem *fieldSystem);

// While a flow runs: its state (0-12) and the last message it showed
// (-1 before the first); -1 for both when none runs.
s32 FriendRegistration_GetState();
s32 FriendRegistration_GetLastMessage();
