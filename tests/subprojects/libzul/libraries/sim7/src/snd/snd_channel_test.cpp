/*
 * Plays short sequences and raw waves through the sound driver and checks what its sixteen
 * channels do, from their state after whole frames and from the level or frequency of the mixed
 * samples. A test usually builds a bank and a wave archive in memory, hands them to Play with
 * bytecode, then moves time on with SndDrv_RunFrame or with Mix, which advances the driver too.
 * The later tests lock channels and drive them directly. The driver's state belongs to the
 * process, so the fixture resets it around each test, and the blocks must live as long as the
 * driver plays from them.
 */
#include "sim7/src/snd/snd_driver.h"

#include "support/sound_archive_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using test::SequenceCode;
using test::SoundNoteDesc;

constexpr u32 kRate = 44100;
constexpr s32 kSilent = -92544;

// Files in blocks of their own size, so that a read past them is caught.
struct Block {
    std::unique_ptr<u8[]> bytes;
    u32 size;

    // An empty file still gets one byte behind a size of 0, so the pointer is a real one although
    // nothing may be read through it.
    explicit Block(const std::vector<u8> &file)
        : bytes(new u8[file.empty() ? 1 : file.size()])
        , size(static_cast<u32>(file.size()))
    {
        std::copy(file.begin(), file.end(), bytes.get());
    }
};

// Programs 0-2: a looped one-cycle sine of 32 samples at base key 60 and
// timer 1,047 (500 Hz), a square of duty 3 (half high), noise.
struct Instruments {
    Block bank;
    Block waves;
    // Owns nothing: it points into the two blocks above, so it holds only while this object lives.
    SndBankData data {};

    explicit Instruments(const SoundNoteDesc &envelope = {})
        : bank(test::BuildBankFile(Bank(envelope)))
        , waves(test::BuildWaveArchiveFile({ { SineWave() } }))
    {
        data.bank = { bank.bytes.get(), bank.size };
        data.waveArchives[0] = { waves.bytes.get(), waves.size };
    }

    static test::SoundWaveDesc SineWave()
    {
        std::vector<s16> samples;
        for (int i = 0; i < 32; i++) {
            // The index covers 32 steps of pi / 16, exactly one turn, so the loop joins without a
            // jump. Sample 8 is the peak, sin(pi / 2) x 20,000 = 20,000.
            samples.push_back(static_cast<s16>(std::lround(20000 * std::sin(i * M_PI / 16))));
        }
        test::SoundWaveDesc wave;
        wave.format = SND_WAVE_PCM16;
        wave.loop = true;
        wave.timer = 1047;
        wave.data = test::Pcm16Data(samples);
        return wave;
    }

    static test::SoundBankDesc Bank(const SoundNoteDesc &envelope)
    {
        test::SoundBankDesc bank;
        // The push order gives the program numbers: type 1 becomes program 0, type 2 program 1 and
        // type 3 program 2.
        for (u8 type : { 1, 2, 3 }) {
            test::SoundInstrumentDesc instrument;
            instrument.type = type;
            // The caller's whole note is copied first; type, wave and base key are set over it, so
            // only its other fields reach the bank.
            instrument.note = envelope;
            instrument.note.type = type;
            // For the square (type 2) this field carries the duty. For the sine it is the index of
            // the wave in the archive.
            instrument.note.wave = type == 2 ? 3 : 0;
            instrument.note.baseKey = 60;
            bank.instruments.push_back(instrument);
        }
        bank.waveArchives[0] = 0;
        return bank;
    }
};

struct Sequence {
    std::unique_ptr<u8[]> bytes;
    SndSequenceData data;

    explicit Sequence(const std::vector<u8> &code)
        : bytes(new u8[code.size()])
    {
        std::copy(code.begin(), code.end(), bytes.get());
        data = { bytes.get(), static_cast<u32>(code.size()) };
    }
};

class SndChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the players are reset while the
        // bytecode in sequences_ still exists.
        SndDrv_ResetPlayers();
        SndDrv_ResetChannels();
    }

    void Play(const SequenceCode &code, const SndBankData *bank, u32 player = 0)
    {
        // The driver is given the address of the data inside the Sequence. Holding it by
        // unique_ptr keeps that address fixed when a second Play makes the vector grow.
        sequences_.push_back(std::make_unique<Sequence>(code.Bytes()));
        SndDrv_PreparePlayer(player, &sequences_.back()->data, 0, bank);
        SndDrv_StartPlayer(player);
    }

    static SndChannelInfo Channel(u32 number)
    {
        // Zeroed first, so that a channel the driver gives no answer for reads as inactive and not
        // as stack contents.
        SndChannelInfo info {};
        SndDrv_GetChannelInfo(number, &info);
        return info;
    }

    static std::vector<s16> Mix(u32 samples)
    {
        // Left and right samples alternate, hence two values for each sample asked for. Rms and
        // Frequency start at the side's index and step by 2.
        std::vector<s16> out(2 * samples);
        SndDrv_Mix(out.data(), samples, kRate, 127);
        return out;
    }

private:
    std::vector<std::unique_ptr<Sequence>> sequences_;
};

// Root mean square of one side, 0 for left and 1 for right. The buffer must not be empty, as the
// sum is divided by the samples per side.
double Rms(const std::vector<s16> &stereo, u32 side)
{
    double sum = 0;
    for (size_t i = side; i < stereo.size(); i += 2) {
        sum += static_cast<double>(stereo[i]) * stereo[i];
    }
    return std::sqrt(sum / (stereo.size() / 2));
}

// Frequency from the rising zero crossings of one side; a crossing counts
// once the signal has been well below and comes well above, so that the
// ripple of a band-limited step at zero is no crossing.
double Frequency(const std::vector<s16> &stereo, u32 side)
{
    constexpr s16 margin = 1000;
    // Only a swing from under -1,000 to over 1,000 counts, and the flag is then cleared, so
    // samples that stay high add nothing more.
    u32 rising = 0;
    bool below = false;
    for (size_t i = side; i < stereo.size(); i += 2) {
        if (stereo[i] < -margin) {
            below = true;
        } else if (below && stereo[i] > margin) {
            rising++;
            below = false;
        }
    }
    // Crossings divided by the seconds heard. Over 44,100 samples a side, 440 crossings give 440
    // Hz, so one crossing more or less is an error of 1 Hz.
    return rising * static_cast<double>(kRate) / (stereo.size() / 2);
}

struct EnvelopeCase {
    const char *name;
    u8 attack;
    u8 release;
    u32 attackFrames;  // updates from the note's start to full level
    u32 releaseFrames; // updates from the release to silence
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const EnvelopeCase &c)
{
    return out << c.name;
}

class SndEnvelope : public SndChannelTest, public testing::WithParamInterface<EnvelopeCase> { };

// Attack 109 multiplies by 143/255 a frame: -92,544 is 0 after 20. Release
// 100 takes 7,680 / 26 = 295 a frame: 314 frames from full to -92,544.
TEST_P(SndEnvelope, TakesItsFrames)
{
    const EnvelopeCase &c = GetParam();
    SoundNoteDesc envelope;
    envelope.attack = c.attack;
    envelope.release = c.release;
    Instruments instruments(envelope);
    // Tempo 240: a tick a frame; the note is released in its 400th tick.
    Play(SequenceCode().Tempo(240).Program(1).Note(60, 127, 400).Rest(1000).End(), &instruments.data);
    SndDrv_RunFrame(); // the note is taken; it sounds from the next update
    ASSERT_TRUE(Channel(8).active);
    u32 frames = 0;
    // The envelope is an attenuation: 0 is full level and silence is far below it. The limit of
    // 2,000 makes an envelope that never arrives fail the test and not hang it.
    while (Channel(8).envelope != 0 && frames < 2000) {
        SndDrv_RunFrame();
        frames++;
    }
    EXPECT_EQ(frames, c.attackFrames);
    // Goes on with the same count until the note's length is over. The level must still be 0 then,
    // or the release would start lower and take fewer frames than expected.
    while (!Channel(8).releasing && frames < 2000) {
        SndDrv_RunFrame();
        frames++;
    }
    ASSERT_EQ(Channel(8).envelope, 0);
    u32 release = 0;
    while (Channel(8).active && release < 2000) {
        SndDrv_RunFrame();
        release++;
    }
    EXPECT_EQ(release, c.releaseFrames);
}

