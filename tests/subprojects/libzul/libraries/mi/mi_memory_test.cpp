#include "mi/mi_memory.h"

#include "mi/mi_dma.h"
#include "mi/mi_size_guard.h"
#include "support/fork_run.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(MiMemoryTest, Clear32WritesWholeWords)
{
    u32 words[3] = { 0, 0, 0xDEADBEEF };
    MIi_CpuClear32(0x12345678, words, 8);
    EXPECT_EQ(words[0], 0x12345678u);
    EXPECT_EQ(words[1], 0x12345678u);
    EXPECT_EQ(words[2], 0xDEADBEEFu);
}

TEST(MiMemoryTest, Clear16DropsTheOddByteAndCountsUnits)
{
    u8 bytes[6];
    std::memset(bytes, 0xEE, sizeof bytes);
    EXPECT_EQ(MIi_CpuClear16(0xABCD, bytes, 5), 2u);
    const u8 expected[6] = { 0xCD, 0xAB, 0xCD, 0xAB, 0xEE, 0xEE };
    EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
}

TEST(MiMemoryTest, Fill8UsesTheLowByte)
{
    u8 bytes[4] = {};
    MI_CpuFill8(bytes, 0x1234, 3);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[2], 0x34);
    EXPECT_EQ(bytes[3], 0);
}

TEST(MiMemoryTest, CopiesMoveEveryByteIncludingTheRemainder)
{
    using Copy = void (*)(const void *, void *, u32);
    for (Copy copy : { MI_CpuCopy8, MIi_CpuCopy16, MIi_CpuCopy32, MIi_CpuCopyFast }) {
        u8 source[7] = { 1, 2, 3, 4, 5, 6, 7 };
        u8 destination[8] = {};
        copy(source, destination, 7);
        EXPECT_EQ(std::memcmp(source, destination, 7), 0);
        EXPECT_EQ(destination[7], 0);
    }
}

TEST(MiMemoryTest, Send32LeavesThePortHoldingTheLastUnit)
{
    u32 source[15];
    for (u32 i = 0; i < 15; i++) {
        source[i] = 0x100 + i;
    }
    u32 port[2] = { 0, 0xCAFE };
    MIi_CpuSend32(source, port, 60);
    EXPECT_EQ(port[0], 0x10Eu);
    EXPECT_EQ(port[1], 0xCAFEu);
}

TEST(MiMemoryTest, FixedSizeHelpers)
{
    u8 source[128], destination[130];
    for (int i = 0; i < 128; i++) {
        source[i] = static_cast<u8>(i + 1);
    }
    std::memset(destination, 0, sizeof destination);
    MI_Copy36B(source, destination);
    EXPECT_EQ(destination[35], 36);
    EXPECT_EQ(destination[36], 0);
    MI_Copy128B(source, destination);
    EXPECT_EQ(destination[127], 128);
    EXPECT_EQ(destination[128], 0);
    MI_Zero36B(destination);
    EXPECT_EQ(destination[35], 0);
    EXPECT_EQ(destination[36], 37);
}

// Each guarded operation, run on buffers one byte over the limit.
struct Guarded {
    const char *name;
    const char *file;
    int line;
    std::function<void(u8 *source, u8 *destination, u32 size)> call;
};

const char *const kMemory = "../subprojects/libzul/libraries/mi/src/mi_memory";
const char *const kDma = "../subprojects/libzul/libraries/mi/src/mi_dma";

void NoCallback(void *argument)
{
    ++*static_cast<int *>(argument);
}

int sAsyncCalls;

