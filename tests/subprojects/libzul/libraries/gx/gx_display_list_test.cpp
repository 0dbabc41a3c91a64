/*
 * Checks how a display list is opened over a caller's buffer and how closing it settles its
 * length. The tests move the writer's opcode and parameter cursors by hand instead of issuing
 * commands, then look at the returned length and at the bytes around the end.
 */
#include "gx/gx_display_list.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

class GxDisplayList : public ::testing::Test {
protected:
    // The nonzero fill makes zero padding visible and shows up any byte written past the expected
    // end.
    void SetUp() override { std::memset(buffer, 0xEE, sizeof buffer); }
    alignas(4) u8 buffer[64];
    DisplayListWriter writer;
    u8 *start() { return buffer; }
};

TEST_F(GxDisplayList, BeginPointsAtTheFirstOpcodeWord)
{
    GX_BeginMakeDisplayList(&writer, buffer, sizeof buffer);
    EXPECT_EQ(writer.start, buffer);
    EXPECT_EQ(writer.opcode, buffer);
    EXPECT_EQ(reinterpret_cast<u8 *>(writer.parameter), buffer + 4);
    EXPECT_EQ(writer.size, sizeof buffer);
    EXPECT_EQ(writer.pending, 0u);
}

TEST_F(GxDisplayList, EmptyListHasNoLength)
{
    GX_BeginMakeDisplayList(&writer, buffer, sizeof buffer);
    EXPECT_EQ(GX_EndMakeDisplayList(&writer), 0u);
}

TEST_F(GxDisplayList, WholeOpcodeWordEndsAtTheCursor)
{
    GX_BeginMakeDisplayList(&writer, buffer, sizeof buffer);
    // The opcode cursor is word-aligned, so no padding is due and the length is 12, although the
    // parameter cursor already stands at 16.
    writer.opcode = buffer + 12;
    writer.parameter = reinterpret_cast<u32 *>(buffer + 16);
    EXPECT_EQ(GX_EndMakeDisplayList(&writer), 12u);
}

TEST_F(GxDisplayList, OpenOpcodeWordIsPaddedAndTheListEndsAfterItsParameters)
{
    GX_BeginMakeDisplayList(&writer, buffer, sizeof buffer);
    buffer[0] = 0x10;
    buffer[1] = 0x11;
    writer.opcode = buffer + 2;
    writer.parameter = reinterpret_cast<u32 *>(buffer + 12);
    EXPECT_EQ(GX_EndMakeDisplayList(&writer), 12u);
    EXPECT_EQ(buffer[0], 0x10);
    EXPECT_EQ(buffer[1], 0x11);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(writer.opcode, buffer + 12);
    EXPECT_EQ(buffer[12], 0xEE) << "nothing written after the parameters";
}

TEST_F(GxDisplayList, PendingParameterWordIsAppended)
{
    GX_BeginMakeDisplayList(&writer, buffer, sizeof buffer);
    writer.opcode = buffer + 3;
    writer.parameter = reinterpret_cast<u32 *>(buffer + 8);
    writer.pending = 1;
    // The pending word goes in at offset 8, after the opcode padding, which makes the length 8 + 4
    // = 12.
    EXPECT_EQ(GX_EndMakeDisplayList(&writer), 12u);
    EXPECT_EQ(buffer[3], 0);
    const u8 zero[4] = {};
    EXPECT_EQ(std::memcmp(buffer + 8, zero, 4), 0);
    EXPECT_EQ(writer.pending, 0u);
    EXPECT_EQ(buffer[12], 0xEE);
}

TEST_F(GxDisplayList, PendingWordThatDoesNotFitIsNotWritten)
{
    GX_BeginMakeDisplayList(&writer, buffer, 16);
    writer.opcode = buffer + 1;
    writer.parameter = reinterpret_cast<u32 *>(buffer + 16);
    writer.pending = 1;
    // The parameter cursor already equals the size of 16, so the pending word is dropped and the
    // length stays within the buffer.
    EXPECT_EQ(GX_EndMakeDisplayList(&writer), 16u);
    EXPECT_EQ(buffer[16], 0xEE);
    EXPECT_EQ(buffer[19], 0xEE);
}

} // namespace
