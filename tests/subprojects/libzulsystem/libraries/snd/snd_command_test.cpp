/*
 * Pins down the words that the sound command builders queue, the sequence numbers that make old
 * alarm notices stale, and the flow of command lists to the driver. The builder checks run in
 * forked children and read the pending list directly, so nothing has to be sent. The flow tests go
 * through the PXI channel to a driver whose start command blocks on a gate. Closing the gate piles
 * lists up until limits are reached; opening it drains them. HeldStart counts the commands that
 * got through, and the node and list counts show whether everything came back.
 */
#include "snd/snd_command.h"

#include "snd/snd.h"
#include "snd/snd_alarm.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A node copied by value, so a whole command compares with one ==. The four words are the node's
// words[0] to words[3].
struct Words {
    u32 command;
    u64 w1, w2, w3, w4;
    bool operator==(const Words &) const = default;
};

// Copies the pending commands in queue order without taking them off the list, so position i here
// is the i-th builder call.
std::vector<Words> Pending()
{
    std::vector<Words> words;
    for (const SndCommand *node = SndCmd_GetPendingList(); node != nullptr; node = node->next) {
        // The start-up's own list has gone out when the rings exist.
        if (node->command == SND_COMMAND_SHARED_WORK) {
            continue;
        }
        words.push_back({ node->command, node->words[0], node->words[1], node->words[2], node->words[3] });
    }
    return words;
}

// Without the "PXI" thread the lists stay pending, where they can be read;
// each check runs in a process of its own so that nothing is ever sent.
void Handler(void *)
{
}

