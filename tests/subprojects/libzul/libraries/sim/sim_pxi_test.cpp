/*
 * Checks the PXI message channel from the bare ring up to callback delivery. Tests that need a
 * ring nobody drains, or that stop or restart the consumer threads, run in a forked child so that
 * the parent's channel stays as it was. The fixture starts the shared channel; a test then
 * installs callbacks, sends messages and polls until the consumer threads have handled them.
 * Deliveries land in one record guarded by a mutex. A send returns before its callback has run, so
 * a test must wait for the expected count before it takes the record.
 */
#include "sim/sim_pxi.h"

#include "reg/reg_system_work.h"
#include "sim/sim_pxi_sound.h"
#include "sim/sim_thread.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"
#include "support/thread_names.h"
#include "support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One callback call as the handler saw it. The thread name has to be captured inside the callback,
// because nothing records afterwards which consumer ran it.
struct Delivery {
    u32 tag;
    u64 data;
    u32 word;
    std::string thread;
};

std::mutex sLock;
std::vector<Delivery> sDeliveries;

// Runs on the consumer threads. With callbacks set on both sides the two threads can be in here at
// once, so the append needs the lock.
void Deliver(u32 tag, u64 data, u32 word)
{
    std::lock_guard<std::mutex> lock(sLock);
    sDeliveries.push_back({ tag, data, word, test::CurrentThreadName() });
}

size_t DeliveryCount()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sDeliveries.size();
}

// The result is move-constructed before the guard releases the lock, and a moved-from vector is
// left empty. Taking the record therefore also resets the count for the next round.
std::vector<Delivery> TakeDeliveries()
{
    std::lock_guard<std::mutex> lock(sLock);
    return std::move(sDeliveries);
}

class PxiChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs again for each fixture test in the same process, so it relies on a repeated start
        // adding no further consumers.
        test::StartPxiChannel();
        // The returned vector is dropped on purpose: the call empties what an earlier test left
        // behind, so counts start at zero.
        TakeDeliveries();
    }
    void TearDown() override
    {
        // Callbacks belong to the process and outlive the test, so one left registered would
        // record into the next test's deliveries.
        for (u32 tag : { 5u, 10u, 15u }) {
            PXI_SetMainCallback(tag, nullptr);
            PXI_SetSecondaryCallback(tag, nullptr);
        }
        // The sound test registers a driver that lives in its own stack frame, so that pointer
        // must not be carried into later tests.
        PXI_SetSoundDriver(nullptr);
    }
};

// A ring of 2048 slots holds 2047 messages, since a full ring keeps one slot free. The queue
// stores the pointers it is given, so the pops are compared by address.
TEST(PxiQueueTest, HoldsOneMessageLessThanItsCapacity)
{
    PxiQueue queue {};
    PxiQueue_Init(&queue, PXI_RING_CAPACITY);
    std::vector<PxiMessage> messages(PXI_RING_CAPACITY);
    for (u64 i = 0; i < PXI_RING_CAPACITY - 1; i++) {
        messages[i].word = static_cast<u32>(i);
        ASSERT_EQ(PxiQueue_Push(&queue, &messages[i]), 0) << i;
    }
    EXPECT_EQ(PxiQueue_Count(&queue), 2047u);
    // The last message is refused here and accepted after one pop, which shows that a refusal
    // leaves the ring usable.
    EXPECT_EQ(PxiQueue_Push(&queue, &messages.back()), -1);

    EXPECT_EQ(PxiQueue_Pop(&queue), &messages[0]);
    EXPECT_EQ(PxiQueue_Push(&queue, &messages.back()), 0);
    // Message 0 is already out, so this starts at 1. Index 2047 is the message that was first
    // refused and must come out last.
    for (u64 i = 1; i < PXI_RING_CAPACITY; i++) {
        ASSERT_EQ(PxiQueue_Pop(&queue), &messages[i]);
    }
    EXPECT_EQ(PxiQueue_Pop(&queue), nullptr);
    EXPECT_EQ(PxiQueue_Count(&queue), 0u);
    PxiQueue_Destroy(&queue);
}

