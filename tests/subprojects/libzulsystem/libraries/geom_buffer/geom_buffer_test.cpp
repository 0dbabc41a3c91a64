/*
 * Checks when geometry commands reach the engine at once and when they wait in a buffer. Commands
 * are collected only while a buffer is installed and a send is marked busy; a flush, a command
 * that does not fit or a long display list then posts them. The tests mostly issue translations of
 * one unit and read the X position from the simulated engine, so the number shows how many
 * commands have run. The busy mark, installed buffer and DMA channel outlive a test, so the
 * fixture puts them back.
 */
#include "geom_buffer/geom_buffer.h"

#include "gx/gx_display.h"
#include "sim/g3/sim_geometry_engine.h"

#include "support/geometry_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using SIM::G3::GeometryEngine;

// Parameters are fixed point with 12 fraction bits, so 4096 is one unit along X.
constexpr u32 kTranslateX[3] = { 4096, 0, 0 };

class GeometryBuffer : public testing::Test {
protected:
    void SetUp() override
    {
        e = &test::ResetGeometry();
        // Mode 1 directs matrix commands at the position matrix, the one X() reads.
        test::Post(GEOMETRY_MTX_MODE, { 1 });
    }

    // The installed buffer is a member of the fixture, so it has to be released before the fixture
    // is destroyed.
    void TearDown() override
    {
        GeomBuffer_SetSendBusy(0);
        GeomBuffer_Release();
        GX_SetDmaChannel(3);
    }

    // Row 3 holds the translation; the division turns fixed point into whole units.
    s32 X() const { return e->position.m[3][0] / 4096; }

    // Takes 4 words when buffered: the command and its three parameters.
    void Translate() { GeomBuffer_AppendCommand(0x1C, kTranslateX, 3); }

    // A list of n translate commands, each one group of 4 words.
    std::vector<u32> Translations(u32 n)
    {
        std::vector<u32> words;
        for (u32 i = 0; i < n; ++i) {
            words.insert(words.end(), { 0x1C, 4096, 0, 0 });
        }
        return words;
    }

    GeometryEngine *e = nullptr;
    GeomBuffer buffer {};
};

TEST_F(GeometryBuffer, WithoutABufferEveryCommandIsPostedAtOnce)
{
    EXPECT_EQ(GeomBuffer_IsSet(), 0u);
    Translate();
    EXPECT_EQ(X(), 1);
    GeomBuffer_Identity();
    EXPECT_EQ(X(), 0);
    GeomBuffer_Scale(2 * 4096, 4096, 4096);
    EXPECT_EQ(e->position.m[0][0], 2 * 4096);
    EXPECT_EQ(GeomBuffer_IsIdle(), 1u);
}

TEST_F(GeometryBuffer, SetKeepsAnInstalledBuffer)
{
    GeomBuffer other {};
    other.count = 77;
    EXPECT_EQ(GeomBuffer_Set(&buffer), &buffer);
    EXPECT_EQ(GeomBuffer_Set(&other), &buffer);
    // The refused buffer keeps its count, so Set does not clear a buffer it turns down.
    EXPECT_EQ(other.count, 77u);
    EXPECT_EQ(GeomBuffer_Release(), &buffer);
    EXPECT_EQ(GeomBuffer_IsSet(), 0u);
}

TEST_F(GeometryBuffer, AnInstalledBufferWithoutASendPostsAtOnce)
{
    GeomBuffer_Set(&buffer);
    Translate();
    EXPECT_EQ(X(), 1);
    EXPECT_EQ(buffer.count, 0u);
}

TEST_F(GeometryBuffer, DuringASendCommandsCollectUntilTheyFillTheBuffer)
{
    GeomBuffer_Set(&buffer);
    GeomBuffer_SetSendBusy(1);
    // 47 translations of 4 words and one of 3 + 1: exactly 192.
    for (int i = 0; i < 47; ++i) {
        Translate();
    }
    GeomBuffer_AppendCommand(0x1B, kTranslateX, 3);
    EXPECT_EQ(buffer.count, 192u);
    EXPECT_EQ(X(), 0);
    // At exactly 192 words there is still room for nothing, but not for one more.
    EXPECT_EQ(GeomBuffer_HasRoom(0), 1u);
    EXPECT_EQ(GeomBuffer_HasRoom(1), 0u);
    EXPECT_EQ(GeomBuffer_IsIdle(), 0u);
    // One word more does not fit: the buffer goes first, then the command.
    GeomBuffer_Identity();
    EXPECT_EQ(buffer.count, 0u);
    // The identity ran after the buffered translations and wiped them out. Posted ahead of them it
    // would have left X at 47.
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(e->position.m[0][0], 4096);
}

TEST_F(GeometryBuffer, OneWordPastTheEndIsPostedAfterTheBuffer)
{
    GeomBuffer_Set(&buffer);
    GeomBuffer_SetSendBusy(1);
    for (int i = 0; i < 47; ++i) {
        Translate();
    }
    // The 47 translations fill words 0 to 187. Word 188 is still zero from the initialiser and
    // runs as an empty command, so raising the count does not disturb the result.
    buffer.count = 189;  // 3 free words; a translate needs 4
    Translate();
    EXPECT_EQ(buffer.count, 0u);
    EXPECT_EQ(X(), 48) << "47 buffered, then the one that did not fit";
}

