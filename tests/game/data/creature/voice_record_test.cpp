/*
 * Packs signed 8-bit samples two to a byte and unpacks them again, checking exact bytes as well as
 * the values that come back. Each sample becomes v / 16 + 8, so silence is nibble 8 and a silent
 * pair is 0x88. The first test cycles a few pairs through a full record; the second varies how
 * many samples are given and watches the tail.
 */
#include "game/data/creature/voice_record.h"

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
    // For 33 and -33 the quotients are 2 and -2, stored as A and 6, giving 0x6A; unpacking takes 8
    // off and multiplies by 16, giving 32 and -32.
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

// Only the samples given are packed; the rest of the record, whatever it
// held, becomes silence, and more than 2,000 pack as 2,000.
TEST(VoiceRecord, PacksOnlyTheSamplesGivenAndSilenceAfterThem)
{
    const struct {
        u32 count;
        u32 loudPairs; // pairs of two given samples
        // One sample of 127 gives F in the low nibble, and the silent partner gives 8 in the high
        // one.
        u8 oddPair;    // the pair of the last given sample and silence
    } cases[] = {
        { 0, 0, 0x88 },
        { 1, 0, 0x8F },
        { 3, 1, 0x8F },
        { 1984, 992, 0x88 },
        { 2000, 1000, 0x88 },
        { 5000, 1000, 0x88 },
    };
    std::vector<s8> samples(5000, 127);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        VoiceRecord record {};
        for (u8 &pair : record.packed) {
            // A filler that matches no expected byte, so a byte left unwritten fails the
            // comparison.
            pair = 0x31;
        }
        VoiceRecord_PackSamples(&record, samples.data(), c.count);
        EXPECT_EQ(record.recorded, 1u);
        for (u32 i = 0; i < VOICE_RECORD_SAMPLES / 2; i++) {
            const u8 expected = i < c.loudPairs ? 0xFF : i == c.loudPairs && c.count % 2 == 1 ? c.oddPair : 0x88;
            ASSERT_EQ(record.packed[i], expected) << i;
        }
    }
    VoiceRecord record {};
    // A null source with a full count must not be read; it records silence instead.
    VoiceRecord_PackSamples(&record, nullptr, 2000);
    EXPECT_EQ(record.recorded, 1u);
    EXPECT_EQ(record.packed[0], 0x88);
    EXPECT_EQ(record.packed[999], 0x88);
}

} // namespace
