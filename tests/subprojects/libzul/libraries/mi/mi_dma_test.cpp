/*
 * Checks the simulated DMA calls, which copy, fill or send at once and run the completion callback
 * before they return. Sizes are in bytes, whatever the unit of the transfer. The tests observe the
 * callback through a Completion passed as its argument, and read the interrupt settings and
 * channel images that the calls leave behind.
 */
#include "mi/mi_dma.h"

#include "os/os_irq.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Counts callbacks and, when watch is set, keeps the byte that watch pointed to at the time of the
// call.
struct Completion {
    int calls = 0;
    u8 seen = 0;
    const u8 *watch = nullptr;
};

void Complete(void *argument)
{
    Completion *completion = static_cast<Completion *>(argument);
    completion->calls++;
    if (completion->watch != nullptr) {
        completion->seen = *completion->watch;
    }
}

TEST(MiDmaTest, ZeroSizeAsyncCallsBackAndCopiesNothing)
{
    u8 source[4] = { 1, 2, 3, 4 };
    u8 destination[4] = {};
    Completion completion;
    MI_DmaCopy32Async(1, source, destination, 0, Complete, &completion);
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(destination[0], 0);
    MI_DmaCopy32Async(1, source, destination, 0, nullptr, nullptr);
}

TEST(MiDmaTest, AsyncCompletesBeforeCallingBackAndRegistersTheCallback)
{
    OS_SetIrqMask(0);
    u8 source[8] = { 9, 8, 7, 6, 5, 4, 3, 2 };
    u8 destination[8] = {};
    Completion completion;
    // Watches the last byte to be copied: seeing 2 in the callback proves that the copy had
    // already finished.
    completion.watch = &destination[7];
    MI_DmaCopy16Async(3, source, destination, 8, Complete, &completion);
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.seen, 2);
    EXPECT_EQ(std::memcmp(source, destination, 8), 0);
    EXPECT_EQ(OS_GetIrqHandler(OS_IRQ_DMA3), reinterpret_cast<OsIrqHandler>(Complete));
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_DMA3, OS_IRQ_DMA3);
}

// With either end null the copy is skipped, but the async forms still call back, so a waiting
// caller is not left hanging.
TEST(MiDmaTest, ACopyWithANullEndCopiesNothingAndStillCompletes)
{
    const u8 source[4] = { 1, 2, 3, 4 };
    u8 destination[4] = {};
    MI_DmaCopy32(0, nullptr, destination, 4);
    MI_DmaCopy16(0, source, nullptr, 4);
    MI_StartHBlankCopy32(0, nullptr, destination, 4);
    MI_StartHBlankCopy16(0, source, nullptr, 4);
    Completion completion;
    MI_DmaCopy32Async(1, nullptr, destination, 4, Complete, &completion);
    MI_DmaCopy16Async(1, source, nullptr, 4, Complete, &completion);
    EXPECT_EQ(completion.calls, 2);
    EXPECT_EQ(std::memcmp(destination, "\0\0\0\0", 4), 0);
}

TEST(MiDmaTest, FillsAndSendsWorkInTheirUnits)
{
    u16 halves[4] = { 0, 0, 0, 0xFFFF };
    // Seven bytes hold three whole halfwords; the odd byte is dropped and halves[3] stays
    // untouched.
    MI_DmaFill16(0, halves, 0xBEEF, 7);
    EXPECT_EQ(halves[2], 0xBEEF);
    EXPECT_EQ(halves[3], 0xFFFF);

    u32 words[3] = {};
    Completion completion;
    MI_DmaFill32Async(2, words, 0x01020304, 8, Complete, &completion);
    EXPECT_EQ(words[1], 0x01020304u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(completion.calls, 1);

    const u16 stream[3] = { 0x11, 0x22, 0x33 };
    u16 port[2] = { 0, 0x77 };
    // A send keeps its destination fixed, so the three values all go to port[0] and the last one,
    // 0x33, remains.
    MI_DmaSend16(1, stream, port, 6);
    EXPECT_EQ(port[0], 0x33);
    EXPECT_EQ(port[1], 0x77);
}

TEST(MiDmaTest, StopClearsTheControlImage)
{
    MiDmaImage *image = MI_GetDmaImage(2);
    image->control = 0xFFFFFFFF;
    MI_StopDma(2);
    // Bit 31 and the bits of 0x3A000000 are cleared and the rest kept, which gives 0x45FFFFFF.
    EXPECT_EQ(image->control, 0xFFFFFFFFu & ~0x80000000u & ~0x3A000000u);

    MI_GetDmaImage(0)->source = 5;
    MI_StopDma(0);
    EXPECT_EQ(MI_GetDmaImage(0)->source, 0u);
    // Channel 0 ends with a fixed control word that has bit 31 set, so that bit does not tell
    // whether it was stopped.
    EXPECT_EQ(MI_GetDmaImage(0)->control, 0x81400001u);

    // Channels run from 0 to 3; stopping 4 does nothing, and its image is null.
    MI_StopDma(4);
    EXPECT_EQ(MI_GetDmaImage(4), nullptr);
}

} // namespace
