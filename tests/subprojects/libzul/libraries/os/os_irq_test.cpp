/*
 * Drives the interrupt layer without a window and records which handlers run, in what order and on
 * which thread. A wait for VBlank calls the host frame hook; the fake hook runs the frame's
 * interrupts, and the handlers append letters to a shared string that the tests compare. Other
 * waits depend on check bits, which another thread may set. DMA and timer sources go through
 * callback records and a dispatch call instead of the frame. The fixture resets handlers, masks
 * and records before each test.
 */
#include "os/os_irq.h"

#include "os/os_thread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Trace of one test: brackets mark the start and end of a frame, and the letters between them the
// handlers that ran.
std::string sOrder;
int sFrames;
bool sOnMainThread;

void HBlank()
{
    sOrder += 'H';
}

void VBlank()
{
    sOrder += 'V';
    // On Linux the main thread's id equals the process id, so this tells whether the handler ran
    // there.
    sOnMainThread = gettid() == getpid();
}

void Other()
{
    sOrder += 'X';
}

// What the host frame does with the interrupts, without a window.
void FakeHostFrame()
{
    sFrames++;
    sOrder += '[';
    OS_RunHostFrameIrqs();
    sOrder += ']';
}

void Callback(void *argument)
{
    ++*static_cast<int *>(argument);
}

class OsIrqTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Rebuilds the table first, so that handlers set by an earlier test are gone before this
        // fixture's own two go in.
        OS_InitIrqTable();
        OS_SetHostFrameHook(FakeHostFrame);
        OS_SetIrqHandler(OS_IRQ_VBLANK, VBlank);
        OS_SetIrqHandler(OS_IRQ_HBLANK, HBlank);
        OS_ClearIrqCheckFlag(0xFFFFFFFF);
        OS_SetIrqMask(0);
        sOrder.clear();
        sFrames = 0;
        sOnMainThread = false;
    }
    // The hook is global and would otherwise stay in place for tests of other suites in the same
    // process.
    void TearDown() override { OS_SetHostFrameHook(nullptr); }
};

TEST_F(OsIrqTest, VBlankWaitRunsOneFrameWithHBlankThenVBlank)
{
    EXPECT_EQ(OS_WaitIrq(1, OS_IRQ_VBLANK), 1u);
    EXPECT_EQ(sFrames, 1);
    EXPECT_EQ(sOrder, "[HV]");
    EXPECT_TRUE(sOnMainThread);
    EXPECT_EQ(OS_GetIrqCheckFlag() & OS_IRQ_VBLANK, 1u);

    OS_WaitVBlank();
    EXPECT_EQ(sFrames, 2);
    EXPECT_EQ(sOrder, "[HV][HV]");
}

TEST_F(OsIrqTest, ClearFlagDoesNotChangeTheVBlankPath)
{
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
    // The check bit is already set, yet the wait still runs a full frame: for VBlank the bit does
    // not end the wait early.
    OS_WaitIrq(0, OS_IRQ_VBLANK);
    EXPECT_EQ(sFrames, 1);
    OS_WaitIrq(0, OS_IRQ_VBLANK);
    EXPECT_EQ(sFrames, 2);
}

TEST_F(OsIrqTest, FrameIgnoresTheEnableMaskAndOtherSources)
{
    OS_SetIrqHandler(OS_IRQ_VCOUNT | OS_IRQ_CARD, Other);
    // With every source masked off, HBlank and VBlank still run, while the handlers set for VCount
    // and card stay silent.
    OS_DisableIrqMask(0xFFFFFFFF);
    OS_WaitIrq(1, OS_IRQ_VBLANK);
    EXPECT_EQ(sOrder, "[HV]");
}

TEST_F(OsIrqTest, ReplacedVBlankHandlerRunsFromTheNextFrame)
{
    OS_WaitIrq(1, OS_IRQ_VBLANK);
    OS_SetIrqHandler(OS_IRQ_VBLANK, Other);
    OS_WaitIrq(1, OS_IRQ_VBLANK);
    EXPECT_EQ(sOrder, "[HV][HX]");
}

TEST_F(OsIrqTest, OtherMasksWaitForACheckBitFromAnyThread)
{
    std::thread setter([] {
        // The delay lets the main thread enter its wait, so the bit arrives while it is waiting.
        OS_Sleep(20);
        OS_SetIrqCheckFlag(OS_IRQ_CARD);
    });
    // Returns just the awaited bits that were set: DMA0 was also asked for but is absent from the
    // result.
    EXPECT_EQ(OS_WaitIrq(1, OS_IRQ_CARD | OS_IRQ_DMA0), OS_IRQ_CARD);
    setter.join();
    EXPECT_EQ(sFrames, 0);
}

