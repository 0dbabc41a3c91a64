/*
 * Launches a data file in a forked child and judges from the exit code, the output and the probe
 * file that the program was restarted instead of the call returning.
 */
#include "game/system/frame/system.h"

#include "sim/sim_boot.h"
#include "sim/sim_pxi.h"
#include "support/archive_builder.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(SystemLaunch, AFileThatOpensResetsTheSystemAndNeverReturns)
{
    test::TempDir dir;
    test::WriteDataFile("data/eoo.dat", std::vector<u8>(1234, 7));
    std::string probe = dir.file("argv.txt");
    test::ChildResult child = test::ForkRun([&]() -> int {
        SIM_BootFiles("zul-launch-probe");
        PXI_InitRings();
        setenv(test::kArgvProbeVariable, probe.c_str(), 1);
        s32 result = System_LaunchFileAndReset("data/eoo.dat");
        std::printf("returned %d\n", result);
        // Reached only if the launch comes back, so 3 stays distinct from the 0 expected of the
        // restarted program.
        return 3;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("returned"), std::string::npos) << child.output;
    // The restarted program is this one, without the test program's arguments.
    EXPECT_EQ(test::ReadFile(probe), "zul-launch-probe\n");
}

} // namespace
