// Cry waves for drawing: the loaded wave, its position and its bands.
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "snd/snd_archive.h"

#include <algorithm>

namespace {

constexpr u32 SAMPLES_PER_TICK = 32;
// Pitch counts 64 steps to a semitone, so an octave is 12 x 64.
constexpr s32 PITCH_OCTAVE = 768;
constexpr u32 BAND_SPAN = 100;
constexpr u32 BAND_CAP = 9;
constexpr u32 BAND_LIMITS[SOUND_CRY_WAVE_BANDS] = { 2, 3, 4, 5, 6, 7, 8, 9, 10 };
constexpr u8 CENTRE = 128;

SoundCryWave sWave;
u32 sWaveSpecies;

u32 WaveSpecies(u32 species)
{
    return species == 0 || species > SOUND_SPECIES_LAST ? SOUND_SPECIES_FIRST : species;
}

// Limits are exclusive and longer runs land lower in the buffer: length 3 stops at limit 4, so j
// is 2 and buffer[6] grows. Length 0 adds nothing but still resets the band to 0 for a too-long
// run after it.
void AddBand(u8 *buffer, u32 bandCount, u32 length, u32 *band)
{
    u32 j = SOUND_CRY_WAVE_BANDS;
    for (u32 k = 0; k < SOUND_CRY_WAVE_BANDS; k++) {
        if (BAND_LIMITS[k] > length) {
            j = k;
            break;
        }
    }
    // A run too long for any band keeps the band of the one before.
    if (j == SOUND_CRY_WAVE_BANDS) {
        j = *band;
    }
    *band = j;
    u32 index = SOUND_CRY_WAVE_BANDS - 1 - j;
    if (length != 0 && index < bandCount) {
        buffer[index]++;
    }
}

} // namespace

const SoundCryWave *Sound_LoadCryWave(u32 species)
{
    // Two readers of one species share the kept record: a second load must
    // not take it away from the first.
    if (sWave.samples != nullptr && sWaveSpecies == WaveSpecies(species)) {
        return &sWave;
    }
    // Cleared before anything can fail, so that a failed load leaves no old samples behind and the
    // next call tries again.
    sWave = {};
    sWaveSpecies = WaveSpecies(species);
    SndArcSequenceInfo info;
    u32 sequence = Sound_GetCrySequence(WaveSpecies(species), 0);
    if (!SndArc_GetSequenceInfo(sequence, &info)) {
        return nullptr;
    }
    const SndBankData *bank = SndArc_LoadBank(info.bank);
    SndWave wave;
    // The accessors take one byte as one sample, so any format but 8-bit PCM is refused.
    if (bank == nullptr || !SndWave_Find(bank->waveArchives[0], 0, &wave) || wave.format != SND_WAVE_PCM8) {
        return nullptr;
    }
    sWave = { wave.data, wave.sampleCount };
    return &sWave;
}

u32 Sound_GetCryWavePosition(u32 player, const SoundCryWave *wave, s32 pitch)
{
    (void)player;
    if (wave == nullptr) {
        return 0;
    }
    // The division drops the remainder, so pitches from -767 to 767 count as no octave. Ten ticks
    // give sample 320 at pitch 0, 640 at 768 and 160 at -768.
    s32 octaves = pitch / PITCH_OCTAVE;
    u64 rate = octaves > 0 ? 64ull * static_cast<u64>(octaves)
        : octaves < 0      ? SAMPLES_PER_TICK / (2ull * static_cast<u64>(-octaves))
                           : SAMPLES_PER_TICK;
    u64 position = static_cast<u64>(Sound_GetHandleTickCount(SOUND_HANDLE_CRY)) * rate;
    return position < wave->sampleCount ? static_cast<u32>(position) : 0;
}

void Sound_GetCryWaveBands(const SoundCryWave *wave, u8 *buffer, u32 bandCount, s32 pitch)
{
    if (wave == nullptr || buffer == nullptr) {
        return;
    }
    u32 position = Sound_GetCryWavePosition(1, wave, pitch);
    u32 start = position > BAND_SPAN ? position - BAND_SPAN : 0;
    bool begun = false;
    bool negative = false;
    u32 length = 0;
    u32 band = 0;
    for (u32 i = start; i < position; i += 2) {
        u8 b = wave->samples[i];
        if (!begun) {
            begun = true;
            negative = b >= CENTRE;
            continue;
        }
        // Both tests are strict, so a byte of exactly 128 never ends a run.
        bool ends = negative ? b < CENTRE : b > CENTRE;
        if (!ends) {
            // The byte that opens a run is not counted: four bytes on one side make length 3. A
            // run still open at the position is not added.
            length++;
            continue;
        }
        AddBand(buffer, bandCount, length, &band);
        negative = b >= CENTRE;
        length = 0;
    }
    u32 count = std::min(bandCount, SOUND_CRY_WAVE_BANDS);
    for (u32 k = 0; k < count; k++) {
        buffer[k] = static_cast<u8>(std::min<u32>(buffer[k], BAND_CAP));
    }
    // Comparing k + 1 keeps a count of 0 from wrapping. The half is of the capped value, so 9
    // gives 4 and 1 gives 0.
    for (u32 k = 0; k + 1 < count; k++) {
        if (buffer[k] == 0 && buffer[k + 1] != 0) {
            buffer[k] = buffer[k + 1] / 2;
            break;
        }
    }
}

void Sound_ForgetCryWave()
{
    sWave = {};
    // WaveSpecies never gives 0, so the next load cannot match the dropped record.
    sWaveSpecies = 0;
}

u32 Sound_GetWaveLength(const SoundCryWave *wave)
{
    return wave != nullptr ? wave->sampleCount : 0;
}

const s8 *Sound_GetWaveSamples(const SoundCryWave *wave)
{
    return wave != nullptr ? reinterpret_cast<const s8 *>(wave->samples) : nullptr;
}
