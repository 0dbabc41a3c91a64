#pragma once
// The online user record: 64 bytes the game keeps at the start of its
// friend roster's save block (a file format, little-endian).
//   0 size (64)    4 pseudo login id (entry)    16 authenticated login id (entry)
//   28 profile id (signed, 0 none)    32 flags (bit 0: changed since saved)
//   36 game code (first character in the top byte)    40 reserved (20)
//   60 standard CRC-32 of bytes 0-59
// Every change recomputes the CRC; a record whose CRC does not match is
// invalid, and the game makes it anew (the library never repairs one).
//
// Sources: hlx_user_record.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_USER_RECORD_SIZE = 64;
inline constexpr u32 HLX_USER_RECORD_PSEUDO_LOGIN_AT = 4;
inline constexpr u32 HLX_USER_RECORD_AUTH_LOGIN_AT = 16;
inline constexpr u32 HLX_USER_RECORD_PROFILE_AT = 28;
inline constexpr u32 HLX_USER_RECORD_FLAGS_AT = 32;
inline constexpr u32 HLX_USER_RECORD_GAME_CODE_AT = 36;
inline constexpr u32 HLX_USER_RECORD_CRC_AT = 60;

// A fresh record: no profile, a new pseudo login id of this console, no
// authenticated login id, marked changed.
void HLX_CreateUserRecord(void *record, u32 gameCode);
// 1 when the CRC matches.
u32 HLX_CheckUserRecord(const void *record);
// 1 when the authenticated login id is a login id and the profile id is above 0.
u32 HLX_CheckHasProfile(const void *record);
// 1 when the authenticated login id is empty or carries this console's
// authenticated user id.
u32 HLX_IsOwnConsoleRecord(const void *record);
// The profile id when above 0, else 0 (also without a record).
u32 HLX_GetProfileId(const void *record);
u32 HLX_GetGameCode(const void *record);
u32 HLX_CheckDirtyFlag(const void *record);
void HLX_ClearDirtyFlag(void *record);
void HLXi_SetAuthLoginId(void *record, const u8 *entry, s32 profileId);
// The friend key of the record's profile id (0 without one).
u64 HLX_GetOwnFriendKey(const void *record);
// A profile id entry once authenticated, else a copy of the pseudo login id.
void HLX_CreateOwnFriendEntry(const void *record, u8 *entry);
u32 HLX_IsValidFriendKey(const void *record, u64 key);
// Kind 1: -1; kind 2: the key's profile id when the key is valid for the
// record's game code, else 0; kind 3: the profile id; kind 0: 0.
s32 HLX_GetProfileIdOfEntry(const void *record, const u8 *entry);
// The unique nick of a login id entry with the record's game code.
void HLXi_EntryToUniqueNick(const void *record, const u8 *entry, char *text);
// 1 when a login id entry carries this console's user id.
u32 HLXi_IsOwnLoginId(const u8 *entry);
// The standard CRC-32 (reflected 0xEDB88320, initial and final inversion).
u32 HLXi_UserRecordCrc(const void *bytes, u32 size);
