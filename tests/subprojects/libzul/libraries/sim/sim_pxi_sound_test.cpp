/*
 * Builds linked lists of sound commands, runs them through PXI_RunSoundCommandList and compares
 * what the installed driver received with what the packed command words should yield. The driver
 * entries here write text lines to sCalls, while alarm dispatches, which can arrive from another
 * thread, go to sDispatches with their times; sLock guards both logs. The fixture installs a
 * logging driver and empties the logs before a test, then clears the shared counter, stops the
 * alarms and removes the driver after it. Tests of other commands swap in a driver with only the
 * entries they need. The alarm tests work in real time, so they wait, count and sleep in a fixed
 * order.
 */
#include "sim/sim_pxi_sound.h"

#include "support/wait_until.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex sLock;
std::vector<std::string> sCalls;
std::vector<u32> sDispatches;
// Runs parallel to sDispatches: the same index is the same dispatch, and both are pushed under one
// hold of sLock.
std::vector<std::chrono::steady_clock::time_point> sDispatchTimes;

// Takes sLock itself, and std::mutex is not recursive, so a caller must not already hold it.
void Log(const std::string &call)
{
    std::lock_guard<std::mutex> lock(sLock);
    sCalls.push_back(call);
}

void Stop(u32 player)
{
    Log("stop " + std::to_string(player));
}

// Pointers are logged as decimal integers and never followed, which lets the tests pass made-up
// addresses: 0x2000 shows up as 8192.
void Prepare(u32 player, const void *sequence, u32 offset, const void *bank)
{
    Log("prepare " + std::to_string(player) + " " + std::to_string(reinterpret_cast<uintptr_t>(sequence)) + " "
        + std::to_string(offset) + " " + std::to_string(reinterpret_cast<uintptr_t>(bank)));
}

void Start(u32 player)
{
    Log("start " + std::to_string(player));
}

void Pause(u32 player, u32 pause)
{
    Log("pause " + std::to_string(player) + " " + std::to_string(pause));
}

void Dispatch(u32 value)
{
    std::lock_guard<std::mutex> lock(sLock);
    sDispatches.push_back(value);
    sDispatchTimes.push_back(std::chrono::steady_clock::now());
}

// Takes sLock for the read alone, so it can be polled while Dispatch keeps adding; calling it with
// the lock held would deadlock.
size_t DispatchCount()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sDispatches.size();
}

// Builds a list in the order given.
struct ListBuilder {
    std::vector<SndCommand> nodes;
    ListBuilder &Add(u32 command, u64 w1 = 0, u64 w2 = 0, u64 w3 = 0, u64 w4 = 0)
    {
        // The next pointer stays null until Link runs, so the last node ends the list without
        // further work.
        nodes.push_back({ nullptr, command, { w1, w2, w3, w4 } });
        return *this;
    }
    // Must come after the last Add: the links point into the vector's storage, and a later
    // push_back may move the nodes and leave them dangling.
    SndCommand *Link()
    {
        for (size_t i = 0; i + 1 < nodes.size(); i++) {
            nodes[i].next = &nodes[i + 1];
        }
        return nodes.empty() ? nullptr : &nodes[0];
    }
};

// Takes the builder by value, so the links are made in this function's own copy. The nodes die
// when it returns, so a list is valid only during the call.
void RunList(ListBuilder builder)
{
    PXI_RunSoundCommandList(builder.Link());
}

class PxiSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The functions are matched to the struct's members by position, so their order here must
        // follow the declaration.
        PxiSoundDriver driver { Stop, Prepare, Start, Pause, Dispatch, nullptr, nullptr };
        PXI_SetSoundDriver(&driver);
        // The logs are globals shared by all the tests here, so they start empty each time; the
        // lock is needed because Dispatch may run on an alarm's thread.
        std::lock_guard<std::mutex> lock(sLock);
        sCalls.clear();
        sDispatches.clear();
        sDispatchTimes.clear();
    }
    void TearDown() override
    {
        // The counter a test registered is a local that is gone by now; with its address still
        // set, the next list would count into dead stack memory.
        RunList(ListBuilder().Add(SND_COMMAND_SHARED_WORK, 0));
        // Bits 0 to 31 of the third word name the alarms, so this stops them all. It comes before
        // the driver is removed because a stopped alarm may still make one last dispatch.
        RunList(ListBuilder().Add(SND_COMMAND_STOP_TIMERS, 0, 0, 0xFFFFFFFF));
        PXI_SetSoundDriver(nullptr);
    }
};

