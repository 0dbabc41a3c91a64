/*
 * Checks the system layer: the blanking callbacks, the inhibit masks, the interrupt handlers, and
 * start-up of the system and video memory. The callback tests call the handlers directly, so no
 * real interrupt is needed, and read the result from a shared call log or a counter. Tests that
 * rebuild global state run in a forked child, which leaves the parent's heaps, lists and registers
 * as they were.
 */
#include "game/system/frame/system.h"

#include "game/system/frame/top_screen.h"
#include "game/system/memory/sys_task.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int> sCalls;

void RecordOne(void *data)
{
    sCalls.push_back(1);
}

void RecordTwo(void *data)
{
    sCalls.push_back(2);
}

class SystemCallbacks : public testing::Test {
protected:
    void SetUp() override
    {
        sCalls.clear();
        HBlank_ClearCallback();
        VBlank_SetCallback(nullptr, nullptr);
    }

    void TearDown() override
    {
        HBlank_ClearCallback();
    }
};

TEST_F(SystemCallbacks, ASecondHBlankCallbackIsRefusedAndTheFirstKept)
{
    EXPECT_EQ(HBlank_SetCallback(RecordOne, nullptr), 1);
    EXPECT_NE(OS_GetIrqMask() & OS_IRQ_HBLANK, 0u);
    EXPECT_NE(DisplayRegisters.dispstat & DISPSTAT_HBLANK_IRQ, 0);
    // The slot holds one callback, so the second gets 0 and the handler below still runs only
    // RecordOne.
    EXPECT_EQ(HBlank_SetCallback(RecordTwo, nullptr), 0);
    System_HBlankHandler();
    EXPECT_EQ(sCalls, std::vector<int>({ 1 }));
}

TEST_F(SystemCallbacks, ANullHBlankCallbackClearsItAndTurnsTheInterruptOff)
{
    HBlank_SetCallback(RecordOne, nullptr);
    // Null is accepted while a callback is installed, unlike a second callback, so it is a way to
    // free the slot for RecordTwo below.
    EXPECT_EQ(HBlank_SetCallback(nullptr, nullptr), 1);
    EXPECT_EQ(OS_GetIrqMask() & OS_IRQ_HBLANK, 0u);
    EXPECT_EQ(DisplayRegisters.dispstat & DISPSTAT_HBLANK_IRQ, 0);
    System_HBlankHandler();
    EXPECT_TRUE(sCalls.empty());
    EXPECT_EQ(HBlank_SetCallback(RecordTwo, nullptr), 1);
    System_HBlankHandler();
    EXPECT_EQ(sCalls, std::vector<int>({ 2 }));
}

TEST_F(SystemCallbacks, TheVBlankCallbackGetsItsData)
{
    int value = 0;
    VBlank_SetCallback([](void *data) { ++*static_cast<int *>(data); }, &value);
    VBlank_RunCallback();
    VBlank_RunCallback();
    EXPECT_EQ(value, 2);
    // The callback holds a pointer to a local variable and TearDown clears only the HBlank side,
    // so it has to be removed before this test returns.
    VBlank_SetCallback(nullptr, nullptr);
    VBlank_RunCallback();
    EXPECT_EQ(value, 2);
}

TEST(SystemMasks, InhibitAndAllowSetAndClearBits)
{
    // Clears bits an earlier test may have left. The calls then return the new mask: 1, then 1 | 4
    // = 5, and allowing 1 leaves 4.
    System_AllowSoftReset(0xFF);
    EXPECT_EQ(System_InhibitSoftReset(1), 1);
    EXPECT_EQ(System_InhibitSoftReset(4), 5);
    System_AllowSoftReset(1);
    EXPECT_EQ(System_GetSoftResetInhibitMask(), 4);
    System_AllowSoftReset(4);
    EXPECT_EQ(System_GetSoftResetInhibitMask(), 0);

    System_AllowSleep(0xFF);
    System_InhibitSleep(1);
    System_InhibitSleep(4);
    EXPECT_EQ(System_AllowSleep(1), 4);
    EXPECT_EQ(System_AllowSleep(4), 0);
}