// Every builder and fixed form, as the words it queues.
TEST(SndCommand, BuildersFillTheirWords)
{
    // The lambda's result becomes the child's exit code: 0 is a pass, anything else fails the
    // expectation after it.
    test::ChildResult child = test::ForkRun([] {
        SndCmd_Init();
        int data = 0;
        int end = 0;
        // Pointers are queued as plain 64-bit words. The addresses differ from run to run, so the
        // expected table is built from these two values.
        u64 p = reinterpret_cast<u64>(&data);
        u64 q = reinterpret_cast<u64>(&end);
        SndCmd_StartSequence(1, &data, 16, &end);
        SndCmd_StopSequence(2);
        SndCmd_PrepareSequence(3, &data, 8, &end);
        SndCmd_StartPreparedSequence(4);
        SndCmd_PauseSequence(5, 1);
        SndCmd_PlayerCommand(6, 99);
        SndCmd_SetPlayerParam(7, 26, 300, 2);
        // The last argument shares the first word with the player, from bit 24 up: 8 and 2 give
        // 0x02000008.
        SndCmd_SetTrackParam(8, 0x00F0, 12, 0xFFE0, 2);
        SndCmd_SetTrackState(9, 0x0F00, 2);
        // The flag is not queued as 0 or 1: true becomes the value 3 and false the value 0, both
        // under command 8.
        SndCmd_SetTrackStateFlag(1, 0xFFFF, true);
        SndCmd_SetTrackStateFlag(1, 0xFFFF, false);
        SndCmd_SetTrackWord(2, 0xFFFF, 0x12345678);
        // Negative values are cut to 16 bits, not sign-extended over the 64-bit word: -2 is queued
        // as 0xFFFE, and -3 in the next call as 0xFFFD.
        SndCmd_SetPlayerShortValue(3, 4, -2);
        SndCmd_SetGlobalShortValue(5, -3);
        SndCmd_StartTimers(0x0003, 0x1, 0x04, 0);
        SndCmd_StopTimers(0x0003, 0x1, 0x00, 1);
        // Several arguments are packed into one word: 0x1000 sits above bit 16 of the first word,
        // 127 is the top byte of the third (0x7F000100), and 64 is 0x40 in bits 16 to 23 of the
        // fourth.
        SndCmd_SetupWaveChannel(1, 0, &data, 1, 0, 0x100, 127, 0, 0x1000, 64);
        // The arguments do not keep their order: 2 moves to the last word, and the third word
        // holds 6 in its low byte with 5 above it.
        SndCmd_SetupChannel15(1, 2, 3, 4, 5, 6);
        SndCmd_SetupChannel16(1, 2, 3, 4, 5);
        // The three ones among the small arguments end up as bits 31, 30 and 28 of the third word,
        // which makes 0xD0000000.
        SndCmd_SetupCapture(1, 1, &data, 0x100, 0, 1, 0);
        SndCmd_SetChannelTimer(0x0010, 0x2000);
        SndCmd_SetChannelVolume(0x0010, 100, 2);
        SndCmd_SetChannelPan(0x0010, 32);
        SndCmd_SetDriverValue22(0);
        SndCmd_SetMasterVolume(127);
        SndCmd_SetForcedPan(64);
        // Clearing has no command of its own. It is command 24 again, with all 64 bits set in
        // place of a pan.
        SndCmd_ClearForcedPan();
        SndCmd_SetCaptureRouting(1, 2, 1, 1);
        SndCmd_LockChannels(0x0300, 0);
        SndCmd_UnlockChannels(0x0300, 1);
        SndCmd_SetChannelMask28(0xFFFF, 0);
        SndCmd_InvalidateSequenceData(&data, &end);
        SndCmd_InvalidateBankData(&data, &end);
        SndCmd_InvalidateWaveData(&data, &end);
        SndCmd_ReadDriverInfo(&data);
        // From here on the builders are shorthands for commands 6 and 7 with a fixed parameter
        // number and size. This one is command 6, parameter 6, size 2, with -723 as 0xFD2D.
        SndCmd_SetPlayerVolume(4, -723);
        SndCmd_SetPlayerInfoByte(4, 60);
        SndCmd_SetPlayerParam26(4, 512);
        // The track shorthands put the size above bit 24 of the first word: 2 for volume and
        // pitch, 1 for the other four. -100 is cut to 0xFF9C.
        SndCmd_SetTrackVolume(3, 0x0004, -100);
        SndCmd_SetTrackPitch(3, 0x0001, -224);
        SndCmd_SetTrackPan(3, 0x0002, 100);
        SndCmd_SetTrackParam1(3, 0x0008, 7);
        SndCmd_SetTrackParam25(3, 0x0008, 8);
        SndCmd_SetTrackParam26(3, 0x0008, 9);
        std::vector<Words> got = Pending();
        std::vector<Words> expected = {
            { 0, 1, p, 16, q },
            { 1, 2, 0, 0, 0 },
            { 2, 3, p, 8, q },
            { 3, 4, 0, 0, 0 },
            { 4, 5, 1, 0, 0 },
            { 5, 6, 99, 0, 0 },
            { 6, 7, 26, 300, 2 },
            { 7, 8 | (2u << 24), 0x00F0, 12, 0xFFE0 },
            { 8, 9, 0x0F00, 2, 0 },
            { 8, 1, 0xFFFF, 3, 0 },
            { 8, 1, 0xFFFF, 0, 0 },
            { 9, 2, 0xFFFF, 0x12345678, 0 },
            { 10, 3, 4, 0xFFFE, 0 },
            { 11, 5, 0xFFFD, 0, 0 },
            { 12, 0x0003, 0x1, 0x04, 0 },
            { 13, 0x0003, 0x1, 0x00, 1 },
            { 14, 0x10000001, p, 0x7F000100, 0x04400000 },
            { 15, 1, 3 | 4 << 8, 6 | 5 << 8, 2 },
            { 16, 1, 2 | 3 << 8, 5 | 4 << 8, 0 },
            { 17, p, 0x100, 0xD0000000, 0 },
            { 19, 0x0010, 0x2000, 0, 0 },
            { 20, 0x0010, 100, 2, 0 },
            { 21, 0x0010, 32, 0, 0 },
            { 22, 0, 0, 0, 0 },
            { 23, 127, 0, 0, 0 },
            { 24, 64, 0, 0, 0 },
            { 24, 0xFFFFFFFFFFFFFFFF, 0, 0, 0 },
            { 25, 1, 2, 1, 1 },
            { 26, 0x0300, 0, 0, 0 },
            { 27, 0x0300, 1, 0, 0 },
            { 28, 0xFFFF, 0, 0, 0 },
            { 30, p, q, 0, 0 },
            { 31, p, q, 0, 0 },
            { 32, p, q, 0, 0 },
            { 33, p, 0, 0, 0 },
            { 6, 4, 6, 0xFD2D, 2 },
            { 6, 4, 4, 60, 1 },
            { 6, 4, 26, 512, 2 },
            { 7, 3 | (2u << 24), 0x0004, 10, 0xFF9C },
            { 7, 3 | (2u << 24), 0x0001, 12, 0xFF20 },
            { 7, 3 | (1u << 24), 0x0002, 9, 100 },
            { 7, 3 | (1u << 24), 0x0008, 1, 7 },
            { 7, 3 | (1u << 24), 0x0008, 25, 8 },
            { 7, 3 | (1u << 24), 0x0008, 26, 9 },
        };
        // The loop below indexes both vectors with one counter, so unequal lengths have to end the
        // check here.
        if (got.size() != expected.size()) {
            std::printf("%zu commands instead of %zu\n", got.size(), expected.size());
            return 1;
        }
        // Counting instead of returning at the first mismatch prints every wrong entry in one run.
        int wrong = 0;
        for (size_t i = 0; i < got.size(); i++) {
            if (!(got[i] == expected[i])) {
                std::printf("entry %zu: %u %llx %llx %llx %llx\n", i, got[i].command,
                    static_cast<unsigned long long>(got[i].w1), static_cast<unsigned long long>(got[i].w2),
                    static_cast<unsigned long long>(got[i].w3), static_cast<unsigned long long>(got[i].w4));
                wrong++;
            }
        }
        return wrong;
    });
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}

