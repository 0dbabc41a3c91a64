/*
 * Runs the whole OS start-up in a forked child, so that the process-wide state it sets up stays
 * out of the test program. A hook records the name of each step, and the list is compared with the
 * required order.
 */
#include "os/startup/os_init.h"

#include "os/os_arena.h"
#include "os/os_exception.h"
#include "os/startup/os_reset.h"
#include "pm/pm.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OsInit, RunsItsModulesInOrder)
{
    test::ChildResult result = test::ForkRun([] {
        PXI_InitRings();
        // Static, so that the hook lambda can reach it without a capture.
        static std::vector<std::string> steps;
        // Installed beforehand so that the null check after OS_Init proves start-up clears it.
        OS_SetUserExceptionHandler([](u32, void *) {}, &steps);
        OS_SetInitStepHook([](const char *step) { steps.push_back(step); });
        OS_Init();
        EXPECT_EQ(steps,
            (std::vector<std::string> { "OS_InitArena", "PXI_Init", "OS_InitLock", "OS_InitArenaEx", "OS_InitIrqTable",
                "OS_InitIrqStack", "OS_InitException", "MI_Init", "OS_InitVAlarm", "OS_InitVramExclusive",
                "OS_InitThread", "OS_InitReset", "OS_InitLibraries", "OS_InitFinish" }));
        EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAIN), OS_GetInitArenaLo(OS_ARENA_MAIN));
        EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAINEX), nullptr);
        EXPECT_EQ(OS_GetUserExceptionHandler(), nullptr);
        EXPECT_EQ(PXI_GetMainCallback(OS_RESET_PXI_TAG), &OS_ResetPxiCallback);
        EXPECT_EQ(PXI_GetMainCallback(PM_PXI_TAG), &PM_PxiCallback);
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

} // namespace