TEST_F(GeometryBuffer, FlushPostsTheBufferedWordsInOrder)
{
    GeomBuffer_Set(&buffer);
    GeomBuffer_SetSendBusy(1);
    Translate();
    GeomBuffer_Scale(2 * 4096, 4096, 4096);
    EXPECT_EQ(X(), 0);
    GeomBuffer_Flush();
    // X proves the order: translating first gives 1, whereas scaling by 2 first would make the
    // same translation move X by 2.
    EXPECT_EQ(X(), 1);
    EXPECT_EQ(e->position.m[0][0], 2 * 4096);
    EXPECT_EQ(buffer.count, 0u);
}

TEST_F(GeometryBuffer, ShortDisplayListsJoinTheBufferLongOnesAreSent)
{
    GeomBuffer_Set(&buffer);
    GeomBuffer_SetSendBusy(1);
    std::vector<u32> shortList = Translations(15);
    // 15 translations are 60 words, and three empty commands bring the list to 63 words, or 252
    // bytes, without moving anything.
    shortList.insert(shortList.end(), { 0, 0, 0 });  // 252 bytes
    GeomBuffer_SendDisplayList(shortList.data(), 252);
    EXPECT_EQ(buffer.count, 63u);
    EXPECT_EQ(X(), 0);
    std::vector<u32> longList = Translations(16);  // 256 bytes
    GeomBuffer_SendDisplayList(longList.data(), 256);
    // The 15 translations still waiting in the buffer and the 16 of the long list have all run.
    EXPECT_EQ(X(), 15 + 16);
    EXPECT_EQ(GeomBuffer_IsSendBusy(), 0u) << "the send finished before returning";
    EXPECT_EQ(GeomBuffer_IsIdle(), 1u);
}

TEST_F(GeometryBuffer, WithoutADmaChannelLongListsTakeTheDirectPath)
{
    GX_SetDmaChannel(GX_DMA_NOT_USE);
    GeomBuffer_SetFastSend(1);
    std::vector<u32> list = Translations(25);
    GeomBuffer_SendDisplayList(list.data(), 400);
    EXPECT_EQ(X(), 25);
    // TearDown does not reset this setting, so the test does it here.
    GeomBuffer_SetFastSend(0);
}

TEST_F(GeometryBuffer, ListsAtAnyByteOffsetAreReadWhole)
{
    // A list inside a loaded file may start at an odd address.
    const struct {
        u32 translations;
        u32 channel;
    } cases[] = { { 3, 3 }, { 3, GX_DMA_NOT_USE }, { 25, GX_DMA_NOT_USE } };
    // Covers a short list of 48 bytes with and without a DMA channel, and a long one of 400 bytes
    // without.
    for (const auto &c : cases) {
        GX_SetDmaChannel(c.channel);
        s32 before = X();
        std::vector<u32> list = Translations(c.translations);
        u32 size = static_cast<u32>(4 * list.size());
        // The extra byte lets the list start one past the beginning of the storage, at an address
        // that is not word aligned.
        std::vector<u8> file(size + 1);
        std::memcpy(file.data() + 1, list.data(), size);
        GeomBuffer_SendDisplayList(file.data() + 1, size);
        EXPECT_EQ(X() - before, static_cast<s32>(c.translations)) << c.translations << " at channel " << c.channel;
    }
}

TEST_F(GeometryBuffer, ListsShorterThanAWordSendNothing)
{
    // This word is the identity command; had it run, X would fall from 1 to 0.
    const u32 word = 0x15;
    Translate();
    GeomBuffer_SendDisplayList(&word, 3);
    GeomBuffer_SendDisplayList(nullptr, 16);
    EXPECT_EQ(X(), 1);
}

TEST_F(GeometryBuffer, ThinSendersEncodeTheirParameters)
{
    GeomBuffer_SetMatrixMode(3);
    GeomBuffer_Translate(2 * 4096, 0, 0);
    EXPECT_EQ(e->texture.m[3][0], 2 * 4096);
    GeomBuffer_SetMatrixMode(1);
    GeomBuffer_StoreMatrix(5);
    GeomBuffer_Translate(0, 4096, 0);
    // Restoring slot 5 discards the Y translation made after the store, so Y is back at 0.
    GeomBuffer_RestoreMatrix(5);
    EXPECT_EQ(e->position.m[3][1], 0);
    GeomBuffer_TexCoord(3 * 4096, 2 * 4096);
    EXPECT_FLOAT_EQ(e->texCoordS, 3.0f);
    EXPECT_FLOAT_EQ(e->texCoordT, 2.0f);
    FixedMtx43 m {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    m.m[3][0] = 4096;
    // Loading replaces the matrix and gives X = 1; multiplying by the same matrix adds another
    // unit.
    GeomBuffer_LoadMatrix43(&m);
    GeomBuffer_MultMatrix43(&m);
    EXPECT_EQ(X(), 2);
    // The position test's two words are consumed, not run as opcodes.
    GeomBuffer_PositionTest(0x1C1C, 0x1C1C, 0x1C1C);
    EXPECT_EQ(X(), 2);
    const u32 packed[4] = { 0x1C, 4096, 0, 0 };
    // The length of 4 counts the command word as well as its three parameters.
    GeomBuffer_SendPackedCommand(packed, 4);
    EXPECT_EQ(X(), 3);
}

} // namespace
