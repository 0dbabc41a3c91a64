/*
 * Checks how flag and variable ids map to the bytes of a 940-byte block, and which ranges each
 * clearing call wipes. The fixture tests treat a plain byte array as the block, act on it through
 * the VarsFlags calls and then compare raw bytes, so a write to a wrong place shows up as well as
 * a missing one. Temporary flags sit in separate storage, which the fixture zeroes too. The last
 * test checks size and clearing on the block inside a save container.
 */
#include <gtest/gtest.h>

#include "game/data/blocks/save_blocks.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <array>
#include <cstring>

namespace {

// 288 two-byte variables take bytes 0 to 575 and 2912 flag bits take the 364 bytes after them: 576
// + 364 = 940.
constexpr u32 kBlockSize = 940;

class VarsFlagsBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        bytes_.fill(0);
        // These bytes are not part of bytes_, so the fill does not reach them, and a bit left set
        // here would break the tests that expect exact temporary bytes.
        std::memset(VarsFlags_GetTempFlagBytes(), 0, 8);
    }
    VarsFlags *block() { return reinterpret_cast<VarsFlags *>(bytes_.data()); }

    alignas(4) std::array<u8, kBlockSize> bytes_ {};
};

TEST_F(VarsFlagsBlock, FlagsAreBitsOfTheFlagBytes)
{
    struct Case {
        u32 flag;
        u32 byte;
        u8 mask;
    };
    // The byte is 576 + flag / 8 and the mask is 1 << (flag % 8): flag 2911 gives 576 + 363 = 939
    // and bit 7, the last bit of the block.
    const Case cases[] = {
        { 1, 576, 0x02 },
        { 7, 576, 0x80 },
        { 8, 577, 0x01 },
        { 63, 583, 0x80 },
        { 64, 584, 0x01 },
        { 1360 + 5, 576 + 170, 0x20 },
        { 2720, 916, 0x01 },
        { 2911, 939, 0x80 },
        { 0x10000 + 9, 577, 0x02 }, // only the low 16 bits count
    };
    for (const Case &c : cases) {
        bytes_.fill(0);
        EXPECT_FALSE(VarsFlags_CheckFlag(block(), c.flag)) << c.flag;
        VarsFlags_SetFlag(block(), c.flag);
        EXPECT_TRUE(VarsFlags_CheckFlag(block(), c.flag)) << c.flag;
        EXPECT_EQ(VarsFlags_GetFlagByte(block(), c.flag), &bytes_[c.byte]) << c.flag;
        for (u32 i = 0; i < kBlockSize; ++i) {
            EXPECT_EQ(bytes_[i], i == c.byte ? c.mask : 0) << c.flag << " byte " << i;
        }
        VarsFlags_ClearFlag(block(), c.flag);
        EXPECT_FALSE(VarsFlags_CheckFlag(block(), c.flag)) << c.flag;
        EXPECT_EQ(bytes_[c.byte], 0) << c.flag;
    }
}

