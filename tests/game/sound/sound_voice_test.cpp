#include "game/data/creature/voice_record.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"

#include "snd/snd_command.h"
#include "snd/snd_stream.h"
#include "support/fork_run.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace {

using test::SoundCommandList;

enum : u32 {
    CRY_1 = 1,
    CRY_25 = 25, // its bank has no waves
    CRY_441 = 441,
    SEQUENCE_COUNT = 500,
};

constexpr u32 kWaveSamples = 400;
constexpr u8 kNegative = 0xC0;
constexpr u8 kPositive = 0x40;
// Two frames a tick; the cry's first tick runs in the first frame.
constexpr u32 kDriverFrames = 39;
constexpr u32 kTicks = 20;

// Even bytes from 60 on are what the bands of the cry at position 160
// take; odd bytes are of the other sign, so that a read of them shows.
std::vector<u8> BandWave(const std::vector<u8> &taken)
{
    std::vector<u8> wave(kWaveSamples, kPositive);
    for (size_t i = 0; i < taken.size(); i++) {
        wave[60 + 2 * i] = taken[i];
        wave[61 + 2 * i] = taken[i] >= 128 ? kPositive : kNegative;
    }
    return wave;
}

test::SoundWaveArchiveDesc Waves(const std::vector<u8> &bytes)
{
    test::SoundWaveDesc wave;
    wave.format = 0;
    wave.data = bytes;
    return { { wave } };
}

test::SoundArchiveDesc Archive(const std::vector<u8> &wave)
{
    test::SoundArchiveDesc desc = test::SparseSoundArchive(SEQUENCE_COUNT);
    for (u32 id : { CRY_1, CRY_25, CRY_441 }) {
        desc.sequences[id] = test::TimedSequence(id == CRY_1 ? 0 : 10, 0);
    }
    desc.sequences[CRY_1].bank = 0;
    desc.sequences[CRY_441].bank = 1;
    desc.sequences[CRY_25].bank = 2;
    test::SoundBankDesc bank;
    bank.waveArchives[0] = 0;
    desc.banks.push_back(bank);
    bank.waveArchives[0] = 1;
    desc.banks.push_back(bank);
    desc.banks.push_back(test::SoundBankDesc {});
    std::vector<u8> other(kWaveSamples, 0x11);
    desc.waveArchives = { Waves(wave), Waves(other) };
    return desc;
}

struct SoundVoiceTest : testing::Test {
    test::TempDir dir;
    std::optional<test::SoundLayer> layer;

    void Open(const std::vector<u8> &wave = std::vector<u8>(kWaveSamples, kPositive))
    {
        layer.emplace(Archive(wave));
    }
    void SetUp() override { Open(); }
    void TearDown() override { layer.reset(); }

    static VoiceRecord Recording(u8 packed)
    {
        VoiceRecord record {};
        record.recorded = 1;
        std::fill(std::begin(record.packed), std::end(record.packed), packed);
        return record;
    }

    static bool ChannelSounds()
    {
        SndChannelInfo info {};
        SndDrv_GetChannelInfo(SOUND_RECORDED_CRY_CHANNEL, &info);
        return info.active;
    }
};

TEST_F(SoundVoiceTest, ARecordingIsUsableOnlyWithBothFlagsClear)
{
    struct Case {
        u32 recorded;
        bool standardOnly; // flag 31
        u8 playback;       // flag 54
        u32 usable;
    };
    for (Case c : { Case { 1, false, 0, 1 }, Case { 0, false, 0, 0 }, Case { 1, true, 0, 0 }, Case { 1, false, 1, 0 },
             Case { 7, true, 1, 0 } }) {
        VoiceRecord record = Recording(0x88);
        record.recorded = c.recorded;
        Sound_SetStandardCryOnly(c.standardOnly);
        Sound_SetPlaybackFlag(c.playback);
        EXPECT_EQ(Sound_IsVoiceRecordingUsable(&record), c.usable) << c.recorded << c.standardOnly << +c.playback;
    }
    Sound_SetStandardCryOnly(false);
    Sound_SetPlaybackFlag(0);
    EXPECT_EQ(Sound_IsVoiceRecordingUsable(nullptr), 0u);
}

