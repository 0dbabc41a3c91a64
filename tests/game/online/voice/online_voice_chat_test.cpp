/*
 * Drives the online voice chat glue with a fake voice library and a hand-set clock, while the
 * sound stream runs in real time on its own thread. The fixture sets up sound and a heap, and
 * supplies the time, own AID and group flag; a test then picks a library, starts the chat, runs
 * frames and checks what reached the fake. Frames step the library and place calls on the test's
 * thread, whereas the stream's fills take samples and write output on the sound thread, so tests
 * wait for those. The library has to be set before the start, and the fake must outlive the stop.
 */
#include "game/online/online_voice_chat.h"

#include "game/system/memory/heap.h"
#include "os/os_tick.h"
#include "sim/sim_boot.h"
#include "snd/snd.h"
#include "snd/snd_command.h"
#include "snd/snd_stream.h"
#include "support/game_heaps.h"
#include "support/pxi_channel.h"
#include "voice_chat/voice_chat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace {

constexpr u32 kHeap = 90;
constexpr u32 kHeapSize = 0x20000;
// Not zero, so that voice left in the buffer can be told from silence.
constexpr u8 kVoiceByte = 0x5A;

// A voice library that records what the glue asks of it. The stream's fill
// reaches takeSamples and fillOutput on the sound thread.
struct FakeLibrary {
    // The atomic members are shared between the test and the stream's fills on the sound thread.
    // The plain ones belong to calls made on the test's own thread.
    std::atomic<u32> samplesTaken { 0 };
    std::atomic<u32> outputsFilled { 0 };
    std::atomic<u32> sampleLength { 0 };
    // While this is null, fillOutput skips its bounds check; a test turns the check on by storing
    // the stream's buffer here.
    std::atomic<const u8 *> playback { nullptr };
    std::atomic<bool> outputOutside { false };
    // Off: the library has no voice and writes nothing, like the platform's.
    std::atomic<bool> writeVoice { true };
    std::atomic<u32> silentParts { 0 };
    std::atomic<u32> staleParts { 0 };
    u32 steps = 0;
    bool stopInStep = false;
    std::vector<s32> added;
    // No peer in these tests has AID 99, so by default nobody is refused.
    u32 refusedAid = 99;
    VoiceChatConfig config {};
    s32 codec = -1;
    VoiceChatCall *nextCall = nullptr;
    u32 callsPlaced = 0;
    s32 queries[5] = {};
    std::vector<VoiceChatCall *> released;
    std::vector<VoiceChatCall *> hungUp;
    std::vector<std::pair<VoiceChatCall *, s32>> answers;
    s32 levels[4] = {};
    s32 received = -1;
    u32 receivedLength = 0;
    u32 ends = 0;
};

// The functions in the table capture nothing and reach the current test's fake through this
// pointer. It must therefore stay set for as long as a running stream can call them.
FakeLibrary *sFake;
// The two call handles are mere markers: the fake stores, returns and compares them but never
// reads through them, as nothing lies at those addresses.
VoiceChatCall *const kCallA = reinterpret_cast<VoiceChatCall *>(0x1000);
VoiceChatCall *const kCallB = reinterpret_cast<VoiceChatCall *>(0x2000);

