/*
 * Packs and unpacks 12-byte friend entries and converts friend keys and nicknames to and from
 * their text forms. Entry access goes through Word and PutWord, which build each value byte by
 * byte, so entries need no alignment and the layout does not depend on the host's byte order. The
 * create functions clear the entry, store the payload and set the kind last; the readers test the
 * kind to learn what the payload words mean. Friend keys carry a checksum over profile id and game
 * code, which ties a key to one game.
 */
#include "base/hlx_friend.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kFlagsShift = 11;
constexpr u32 kFlagsMask = (1u << 21) - 1;
constexpr u32 kKindMask = 3;
constexpr u32 kMutualFlag = 4;

u32 Word(const u8 *bytes, u32 index)
{
    const u8 *at = bytes + 4 * index;
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16
        | static_cast<u32>(at[3]) << 24;
}

void PutWord(u8 *bytes, u32 index, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        bytes[4 * index + i] = static_cast<u8>(value >> (8 * i));
    }
}

// Most significant bit first: each step shifts left and, when a 1 falls out of bit 7, folds in the
// polynomial. A single byte 0x01 shifts seven times to 0x80, and the eighth step gives 0x07.
u8 Crc8(const u8 *bytes, u32 size)
{
    u8 crc = 0;
    for (u32 i = 0; i < size; i++) {
        crc ^= bytes[i];
        for (u32 bit = 0; bit < 8; bit++) {
            crc = static_cast<u8>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
        }
    }
    return crc;
}

u32 KeyCheck(u32 profileId, u32 gameCode)
{
    u8 bytes[8];
    PutWord(bytes, 0, profileId);
    PutWord(bytes, 1, gameCode);
    // Seven bits keep a key below 2^39 = 549755813888, which fits the 12 decimal digits of its
    // text.
    return Crc8(bytes, sizeof bytes) & 0x7Fu;
}

} // namespace

u32 HLXi_GetFriendEntryFlags(const u8 *entry)
{
    return Word(entry, 0) >> kFlagsShift;
}

u32 HLXi_SetFriendEntryFlags(u8 *entry, u32 flags)
{
    // Refused rather than cut off, since the shift by 11 would push the extra bits out of the word
    // unnoticed.
    if ((flags & ~kFlagsMask) != 0) {
        return 0;
    }
    // The low 11 bits are kept because a login id entry stores the top of its user id there.
    PutWord(entry, 0, (Word(entry, 0) & ((1u << kFlagsShift) - 1)) | flags << kFlagsShift);
    return 1;
}

u32 HLXi_GetFriendEntryKind(const u8 *entry)
{
    // A null entry counts as empty, so the functions that test the kind first accept null too.
    return entry != nullptr ? HLXi_GetFriendEntryFlags(entry) & kKindMask : HLX_FRIEND_ENTRY_EMPTY;
}

void HLXi_SetFriendEntryKind(u8 *entry, u32 kind)
{
    HLXi_SetFriendEntryFlags(entry, (HLXi_GetFriendEntryFlags(entry) & ~kKindMask) | (kind & kKindMask));
}

u32 HLX_IsMutualFriend(const u8 *entry)
{
    return HLXi_GetFriendEntryKind(entry) == HLX_FRIEND_ENTRY_PROFILE && (HLXi_GetFriendEntryFlags(entry) & kMutualFlag) != 0
        ? 1
        : 0;
}

void HLXi_SetMutualFriend(u8 *entry, u32 mutual)
{
    if (HLXi_GetFriendEntryKind(entry) != HLX_FRIEND_ENTRY_PROFILE) {
        return;
    }
    const u32 flags = HLXi_GetFriendEntryFlags(entry);
    // Flags 3 become 7 when the friendship is mutual and return to 3 when it is not.
    HLXi_SetFriendEntryFlags(entry, mutual != 0 ? flags | kMutualFlag : flags & ~kMutualFlag);
}

void HLX_CreateFriendKeyEntry(u8 *entry, u64 key)
{
    HLX_ClearFriendEntry(entry);
    PutWord(entry, 1, static_cast<u32>(key));
    PutWord(entry, 2, static_cast<u32>(key >> 32));
    HLXi_SetFriendEntryKind(entry, HLX_FRIEND_ENTRY_KEY);
}

void HLXi_CreateProfileIdEntry(u8 *entry, s32 profileId)
{
    HLX_ClearFriendEntry(entry);
    PutWord(entry, 1, static_cast<u32>(profileId));
    HLXi_SetFriendEntryKind(entry, HLX_FRIEND_ENTRY_PROFILE);
}

void HLXi_CreateLoginIdEntry(u8 *entry, u64 userId, u32 playerId)
{
    HLX_ClearFriendEntry(entry);
    // Writing word 0 whole is fine here as the entry was just cleared; the kind has to follow,
    // because this store would wipe it.
    PutWord(entry, 0, static_cast<u32>(userId >> 32) & 0x7FF);
    PutWord(entry, 1, static_cast<u32>(userId));
    PutWord(entry, 2, playerId);
    HLXi_SetFriendEntryKind(entry, HLX_FRIEND_ENTRY_LOGIN_ID);
}

