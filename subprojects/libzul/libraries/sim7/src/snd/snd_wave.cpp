/*
 * Describes waves and decodes them one sample at a time. SndWave_Find takes a wave from an archive
 * and SndWave_FromWords one from plain memory; both fill the same record, with lengths turned from
 * 32-bit words into samples. SndWave_Start must set up a cursor before SndWave_Next reads through
 * it, because ADPCM decoding starts from a state stored ahead of the samples. The record points
 * into the caller's data, which has to outlive it.
 */
#include "sim7/src/snd/snd_driver.h"

namespace {

// The count is followed by one 32-bit offset per wave, measured from the start of the archive.
constexpr u32 kArchiveCount = 0x38;
constexpr u32 kArchiveOffsets = 0x3C;
constexpr u32 kBlockHeader = 12;

// The standard IMA ADPCM step sizes; the cursor's index selects one and must stay within 0-88.
const s16 kAdpcmSteps[89] = { 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
    60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
    598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660,
    4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500,
    20350, 22385, 24623, 27086, 29794, 32767 };
const s8 kAdpcmIndexSteps[8] = { -1, -1, -1, -1, 2, 4, 6, 8 };
constexpr s32 kAdpcmMax = 0x7FFF;

u32 U32(const u8 *p)
{
    // Put together from bytes, so the address needs no alignment and the host's byte order does
    // not matter.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24);
}

u16 U16(const u8 *p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

u8 ClampIndex(s32 index)
{
    return static_cast<u8>(index < 0 ? 0 : index > 88 ? 88 : index);
}

s32 DecodeAdpcm(u8 code, SndWaveCursor *cursor)
{
    // With index 0 the step is 7, and code 7 adds 0 + 1 + 3 + 7 = 11 and moves the index to 8.
    // Code 15 subtracts the same 11.
    s32 step = kAdpcmSteps[cursor->index];
    s32 d = step >> 3;
    if (code & 1) {
        d += step >> 2;
    }
    if (code & 2) {
        d += step >> 1;
    }
    if (code & 4) {
        d += step;
    }
    s32 value = (code & 8) ? cursor->value - d : cursor->value + d;
    cursor->value = value < -kAdpcmMax ? -kAdpcmMax : value > kAdpcmMax ? kAdpcmMax : value;
    cursor->index = ClampIndex(cursor->index + kAdpcmIndexSteps[code & 7]);
    return cursor->value;
}

} // namespace

bool SndWave_Find(const SndFileData &archive, u32 index, SndWave *wave)
{
    if (archive.bytes == nullptr || archive.size < kArchiveOffsets) {
        return false;
    }
    u64 count = U32(archive.bytes + kArchiveCount);
    // Worked out in 64 bits, so that a huge index cannot wrap round and pass the test.
    if (index >= count || kArchiveOffsets + 4 * (static_cast<u64>(index) + 1) > archive.size) {
        return false;
    }
    u32 offset = U32(archive.bytes + kArchiveOffsets + 4 * index);
    if (static_cast<u64>(offset) + kBlockHeader > archive.size) {
        return false;
    }
    const u8 *block = archive.bytes + offset;
    if (block[0] > SND_WAVE_ADPCM) {
        return false;
    }
    SndWave w {};
    w.format = static_cast<SndWaveFormat>(block[0]);
    w.rate = U16(block + 2);
    w.timer = U16(block + 4);
    // The words before the loop, which are also the loop's start; the block gives the looped part
    // separately.
    u64 loopWords = U16(block + 6);
    u64 words = loopWords + U32(block + 8);
    // Data that the block claims past the file's end is not there.
    u64 room = (archive.size - offset - kBlockHeader) / 4;
    if (words > room) {
        words = room;
    }
    w.data = block + kBlockHeader;
    u64 samples;
    u64 loopStart;
    switch (w.format) {
    case SND_WAVE_PCM8:
        samples = words * 4;
        loopStart = loopWords * 4;
        break;
    case SND_WAVE_PCM16:
        samples = words * 2;
        loopStart = loopWords * 2;
        break;
    default:
        // The opening word holds the decoder's state, no samples.
        samples = words == 0 ? 0 : (words - 1) * 8;
        loopStart = loopWords == 0 ? 0 : (loopWords - 1) * 8;
        break;
    }
    if (samples == 0) {
        return false;
    }
    w.sampleCount = static_cast<u32>(samples);
    // If the cut above removed the loop's start, the wave plays once.
    w.loop = block[1] != 0 && loopStart < samples;
    w.loopStart = w.loop ? static_cast<u32>(loopStart) : 0;
    *wave = w;
    return true;
}

// No size is passed, so the caller must vouch that the memory holds all the words. Rate and timer
// are not filled in.
bool SndWave_FromWords(u32 format, const void *data, bool loop, u32 loopStartWords, u32 loopLengthWords, SndWave *wave)
{
    if (data == nullptr || format > SND_WAVE_ADPCM) {
        return false;
    }
    u64 loopWords = loopStartWords;
    u64 words = loopWords + loopLengthWords;
    SndWave w {};
    w.format = static_cast<SndWaveFormat>(format);
    w.data = static_cast<const u8 *>(data);
    u64 samples;
    u64 loopStart;
    switch (w.format) {
    case SND_WAVE_PCM8:
        samples = words * 4;
        loopStart = loopWords * 4;
        break;
    case SND_WAVE_PCM16:
        samples = words * 2;
        loopStart = loopWords * 2;
        break;
    default:
        samples = words == 0 ? 0 : (words - 1) * 8;
        loopStart = loopWords == 0 ? 0 : (loopWords - 1) * 8;
        break;
    }
    // Two 32-bit word counts can add up to more samples than the record can hold.
    if (samples == 0 || samples > 0xFFFFFFFFu) {
        return false;
    }
    w.sampleCount = static_cast<u32>(samples);
    w.loop = loop && loopStart < samples;
    w.loopStart = w.loop ? static_cast<u32>(loopStart) : 0;
    *wave = w;
    return true;
}

void SndWave_Start(const SndWave &wave, SndWaveCursor *cursor)
{
    *cursor = {};
    if (wave.format == SND_WAVE_ADPCM) {
        cursor->value = static_cast<s16>(U16(wave.data));
        // The stored byte can be up to 255, far past the end of the step table.
        cursor->index = ClampIndex(wave.data[2]);
    }
}

s32 SndWave_Next(const SndWave &wave, SndWaveCursor *cursor)
{
    if (cursor->ended) {
        return 0;
    }
    u32 at = cursor->position;
    s32 sample;
    switch (wave.format) {
    case SND_WAVE_PCM8:
        sample = static_cast<s8>(wave.data[at]) * 256;
        break;
    case SND_WAVE_PCM16:
        sample = static_cast<s16>(U16(wave.data + 2 * at));
        break;
    default:
        // An ADPCM sample depends on those before it, so the state on reaching the loop's start is
        // kept, before decoding, for the jump back.
        if (wave.loop && at == wave.loopStart) {
            cursor->loopValue = cursor->value;
            cursor->loopIndex = cursor->index;
        }
        // Skips the 4-byte state and takes the low half of each byte first: sample 5 is the high
        // half of byte 6.
        sample = DecodeAdpcm(static_cast<u8>((wave.data[4 + at / 2] >> ((at & 1) * 4)) & 0xF), cursor);
        break;
    }
    cursor->position = at + 1;
    // Wrapping right after the last sample keeps the position in range for the next call; a wave
    // without a loop gives 0 from then on.
    if (cursor->position >= wave.sampleCount) {
        if (wave.loop) {
            cursor->position = wave.loopStart;
            cursor->value = cursor->loopValue;
            cursor->index = cursor->loopIndex;
        } else {
            cursor->ended = true;
        }
    }
    return sample;
}
