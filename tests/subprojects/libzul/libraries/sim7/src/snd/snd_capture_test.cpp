#include "sim7/src/snd/snd_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kTimer = 1000;
// A frame of 87,296 channel cycles takes 88 samples at timer 1,000.
constexpr u32 kSamplesInFrame = 88;

// Memory of exactly its size, so that a read or write past it is caught.
struct Block {
    std::unique_ptr<u8[]> bytes;
    u32 size;

    explicit Block(u32 bytesCount, u8 fill = 0)
        : bytes(new u8[bytesCount])
        , size(bytesCount)
    {
        std::fill(bytes.get(), bytes.get() + size, fill);
    }

    static Block Pcm16(const std::vector<s16> &samples)
    {
        Block block(static_cast<u32>(samples.size() * 2));
        for (size_t i = 0; i < samples.size(); i++) {
            block.bytes[2 * i] = static_cast<u8>(samples[i]);
            block.bytes[2 * i + 1] = static_cast<u8>(static_cast<u16>(samples[i]) >> 8);
        }
        return block;
    }

    s32 Sample16(u32 index) const
    {
        return static_cast<s16>(bytes[2 * index] | bytes[2 * index + 1] << 8);
    }

    u32 Words() const { return size / 4; }
};

class SndCaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
    }
    void TearDown() override { SndDrv_ResetChannels(); }

    // A looped 16-bit wave at the pan, full volume.
    static void PlayWave(u32 channel, const Block &wave, u32 pan, bool loop = true, u32 timer = kTimer)
    {
        SndDrv_SetupWaveChannel(channel, SND_WAVE_PCM16, wave.bytes.get(), loop ? 1 : 2, 0, wave.Words(), 127, 0,
            timer, pan);
    }

    static SndCaptureInfo Unit(u32 unit)
    {
        SndCaptureInfo info {};
        SndDrv_GetCaptureInfo(unit, &info);
        return info;
    }

    static std::vector<s16> Mix(u32 samples)
    {
        std::vector<s16> out(2 * samples);
        SndDrv_Mix(out.data(), samples, kRate, 127);
        return out;
    }
};

// A full-volume channel gives the mixer 127/128 of its samples on the side
// it is panned to; multiples of 128 keep that exact.
s32 Mixed(s32 sample)
{
    return sample / 128 * 127;
}

struct SideCase {
    const char *name;
    u32 format;
    u32 pan;
    bool left; // the input is heard on the left (else the right)
};

std::ostream &operator<<(std::ostream &out, const SideCase &c)
{
    return out << c.name;
}

class SndCaptureSide : public SndCaptureTest, public testing::WithParamInterface<SideCase> { };