TEST_F(OsIrqTest, DmaAndTimerBitsFillCallbackRecordsNotTheTable)
{
    OsIrqHandler before = OS_GetIrqHandler(1u << 8);
    // Bits 8 and 9 in one mask, so a single call fills two records.
    OS_SetIrqHandler(0x0300, Other);
    EXPECT_EQ(OS_GetIrqHandler(0x0100), Other);
    EXPECT_EQ(OS_GetIrqHandler(0x0200), Other);
    EXPECT_NE(before, Other);

    OS_SetIrqHandler(OS_IRQ_TIMER2, HBlank);
    EXPECT_EQ(OS_GetIrqHandler(OS_IRQ_TIMER2), HBlank);

    // Table entries 8 and 9 were never written: calling them does nothing.
    sOrder.clear();
    OS_CallIrqHandler(8);
    OS_CallIrqHandler(9);
    // Numbers outside the table, above it or negative, must be ignored and not used as an index.
    OS_CallIrqHandler(25);
    OS_CallIrqHandler(-1);
    EXPECT_EQ(sOrder, "");
}

TEST_F(OsIrqTest, BitsAboveTheTableAreIgnored)
{
    OS_SetIrqHandler(0x2000000, Other);
    // The handler set for bit 25 was stored nowhere. In a mixed mask that bit is skipped and the
    // lookup still finds the VBlank handler.
    EXPECT_EQ(OS_GetIrqHandler(0), nullptr);
    EXPECT_EQ(OS_GetIrqHandler(0x2000000), nullptr);
    EXPECT_EQ(OS_GetIrqHandler(OS_IRQ_VBLANK | 0x2000000), VBlank);
}

TEST_F(OsIrqTest, MaskUpdatesReturnTheOldMask)
{
    // Every update returns the mask from before the call. The mask goes 0, 1, 1, 0x41, 0x40 and
    // ends at 8.
    EXPECT_EQ(OS_EnableIrqMask(1), 0u);
    EXPECT_EQ(OS_EnableIrqMask(1), 1u);
    EXPECT_EQ(OS_EnableIrqMask(0x40), 1u);
    EXPECT_EQ(OS_DisableIrqMask(1), 0x41u);
    EXPECT_EQ(OS_SetIrqMask(0x8), 0x40u);
    EXPECT_EQ(OS_GetIrqMask(), 0x8u);

    OS_SetIrqRequest(0);
    EXPECT_EQ(OS_SetIrqRequest(0x1234), 0u);
    EXPECT_EQ(OS_GetIrqRequest(), 0x1234u);
}

TEST_F(OsIrqTest, MasterEnableSwapsItsValue)
{
    OS_RestoreIrq(1);
    EXPECT_EQ(OS_DisableIrq(), 1);
    EXPECT_EQ(OS_RestoreIrq(1), 0);
    EXPECT_EQ(OS_EnableIrq(), 1);
}

TEST_F(OsIrqTest, DmaCallbackRecordsWhetherItsSourceWasEnabled)
{
    int calls = 0;
    // Setting a callback also enables its source and remembers the earlier state of that source
    // for the dispatch.
    OS_SetDmaIrqCallback(2, Callback, &calls);
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_DMA2, OS_IRQ_DMA2);
    // The source was off before, so one dispatch turns it off again.
    OS_DispatchDmaTimerIrq(2, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_DMA2, 0u);
    EXPECT_EQ(OS_GetIrqCheckFlag() & OS_IRQ_DMA2, OS_IRQ_DMA2);
    // A callback is used up by one dispatch, so a second one calls nothing.
    OS_DispatchDmaTimerIrq(2, 0);
    EXPECT_EQ(calls, 1);

    OS_SetDmaIrqCallback(2, Callback, &calls);
    // The second call finds the source already enabled and records that, so the dispatch leaves it
    // on.
    OS_SetDmaIrqCallback(2, Callback, &calls);
    OS_DispatchDmaTimerIrq(2, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_DMA2, OS_IRQ_DMA2);

    // DMA channels run from 0 to 3 and dispatch numbers from 0 to 7, so both calls fall outside
    // and have no effect.
    OS_SetDmaIrqCallback(4, Callback, &calls);
    OS_DispatchDmaTimerIrq(8, 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(OsIrqTest, TimerCallbackKeepsItsSourceEnabled)
{
    int calls = 0;
    OS_SetTimerIrqCallback(1, Callback, &calls);
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_TIMER1, OS_IRQ_TIMER1);
    // Dispatch numbers 4 to 7 belong to the timers, which makes timer 1 number 5.
    OS_DispatchDmaTimerIrq(5, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_TIMER1, OS_IRQ_TIMER1);
    EXPECT_EQ(OS_GetIrqCheckFlag() & OS_IRQ_TIMER1, OS_IRQ_TIMER1);
}

} // namespace
