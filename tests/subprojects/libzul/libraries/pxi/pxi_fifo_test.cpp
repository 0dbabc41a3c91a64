/*
 * Tests the message FIFO's initialization and its limits, with each case in a forked child because
 * initialization takes effect once per process. The children return a different nonzero code for
 * each failed check, so the exit code tells which one stopped the run.
 */
#include "pxi/pxi_fifo.h"

#include "reg/reg_system_work.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

namespace {

// Only its identity matters.
void Recorded(u32, u64, u32)
{
}

TEST(PxiInitTest, ClearsTheGameSideOnlyAndOnlyOnce)
{
    test::ChildResult child = test::ForkRun([] {
        PXI_SetMainCallback(PXI_TAG_CLOCK, Recorded);
        PXI_SetSecondaryCallback(PXI_TAG_WIRELESS, Recorded);
        PXI_Init();
        if (PXI_GetMainCallback(PXI_TAG_CLOCK) != nullptr || OS_GetSystemWork()->pxiMainCallbackMask != 0) {
            return 2;
        }
        if (PXI_GetSecondaryCallback(PXI_TAG_WIRELESS) != Recorded) {
            return 3;
        }
        if (PXI_GetFifoControl() != PXI_FIFO_CONTROL_START || PXI_GetSyncImage() != 0) {
            return 4;
        }
        // Registered again after the first initialization. A second PXI_Init that still cleared
        // callbacks would drop it and give code 5.
        PXI_SetMainCallback(PXI_TAG_CLOCK, Recorded);
        PXI_Init();
        return PXI_GetMainCallback(PXI_TAG_CLOCK) == Recorded ? 0 : 5;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
}

TEST(PxiFifoTest, WritesUntilFullAndReadsNothing)
{
    test::ChildResult child = test::ForkRun([] {
        // Fills every slot, so the next write must report a full FIFO.
        for (int i = 0; i < PXI_FIFO_DEPTH; i++) {
            if (PXI_WriteFifo(static_cast<u32>(i)) != PXI_FIFO_OK) {
                return 2;
            }
        }
        if (PXI_WriteFifo(0) != PXI_FIFO_SEND_FULL) {
            return 3;
        }
        u32 word = 0;
        if (PXI_ReadFifo(&word) != PXI_FIFO_RECEIVE_EMPTY) {
            return 4;
        }
        // Must return even though the receive side is empty.
        PXI_FifoRecvHandler();
        return 0;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
}

} // namespace
