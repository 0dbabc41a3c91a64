/*
 * Checks the voice record's sample codec by packing a full buffer of signed samples two to a byte,
 * comparing the packed bytes, then unpacking them to see which values come back.
 */
#include "game/data/voice_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Division by 16 rounds towards zero; even samples take the low nibble.
TEST(VoiceRecord, PacksAndUnpacksTowardsZero)
{
    struct Case {
        s8 even;
        s8 odd;
        u8 packed;
        s8 evenBack;
        s8 oddBack;
    };
    // A nibble holds the sample divided by 16, plus 8. For 100 and -100 that is 14 and 2, packed
    // as 0x2E, and (14 - 8) * 16 returns 96. An arithmetic shift would take -15 to -1 and store 7
    // instead of 8.
    const Case cases[] = {
        { -128, 127, 0xF0, -128, 112 },
        { -15, 15, 0x88, 0, 0 },
        { -16, 16, 0x97, -16, 16 },
        { -17, 31, 0x97, -16, 16 },
        { 0, -1, 0x88, 0, 0 },
        { 33, -33, 0x6A, 32, -32 },
        { 100, -100, 0x2E, 96, -96 },
    };
    constexpr u32 kCases = sizeof cases / sizeof cases[0];
    std::vector<s8> samples(VOICE_RECORD_SAMPLES);
    for (u32 i = 0; i < VOICE_RECORD_SAMPLES / 2; i++) {
        samples[2 * i] = cases[i % kCases].even;
        samples[2 * i + 1] = cases[i % kCases].odd;
    }
    VoiceRecord record {};
    VoiceRecord_PackCapture(&record, samples.data());
    EXPECT_EQ(record.recorded, 1u);
    std::vector<s8> back(VOICE_RECORD_SAMPLES);
    VoiceRecord_UnpackSamples(&record, back.data());
    for (u32 i = 0; i < VOICE_RECORD_SAMPLES / 2; i++) {
        const Case &c = cases[i % kCases];
        ASSERT_EQ(record.packed[i], c.packed) << i;
        ASSERT_EQ(back[2 * i], c.evenBack) << i;
        ASSERT_EQ(back[2 * i + 1], c.oddBack) << i;
    }
}

} // namespace