const std::vector<Guarded> &GuardedOperations()
{
    static const std::vector<Guarded> operations = {
        { "MI_CpuCopy8", kMemory, 62, [](u8 *s, u8 *d, u32 n) { MI_CpuCopy8(s, d, n); } },
        { "MI_CpuFill8", kMemory, 68, [](u8 *, u8 *d, u32 n) { MI_CpuFill8(d, 0x5A, n); } },
        { "MIi_CpuClear16", kMemory, 76, [](u8 *, u8 *d, u32 n) { EXPECT_EQ(MIi_CpuClear16(0x5A5A, d, n), 0u); } },
        { "MIi_CpuCopy16", kMemory, 89, [](u8 *s, u8 *d, u32 n) { MIi_CpuCopy16(s, d, n); } },
        { "MIi_CpuClear32", kMemory, 100, [](u8 *, u8 *d, u32 n) { MIi_CpuClear32(0x5A5A5A5A, d, n); } },
        { "MIi_CpuCopy32", kMemory, 106, [](u8 *s, u8 *d, u32 n) { MIi_CpuCopy32(s, d, n); } },
        { "MIi_CpuSend32", kMemory, 122, [](u8 *s, u8 *d, u32 n) { MIi_CpuSend32(s, d, n); } },
        { "MIi_CpuCopyFast", kMemory, 128, [](u8 *s, u8 *d, u32 n) { MIi_CpuCopyFast(s, d, n); } },
        { "MI_DmaFill32", kDma, 229, [](u8 *, u8 *d, u32 n) { MI_DmaFill32(0, d, 0x5A5A5A5A, n); } },
        { "MI_DmaCopy32", kDma, 273, [](u8 *s, u8 *d, u32 n) { MI_DmaCopy32(1, s, d, n); } },
        { "MI_DmaSend32", kDma, 316, [](u8 *s, u8 *d, u32 n) { MI_DmaSend32(2, s, d, n); } },
        { "MI_DmaCopy16", kDma, 403, [](u8 *s, u8 *d, u32 n) { MI_DmaCopy16(3, s, d, n); } },
        { "MI_DmaSend16", kDma, 446, [](u8 *s, u8 *d, u32 n) { MI_DmaSend16(0, s, d, n); } },
        { "MI_DmaCopy32Async", kDma, 515,
            [](u8 *s, u8 *d, u32 n) { MI_DmaCopy32Async(1, s, d, n, NoCallback, &sAsyncCalls); } },
        { "MI_DmaSend32Async", kDma, 555,
            [](u8 *s, u8 *d, u32 n) { MI_DmaSend32Async(1, s, d, n, NoCallback, &sAsyncCalls); } },
        { "MI_DmaCopy16Async", kDma, 634,
            [](u8 *s, u8 *d, u32 n) { MI_DmaCopy16Async(1, s, d, n, NoCallback, &sAsyncCalls); } },
        { "MI_DmaSend16Async", kDma, 674,
            [](u8 *s, u8 *d, u32 n) { MI_DmaSend16Async(1, s, d, n, NoCallback, &sAsyncCalls); } },
    };
    return operations;
}

TEST(MiSizeGuardTest, OversizedOperationsAreReportedAndRefused)
{
    constexpr u32 kSize = MI_SIZE_LIMIT + 1;
    for (const Guarded &op : GuardedOperations()) {
        // A refused asynchronous form still calls back once, so no caller waits for ever.
        const int callbacks = std::string(op.name).ends_with("Async") ? 1 : 0;
        test::ChildResult child = test::ForkRun([&] {
            std::signal(SIGTRAP, SIG_IGN);
            std::vector<u8> source(kSize, 0xA5);
            std::vector<u8> destination(kSize, 0);
            sAsyncCalls = 0;
            op.call(source.data(), destination.data(), kSize);
            for (u8 byte : destination) {
                if (byte != 0) {
                    return 2;
                }
            }
            return sAsyncCalls == callbacks ? 0 : 3;
        });
        ASSERT_TRUE(child.exited) << op.name;
        EXPECT_NE(child.exitCode, 2) << op.name << " carried out the oversized operation";
        EXPECT_NE(child.exitCode, 3) << op.name << " called back " << (callbacks ? "not once" : "at all");
        EXPECT_EQ(child.exitCode, 0) << op.name;
        std::string header = "[SIM ASSERTION FAILED] " + std::string(op.file) + ":" + std::to_string(op.line) + "\n";
        std::string message = "Attempt to call " + std::string(op.name) + " with a size of 8126464 bytes, which is"
            + " larger than the QZ memory.\n";
        EXPECT_EQ(child.output, header + message) << op.name;
    }
}

TEST(MiSizeGuardTest, AssertionTrapsWhenNothingCatchesIt)
{
    test::ChildResult child = test::ForkRun([] {
        u8 byte = 0;
        MI_CpuFill8(&byte, 0, MI_SIZE_LIMIT + 1);
        return 0;
    });
    EXPECT_FALSE(child.exited);
    EXPECT_EQ(child.signal, SIGTRAP);
}

TEST(MiSizeGuardTest, LimitItselfIsAllowedAndUnguardedFillsRun)
{
    test::ChildResult child = test::ForkRun([] {
        std::vector<u8> buffer(MI_SIZE_LIMIT + 1, 0);
        MI_CpuFill8(buffer.data(), 0x11, MI_SIZE_LIMIT);
        if (buffer[MI_SIZE_LIMIT - 1] != 0x11 || buffer[MI_SIZE_LIMIT] != 0) {
            return 2;
        }
        MI_DmaFill16(0, buffer.data(), 0x2222, MI_SIZE_LIMIT + 1);
        return buffer[MI_SIZE_LIMIT] == 0x22 ? 0 : 3;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "");
}

} // namespace