// A release lasts the distance divided by the step, rounded up. With 15,360 a frame, six frames
// cover 92,160 of 92,544, so a seventh is needed; with 81 a frame, 1,142 cover 92,502, so it takes
// 1,143.
INSTANTIATE_TEST_SUITE_P(Rates, SndEnvelope,
    testing::Values(EnvelopeCase { "Attack109Release100", 109, 100, 20, 314 },
        EnvelopeCase { "InstantAttackFastestRelease", 127, 127, 1, 2 },
        // 255 - 100 = 155 a frame; release 126 takes 15,360, 40 takes 81.
        EnvelopeCase { "Attack100Release126", 100, 126, 22, 7 },
        EnvelopeCase { "Attack127Release40", 127, 40, 1, 1143 }),
    [](const testing::TestParamInfo<EnvelopeCase> &info) { return std::string(info.param.name); });

TEST_F(SndChannelTest, SustainHoldsItsLevelAfterTheDecay)
{
    SoundNoteDesc envelope;
    envelope.decay = 127;
    envelope.sustain = 64; // 400 log10(64/127) = -119 tenths of a dB
    Instruments instruments(envelope);
    Play(SequenceCode().Program(0).Note(60, 127, 100).Rest(100).End(), &instruments.data);
    // At the starting tempo of 120 ten frames are five ticks, well inside the note's 100, so the
    // level read next is the sustain and not part of the release.
    for (int i = 0; i < 10; i++) {
        SndDrv_RunFrame();
    }
    // The envelope has 128 steps to a tenth of a decibel: -119 x 128 = -15,232.
    EXPECT_EQ(Channel(0).envelope, -119 * 128);
}

struct PitchCase {
    const char *name;
    u32 program;
    u32 key;
    double hertz;
};

std::ostream &operator<<(std::ostream &out, const PitchCase &c)
{
    return out << c.name;
}

class SndPitch : public SndChannelTest, public testing::WithParamInterface<PitchCase> { };

TEST_P(SndPitch, SoundsAtItsKey)
{
    const PitchCase &c = GetParam();
    Instruments instruments;
    // 2,000 ticks at tempo 120 are 4,000 frames, over 20 seconds, so the note cannot end within
    // the second that is measured.
    Play(SequenceCode().Program(c.program).Note(static_cast<u8>(c.key), 127, 2000).Rest(2000).End(),
        &instruments.data);
    // Thrown away: these 50 ms, about nine frames, cover the frame that takes the note and its
    // attack.
    Mix(2205);
    std::vector<s16> second = Mix(kRate);
    // The margin is 0.3 percent for the rounding of the timer plus 1 Hz for a crossing cut off at
    // either end. For 440 Hz that is 2.32 Hz.
    EXPECT_NEAR(Frequency(second, 0), c.hertz, c.hertz * 0.003 + 1);
    EXPECT_NEAR(Frequency(second, 1), c.hertz, c.hertz * 0.003 + 1);
}

// The sine: 16,756,991 / (1,047 x 32) = 500.1 Hz at its base key; squares:
// key 69 is 440 Hz.
INSTANTIATE_TEST_SUITE_P(Keys, SndPitch,
    testing::Values(PitchCase { "WaveAtItsBaseKey", 0, 60, 500.1 }, PitchCase { "WaveAnOctaveUp", 0, 72, 1001.1 },
        PitchCase { "WaveAFifthDown", 0, 53, 333.8 }, PitchCase { "SquareAt69", 1, 69, 440 },
        PitchCase { "SquareAt81", 1, 81, 880 }, PitchCase { "SquareAt57", 1, 57, 220 }),
    [](const testing::TestParamInfo<PitchCase> &info) { return std::string(info.param.name); });

