// The debug panel's access-point check over the emulated radio, with the
// connection test against the local online service's test page (ports
// 43648-43649), and the Online window showing what it joined.
#include "port/port_ap_check.h"

#include "base/hlx_settings.h"
#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "online_window_shot.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// One port per case: ctest runs them side by side.
constexpr const char *kTestPage = "http://127.0.0.1:43648/conntest";
constexpr const char *kShownTestPage = "http://127.0.0.1:43649/conntest";

// firmware.bin with stored setting 1 and an account, read as at start-up.
bool PrepareConsole()
{
    test::FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0x1234, 0x5678, 12, 3 });
    image.Write();
    HLXi_ResetSettingsForTests();
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    if (HLX_CheckConnectionSettings(work) != 0) {
        return false;
    }
    SIM_StartInterProcessor();
    return true;
}

TEST(PortApCheck, SaysWhereItEnded)
{
    struct Case {
        bool service;
        const char *first;
    };
    const Case cases[] = {
        { true, "LINE[Access point: connected, state 16, status 5]" },
        { false, "LINE[Access point: failed, state 18, status -52201]" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        std::optional<test::OnlineService> service;
        if (c.service) {
            service.emplace(std::vector<std::string> { "--conntest", "43648" });
            ASSERT_TRUE(service->Ready());
        }
        test::ChildResult r = test::ForkRun([] {
            std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
            std::strcpy(SIM_GetOptions()->onlineConnTestUrl, kTestPage);
            if (!PrepareConsole()) {
                return 3;
            }
            const PortApResult result = PortApCheck_Run();
            for (const std::string &line : PortApCheck_Lines(result)) {
                std::printf("LINE[%s]\n", line.c_str());
            }
            return result.tornDown ? 0 : 4;
        }, 60);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(c.first), std::string::npos) << r.output;
        if (c.service) {
            EXPECT_NE(r.output.find("LINE[  ZovID  00:00:00:00:00:00  channel 1  level 25  setting 1]"),
                std::string::npos) << r.output;
            EXPECT_NE(r.output.find("LINE[  Address 127.0.0.1]"), std::string::npos) << r.output;
        }
    }
}

// The Online window after a real check: its first lines give the state and
// status reached, the access point joined and the console's address.
TEST(PortApCheck, TheOnlineWindowShowsTheJoinedAccessPoint)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_access_point_512x200.png");
    test::TempDir dir;
    test::OnlineService service({ "--conntest", "43649" });
    ASSERT_TRUE(service.Ready());
    const std::string online = "LocalAddress=127.0.0.1\nConnTestUrl=" + std::string(kShownTestPage) + "\n";
    test::ChildResult child = porttest::ShootOnlineWindow(golden, online, [] {
        if (!PrepareConsole()) {
            return false;
        }
        const PortApResult result = PortApCheck_Run();
        if (result.outcome != 1 || !result.tornDown) {
            std::printf("check: %s\n", PortApCheck_Lines(result)[0].c_str());
            return false;
        }
        PortDebug_SetAccessPointLines(PortApCheck_Lines(result));
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
