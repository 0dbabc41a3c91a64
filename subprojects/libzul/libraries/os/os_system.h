#pragma once
// System queries: the console owner's settings, the MAC address, a word
// sample of low-quality entropy, the boot type.
#include "zul/types.h"

inline constexpr int OS_OWNER_NICKNAME_LENGTH = 10;
inline constexpr int OS_OWNER_COMMENT_LENGTH = 26;
inline constexpr int OS_MAC_ADDRESS_SIZE = 6;
inline constexpr int OS_LOW_ENTROPY_WORDS = 8;

struct OsOwnerInfo {
    u8 language;       // 0-7
    u8 favoriteColor;  // 0-15
    u8 birthdayMonth;
    u8 birthdayDay;
    u16 nickname[OS_OWNER_NICKNAME_LENGTH + 1];
    u16 nicknameLength;
    u16 comment[OS_OWNER_COMMENT_LENGTH + 1];
    u16 commentLength;
};

void OS_GetOwnerInfo(OsOwnerInfo *info);
s64 OS_GetOwnerRtcOffset();
void OS_GetMacAddress(u8 *address);
void OS_GetLowEntropyData(u32 *words);

// 1 for the special boot type (2), which the host never has.
u32 OS_IsSpecialBoot();
u16 *OS_GetBootTypeAddress();
const void *OS_GetConstantTable();