TEST_F(PxiSoundTest, PlayerCommandsReachTheDriverInOrder)
{
    // Player words are cut to their low byte and 64-bit words to 32 bits: 0x105 gives player 5,
    // 0x100000040 gives offset 64, 0x100000001 gives pause 1. The start-sequence command and
    // number 7 add nothing to the expected calls.
    RunList(ListBuilder()
                .Add(SND_COMMAND_PREPARE_SEQUENCE, 0x105, 0x2000, 0x100000040, 0x3000)
                .Add(SND_COMMAND_START_PREPARED_SEQUENCE, 5)
                .Add(SND_COMMAND_PAUSE_SEQUENCE, 0x205, 0x100000001)
                .Add(SND_COMMAND_START_SEQUENCE, 5, 0x2000, 0, 0x3000)
                .Add(SND_COMMAND_STOP_SEQUENCE, 5)
                .Add(7, 1, 2, 3, 4));
    std::vector<std::string> expected = { "prepare 5 8192 64 12288", "start 5", "pause 5 1", "stop 5" };
    EXPECT_EQ(sCalls, expected);
}

void PlayerParam(u32 player, u32 offset, u32 value, u32 size)
{
    Log("player param " + std::to_string(player) + " " + std::to_string(offset) + " " + std::to_string(value) + " "
        + std::to_string(size));
}

void TrackParam(u32 player, u32 trackMask, u32 offset, u32 value, u32 size)
{
    Log("track param " + std::to_string(player) + " " + std::to_string(trackMask) + " " + std::to_string(offset) + " "
        + std::to_string(value) + " " + std::to_string(size));
}

void MasterVolume(u32 volume)
{
    Log("master volume " + std::to_string(volume));
}

void ForcedPan(s32 pan)
{
    Log("forced pan " + std::to_string(pan));
}

TEST_F(PxiSoundTest, FadesAndPansReachTheDriverUnpacked)
{
    PxiSoundDriver driver {};
    driver.setPlayerParam = PlayerParam;
    driver.setTrackParam = TrackParam;
    driver.setMasterVolume = MasterVolume;
    driver.setForcedPan = ForcedPan;
    PXI_SetSoundDriver(&driver);
    // For a track parameter the first word holds the player low and the size from bit 24, so 3 |
    // (2u << 24) is player 3, size 2. The size is logged last although it is packed first. The
    // all-ones pan must arrive as signed -1.
    RunList(ListBuilder()
                .Add(SND_COMMAND_SET_PLAYER_PARAM, 4, 6, 0xFD2D, 2)
                .Add(SND_COMMAND_SET_TRACK_PARAM, 3 | (1u << 24), 0x0004, 9, 0xC0)
                .Add(SND_COMMAND_SET_TRACK_PARAM, 3 | (2u << 24), 0x0001, 12, 0xFF20)
                .Add(SND_COMMAND_MASTER_VOLUME, 0)
                .Add(SND_COMMAND_FORCED_PAN, 64)
                .Add(SND_COMMAND_FORCED_PAN, static_cast<u64>(-1)));
    std::vector<std::string> expected = { "player param 4 6 64813 2", "track param 3 4 9 192 1",
        "track param 3 1 12 65312 2", "master volume 0", "forced pan 64", "forced pan -1" };
    EXPECT_EQ(sCalls, expected);
}

void WaveSetup(u32 channel, u32 format, const void *data, u32 loopMode, u32 loopStart, u32 loopLength, u32 volume,
    u32 shift, u32 timer, u32 pan)
{
    Log("wave " + std::to_string(channel) + " " + std::to_string(format) + " "
        + std::to_string(reinterpret_cast<uintptr_t>(data)) + " " + std::to_string(loopMode) + " "
        + std::to_string(loopStart) + " " + std::to_string(loopLength) + " " + std::to_string(volume) + " "
        + std::to_string(shift) + " " + std::to_string(timer) + " " + std::to_string(pan));
}

