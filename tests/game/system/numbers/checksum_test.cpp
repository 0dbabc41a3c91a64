#include "game/system/numbers/checksum.h"

#include <gtest/gtest.h>

#include "game/system/memory/heap.h"
#include "os/os_arena.h"
#include "support/fork_run.h"

namespace {

const char kCheck[] = "123456789";

TEST(Checksum, ByteSumAddsUnsignedBytes)
{
    const u8 bytes[] = {0xFF, 0xFF, 1, 0x80};
    EXPECT_EQ(Math_ByteSum(bytes, sizeof(bytes)), 0x27F);
    EXPECT_EQ(Math_ByteSum(bytes, 0), 0);
}

// The table lives for the whole process, so each check runs in a child of
// its own: the CRC before the table exists, with it, and after a second
// initialisation, which keeps the first table.
TEST(Checksum, Crc16OfSaveDataIsCcittFalse)
{
    test::ChildResult child = test::ForkRun([] {
        if (Crc16_Compute(kCheck, 9) != 0x29B1 || Crc16_Compute(kCheck, 0) != 0xFFFF) {
            return 1;
        }
        OS_InitArena();
        Heap_InitBaseHeaps();
        u32 blocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
        Crc16_InitTable(HEAP_ID_SYSTEM);
        if (Heap_GetBlockCount(HEAP_ID_SYSTEM) != blocks + 1) {
            return 2;
        }
        if (Crc16_Compute(kCheck, 9) != 0x29B1 || Crc16_Compute(kCheck, 0) != 0xFFFF) {
            return 3;
        }
        Crc16_InitTable(HEAP_ID_SYSTEM);
        if (Heap_GetBlockCount(HEAP_ID_SYSTEM) != blocks + 1) {
            return 4;
        }
        const u8 page[] = {0x23, 0x06, 0x06, 0x20, 0, 0, 0, 0};
        return Crc16_Compute(page, sizeof(page)) == 0xA653 ? 0 : 5;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST(Checksum, Crc16WithoutAHeapForTheTableStillComputes)
{
    test::ChildResult child = test::ForkRun([] {
        OS_InitArena();
        Heap_InitBaseHeaps();
        Crc16_InitTable(HEAP_ID_COUNT - 1);
        return Crc16_Compute(kCheck, 9) == 0x29B1 ? 0 : 1;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

}