// The queue is zero-initialised and PxiQueue_Init is not called, so it has no slots. Push has to
// fail instead of writing to storage that does not exist.
TEST(PxiQueueTest, RingWithoutSlotsRefusesEveryPush)
{
    PxiQueue queue {};
    PxiMessage message {};
    EXPECT_EQ(PxiQueue_Push(&queue, &message), -1);
    EXPECT_EQ(PxiQueue_Pop(&queue), nullptr);
}

// The shutdown's wake: both consumers, each blocked on its ring's
// semaphore, return and can be waited for.
TEST(PxiStopTest, BothThreadsReturnOnceStopped)
{
    test::ChildResult child = test::ForkRun([] {
        // The rings are set up directly and the threads are created by hand, which gives the test
        // the two handles it waits on below.
        PXI_InitRings();
        SimThread *secondary = SIM_CreateThread(PXI_ThreadMain, "PXI", nullptr);
        SimThread *main = SIM_CreateThread(PXI7to9_ThreadMain, "PXI7to9", nullptr);
        // Gives both threads time to block on their rings, so that the stop has to wake them and
        // is not just noticed on the way in.
        SIM_Delay(50);
        const auto start = std::chrono::steady_clock::now();
        PXI_StopThreads();
        SIM_WaitThread(secondary);
        SIM_WaitThread(main);
        // The limit tells a real wake from a thread that notices the stop late; 4 is the code for
        // too slow.
        return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500) ? 0 : 4;
    }, 20);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Every check in the child has its own exit code, because a gtest failure recorded in a forked
// child does not reach the parent's results.
TEST(PxiSendTest, RefusedSendFreesItsMessageAndSignalsNothing)
{
    // Without consumer threads nothing drains the ring.
    test::ChildResult child = test::ForkRun([] {
        PXI_InitRings();
        s64 live = PXI_GetLiveMessageCount();
        u32 signals = PXI_GetSignalCount(PXI_SIDE_MAIN);
        int accepted = 0;
        while (PXI_SendToMain(PXI_TAG_WIRELESS, 0, 0) == 0) {
            accepted++;
        }
        if (accepted != 2047) {
            return 2;
        }
        if (PXI_SendToMain(PXI_TAG_WIRELESS, 0, 0) != -1) {
            return 3;
        }
        // Two sends were refused by now, the one that ended the loop and the one after it. If
        // either had kept its message the count would be above live + 2047.
        if (PXI_GetLiveMessageCount() != live + 2047) {
            return 4;
        }
        if (PXI_GetSignalCount(PXI_SIDE_MAIN) != signals + 2047) {
            return 5;
        }
        // The other direction is a ring of its own.
        return PXI_SendToSecondary(PXI_TAG_WIRELESS, 0, 0) == 0 ? 0 : 6;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
}

TEST_F(PxiChannelTest, ConsumerThreadsCarryTheirNames)
{
    // A new host thread names itself as it starts.
    EXPECT_TRUE(test::WaitUntil([] { return test::HasThreadNamed("PXI"); }));
    EXPECT_TRUE(test::WaitUntil([] { return test::HasThreadNamed("PXI7to9"); }));
}

// A forked child inherits the parent's rings but none of its threads: it
// must start consumers of its own, once, or what it sends is never taken
// (the sound layer then waits for ever).
TEST_F(PxiChannelTest, AForkedChildStartsConsumersOfItsOwnOnce)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer ends a child of a process with threads that starts threads";
#endif
    // Compares whole names, so counting "PXI" does not pick up "PXI7to9".
    auto threadsNamed = [](const std::string &name) {
        std::vector<std::string> names = test::ListThreadNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    };
    ASSERT_TRUE(test::WaitUntil([] { return test::HasThreadNamed("PXI"); }));
    // The fixture has already started the channel, so this is a second start in the same process
    // and the count has to stay at one.
    test::StartPxiChannel();
    EXPECT_EQ(threadsNamed("PXI"), 1);

    using Start = void (*)();
    struct Case {
        const char *name;
        Start first;
        Start second;
    };
    for (const Case c : { Case { "twice", test::StartPxiChannel, test::StartPxiChannel },
             Case { "in child first", test::StartPxiChannelInChild, test::StartPxiChannel } }) {
        SCOPED_TRACE(c.name);
        test::ChildResult child = test::ForkRun([&] {
            c.first();
            c.second();
            PXI_SetSecondaryCallback(PXI_TAG_WIRELESS, Deliver);
            PXI_SetMainCallback(PXI_TAG_WIRELESS, Deliver);
            if (PXI_SendToSecondary(PXI_TAG_WIRELESS, 1, 0) != 0 || PXI_SendToMain(PXI_TAG_WIRELESS, 2, 0) != 0) {
                return 2;
            }
            // The record was emptied before the fork and the child changes its own copy. A count
            // of two therefore needs a delivery from both rings; a ring without a consumer ends in
            // code 3.
            if (!test::WaitUntil([] { return DeliveryCount() == 2; }, 20000)) {
                return 3;
            }
            // The counts go through the output because the child's memory is not visible to the
            // parent, which searches for the exact line.
            std::printf("PXI threads %d PXI7to9 threads %d\n", threadsNamed("PXI"), threadsNamed("PXI7to9"));
            return 0;
        });
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("PXI threads 1 PXI7to9 threads 1"), std::string::npos) << child.output;
    }
}