void HLX_ClearFriendEntry(u8 *entry)
{
    std::memset(entry, 0, HLX_FRIEND_ENTRY_SIZE);
}

u32 HLX_IsValidFriendEntry(const u8 *entry)
{
    return HLXi_GetFriendEntryKind(entry) != HLX_FRIEND_ENTRY_EMPTY ? 1 : 0;
}

u64 HLX_GetFriendKeyOfEntry(const u8 *entry)
{
    if (HLXi_GetFriendEntryKind(entry) != HLX_FRIEND_ENTRY_KEY) {
        return 0;
    }
    return static_cast<u64>(Word(entry, 2)) << 32 | Word(entry, 1);
}

u64 HLXi_GetEntryUserId(const u8 *entry)
{
    return static_cast<u64>(Word(entry, 0) & 0x7FF) << 32 | Word(entry, 1);
}

u32 HLXi_GetEntryPlayerId(const u8 *entry)
{
    return Word(entry, 2);
}

s32 HLXi_GetEntryProfileId(const u8 *entry)
{
    return static_cast<s32>(Word(entry, 1));
}

u32 HLX_IsSameFriendEntry(const u8 *a, const u8 *b)
{
    const u32 kind = HLXi_GetFriendEntryKind(a);
    // Reading the kind of a null entry above is harmless, but null must be ruled out before the
    // payload words are read.
    if (a == nullptr || b == nullptr || kind != HLXi_GetFriendEntryKind(b)) {
        return 0;
    }
    switch (kind) {
    case HLX_FRIEND_ENTRY_PROFILE:
        // The mutual flag is left out of the comparison: two entries for one profile match even if
        // just one of them is mutual.
        return Word(a, 1) == Word(b, 1) ? 1 : 0;
    case HLX_FRIEND_ENTRY_LOGIN_ID:
        return HLXi_GetEntryUserId(a) == HLXi_GetEntryUserId(b) && Word(a, 2) == Word(b, 2) ? 1 : 0;
    case HLX_FRIEND_ENTRY_KEY:
        return HLX_GetFriendKeyOfEntry(a) == HLX_GetFriendKeyOfEntry(b) ? 1 : 0;
    default:
        return 0;
    }
}

u32 HLX_CountValidFriendEntries(const u8 *list, u32 count)
{
    u32 valid = 0;
    for (u32 i = 0; list != nullptr && i < count; i++) {
        valid += HLX_IsValidFriendEntry(list + i * HLX_FRIEND_ENTRY_SIZE);
    }
    return valid;
}

u64 HLXi_MakeFriendKey(s32 profileId, u32 gameCode)
{
    const auto profile = static_cast<u32>(profileId);
    return static_cast<u64>(KeyCheck(profile, gameCode)) << 32 | profile;
}

u32 HLXi_IsFriendKeyForGame(u64 key, u32 gameCode)
{
    const auto profile = static_cast<u32>(key);
    // Profile ids are non-negative as s32, so a set bit 31 cannot come from a valid one.
    if ((profile & 0x8000'0000u) != 0) {
        return 0;
    }
    // Compares all the upper 32 bits, so a key with anything above bit 38 is refused as well.
    return key >> 32 == KeyCheck(profile, gameCode) ? 1 : 0;
}

void HLX_FormatFriendKey(char *text, u64 key)
{
    std::snprintf(text, HLX_FRIEND_KEY_TEXT_SIZE, "%012llu", static_cast<unsigned long long>(key));
}

u64 HLX_ParseFriendKey(const char *text)
{
    if (text == nullptr) {
        return 0;
    }
    u64 key = 0;
    for (u32 i = 0; i < 12; i++) {
        // The terminator is not a digit either, so a shorter text ends the loop before anything
        // past its end is read. Characters after the twelfth are not looked at.
        if (text[i] < '0' || text[i] > '9') {
            return 0;
        }
        key = key * 10 + static_cast<u64>(text[i] - '0');
    }
    return key;
}

void HLXi_EncodeBase32(u64 value, u32 bits, char *text)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
    const u32 count = (bits + 4) / 5;
    for (u32 i = 0; i < count; i++) {
        // Filled from the last character backwards, five bits at a time: 33 in 10 bits gives "11",
        // as 33 & 31 = 1 and 33 >> 5 = 1.
        text[count - 1 - i] = kDigits[value >> (5 * i) & 31];
    }
    text[count] = '\0';
}

void HLXi_FormatUniqueNick(char *text, u64 userId, u32 gameCode, u32 playerId)
{
    // 43 bits take (43 + 4) / 5 = 9 characters; the terminator written at text[9] is then
    // overwritten by the game code. The player id's 7 characters end at text[19], and its
    // terminator at text[20] closes the string.
    HLXi_EncodeBase32(userId, 43, text);
    for (u32 i = 0; i < 4; i++) {
        text[9 + i] = static_cast<char>(gameCode >> (24 - 8 * i));
    }
    HLXi_EncodeBase32(playerId, 32, text + 13);
}
