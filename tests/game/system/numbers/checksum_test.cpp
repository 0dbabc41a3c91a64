#include "game/system/numbers/checksum.h"

#include <gtest/gtest.h>

#include "game/system/memory/heap.h"
#include "os/os_arena.h"
#include "support/fork_run.h"

#include <vector>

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

// The CRC taken bit by bit, as the polynomial defines it.
u16 BitwiseCrc16(const u8 *bytes, size_t length)
{
    u16 crc = 0xFFFF;
    for (size_t i = 0; i < length; i++) {
        crc = static_cast<u16>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; bit++) {
            crc = static_cast<u16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// Every length around the eight bytes a step takes, from every alignment.
TEST(Checksum, Crc16AgreesWithTheBitwiseCrcAtEveryLengthAndAlignment)
{
    std::vector<u8> bytes(300);
    u32 state = 12345;
    for (u8 &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<u8>(state >> 23);
    }
    test::ChildResult child = test::ForkRun([&bytes] {
        OS_InitArena();
        Heap_InitBaseHeaps();
        Crc16_InitTable(HEAP_ID_SYSTEM);
        for (size_t start = 0; start < 8; start++) {
            for (size_t length = 0; length + start <= bytes.size(); length += length < 40 ? 1 : 37) {
                if (Crc16_Compute(bytes.data() + start, static_cast<u32>(length))
                    != BitwiseCrc16(bytes.data() + start, length)) {
                    return 1;
                }
            }
        }
        return 0;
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
