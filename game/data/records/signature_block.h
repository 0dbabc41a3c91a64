#pragma once
// The signature block (save block 19, 1,568 bytes): the polish value of each
// of the eight badges (140 in a new game), then the player's 1,536-byte
// signature bitmap. A badge above 7 is a failed check: it reads as 0 and
// takes no value.
// Sources: signature_block.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 SIGNATURE_BADGE_COUNT = 8;
inline constexpr u32 SIGNATURE_BITMAP_SIZE = 1'536;
inline constexpr u32 SIGNATURE_BADGE_START_VALUE = 140;

struct SignatureBlock {
    u32 badgeValues[SIGNATURE_BADGE_COUNT];
    u8 bitmap[SIGNATURE_BITMAP_SIZE];
};
static_assert(sizeof(SignatureBlock) == 1'568);
static_assert(offsetof(SignatureBlock, bitmap) == 32);

SignatureBlock *SaveData_GetSignatureBlock(SaveData *save);
u32 SignatureBlock_GetBadgeValue(const SignatureBlock *block, u32 badge);
void SignatureBlock_SetBadgeValue(SignatureBlock *block, u32 badge, u32 value);