TEST_F(PxiChannelTest, CallbacksSetAndClearTheirMaskBits)
{
    SystemWorkArea *work = OS_GetSystemWork();
    PXI_SetMainCallback(5, Deliver);
    EXPECT_EQ(work->pxiMainCallbackMask & (1u << 5), 1u << 5);
    EXPECT_EQ(PXI_IsCallbackReady(5, PXI_SIDE_MAIN), 1);
    EXPECT_EQ(PXI_IsCallbackReady(5, PXI_SIDE_SECONDARY), 0);
    EXPECT_EQ(PXI_GetMainCallback(5), Deliver);

    PXI_SetSecondaryCallback(15, Deliver);
    EXPECT_EQ(work->pxiSecondaryCallbackMask & (1u << 15), 1u << 15);
    PXI_SetMainCallback(5, nullptr);
    EXPECT_EQ(work->pxiMainCallbackMask & (1u << 5), 0u);
    EXPECT_EQ(PXI_GetMainCallback(5), nullptr);

    // Tag 40 is outside the accepted range: setting it is ignored, and both the getter and the
    // ready check must report nothing.
    PXI_SetMainCallback(40, Deliver);
    EXPECT_EQ(PXI_GetMainCallback(40), nullptr);
    EXPECT_EQ(PXI_IsCallbackReady(40, PXI_SIDE_MAIN), 0);
}

TEST_F(PxiChannelTest, SecondaryTagsReachTheirHandlersOnPxi)
{
    PXI_SetSecondaryCallback(PXI_TAG_WIRELESS, Deliver);
    PXI_SetSecondaryCallback(PXI_TAG_WIRELESS_VRAM, Deliver);
    // Only the wireless tags reach secondary callbacks.
    PXI_SetSecondaryCallback(5, Deliver);

    // The send succeeds although no handler will run: its result tells that the message was
    // queued, not that it was delivered.
    EXPECT_EQ(PXI_SendToSecondary(5, 1, 1), 0);
    EXPECT_EQ(PXI_SendToSecondary(PXI_TAG_WIRELESS, 0x1234, 7), 0);
    EXPECT_EQ(PXI_SendToSecondary(PXI_TAG_WIRELESS_VRAM, 0x5678, 8), 0);
    // Tag 5 went into the same ring first. Had it been delivered, it would be got[0] and fail the
    // tag check below.
    ASSERT_TRUE(test::WaitUntil([] { return DeliveryCount() == 2; }));

    std::vector<Delivery> got = TakeDeliveries();
    EXPECT_EQ(got[0].tag, PXI_TAG_WIRELESS);
    EXPECT_EQ(got[0].data, 0x1234u);
    EXPECT_EQ(got[0].word, 7u);
    EXPECT_EQ(got[1].tag, PXI_TAG_WIRELESS_VRAM);
    for (const Delivery &d : got) {
        EXPECT_EQ(d.thread, "PXI");
    }
}

