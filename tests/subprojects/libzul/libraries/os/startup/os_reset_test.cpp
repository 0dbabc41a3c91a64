/*
 * Tests the system reset and its acknowledgement flag, each in a forked child because one replaces
 * the running program and the other changes process-wide state.
 */
#include "os/startup/os_reset.h"

#include "os/startup/os_init.h"
#include "sim/sim_boot.h"
#include "sim/sim_pxi.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(OsReset, ResetSystemReExecutesTheProgramWithoutItsOptions)
{
    test::TempDir dir;
    std::string probe = dir.file("argv.txt");
    test::ChildResult result = test::ForkRun([&]() -> int {
        // The test program's own arguments (its test filter) must not reach the new run.
        SIM_BootFiles("zul-reset-probe");
        PXI_InitRings();
        // Set before the reset, so the re-executed program finds the path in its environment and
        // writes its arguments there. The parent then reads the file and expects the program name
        // alone.
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        OS_ResetSystem(1);
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(test::ReadFile(probe), "zul-reset-probe\n");
}

TEST(OsReset, AcknowledgementSetsTheFlag)
{
    test::ChildResult result = test::ForkRun([] {
        EXPECT_EQ(OS_IsResetAcknowledged(), 0);
        OS_ResetPxiCallback(OS_RESET_PXI_TAG, 0x1000, 0);
        EXPECT_EQ(OS_IsResetAcknowledged(), 1);
        return testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

} // namespace