TEST_F(SndChannelTest, NotesTakeTheirKindsChannelsByPriority)
{
    Instruments instruments;
    // Without waits, all in one tick: two waves, two noises, a third noise
    // of lower priority (dropped), then a fourth of the same (it takes the
    // first noise's channel).
    Play(SequenceCode()
             .NoteWait(false)
             .Program(0)
             .Note(60, 127, 500)
             .Note(62, 127, 500)
             .Program(2)
             .Note(40, 127, 500)
             .Note(41, 127, 500)
             .Set(0xC6, 10)
             .Note(42, 127, 500)
             .Set(0xC6, 64)
             .Note(43, 127, 500)
             .Program(1)
             .Note(69, 127, 500)
             .Rest(500)
             .End(),
        &instruments.data);
    // The first frame runs the tick that takes all the notes; they sound from the second.
    SndDrv_RunFrame();
    SndDrv_RunFrame();
    // Key 40 went to channel 14 and key 41 to 15. Key 43 has pushed out key 40, so channel 14 must
    // show 43, and key 42 must show nowhere.
    struct Expected {
        u32 channel;
        SndChannelKind kind;
        u8 key;
    };
    for (Expected e : { Expected { 0, SND_CHANNEL_WAVE, 60 }, Expected { 1, SND_CHANNEL_WAVE, 62 },
             Expected { 14, SND_CHANNEL_NOISE, 43 }, Expected { 15, SND_CHANNEL_NOISE, 41 },
             Expected { 8, SND_CHANNEL_SQUARE, 69 } }) {
        SndChannelInfo info = Channel(e.channel);
        EXPECT_TRUE(info.active) << e.channel;
        EXPECT_EQ(info.kind, e.kind) << e.channel;
        EXPECT_EQ(info.key, e.key) << e.channel;
    }
    // The direct neighbours of the channels in use: a note that strayed past its kind's share
    // would show up here.
    for (u32 c : { 2u, 7u, 9u, 13u }) {
        EXPECT_FALSE(Channel(c).active) << c;
    }
    // Channels are numbered 0 to 15. The number alone must be enough to refuse the call, as there
    // is no place to write an answer.
    EXPECT_FALSE(SndDrv_GetChannelInfo(16, nullptr));
}

TEST_F(SndChannelTest, AStoppedPlayersNotesAreReleased)
{
    Instruments instruments;
    Play(SequenceCode().Program(1).Note(69, 127, 1000).Rest(1000).End(), &instruments.data);
    SndDrv_RunFrame();
    SndDrv_RunFrame();
    EXPECT_FALSE(Channel(8).releasing);
    SndDrv_StopPlayer(0);
    // Read without a frame in between: stopping a player starts the release at once, and the
    // channel is left to fade and is not cut.
    EXPECT_TRUE(Channel(8).releasing);
}

struct LevelCase {
    const char *name;
    std::function<void()> set;
    double left; // RMS of the side, at least or (negative) at most its size
    double right;
};

std::ostream &operator<<(std::ostream &out, const LevelCase &c)
{
    return out << c.name;
}

class SndLevel : public SndChannelTest, public testing::WithParamInterface<LevelCase> { };

// A square at full volume and centre pan: each side 32,767 x 127/128 x
// 64/128, about 16,250.
TEST_P(SndLevel, CommandsAreHeard)
{
    const LevelCase &c = GetParam();
    Instruments instruments;
    Play(SequenceCode().Program(1).Note(69, 127, 1000).Rest(1000).End(), &instruments.data);
    Mix(2205);
    c.set();
    // Also thrown away, so that the change made by the command, or the release after a stop, is
    // over before the level is measured.
    Mix(2205);
    std::vector<s16> out = Mix(4410);
    for (u32 side = 0; side < 2; side++) {
        double rms = Rms(out, side);
        double bound = side == 0 ? c.left : c.right;
        // Silence is written as -1, at most an RMS of 1. A bound of 0 would land in the other
        // branch and accept any level.
        if (bound >= 0) {
            EXPECT_GE(rms, bound) << "side " << side;
        } else {
            EXPECT_LE(rms, -bound) << "side " << side;
        }
    }
}

