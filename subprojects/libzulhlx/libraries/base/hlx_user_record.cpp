#include "base/hlx_user_record.h"

#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_random.h"
#include "math/math_crc.h"
#include "os/os_system.h"
#include "os/os_tick.h"

#include <cstring>

namespace {

u32 Word(const void *record, u32 at)
{
    const u8 *bytes = static_cast<const u8 *>(record) + at;
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16
        | static_cast<u32>(bytes[3]) << 24;
}

void PutWord(void *record, u32 at, u32 value)
{
    u8 *bytes = static_cast<u8 *>(record) + at;
    for (u32 i = 0; i < 4; i++) {
        bytes[i] = static_cast<u8>(value >> (8 * i));
    }
}

const u8 *EntryAt(const void *record, u32 at)
{
    return static_cast<const u8 *>(record) + at;
}

void Seal(void *record)
{
    PutWord(record, HLX_USER_RECORD_CRC_AT, HLXi_UserRecordCrc(record, HLX_USER_RECORD_CRC_AT));
}

void MakePseudoLoginId(u8 *entry)
{
    u32 words[8] {};
    OS_GetLowEntropyData(words);
    // The host's counters stand still between frames: the tick tells two
    // records of one frame apart.
    words[1] ^= static_cast<u32>(OS_GetTick());
    for (u32 i = 1; i < 8; i++) {
        words[i] ^= words[i - 1];
    }
    HlxRand64 rand;
    HLXi_Rand64Init(&rand, words[7]);
    const u32 playerId = HLXi_Rand64Next(&rand, 0);
    HLXi_CreateLoginIdEntry(entry, HLXi_GetConsoleUserId(), playerId);
}

} // namespace

