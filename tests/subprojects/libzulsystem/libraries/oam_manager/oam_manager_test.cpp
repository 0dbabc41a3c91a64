/*
 * Checks how OAM managers reserve entries and affine sets, buffer what is appended to them and
 * hand it over. A manager gets its range from one of the Init calls, takes entries and matrices
 * until it is full, and on Apply writes the range to the OAM image and starts over empty.
 * Reservations are kept per target and seen by all managers, so the fixture clears them before
 * each test. A manager on the software target leaves the main image alone and draws its entries as
 * geometry instead.
 */
#include "oam_manager/oam_manager.h"

#include "gx/gx_display.h"
#include "reg/reg_memory.h"
#include "soft_sprite/soft_sprite.h"
#include "support/display_hardware.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Entry i of the main engine's OAM image.
OamEntry ImageEntry(const u8 *image, u32 i)
{
    OamEntry entry;
    // An entry is four u16s, so entry 4 starts at byte 32. Copying the bytes avoids reading the u8
    // image through an OamEntry pointer.
    std::memcpy(&entry, image + 8 * i, 8);
    return entry;
}

OamEntry Obj(u16 y, u16 x, u16 name, bool affine = false)
{
    // The last word, 0x7777, is a marker: affine parameters lie there in the buffer, and an append
    // that copied it would overwrite them.
    return { static_cast<u16>(y | (affine ? OAM_ATTR0_AFFINE : 0)), x, name, 0x7777 };
}

// Three managers, so that a test can let them compete for the same ranges.
class OamManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        // An attribute that still reads 0x5A5A later was not written by Apply.
        std::memset(MainOamImage, 0x5A, OAM_IMAGE_SIZE);
        OamManager_ResetAll();
    }
    OamManager a {};
    OamManager b {};
    OamManager c {};
};

TEST_F(OamManagerTest, ReservationsRefuseTakenRanges)
{
    // First entry, entry count, first affine set, set count, target: this takes entries 0-15 and
    // sets 0-3.
    ASSERT_EQ(OamManager_Init(&a, 0, 16, 0, 4, OAM_TARGET_MAIN), 1);
    EXPECT_EQ(OamManager_Init(&b, 8, 16, 8, 2, OAM_TARGET_MAIN), 0);  // entries 8-15 taken
    EXPECT_EQ(OamManager_Init(&b, 8, 16, 8, 2, OAM_TARGET_SUB), 1);   // another target
    EXPECT_NE(a.ownerId, b.ownerId);
    // Entries free, affine sets 2-3 taken: the entries stay reserved.
    EXPECT_EQ(OamManager_Init(&c, 16, 8, 2, 2, OAM_TARGET_MAIN), 0);
    // Entries 16-23 are still held, so 24 is the first free one. InitRange takes the last index,
    // not a count.
    EXPECT_EQ(OamManager_InitRange(&b, 20, 21, OAM_TARGET_MAIN), 0);
    EXPECT_EQ(OamManager_InitRange(&b, 24, 24, OAM_TARGET_MAIN), 1);
    // Set 3 belongs to a. The refused request must not keep 4 and 5, or the next call would fail
    // too.
    EXPECT_EQ(OamManager_InitAffine(&b, 3, 5), 0);
    EXPECT_EQ(OamManager_InitAffine(&b, 4, 5), 1);
    EXPECT_EQ(OamManager_GetAffineLeft(&b), 2u);
    // Whole ranges take the affine sets lying in their entries.
    EXPECT_EQ(OamManager_InitWholeRange(&c, 32, 8, OAM_TARGET_MAIN), 1);
    // A set spans four entries, so entries 32-39 hold sets 8 (32 / 4) and 9 (39 / 4).
    EXPECT_EQ(OamManager_InitAffine(&c, 8, 9), 0);
    EXPECT_EQ(c.wholeRange, 1u);
    // Entries 44-46 cover only part of set 11, so no set comes with them and b can still take it.
    EXPECT_EQ(OamManager_InitWholeRange(&c, 44, 3, OAM_TARGET_MAIN), 1);
    EXPECT_EQ(OamManager_GetAffineLeft(&c), 0u);
    EXPECT_EQ(OamManager_InitAffine(&b, 11, 11), 1);

    OamManager_ResetAll();
    EXPECT_EQ(OamManager_Init(&c, 0, 128, 0, 32, OAM_TARGET_MAIN), 1);
}

