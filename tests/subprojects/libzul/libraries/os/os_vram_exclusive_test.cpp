/*
 * Checks that VRAM banks are claimed as a bit mask under an owner id. A claim is all or nothing,
 * and an unlock frees only the banks its id holds. The fixture initializes the shared lock state
 * before each test.
 */
#include "os/os_vram_exclusive.h"

#include <gtest/gtest.h>

namespace {

class OsVramExclusiveTest : public testing::Test {
protected:
    void SetUp() override { OS_InitVramExclusive(); }
};

TEST_F(OsVramExclusiveTest, BankOwnedByAnotherIdRefusesTheWholeClaim)
{
    EXPECT_EQ(OS_TryLockVram(0x3, 5), 1);
    // Mask 0x6 asks for bits 1 and 2. Id 5 already holds bit 1, so bit 2 is not taken either.
    EXPECT_EQ(OS_TryLockVram(0x6, 6), 0);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0x3u);

    OS_UnlockVram(0x3, 6);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0x3u);
    OS_UnlockVram(0x3, 5);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0u);
    EXPECT_EQ(OS_TryLockVram(0x6, 6), 1);
}

TEST_F(OsVramExclusiveTest, ClaimingOwnBanksAgainSucceeds)
{
    EXPECT_EQ(OS_TryLockVram(0x10, 2), 1);
    EXPECT_EQ(OS_TryLockVram(0x30, 2), 1);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0x30u);
}

TEST_F(OsVramExclusiveTest, OnlyTheNineBanksAreStored)
{
    // Of bits 8 and 9 only bit 8 is stored, yet the claim succeeds.
    EXPECT_EQ(OS_TryLockVram(0x300, 4), 1);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0x100u);
    OS_UnlockVram(0xFFFFFFFF, 4);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0u);
}

TEST_F(OsVramExclusiveTest, PartialUnlockKeepsOtherOwnersBanks)
{
    OS_TryLockVram(0x1, 1);
    OS_TryLockVram(0x2, 2);
    OS_UnlockVram(0x3, 1);
    EXPECT_EQ(OS_GetOwnedVramBanks(), 0x2u);
}

TEST(OsCountLeadingZerosTest, CountsFromTheTop)
{
    EXPECT_EQ(OS_CountLeadingZeros32(0), 32);
    EXPECT_EQ(OS_CountLeadingZeros32(1), 31);
    EXPECT_EQ(OS_CountLeadingZeros32(0x100), 23);
    EXPECT_EQ(OS_CountLeadingZeros32(0x80000000), 0);
}

} // namespace
