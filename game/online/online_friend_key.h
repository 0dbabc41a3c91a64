#pragma once
// Friend keys and friend codes as the online service client makes and reads
// them. They stand in for the online service client, which replaces them.
//
// A friend key is a 12-byte entry of three little-endian words; its kind
// sits in bits 11-12 of word 0: 0 empty, 1 login id, 2 friend code (low
// word in word 1, high word in word 2), 3 profile id (in word 1). A friend
// code is (check << 32) | profile id, the check being the low 7 bits of
// the CRC-8 (polynomial 0x07, initial 0, most significant bit first) of
// the profile id and the user data's product code, both little-endian.
//
// Sources: online_friend_key.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_FRIEND_KEY_SIZE = 12;

enum HlxFriendKeyKind : u32 {
    HLX_FRIEND_KEY_EMPTY = 0,
    HLX_FRIEND_KEY_LOGIN_ID = 1,
    HLX_FRIEND_KEY_CODE = 2,
    HLX_FRIEND_KEY_PROFILE = 3,
};

// The own key: a profile key when the user data holds a confirmed profile,
// else the user data's first 12 bytes (zeros without user data).
void HLX_GetOwnFriendKey(const void *userData, u8 *key);
// The profile number a key names: a profile key's profile, a code key's
// profile when the code is valid for the user data's product code (else
// 0), -1 for a login id, 0 for an empty key.
s32 HLX_GetFriendKeyProfileId(const void *userData, const u8 *key);
u32 HLX_IsSameFriendKey(const u8 *a, const u8 *b);
// 1 when the key is not all zero.
u32 HLX_IsFriendKeyValid(const u8 *key);
// 1 when the code's check fits its profile id and the user data's product
// code; 0 for a profile id that reads negative.
u32 HLX_IsFriendCodeValid(const void *userData, u64 code);
void HLX_MakeFriendKeyFromCode(u8 *key, u64 code);
// The own friend code; 0 while the user data holds no profile id.
u64 HLX_GetOwnFriendCode(const void *userData);