TEST_F(OamManagerTest, IndexesBeyondTheTablesAreRefused)
{
    // 120 + 16 runs past the last entry, 127. The next calls try a start past the end, an empty
    // range, an unknown target and a last index of 128.
    EXPECT_EQ(OamManager_Init(&a, 120, 16, 0, 0, OAM_TARGET_MAIN), 0);
    EXPECT_EQ(OamManager_Init(&a, 128, 1, 0, 0, OAM_TARGET_MAIN), 0);
    EXPECT_EQ(OamManager_Init(&a, 0, 0, 0, 0, OAM_TARGET_MAIN), 0);
    EXPECT_EQ(OamManager_Init(&a, 0, 4, 0, 0, 3), 0);
    EXPECT_EQ(OamManager_InitRange(&a, 127, 128, OAM_TARGET_MAIN), 0);
    EXPECT_EQ(OamManager_Init(&a, 120, 8, 30, 3, OAM_TARGET_MAIN), 0);  // affine 30-32
    // Nothing beyond was reserved: the last entries are still free.
    EXPECT_EQ(OamManager_InitRange(&b, 127, 127, OAM_TARGET_SUB), 1);
    // Sets 24-31 include 30 and 31, so the refused request for 30-32 must not have taken the two
    // that exist.
    EXPECT_EQ(OamManager_Init(&c, 96, 24, 24, 8, OAM_TARGET_MAIN), 1);

    const FixedMtx22 m { { { 4096, 0 }, { 0, 4096 } } };
    FixedMtx22 out { { { 1, 2 }, { 3, 4 } } };
    EXPECT_FALSE(OamManager_SetAffine(OAM_TARGET_MAIN, &m, 32));
    EXPECT_FALSE(OamManager_SetAffine(3, &m, 0));
    EXPECT_FALSE(OamManager_GetAffine(OAM_TARGET_MAIN, 32, &out));
    // A refused read leaves the caller's matrix as it was.
    EXPECT_EQ(out.m[1][1], 4);
    EXPECT_EQ(OamManager_GetBuffer(3), nullptr);
    OamEntry entry = Obj(0, 0, 0, true);
    EXPECT_EQ(OamManager_EntryAttrWithAffine(&c, &entry, 32), 0);
    // The bad affine index did not use up an entry.
    EXPECT_EQ(OamManager_GetEntriesLeft(&c), 24u);
}

TEST_F(OamManagerTest, AppendsUntilFullAndAffineRoom)
{
    ASSERT_EQ(OamManager_Init(&a, 10, 3, 0, 0, OAM_TARGET_MAIN), 1);
    const FixedMtx22 m { { { 4096, 0 }, { 0, 4096 } } };
    // The manager was given no sets, so there is no index to hand out.
    EXPECT_EQ(OamManager_EntryAffine(&a, &m), OAM_MANAGER_NO_AFFINE);
    const OamEntry two[2] = { Obj(1, 1, 1), Obj(2, 2, 2) };
    EXPECT_EQ(OamManager_EntryAttrs(&a, two, 2), 1);
    // A batch goes in whole or not at all: two are asked for, one is free, and that one stays
    // free.
    EXPECT_EQ(OamManager_EntryAttrs(&a, two, 2), 0);
    EXPECT_EQ(OamManager_GetEntriesLeft(&a), 1u);
    EXPECT_EQ(OamManager_EntryAttrWithAffine(&a, &two[1], OAM_MANAGER_NO_AFFINE), 1);
    EXPECT_EQ(OamManager_EntryAttrWithAffine(&a, &two[0], OAM_MANAGER_NO_AFFINE), 0);
    const OamEntry *buffer = OamManager_GetBuffer(OAM_TARGET_MAIN);
    EXPECT_EQ(buffer[10].attr2, 1);
    EXPECT_EQ(buffer[12].attr2, 2);
    EXPECT_EQ(buffer[13].attr0, 192);  // beyond the range, untouched
    EXPECT_EQ(buffer[10].attr3, 192);  // appends leave the affine parameters
}

TEST_F(OamManagerTest, EntryAttrWithAffineWritesTheIndexOnlyIntoAffineEntries)
{
    struct Case {
        bool affine;
        u16 index;
        u16 attr1;
    };
    // Bit 12 lies inside the index field, so the field starts as 8 + 3 = 11. The old bits must be
    // cleared first: index 5 turns 0xD64D into 0xCA4D.
    const u16 attr1 = 0xC000 | 0x1000 | 3u << 9 | 77;
    const Case cases[] = {
        { true, 5, static_cast<u16>(0xC000 | 0x0000 | 5u << 9 | 77) },  // index bits 9-13, the rest kept
        { true, 31, static_cast<u16>(0xC000 | 31u << 9 | 77) },
        { true, OAM_MANAGER_NO_AFFINE, attr1 },
        { false, 5, attr1 },
    };
    ASSERT_EQ(OamManager_InitRange(&a, 0, 3, OAM_TARGET_MAIN), 1);
    for (u32 i = 0; i < 4; ++i) {
        OamEntry entry { static_cast<u16>(cases[i].affine ? OAM_ATTR0_AFFINE : 0), attr1, 0, 0 };
        // One append per case, in order, so case i lands in entry i.
        EXPECT_EQ(OamManager_EntryAttrWithAffine(&a, &entry, cases[i].index), 1);
        EXPECT_EQ(OamManager_GetBuffer(OAM_TARGET_MAIN)[i].attr1, cases[i].attr1) << i;
    }
}