std::atomic<int> sStarts;
std::string sStartThread;

void StartPlayer(u32 player)
{
    // The name is stored before the atomic counter goes up. The test reads the counter first, so
    // it then sees the finished string.
    sStartThread = test::CurrentThreadName();
    sStarts++;
}

// The list stays the sender's until the shared counter says the driver is
// done with it, so it lives as long as the process here.
u32 sListsDone;
// Last link of the list, since its next pointer is null. sStartPlayer points here, so the counter
// goes up after the start command has run.
SndCommand sCountLists { nullptr, SND_COMMAND_SHARED_WORK, { reinterpret_cast<u64>(&sListsDone), 0, 0, 0 } };
SndCommand sStartPlayer { &sCountLists, SND_COMMAND_START_PREPARED_SEQUENCE, { 3, 0, 0, 0 } };

TEST_F(PxiChannelTest, SoundListsRunOnPxi)
{
    PxiSoundDriver driver {};
    driver.startPlayer = StartPlayer;
    PXI_SetSoundDriver(&driver);
    sStarts = 0;
    // The counter is global and may not be zero, so the test waits for one more than this. The
    // atomic_ref is needed because the consumer thread changes the plain u32.
    u32 done = std::atomic_ref<u32>(sListsDone).load();

    // A list address of zero is accepted too. The real list follows in the same ring, so its
    // completion shows that the thread got past the empty one.
    EXPECT_EQ(PXI_SendToSecondary(PXI_TAG_SOUND, 0, 0), 0);
    EXPECT_EQ(PXI_SendToSecondary(PXI_TAG_SOUND, reinterpret_cast<u64>(&sStartPlayer), 0), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return std::atomic_ref<u32>(sListsDone).load() == done + 1; }));
    EXPECT_EQ(sStarts, 1);
    EXPECT_EQ(sStartThread, "PXI");
}

TEST_F(PxiChannelTest, GameSideCallbacksRunOnPxi7to9)
{
    PXI_SetMainCallback(PXI_TAG_WIRELESS, Deliver);
    EXPECT_EQ(PXI_SendToMain(PXI_TAG_WIRELESS, 99, 3), 0);
    EXPECT_EQ(PXI_SendToMain(PXI_TAG_CLOCK, 1, 1), 0);
    ASSERT_TRUE(test::WaitUntil([] { return DeliveryCount() == 1; }));
    std::vector<Delivery> got = TakeDeliveries();
    EXPECT_EQ(got[0].data, 99u);
    EXPECT_EQ(got[0].word, 3u);
    EXPECT_EQ(got[0].thread, "PXI7to9");
}

TEST_F(PxiChannelTest, MessagesWithoutAHandlerAreFreed)
{
    PXI_SetMainCallback(PXI_TAG_CLOCK, Deliver);
    s64 before = PXI_GetLiveMessageCount();
    for (u32 tag : { 0u, 6u, 11u, 31u, 99u }) {
        EXPECT_EQ(PXI_SendToMain(tag, 0, 0), 0);
        EXPECT_EQ(PXI_SendToSecondary(tag, 0, 0), 0);
    }
    // A last delivered message shows that both rings were drained in order.
    PXI_SendToMain(PXI_TAG_CLOCK, 0, 0);
    ASSERT_TRUE(test::WaitUntil([] { return DeliveryCount() == 1; }));
    // Polled, because the delivery is recorded inside the callback and the message may still be
    // live at that moment.
    EXPECT_TRUE(test::WaitUntil([&] { return PXI_GetLiveMessageCount() == before; }));
}

