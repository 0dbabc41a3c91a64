// The send queue's refusals and what it holds.
#include "game/link/comm_command.h"
#include "game/link/comm_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Table ids start at 22 here: 22 has a fixed size of 4 bytes, 23 a variable size, and 24 is
// already past the end.
const CommCmdEntry kEntries[] = { { nullptr, CommCmd_Size<4> }, { nullptr, CommCmd_SizeVariable } };

class CommQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        Comm_ClearCommandError();
        CommCmd_SetTable(kEntries, 2, nullptr);
        // The ring is set up before the queue that is given it; copied blocks are stored there,
        // while blocks sent by reference take no room in it.
        CommRing_Init(&ring_, data_, sizeof data_);
        CommQueue_Init(&queue_, nodes_, 3, &ring_);
    }
    void TearDown() override { CommCmd_ClearTable(); }
    u8 data_[32] {};
    CommRing ring_;
    CommSendNode nodes_[3];
    CommSendQueue queue_;
    const u8 bytes_[64] {};
};

TEST_F(CommQueueTest, RefusalsLeaveTheQueueAsItWas)
{
    struct Case {
        const char *what;
        u32 command;
        u32 size;
        bool copy;
        u32 queued;
    };
    // The ring holds 32 bytes; a copy needs its size + 4 free.
    const Case cases[] = {
        { "id 0 marks a free node", 0, 4, true, 0 },
        { "an id past the table", 24, 4, true, 0 },
        { "above the largest size", 23, 0xFFFE, false, 0 },
        { "the largest size by reference", 23, 0xFFFD, false, 1 },
        { "a copy of 29 bytes lacks room", 23, 29, true, 0 },
        { "a copy of 28 bytes fits", 23, 28, true, 1 },
        { "a block shorter than its fixed size", 22, 3, true, 0 },
        { "size 0 takes the table's size", 22, 0, true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Queue and ring both start afresh, so each row has three free nodes and all 32 bytes: 28
        // + 4 just fits, 29 + 4 = 33 does not.
        CommQueue_Reset(&queue_);
        CommRing_Init(&ring_, data_, sizeof data_);
        EXPECT_EQ(CommQueue_Add(&queue_, c.command, bytes_, c.size, c.copy), c.queued);
        EXPECT_EQ(CommQueue_IsEmpty(&queue_), c.queued == 0 ? 1u : 0u);
        EXPECT_EQ(Comm_HasError(), 0u) << "a refused send is no link error";
    }
    CommQueue_Reset(&queue_);
    EXPECT_EQ(CommQueue_Add(&queue_, 22, nullptr, 4, false), 0u) << "no data for a fixed size";
    EXPECT_EQ(CommQueue_Add(&queue_, 23, nullptr, 0, true), 1u) << "an empty block needs none";
}

TEST_F(CommQueueTest, APoolOfThreeNodesTakesThreeCommandsUntilOneIsPacked)
{
    EXPECT_EQ(CommQueue_Add(&queue_, 22, bytes_, 99, false), 1u) << "a fixed size ignores the argument";
    EXPECT_EQ(CommQueue_Add(&queue_, 23, bytes_, 2, false), 1u);
    EXPECT_EQ(CommQueue_Add(&queue_, 22, bytes_, 4, false), 1u);
    EXPECT_EQ(CommQueue_Add(&queue_, 22, bytes_, 4, false), 0u) << "no free node";
    EXPECT_EQ(CommQueue_Holds(&queue_, 23), 1u);
    // Nine bytes take the first command whole (id and 4 bytes) and 4 of the 5 bytes of the second,
    // which is id, two size bytes and 2 of data.
    u8 frame[9];
    u32 room = sizeof frame;
    EXPECT_EQ(CommQueue_Pack(&queue_, frame, &room, true), 0u) << "the second command is cut";
    EXPECT_EQ(room, 0u);
    EXPECT_EQ(CommQueue_Holds(&queue_, 23), 1u) << "still being sent";
    // A node comes back once its command is packed completely, so the cut command still holds its
    // own.
    EXPECT_EQ(CommQueue_Add(&queue_, 22, bytes_, 4, false), 1u) << "the first node is free again";
    room = 64;
    u8 rest[64];
    EXPECT_EQ(CommQueue_Pack(&queue_, rest, &room, true), 1u);
    // One byte is left of the cut command, then two fixed commands of 5 bytes each follow.
    EXPECT_EQ(room, 64u - 1 - 5 - 5);
    EXPECT_EQ(CommQueue_IsEmpty(&queue_), 1u);
    EXPECT_EQ(CommQueue_Holds(&queue_, 23), 0u);
}

} // namespace