// At the centre a side has about 16,250, so 15,000 passes; panned hard, one side gets nearly all
// of 32,511, hence 30,000. Negative values travel as their two's complement bits, -723 as 0xFD2D,
// with a last argument that matches the width of the cast. Mask 1 is the first track, which plays
// the note, and mask 2 the second. Run in one process, the cases also need the fixture's resets to
// undo the master volume and the forced pan.
INSTANTIATE_TEST_SUITE_P(Commands, SndLevel,
    testing::Values(LevelCase { "AsPlayed", [] {}, 15000, 15000 },
        LevelCase { "MasterVolumeZero", [] { SndDrv_SetMasterVolume(0); }, -1, -1 },
        LevelCase { "MasterVolumeHalf", [] { SndDrv_SetMasterVolume(64); }, 7000, 7000 },
        LevelCase { "ForcedPanLeft", [] { SndDrv_SetForcedPan(0); }, 30000, -1 },
        LevelCase { "ForcedPanRight", [] { SndDrv_SetForcedPan(127); }, -1, 30000 },
        LevelCase { "ForcedPanCleared", [] { SndDrv_SetForcedPan(0), SndDrv_SetForcedPan(-1); }, 15000, 15000 },
        LevelCase { "TrackPanLeft",
            [] { SndDrv_SetTrackParam(0, 1, SND_TRACK_PARAM_PAN, static_cast<u8>(-64), 1); }, 30000, -1 },
        LevelCase { "TrackVolumeDown",
            [] { SndDrv_SetTrackParam(0, 1, SND_TRACK_PARAM_VOLUME, static_cast<u16>(-723), 2); }, -1, -1 },
        LevelCase { "OtherTrackUntouched",
            [] { SndDrv_SetTrackParam(0, 2, SND_TRACK_PARAM_VOLUME, static_cast<u16>(-723), 2); }, 15000, 15000 },
        LevelCase { "PlayerVolumeSilent",
            [] { SndDrv_SetPlayerParam(0, SND_PLAYER_PARAM_VOLUME, static_cast<u16>(-723), 2); }, -1, -1 },
        LevelCase { "StoppedAndReleased", [] { SndDrv_StopPlayer(0); }, -1, -1 }),
    [](const testing::TestParamInfo<LevelCase> &info) { return std::string(info.param.name); });

TEST_F(SndChannelTest, TrackPitchAndBendRetuneTheNote)
{
    Instruments instruments;
    // Bend 64 with range 2: (64 x 2) >> 1 = 64, a semitone down in timer.
    Play(SequenceCode().Program(1).Set(0xC4, 64).Note(69, 127, 1000).Rest(1000).End(), &instruments.data);
    SndDrv_RunFrame();
    SndDrv_RunFrame();
    EXPECT_EQ(Channel(8).timer, SndDrv_CalcTimer(4761, 64));
    // A track pitch of -64 cancels the bend of +64 exactly, so after the next frame the timer is
    // back at 4,761, the value for key 69 without any bend.
    SndDrv_SetTrackParam(0, 1, SND_TRACK_PARAM_PITCH, static_cast<u16>(-64), 2);
    SndDrv_RunFrame();
    EXPECT_EQ(Channel(8).timer, 4761);
}

