// The byte ring between frame receipt and parsing.
#include "game/link/comm_command.h"
#include "game/link/comm_ring.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class CommRingTest : public testing::Test {
protected:
    void SetUp() override
    {
        Comm_ClearCommandError();
        CommRing_Init(&ring_, bytes_.data(), 8);
    }
    void TearDown() override { Comm_ClearCommandError(); }
    std::array<u8, 8> bytes_ {};
    CommRing ring_;
};

// One byte stays unused, so a full ring can be told from an empty one: with 7 bytes held, 1 is
// still reported free, yet a write of 1 is refused.
TEST_F(CommRingTest, ARingOfEightHoldsSevenBytesAndRefusesEight)
{
    const u8 data[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_EQ(CommRing_Write(&ring_, data, 8), 0u);
    // Unlike a refused send in the queue, a write that does not fit raises the link error.
    EXPECT_EQ(Comm_HasError(), 1u);
    EXPECT_EQ(ring_.write.load(), 0u) << "nothing written";
    Comm_ClearCommandError();
    EXPECT_EQ(CommRing_Write(&ring_, data, 7), 1u);
    EXPECT_EQ(Comm_HasError(), 0u);
    EXPECT_EQ(CommRing_GetReadable(&ring_), 0u) << "not yet committed";
    CommRing_Commit(&ring_);
    EXPECT_EQ(CommRing_GetReadable(&ring_), 7u);
    EXPECT_EQ(CommRing_GetFree(&ring_), 1u);
    EXPECT_EQ(CommRing_Write(&ring_, data, 1), 0u) << "full";
}

TEST_F(CommRingTest, BytesWrapAndReadsStopAtTheCommittedEnd)
{
    const u8 first[5] = { 1, 2, 3, 4, 5 };
    const u8 second[5] = { 6, 7, 8, 9, 10 };
    CommRing_Write(&ring_, first, 5);
    CommRing_Commit(&ring_);
    u8 out[8] = {};
    EXPECT_EQ(CommRing_Read(&ring_, out, 4), 4u);
    // After 5 written and 4 read, the write position is 5. Five more bytes fill places 5, 6 and 7,
    // then 0 and 1.
    ASSERT_EQ(CommRing_Write(&ring_, second, 5), 1u) << "wraps past the end";
    EXPECT_EQ(CommRing_Peek(&ring_, out, 8), 1u) << "the second write is not committed";
    CommRing_Commit(&ring_);
    EXPECT_EQ(CommRing_Peek(&ring_, out, 8), 6u);
    EXPECT_EQ(CommRing_GetReadable(&ring_), 6u) << "peeking consumes nothing";
    const u16 mark = CommRing_GetReadPosition(&ring_);
    EXPECT_EQ(CommRing_Read(&ring_, out, 8), 6u);
    EXPECT_EQ(std::vector<u8>(out, out + 6), (std::vector<u8> { 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(CommRing_ReadByte(&ring_), COMM_FILLER) << "nothing left";
    // Going back works because nothing was written since the mark was taken, so the 6 bytes are
    // still in place.
    CommRing_SetReadPosition(&ring_, mark);
    EXPECT_EQ(CommRing_GetReadable(&ring_), 6u);
}

TEST(CommRingEmptyTest, ARingWithoutStorageRefusesEveryWrite)
{
    Comm_ClearCommandError();
    CommRing ring;
    // The given size of 64 does not matter without storage: the write fails and a commit makes
    // nothing readable.
    CommRing_Init(&ring, nullptr, 64);
    EXPECT_EQ(CommRing_Write(&ring, "ab", 2), 0u);
    EXPECT_EQ(Comm_HasError(), 1u);
    CommRing_Commit(&ring);
    EXPECT_EQ(CommRing_GetReadable(&ring), 0u);
    Comm_ClearCommandError();
}

} // namespace