// One line format for the mask entries; those with a single value after the mask pass 0 for b,
// hence the trailing 0 in the expected strings.
void MaskCall(const char *name, u32 mask, u32 a, u32 b)
{
    Log(std::string(name) + " " + std::to_string(mask) + " " + std::to_string(a) + " " + std::to_string(b));
}

// The packed words of a wave channel's set-up come apart into its fields.
TEST_F(PxiSoundTest, WaveChannelCommandsReachTheDriverUnpacked)
{
    PxiSoundDriver driver {};
    driver.setupWaveChannel = WaveSetup;
    driver.startTimers = [](u32 mask, u32 captures) { MaskCall("start", mask, captures, 0); };
    driver.stopTimers = [](u32 mask, u32 captures) { MaskCall("stop", mask, captures, 0); };
    driver.setChannelTimer = [](u32 mask, u32 timer) { MaskCall("timer", mask, timer, 0); };
    driver.setChannelVolume = [](u32 mask, u32 volume, u32 shift) { MaskCall("volume", mask, volume, shift); };
    driver.setChannelPan = [](u32 mask, u32 pan) { MaskCall("pan", mask, pan, 0); };
    driver.lockChannels = [](u32 mask, u32 flags) { MaskCall("lock", mask, flags, 0); };
    driver.unlockChannels = [](u32 mask, u32 flags) { MaskCall("unlock", mask, flags, 0); };
    PXI_SetSoundDriver(&driver);
    // In the first command 14, 0x10000001 splits into channel 1 and timer 0x1000 (4096).
    // 0x7F000100 holds loop length 256 in its low 22 bits, shift 0 in the next two and volume 127
    // from bit 24. 0x04400000 holds loop start 0 in the low 16 bits, pan 64 from bit 16, format 0
    // from bit 24 and loop mode 1 from bit 26. The second fills the length and loop start to their
    // limits to show that neighbouring fields do not mix. Start mask 0x12000 loses bit 16 and
    // arrives as 8192.
    RunList(ListBuilder()
                .Add(SND_COMMAND_LOCK_CHANNELS, 0x2000, 0)
                .Add(14, 0x10000001, 0x1234, 0x7F000100, 0x04400000)
                .Add(14, 13 | (65u << 16), 0x40, 0x3FFFFF | (3u << 22) | (5u << 24), 0xFFFF | (127u << 16) | (2u << 24) | (2u << 26))
                .Add(SND_COMMAND_START_TIMERS, 0x12000, 0, 0, 0)
                .Add(SND_COMMAND_CHANNEL_TIMER, 0x2000, 300)
                .Add(SND_COMMAND_CHANNEL_VOLUME, 0x2000, 90, 1)
                .Add(SND_COMMAND_CHANNEL_PAN, 0x2000, 10)
                .Add(SND_COMMAND_STOP_TIMERS, 0x2000, 0, 0, 0)
                .Add(SND_COMMAND_UNLOCK_CHANNELS, 0x2000, 0));
    std::vector<std::string> expected = { "lock 8192 0 0", "wave 1 0 4660 1 0 256 127 0 4096 64",
        "wave 13 2 64 2 65535 4194303 5 3 65 127", "start 8192 0 0", "timer 8192 300 0", "volume 8192 90 1",
        "pan 8192 10 0", "stop 8192 0 0", "unlock 8192 0 0" };
    EXPECT_EQ(sCalls, expected);
}