TEST_F(VarsFlagsBlock, FlagZeroHasNoStorage)
{
    test::AssertCounter asserts;
    EXPECT_EQ(VarsFlags_GetFlagByte(block(), 0), nullptr);
    for (int i = 0; i < 5; ++i) {
        VarsFlags_SetFlag(block(), 0);
    }
    EXPECT_FALSE(VarsFlags_CheckFlag(block(), 0));
    // With every bit set, a check that read bit 0 of byte 576 for flag 0 would return true, so
    // false shows that zero never reaches the storage.
    bytes_.fill(0xFF);
    EXPECT_FALSE(VarsFlags_CheckFlag(block(), 0));
    VarsFlags_ClearFlag(block(), 0);
    for (u8 b : bytes_) {
        EXPECT_EQ(b, 0xFF);
    }
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(VarsFlagsBlock, TemporaryFlagsLiveOutsideTheBlock)
{
    // The id minus 0x4000 is the bit number: 0x403F is bit 63, so byte 7 with mask 0x80.
    VarsFlags_SetFlag(block(), 0x403F);
    VarsFlags_SetFlag(block(), 0x4000);
    VarsFlags_SetFlag(block(), 0x4009);
    const u8 *temp = VarsFlags_GetTempFlagBytes();
    EXPECT_EQ(temp[0], 0x01);
    EXPECT_EQ(temp[1], 0x02);
    EXPECT_EQ(temp[7], 0x80);
    EXPECT_TRUE(VarsFlags_CheckFlag(block(), 0x403F));
    for (u8 b : bytes_) {
        EXPECT_EQ(b, 0);
    }
    // A map change leaves them alone.
    VarsFlags_ClearMapLocal(block());
    EXPECT_TRUE(VarsFlags_CheckFlag(block(), 0x4009));
}

TEST_F(VarsFlagsBlock, VariablesAreLittleEndianEntries)
{
    struct Case {
        u16 id;
        u32 offset;
    };
    // The offset is twice the id minus 0x4000: 0x411F gives 287 * 2 = 574, the last entry before
    // the flags begin.
    const Case cases[] = { { 0x4000, 0 }, { 0x4020, 64 }, { 0x4030, 96 }, { 0x411F, 574 } };
    for (const Case &c : cases) {
        bytes_.fill(0);
        u16 *var = VarsFlags_GetVarAddress(block(), c.id);
        ASSERT_EQ(reinterpret_cast<u8 *>(var), &bytes_[c.offset]) << std::hex << c.id;
        *var = 0x1234;
        EXPECT_EQ(bytes_[c.offset], 0x34);
        EXPECT_EQ(bytes_[c.offset + 1], 0x12);
    }
}

TEST_F(VarsFlagsBlock, OutOfRangeIdsAreReportedAndTouchNothing)
{
    test::AssertCounter asserts;
    // The first id past the stored flags, the ids on either side of the temporary range 0x4000 to
    // 0x403F, and the largest 16-bit id.
    const u32 flags[] = { 2912, 0x3FFF, 0x4040, 0xFFFF };
    for (u32 flag : flags) {
        asserts.reset();
        VarsFlags_SetFlag(block(), flag);
        EXPECT_GE(asserts.count(), 1) << flag;
        EXPECT_FALSE(VarsFlags_CheckFlag(block(), flag)) << flag;
    }
    const u16 vars[] = { 0x3FFF, 0x4120, 0x7FFF, 0 };
    for (u16 id : vars) {
        asserts.reset();
        u16 *var = VarsFlags_GetVarAddress(block(), id);
        EXPECT_EQ(asserts.count(), 1) << id;
        // A bad id still yields a writable address outside the block, so a caller that stores
        // without checking leaves the saved bytes unchanged. Unlike flag 0, variable id 0 is
        // reported.
        ASSERT_NE(var, nullptr);
        *var = 0xBEEF;
        EXPECT_FALSE(reinterpret_cast<u8 *>(var) >= bytes_.data()
            && reinterpret_cast<u8 *>(var) < bytes_.data() + kBlockSize);
    }
    for (u8 b : bytes_) {
        EXPECT_EQ(b, 0);
    }
    const u8 *temp = VarsFlags_GetTempFlagBytes();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(temp[i], 0);
    }
}

TEST_F(VarsFlagsBlock, MapChangeAndDateChangeClearTheirRanges)
{
    bytes_.fill(0xFF);
    VarsFlags_ClearMapLocal(block());
    EXPECT_FALSE(VarsFlags_CheckFlag(block(), 1));
    EXPECT_FALSE(VarsFlags_CheckFlag(block(), 63));
    EXPECT_EQ(bytes_[576], 0); // bit 0 included
    EXPECT_TRUE(VarsFlags_CheckFlag(block(), 64));
    EXPECT_EQ(*VarsFlags_GetVarAddress(block(), 0x401F), 0);
    EXPECT_EQ(*VarsFlags_GetVarAddress(block(), 0x4020), 0xFFFF);

    VarsFlags_ClearDailyFlags(block());
    EXPECT_TRUE(VarsFlags_CheckFlag(block(), 2719));
    // The daily range is 192 flags, bytes 916 to 939; byte 915 ends with flag 2719 and must
    // survive.
    for (u32 f = 2720; f < 2912; ++f) {
        EXPECT_FALSE(VarsFlags_CheckFlag(block(), f)) << f;
    }
    EXPECT_EQ(bytes_[915], 0xFF);
}

TEST(VarsFlagsSave, BlockFourIsTheStoreAndANewGameClearsIt)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(VarsFlags_GetSize(), kBlockSize);
    VarsFlags *varsFlags = SaveData_GetVarsFlags(save);
    EXPECT_EQ(static_cast<void *>(varsFlags), SaveData_GetBlock(save, SAVE_BLOCK_VARS_FLAGS));
    // A non-zero pattern first, so the zeros read below can only come from the init call.
    std::memset(varsFlags, 0xA5, kBlockSize);
    VarsFlags_Init(varsFlags);
    const u8 *bytes = reinterpret_cast<const u8 *>(varsFlags);
    for (u32 i = 0; i < kBlockSize; ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
}

} // namespace