// 2,000 samples of 8,378 channel cycles are 191.9 driver frames.
TEST_F(SoundVoiceTest, ARecordedCryPlaysOnItsChannelAndEnds)
{
    VoiceRecord record = Recording(0xF0);
    EXPECT_EQ(Sound_PlayRecordedCry(&record, 0, 127, 0, 0), 1);
    EXPECT_TRUE(Sound_IsCreatureCryPlaying());
    SoundCommandList sent = layer->Frame();
    EXPECT_TRUE(layer->Prepared(sent).empty());
    EXPECT_EQ(SndDrv_GetLockedChannels(), 1u << SOUND_RECORDED_CRY_CHANNEL);
    SndChannelInfo info {};
    SndDrv_GetChannelInfo(SOUND_RECORDED_CRY_CHANNEL, &info);
    EXPECT_TRUE(info.active);
    EXPECT_EQ(info.timer, 8378);
    EXPECT_EQ(info.pan, 64);
    test::SoundLayer::RunDriver(191);
    EXPECT_TRUE(Sound_IsCreatureCryPlaying());
    test::SoundLayer::RunDriver(1);
    EXPECT_FALSE(ChannelSounds());
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
    // Stopping gives the channel back.
    Sound_StopCreatureCry(0);
    SndCmd_WaitForDriver();
    EXPECT_EQ(SndDrv_GetLockedChannels(), 0u);
    // Sound_StopAll stops one that still plays, and the player's own
    // recording (null) is the one given at start-up: none here, so species
    // 441's own cry plays.
    Sound_PlayRecordedCry(&record, 0, 127, 0, 0);
    layer->Frame();
    EXPECT_TRUE(ChannelSounds());
    Sound_StopAll();
    SndCmd_WaitForDriver();
    EXPECT_FALSE(ChannelSounds());
    EXPECT_FALSE(Sound_IsCreatureCryPlaying());
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
    EXPECT_EQ(Sound_PlayRecordedCry(nullptr, 0, 127, 0, 0), 1);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_441 });
    EXPECT_EQ(Sound_PlayVoiceRecording(&record, 0, 100, 0), 1);
    layer->Frame();
    EXPECT_TRUE(ChannelSounds());
}

TEST_F(SoundVoiceTest, WithoutAUsableRecordingSpecies441CriesItsOwnCry)
{
    VoiceRecord empty = Recording(0x88);
    empty.recorded = 0;
    EXPECT_EQ(Sound_PlayRecordedCry(&empty, 0, 127, 0, 0), 1);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_441 });
    EXPECT_FALSE(ChannelSounds());
    // Kinds without the recording set flag 31; from then on the recording
    // is not used until a cry clears it.
    VoiceRecord record = Recording(0xF0);
    Sound_PlayCryForAnimation(&record, 2, CRY_441, 0, 0, 127, 0, 0);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_441 });
    EXPECT_TRUE(Sound_IsStandardCryOnly());
    Sound_PlayRecordedCry(&record, 0, 127, 0, 0);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_441 });
    // Kind 0 plays the recording; other species their cry.
    Sound_SetStandardCryOnly(false);
    Sound_PlayCryForAnimation(&record, 0, CRY_441, 0, 0, 127, 0, 0);
    EXPECT_TRUE(layer->Prepared(layer->Frame()).empty());
    EXPECT_TRUE(ChannelSounds());
    Sound_PlayCryForAnimation(&record, 0, CRY_25, 0, 0, 127, 0, 0);
    EXPECT_EQ(layer->Prepared(layer->Frame()), std::vector<u32> { CRY_25 });
    EXPECT_FALSE(ChannelSounds());
    // A delayed one counts as a cry while it waits.
    Sound_PlayRecordedCry(&record, 0, 127, 0, 3);
    EXPECT_TRUE(Sound_IsCreatureCryPlaying());
    layer->Frames(2);
    EXPECT_FALSE(ChannelSounds());
    layer->Frame();
    EXPECT_TRUE(ChannelSounds());
}