TEST(SndCommand, SetupAlarmCarriesTheAlarmsNewSequenceNumber)
{
    test::ChildResult child = test::ForkRun([] {
        SndCmd_Init();
        int data = 0;
        SndCmd_SetupAlarm(3, 100, 50, Handler, &data);
        SndCmd_SetupAlarm(3, 100, 50, Handler, &data);
        std::vector<Words> got = Pending();
        if (got.size() != 2 || got[0].command != 18 || got[0].w1 != 3 || got[0].w2 != 100 || got[0].w3 != 50) {
            // Result 1 means the queued words are wrong, result 2 that the sequence number did not
            // step.
            return 1;
        }
        // Each set-up steps the alarm's 8-bit number, which travels as word 4.
        return got[1].w4 == ((got[0].w4 + 1) & 0xFF) ? 0 : 2;
    });
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}

TEST(SndCommand, PoolHoldsTwoHundredFiftySixNodes)
{
    test::ChildResult child = test::ForkRun([] {
        SndCmd_Init();
        // The shared-work list holds one node until the driver counts it.
        u32 taken = 0;
        // With false the call has to return null on an empty pool; if it waited for a node, this
        // loop would never end.
        while (SndCmd_AllocNode(false) != nullptr) {
            taken++;
        }
        return taken == SND_COMMAND_POOL_SIZE - 1 ? 0 : 1;
    });
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}

// The alarm notices the driver sends carry the alarm's sequence number; a
// notice from before a re-registration or a stop is stale.
std::atomic<int> sCalls[SND_ALARM_COUNT];

// The data pointer is the alarm's number in disguise and is never dereferenced. It must be below
// SND_ALARM_COUNT, as it indexes the array unchecked.
void CountCall(void *data)
{
    sCalls[reinterpret_cast<uintptr_t>(data)]++;
}

TEST(SndAlarm, StaleNoticesAreIgnored)
{
    SndAlarm_Init();
    u8 first = SndAlarm_RegisterHandler(2, CountCall, reinterpret_cast<void *>(2));
    // A notice holds the alarm in its low byte and the sequence number from bit 8: alarm 2 with
    // number 5 would be 0x0502.
    SndAlarm_Dispatch(2 | (first << 8));
    EXPECT_EQ(sCalls[2].load(), 1);
    u8 second = SndAlarm_RegisterHandler(2, CountCall, reinterpret_cast<void *>(2));
    // The sum is an int, so the cast is needed for the wrap: after 255 the next number is 0, not
    // 256.
    EXPECT_EQ(static_cast<u8>(first + 1), second);
    SndAlarm_Dispatch(2 | (first << 8));
    EXPECT_EQ(sCalls[2].load(), 1);
    SndAlarm_Dispatch(2 | (second << 8));
    EXPECT_EQ(sCalls[2].load(), 2);
    // Stepping the number without registering again is enough to make the current notice stale.
    SndAlarm_BumpSequence(2);
    SndAlarm_Dispatch(2 | (second << 8));
    EXPECT_EQ(sCalls[2].load(), 2);
    // Numbers past the alarms are dropped.
    SndAlarm_Dispatch(8 | (second << 8));
    SndAlarm_Dispatch(0xFF);
    EXPECT_EQ(SndAlarm_RegisterHandler(8, CountCall, nullptr), 0);
}