void ProduceInOrder(bool toMain, u32 producer, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        // Producer in the high half, sequence number in the low half: producer 2 with i = 5 sends
        // 0x20005. The count must stay within 65536 for the halves not to mix.
        u32 word = (producer << 16) | i;
        // Callers retry a refused send, as the libraries do.
        while ((toMain ? PXI_SendToMain(PXI_TAG_WIRELESS, 0, word) : PXI_SendToSecondary(PXI_TAG_WIRELESS, 0, word))
            != 0) {
            std::this_thread::yield();
        }
    }
}

// Producers may interleave freely, but the numbers of one producer must run 0, 1, 2 and so on. A
// lost message shows as a jump and a repeated one as a number seen before.
void CheckEveryProducerInOrder(const std::vector<Delivery> &got, u32 producers, u32 count, const char *thread)
{
    ASSERT_EQ(got.size(), producers * count);
    std::vector<u32> next(producers, 0);
    for (const Delivery &d : got) {
        u32 producer = d.word >> 16;
        // Has to come before the lookup, since producer indexes next.
        ASSERT_LT(producer, producers);
        ASSERT_EQ(d.word & 0xFFFF, next[producer]);
        next[producer]++;
        ASSERT_EQ(d.thread, thread);
    }
}

TEST_F(PxiChannelTest, ConcurrentProducersLoseAndReorderNothing)
{
    constexpr u32 kProducers = 4;
    // 4 x 3000 = 12000 messages per direction, far more than the 2047 a ring holds, so producers
    // can meet a full ring and have to retry.
    constexpr u32 kCount = 3000;
    PXI_SetSecondaryCallback(PXI_TAG_WIRELESS, Deliver);
    PXI_SetMainCallback(PXI_TAG_WIRELESS, Deliver);

    for (bool toMain : { false, true }) {
        std::vector<std::thread> producers;
        for (u32 p = 0; p < kProducers; p++) {
            producers.emplace_back(ProduceInOrder, toMain, p, kCount);
        }
        for (std::thread &t : producers) {
            t.join();
        }
        ASSERT_TRUE(test::WaitUntil([] { return DeliveryCount() == kProducers * kCount; }, 30000));
        // Taking the record empties it, so the second direction counts from zero again.
        CheckEveryProducerInOrder(TakeDeliveries(), kProducers, kCount, toMain ? "PXI7to9" : "PXI");
    }
}

std::atomic<bool> sDone;

void MarkDone(u32 tag, u64 data, u32 word)
{
    sDone = true;
}

// Standard output of the whole process while the test looks at it.
class StdoutCapture {
public:
    StdoutCapture()
    {
        // Text already buffered belongs to the old output and must leave before the descriptor is
        // swapped.
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDOUT_FILENO);
    }
    // Call it once: it restores the descriptor and closes both the saved copy and the file. The
    // flush comes first, while the descriptor still points at the file.
    std::string Finish()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::string text;
        // The duplicated descriptor shares its offset with file_, so after the writes the position
        // is at the end of the text.
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            text += static_cast<char>(c);
        }
        std::fclose(file_);
        return text;
    }

private:
    int saved_ = -1;
    FILE *file_ = nullptr;
};

TEST_F(PxiChannelTest, ResetNoticePrintsOnceForTheResetCommand)
{
    sDone = false;
    // This handler marks the end: its message goes last into the same ring, so the system messages
    // before it have been handled once it runs.
    PXI_SetSecondaryCallback(PXI_TAG_WIRELESS_VRAM, MarkDone);
    StdoutCapture capture;
    PXI_SendToSecondary(PXI_TAG_SYSTEM, 0x1000, 0);
    PXI_SendToSecondary(PXI_TAG_SYSTEM, 0x1100, 0);
    PXI_SendToSecondary(PXI_TAG_SYSTEM, 0, 0);
    PXI_SendToSecondary(PXI_TAG_WIRELESS_VRAM, 0, 0);
    // The result is kept and asserted after Finish, because a failing ASSERT returns at once and
    // would leave standard output redirected.
    bool done = test::WaitUntil([] { return sDone.load(); });
    std::string output = capture.Finish();
    ASSERT_TRUE(done);
    EXPECT_EQ(output, "Reset command received.\n");
}

} // namespace
