#include "game/sound/sound.h"

#include "snd/snd_capture.h"
#include "snd/snd_command.h"
#include "snd/snd_stream.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr u32 kRate = 44100;
// The filter's 22,000 Hz and the reverb's 16,000 Hz as channel timers.
constexpr u32 kFilterTimer = SND_CHANNEL_CLOCK / 22000;
constexpr u32 kReverbTimer = SND_CHANNEL_CLOCK / 16000;
constexpr u32 kPlaybackChannels = (1u << 1) | (1u << 3);
// Each side of the 4,096-byte buffer holds 1,024 16-bit samples.
constexpr u32 kHalfSamples = 1024;
constexpr u32 kFilterPartSamples = 128;

struct SoundCaptureTest : testing::Test {
    test::TempDir dir;
    std::optional<test::SoundLayer> layer;
    std::vector<s16> input;

    void SetUp() override { layer.emplace(test::SparseSoundArchive(4)); }

    void TearDown() override
    {
        Sound_StopCaptureFilter();
        Sound_StopCaptureReverb(0);
        SndLock_ReleaseChannels(1);
        layer.reset();
        SndDrv_ResetChannels();
    }

    // The input on channel 0 at full volume, from the next driver frame on,
    // which the capture started before that frame shares.
    void PlayInput(const std::vector<s16> &samples, u32 timer, u32 pan, bool loop = true)
    {
        input = samples;
        ASSERT_TRUE(SndLock_ReserveChannels(1));
        SndCmd_SetupWaveChannel(0, 1, input.data(), loop ? 1 : 2, 0, static_cast<u32>(input.size() / 2), 127, 0,
            timer, pan);
        SndCmd_StartTimers(1, 0, 0, 0);
        SndCmd_WaitForDriver();
    }

    static const s16 *UnitSamples(u32 unit)
    {
        SndCaptureInfo info {};
        SndDrv_GetCaptureInfo(unit, &info);
        return reinterpret_cast<const s16 *>(info.buffer);
    }

    static SndChannelInfo Channel(u32 number)
    {
        SndChannelInfo info {};
        SndDrv_GetChannelInfo(number, &info);
        return info;
    }

    // Output in small steps, each followed until the filter has every part
    // the units finished.
    static std::vector<s16> Mix(u32 samples)
    {
        SndCmd_WaitForDriver();
        std::vector<s16> out(2 * samples);
        for (u32 done = 0; done < samples;) {
            u32 step = samples - done < 64 ? samples - done : 64;
            SndDrv_Mix(out.data() + 2 * done, step, kRate, 127);
            EXPECT_TRUE(test::WaitUntil(SndCapture_IsCaughtUp));
            done += step;
        }
        return out;
    }

    static s16 Left(const std::vector<s16> &out, u32 index) { return out[2 * index]; }
};

class SoundCaptureFilter : public SoundCaptureTest, public testing::WithParamInterface<u32> { };