// A capture's set-up carries its unit and flags in the top bits of word 3;
// the routing's four values and the timers' capture mask come as they are.
TEST_F(PxiSoundTest, CaptureCommandsReachTheDriverUnpacked)
{
    PxiSoundDriver driver {};
    driver.setupCapture = [](u32 capture, u32 format, void *buffer, u32 length, u32 once) {
        Log("capture " + std::to_string(capture) + " " + std::to_string(format) + " "
            + std::to_string(reinterpret_cast<uintptr_t>(buffer)) + " " + std::to_string(length) + " "
            + std::to_string(once));
    };
    driver.setCaptureRouting = [](u32 left, u32 right, u32 keepOut1, u32 keepOut3) {
        Log("routing " + std::to_string(left) + " " + std::to_string(right) + " " + std::to_string(keepOut1) + " "
            + std::to_string(keepOut3));
    };
    driver.startTimers = [](u32 mask, u32 captures) { MaskCall("start", mask, captures, 0); };
    driver.stopTimers = [](u32 mask, u32 captures) { MaskCall("stop", mask, captures, 0); };
    PXI_SetSoundDriver(&driver);
    // Bits 27 and 28 are set in the second set-up, yet the expected values stay at 1, so they must
    // not leak into the fields beside them. The capture mask keeps two bits: 0x7 at the stop
    // arrives as 3.
    RunList(ListBuilder()
                .Add(SND_COMMAND_SETUP_CAPTURE, 0x1000, 512, 0u, 0)
                .Add(SND_COMMAND_SETUP_CAPTURE, 0x2000, 256, (1u << 31) | (1u << 30) | (1u << 29) | (3u << 27), 0)
                .Add(SND_COMMAND_CAPTURE_ROUTING, 1, 2, 1, 1)
                .Add(SND_COMMAND_START_TIMERS, 0xA, 0x3, 0, 0)
                .Add(SND_COMMAND_STOP_TIMERS, 0xA, 0x7, 0, 0)
                .Add(SND_COMMAND_CAPTURE_ROUTING, 0, 0, 0, 0));
    std::vector<std::string> expected = { "capture 0 0 4096 512 0", "capture 1 1 8192 256 1", "routing 1 2 1 1",
        "start 10 3 0", "stop 10 3 0", "routing 0 0 0 0" };
    EXPECT_EQ(sCalls, expected);
}

TEST_F(PxiSoundTest, SharedCounterCountsWholeListsOnly)
{
    u32 counter = 0;
    // The list that registers the counter is itself counted, so the value is 1 straight away.
    RunList(ListBuilder().Add(SND_COMMAND_SHARED_WORK, reinterpret_cast<u64>(&counter)));
    EXPECT_EQ(counter, 1u);

    // Three commands raise the counter by one, since it goes up per list and not per command.
    RunList(ListBuilder()
                .Add(SND_COMMAND_PREPARE_SEQUENCE, 1, 0, 0, 0)
                .Add(SND_COMMAND_START_PREPARED_SEQUENCE, 1)
                .Add(SND_COMMAND_SHARED_WORK, reinterpret_cast<u64>(&counter)));
    EXPECT_EQ(counter, 2u);
    EXPECT_EQ(sCalls.size(), 2u);

    // An empty list is no list at all and leaves the counter alone.
    PXI_RunSoundCommandList(nullptr);
    EXPECT_EQ(counter, 2u);

    // A null pointer ends the counting, and the list that sets it is not counted.
    RunList(ListBuilder().Add(SND_COMMAND_SHARED_WORK, 0));
    EXPECT_EQ(counter, 2u);
}

TEST_F(PxiSoundTest, WithoutADriverCommandsPassWithoutEffect)
{
    PXI_SetSoundDriver(nullptr);
    RunList(ListBuilder().Add(SND_COMMAND_START_PREPARED_SEQUENCE, 1).Add(SND_COMMAND_STOP_SEQUENCE, 1));
    EXPECT_TRUE(sCalls.empty());
}

TEST_F(PxiSoundTest, AlarmTicksBecomeMilliseconds)
{
    // At about 523.656 ticks to the millisecond, 8378 ticks are just short of 16 ms; the fraction
    // is dropped, giving 15.
    EXPECT_EQ(SndAlarm_TicksToMilliseconds(8378), 15u);
    EXPECT_EQ(SndAlarm_TicksToMilliseconds(0), 0u);
    EXPECT_EQ(SndAlarm_TicksToMilliseconds(523656), 1000u);
}

TEST_F(PxiSoundTest, OneShotAlarmDispatchesOnceAfterItsDelay)
{
    // Taken before the list runs, so the measured time can only be longer than the alarm's own
    // delay.
    auto start = std::chrono::steady_clock::now();
    RunList(ListBuilder()
                .Add(SND_COMMAND_SETUP_ALARM, 3, 8378, 0, 0x42)
                .Add(SND_COMMAND_START_TIMERS, 0, 0, 1u << 3));
    ASSERT_TRUE(test::WaitUntil([] { return DispatchCount() == 1; }));
    // Time for a wrong second dispatch to show. The lock is taken only afterwards, as holding it
    // here would keep Dispatch from recording one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> lock(sLock);
    ASSERT_EQ(sDispatches.size(), 1u);
    // The alarm number sits in the low byte and the set-up's last word above it: 3 and 0x42 make
    // 0x4203.
    EXPECT_EQ(sDispatches[0], 3u | (0x42u << 8));
    EXPECT_GE(sDispatchTimes[0] - start, std::chrono::milliseconds(15));
}