// A driver that never takes the lists (none in a forked child: its thread
// stays behind) costs a bounded wait, then species 441 cries its own cry
// and the recording's channel is given back.
TEST_F(SoundVoiceTest, ADriverThatNeverAnswersGivesWayToTheOwnCry)
{
    VoiceRecord record = Recording(0xF0);
    const test::ChildResult child = test::ForkRun([&record] {
        const u32 cries = Sound_CountCryRequests();
        if (Sound_PlayRecordedCry(&record, 0, 127, 0, 0) != 1) {
            return 1;
        }
        if (Sound_IsRecordedCryPlaying()) {
            return 2;
        }
        if (SndLock_GetReservedChannels() != 0) {
            return 3;
        }
        return Sound_CountCryRequests() == cries + 1 ? 0 : 4;
    });
    EXPECT_TRUE(child.exited) << "no hang: " << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Here the driver answers, and the recording plays.
    EXPECT_EQ(Sound_PlayRecordedCry(&record, 0, 127, 0, 0), 1);
    layer->Frame();
    EXPECT_TRUE(ChannelSounds());
}

// The microphone never answers here: the capture starts and the buffer
// keeps what it held, which packs as silence.
TEST_F(SoundVoiceTest, ACaptureStartsAndPacksWhatTheBufferHolds)
{
    EXPECT_EQ(Sound_StartVoiceCapture(), 0);
    Sound_StopVoiceCapture();
    VoiceRecord record {};
    Sound_StoreVoiceCapture(&record);
    EXPECT_EQ(record.recorded, 1u);
    for (u8 packed : record.packed) {
        ASSERT_EQ(packed, 0x88);
    }
    Sound_StoreVoiceCapture(nullptr);
}

TEST_F(SoundVoiceTest, CryWavesLoadBySpeciesAndNullIsTakenEverywhere)
{
    const SoundCryWave *first = Sound_LoadCryWave(1);
    ASSERT_NE(first, nullptr);
    const u8 *samples = first->samples;
    EXPECT_EQ(first->sampleCount, kWaveSamples);
    for (u32 species : { 0u, 496u, 0xFFFFu }) {
        const SoundCryWave *wave = Sound_LoadCryWave(species);
        ASSERT_NE(wave, nullptr) << species;
        EXPECT_EQ(wave->samples, samples) << species;
    }
    const SoundCryWave *own = Sound_LoadCryWave(441);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->samples[0], 0x11);
    EXPECT_EQ(Sound_LoadCryWave(25), nullptr);
    EXPECT_EQ(Sound_LoadCryWave(200), nullptr);
    u8 bands[SOUND_CRY_WAVE_BANDS] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    Sound_GetCryWaveBands(nullptr, bands, SOUND_CRY_WAVE_BANDS, 0);
    EXPECT_EQ(std::vector<u8>(bands, bands + 9), (std::vector<u8> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(Sound_GetCryWavePosition(1, nullptr, 0), 0u);
    EXPECT_EQ(Sound_GetWaveLength(nullptr), 0u);
    EXPECT_EQ(Sound_GetWaveSamples(nullptr), nullptr);
    // The record is the last load's.
    own = Sound_LoadCryWave(441);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Sound_GetWaveLength(own), kWaveSamples);
    EXPECT_EQ(Sound_GetWaveSamples(own)[0], 0x11);
}

TEST_F(SoundVoiceTest, TheKeptSpeciesLoadsOnceUntilAnotherOrANewArchive)
{
    const SoundCryWave *first = Sound_LoadCryWave(1);
    ASSERT_NE(first, nullptr);
    const SoundCryWave kept = *first;
    // Species 0 cries as species 1: the same record, untouched.
    EXPECT_EQ(Sound_LoadCryWave(0), first);
    EXPECT_EQ(first->samples, kept.samples);
    EXPECT_EQ(first->sampleCount, kept.sampleCount);
    EXPECT_EQ(Sound_LoadCryWave(441)->samples[0], 0x11);
    EXPECT_EQ(Sound_LoadCryWave(1)->samples[0], kPositive);
    // A missing wave is not kept: the next load looks again.
    EXPECT_EQ(Sound_LoadCryWave(25), nullptr);
    EXPECT_EQ(Sound_LoadCryWave(25), nullptr);
    // A new archive: its own wave, not the one kept from the last.
    layer.reset();
    Open(std::vector<u8>(kWaveSamples, kNegative));
    const SoundCryWave *fresh = Sound_LoadCryWave(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->samples[0], kNegative);
}