TEST_F(OamManagerTest, ApplyCopiesTheRangeHidesTheRestAndStoresAffineSets)
{
    ASSERT_EQ(OamManager_Init(&a, 4, 4, 1, 2, OAM_TARGET_MAIN), 1);
    const FixedMtx22 m { { { 4096, -2048 }, { 100, -17 } } };
    // The index counts from the start of the target's table, not of the manager's range, so the
    // first set is 1 and not 0.
    EXPECT_EQ(OamManager_EntryAffine(&a, &m), 1);
    const OamEntry objs[2] = { Obj(10, 20, 30, true), Obj(11, 21, 31) };
    OamManager_EntryAttrs(&a, objs, 2);
    OamManager_Apply(&a);

    EXPECT_EQ(ImageEntry(MainOamImage, 4).attr0, objs[0].attr0);
    EXPECT_EQ(ImageEntry(MainOamImage, 4).attr2, 30);
    EXPECT_EQ(ImageEntry(MainOamImage, 5).attr1, 21);
    for (u32 i = 6; i < 8; ++i) {
        EXPECT_EQ(ImageEntry(MainOamImage, i).attr0, 192) << i;
    }
    EXPECT_EQ(ImageEntry(MainOamImage, 3).attr0, 0x5A5A);  // outside the range
    EXPECT_EQ(ImageEntry(MainOamImage, 8).attr0, 0x5A5A);
    // Set 1 lies in the fourth u16 of entries 4-7, >> 4 each.
    const s16 expected[4] = { 256, -128, 6, -2 };
    // The shift rounds down: 100 / 16 = 6.25 is stored as 6 and -17 / 16 = -1.06 as -2. Reading
    // back multiplies by 16, which gives the 96 and -32 below.
    for (u32 p = 0; p < 4; ++p) {
        EXPECT_EQ(static_cast<s16>(ImageEntry(MainOamImage, 4 + p).attr3), expected[p]) << p;
    }
    // Set 2 is reserved but unused: it is copied as it lies.
    EXPECT_EQ(ImageEntry(MainOamImage, 8).attr3, 192);
    FixedMtx22 back;
    ASSERT_TRUE(OamManager_GetAffine(OAM_TARGET_MAIN, 1, &back));
    EXPECT_EQ(back.m[0][0], 4096);
    EXPECT_EQ(back.m[0][1], -2048);
    EXPECT_EQ(back.m[1][0], 96);
    EXPECT_EQ(back.m[1][1], -32);

    // After the reset the next frame starts at the front, hidden.
    EXPECT_EQ(OamManager_GetEntriesLeft(&a), 4u);
    EXPECT_EQ(OamManager_GetAffineLeft(&a), 2u);
    OamManager_Apply(&a);
    EXPECT_EQ(ImageEntry(MainOamImage, 4).attr0, 192);
    EXPECT_EQ(ImageEntry(MainOamImage, 4).attr2, 30);  // only attribute 0 is hidden
}

