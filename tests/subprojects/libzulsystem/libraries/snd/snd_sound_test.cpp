/*
 * Plays short sequences from a generated sound archive and checks both the mixed samples and the
 * state of the driver's channels. The fixture writes and opens the archive, resets the driver and
 * connects it to the sound library. Play then starts a sequence, waits for the driver to take the
 * commands and mixes stereo output, which the tests compare with a golden recording or check for
 * silence. Driver channels and players outlive a single test, so SetUp resets them, and TearDown
 * stops playback before it closes the archive.
 */
#include "snd/snd_player.h"

#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "snd/snd_command.h"
#include "support/archive_builder.h"
#include "support/golden_audio.h"
#include "support/golden_screenshot.h"
#include "support/pxi_channel.h"
#include "support/sound_archive_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test::SequenceCode;

constexpr const char *kPath = "data/sound/music.sdat";
constexpr u32 kRate = 44100;

// Indices into the archive's sequences, so their order must match the bank list { 0, 5, 1 } in
// SetUp. The archive has banks 0 and 1; bank 5 does not exist.
enum : u32 {
    SEQUENCE_TWO_TRACKS,
    SEQUENCE_NO_BANK,
    SEQUENCE_BANK_WITHOUT_WAVES,
};

test::SoundWaveDesc Sine()
{
    // The 64 samples hold one full cycle, so looping them at 32,000 Hz gives 32,000 / 64 = 500 Hz.
    std::vector<s16> samples;
    for (int i = 0; i < 64; i++) {
        samples.push_back(static_cast<s16>(std::lround(24000 * std::sin(i * M_PI / 32))));
    }
    test::SoundWaveDesc wave;
    wave.format = 1;
    wave.loop = true;
    wave.rate = 32000;
    wave.timer = 524;
    wave.data = test::Pcm16Data(samples);
    return wave;
}

// Program 0 the sine (base key 69, 500 Hz), program 1 a square of duty 1,
// both with a soft attack and release.
test::SoundBankDesc Bank(s16 waveArchive)
{
    test::SoundBankDesc bank;
    test::SoundInstrumentDesc wave;
    wave.note.baseKey = 69;
    wave.note.attack = 120;
    wave.note.release = 115;
    wave.note.pan = 40;
    test::SoundInstrumentDesc square = wave;
    square.type = 2;
    square.note.type = 2;
    square.note.wave = 1;
    square.note.pan = 90;
    bank.instruments = { wave, square };
    bank.waveArchives[0] = waveArchive;
    return bank;
}

// Track 0 plays the sine, track 1 (opened by it) the square, at tempo 240.
SequenceCode TwoTracks()
{
    // The lengths add up to 72 on both tracks: 24 + 24 + 24 for the sine, 12 + 36 + 24 for the
    // square.
    return SequenceCode()
        .TrackMask(0x0003)
        .OpenTrack(1, "square")
        .Tempo(240)
        .Program(0)
        .Note(69, 127, 24)
        .Note(76, 100, 24)
        .Set(0xC1, 90)
        .Note(72, 127, 24)
        .End()
        .Label("square")
        .Program(1)
        .Rest(12)
        .Note(57, 80, 36)
        .Set(0xC0, 20)
        .Note(64, 80, 24)
        .End();
}

struct SndSoundTest : testing::Test {
    test::TempDir dir;
    SndHandle handle { -1 };

    void SetUp() override
    {
        test::SoundArchiveDesc desc;
        for (u16 bank : { 0, 5, 1 }) {
            test::SoundSequenceDesc sequence;
            sequence.bytecode = TwoTracks().Bytes();
            sequence.bank = bank;
            desc.sequences.push_back(sequence);
        }
        // The second bank asks for wave archive 7, while the list below holds just number 0.
        desc.banks = { Bank(0), Bank(7) };
        desc.waveArchives = { { { Sine() } } };
        desc.players = { { 1, 0xFFFF } };
        test::WriteDataFile(kPath, test::BuildSoundArchive(desc));

        test::StartPxiChannel();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        SND_Init();
        ASSERT_TRUE(SndArc_Open(kPath));
        SndHandle_Init(&handle);
    }

    void TearDown() override
    {
        SndPlayer_StopAll();
        // The driver has to work through the stop commands before its channels are reset and the
        // archive closes.
        SndCmd_WaitForDriver();
        SndDrv_ResetChannels();
        SndArc_Close();
    }

    std::vector<s16> Play(u32 sequence, u32 samples)
    {
        // EXPECT rather than ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(SndPlayer_StartSequence(&handle, sequence));
        SndPlayer_Main();
        SndCmd_WaitForDriver();
        std::vector<s16> out(2 * samples);
        SndDrv_Mix(out.data(), samples, kRate, 127);
        return out;
    }
};

bool Silent(const std::vector<s16> &stereo)
{
    for (s16 sample : stereo) {
        if (sample != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(SndSoundTest, ATwoTrackSequenceSoundsAsItsGolden)
{
    std::vector<s16> first = Play(SEQUENCE_TWO_TRACKS, 4410);
    SndChannelInfo wave;
    SndChannelInfo square;
    SndDrv_GetChannelInfo(0, &wave);
    SndDrv_GetChannelInfo(8, &square);
    EXPECT_TRUE(wave.active);
    EXPECT_EQ(wave.kind, SND_CHANNEL_WAVE);
    EXPECT_TRUE(square.active);
    EXPECT_EQ(square.kind, SND_CHANNEL_SQUARE);
    // Goes on from where Play stopped: 4,410 + 22,050 = 26,460 samples a side, 0.6 s in all, are
    // compared with the golden.
    std::vector<s16> rest(2 * 22050);
    SndDrv_Mix(rest.data(), 22050, kRate, 127);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(test::CompareWithGoldenAudio(first, kRate, test::GoldenPath(__FILE__, "two_tracks.wav"), 4), 0);
}

TEST_F(SndSoundTest, WithoutABankOrItsWavesOnlyWhatNeedsNoWaveSounds)
{
    EXPECT_TRUE(Silent(Play(SEQUENCE_NO_BANK, 8820)));
    SndPlayer_StopAll();
    SndCmd_WaitForDriver();
    // Clears channel 0, which must be found inactive after the second sequence.
    SndDrv_ResetChannels();
    // The bank names a wave archive that is not there: the square alone.
    std::vector<s16> out = Play(SEQUENCE_BANK_WITHOUT_WAVES, 8820);
    // 8,820 samples are 0.2 s, which has to outlast the rest that opens the square's track.
    EXPECT_FALSE(Silent(out));
    SndChannelInfo wave;
    SndDrv_GetChannelInfo(0, &wave);
    EXPECT_FALSE(wave.active);
}

} // namespace
