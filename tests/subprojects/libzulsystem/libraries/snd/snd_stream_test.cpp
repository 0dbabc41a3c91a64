/*
 * Checks sound streams against a running driver: how often the fill callback comes, which channels
 * a stream may take and which set-ups are refused. A stream is initialised, given channels, set up
 * with a buffer and a callback, started, stopped and released, in that order. OnFill reports back
 * through a Fill, which the test reads once the driver has caught up. Channel reservations are
 * visible both in the library and in the driver, and the driver's view is read after
 * SndCmd_WaitForDriver.
 */
#include "snd/snd_stream.h"

#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "snd/snd_command.h"
#include "support/pxi_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Shared between the test and the callback. The counters are atomic because fills arrive while the
// test thread sleeps; buffer and expectedSize are set before SndStream_Setup and then left alone.
struct Fill {
    std::atomic<u32> calls { 0 };
    std::atomic<bool> outside { false };
    std::vector<u8> *buffer = nullptr;
    u32 expectedSize = 0;
};

void OnFill(u32 active, u32 count, void **buffers, u32 partSize, void *data)
{
    Fill *fill = static_cast<Fill *>(data);
    const u8 *begin = fill->buffer->data();
    const u8 *end = begin + fill->buffer->size();
    for (u32 i = 0; i < count; i++) {
        const u8 *part = static_cast<const u8 *>(buffers[i]);
        // A part that fails the check is recorded but not written, so a wrong pointer or size
        // shows up as a failed expectation and not as damaged memory.
        if (part < begin || part + partSize > end || partSize != fill->expectedSize || active != 1) {
            fill->outside = true;
        } else {
            std::fill(static_cast<u8 *>(buffers[i]), static_cast<u8 *>(buffers[i]) + partSize, 0x11);
        }
    }
    // Counts one per callback, however many channels it filled.
    fill->calls++;
}

struct SndStreamTest : testing::Test {
    void SetUp() override
    {
        test::StartPxiChannel();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        SND_Init();
        SndStream_Begin();
    }
    void TearDown() override
    {
        SndCmd_WaitForDriver();
        SndDrv_ResetChannels();
    }
};

struct RateCase {
    const char *name;
    u32 format;
    u32 bufferSize;
    u32 timer;
    u32 parts;
    u32 channels;
    double perSecond; // parts played a second
};

// Lets GoogleTest print a case by its name instead of as raw bytes.
std::ostream &operator<<(std::ostream &out, const RateCase &c)
{
    return out << c.name;
}

struct SndStreamRate : SndStreamTest, testing::WithParamInterface<RateCase> { };

// The callback comes once a part: 16,756,991 / (32 x timer x samples of a
// part) times a second.
TEST_P(SndStreamRate, FillsOncePerPartPlayed)
{
    const RateCase &c = GetParam();
    std::vector<u8> buffer(c.bufferSize);
    Fill fill;
    fill.buffer = &buffer;
    // Each channel gets an equal share of the buffer, split into parts and cut to whole words.
    // Voice: 2176 / 1 / 2 = 1088 bytes, or 544 16-bit samples; stereo: 4096 / 2 / 4 = 512 bytes.
    fill.expectedSize = c.bufferSize / c.channels / c.parts / 4 * 4;
    SndStream stream;
    SndStream_Init(&stream);
    // Channel 13 comes first so that the mono case uses it too, and the checks below can look at
    // it in both cases.
    const u8 channels[2] = { 13, 12 };
    ASSERT_EQ(SndStream_SetChannels(&stream, c.channels, channels), 1u);
    SndStream_SetVolume(&stream, 0);
    ASSERT_EQ(SndStream_Setup(&stream, c.format, buffer.data(), c.bufferSize, c.timer, c.parts, OnFill, &fill), 1u);
    SndStream_Start(&stream);
    SndCmd_WaitForDriver();
    SndChannelInfo info {};
    ASSERT_TRUE(SndDrv_GetChannelInfo(13, &info));
    EXPECT_TRUE(info.active);
    EXPECT_EQ(info.timer, c.timer * 32);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    SndStream_Stop(&stream);
    SndCmd_WaitForDriver();
    // Taken after the stop has gone through, so the time spent waiting for it counts as playing
    // time.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    u32 calls = fill.calls.load();
    // Wide bounds absorb thread scheduling. For voice, about 14.8 parts a second, a run of exactly
    // 1 s accepts 8 to 23 calls.
    EXPECT_GE(calls, c.perSecond * seconds * 0.5);
    EXPECT_LE(calls, c.perSecond * seconds * 1.5 + 1);
    EXPECT_FALSE(fill.outside);
    ASSERT_TRUE(SndDrv_GetChannelInfo(13, &info));
    EXPECT_FALSE(info.active);
    SndStream_Release(&stream);
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Streams, SndStreamRate,
    testing::Values(
        // The voice chat's: 544 samples a part at about 8,056 Hz.
        RateCase { "voice", 1, 2176, 65, 2, 1, 16756991.0 / (32 * 65 * 544) },
        RateCase { "stereo_pcm8", 0, 4096, 100, 4, 2, 16756991.0 / (32 * 100 * 512) }),
    [](const testing::TestParamInfo<RateCase> &info) { return std::string(info.param.name); });

