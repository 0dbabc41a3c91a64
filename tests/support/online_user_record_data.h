#pragma once
// The own online user record at the start of the friend roster, sealed as
// the online library seals it (standard CRC-32 of bytes 0-59 at 60): with a
// confirmed login id of this console and the given profile id (0: none
// yet). The console's identity then holds that user id as its
// authenticated one, so the record counts as this console's.
#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "game/data/link/friend_roster.h"
#include "zul/types.h"

#include <cstring>

namespace test {

inline u32 UserRecordCrc(const u8 *bytes, u32 size)
{
    u32 crc = 0xFFFFFFFF;
    for (u32 i = 0; i < size; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
    }
    return ~crc;
}

inline void PutWord(u8 *bytes, u32 at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        bytes[at + i] = static_cast<u8>(value >> (8 * i));
    }
}

inline u32 Word(const u8 *bytes, u32 at)
{
    return static_cast<u32>(bytes[at]) | static_cast<u32>(bytes[at + 1]) << 8 | static_cast<u32>(bytes[at + 2]) << 16
        | static_cast<u32>(bytes[at + 3]) << 24;
}

inline constexpr u64 kOwnUserId = 0x1234;

// The console's identity with that authenticated user id.
inline void SetOwnUserId(u64 userId = kOwnUserId)
{
    const HlxIdentity identity { userId, 0x777, 1, 1 };
    HLXi_PackIdentity(&identity);
}

inline void SealUserRecord(u8 *record)
{
    PutWord(record, 60, UserRecordCrc(record, 60));
}

inline void SetOnlineProfile(SaveData *save, s32 profileId, u32 loginKind = 1)
{
    auto *record = static_cast<u8 *>(FriendRoster_GetUserData(SaveData_GetFriendRoster(save)));
    std::memset(record, 0, 64);
    PutWord(record, 0, 64);
    PutWord(record, 16, loginKind << 11);
    PutWord(record, 20, static_cast<u32>(kOwnUserId));
    PutWord(record, 28, static_cast<u32>(profileId));
    PutWord(record, 36, 0x4A515841);
    SealUserRecord(record);
    SetOwnUserId();
}

// A record without an online profile whose own friend entry (its pseudo
// login id) is the login-id entry of the given user id: one per test
// console, which its partner can look for in its roster.
inline void SetOwnLoginEntry(SaveData *save, u64 userId)
{
    auto *record = static_cast<u8 *>(FriendRoster_GetUserData(SaveData_GetFriendRoster(save)));
    std::memset(record, 0, 64);
    PutWord(record, 0, 64);
    HLXi_CreateLoginIdEntry(record + 4, userId, 0);
    PutWord(record, 36, 0x4A515841);
    SealUserRecord(record);
}

// The own friend entry a record made by SetOwnLoginEntry sends.
inline bool IsOwnLoginEntryOf(const u8 *entry, u64 userId)
{
    u8 expected[HLX_FRIEND_ENTRY_SIZE];
    HLXi_CreateLoginIdEntry(expected, userId, 0);
    return HLX_IsSameFriendEntry(entry, expected) != 0;
}

} // namespace test
