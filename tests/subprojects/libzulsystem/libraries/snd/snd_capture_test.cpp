/*
 * Runs sound capture against the simulated driver, with frames advanced by hand, and checks the
 * channels, capture units, alarms and memory it uses. A constant wave on channel 0 gives the units
 * a known input. Commands reach the driver asynchronously, so the tests wait for it before reading
 * its state. An effect's parts arrive by callback on another thread, so what the callback notes
 * down is kept in a locked record. The tests cover normal running, stopping, refused starts,
 * buffer limits and the reverb's volume.
 */
#include "snd/snd_capture.h"

#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "snd/snd_alarm.h"
#include "snd/snd_command.h"
#include "snd/snd_stream.h"
#include "support/pxi_channel.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Bits 1 and 3, or 10: the two channels that a capture reserves to play its buffer back.
constexpr u32 kPlaybackChannels = (1u << 1) | (1u << 3);
// 16,000 a second: timer 1,047, 83 or 84 samples a driver frame.
constexpr u32 kRate = 16000;

// Memory of exactly its size, so that a write past it is caught.
struct Block {
    std::unique_ptr<u8[]> bytes;
    u32 size;

    // A fill of 0xEE lets a test tell an untouched byte from a silent sample, which is 0.
    explicit Block(u32 count, u8 fill)
        : bytes(new u8[count])
        , size(count)
    {
        std::fill(bytes.get(), bytes.get() + size, fill);
    }
};

// Filled on the alarm's thread and read on the test's, so the vectors and counters are used under
// lock. Set buffer before the capture starts, since offsets are taken from it.
struct Handed {
    std::mutex lock;
    std::vector<u32> leftOffsets;
    std::vector<u32> rightOffsets;
    u32 badSize = 0;
    u32 badContents = 0;
    u32 onTestThread = 0;
    const u8 *buffer = nullptr;
    std::thread::id testThread;
};

// Records where each part lies and that the units left the input's mix in
// it: the left side 127/128 of the input, the right silent.
void OnPart(void *left, void *right, u32 size, u32 format, void *data)
{
    Handed *handed = static_cast<Handed *>(data);
    std::lock_guard<std::mutex> lock(handed->lock);
    handed->leftOffsets.push_back(static_cast<u32>(static_cast<u8 *>(left) - handed->buffer));
    handed->rightOffsets.push_back(static_cast<u32>(static_cast<u8 *>(right) - handed->buffer));
    // The tests using this callback split 1024 bytes into halves of 512 and those into 4 parts,
    // giving 128 bytes or 64 samples a part.
    if (size != 128 || format != SND_CAPTURE_PCM16) {
        handed->badSize++;
    }
    const s16 *l = static_cast<const s16 *>(left);
    const s16 *r = static_cast<const s16 *>(right);
    for (u32 i = 0; i < size / 2; i++) {
        // 12800 / 128 * 127 = 12700. The break counts a part once however many of its samples
        // differ.
        if (l[i] != 12700 || r[i] != 0) {
            handed->badContents++;
            break;
        }
    }
    if (std::this_thread::get_id() == handed->testThread) {
        handed->onTestThread++;
    }
}

// An effect can't start without a callback, so tests that don't look at the parts pass this one.
void Ignore(void *, void *, u32, u32, void *) { }

class SndCaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::StartPxiChannel();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        SND_Init();
    }
    // The capture stops before its channels are released, and the mask takes in all 16 channels,
    // including the input's. The wait lets commands already sent arrive before the reset, so they
    // can't act on the next test's channels.
    void TearDown() override
    {
        SndCapture_Stop();
        SndLock_ReleaseChannels(0xFFFF);
        SndCmd_WaitForDriver();
        SndDrv_ResetChannels();
    }

    // A steady 12,800 on channel 0, panned left, starting with the next frame.
    void PlayInput()
    {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(SndLock_ReserveChannels(1));
        // The driver plays straight from input_, so the samples belong to the fixture and last
        // until TearDown has reset the channels. Two 16-bit samples make one 4-byte word.
        SndCmd_SetupWaveChannel(0, 1, input_, 1, 0, 1, 127, 0, SND_CHANNEL_CLOCK / kRate, 0);
        SndCmd_StartTimers(1, 0, 0, 0);
        SndCmd_WaitForDriver();
    }

    static SndChannelInfo Channel(u32 number)
    {
        SndChannelInfo info {};
        SndDrv_GetChannelInfo(number, &info);
        return info;
    }

    static SndCaptureInfo Unit(u32 unit)
    {
        SndCaptureInfo info {};
        SndDrv_GetCaptureInfo(unit, &info);
        return info;
    }

    // Once the driver has what was sent, driver frames one at a time, each
    // followed until its parts are handed.
    static bool RunFramesCaughtUp(u32 frames)
    {
        // The callbacks run on another thread, so the next frame waits until the parts of this one
        // are handed over. Without that, a fast loop could overtake them and their contents would
        // no longer match. Returns false if the wait runs out.
        SndCmd_WaitForDriver();
        for (u32 f = 0; f < frames; f++) {
            SndDrv_RunFrame();
            if (!test::WaitUntil(SndCapture_IsCaughtUp)) {
                return false;
            }
        }
        return true;
    }

    s16 input_[2] = { 12800, 12800 };
};

// Parts go to the callback on the alarm's thread as the units finish them,
// each once, in order, the same part of both halves.
TEST_F(SndCaptureTest, AnEffectIsHandedEachPartOnceInOrder)
{
    Block buffer(1024, 0xEE);
    Handed handed;
    handed.buffer = buffer.bytes.get();
    handed.testThread = std::this_thread::get_id();
    PlayInput();
    ASSERT_EQ(SndCapture_StartEffect(buffer.bytes.get(), buffer.size, SND_CAPTURE_PCM16, kRate, 4, OnPart, &handed),
        1u);
    SndCmd_WaitForDriver();
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_EFFECT);
    // Channels 1 and 3 for the capture, and channel 0 for the input.
    EXPECT_EQ(SndLock_GetReservedChannels(), kPlaybackChannels | 1);
    EXPECT_EQ(Channel(1).volume, 127);
    // At 83 or 84 samples a frame, 30 frames give about 2,500 samples or 5,000 bytes. That is
    // about 39 parts, enough to go round the 512-byte half several times.
    ASSERT_TRUE(RunFramesCaughtUp(30));
    u32 written = Unit(0).written;
    EXPECT_EQ(Unit(1).written, written);
    std::lock_guard<std::mutex> lock(handed.lock);
    ASSERT_EQ(handed.leftOffsets.size(), written / 128);
    for (size_t p = 0; p < handed.leftOffsets.size(); p++) {
        // Part 5, for example, is the second part of the second round: 5 % 4 * 128 = 128 on the
        // left and 512 + 128 = 640 on the right.
        ASSERT_EQ(handed.leftOffsets[p], p % 4 * 128) << p;
        ASSERT_EQ(handed.rightOffsets[p], 512 + p % 4 * 128) << p;
    }
    EXPECT_EQ(handed.badSize, 0u);
    EXPECT_EQ(handed.badContents, 0u);
    EXPECT_EQ(handed.onTestThread, 0u);
}

TEST_F(SndCaptureTest, StoppingGivesEverythingBackAndEndsTheCallbacks)
{
    Block buffer(1024, 0);
    Handed handed;
    handed.buffer = buffer.bytes.get();
    PlayInput();
    ASSERT_EQ(SndCapture_StartEffect(buffer.bytes.get(), buffer.size, SND_CAPTURE_PCM16, kRate, 4, OnPart, &handed),
        1u);
    ASSERT_TRUE(RunFramesCaughtUp(10));
    SndCapture_Stop();
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_NONE);
    // Channel 0 stays reserved because the test took it, not the capture.
    EXPECT_EQ(SndLock_GetReservedChannels(), 1u);
    // Read without waiting for the driver: the stop has to have taken effect there by the time it
    // returns, as the caller may then free the buffer.
    EXPECT_FALSE(Unit(0).running);
    EXPECT_FALSE(Unit(1).running);
    EXPECT_EQ(Unit(0).buffer, nullptr);
    EXPECT_EQ(Unit(1).buffer, nullptr);
    EXPECT_FALSE(Channel(1).active);
    size_t parts;
    {
        // The lock is held only for this block, because OnPart takes the same one.
        std::lock_guard<std::mutex> lock(handed.lock);
        parts = handed.leftOffsets.size();
    }
    std::vector<u8> after(buffer.bytes.get(), buffer.bytes.get() + buffer.size);
    for (u32 f = 0; f < 10; f++) {
        SndDrv_RunFrame();
    }
    // Gives the alarm's thread time to deliver a late part, which the count below would reveal.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        std::lock_guard<std::mutex> lock(handed.lock);
        EXPECT_EQ(handed.leftOffsets.size(), parts);
    }
    EXPECT_TRUE(std::equal(after.begin(), after.end(), buffer.bytes.get()));
    // Every alarm is free again.
    std::vector<s32> alarms;
    // Taking all the alarms is how a leaked one shows: an allocation would then return -1.
    for (u32 a = 0; a < SND_ALARM_COUNT; a++) {
        alarms.push_back(SndLock_AllocAlarm());
    }
    EXPECT_EQ(std::count(alarms.begin(), alarms.end(), -1), 0);
    for (s32 alarm : alarms) {
        SndLock_FreeAlarm(alarm);
    }
}

