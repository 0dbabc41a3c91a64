/*
 * Checks the words a DisplayListWriter puts in a buffer and the size GX_EndMakeDisplayList returns
 * for them. Lists are opened with GX_BeginMakeDisplayList, filled by Append calls, or by Put
 * followed by Advance, and then closed. The last test posts such a list to the simulated geometry
 * engine, to show that the words run as commands.
 */
#include "g3/g3_display_list.h"

#include "gx/gx_display_list.h"
#include "sim/g3/sim_geometry_engine.h"

#include "support/geometry_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The byte count must be a multiple of 4, because the vector has room for whole words only.
std::vector<u32> Words(const void *buffer, u32 bytes)
{
    std::vector<u32> words(bytes / 4);
    std::memcpy(words.data(), buffer, bytes);
    return words;
}

TEST(DisplayListWriter, WritesOneCommandPerGroup)
{
    u32 buffer[32] = {};
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, sizeof buffer);
    DisplayListWriter_AppendMatrixMode(&w, 2);
    DisplayListWriter_AppendPushMatrix(&w);
    DisplayListWriter_AppendTranslate(&w, 4096, -4096, 0);
    DisplayListWriter_AppendVertex(&w, 1, 2, -1);
    DisplayListWriter_AppendPopMatrix(&w, 1);
    u32 size = GX_EndMakeDisplayList(&w);
    // The groups take 2 + 1 + 4 + 3 + 2 = 12 words, each starting with a full word for its opcode.
    EXPECT_EQ(size, 4u * 12);
    const std::vector<u32> expected = {
        0x10, 2,                       //
        0x11,                          //
        0x1C, 4096, 0xFFFFF000, 0,     //
        0x23, 0x00020001, 0x0000FFFF,  //
        0x12, 1,
    };
    std::vector<u32> words = Words(buffer, size);
    words.resize(expected.size());
    EXPECT_EQ(words, expected);
}

TEST(DisplayListWriter, AVertexLeavesTheOpcodePointerThreeWordsOn)
{
    u32 buffer[8] = {};
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, sizeof buffer);
    u8 *before = w.opcode;
    DisplayListWriter_AppendVertex(&w, 0, 0, 0);
    // A vertex is one opcode word and two parameter words, 12 bytes. The parameter pointer stays
    // one word ahead of the opcode pointer, ready for the next command.
    EXPECT_EQ(w.opcode - before, 12);
    EXPECT_EQ(reinterpret_cast<u8 *>(w.parameter) - w.opcode, 4);
}

TEST(DisplayListWriter, PutDoesNotMove)
{
    u32 buffer[8] = {};
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, sizeof buffer);
    // Put writes at the current position without moving on, so the second colour replaces the
    // first. Advance then steps over the opcode and the given number of parameters.
    DisplayListWriter_PutColor(&w, 0x7FFF);
    DisplayListWriter_PutColor(&w, 0x001F);
    EXPECT_EQ(w.opcode, reinterpret_cast<u8 *>(buffer));
    EXPECT_EQ(buffer[0], 0x20u);
    EXPECT_EQ(buffer[1], 0x1Fu);
    DisplayListWriter_Advance(&w, 1);
    EXPECT_EQ(GX_EndMakeDisplayList(&w), 8u);
}

TEST(DisplayListWriter, MatrixFormsCopyTheirElements)
{
    FixedMtx33 m33;
    for (int i = 0; i < 9; ++i) {
        m33.m[i / 3][i % 3] = i + 1;
    }
    FixedVec3 t = { 10, 11, 12 };
    u32 shininess[32];
    for (u32 i = 0; i < 32; ++i) {
        shininess[i] = 0x01010101u * i;
    }
    const s16 box[6] = { 1, -1, 2, 3, 4, 5 };
    u32 buffer[64] = {};
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, sizeof buffer);
    DisplayListWriter_AppendMultMatrix33Translate(&w, &m33, &t);
    DisplayListWriter_AppendShininess(&w, shininess);
    DisplayListWriter_AppendBoxTest(&w, box);
    // The groups are 1 + 9 + 3, 1 + 32 and 1 + 3 words long, so the opcodes stand at words 0, 13
    // and 46.
    EXPECT_EQ(GX_EndMakeDisplayList(&w), 4u * (13 + 33 + 4));
    EXPECT_EQ(buffer[0], 0x19u);
    EXPECT_EQ(buffer[9], 9u);
    EXPECT_EQ(buffer[12], 12u);
    EXPECT_EQ(buffer[13], 0x34u);
    EXPECT_EQ(buffer[14 + 31], shininess[31]);
    EXPECT_EQ(buffer[46], 0x70u);
    // Box values are packed in pairs with the first in the low half: 1 and -1 become 0xFFFF0001.
    EXPECT_EQ(buffer[47], 0xFFFF0001u);
    EXPECT_EQ(buffer[49], 0x00050004u);
}

TEST(DisplayListWriter, CommandsThatDoNotFitCloseTheList)
{
    // Room for the opcode word and two of the three translate words.
    u32 buffer[8] = {};
    // A marker in the first word past the 20 bytes handed to the writer, to catch a write beyond
    // the end.
    buffer[5] = 0xDEADBEEF;
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, 5 * 4);
    DisplayListWriter_AppendMatrixMode(&w, 1);
    DisplayListWriter_AppendTranslate(&w, 1, 2, 3);
    DisplayListWriter_AppendIdentity(&w);  // would fit, but comes after
    EXPECT_EQ(GX_EndMakeDisplayList(&w), 8u);
    // The translate is dropped whole: not even its opcode is written, so the list keeps the 8
    // bytes of the matrix mode command.
    EXPECT_EQ(buffer[2], 0u);
    EXPECT_EQ(buffer[5], 0xDEADBEEFu);
    EXPECT_EQ(buffer[3], 0u);
}

TEST(DisplayListWriter, AWrittenListRunsOnTheEngine)
{
    auto &engine = test::ResetGeometry();
    u32 buffer[32] = {};
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, sizeof buffer);
    DisplayListWriter_AppendMatrixMode(&w, 1);
    DisplayListWriter_AppendTranslate(&w, 3 * 4096, 0, 0);
    DisplayListWriter_AppendScale(&w, 2 * 4096, 4096, 4096);
    u32 size = GX_EndMakeDisplayList(&w);
    test::GeometryListBuilder list;
    for (u32 word : Words(buffer, size)) {
        list.Word(word);
    }
    test::PostList(list);
    // The scale applies before the earlier translation and leaves it at 3 units. In the opposite
    // order the offset would be 6.
    EXPECT_EQ(engine.position.m[3][0], 3 * 4096);
    EXPECT_EQ(engine.position.m[0][0], 2 * 4096);
}

} // namespace