// Each unit takes the mix of its side at its playback channel's timer, in
// step with the channels that play.
TEST_P(SndCaptureSide, UnitsRecordTheirSideOfTheMix)
{
    const SideCase &c = GetParam();
    const std::vector<s16> input = { 12800, -25600, 256, 0, -128, 32640, -32768, 6400 };
    Block wave = Block::Pcm16(input);
    Block left(256);
    Block right(256);
    u32 words = c.format == 0 ? 64 : 32; // 128 samples either way
    SndDrv_LockChannels(0xB, 0);
    PlayWave(0, wave, c.pan);
    SndDrv_SetupWaveChannel(1, c.format, left.bytes.get(), 1, 0, words, 0, 0, kTimer, 0);
    SndDrv_SetupWaveChannel(3, c.format, right.bytes.get(), 1, 0, words, 0, 0, kTimer, 127);
    SndDrv_SetupCapture(0, c.format, left.bytes.get(), words, 0);
    SndDrv_SetupCapture(1, c.format, right.bytes.get(), words, 0);
    SndDrv_StartTimers(0xB, 0x3);
    SndDrv_RunFrame();
    u32 size = c.format == 0 ? 2 : 1;
    for (u32 u = 0; u < 2; u++) {
        SndCaptureInfo info = Unit(u);
        EXPECT_TRUE(info.running);
        EXPECT_EQ(info.written, kSamplesInFrame * size);
        EXPECT_EQ(info.position, kSamplesInFrame * size);
        EXPECT_EQ(info.length, 128 * size);
    }
    const Block &heard = c.left ? left : right;
    const Block &quiet = c.left ? right : left;
    for (u32 j = 0; j < 128; j++) {
        s32 expected = j < kSamplesInFrame ? Mixed(input[j % input.size()]) : 0;
        if (c.format == 0) {
            ASSERT_EQ(heard.Sample16(j), expected) << j;
            ASSERT_EQ(quiet.Sample16(j), 0) << j;
        } else {
            ASSERT_EQ(static_cast<s8>(heard.bytes[j]), expected >> 8) << j;
            ASSERT_EQ(quiet.bytes[j], 0) << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, SndCaptureSide,
    testing::Values(SideCase { "pcm16_left", 0, 0, true }, SideCase { "pcm16_right", 0, 127, false },
        SideCase { "pcm8_left", 1, 0, true }),
    [](const testing::TestParamInfo<SideCase> &info) { return std::string(info.param.name); });

TEST_F(SndCaptureTest, TheMixIsLimitedToSixteenBits)
{
    Block loud = Block::Pcm16({ 32000, -32000 });
    Block buffer(64);
    SndDrv_LockChannels(0x7, 0);
    PlayWave(0, loud, 0);
    PlayWave(2, loud, 0);
    SndDrv_SetupWaveChannel(1, SND_WAVE_PCM16, buffer.bytes.get(), 1, 0, buffer.Words(), 0, 0, kTimer, 0);
    SndDrv_SetupCapture(0, 0, buffer.bytes.get(), buffer.Words(), 1);
    SndDrv_StartTimers(0x7, 0x1);
    SndDrv_RunFrame();
    for (u32 j = 0; j < 32; j++) {
        ASSERT_EQ(buffer.Sample16(j), j % 2 == 0 ? 32767 : -32768) << j;
    }
}

struct EchoCase {
    const char *name;
    u32 volume;
    u32 keepOut1;
    s32 echo; // what the second pass writes where the impulse was
};

std::ostream &operator<<(std::ostream &out, const EchoCase &c)
{
    return out << c.name;
}

class SndCaptureEcho : public SndCaptureTest, public testing::WithParamInterface<EchoCase> { };

// The channel playing the buffer reads a sample before its unit writes
// there: an impulse comes back one buffer (64 samples) later at the
// channel's volume, and goes back into the buffer unless the routing keeps
// the channel out of the mixer.
TEST_P(SndCaptureEcho, WhatIsWrittenPlaysOneBufferLater)
{
    const EchoCase &c = GetParam();
    Block impulse = Block::Pcm16({ 25600, 0 });
    Block buffer(128); // 64 samples
    SndDrv_LockChannels(0x3, 0);
    PlayWave(0, impulse, 0, false);
    SndDrv_SetupWaveChannel(1, SND_WAVE_PCM16, buffer.bytes.get(), 1, 0, buffer.Words(), c.volume, 0, kTimer, 0);
    SndDrv_SetupCapture(0, 0, buffer.bytes.get(), buffer.Words(), 0);
    SndDrv_SetCaptureRouting(0, 0, c.keepOut1, 0);
    SndDrv_StartTimers(0x3, 0x1);
    SndDrv_RunFrame();
    // Samples 64-87 were the second pass over positions 0-23.
    EXPECT_EQ(buffer.Sample16(0), c.echo);
    for (u32 j = 1; j < 64; j++) {
        ASSERT_EQ(buffer.Sample16(j), 0) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, SndCaptureEcho,
    testing::Values(EchoCase { "half", 64, 0, 25400 / 2 }, EchoCase { "full", 127, 0, 25400 * 127 / 128 },
        EchoCase { "silent", 0, 0, 0 }, EchoCase { "kept_out", 127, 1, 0 }),
    [](const testing::TestParamInfo<EchoCase> &info) { return std::string(info.param.name); });

TEST_F(SndCaptureTest, AUnitRecordingOnceStopsAtItsEnd)
{
    Block input = Block::Pcm16({ 1280, 1280 });
    Block once(32);
    Block looped(32);
    SndDrv_LockChannels(0xB, 0);
    PlayWave(0, input, 64);
    SndDrv_SetupWaveChannel(1, SND_WAVE_PCM16, once.bytes.get(), 1, 0, once.Words(), 0, 0, kTimer, 0);
    SndDrv_SetupWaveChannel(3, SND_WAVE_PCM16, looped.bytes.get(), 1, 0, looped.Words(), 0, 0, kTimer, 0);
    SndDrv_SetupCapture(0, 0, once.bytes.get(), once.Words(), 1);
    SndDrv_SetupCapture(1, 0, looped.bytes.get(), looped.Words(), 0);
    SndDrv_StartTimers(0xB, 0x3);
    SndDrv_RunFrame();
    EXPECT_FALSE(Unit(0).running);
    EXPECT_EQ(Unit(0).written, 32u);
    EXPECT_EQ(Unit(0).position, 0u);
    EXPECT_TRUE(Unit(1).running);
    EXPECT_EQ(Unit(1).written, 2 * kSamplesInFrame);
    EXPECT_EQ(Unit(1).position, 2 * kSamplesInFrame % 32);
    SndDrv_StopTimers(0, 0x2);
    EXPECT_FALSE(Unit(1).running);
    SndDrv_RunFrame();
    EXPECT_EQ(Unit(1).written, 2 * kSamplesInFrame);
}

TEST_F(SndCaptureTest, BadSetUpsStartNothing)
{
    Block buffer(16);
    SndDrv_SetupCapture(0, 0, nullptr, 4, 0);
    SndDrv_SetupCapture(1, 0, buffer.bytes.get(), 0, 0);
    SndDrv_SetupCapture(2, 0, buffer.bytes.get(), 4, 0);
    SndDrv_StartTimers(0, 0x3);
    EXPECT_FALSE(Unit(0).running);
    EXPECT_FALSE(Unit(1).running);
    EXPECT_EQ(Unit(0).buffer, nullptr);
    SndCaptureInfo info;
    EXPECT_FALSE(SndDrv_GetCaptureInfo(2, &info));
    SndDrv_RunFrame();
    for (u32 i = 0; i < buffer.size; i++) {
        EXPECT_EQ(buffer.bytes[i], 0);
    }
}

struct RoutingCase {
    u32 left, right, keepOut1, keepOut3;
    s32 heardLeft, heardRight;
};

// Channels 0 and 1 on the left, 3 and 2 on the right, each a steady level.
constexpr s32 kLevel0 = 12700, kLevel1 = 6350, kLevel2 = 1270, kLevel3 = 3810;

const RoutingCase kRoutings[] = {
    { 0, 0, 0, 0, kLevel0 + kLevel1, kLevel2 + kLevel3 },
    { 1, 2, 1, 1, kLevel1, kLevel3 },
    { 0, 0, 1, 1, kLevel0, kLevel2 },
    { 3, 3, 0, 0, kLevel1, kLevel3 },
    { 2, 1, 0, 0, 0, 0 },
    { 0, 1, 1, 0, kLevel0, 0 },
    { 0, 0, 0, 0, kLevel0 + kLevel1, kLevel2 + kLevel3 },
};

// The routing picks what reaches the output, from one change to the next,
// whether or not the units run (they take the mix in time order then).
TEST_F(SndCaptureTest, RoutingChoosesWhatIsHeard)
{
    Block waves[4] = { Block::Pcm16({ 12800, 12800 }), Block::Pcm16({ 6400, 6400 }), Block::Pcm16({ 1280, 1280 }),
        Block::Pcm16({ 3840, 3840 }) };
    const u32 pans[4] = { 0, 0, 127, 127 };
    for (bool units : { false, true }) {
        SCOPED_TRACE(units ? "with the units running" : "without units");
        SndDrv_ResetChannels();
        Block spare(64);
        SndDrv_LockChannels(0xF, 0);
        for (u32 c = 0; c < 4; c++) {
            PlayWave(c, waves[c], pans[c]);
        }
        SndDrv_SetupCapture(0, 0, spare.bytes.get(), 8, 0);
        SndDrv_SetupCapture(1, 0, spare.bytes.get() + 32, 8, 0);
        SndDrv_StartTimers(0xF, units ? 0x3 : 0);
        for (const RoutingCase &r : kRoutings) {
            SndDrv_SetCaptureRouting(r.left, r.right, r.keepOut1, r.keepOut3);
            std::vector<s16> out = Mix(2048);
            SCOPED_TRACE(testing::Message() << r.left << r.right << r.keepOut1 << r.keepOut3);
            EXPECT_NEAR(out[out.size() - 2], r.heardLeft, 1);
            EXPECT_NEAR(out[out.size() - 1], r.heardRight, 1);
        }
    }
}

// With the units running each frame is mixed event by event; what is heard
// stays sample for sample what the channels alone give.
TEST_F(SndCaptureTest, TheMixSoundsTheSameWhileUnitsRun)
{
    std::vector<s16> sine;
    for (int i = 0; i < 50; i++) {
        sine.push_back(static_cast<s16>(std::lround(20000 * std::sin(i * M_PI / 25))));
    }
    Block wave = Block::Pcm16(sine);
    std::vector<s16> heard[2];
    for (u32 run = 0; run < 2; run++) {
        SndDrv_ResetChannels();
        Block spare(400);
        SndDrv_LockChannels(0xB, 0);
        PlayWave(0, wave, 40, true, 523);
        SndDrv_SetupWaveChannel(1, SND_WAVE_PCM16, spare.bytes.get(), 1, 0, 50, 0, 0, 761, 0);
        SndDrv_SetupWaveChannel(3, SND_WAVE_PCM16, spare.bytes.get() + 200, 1, 0, 50, 0, 0, 761, 127);
        SndDrv_SetupCapture(0, 0, spare.bytes.get(), 50, 0);
        SndDrv_SetupCapture(1, 0, spare.bytes.get() + 200, 50, 0);
        SndDrv_StartTimers(0x1, run == 1 ? 0x3 : 0);
        heard[run] = Mix(8192);
        if (run == 1) {
            EXPECT_GT(Unit(0).written, 0u);
        }
    }
    ASSERT_EQ(heard[0].size(), heard[1].size());
    for (size_t i = 0; i < heard[0].size(); i++) {
        ASSERT_EQ(heard[0][i], heard[1][i]) << i;
    }
}

} // namespace