u32 HLXi_UserRecordCrc(const void *bytes, u32 size)
{
    u32 table[256];
    Crc32_BuildTableReflected(table, 0xEDB8'8320u);
    return Crc32_Calc(table, bytes, size);
}

void HLX_CreateUserRecord(void *record, u32 gameCode)
{
    if (record == nullptr) {
        return;
    }
    std::memset(record, 0, HLX_USER_RECORD_SIZE);
    PutWord(record, 0, HLX_USER_RECORD_SIZE);
    MakePseudoLoginId(static_cast<u8 *>(record) + HLX_USER_RECORD_PSEUDO_LOGIN_AT);
    PutWord(record, HLX_USER_RECORD_GAME_CODE_AT, gameCode);
    PutWord(record, HLX_USER_RECORD_FLAGS_AT, 1);
    Seal(record);
}

u32 HLX_CheckUserRecord(const void *record)
{
    return record != nullptr && Word(record, HLX_USER_RECORD_CRC_AT) == HLXi_UserRecordCrc(record, HLX_USER_RECORD_CRC_AT)
        ? 1
        : 0;
}

u32 HLX_CheckHasProfile(const void *record)
{
    if (record == nullptr) {
        return 0;
    }
    const bool loginId = HLXi_GetFriendEntryKind(EntryAt(record, HLX_USER_RECORD_AUTH_LOGIN_AT))
        == HLX_FRIEND_ENTRY_LOGIN_ID;
    return loginId && static_cast<s32>(Word(record, HLX_USER_RECORD_PROFILE_AT)) > 0 ? 1 : 0;
}

u32 HLX_IsOwnConsoleRecord(const void *record)
{
    if (record == nullptr) {
        return 0;
    }
    const u8 *entry = EntryAt(record, HLX_USER_RECORD_AUTH_LOGIN_AT);
    if (HLXi_GetFriendEntryKind(entry) == HLX_FRIEND_ENTRY_EMPTY) {
        return 1;
    }
    const u64 stored = HLX_GetStoredUserId();
    return stored != 0 && HLXi_GetEntryUserId(entry) == stored ? 1 : 0;
}

u32 HLX_GetProfileId(const void *record)
{
    if (record == nullptr) {
        return 0;
    }
    const auto profile = static_cast<s32>(Word(record, HLX_USER_RECORD_PROFILE_AT));
    return profile > 0 ? static_cast<u32>(profile) : 0;
}

u32 HLX_GetGameCode(const void *record)
{
    return record != nullptr ? Word(record, HLX_USER_RECORD_GAME_CODE_AT) : 0;
}

u32 HLX_CheckDirtyFlag(const void *record)
{
    return record != nullptr ? Word(record, HLX_USER_RECORD_FLAGS_AT) & 1 : 0;
}

void HLX_ClearDirtyFlag(void *record)
{
    if (record == nullptr) {
        return;
    }
    PutWord(record, HLX_USER_RECORD_FLAGS_AT, Word(record, HLX_USER_RECORD_FLAGS_AT) & ~1u);
    Seal(record);
}

void HLXi_SetAuthLoginId(void *record, const u8 *entry, s32 profileId)
{
    if (record == nullptr || entry == nullptr) {
        return;
    }
    std::memcpy(static_cast<u8 *>(record) + HLX_USER_RECORD_AUTH_LOGIN_AT, entry, HLX_FRIEND_ENTRY_SIZE);
    PutWord(record, HLX_USER_RECORD_PROFILE_AT, static_cast<u32>(profileId));
    PutWord(record, HLX_USER_RECORD_FLAGS_AT, Word(record, HLX_USER_RECORD_FLAGS_AT) | 1);
    Seal(record);
}

u64 HLX_GetOwnFriendKey(const void *record)
{
    const u32 profile = HLX_GetProfileId(record);
    return profile != 0 ? HLXi_MakeFriendKey(static_cast<s32>(profile), HLX_GetGameCode(record)) : 0;
}

void HLX_CreateOwnFriendEntry(const void *record, u8 *entry)
{
    if (entry == nullptr) {
        return;
    }
    if (record == nullptr) {
        HLX_ClearFriendEntry(entry);
        return;
    }
    if (HLXi_GetFriendEntryKind(EntryAt(record, HLX_USER_RECORD_AUTH_LOGIN_AT)) == HLX_FRIEND_ENTRY_LOGIN_ID) {
        HLXi_CreateProfileIdEntry(entry, static_cast<s32>(Word(record, HLX_USER_RECORD_PROFILE_AT)));
        return;
    }
    std::memcpy(entry, EntryAt(record, HLX_USER_RECORD_PSEUDO_LOGIN_AT), HLX_FRIEND_ENTRY_SIZE);
}

u32 HLX_IsValidFriendKey(const void *record, u64 key)
{
    return HLXi_IsFriendKeyForGame(key, HLX_GetGameCode(record));
}

s32 HLX_GetProfileIdOfEntry(const void *record, const u8 *entry)
{
    switch (HLXi_GetFriendEntryKind(entry)) {
    case HLX_FRIEND_ENTRY_LOGIN_ID:
        return -1;
    case HLX_FRIEND_ENTRY_KEY: {
        const u64 key = HLX_GetFriendKeyOfEntry(entry);
        return HLX_IsValidFriendKey(record, key) != 0 ? static_cast<s32>(static_cast<u32>(key)) : 0;
    }
    case HLX_FRIEND_ENTRY_PROFILE:
        return HLXi_GetEntryProfileId(entry);
    default:
        return 0;
    }
}

void HLXi_EntryToUniqueNick(const void *record, const u8 *entry, char *text)
{
    if (entry == nullptr || text == nullptr) {
        return;
    }
    HLXi_FormatUniqueNick(text, HLXi_GetEntryUserId(entry), HLX_GetGameCode(record), HLXi_GetEntryPlayerId(entry));
}

u32 HLXi_IsOwnLoginId(const u8 *entry)
{
    return HLXi_GetFriendEntryKind(entry) == HLX_FRIEND_ENTRY_LOGIN_ID
            && HLXi_GetEntryUserId(entry) == HLXi_GetConsoleUserId()
        ? 1
        : 0;
}
