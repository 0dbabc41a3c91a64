/*
 * Lays out one save half in memory: a byte pattern fills 38 blocks placed end to end, chosen
 * fields overwrite it at fixed offsets, footers close the two pages, and one battle recording
 * follows with a footer of its own. The order of the steps matters, because each CRC is taken over
 * bytes that must already be final.
 */
#include "support/old_save_builder.h"

#include "game/system/numbers/checksum.h"

#include <cstring>

namespace test {

namespace {

constexpr u32 kMagic = 0x20060623;
// Passed through Stored, the first 37 sizes add up to 53,036, which is OLD_PAGE0_FOOTER; block 37
// alone fills page 1. Changing a size moves the later blocks away from the fixed OLD_ offsets.
constexpr u32 kOldSizes[38] = { 104, 44, 1424, 1908, 940, 280, 160, 804, 488, 2176, 1932, 5120, 2484, 32, 2100,
    1120, 800, 264, 1120, 1568, 444, 368, 1004, 5672, 14, 340, 248, 3016, 3744, 2240, 4088, 4904, 1672, 40, 8, 64,
    8, 74192 };
constexpr u32 kRecordingArea = 0x24000;

// Rounds down to a multiple of four, then adds 8: 104 becomes 112 and 14 becomes 20.
u32 Stored(u32 size)
{
    return size - size % 4 + 8;
}

template <typename T>
void Put(std::vector<u8> &half, u32 offset, T value)
{
    std::memcpy(half.data() + offset, &value, sizeof value);
}

void PutFooter(std::vector<u8> &half, u32 pageStart, u32 footer, u8 page, const OldSaveFields &fields)
{
    Put<u32>(half, footer, fields.globalCounter);
    Put<u32>(half, footer + 4, fields.pageCounter + page);
    // The page's length with this 20-byte footer counted in, 0xCF40 for page 0.
    Put<u32>(half, footer + 8, footer + 20 - pageStart);
    Put<u32>(half, footer + 12, kMagic);
    half[footer + 16] = page;
    half[footer + 17] = 0;
    // Covers the page's data but not the footer, so a field written after this call would
    // invalidate the page.
    Put<u16>(half, footer + 18, Crc16_Compute(half.data() + pageStart, footer - pageStart));
}

} // namespace

u8 OldSavePatternByte(u32 block, u32 i)
{
    // i * 5 alone repeats every 256 bytes; the shift makes bytes 0 and 256 of block 0 differ (0
    // and 2).
    return static_cast<u8>(block * 13 + i * 5 + (i >> 7));
}

std::vector<u8> BuildOldSaveHalf(const OldSaveFields &fields)
{
    std::vector<u8> half(0x40000, 0xFF);
    u32 offset = 0;
    for (u32 block = 0; block < 38; block++) {
        if (block == 37) {
            // Steps over page 0's footer, which sits between blocks 36 and 37.
            offset = OLD_PAGE1_START;
        }
        for (u32 i = 0; i < Stored(kOldSizes[block]); i++) {
            half[offset + i] = OldSavePatternByte(block, i);
        }
        offset += Stored(kOldSizes[block]);
    }

    Put<u64>(half, 0, fields.rtcOffset);
    Put<u32>(half, 16 + 12, fields.clockDay);
    Put<u64>(half, 56, fields.clockSeconds);
    Put<u32>(half, 72, fields.penaltyMinutes);
    half[80] = fields.giftMenu;
    Put<u32>(half, 84, fields.firstProfileId);

    Put<u32>(half, OLD_DAY_CARE_OFFSET + 472, fields.slot1Steps);
    Put<u32>(half, OLD_DAY_CARE_OFFSET + 480, fields.eggPersonality);
    half[OLD_DAY_CARE_OFFSET + 484] = fields.eggSteps;

    Put<u32>(half, OLD_PAGE1_START, fields.currentBox);
    half[OLD_PAGE1_START + 8 + 73440 - 1] = fields.lastBoxByte;
    half[OLD_PAGE1_START + 74186] = fields.extraWallpapers;

    // The extra areas count as never set up (block 10, byte 1,869).
    half[OLD_MISC_DATA_OFFSET + 1869] = 0;

    PutFooter(half, 0, OLD_PAGE0_FOOTER, 0, fields);
    PutFooter(half, OLD_PAGE1_START, OLD_PAGE1_FOOTER, 1, fields);

    for (u32 i = 0; i < OLD_RECORDING_SIZE; i++) {
        half[kRecordingArea + i] = static_cast<u8>(i * 3);
    }
    Put<u32>(half, kRecordingArea, fields.recordingKey);
    Put<u32>(half, kRecordingArea + 240, fields.recordingBodyWord);
    u32 footer = kRecordingArea + OLD_RECORDING_SIZE;
    Put<u32>(half, footer, kMagic);
    Put<u32>(half, footer + 4, 3);
    Put<u32>(half, footer + 8, OLD_RECORDING_SIZE);
    Put<u16>(half, footer + 12, 2);
    // Unlike the page CRCs, this one also takes in the footer up to the CRC itself, 7,526 bytes,
    // so it has to be written last.
    Put<u16>(half, footer + 14, Crc16_Compute(half.data() + kRecordingArea, OLD_RECORDING_SIZE + 14));
    return half;
}

} // namespace test
