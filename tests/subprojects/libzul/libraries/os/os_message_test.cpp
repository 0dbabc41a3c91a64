/*
 * Tests a fixed-size message queue, first from one thread and then with senders and receivers that
 * block on each other. Messages are plain numbers carried in pointers, kept in a ring of four
 * slots supplied by the fixture. Sends add at the back, jams add at the front, receives take from
 * the front and reads just look at it. The threaded tests sleep briefly so that the other side
 * reaches its wait, and join before they read plain variables the thread wrote.
 */
#include "os/os_message.h"

#include "support/wait_until.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Turns a number into a message. The pointer is compared by value and not followed.
OsMessage M(uintptr_t value)
{
    return reinterpret_cast<OsMessage>(value);
}

class OsMessageTest : public testing::Test {
protected:
    void SetUp() override { OS_InitMessageQueue(&queue, slots, 4); }
    OsMessage slots[4] {};
    OsMessageQueue queue {};
};

TEST_F(OsMessageTest, FullQueueRefusesUntilAReceiveMakesRoom)
{
    for (uintptr_t i = 1; i <= 4; i++) {
        EXPECT_EQ(OS_SendMessage(&queue, M(i), OS_MESSAGE_NONBLOCKING), 1);
    }
    EXPECT_EQ(OS_SendMessage(&queue, M(5), OS_MESSAGE_NONBLOCKING), 0);
    // Jamming goes to the front but needs a free slot just the same.
    EXPECT_EQ(OS_JamMessage(&queue, M(5), OS_MESSAGE_NONBLOCKING), 0);
    EXPECT_EQ(OS_GetMessageCount(&queue), 4);

    OsMessage out = nullptr;
    EXPECT_EQ(OS_ReceiveMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 1);
    EXPECT_EQ(out, M(1));
    EXPECT_EQ(OS_SendMessage(&queue, M(5), OS_MESSAGE_NONBLOCKING), 1);
    // The slots form a ring: the receive freed slot 0, and the next free position, (1 + 3) modulo
    // 4, wraps round to it.
    EXPECT_EQ(slots[0], M(5));

    for (uintptr_t expected : { 2, 3, 4, 5 }) {
        EXPECT_EQ(OS_ReceiveMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 1);
        EXPECT_EQ(out, M(expected));
    }
    EXPECT_EQ(OS_ReceiveMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 0);
}

TEST_F(OsMessageTest, JammedMessageIsReceivedFirst)
{
    OS_SendMessage(&queue, M('A'), OS_MESSAGE_NONBLOCKING);
    OS_SendMessage(&queue, M('B'), OS_MESSAGE_NONBLOCKING);
    EXPECT_EQ(OS_JamMessage(&queue, M('J'), OS_MESSAGE_NONBLOCKING), 1);

    OsMessage out = nullptr;
    for (uintptr_t expected : { 'J', 'A', 'B' }) {
        OS_ReceiveMessage(&queue, &out, OS_MESSAGE_NONBLOCKING);
        EXPECT_EQ(out, M(expected));
    }
}

TEST_F(OsMessageTest, ReadLeavesTheMessageAndNullReceiveRemovesIt)
{
    OsMessage out = nullptr;
    // Without blocking, a read from an empty queue returns 0 instead of waiting.
    EXPECT_EQ(OS_ReadMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 0);
    OS_SendMessage(&queue, M(1), OS_MESSAGE_NONBLOCKING);
    OS_SendMessage(&queue, M(2), OS_MESSAGE_NONBLOCKING);

    EXPECT_EQ(OS_ReadMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 1);
    EXPECT_EQ(out, M(1));
    // A second read gives the same message, since reading does not move the front.
    EXPECT_EQ(OS_ReadMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 1);
    EXPECT_EQ(out, M(1));
    EXPECT_EQ(OS_GetMessageCount(&queue), 2);

    // A null destination still removes the front message; its value is dropped.
    EXPECT_EQ(OS_ReceiveMessage(&queue, nullptr, OS_MESSAGE_NONBLOCKING), 1);
    EXPECT_EQ(OS_ReadMessage(&queue, &out, OS_MESSAGE_NONBLOCKING), 1);
    EXPECT_EQ(out, M(2));
}

TEST_F(OsMessageTest, BlockingReceiveWakesOnASendFromAnotherThread)
{
    std::atomic<bool> received { false };
    OsMessage out = nullptr;
    std::thread receiver([&] {
        OS_ReceiveMessage(&queue, &out, OS_MESSAGE_BLOCKING);
        received = true;
    });
    // Gives the receiver time to block. If the receive returned from the empty queue, the check
    // below would see the flag set.
    OS_Sleep(20);
    EXPECT_FALSE(received);
    OS_SendMessage(&queue, M(42), OS_MESSAGE_NONBLOCKING);
    // The join makes the receiver's write to out visible here, so out itself need not be atomic.
    receiver.join();
    EXPECT_EQ(out, M(42));
    EXPECT_EQ(OS_GetMessageCount(&queue), 0);
}

