#pragma once
// A flash image in this edition's older save layout: block 0, block 8 and
// the storage boxes padded for 8-byte fields, footers and page 1 later by
// 20 bytes, battle recordings 8 bytes longer. Every block is filled with a
// byte pattern; the fields that the upgrade moves get the values below.
#include "zul/types.h"

#include <vector>

namespace test {

struct OldSaveFields {
    u64 rtcOffset = 0x1122334455667788;
    u32 clockDay = 17;          // the clock record's day field
    u64 clockSeconds = 0x0102030405060708;
    u32 penaltyMinutes = 1234;
    u8 giftMenu = 1;
    u32 firstProfileId = 0xCAFE0001;
    u32 slot1Steps = 4321;      // day-care slot 1 step count
    u32 eggPersonality = 0xA5A5F00D;
    u8 eggSteps = 200;
    u32 currentBox = 7;
    u8 lastBoxByte = 0x5C;      // the last byte of the box contents
    u8 extraWallpapers = 0x3E;
    u32 recordingKey = 0x600DF00D;
    u32 recordingBodyWord = 0xB0D1B0D1;
    u32 globalCounter = 9;
    u32 pageCounter = 12;
};

// Offsets of the older layout within a half.
inline constexpr u32 OLD_PAGE0_FOOTER = 0xCF2C;
inline constexpr u32 OLD_PAGE1_START = 0xCF40;
inline constexpr u32 OLD_PAGE1_FOOTER = 0x1F118;
inline constexpr u32 OLD_DAY_CARE_OFFSET = 5728;
inline constexpr u32 OLD_MISC_DATA_OFFSET = 8408;
inline constexpr u32 OLD_RECORDING_SIZE = 7512;

// One 0x40000-byte half with both pages valid and battle recording 0 in
// place; the rest of the half is 0xFF.
std::vector<u8> BuildOldSaveHalf(const OldSaveFields &fields);
// Byte i of block n in the pattern (the same in both layouts).
u8 OldSavePatternByte(u32 block, u32 i);

} // namespace test