// Each sample becomes the average of it and the n - 1 mixed samples before
// it, rounded towards zero, across the parts the filter is handed; 0 keeps
// the mix. Centred, the input reaches both sides as 127 x sample / 256.
TEST_P(SoundCaptureFilter, AveragesTheLastSamplesAcrossParts)
{
    const u32 n = GetParam();
    std::vector<s16> samples;
    u32 seed = 12345;
    for (u32 i = 0; i < 50; i++) {
        seed = seed * 1103515245 + 24691;
        samples.push_back(static_cast<s16>(256 * (static_cast<s32>((seed >> 16) % 201) - 100)));
    }
    PlayInput(samples, kFilterTimer, 64);
    Sound_SetCaptureFilterSize(static_cast<s32>(n));
    Sound_StartCaptureFilter();
    ASSERT_TRUE(Sound_IsCaptureFilterRunning());
    SndCmd_WaitForDriver();
    // Eight frames: 918 samples, the first seven parts whole, the buffer
    // not yet written over.
    for (u32 f = 0; f < 8; f++) {
        SndDrv_RunFrame();
        ASSERT_TRUE(test::WaitUntil(SndCapture_IsCaughtUp));
    }
    auto mixed = [&](s32 j) { return j < 0 ? 0 : samples[static_cast<u32>(j) % samples.size()] / 256 * 127; };
    for (u32 unit = 0; unit < 2; unit++) {
        const s16 *side = UnitSamples(unit);
        ASSERT_NE(side, nullptr);
        for (s32 j = 0; j < 918; j++) {
            s32 expected = mixed(j);
            if (n != 0 && j < static_cast<s32>(7 * kFilterPartSamples)) {
                s32 sum = 0;
                for (s32 k = 0; k < static_cast<s32>(n); k++) {
                    sum += mixed(j - k);
                }
                expected = sum / static_cast<s32>(n);
            }
            ASSERT_EQ(side[j], expected) << "unit " << unit << " sample " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SoundCaptureFilter, testing::Range(0u, 9u));

// What plays under the filter is the averaged playback, half a buffer late
// (silence first); stopping either effect gives the direct mix back.
TEST_F(SoundCaptureTest, TheFilterIsWhatIsHeardAndStoppingEitherEffectGivesTheMixBack)
{
    PlayInput({ 25600, 25600 }, kFilterTimer, 0);
    Sound_SetCaptureFilterSize(4);
    Sound_StartCaptureFilter();
    std::vector<s16> out = Mix(4410); // 100 ms
    EXPECT_EQ(Left(out, 441), 0);     // 10 ms: the buffer's first pass is silent
    // The playback channel at full volume gives 127/128 of the mix again.
    EXPECT_NEAR(Left(out, 4400), 25400 * 127 / 128, 1);
    EXPECT_EQ(out[2 * 4400 + 1], 0);
    Sound_StopCaptureFilter();
    out = Mix(2048);
    EXPECT_NEAR(Left(out, 2047), 25400, 1);

    Sound_StartCaptureReverb(63);
    out = Mix(8820);
    EXPECT_GT(Left(out, 8819), 25400 + 6000); // the echoes add up (to the limit)
    Sound_StopCaptureReverb(0);
    out = Mix(2048);
    EXPECT_NEAR(Left(out, 2047), 25400, 1);
    EXPECT_EQ(SndLock_GetReservedChannels() & kPlaybackChannels, 0u);
}

// The first index from which the left side is above the level.
u32 RiseAbove(const std::vector<s16> &out, u32 from, s32 level)
{
    for (u32 i = from; 2 * i < out.size(); i++) {
        if (out[2 * i] > level) {
            return i;
        }
    }
    return ~0u;
}

// A pulse of 32 samples comes back after one half of the buffer (1,024
// samples of 16,000 a second: 2,821.6 output samples) at the volume set,
// 63/128, and that again after one more.
TEST_F(SoundCaptureTest, AnImpulseUnderTheReverbReturnsOneBufferLaterAtItsVolume)
{
    PlayInput(std::vector<s16>(32, 25600), kReverbTimer, 0, false);
    Sound_StartCaptureReverb(63);
    ASSERT_TRUE(Sound_IsCaptureReverbRunning());
    std::vector<s16> out = Mix(9000);
    const double delay = kHalfSamples * static_cast<double>(kReverbTimer) * kRate / SND_CHANNEL_CLOCK;
    const s32 levels[3] = { 25400, 25400 * 63 / 128, 25400 * 63 / 128 * 63 / 128 };
    u32 rises[3];
    u32 from = 0;
    for (u32 k = 0; k < 3; k++) {
        rises[k] = RiseAbove(out, from, levels[k] / 2);
        ASSERT_NE(rises[k], ~0u) << k;
        // The middle of the pulse's 88 output samples.
        EXPECT_NEAR(Left(out, rises[k] + 44), levels[k], 1) << k;
        // Nothing but silence between the pulse and its echo.
        EXPECT_NEAR(Left(out, rises[k] + 1000), 0, 1) << k;
        from = rises[k] + 200;
    }
    EXPECT_NEAR(rises[1] - rises[0], delay, 1.5);
    EXPECT_NEAR(rises[2] - rises[1], delay, 1.5);
    for (u32 i = 0; 2 * i < out.size(); i++) {
        ASSERT_EQ(out[2 * i + 1], 0) << i;
    }
}

TEST_F(SoundCaptureTest, ASecondCaptureWhileOneRunsDoesNothing)
{
    Sound_StartCaptureFilter();
    Sound_StartCaptureReverb(40);
    EXPECT_TRUE(Sound_IsCaptureFilterRunning());
    EXPECT_FALSE(Sound_IsCaptureReverbRunning());
    // The reverb's volume is the reverb's alone.
    Sound_SetCaptureReverbVolume(10, 0);
    Sound_StopCaptureReverb(0);
    SndCmd_WaitForDriver();
    EXPECT_TRUE(Sound_IsCaptureFilterRunning());
    EXPECT_EQ(Channel(1).volume, 127);
    Sound_StopCaptureFilter();
    EXPECT_EQ(Sound_GetCaptureEffect(), SOUND_CAPTURE_EFFECT_OFF);

    Sound_StartCaptureReverb(40);
    Sound_StartCaptureFilter();
    EXPECT_TRUE(Sound_IsCaptureReverbRunning());
    EXPECT_FALSE(Sound_IsCaptureFilterRunning());
    Sound_StopCaptureFilter();
    SndCmd_WaitForDriver();
    EXPECT_TRUE(Sound_IsCaptureReverbRunning());
    EXPECT_EQ(Channel(1).volume, 40);
    // A reverb started again replaces the running one.
    Sound_StartCaptureReverb(90);
    SndCmd_WaitForDriver();
    EXPECT_TRUE(Sound_IsCaptureReverbRunning());
    EXPECT_EQ(Channel(3).volume, 90);
}

TEST_F(SoundCaptureTest, TheReverbsVolumeAndFadeOutCountGameFrames)
{
    Sound_StartCaptureReverb(0);
    Sound_SetCaptureReverbVolume(63, 0);
    SndCmd_WaitForDriver();
    EXPECT_EQ(Channel(1).volume, 63);
    Sound_SetCaptureReverbVolume(7, 2);
    layer->Frame();
    EXPECT_EQ(Channel(1).volume, 35);
    layer->Frame();
    EXPECT_EQ(Channel(1).volume, 7);
    Sound_StopCaptureReverb(3);
    layer->Frames(2);
    EXPECT_TRUE(Sound_IsCaptureReverbRunning());
    layer->Frame();
    EXPECT_FALSE(Sound_IsCaptureReverbRunning());
    EXPECT_EQ(SndLock_GetReservedChannels() & kPlaybackChannels, 0u);
    // Only while the reverb runs.
    Sound_SetCaptureReverbVolume(50, 0);
    SndCmd_WaitForDriver();
    EXPECT_FALSE(Channel(1).active);
}

TEST_F(SoundCaptureTest, TheSwitchTurnsToEitherEffectOrOff)
{
    Sound_SetCaptureEffect(SOUND_CAPTURE_EFFECT_REVERB);
    SndCmd_WaitForDriver();
    EXPECT_EQ(Sound_GetCaptureEffect(), SOUND_CAPTURE_EFFECT_REVERB);
    EXPECT_EQ(Channel(1).volume, 63);
    Sound_SetCaptureEffect(SOUND_CAPTURE_EFFECT_FILTER);
    EXPECT_EQ(Sound_GetCaptureEffect(), SOUND_CAPTURE_EFFECT_FILTER);
    EXPECT_TRUE(Sound_IsCaptureFilterRunning());
    Sound_SetCaptureEffect(7);
    EXPECT_EQ(Sound_GetCaptureEffect(), SOUND_CAPTURE_EFFECT_OFF);
    Sound_SetCaptureEffect(SOUND_CAPTURE_EFFECT_FILTER);
    Sound_SetCaptureEffect(SOUND_CAPTURE_EFFECT_OFF);
    EXPECT_EQ(Sound_GetCaptureEffect(), SOUND_CAPTURE_EFFECT_OFF);
    EXPECT_EQ(SndLock_GetReservedChannels() & kPlaybackChannels, 0u);
}

TEST_F(SoundCaptureTest, TheFilterSizeIsKeptWithin0To8)
{
    const s32 given[] = { -5, 0, 3, 8, 12 };
    const u32 kept[] = { 0, 0, 3, 8, 8 };
    for (size_t i = 0; i < std::size(given); i++) {
        Sound_SetCaptureFilterSize(given[i]);
        EXPECT_EQ(Sound_GetCaptureFilterSize(), kept[i]) << given[i];
    }
}

} // namespace