TEST_F(OsMessageTest, BlockingReceiveSeesAJammedMessage)
{
    OsMessage out = nullptr;
    std::thread receiver([&] { OS_ReceiveMessage(&queue, &out, OS_MESSAGE_BLOCKING); });
    OS_Sleep(10);
    OS_JamMessage(&queue, M(7), OS_MESSAGE_NONBLOCKING);
    receiver.join();
    EXPECT_EQ(out, M(7));
}

TEST_F(OsMessageTest, BlockingSendWaitsForRoom)
{
    // Fills all four slots, so that the fifth message has to wait.
    for (uintptr_t i = 1; i <= 4; i++) {
        OS_SendMessage(&queue, M(i), OS_MESSAGE_NONBLOCKING);
    }
    std::atomic<bool> sent { false };
    std::thread sender([&] {
        OS_SendMessage(&queue, M(5), OS_MESSAGE_BLOCKING);
        sent = true;
    });
    OS_Sleep(20);
    EXPECT_FALSE(sent);
    OsMessage out = nullptr;
    // Frees the one slot the sender is waiting for; three messages remain and the sender's makes
    // four again.
    OS_ReceiveMessage(&queue, &out, OS_MESSAGE_NONBLOCKING);
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(OS_GetMessageCount(&queue), 4);
    // The sender left the waiters when its wait was over.
    EXPECT_TRUE(OS_IsThreadQueueEmpty(&queue.sendWaiters));
}

TEST_F(OsMessageTest, BlockingReadWaitsForAMessage)
{
    OsMessage out = nullptr;
    std::thread reader([&] { OS_ReadMessage(&queue, &out, OS_MESSAGE_BLOCKING); });
    OS_Sleep(10);
    OS_SendMessage(&queue, M(9), OS_MESSAGE_NONBLOCKING);
    reader.join();
    EXPECT_EQ(out, M(9));
    // The count stays 1, because a blocking read also leaves the message in place.
    EXPECT_EQ(OS_GetMessageCount(&queue), 1);
    EXPECT_TRUE(OS_IsThreadQueueEmpty(&queue.receiveWaiters));
}

TEST_F(OsMessageTest, EveryMessageArrivesOnceBetweenThreads)
{
    // Far more messages than the four slots, so senders and receiver block again and again. It
    // must stay below 65536 to fit the low 16 bits of a message.
    constexpr int kPerSender = 2000;
    std::thread senders[3];
    for (int s = 0; s < 3; s++) {
        // The sender number is captured by value, as the loop changes its variable while the
        // thread runs.
        senders[s] = std::thread([&, s] {
            for (int i = 0; i < kPerSender; i++) {
                // Packs the sender above bit 16 and the message number below it: message 5 of
                // sender 2 is 0x20005.
                OS_SendMessage(&queue, M((static_cast<uintptr_t>(s) << 16) | static_cast<uintptr_t>(i)),
                    OS_MESSAGE_BLOCKING);
            }
        });
    }
    // The number expected next from each sender. Senders may interleave freely, but the messages
    // of one sender must arrive in order, without gaps or repeats.
    int next[3] = {};
    for (int received = 0; received < 3 * kPerSender; received++) {
        OsMessage out = nullptr;
        OS_ReceiveMessage(&queue, &out, OS_MESSAGE_BLOCKING);
        uintptr_t value = reinterpret_cast<uintptr_t>(out);
        int sender = static_cast<int>(value >> 16);
        // Stops before a damaged value could index past the end of the array.
        ASSERT_LT(sender, 3);
        EXPECT_EQ(static_cast<int>(value & 0xFFFF), next[sender]);
        next[sender]++;
    }
    for (std::thread &t : senders) {
        t.join();
    }
    EXPECT_EQ(OS_GetMessageCount(&queue), 0);
}

TEST(OsMessageQueueTest, QueueWithoutRoomRefusesSends)
{
    OsMessageQueue queue {};
    OS_InitMessageQueue(&queue, nullptr, 0);
    // With no slots, waiting for room could not end, so even a blocking send returns 0 at once.
    EXPECT_EQ(OS_SendMessage(&queue, M(1), OS_MESSAGE_BLOCKING), 0);
    EXPECT_EQ(OS_JamMessage(&queue, M(1), OS_MESSAGE_BLOCKING), 0);
    EXPECT_EQ(OS_ReceiveMessage(&queue, nullptr, OS_MESSAGE_NONBLOCKING), 0);
}

} // namespace