// The entries are matched to the struct's members by position. Some neighbours have the same
// signature, such as the ones that fill hungUp and released, so swapping them would still compile
// and mix up the records.
const OnlineVoiceLibrary kFakeLibrary = {
    [] {},
    [](s32) {},
    [](VoiceChatConfig *config) {
        // Kept as a copy so that a test can later fire eventHandler itself, in place of the
        // library, and look at the buffer the glue supplied.
        sFake->config = *config;
        return 1;
    },
    [](s32 codec) { sFake->codec = codec; },
    [] {
        sFake->steps++;
        // Ends the chat from inside a library step, while the glue is still in the middle of its
        // frame.
        if (sFake->stopInStep) {
            OnlineMatch_VoiceStop();
        }
    },
    [](const void *, u32 length) {
        // The length is stored before the count goes up, so a test that has seen the count rise
        // also sees a valid length.
        sFake->sampleLength = length;
        sFake->samplesTaken++;
        return 1;
    },
    [](void *buffer, u32 length) {
        auto *part = static_cast<u8 *>(buffer);
        const u8 *playback = sFake->playback.load();
        // With the buffer known, a part must lie wholly inside it and be exactly half the ring
        // long. The flag is set on a breach and not cleared again, so one bad fill among many is
        // enough to fail the test.
        if (playback != nullptr
            && (part < playback || part + length > playback + ONLINE_VOICE_RING_BYTES
                || length != ONLINE_VOICE_RING_BYTES / 2)) {
            sFake->outputOutside = true;
        }
        if (sFake->writeVoice.load()) {
            // With writeVoice off the part is inspected, not written: all zeros count as silent,
            // and any other byte means that earlier sound is still there and would be heard again.
            std::fill_n(part, length, kVoiceByte);
        } else if (std::all_of(part, part + length, [](u8 b) { return b == 0; })) {
            sFake->silentParts++;
        } else {
            sFake->staleParts++;
        }
        sFake->outputsFilled++;
        return 1;
    },
    [](s32 sender, const void *, u32 length) {
        sFake->received = sender;
        sFake->receivedLength = length;
        return 1;
    },
    [](s32 aid) {
        sFake->added.push_back(aid);
        // The AID is recorded before the answer is chosen, so added lists the attempts, refused
        // ones included.
        return static_cast<u32>(aid) == sFake->refusedAid ? 0 : 1;
    },
    [](s32) {
        sFake->callsPlaced++;
        return sFake->nextCall;
    },
    [](VoiceChatCall *, s32 query) { return sFake->queries[query]; },
    [](VoiceChatCall *call, s32 reason) {
        sFake->answers.emplace_back(call, reason);
        return 1;
    },
    [](VoiceChatCall *call) { sFake->hungUp.push_back(call); },
    [](VoiceChatCall *call) { sFake->released.push_back(call); },
    [](VoiceChatStatus *status) { std::copy_n(sFake->levels, 4, status->values); },
    [] { sFake->ends++; },
};

// The glue reads its time, own AID and group flag from these through the services set in SetUp.
// Time stands still unless a test moves sNow.
u64 sNow;
u32 sOwnAid;
u32 sGroup;

// Ticks of the 33.514 MHz / 64 clock for at least this many microseconds.
u64 TicksFor(u64 microseconds)
{
    // Adding 63,999 before the division rounds up, so a frame is not a fraction of a tick short of
    // its step. At 33.514 MHz / 64, 16,667 microseconds are 8,727.8 ticks and become 8,728.
    return (microseconds * OS_TICK_NUMERATOR + 63'999) / 64'000;
}

// Polls every 2 ms and gives up with false after 5 seconds. It goes by the host's clock and not
// sNow, because the sound thread runs on while sNow stands still.
template <typename Condition>
bool WaitFor(Condition condition)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct OnlineVoiceChatTest : testing::Test {
    FakeLibrary fake;

    void SetUp() override
    {
        test::StartPxiChannel();
        SndDrv_ResetChannels();
        SndDrv_ResetPlayers();
        SIM_ConnectSoundDriver();
        SND_Init();
        test::ResetGameHeaps();
        // Has to follow ResetGameHeaps. The chat's context and peer buffer come out of this heap,
        // which is why tests can compare its free size before and after.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize), 0);
        sFake = &fake;
        sNow = 1'000'000;
        sOwnAid = 0;
        sGroup = 0;
        OnlineVoice_SetServices({ [] { return sNow; }, [] { return sOwnAid; }, [] { return sGroup; } });
        // Null selects the platform's own library; tests that want the fake set it themselves.
        OnlineVoice_SetLibrary(nullptr);
    }

    void TearDown() override
    {
        // The stop comes first so that the stream is ended before its library, services and heap
        // are taken away, and it does no harm when the test has already stopped. The driver is
        // waited for before the heap is destroyed, and sFake is cleared last.
        OnlineMatch_VoiceStop();
        OnlineVoice_SetLibrary(nullptr);
        OnlineVoice_SetServices({});
        SndCmd_WaitForDriver();
        SndDrv_ResetChannels();
        Heap_Destroy(kHeap);
        sFake = nullptr;
    }

    void StartFake(s32 peers = 1)
    {
        OnlineVoice_SetLibrary(&kFakeLibrary);
        OnlineMatch_VoiceStart(kHeap, 2, peers);
        // A fatal failure returns from this helper alone; the calling test goes on.
        ASSERT_EQ(OnlineMatch_IsVoiceRunning(), 1u);
    }

    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            // The clock moves by one library step before each frame, so a frame finds one step
            // due.
            sNow += TicksFor(ONLINE_VOICE_STEP_US);
            OnlineMatch_VoiceFrame();
        }
    }
};

