/*
 * Converts between signed 8-bit samples and the record's packed nibbles, always covering the full
 * fixed length.
 */
#include "game/data/creature/voice_record.h"

#include <algorithm>

namespace {

constexpr u8 kSilence = 8;

u8 Nibble(s8 sample)
{
    // Integer division rounds towards zero: -128..127 become 0..15.
    return static_cast<u8>(sample / 16 + 8);
}

} // namespace

void VoiceRecord_PackCapture(VoiceRecord *record, const s8 *samples)
{
    VoiceRecord_PackSamples(record, samples, VOICE_RECORD_SAMPLES);
}

void VoiceRecord_PackSamples(VoiceRecord *record, const s8 *samples, u32 count)
{
    record->recorded = 1;
    // A null source counts as zero samples, so the whole record becomes silence.
    count = samples == nullptr ? 0 : std::min(count, VOICE_RECORD_SAMPLES);
    for (u32 i = 0; i < VOICE_RECORD_SAMPLES; i++) {
        const u8 nibble = i < count ? Nibble(samples[i]) : kSilence;
        u8 &pair = record->packed[i / 2];
        // The even sample overwrites the whole byte, clearing old data, and the odd one then fills
        // the high nibble.
        pair = i % 2 == 0 ? nibble : static_cast<u8>((pair & 0xF) | nibble << 4);
    }
}

void VoiceRecord_UnpackSamples(const VoiceRecord *record, s8 *samples)
{
    for (u32 i = 0; i < VOICE_RECORD_SAMPLES / 2; i++) {
        u8 pair = record->packed[i];
        // The low four bits are lost: 100 packs to 14 and comes back as 96, while silence comes
        // back as 0.
        samples[2 * i] = static_cast<s8>(((pair & 0xF) - 8) * 16);
        samples[2 * i + 1] = static_cast<s8>(((pair >> 4) - 8) * 16);
    }
}
