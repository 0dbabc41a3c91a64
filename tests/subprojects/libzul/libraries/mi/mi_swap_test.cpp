#include "mi/mi_swap.h"

#include <gtest/gtest.h>

namespace {

TEST(MiSwapTest, StoresAndReturnsTheOldValue)
{
    u32 word = 7;
    EXPECT_EQ(MI_SwapWord(9, &word), 7u);
    EXPECT_EQ(word, 9u);
    u8 byte = 1;
    EXPECT_EQ(MI_SwapByte(2, &byte), 1);
    EXPECT_EQ(byte, 2);
}

} // namespace