TEST_F(OnlineVoiceChatTest, ThePlatformLibraryPlaysSilenceOnChannel13AndNeverCalls)
{
    const u32 freeBefore = Heap_GetFreeSize(kHeap);
    OnlineMatch_VoiceStart(kHeap, 1, 1);
    const SndStream *stream = OnlineMatch_VoiceGetStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->channelCount, 1u);
    EXPECT_EQ(stream->channels[0], ONLINE_VOICE_CHANNEL);
    EXPECT_EQ(stream->format, 1u) << "16-bit samples";
    EXPECT_EQ(stream->partCount, 2u);
    // 1,088 bytes are 544 samples of 16 bits, about 68 ms of sound at 8,056 samples a second.
    EXPECT_EQ(stream->partSize, 1'088u);
    EXPECT_TRUE(stream->playing);
    EXPECT_EQ(SndLock_GetReservedChannels(), 1u << ONLINE_VOICE_CHANNEL);
    SndCmd_WaitForDriver();
    SndChannelInfo info {};
    ASSERT_TRUE(SndDrv_GetChannelInfo(ONLINE_VOICE_CHANNEL, &info));
    EXPECT_TRUE(info.active);
    // The sound timer counts at half of 33.514 MHz: 16,757,000 / 2,080 is about 8,056.
    EXPECT_EQ(info.timer, 65u * 32u) << "about 8,056 samples a second";
    EXPECT_EQ(OnlineMatch_VoiceGetMode(), ONLINE_VOICE_MODE_PAIR);

    ASSERT_TRUE(WaitFor([] { return OnlineMatch_VoiceGetFillState() == 2; })) << "the stream is filled";
    EXPECT_EQ(OnlineMatch_IsPartnerSpeaking(), 0);
    EXPECT_EQ(OnlineMatch_VoiceReceive(1, "abcd", 4), 0u) << "the empty library takes nothing";

    // Runs for more than three of the sixty-frame waits between attempts, so a retry would have
    // shown up as well.
    Frames(200);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 0u) << "AID 0 gets no call to place";

    EXPECT_EQ(OnlineMatch_VoiceStop(), 1);
    EXPECT_EQ(OnlineMatch_IsVoiceRunning(), 0u);
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), freeBefore) << "the context and peer buffer are given back";
}

// At namespace scope because the end callback captures nothing and can reach no locals.
s32 sEndResult;
u32 sEndCalls;
u32 sRunningAtEnd;

