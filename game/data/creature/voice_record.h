#pragma once
// The saved voice recording: a word that is non-zero once something was
// recorded, then 2,000 samples of four bits, two a byte (the even sample in
// the low nibble), each a signed 8-bit sample divided by 16 (towards zero)
// and raised by 8.
// Sources: voice_record.cpp.
#include "zul/types.h"

inline constexpr u32 VOICE_RECORD_SAMPLES = 2000;

struct VoiceRecord {
    u32 recorded;
    u8 packed[VOICE_RECORD_SAMPLES / 2];
};
static_assert(sizeof(VoiceRecord) == 1004);

// Marks the record recorded and packs the 2,000 samples.
void VoiceRecord_PackCapture(VoiceRecord *record, const s8 *samples);
// Marks the record recorded and packs the first count samples (at most
// 2,000); the samples past them are silence (value 8).
void VoiceRecord_PackSamples(VoiceRecord *record, const s8 *samples, u32 count);
// The 2,000 samples back as 8-bit PCM: (nibble - 8) x 16.
void VoiceRecord_UnpackSamples(const VoiceRecord *record, s8 *samples);