TEST_F(SndChannelTest, HostileBanksAndWavesPlayNothingAndReadNothingOutside)
{
    std::vector<u8> bank = test::BuildBankFile(Instruments::Bank({}));
    std::vector<u8> waves = test::BuildWaveArchiveFile({ { Instruments::SineWave() } });
    // The first bank is whole, so that a damaged archive is also met on its own. None of the three
    // archives is whole, so channel 0 must stay quiet in all nine pairs.
    std::vector<std::vector<u8>> banks = { bank, std::vector<u8>(bank.begin(), bank.begin() + 0x40) };
    banks.push_back(bank);
    banks.back()[test::INSTRUMENT_FILE_LIST + 1] = 0xFF; // program 0 past the file
    std::vector<std::vector<u8>> archives = { std::vector<u8>(waves.begin(), waves.begin() + 0x48), {} };
    archives.push_back(waves);
    archives.back()[0x40] = 7; // no format
    for (const std::vector<u8> &b : banks) {
        for (const std::vector<u8> &w : archives) {
            // Clears what the pair before left behind, so the check below speaks for this pair
            // alone.
            SndDrv_ResetChannels();
            Block bankBlock(b);
            Block waveBlock(w);
            SndBankData data {};
            data.bank = { bankBlock.bytes.get(), bankBlock.size };
            // The empty archive is passed as a null pointer with size 0, although its block does
            // hold one byte.
            data.waveArchives[0] = { w.empty() ? nullptr : waveBlock.bytes.get(), waveBlock.size };
            Play(SequenceCode().Program(0).Note(60, 127, 10).Program(5).Note(60, 127, 10).End(), &data);
            // About 19 frames. The first note lasts 10 ticks, or 20 frames, so if it had been
            // played it would still be active at the check.
            Mix(4410);
            EXPECT_FALSE(Channel(0).active);
        }
    }
    // The square needs no wave data, but without a bank there is no instrument to find, so it must
    // not sound either.
    Play(SequenceCode().Program(1).Note(69, 127, 10).End(), nullptr);
    Mix(4410);
    EXPECT_FALSE(Channel(8).active);
}

// Wave channels of the sound library.

struct WaveChannelCase {
    const char *name;
    u32 format;
    u32 loopMode;
    u32 words;
    u32 frames; // frames until a one-shot wave ends (0: it loops on)
};

std::ostream &operator<<(std::ostream &out, const WaveChannelCase &c)
{
    return out << c.name;
}

class SndWaveChannel : public SndChannelTest, public testing::WithParamInterface<WaveChannelCase> { };

// Timer 1,000: 64 words are 256 PCM8, 128 PCM16 or 504 ADPCM samples,
// ending in the frame (87,296 channel cycles) after their last sample.
TEST_P(SndWaveChannel, PlaysItsWordsAndNoMore)
{
    const WaveChannelCase &c = GetParam();
    // A word is four bytes. The pattern is loud in the plain formats: as PCM8 it swings between
    // 112 and -112, and as little-endian PCM16 it is a steady -28,560.
    std::vector<u8> bytes(4 * c.words);
    for (size_t i = 0; i < bytes.size(); i++) {
        bytes[i] = static_cast<u8>(i & 1 ? 0x90 : 0x70);
    }
    Block wave(bytes); // exactly its words: a read past them is caught
    // The lock has to come first, because set-up and start are ignored on a channel that is not
    // locked.
    SndDrv_LockChannels(1u << 4, 0);
    SndDrv_SetupWaveChannel(4, c.format, wave.bytes.get(), c.loopMode, 0, c.words, 127, 0, 1000, 0);
    SndDrv_StartChannels(1u << 4);
    ASSERT_TRUE(Channel(4).active);
    EXPECT_EQ(Channel(4).timer, 1000);
    EXPECT_EQ(Channel(4).pan, 0);
    std::vector<s16> out = Mix(512);
    EXPECT_GT(Rms(out, 0), 1000.0);
    // Pan 0 puts everything on the left, so the right side must be exactly zero and not just
    // quiet.
    EXPECT_EQ(Rms(out, 1), 0.0);
    // Mixing has already moved the wave on, so the channel is reset, locked and set up again to
    // count its frames from the first sample.
    SndDrv_ResetChannels();
    SndDrv_LockChannels(1u << 4, 0);
    SndDrv_SetupWaveChannel(4, c.format, wave.bytes.get(), c.loopMode, 0, c.words, 127, 0, 1000, 0);
    SndDrv_StartChannels(1u << 4);
    u32 frames = 0;
    // A looping wave never ends by itself; reaching 50 frames is how that case shows it is still
    // playing.
    while (Channel(4).active && frames < 50) {
        SndDrv_RunFrame();
        frames++;
    }
    EXPECT_EQ(frames, c.frames == 0 ? 50u : c.frames);
    SndDrv_StopChannels(1u << 4);
    EXPECT_FALSE(Channel(4).active);
}