TEST_F(OnlineVoiceChatTest, StoppingTwiceGivesZeroAndChangesNothing)
{
    const u32 freeBefore = Heap_GetFreeSize(kHeap);
    EXPECT_EQ(OnlineMatch_VoiceStop(), 0) << "no context";
    StartFake(4);
    sEndCalls = 0;
    // A stop without a callback gives 1 and one without a context gives 0, so 7 can have come from
    // the callback alone.
    sEndResult = 7;
    OnlineMatch_VoiceSetEndCallback([] {
        sEndCalls++;
        sRunningAtEnd = OnlineMatch_IsVoiceRunning();
        return sEndResult;
    });
    EXPECT_EQ(OnlineMatch_VoiceStop(), 7) << "the end callback's result";
    EXPECT_EQ(sEndCalls, 1u);
    EXPECT_EQ(sRunningAtEnd, 0u) << "the callback runs once the context is gone";
    EXPECT_EQ(fake.ends, 1u);
    const u32 freeAfter = Heap_GetFreeSize(kHeap);
    EXPECT_EQ(freeAfter, freeBefore);

    EXPECT_EQ(OnlineMatch_VoiceStop(), 0);
    EXPECT_EQ(sEndCalls, 1u);
    EXPECT_EQ(fake.ends, 1u);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), freeAfter);
    EXPECT_EQ(SndLock_GetReservedChannels(), 0u);
}

TEST_F(OnlineVoiceChatTest, ASecondStartKeepsOneContextAndItsStream)
{
    StartFake(2);
    const u32 freeAfterFirst = Heap_GetFreeSize(kHeap);
    const SndStream *stream = OnlineMatch_VoiceGetStream();
    // The second start differs in its codec: the library is given the new value, 3, while the
    // context, the stream and the heap's free size stay as they were.
    OnlineMatch_VoiceStart(kHeap, 3, 2);
    EXPECT_EQ(Heap_GetFreeSize(kHeap), freeAfterFirst);
    EXPECT_EQ(OnlineMatch_VoiceGetStream(), stream);
    EXPECT_TRUE(stream->playing);
    EXPECT_EQ(fake.codec, 3);
    EXPECT_EQ(fake.config.peerCount, 2);
    // For two peers that makes 18,336 bytes.
    EXPECT_EQ(fake.config.bufferSize, 2 * 9'152 + 32);
    EXPECT_NE(fake.config.buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fake.config.buffer) % 32, 0u);
    EXPECT_EQ(SndLock_GetReservedChannels(), 1u << ONLINE_VOICE_CHANNEL);
}

// The two lists run in parallel: steps[i] is what frame i must run, given frameMicroseconds[i]
// since the frame before.
struct StepCase {
    const char *name;
    std::vector<u64> frameMicroseconds;
    std::vector<u32> steps; // library steps run by each frame
};

// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream &operator<<(std::ostream &out, const StepCase &c)
{
    return out << c.name;
}

struct OnlineVoiceSteps : OnlineVoiceChatTest, testing::WithParamInterface<StepCase> { };

// The library keeps to 60 steps a second of real time: long frames catch
// up, short ones never put it more than 10 ms ahead.
TEST_P(OnlineVoiceSteps, RunsTheLibraryAtSixtyStepsASecond)
{
    const StepCase &c = GetParam();
    StartFake();
    std::vector<u32> steps;
    for (u64 microseconds : c.frameMicroseconds) {
        u32 before = fake.steps;
        sNow += TicksFor(microseconds);
        OnlineMatch_VoiceFrame();
        steps.push_back(fake.steps - before);
    }
    EXPECT_EQ(steps, c.steps);
}

