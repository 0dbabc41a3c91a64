#pragma once
// Friend entries and friend keys. An entry is 12 bytes, three little-endian
// words; bits 11-31 of word 0 are a 21-bit flag field whose bits 0-1 are
// the kind (0 empty, 1 login id, 2 friend key, 3 profile id) and bit 2 the
// mutual friendship of a profile id entry.
//   login id:   user id bits 32-42 in word 0 bits 0-10, bits 0-31 in word 1, player id in word 2
//   friend key: key bits 0-31 in word 1, 32-63 in word 2
//   profile id: the profile id in word 1
// A friend key of a profile id p (0 <= p < 2^31) for a game code g is p
// with the low 7 bits of the CRC-8 (polynomial 0x07, initial 0, not
// reflected) of p and g (little-endian words) in bits 32-38; its text is 12
// decimal digits with leading zeros.
//
// Sources: hlx_friend.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_FRIEND_ENTRY_SIZE = 12;
inline constexpr u32 HLX_FRIEND_KEY_TEXT_SIZE = 13;
inline constexpr u32 HLX_UNIQUE_NICK_SIZE = 21;

enum HlxFriendEntryKind : u32 {
    HLX_FRIEND_ENTRY_EMPTY = 0,
    HLX_FRIEND_ENTRY_LOGIN_ID = 1,
    HLX_FRIEND_ENTRY_KEY = 2,
    HLX_FRIEND_ENTRY_PROFILE = 3,
};

u32 HLXi_GetFriendEntryKind(const u8 *entry);
u32 HLXi_GetFriendEntryFlags(const u8 *entry);
// 0 (nothing changed) for a value with bits outside the 21.
u32 HLXi_SetFriendEntryFlags(u8 *entry, u32 flags);
// Keeps the other flag bits.
void HLXi_SetFriendEntryKind(u8 *entry, u32 kind);
// Profile id entries only; 0 for the others.
u32 HLX_IsMutualFriend(const u8 *entry);
void HLXi_SetMutualFriend(u8 *entry, u32 mutual);

void HLX_CreateFriendKeyEntry(u8 *entry, u64 key);
void HLXi_CreateProfileIdEntry(u8 *entry, s32 profileId);
void HLXi_CreateLoginIdEntry(u8 *entry, u64 userId, u32 playerId);
void HLX_ClearFriendEntry(u8 *entry);
u32 HLX_IsValidFriendEntry(const u8 *entry);
// Kind 2: the key; else 0.
u64 HLX_GetFriendKeyOfEntry(const u8 *entry);
// Login id entries: the 43-bit user id and the player id.
u64 HLXi_GetEntryUserId(const u8 *entry);
u32 HLXi_GetEntryPlayerId(const u8 *entry);
// Profile id entries: word 1.
s32 HLXi_GetEntryProfileId(const u8 *entry);
// Same kind and the same content; empty entries are never the same.
u32 HLX_IsSameFriendEntry(const u8 *a, const u8 *b);
// Entries of the list whose kind is not 0 (0 for a null list).
u32 HLX_CountValidFriendEntries(const u8 *list, u32 count);

u64 HLXi_MakeFriendKey(s32 profileId, u32 gameCode);
// Bit 31 clear and bits 32-63 the check of its profile id for the code.
u32 HLXi_IsFriendKeyForGame(u64 key, u32 gameCode);
// 12 digits and a terminator into 13 bytes.
void HLX_FormatFriendKey(char *text, u64 key);
// Exactly 12 characters, the last one the units; 0 when one is not a digit.
u64 HLX_ParseFriendKey(const char *text);

// ceil(bits / 5) characters of "0123456789abcdefghijklmnopqrstuv", most
// significant first, and a terminator.
void HLXi_EncodeBase32(u64 value, u32 bits, char *text);
// 20 characters and a terminator: the user id (9), the game code's four
// characters (the most significant first), the player id (7).
void HLXi_FormatUniqueNick(char *text, u64 userId, u32 gameCode, u32 playerId);