// For a reverb, parts and withCallback have no effect. The buffer has bufferSize bytes even when
// null is passed, so its first byte can be checked afterwards.
struct RefusalCase {
    const char *name;
    bool effect;
    bool nullBuffer;
    u32 bufferSize;
    u32 format;
    u32 rate;
    u32 parts;
    bool withCallback;
};

std::ostream &operator<<(std::ostream &out, const RefusalCase &c)
{
    return out << c.name;
}

class SndCaptureRefusal : public SndCaptureTest, public testing::WithParamInterface<RefusalCase> { };

// A refused start reserves nothing, takes no alarm and sends nothing.
TEST_P(SndCaptureRefusal, StartsNothing)
{
    const RefusalCase &c = GetParam();
    // At least one byte is allocated because the last check reads bytes[0].
    Block buffer(c.bufferSize == 0 ? 1 : c.bufferSize, 0xEE);
    void *data = c.nullBuffer ? nullptr : buffer.bytes.get();
    SndCaptureCallback callback = c.withCallback ? Ignore : nullptr;
    u32 started = c.effect ? SndCapture_StartEffect(data, c.bufferSize, c.format, c.rate, c.parts, callback, nullptr)
                           : SndCapture_StartReverb(data, c.bufferSize, c.format, c.rate, 64);
    EXPECT_EQ(started, 0u);
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_NONE);
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
    SndCmd_WaitForDriver();
    EXPECT_FALSE(Unit(0).running);
    EXPECT_EQ(buffer.bytes[0], 0xEE);
}