// Time left over is carried on. In a_long_then_short_frames, 25 ms hold one step of 16.7 ms and
// leave 8.3; another 25 make 33.3, so two steps; the last 8 ms still get one, which puts the
// library 8.7 ms ahead, under the limit. The no_time case shows that a frame runs one step even
// when the clock has not moved.
INSTANTIATE_TEST_SUITE_P(Frames, OnlineVoiceSteps,
    testing::Values(StepCase { "one_frame", { 16'667 }, { 1 } },
        StepCase { "fifty_milliseconds", { 50'000 }, { 3 } },
        StepCase { "a_stall_of_a_tenth", { 100'000 }, { 6 } },
        // 10 ms frames: 6.7 ms ahead after the first, reset past 10 ms.
        StepCase { "short_frames", { 10'000, 10'000, 10'000 }, { 1, 1, 1 } },
        StepCase { "a_long_then_short_frames", { 25'000, 25'000, 8'000 }, { 1, 2, 1 } },
        StepCase { "no_time", { 0, 0 }, { 1, 1 } }),
    [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

TEST_F(OnlineVoiceChatTest, TheFirstFrameCountsFromTheStartNotFromTheClocksOrigin)
{
    // The clock already stands at one hour when the chat starts. Counted from zero, the first
    // frame would owe about 216,000 steps instead of one.
    sNow = TicksFor(3'600'000'000ull);
    StartFake();
    sNow += TicksFor(16'667);
    OnlineMatch_VoiceFrame();
    EXPECT_EQ(fake.steps, 1u);
}

TEST_F(OnlineVoiceChatTest, AStepThatEndsTheChatEndsTheFrame)
{
    StartFake();
    fake.stopInStep = true;
    // A tenth of a second owes six steps. The first one ends the chat, so the glue must notice
    // that its context is gone and leave out the other five.
    sNow += TicksFor(100'000);
    OnlineMatch_VoiceFrame();
    EXPECT_EQ(fake.steps, 1u);
    EXPECT_EQ(OnlineMatch_IsVoiceRunning(), 0u);
}

struct PeerCase {
    const char *name;
    u32 bitmap;
    u32 own;
    u32 refused;
    u32 result;
    // AIDs in the order the library was asked to add them, with a refused one included.
    std::vector<s32> tried;
    // The same bitmap again once nothing is refused.
    std::vector<s32> triedAgain;
};

std::ostream &operator<<(std::ostream &out, const PeerCase &c)
{
    return out << c.name;
}

struct OnlineVoicePeers : OnlineVoiceChatTest, testing::WithParamInterface<PeerCase> { };

TEST_P(OnlineVoicePeers, GroupPeersAreAddedOnceByBitmap)
{
    const PeerCase &c = GetParam();
    // The group flag is set before the start, and the mode is checked before any peer is offered.
    sGroup = 1;
    StartFake(4);
    ASSERT_EQ(OnlineMatch_VoiceGetMode(), ONLINE_VOICE_MODE_GROUP);
    fake.refusedAid = c.refused;
    EXPECT_EQ(OnlineMatch_VoiceSetPeers(c.bitmap, c.own), c.result);
    EXPECT_EQ(fake.added, c.tried);
    fake.added.clear();
    fake.refusedAid = 99;
    EXPECT_EQ(OnlineMatch_VoiceSetPeers(c.bitmap, c.own), 1u);
    EXPECT_EQ(fake.added, c.triedAgain);
}

// In a_refusal_stops_the_rest, 0xE names AIDs 1, 2 and 3: 1 is added, 2 is refused, so the result
// is 0 and 3 is not tried. The second call skips 1, which is already in, and tries 2 and 3. A
// bitmap that leaves nobody to add still gives 1.
INSTANTIATE_TEST_SUITE_P(Bitmaps, OnlineVoicePeers,
    testing::Values(PeerCase { "all_four_from_aid_0", 0xF, 0, 99, 1, { 1, 2, 3 }, {} },
        PeerCase { "own_in_the_middle", 0x5, 2, 99, 1, { 0 }, {} },
        PeerCase { "aids_past_3_ignored", 0xFFF0, 0, 99, 1, {}, {} },
        PeerCase { "a_refusal_stops_the_rest", 0xE, 0, 2, 0, { 1, 2 }, { 2, 3 } },
        PeerCase { "the_own_is_never_added", 0x1, 0, 99, 1, {}, {} }),
    [](const testing::TestParamInfo<PeerCase> &info) { return std::string(info.param.name); });

TEST_F(OnlineVoiceChatTest, PeersAreRefusedOutsideGroupModeAndWithoutAContext)
{
    EXPECT_EQ(OnlineMatch_VoiceSetPeers(0xF, 0), 0u);
    StartFake();
    EXPECT_EQ(OnlineMatch_VoiceGetMode(), ONLINE_VOICE_MODE_PAIR);
    EXPECT_EQ(OnlineMatch_VoiceSetPeers(0xF, 0), 0u);
    EXPECT_TRUE(fake.added.empty());
}

TEST_F(OnlineVoiceChatTest, MutingStopsTheMicrophoneGoingToTheLibraryButNotThePlayback)
{
    EXPECT_EQ(OnlineMatch_VoiceIsMuted(), 0u);
    OnlineMatch_VoiceMute();
    EXPECT_EQ(OnlineMatch_VoiceIsMuted(), 0u) << "nothing to mute without a context";
    StartFake();
    const SndStream *stream = OnlineMatch_VoiceGetStream();
    ASSERT_TRUE(WaitFor([&] { return fake.samplesTaken.load() >= 2; }));
    EXPECT_EQ(fake.sampleLength.load(), ONLINE_VOICE_RING_BYTES / 2) << "half the ring a fill";
    ASSERT_TRUE(WaitFor([&] { return fake.outputsFilled.load() >= 2; }));

    OnlineMatch_VoiceMute();
    EXPECT_EQ(OnlineMatch_VoiceIsMuted(), 1u);
    u32 taken = fake.samplesTaken.load();
    u32 filled = fake.outputsFilled.load();
    // Three more output fills prove that the stream kept running, so a microphone count that stays
    // put is due to the mute and not to a stalled stream.
    ASSERT_TRUE(WaitFor([&] { return fake.outputsFilled.load() >= filled + 3; }));
    EXPECT_LE(fake.samplesTaken.load(), taken + 1) << "at most the fill under way when muted";
    ASSERT_TRUE(WaitFor([&] { return OnlineMatch_VoiceGetFillState() == 2; }));

    OnlineMatch_VoiceUnmute();
    EXPECT_EQ(OnlineMatch_VoiceIsMuted(), 0u);
    // Counted afresh after the unmute, so that a sample taken under way during the mute is not
    // mistaken for the microphone's return.
    taken = fake.samplesTaken.load();
    EXPECT_TRUE(WaitFor([&] { return fake.samplesTaken.load() >= taken + 2; }));
    OnlineMatch_VoiceStop();
    EXPECT_EQ(OnlineMatch_VoiceGetStream(), nullptr);
    (void)stream;
}

TEST_F(OnlineVoiceChatTest, TheLibraryFillsEachPartOfThePlayingBuffer)
{
    OnlineVoice_SetLibrary(&kFakeLibrary);
    // Set before the stream can fill: the context is the same across a start.
    OnlineMatch_VoiceStart(kHeap, 0, 1);
    const SndStream *stream = OnlineMatch_VoiceGetStream();
    ASSERT_NE(stream, nullptr);
    fake.playback = stream->buffer;
    // Fills made before the address was stored went unchecked, so the count is taken here and four
    // further ones are awaited.
    u32 filled = fake.outputsFilled.load();
    ASSERT_TRUE(WaitFor([&] { return fake.outputsFilled.load() >= filled + 4; }));
    EXPECT_FALSE(fake.outputOutside.load()) << "every part is one half of the playback buffer";
}

// Where the library writes nothing, what it wrote before is not played again.
TEST_F(OnlineVoiceChatTest, APartTheLibraryLeavesAloneIsSilent)
{
    StartFake();
    ASSERT_TRUE(WaitFor([&] { return fake.outputsFilled.load() >= 2; })) << "both parts hold voice";
    fake.writeVoice = false;
    // Waits for either kind of part, so a failure shows up at once as a stale count and not as a
    // timeout.
    ASSERT_TRUE(WaitFor([&] { return fake.silentParts.load() + fake.staleParts.load() >= 4; }));
    EXPECT_EQ(fake.staleParts.load(), 0u);
}

TEST_F(OnlineVoiceChatTest, AidZeroPlacesTheCallAndTriesAgainAfterSixtyFrames)
{
    StartFake();
    fake.nextCall = kCallA;
    Frames(1);
    EXPECT_EQ(fake.callsPlaced, 1u);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 1u);
    // With a wait of sixty, frame 1 places the call, frame 60 still waits, frame 61 drops the
    // state to 0 and frame 62 places the next call. The first call is kept until then and released
    // just before its successor.
    Frames(ONLINE_VOICE_CALL_FRAMES - 1);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 1u);
    Frames(1);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 0u) << "the wait is over";
    fake.nextCall = kCallB;
    Frames(1);
    EXPECT_EQ(fake.callsPlaced, 2u);
    EXPECT_EQ(fake.released, std::vector<VoiceChatCall *> { kCallA }) << "the unanswered call is given up first";
}

TEST_F(OnlineVoiceChatTest, AFailedCallIsReleasedAtOnceAndPlacedAgainNextFrame)
{
    StartFake();
    fake.nextCall = kCallA;
    // Unlike a call that is merely unanswered, a failed one does not sit out the wait: the frame
    // that places it also releases it and returns the state to 0.
    fake.queries[ONLINE_VOICE_CALL_FAILED] = 1;
    Frames(1);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 0u);
    EXPECT_EQ(fake.released, std::vector<VoiceChatCall *> { kCallA });
    Frames(1);
    EXPECT_EQ(fake.callsPlaced, 2u);
}

TEST_F(OnlineVoiceChatTest, AidOneIsConnectedOnceTheIncomingCallIsUp)
{
    sOwnAid = 1;
    StartFake();
    Frames(5);
    EXPECT_EQ(fake.callsPlaced, 0u) << "only AID 0 places the call";
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 0u);
    // Stands in for the library reporting an incoming call; event 1 hands the glue the call it
    // then queries each frame.
    fake.config.eventHandler(1, kCallA);
    fake.queries[ONLINE_VOICE_CALL_STATE] = 4;
    fake.queries[ONLINE_VOICE_CALL_CONNECTED] = 1;
    // A refusal outweighs the other two answers: the state is 4 and connected is set, yet the
    // placing state stays 0 until the refusal is cleared, and then becomes 2.
    fake.queries[ONLINE_VOICE_CALL_REFUSED] = 1;
    Frames(1);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 0u) << "refused";
    fake.queries[ONLINE_VOICE_CALL_REFUSED] = 0;
    Frames(1);
    EXPECT_EQ(OnlineMatch_VoiceGetPlacingState(), 2u);
}

struct EventCase {
    const char *name;
    s32 event;
    bool callHeld; // the call exists before the event
    std::vector<std::pair<VoiceChatCall *, s32>> answers;
    std::vector<VoiceChatCall *> hungUp;
    std::vector<VoiceChatCall *> released;
};

std::ostream &operator<<(std::ostream &out, const EventCase &c)
{
    return out << c.name;
}

struct OnlineVoicePairEvents : OnlineVoiceChatTest, testing::WithParamInterface<EventCase> { };

TEST_P(OnlineVoicePairEvents, HandlesTheLibrarysEvents)
{
    const EventCase &c = GetParam();
    sOwnAid = 1;
    StartFake();
    if (c.callHeld) {
        fake.config.eventHandler(1, kCallA);
    }
    // An incoming call gets a different handle from the one already held, so the table can show
    // which of the two was turned away. No frame is run, so whatever is recorded happened inside
    // the handler.
    fake.config.eventHandler(c.event, c.event == 1 ? kCallB : kCallA);
    EXPECT_EQ(fake.answers, c.answers);
    EXPECT_EQ(fake.hungUp, c.hungUp);
    EXPECT_EQ(fake.released, c.released);
}

// A second incoming call is answered with 3 and released, and the held one is left alone. The
// events that end a held call hang it up and release it, and a refusal also answers it with 4
// first or last: the lists are separate, so order between them is not compared.
INSTANTIATE_TEST_SUITE_P(Events, OnlineVoicePairEvents,
    testing::Values(EventCase { "incoming_while_free", 1, false, {}, {}, {} },
        EventCase { "incoming_while_busy", 1, true, { { kCallB, 3 } }, {}, { kCallB } },
        EventCase { "closed", 2, true, {}, { kCallA }, { kCallA } },
        EventCase { "lost", 3, true, {}, { kCallA }, { kCallA } },
        EventCase { "refused", 4, true, { { kCallA, 4 } }, { kCallA }, { kCallA } },
        EventCase { "timed_out", 11, true, {}, { kCallA }, { kCallA } },
        EventCase { "cancelled", 12, true, {}, { kCallA }, { kCallA } },
        EventCase { "ended_without_a_call", 2, false, {}, {}, {} },
        EventCase { "refused_without_a_call", 4, false, {}, {}, {} }),
    [](const testing::TestParamInfo<EventCase> &info) { return std::string(info.param.name); });

TEST_F(OnlineVoiceChatTest, TheGroupsHandlerEndsItsCallOnlyOnEndAndCancel)
{
    // Set before the start, since the handler under test is the one placed in the config at that
    // point. In group mode none of the events sent here may lead to an answer or a release.
    sGroup = 1;
    StartFake(4);
    for (s32 event : { 1, 2, 3, 4, 7, 8, 11 }) {
        fake.config.eventHandler(event, kCallA);
    }
    EXPECT_TRUE(fake.released.empty());
    EXPECT_TRUE(fake.answers.empty());
}

struct LevelCase {
    s32 first;
    s32 second;
    s32 speaking;
};

TEST_F(OnlineVoiceChatTest, ThePartnerSpeaksWhileTheSecondLevelIsAboveTwo)
{
    EXPECT_EQ(OnlineMatch_IsPartnerSpeaking(), 0) << "no context";
    StartFake();
    // The second level is the gate and the first is the result: { 5, 3 } gives 5, while { 5, 2 }
    // gives 0 because 2 is not above two. { 7, -1 } shows that the comparison is signed, and { 0,
    // 3 } that an open gate can still give 0.
    const LevelCase cases[] = { { 5, 3, 5 }, { 5, 2, 0 }, { 9, 100, 9 }, { 0, 3, 0 }, { 7, -1, 0 } };
    for (const LevelCase &c : cases) {
        fake.levels[0] = c.first;
        fake.levels[1] = c.second;
        EXPECT_EQ(OnlineMatch_IsPartnerSpeaking(), c.speaking) << c.first << " " << c.second;
    }
}

TEST_F(OnlineVoiceChatTest, ReceivedMessagesGoToTheLibraryOnlyWithAContext)
{
    // The library is set but the chat is not started, so the 0 and the untouched received value
    // come from the missing context.
    OnlineVoice_SetLibrary(&kFakeLibrary);
    EXPECT_EQ(OnlineMatch_VoiceReceive(2, "voice", 5), 0u);
    EXPECT_EQ(fake.received, -1);
    StartFake();
    EXPECT_EQ(OnlineMatch_VoiceReceive(2, "voice", 5), 1u);
    EXPECT_EQ(fake.received, 2);
    EXPECT_EQ(fake.receivedLength, 5u);
    // The fake accepts any message and returns 1, so this 0 shows that the glue itself turns a
    // null message away.
    EXPECT_EQ(OnlineMatch_VoiceReceive(2, nullptr, 5), 0u);
}

} // namespace