TEST(SndAlarm, StoppingTimersStepsOnlyTheAlarmsOfTheMask)
{
    test::ChildResult child = test::ForkRun([] {
        SndCmd_Init();
        // A forked child starts with a copy of the parent's counts, which an earlier test may have
        // raised.
        for (std::atomic<int> &calls : sCalls) {
            calls = 0;
        }
        u8 numbers[SND_ALARM_COUNT];
        for (u32 a = 0; a < SND_ALARM_COUNT; a++) {
            numbers[a] = SndAlarm_RegisterHandler(a, CountCall, reinterpret_cast<void *>(static_cast<uintptr_t>(a)));
        }
        // Mask 0x105 has bits 0, 2 and 8. Alarms 0 and 2 are stepped, while bit 8 lies past the
        // last alarm and must change nothing.
        SndCmd_StopTimers(0, 0, 0x105, 0);
        for (u32 a = 0; a < SND_ALARM_COUNT; a++) {
            // These are the numbers from before the stop, so the notices of stopped alarms no
            // longer match and their handlers stay uncalled.
            SndAlarm_Dispatch(a | (numbers[a] << 8));
        }
        for (u32 a = 0; a < SND_ALARM_COUNT; a++) {
            int expected = (a == 0 || a == 2) ? 0 : 1;
            if (sCalls[a].load() != expected) {
                return 1;
            }
        }
        return 0;
    });
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}

// A driver whose start command can be held, so that lists pile up.
std::mutex sGateLock;
std::condition_variable sGateChanged;
// Read and written under sGateLock.
bool sGateOpen = true;
std::atomic<u64> sStarts;

// Blocks the thread that runs the driver's commands, not the one that queued them. The count rises
// after the gate, so a held command is not yet in sStarts.
void HeldStart(u32)
{
    std::unique_lock<std::mutex> lock(sGateLock);
    sGateChanged.wait(lock, [] { return sGateOpen; });
    sStarts++;
}

void SetGate(bool open)
{
    std::lock_guard<std::mutex> lock(sGateLock);
    sGateOpen = open;
    sGateChanged.notify_all();
}

struct SndCommandFlow : testing::Test {
    void SetUp() override
    {
        test::StartPxiChannel();
        PxiSoundDriver driver {};
        driver.startPlayer = HeldStart;
        PXI_SetSoundDriver(&driver);
        SetGate(true);
        SND_Init();
        // Drains what the start-up queued, so that the count reset below begins from an idle
        // driver.
        SndCmd_WaitForDriver();
        sStarts = 0;
    }
    void TearDown() override
    {
        // The gate must open before the wait, since a test may end with it closed and the wait
        // would then hang on HeldStart. The driver is removed last, when no list can still call
        // it.
        SetGate(true);
        SndCmd_WaitForDriver();
        PXI_SetSoundDriver(nullptr);
    }
};

TEST_F(SndCommandFlow, AtMostEightListsGoOut)
{
    SetGate(false);
    for (u32 list = 0; list < SND_COMMAND_LISTS_OUT; list++) {
        SndCmd_StartPreparedSequence(0);
        EXPECT_TRUE(SndCmd_Flush(SND_FLUSH_NOBLOCK));
    }
    SndCmd_StartPreparedSequence(0);
    // The list beyond the limit is refused, not dropped: its command stays pending and goes out
    // with the blocking flush below, which makes the total SND_COMMAND_LISTS_OUT + 1.
    EXPECT_FALSE(SndCmd_Flush(SND_FLUSH_NOBLOCK));
    EXPECT_EQ(SndCmd_GetListsOut(), SND_COMMAND_LISTS_OUT);
    EXPECT_EQ(SndCmd_GetPendingNodeCount(), 1u);
    SetGate(true);
    EXPECT_TRUE(SndCmd_Flush(SND_FLUSH_BLOCK));
    SndCmd_WaitForDriver();
    EXPECT_EQ(sStarts.load(), SND_COMMAND_LISTS_OUT + 1);
    EXPECT_EQ(SndCmd_GetFreeNodeCount(), SND_COMMAND_POOL_SIZE);
}