// A half needs one 4-byte word, and 7 / 2 = 3 falls short. For an effect a part needs one too: 16
// bytes make halves of 8, and 8 / 4 = 2. The timer is the channel clock divided by the rate: 200
// gives more than 83,000, too much for 16 bits, and 1,100,000 gives about 15.
INSTANTIATE_TEST_SUITE_P(Arguments, SndCaptureRefusal,
    testing::Values(RefusalCase { "null_buffer", false, true, 4096, 0, kRate, 0, true },
        RefusalCase { "no_word_per_half", false, false, 7, 0, kRate, 0, true },
        RefusalCase { "bad_format", false, false, 4096, 2, kRate, 0, true },
        RefusalCase { "rate_0", false, false, 4096, 0, 0, 0, true },
        RefusalCase { "rate_too_high", false, false, 4096, 0, 1100000, 0, true },
        RefusalCase { "rate_too_low", false, false, 4096, 0, 200, 0, true },
        RefusalCase { "effect_0_parts", true, false, 4096, 0, kRate, 0, true },
        RefusalCase { "effect_1_part", true, false, 4096, 0, kRate, 1, true },
        RefusalCase { "effect_no_word_per_part", true, false, 16, 0, kRate, 4, true },
        RefusalCase { "effect_no_callback", true, false, 4096, 0, kRate, 4, false },
        RefusalCase { "effect_null_buffer", true, true, 4096, 0, kRate, 4, true }),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(SndCaptureTest, OneCaptureRunsAtATimeAndOnlyOnFreeChannels)
{
    Block first(4096, 0);
    Block second(4096, 0xEE);
    ASSERT_EQ(SndCapture_StartReverb(first.bytes.get(), first.size, SND_CAPTURE_PCM16, kRate, 10), 1u);
    // Both refused starts must leave the running reverb as it was, still writing to the first
    // buffer.
    EXPECT_EQ(SndCapture_StartReverb(second.bytes.get(), second.size, SND_CAPTURE_PCM16, kRate, 10), 0u);
    EXPECT_EQ(SndCapture_StartEffect(second.bytes.get(), second.size, SND_CAPTURE_PCM16, kRate, 4, Ignore, nullptr),
        0u);
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_REVERB);
    SndCmd_WaitForDriver();
    EXPECT_EQ(Unit(0).buffer, first.bytes.get());
    EXPECT_EQ(second.bytes[0], 0xEE);
    SndCapture_Stop();

    // Channel 3 held by another user.
    ASSERT_TRUE(SndLock_ReserveChannels(1u << 3));
    // One of the two playback channels being taken is enough to refuse, and channel 1 must not
    // stay reserved after the attempt.
    EXPECT_EQ(SndCapture_StartReverb(first.bytes.get(), first.size, SND_CAPTURE_PCM16, kRate, 10), 0u);
    EXPECT_EQ(SndCapture_StartEffect(first.bytes.get(), first.size, SND_CAPTURE_PCM16, kRate, 4, Ignore, nullptr), 0u);
    EXPECT_EQ(SndLock_GetReservedChannels(), 1u << 3);
    SndLock_ReleaseChannels(1u << 3);

    // No alarm left for an effect: its channels go back.
    std::vector<s32> alarms;
    for (u32 a = 0; a < SND_ALARM_COUNT; a++) {
        alarms.push_back(SndLock_AllocAlarm());
    }
    // The alarms are all held by the test, so only the last resource is lacking.
    EXPECT_EQ(SndCapture_StartEffect(first.bytes.get(), first.size, SND_CAPTURE_PCM16, kRate, 4, Ignore, nullptr), 0u);
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
    for (s32 alarm : alarms) {
        SndLock_FreeAlarm(alarm);
    }
}

struct BoundsCase {
    const char *name;
    bool effect;
    u32 bufferSize;
    u32 format;
    u32 parts;
    u32 used; // bytes of the buffer the units may write
};

std::ostream &operator<<(std::ostream &out, const BoundsCase &c)
{
    return out << c.name;
}

class SndCaptureBounds : public SndCaptureTest, public testing::WithParamInterface<BoundsCase> { };

// Whatever the size, the units write whole words of each half and no
// more, and every part handed lies inside the buffer.
TEST_P(SndCaptureBounds, NothingPastTheHalvesIsWritten)
{
    const BoundsCase &c = GetParam();
    Block buffer(c.bufferSize, 0xEE);
    Handed handed;
    handed.buffer = buffer.bytes.get();
    PlayInput();
    u32 started = c.effect
        ? SndCapture_StartEffect(buffer.bytes.get(), buffer.size, c.format, kRate, c.parts,
              [](void *left, void *right, u32 size, u32, void *data) {
                  // Here the vectors hold where a part ends, offset plus size, unlike in OnPart,
                  // so that they can be compared with the end of each half.
                  Handed *h = static_cast<Handed *>(data);
                  std::lock_guard<std::mutex> lock(h->lock);
                  h->leftOffsets.push_back(static_cast<u32>(static_cast<u8 *>(left) - h->buffer) + size);
                  h->rightOffsets.push_back(static_cast<u32>(static_cast<u8 *>(right) - h->buffer) + size);
              },
              &handed)
        : SndCapture_StartReverb(buffer.bytes.get(), buffer.size, c.format, kRate, 127);
    ASSERT_EQ(started, 1u);
    // 12 frames record about 1,000 samples. In the largest effect case that is about 2,000 bytes,
    // enough to finish two parts of 680, so the callback is sure to have run.
    ASSERT_TRUE(RunFramesCaughtUp(12));
    // Halves are cut down to whole words: 13 / 2 = 6 becomes 4, so the right half starts at byte 4
    // and bytes 8 to 12 must keep their fill.
    u32 half = c.bufferSize / 2 / 4 * 4;
    // The length is that of one unit, not of both halves.
    EXPECT_EQ(Unit(0).length, c.used);
    EXPECT_EQ(Unit(1).buffer, buffer.bytes.get() + half);
    for (u32 i = 2 * half; i < buffer.size; i++) {
        ASSERT_EQ(buffer.bytes[i], 0xEE) << i;
    }
    std::lock_guard<std::mutex> lock(handed.lock);
    // A reverb has no callback, so its lists must be empty, while an effect must have handed over
    // something.
    EXPECT_EQ(handed.leftOffsets.empty(), !c.effect);
    for (u32 end : handed.leftOffsets) {
        ASSERT_LE(end, half);
    }
    for (u32 end : handed.rightOffsets) {
        ASSERT_LE(end, 2 * half);
    }
}

