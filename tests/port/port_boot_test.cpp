// The program's first start-up steps in a working directory: the host's
// files, then the port's options.
#include "port/port_config.h"
#include "sim/sim_boot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(SimBoot, EmptyDirectoryGetsLogAndBothOptionFiles)
{
    // The boot steps use bare file names, so the temporary directory has to be in place before
    // they run.
    test::TempDir dir;
    SIM_BootFiles("zul");
    PortConfig_Init();
    ASSERT_TRUE(test::FileExists("DbgLog.txt"));
    EXPECT_EQ(test::ReadFile("DbgLog.txt"), "");
    // Only the LAN section is looked for here, while the port's file below is compared whole: a
    // new port option or a changed default means editing this test.
    EXPECT_NE(test::ReadFile("sim_config.ini").find("[LAN]\nServerIp=127.0.0.1\n\n"), std::string::npos);
    EXPECT_EQ(test::ReadFile("sim_config_prj.ini"),
        "[General]\n60Fps=true\n60FpsSpeedFix=true\nEnableAsserts=false\nBreakDebuggerOnAssert=false\n"
        "\n[Cheats]\nWalkThroughWalls=false\nDisableRandomEncounters=false\nRunFromTrainerBattles=false\n");
}

TEST(SimBoot, SecondBootLeavesReadableFilesAlone)
{
    test::TempDir dir;
    const std::string options = "[General]\nMasterVolume=999\n; a comment\n";
    const std::string port = "[General]\n60Fps=TRUE\n";
    test::WriteFile("sim_config.ini", options);
    test::WriteFile("sim_config_prj.ini", port);
    test::WriteFile("DbgLog.txt", "old lines\n");
    SIM_BootFiles("zul");
    PortConfig_Init();
    // Both option files must come back byte for byte, even though the port's one holds just one of
    // its seven keys. The log is the file a boot empties.
    EXPECT_EQ(test::ReadFile("sim_config.ini"), options);
    EXPECT_EQ(test::ReadFile("sim_config_prj.ini"), port);
    EXPECT_EQ(test::ReadFile("DbgLog.txt"), "");
    EXPECT_EQ(SIM_GetOptions()->masterVolume, 127); // 999 is 0xE7 as a byte
    // TRUE in capitals is found but counts as false, while the absent 60FpsSpeedFix keeps its
    // default of 1.
    EXPECT_EQ(PortConfig_Get()->fps60, 0);
    EXPECT_EQ(PortConfig_Get()->fps60SpeedFix, 1);
}

} // namespace