TEST_F(SndCommandFlow, ABlockingNodeWaitsForTheDriverInsteadOfFailing)
{
    SetGate(false);
    std::thread builder([] {
        // Three times the pool, so the builder can finish only by reusing nodes the driver has
        // given back. Nothing here flushes, so the waiting call itself has to get the pending
        // nodes sent.
        for (u32 i = 0; i < 3 * SND_COMMAND_POOL_SIZE; i++) {
            SndCmd_StartPreparedSequence(1);
        }
    });
    // The pool runs dry while the driver is held, and the builder waits.
    ASSERT_TRUE(test::WaitUntil([] { return SndCmd_GetFreeNodeCount() == 0; }));
    EXPECT_EQ(sStarts.load(), 0u);
    SetGate(true);
    // Joining comes first; a wait made while the builder still runs could return before its last
    // commands are queued.
    builder.join();
    SndCmd_WaitForDriver();
    EXPECT_EQ(sStarts.load(), 3 * SND_COMMAND_POOL_SIZE);
}

// A driver that does not finish its lists never holds the caller for
// longer than it asked; once the driver answers the same wait succeeds.
TEST_F(SndCommandFlow, ABoundedWaitGivesUpOnAHeldDriverAndSucceedsOnceItAnswers)
{
    SetGate(false);
    SndCmd_StartPreparedSequence(0);
    const auto start = std::chrono::steady_clock::now();
    // The limit is in milliseconds. No flush precedes it: the wait sends the pending list itself,
    // hence one list out and no pending nodes afterwards.
    EXPECT_FALSE(SndCmd_WaitForDriverWithin(50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(SndCmd_GetListsOut(), 1u) << "the list stays out";
    EXPECT_EQ(SndCmd_GetPendingNodeCount(), 0u);
    SetGate(true);
    EXPECT_TRUE(SndCmd_WaitForDriverWithin(10000));
    EXPECT_EQ(SndCmd_GetListsOut(), 0u);
    EXPECT_EQ(sStarts.load(), 1u);
    EXPECT_EQ(SndCmd_GetFreeNodeCount(), SND_COMMAND_POOL_SIZE);
}

TEST_F(SndCommandFlow, ManyThreadsNeverDeadlockOrLoseACommand)
{
    constexpr u32 kThreads = 4;
    constexpr u32 kCommands = 5000;
    std::atomic<u32> mostOut { 0 };
    std::vector<std::thread> threads;
    for (u32 t = 0; t < kThreads; t++) {
        threads.emplace_back([t, &mostOut] {
            for (u32 i = 0; i < kCommands; i++) {
                SndCmd_StartPreparedSequence(t);
                // Divisors 3 to 6 make the threads flush at different points. Multiples of 4 and 6
                // are even, so threads 1 and 3 never use the blocking flush, while threads 0 and 2
                // alternate. A refused flush can be ignored, as its commands stay pending.
                if (i % (3 + t) == 0) {
                    SndCmd_Flush(i % 2 == 0 ? SND_FLUSH_NOBLOCK : SND_FLUSH_BLOCK);
                }
                u32 out = SndCmd_GetListsOut();
                u32 seen = mostOut.load();
                // Keeps a shared maximum without a lock: a failed exchange reloads seen, and the
                // loop ends once the stored value is at least out.
                while (out > seen && !mostOut.compare_exchange_weak(seen, out)) {
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    SndCmd_WaitForDriver();
    EXPECT_EQ(sStarts.load(), static_cast<u64>(kThreads) * kCommands);
    EXPECT_LE(mostOut.load(), SND_COMMAND_LISTS_OUT);
    EXPECT_EQ(SndCmd_GetFreeNodeCount(), SND_COMMAND_POOL_SIZE);
}

} // namespace