TEST_F(PxiSoundTest, StoppingAPeriodicAlarmLetsItDispatchOnceMore)
{
    // Period of about 100 ms; the first dispatch comes at once.
    RunList(ListBuilder()
                .Add(SND_COMMAND_SETUP_ALARM, 1, 0, 52366, 7)
                .Add(SND_COMMAND_START_TIMERS, 0, 0, 1u << 1));
    // A second dispatch proves the alarm repeats before it is stopped.
    ASSERT_TRUE(test::WaitUntil([] { return DispatchCount() >= 2; }));
    size_t before = DispatchCount();
    // Run without holding sLock, because the last dispatch needs it. That dispatch must be logged
    // by the time the call returns, so the count read next already includes it.
    RunList(ListBuilder().Add(SND_COMMAND_STOP_TIMERS, 0, 0, 1u << 1));
    size_t atStop = DispatchCount();
    EXPECT_GT(atStop, before);
    // Three periods long, so a thread that outlived the stop would raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(DispatchCount(), atStop);
    std::lock_guard<std::mutex> lock(sLock);
    for (u32 value : sDispatches) {
        EXPECT_EQ(value, 1u | (7u << 8));
    }
}

TEST_F(PxiSoundTest, RestartingAnAlarmReplacesItsThread)
{
    RunList(ListBuilder()
                .Add(SND_COMMAND_SETUP_ALARM, 2, 0, 52366, 1)
                .Add(SND_COMMAND_START_TIMERS, 0, 0, 1u << 2));
    ASSERT_TRUE(test::WaitUntil([] { return DispatchCount() >= 1; }));
    RunList(ListBuilder()
                .Add(SND_COMMAND_SETUP_ALARM, 2, 0, 52366, 2)
                .Add(SND_COMMAND_START_TIMERS, 0, 0, 1u << 2));
    // Waits for the new set-up's value, 0x202; the first one dispatched 0x102.
    ASSERT_TRUE(test::WaitUntil([] {
        std::lock_guard<std::mutex> lock(sLock);
        return !sDispatches.empty() && sDispatches.back() == (2u | (2u << 8));
    }));
    RunList(ListBuilder().Add(SND_COMMAND_STOP_TIMERS, 0, 0, 1u << 2));
    size_t stopped = DispatchCount();
    // If the first thread had survived the restart, its 100 ms period would add dispatches here
    // even after the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(DispatchCount(), stopped);
}

// An alarm waiting out a long delay ends at once when stopped (the
// shutdown stops every alarm), with the dispatch its delay led to.
TEST_F(PxiSoundTest, StoppingAnAlarmInALongDelayEndsItAtOnce)
{
    // About 10 s to the first dispatch.
    RunList(ListBuilder()
                .Add(SND_COMMAND_SETUP_ALARM, 4, 5236560, 0, 9)
                .Add(SND_COMMAND_START_TIMERS, 0, 0, 1u << 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(DispatchCount(), 0u);
    const auto start = std::chrono::steady_clock::now();
    PXI_StopSoundAlarms();
    // Far below the 10 s delay, so the stop must have cut the wait short rather than sat it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(DispatchCount(), 1u);
}

TEST_F(PxiSoundTest, AlarmNumbersPastTheRecordsAreDropped)
{
    // The 32-bit alarm mask can name alarms 0 to 31, so 32 is the first number past it and
    // 0xFFFFFFFF the largest a u32 holds.
    RunList(ListBuilder().Add(SND_COMMAND_SETUP_ALARM, 32, 0, 0, 0).Add(SND_COMMAND_SETUP_ALARM, 0xFFFFFFFF, 0, 0, 0));
    RunList(ListBuilder().Add(SND_COMMAND_STOP_TIMERS, 0, 0, 1));
    EXPECT_EQ(DispatchCount(), 0u);
}

} // namespace