TEST(SystemHandlers, TheGameVBlankHandlerRunsTheVBlankListAndCounts)
{
    test::ChildResult child = test::ForkRun([] {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        // Static, so that the task's lambda can reach it without a capture.
        static int runs;
        SysTask_CreateOnIrqList([](SysTask *, void *) { runs++; }, nullptr, 0);
        System_ClearVBlanksSinceWait();
        OS_ClearIrqCheckFlag(OS_IRQ_VBLANK);
        System_VBlankHandler();
        System_VBlankHandler();
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(System_GetVBlanksSinceWait(), 2u);
        EXPECT_NE(OS_GetIrqCheckFlag() & OS_IRQ_VBLANK, 0u);
        // Cleared again so that the flag seen below must come from the minimal handler, which
        // raises it without running the list or adding to the count.
        OS_ClearIrqCheckFlag(OS_IRQ_VBLANK);
        System_MinimalVBlankHandler();
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(System_GetVBlanksSinceWait(), 2u);
        EXPECT_NE(OS_GetIrqCheckFlag() & OS_IRQ_VBLANK, 0u);
        // Failures recorded in the child stay in its own memory, so they travel to the parent as
        // an exit code, with the messages in the captured output.
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST(SystemStartUp, InitInstallsTheHandlersListsAndDisplayState)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        PXI_InitRings();
        // A value other than 0, so that the last check proves System_Init resets it.
        System_SetTopScreen(1);
        System_Init();
        EXPECT_EQ(OS_GetIrqHandler(OS_IRQ_VBLANK), &System_VBlankHandler);
        EXPECT_EQ(OS_GetIrqMask() & (OS_IRQ_VBLANK | OS_IRQ_PXI_RECEIVE), u32 { OS_IRQ_VBLANK | OS_IRQ_PXI_RECEIVE });
        EXPECT_NE(DisplayRegisters.dispstat & DISPSTAT_VBLANK_IRQ, 0);
        // Requires all bits of the mask to be set and ignores the others.
        EXPECT_EQ(DisplayRegisters.powcnt & 0x820E, 0x820E);
        EXPECT_EQ(DisplayRegisters.main.dispcnt & DISPCNT_DISPLAY_MODE_MASK, 0u);
        EXPECT_EQ(DisplayRegisters.sub.dispcnt & 0x10000, 0u);
        EXPECT_NE(SysTask_GetMainList(), nullptr);
        EXPECT_NE(SysTask_GetIrqList(), nullptr);
        EXPECT_NE(SysTask_GetVBlankList(), nullptr);
        EXPECT_NE(SysTask_GetPrintList(), nullptr);
        EXPECT_EQ(System_GetFrameCounter(), 0u);
        EXPECT_EQ(System_GetTopScreen(), 0);
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST(SystemStartUp, InitVramHidesEveryObjectAndClearsPalettesAndBanks)
{
    test::ChildResult child = test::ForkRun([] {
        // Each image starts with a value other than the one expected afterwards: 0x5A where zeros
        // must appear, and 0 where the object memory must become 0xC0. An area that was skipped
        // therefore shows up.
        std::memset(BankImage, 0x5A, BANK_IMAGE_SIZE);
        std::memset(PaletteImage, 0x5A, PALETTE_IMAGE_SIZE);
        std::memset(MainOamImage, 0, OAM_IMAGE_SIZE);
        std::memset(SubOamImage, 0, OAM_IMAGE_SIZE);
        System_InitVram();
        auto all = [](const u8 *bytes, u32 size, u8 value) {
            for (u32 i = 0; i < size; i++) {
                if (bytes[i] != value) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(all(BankImage, BANK_IMAGE_SIZE, 0));
        EXPECT_TRUE(all(PaletteImage, PALETTE_IMAGE_SIZE, 0));
        EXPECT_TRUE(all(MainOamImage, OAM_IMAGE_SIZE, 0xC0));
        EXPECT_TRUE(all(SubOamImage, OAM_IMAGE_SIZE, 0xC0));
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