TEST_F(OamManagerTest, WholeRangeTransfersAndFillsTheBlock)
{
    // Channel 3 and no DMA at all must lead to the same image and the same buffer.
    for (u32 channel : { 3u, GX_DMA_NOT_USE }) {
        OamManager_ResetAll();
        GX_SetDmaChannel(channel);
        ASSERT_EQ(OamManager_InitWholeRange(&a, 8, 8, OAM_TARGET_SUB), 1);
        const OamEntry objs[1] = { Obj(10, 20, 30) };
        OamManager_EntryAttrs(&a, objs, 1);
        const FixedMtx22 m { { { 4096, 0 }, { 0, 4096 } } };
        // Entries 8-15 hold sets 2 and 3, so the first one handed out is 2.
        EXPECT_EQ(OamManager_EntryAffine(&a, &m), 2);
        OamManager_Apply(&a);
        EXPECT_EQ(ImageEntry(SubOamImage, 8).attr2, 30);
        EXPECT_EQ(ImageEntry(SubOamImage, 8).attr3, 256);
        EXPECT_EQ(ImageEntry(SubOamImage, 9).attr0, 192);
        const OamEntry *buffer = OamManager_GetBuffer(OAM_TARGET_SUB);
        // A whole-range Apply refills its block with a repeating pair, 192 and 0, so attribute 1
        // becomes 0 where the reset had left 192.
        for (u32 i = 8; i < 16; ++i) {
            EXPECT_EQ(buffer[i].attr0, 192);
            EXPECT_EQ(buffer[i].attr1, 0);
            EXPECT_EQ(buffer[i].attr2, 192);
            EXPECT_EQ(buffer[i].attr3, 0);
        }
        // Still the value from the reset: the fill stopped at the end of the block.
        EXPECT_EQ(buffer[16].attr1, 192);
    }
    // The loop ends with DMA switched off, so channel 3 is put back for later tests.
    GX_SetDmaChannel(3);
}

TEST_F(OamManagerTest, SoftwareTargetCopiesNothingAndDrawsItsEntries)
{
    test::ResetGeometry();
    std::memset(MainOamImage, 0x5A, OAM_IMAGE_SIZE);
    ASSERT_EQ(OamManager_Init(&a, 0, 4, 0, 1, OAM_TARGET_SOFTWARE), 1);
    a.depthStep = 64;
    // The two values off the diagonal differ in sign, so a transposed matrix would show.
    const FixedMtx22 m { { { 0, 4096 }, { -4096, 0 } } };
    u16 set = OamManager_EntryAffine(&a, &m);
    OamEntry objs[3] = { Obj(200, 500, 1), Obj(20, 30, 2, true), { 0x200, 0, 3, 0 } };  // the third is hidden
    // EntryAttrs takes no affine index, so it is put into bits 9-13 by hand.
    objs[1].attr1 = static_cast<u16>(objs[1].attr1 | set << 9);
    OamManager_EntryAttrs(&a, objs, 3);
    // Differs from the manager's step of 64, to show that drawing restores it.
    Sprite2D_SetDepthStep(5);
    test::GeometryRecorder recorder;
    const ImageAttributes attributes { 0, 0, 3, 0, 1, 0x10 };
    // Drawing has to come before Apply, which empties the manager.
    OamManager_DrawSoftware(&a, &attributes, 0, 0);
    OamManager_Apply(&a);
    EXPECT_EQ(ImageEntry(MainOamImage, 0).attr0, 0x5A5A);

    auto types = recorder.Types();
    EXPECT_EQ(types.front(), GEOMETRY_MTX_PUSH);
    EXPECT_EQ(types.back(), GEOMETRY_MTX_POP);
    EXPECT_EQ(recorder.OfType(GEOMETRY_MTX_IDENTITY).size(), 2u);
    // Two quads for three entries, as the hidden one is skipped.
    EXPECT_EQ(recorder.OfType(GEOMETRY_BEGIN).size(), 2u);
    auto translations = recorder.OfType(GEOMETRY_MTX_TRANSLATE);
    ASSERT_EQ(translations.size(), 2u);
    // Coordinates wrap: x 500 means 500 - 512 = -12, and y 200 means 200 - 256 = -56.
    EXPECT_EQ(static_cast<s32>(translations[0].words[0]), -12 * 4096);
    EXPECT_EQ(static_cast<s32>(translations[0].words[1]), -56 * 4096);
    EXPECT_EQ(static_cast<s32>(translations[0].words[2]), -4096);
    // The affine OBJ: 8 x 8 centred at (34, 24), a step further back.
    EXPECT_EQ(static_cast<s32>(translations[1].words[0]), 34 * 4096);
    EXPECT_EQ(static_cast<s32>(translations[1].words[2]), -4096 + 64);
    auto multiply = recorder.OfType(GEOMETRY_MTX_MULT_43);
    ASSERT_EQ(multiply.size(), 1u);
    // Words 1 and 3 of the 4 x 3 matrix are m01 and m10, passed on without inverting or
    // transposing.
    EXPECT_EQ(static_cast<s32>(multiply[0].words[1]), 4096);
    EXPECT_EQ(static_cast<s32>(multiply[0].words[3]), -4096);
    // The sprite layer's own step and offset come back.
    EXPECT_EQ(Sprite2D_GetDepthStep(), 5);
    EXPECT_EQ(Sprite2D_GetDepthOffset(), 0);
    Sprite2D_SetDepthStep(0);
}

} // namespace
