#pragma once
// The numbered 16-bit records of the battle facility block: ids 0-99 are
// the player's own (friend slot 255), ids 100-111 are one flag bit per
// friend, ids 112-143 are per-friend values (32 a friend, 32 friends).
// Every value is capped at 9,999 on the way in, so a per-friend value
// needs 14 bits: flag id 100 + f of a friend is bit 15 of that friend's
// value word f, which keeps all 384 flag bits inside the area. A friend slot outside
// 0-31 for a per-friend id, a plain id with a friend slot, or an id past
// 143 is a failed check: reads give 0 and writes store nothing.
//
// Sources: facility_records.cpp.
#include "zul/types.h"

struct FacilityData;

inline constexpr u32 FACILITY_RECORD_MAX = 9'999;
inline constexpr u32 FACILITY_OWN_SLOT = 255;
inline constexpr u32 FACILITY_FRIENDS = 32;
inline constexpr u32 FACILITY_FIRST_FRIEND_FLAG = 100;
inline constexpr u32 FACILITY_FRIEND_FLAGS = 12;
inline constexpr u32 FACILITY_FIRST_FRIEND_RECORD = 112;
inline constexpr u32 FACILITY_FRIEND_RECORDS = 32;

u32 FacilityData_GetRecord(const FacilityData *data, u32 id, u32 friendSlot);
void FacilityData_SetRecord(FacilityData *data, u32 id, u32 friendSlot, u32 value);
// Raises the record to value when lower; the record afterwards.
u32 FacilityData_SetRecordToMax(FacilityData *data, u32 id, u32 friendSlot, u32 value);
// The friend's values and flags go; later friends move down one place and
// slot 31 is cleared. A slot of 32 or more changes nothing.
void FacilityData_RemoveFriend(FacilityData *data, u32 friendSlot);
// Every friend's values and flags cleared (a new online identity has no
// friends yet); the player's own records stay.
void FacilityData_ClearFriendRecords(FacilityData *data);
// The friend's 64 bytes (values and flags) cleared in place; a slot of 32
// or more changes nothing.
void FacilityData_ClearFriendRecord(FacilityData *data, u32 friendSlot);
