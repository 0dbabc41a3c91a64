#pragma once
// The online user record (64 bytes at the start of the friend roster's save
// block, a file format) as the online service client makes and reads it,
// and the client's start-up check of the stored connection settings. They
// stand in for the online service client, which replaces them: no
// settings are stored on this system, so they are always sound.
//
// Record: size at 0, the pseudo login id at 4, the confirmed login id at 16
// (12-byte entries; the kind in bits 11-12 of the first word, 1 = login id),
// the profile id at 28 (signed), flags at 32 (bit 0: changed since sealed),
// the product code at 36 (first letter in the top byte), and the CRC-32 of
// bytes 0-59 at 60.
//
// Sources: online_user_record.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_USER_RECORD_SIZE = 64;
inline constexpr u32 HLX_INIT_WORK_SIZE = 1'824;

// 0 or 1: the settings are sound; 2 or 3: they were damaged. The work area
// is 32-byte aligned.
s32 HLX_Init(void *work);
// 1 when the record holds a confirmed login id and a profile id above 0.
u32 HLX_CheckHasProfile(const void *record);
// The record's profile id; 0 without a record or with none above 0.
u32 HLX_GetProfileId(const void *record);
// The client's confirmation of the record's profile: its checksum holds.
u32 HLX_CheckProfile(const void *record);
// 1 when the record's checksum holds.
u32 HLX_CheckUserData(const void *record);
// A fresh record for the product: no profile, no confirmed login id, a new
// pseudo login id (the user id from the machine's address, a player id from
// the clock), marked changed and sealed.
void HLX_CreateUserData(void *record, u32 productCode);
// Clears the changed mark and stores the checksum.
void HLX_SealUserData(void *record);
// The standard CRC-32 the record is sealed with.
u32 HLX_RecordChecksum(const u8 *bytes, u32 size);
