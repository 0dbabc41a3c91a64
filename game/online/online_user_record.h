#pragma once
// The online user record (64 bytes at the start of the friend roster's save
// block, a file format) as the online service client reads it, and the
// client's start-up check of the stored connection settings. They stand in
// for the online service client (subsystem 27), which replaces them: no
// settings are stored on this system, so they are always sound.
//
// Record: size at 0, the pseudo login id at 4, the confirmed login id at 16
// (12-byte entry; its kind in bits 11-12 of the first word, 1 = login id),
// the profile id at 28 (signed), flags at 32, the product code at 36, and
// the CRC-32 of bytes 0-59 at 60.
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
// The standard CRC-32 the record is sealed with.
u32 HLX_RecordChecksum(const u8 *bytes, u32 size);