TEST_F(SndStreamTest, ChannelsHeldElsewhereAreRefused)
{
    SndStream first;
    SndStream second;
    SndStream_Init(&first);
    SndStream_Init(&second);
    const u8 voice[1] = { 13 };
    const u8 pair[2] = { 12, 13 };
    const u8 twice[2] = { 11, 11 };
    const u8 past[1] = { 16 };
    EXPECT_EQ(SndStream_SetChannels(&first, 1, voice), 1u);
    // Refused for channel 13 alone, yet channel 12 must not stay reserved either: the mask below
    // still holds just bit 13.
    EXPECT_EQ(SndStream_SetChannels(&second, 2, pair), 0u);
    EXPECT_EQ(SndStream_SetChannels(&second, 1, voice), 0u);
    EXPECT_EQ(SndStream_SetChannels(&second, 2, twice), 0u);
    EXPECT_EQ(SndStream_SetChannels(&second, 1, past), 0u);
    // The count is larger than the array, so it has to be refused before a third entry is read.
    EXPECT_EQ(SndStream_SetChannels(&second, 3, pair), 0u);
    EXPECT_EQ(SndLock_GetReservedChannels(), 1u << 13);
    SndCmd_WaitForDriver();
    EXPECT_EQ(SndDrv_GetLockedChannels(), 1u << 13);
    SndStream_Release(&first);
    // The earlier refusals must leave the second stream able to take channels once they are free.
    EXPECT_EQ(SndStream_SetChannels(&second, 2, pair), 1u);
    SndStream_Release(&second);
    SndCmd_WaitForDriver();
    EXPECT_EQ(SndDrv_GetLockedChannels(), 0u);
}

// Set-ups that would divide by nothing or give a part no word are refused.
TEST_F(SndStreamTest, SetupRefusesWhatCannotBePlayed)
{
    struct Case {
        u32 format;
        u32 size;
        u32 timer;
        u32 parts;
    };
    std::vector<u8> buffer(2176);
    SndStream stream;
    SndStream_Init(&stream);
    Fill fill;
    fill.buffer = &buffer;
    EXPECT_EQ(SndStream_Setup(&stream, 1, buffer.data(), 2176, 65, 2, OnFill, &fill), 0u); // no channels
    const u8 voice[1] = { 13 };
    ASSERT_EQ(SndStream_SetChannels(&stream, 1, voice), 1u);
    // In order: no parts; 7 / 2 = 3 bytes, less than a word; timer 0; timer 2048, which times 32
    // is 65,536 and no longer fits 16 bits; and format 3.
    for (Case c : { Case { 1, 2176, 65, 0 }, Case { 1, 7, 65, 2 }, Case { 1, 2176, 0, 2 }, Case { 1, 2176, 2048, 2 },
             Case { 3, 2176, 65, 2 } }) {
        EXPECT_EQ(SndStream_Setup(&stream, c.format, buffer.data(), c.size, c.timer, c.parts, OnFill, &fill), 0u)
            << c.format << " " << c.size << " " << c.timer << " " << c.parts;
    }
    // The smallest buffer for two parts, 8 / 2 = 4 bytes or one word each. It also shows that
    // refusals leave the stream usable.
    EXPECT_EQ(SndStream_Setup(&stream, 1, buffer.data(), 8, 65, 2, OnFill, &fill), 1u);
    SndStream_Release(&stream);
}

} // namespace