TEST_F(SoundVoiceTest, TheCryWavePositionFollowsTheTicksAtItsPitch)
{
    const SoundCryWave *wave = Sound_LoadCryWave(1);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Sound_GetCryWavePosition(1, wave, 0), 0u);
    Sound_PlayCreatureCry(1, 0);
    layer->Frame();
    test::SoundLayer::RunDriver(kDriverFrames);
    ASSERT_EQ(Sound_GetHandleTickCount(SOUND_HANDLE_CRY), kTicks);
    struct Case {
        s32 pitch;
        u32 position;
    };
    // 20 ticks: 32 samples a tick, 64 an octave up, 16 and 8 one and two
    // octaves down; past the wave's 400 samples, 0.
    for (Case c : { Case { 0, 0 }, Case { 767, 0 }, Case { -767, 0 }, Case { -768, 320 }, Case { -1536, 160 },
             Case { -1600, 160 }, Case { -2304, 100 } }) {
        EXPECT_EQ(Sound_GetCryWavePosition(1, wave, c.pitch), c.position) << c.pitch;
    }
    test::SoundLayer::RunDriver(2 * 5);
    // 25 ticks x 16 = 400: at the end, so 0.
    EXPECT_EQ(Sound_GetCryWavePosition(1, wave, -768), 0u);
    EXPECT_EQ(Sound_GetCryWavePosition(1, wave, -1536), 200u);
}

struct BandCase {
    const char *name;
    std::vector<u8> taken; // the bytes at 60, 62, ... 158
    std::vector<u8> before;
    std::vector<u8> after;
};

std::ostream &operator<<(std::ostream &out, const BandCase &c)
{
    return out << c.name;
}

std::vector<u8> Repeat(std::initializer_list<std::pair<u8, u32>> runs)
{
    std::vector<u8> bytes;
    for (auto [value, count] : runs) {
        bytes.insert(bytes.end(), count, value);
    }
    return bytes;
}

struct SoundCryBands : SoundVoiceTest, testing::WithParamInterface<BandCase> {
    void SetUp() override { Open(BandWave(GetParam().taken)); }
};

TEST_P(SoundCryBands, CountTheRunsOfTheLast100Samples)
{
    const BandCase &c = GetParam();
    const SoundCryWave *wave = Sound_LoadCryWave(1);
    ASSERT_NE(wave, nullptr);
    Sound_PlayCreatureCry(1, 0);
    layer->Frame();
    test::SoundLayer::RunDriver(kDriverFrames);
    ASSERT_EQ(Sound_GetCryWavePosition(1, wave, -1536), 160u);
    std::vector<u8> bands = c.before;
    Sound_GetCryWaveBands(wave, bands.data(), SOUND_CRY_WAVE_BANDS, -1536);
    EXPECT_EQ(bands, c.after);
}

const u8 N = kNegative;
const u8 P = kPositive;

INSTANTIATE_TEST_SUITE_P(Waves, SoundCryBands,
    testing::Values(
        // Runs of 3, 5 and 1, one of 12 that keeps the band before it (with
        // 128 inside a positive run), an empty one and one never ended; the
        // counts add to what was there, and the empty band 3 left of band 4
        // gets half of it.
        BandCase { "runs", Repeat({ { N, 4 }, { P, 6 }, { N, 2 }, { P, 6 }, { 0x80, 1 }, { P, 6 }, { N, 1 }, { P, 24 } }),
            { 0, 0, 0, 0, 3, 0, 0, 0, 0 }, { 0, 0, 0, 2, 4, 0, 1, 0, 2 } },
        // 24 runs of 1: capped at 9, the band left of it half.
        BandCase { "cap", Repeat({ { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 },
                               { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 },
                               { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 }, { N, 2 }, { P, 2 },
                               { N, 2 } }),
            { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0, 0, 4, 9 } },
        // One run all the way: nothing ends, only the cap and the fill act.
        BandCase { "one_run", Repeat({ { P, 50 } }), { 0, 12, 0, 0, 0, 0, 0, 0, 0 },
            { 4, 9, 0, 0, 0, 0, 0, 0, 0 } }),
    [](const testing::TestParamInfo<BandCase> &info) { return std::string(info.param.name); });

} // namespace