INSTANTIATE_TEST_SUITE_P(Formats, SndWaveChannel,
    testing::Values(WaveChannelCase { "pcm8", 0, 2, 64, 3 }, WaveChannelCase { "pcm16", 1, 2, 64, 2 },
        WaveChannelCase { "adpcm", 2, 2, 64, 6 }, WaveChannelCase { "looped", 1, 1, 64, 0 }),
    [](const testing::TestParamInfo<WaveChannelCase> &info) { return std::string(info.param.name); });

TEST_F(SndChannelTest, LockedChannelsAreTheWaveChannelsAlone)
{
    Instruments instruments;
    // Sixteen bytes are exactly the four words named in the set-ups below.
    std::vector<u8> bytes(16, 0x40);
    Block wave(bytes);
    // Not locked: the set-up and the start are ignored.
    SndDrv_SetupWaveChannel(0, 0, wave.bytes.get(), 1, 0, 4, 127, 0, 1000, 64);
    SndDrv_StartChannels(1);
    EXPECT_FALSE(Channel(0).active);
    // A note on a channel being locked is cut; the next note takes another.
    Play(SequenceCode().Program(0).Note(60, 127, 500).Rest(500).End(), &instruments.data);
    SndDrv_RunFrame();
    ASSERT_TRUE(Channel(0).active);
    SndDrv_LockChannels(0x3, 0);
    EXPECT_EQ(SndDrv_GetLockedChannels(), 0x3u);
    // No frame has run since the lock, so the note is cut on the spot and does not fade as it does
    // when its player stops.
    EXPECT_FALSE(Channel(0).active);
    // Channels 0 and 1 are both locked now, so this note, on a second player, has to land on
    // channel 2.
    Play(SequenceCode().Program(0).Note(60, 127, 500).Rest(500).End(), &instruments.data, 1);
    SndDrv_RunFrame();
    EXPECT_TRUE(Channel(2).active);
    EXPECT_FALSE(Channel(0).active);
    EXPECT_FALSE(Channel(1).active);
    // Timer, volume and pan by mask, of locked channels only; bad set-ups
    // (null data, a bad format, no words, a channel past 15) stay silent.
    SndDrv_SetupWaveChannel(0, 0, wave.bytes.get(), 1, 0, 4, 127, 0, 1000, 64);
    // The mask names both locked channels, but only channel 0 has been set up; starting channel 1
    // must do nothing.
    SndDrv_StartChannels(0x3);
    EXPECT_TRUE(Channel(0).active);
    EXPECT_FALSE(Channel(1).active);
    // Mask 0x5 is channels 0 and 2. Channel 2 belongs to a note and is not locked, so its timer
    // must not become 2,000.
    SndDrv_SetChannelTimer(0x5, 2000);
    SndDrv_SetChannelVolume(0x5, 100, 2);
    SndDrv_SetChannelPan(0x5, 200);
    EXPECT_EQ(Channel(0).timer, 2000);
    // The shift binds tighter than the or: 2 << 8 is 512, and with 100 that makes 612. The pan of
    // 200 is held to 127.
    EXPECT_EQ(Channel(0).volume, 100 | 2 << 8);
    EXPECT_EQ(Channel(0).pan, 127);
    EXPECT_NE(Channel(2).timer, 2000);
    // One fault at a time: format 0 is valid but gets null data, while format 3 is invalid but
    // gets real data.
    for (u32 format : { 0u, 3u }) {
        SndDrv_SetupWaveChannel(1, format, format == 0 ? nullptr : wave.bytes.get(), 1, 0, 4, 127, 0, 1000, 64);
        SndDrv_StartChannels(0x2);
        EXPECT_FALSE(Channel(1).active) << format;
    }
    SndDrv_SetupWaveChannel(1, 0, wave.bytes.get(), 1, 0, 0, 127, 0, 1000, 64);
    SndDrv_StartChannels(0x2);
    EXPECT_FALSE(Channel(1).active);
    SndDrv_SetupWaveChannel(16, 0, wave.bytes.get(), 1, 0, 4, 127, 0, 1000, 64);
    // Giving the lock back stops the wave channel.
    SndDrv_UnlockChannels(0x3, 0);
    EXPECT_FALSE(Channel(0).active);
    EXPECT_EQ(SndDrv_GetLockedChannels(), 0u);
}

} // namespace
