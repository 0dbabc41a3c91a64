/*
 * Checks how the port's seven switches travel between a PortConfig and its ini file, and what
 * happens when the file is odd or out of reach. Loading is laid over defaults, so the tests set
 * those first and a key that is not found keeps its default. The cases that touch the file work in
 * a temporary directory, because PORT_CONFIG_PATH is relative. The last one goes through
 * PortConfig_Init in a child process, which leaves the shared configuration of this process alone.
 */
#include "port/port_config.h"

#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

PortConfig Loaded(const char *contents)
{
    test::WriteFile(PORT_CONFIG_PATH, contents);
    PortConfig config {};
    PortConfig_SetDefaults(&config);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(PortConfig_Load(&config), 1);
    return config;
}

TEST(PortConfig, WrittenFileReadsBackAllSevenValues)
{
    test::TempDir dir;
    // Bit i drives fields[i]: all off, all on, the even fields (0x55), the odd ones (0x2A), and
    // breakDebuggerOnAssert alone (0x08).
    const int patterns[] = { 0x00, 0x7F, 0x55, 0x2A, 0x08 };
    for (int bits : patterns) {
        PortConfig written {};
        s32 *fields[] = { &written.fps60, &written.fps60SpeedFix, &written.enableAsserts,
            &written.breakDebuggerOnAssert, &written.walkThroughWalls, &written.disableRandomEncounters,
            &written.runFromTrainerBattles };
        for (int i = 0; i < 7; i++) {
            *fields[i] = (bits >> i) & 1;
        }
        ASSERT_EQ(PortConfig_Write(&written), 1);
        PortConfig read {};
        // Starting from defaults exposes a key that was not written: with 0x00 a lost 60Fps would
        // read back as 1, with 0x7F a lost EnableAsserts as 0.
        PortConfig_SetDefaults(&read);
        ASSERT_EQ(PortConfig_Load(&read), 1);
        EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << bits;
    }
}

TEST(PortConfig, DefaultsSetEveryField)
{
    PortConfig config;
    // A field that the defaults skipped would keep 0x5A5A5A5A, which is neither 0 nor 1.
    std::memset(&config, 0x5A, sizeof config);
    PortConfig_SetDefaults(&config);
    const PortConfig expected { 1, 1, 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(&config, &expected, sizeof config), 0);
}

TEST(PortConfig, OnlyLowerCaseTrueIsTrueAndNamesAreExact)
{
    test::TempDir dir;
    PortConfig c = Loaded("[General]\n60Fps=TRUE\nenableasserts=true\nBreakDebuggerOnAssert=true\n"
                          "[cheats]\nWalkThroughWalls=true\n[Cheats]\nRunFromTrainerBattles=true\n");
    // The key was found, so its value replaces the default of 1. The misspelled enableasserts and
    // the [cheats] section are not found at all, and their fields stay at the default 0.
    EXPECT_EQ(c.fps60, 0);
    EXPECT_EQ(c.fps60SpeedFix, 1);
    EXPECT_EQ(c.enableAsserts, 0);
    EXPECT_EQ(c.breakDebuggerOnAssert, 1);
    EXPECT_EQ(c.walkThroughWalls, 0);
    EXPECT_EQ(c.runFromTrainerBattles, 1);
    EXPECT_EQ(c.disableRandomEncounters, 0);
}

TEST(PortConfig, ValuesThatAreNeitherWordAreReportedOnOneLine)
{
    test::TempDir dir;
    testing::internal::CaptureStdout();
    PortConfig c = Loaded("[General]\n60Fps=TRUE\nEnableAsserts=1\n60FpsSpeedFix=false\n"
                          "[Cheats]\nWalkThroughWalls=true\nRunFromTrainerBattles=\n[Other]\n60Fps=maybe\n");
    // The false given for 60FpsSpeedFix is a proper word and passes silently. The maybe under
    // [Other] is not reported either, since no switch is read from that section.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "./sim_config_prj.ini: 60Fps=TRUE is neither true nor false; read as false (default true)\n"
        "./sim_config_prj.ini: EnableAsserts=1 is neither true nor false; read as false (default false)\n"
        "./sim_config_prj.ini: RunFromTrainerBattles= is neither true nor false; read as false (default false)\n");
    EXPECT_EQ(c.fps60, 0);
    EXPECT_EQ(c.fps60SpeedFix, 0);
    EXPECT_EQ(c.walkThroughWalls, 1);
}

TEST(PortConfig, UnwritableFileIsReportedNotFatal)
{
    test::TempDir dir;
    // Unreadable and unwritable even for root: a link into a missing folder.
    ASSERT_EQ(symlink("missing/folder/file.ini", PORT_CONFIG_PATH), 0);
    test::ChildResult child = test::ForkRun([] {
        PortConfig_Init();
        // With nothing to read and nowhere to write, start-up still has to end with the defaults
        // in force, where 60Fps is 1.
        return PortConfig_Get()->fps60 == 1 ? 0 : 1;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.output.find("./sim_config_prj.ini"), std::string::npos);
}

} // namespace
