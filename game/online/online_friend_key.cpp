/*
 * Builds, reads and checks 12-byte friend keys and the codes they can carry. Words are put
 * together byte by byte, so neither the caller's alignment nor the machine's byte order matters.
 * Making and checking a code both go through CodeCheck, so a code made under one product code is
 * tested against the reader's own.
 */
#include "game/online/online_friend_key.h"

#include "game/online/online_user_record.h"

#include <cstring>

namespace {

constexpr u32 kProductCodeAt = 36;

u32 Word(const u8 *bytes, u32 at)
{
    return static_cast<u32>(bytes[at]) | static_cast<u32>(bytes[at + 1]) << 8 | static_cast<u32>(bytes[at + 2]) << 16
        | static_cast<u32>(bytes[at + 3]) << 24;
}

void PutWord(u8 *bytes, u32 at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        bytes[at + i] = static_cast<u8>(value >> (8 * i));
    }
}

// A profile key's word 0 is 3 << 11 = 0x1800, which shifts back to 3.
u32 KindOf(const u8 *key)
{
    return (Word(key, 0) >> 11) & 3;
}

u32 ProductCode(const void *userData)
{
    return userData != nullptr ? Word(static_cast<const u8 *>(userData), kProductCodeAt) : 0;
}

u32 CodeCheck(u32 profile, u32 productCode)
{
    u8 bytes[8];
    PutWord(bytes, 0, profile);
    PutWord(bytes, 4, productCode);
    u8 crc = 0;
    for (u8 byte : bytes) {
        crc ^= byte;
        for (u32 bit = 0; bit < 8; bit++) {
            crc = static_cast<u8>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
        }
    }
    // With profile 1 and product code 0 the eight bytes run the CRC to 0x13, so the code is 0x13
    // << 32 | 1 = 81604378625.
    return crc & 0x7Fu;
}

u64 CodeOf(u32 profile, u32 productCode)
{
    return static_cast<u64>(CodeCheck(profile, productCode)) << 32 | profile;
}

} // namespace

void HLX_GetOwnFriendKey(const void *userData, u8 *key)
{
    if (key == nullptr) {
        return;
    }
    std::memset(key, 0, HLX_FRIEND_KEY_SIZE);
    if (userData == nullptr) {
        return;
    }
    if (HLX_CheckHasProfile(userData) != 0) {
        PutWord(key, 0, HLX_FRIEND_KEY_PROFILE << 11);
        PutWord(key, 4, HLX_GetProfileId(userData));
        return;
    }
    std::memcpy(key, userData, HLX_FRIEND_KEY_SIZE);
}

s32 HLX_GetFriendKeyProfileId(const void *userData, const u8 *key)
{
    if (key == nullptr) {
        return 0;
    }
    switch (KindOf(key)) {
    case HLX_FRIEND_KEY_LOGIN_ID:
        return -1;
    case HLX_FRIEND_KEY_CODE: {
        const u64 code = Word(key, 4) | static_cast<u64>(Word(key, 8)) << 32;
        // The code is checked against this user data's product code, which reads as 0 when
        // userData is null.
        return HLX_IsFriendCodeValid(userData, code) != 0 ? static_cast<s32>(code & 0xFFFF'FFFFu) : 0;
    }
    case HLX_FRIEND_KEY_PROFILE:
        return static_cast<s32>(Word(key, 4));
    default:
        return 0;
    }
}

u32 HLX_IsSameFriendKey(const u8 *a, const u8 *b)
{
    return a != nullptr && b != nullptr && std::memcmp(a, b, HLX_FRIEND_KEY_SIZE) == 0 ? 1 : 0;
}

u32 HLX_IsFriendKeyValid(const u8 *key)
{
    if (key == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < HLX_FRIEND_KEY_SIZE; i++) {
        if (key[i] != 0) {
            return 1;
        }
    }
    return 0;
}

u32 HLX_IsFriendCodeValid(const void *userData, u64 code)
{
    const u32 profile = static_cast<u32>(code);
    // A profile id with bit 31 set would come back negative, and -1 already answers for a login
    // id.
    if (static_cast<s32>(profile) < 0) {
        return 0;
    }
    // The whole high word is compared, so a stray bit above the seven of the check refuses the
    // code.
    return code >> 32 == CodeCheck(profile, ProductCode(userData)) ? 1 : 0;
}

void HLX_MakeFriendKeyFromCode(u8 *key, u64 code)
{
    if (key == nullptr) {
        return;
    }
    std::memset(key, 0, HLX_FRIEND_KEY_SIZE);
    PutWord(key, 0, HLX_FRIEND_KEY_CODE << 11);
    PutWord(key, 4, static_cast<u32>(code));
    PutWord(key, 8, static_cast<u32>(code >> 32));
}

u64 HLX_GetOwnFriendCode(const void *userData)
{
    const u32 profile = HLX_GetProfileId(userData);
    return profile != 0 ? CodeOf(profile, ProductCode(userData)) : 0;
}
