/*
 * Stores signed 8-bit samples as four bits each, two to a byte, and expands them again without the
 * lost low bits.
 */
#include "game/data/voice_record.h"

namespace {

u8 Nibble(s8 sample)
{
    // Integer division rounds towards zero: -128..127 become 0..15.
    return static_cast<u8>(sample / 16 + 8);
}

} // namespace

void VoiceRecord_PackCapture(VoiceRecord *record, const s8 *samples)
{
    record->recorded = 1;
    for (u32 i = 0; i < VOICE_RECORD_SAMPLES / 2; i++) {
        // The even sample takes the low nibble: 100 is packed as 14 and comes back as 96.
        record->packed[i] = static_cast<u8>(Nibble(samples[2 * i]) | Nibble(samples[2 * i + 1]) << 4);
    }
}

void VoiceRecord_UnpackSamples(const VoiceRecord *record, s8 *samples)
{
    for (u32 i = 0; i < VOICE_RECORD_SAMPLES / 2; i++) {
        u8 pair = record->packed[i];
        samples[2 * i] = static_cast<s8>(((pair & 0xF) - 8) * 16);
        samples[2 * i + 1] = static_cast<s8>(((pair >> 4) - 8) * 16);
    }
}