// An effect also cuts its parts to whole words: 4097 bytes give halves of 2048, and 2048 / 3 = 682
// becomes 680, so three parts use 2040. With 130 bytes the half of 65 becomes 64, in two parts of
// 32.
INSTANTIATE_TEST_SUITE_P(Sizes, SndCaptureBounds,
    testing::Values(BoundsCase { "reverb_4099", false, 4099, 0, 0, 2048 },
        BoundsCase { "reverb_9_pcm8", false, 9, 1, 0, 4 }, BoundsCase { "reverb_13", false, 13, 0, 0, 4 },
        BoundsCase { "effect_4097_3_parts", true, 4097, 0, 3, 2040 },
        BoundsCase { "effect_130_2_parts_pcm8", true, 130, 1, 2, 64 },
        BoundsCase { "effect_17_2_parts", true, 17, 0, 2, 8 }),
    [](const testing::TestParamInfo<BoundsCase> &info) { return std::string(info.param.name); });

TEST_F(SndCaptureTest, TheReverbsVolumeMovesOverFramesAndFadesOut)
{
    Block buffer(4096, 0);
    ASSERT_EQ(SndCapture_StartReverb(buffer.bytes.get(), buffer.size, SND_CAPTURE_PCM16, kRate, 20), 1u);
    SndCmd_WaitForDriver();
    EXPECT_EQ(Channel(1).volume, 20);
    EXPECT_EQ(Channel(3).volume, 20);
    SndCapture_SetReverbVolume(60, 4);
    std::vector<u16> volumes;
    for (u32 f = 0; f < 5; f++) {
        // One call of SndCapture_Main moves the fade by one step. From 20 to 60 in 4 steps is 10 a
        // step, and the fifth call shows that the volume then holds.
        SndCapture_Main();
        SndCmd_WaitForDriver();
        volumes.push_back(Channel(3).volume);
    }
    EXPECT_EQ(volumes, (std::vector<u16> { 30, 40, 50, 60, 60 }));
    // With 0 frames the change is sent at once, without SndCapture_Main, and 300 is limited to
    // 127.
    SndCapture_SetReverbVolume(300, 0);
    SndCmd_WaitForDriver();
    EXPECT_EQ(Channel(1).volume, 127);
    // Fading from 127 over 2 frames passes the middle, 63.5, which arrives as 64. The capture
    // stays in place until the second step reaches 0, and that step stops it and gives the
    // channels back.
    SndCapture_StopReverb(2);
    SndCapture_Main();
    SndCmd_WaitForDriver();
    EXPECT_EQ(Channel(1).volume, 64);
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_REVERB);
    SndCapture_Main();
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_NONE);
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
    EXPECT_FALSE(Unit(0).running);

    // The effect keeps full volume: the reverb's calls leave it alone.
    ASSERT_EQ(
        SndCapture_StartEffect(buffer.bytes.get(), buffer.size, SND_CAPTURE_PCM16, kRate, 4, Ignore, nullptr), 1u);
    // Neither call may touch an effect, even with 0 frames, when a reverb would change or stop at
    // once.
    SndCapture_SetReverbVolume(10, 0);
    SndCapture_StopReverb(0);
    SndCmd_WaitForDriver();
    EXPECT_EQ(SndCapture_GetKind(), SND_CAPTURE_EFFECT);
    EXPECT_EQ(Channel(1).volume, 127);
}

} // namespace
