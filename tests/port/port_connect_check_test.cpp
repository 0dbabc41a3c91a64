// The debug panel's check of the connect and account fronts over the
// emulated radio against the local online service: its connection-test
// page and its authentication service behind the SSL front (ports
// 43714-43719), and the Online window showing the check's line.
#include "port/port_connect_check.h"

#include "base/hlx_settings.h"
#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "online_window_shot.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Both tests expect this same line, once in the child's output and once before the window is
// drawn, so a change in its wording is made here.
constexpr const char *kConnected = "Connect: ZovID kind 0 level 2, test passed, account 20001, locator dls.local";

// The SSL front listens on authSecure and passes on to auth; the test page is plain HTTP. Each
// test takes three ports of its own, so the two can run at the same time.
struct Ports {
    u16 testPage;
    u16 auth;
    u16 authSecure;
};

// A console with stored setting 1 and no account yet, read as at start-up.
bool PrepareConsole()
{
    test::FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0, 0x5678, 12, 3 });
    // The image has to be written before the settings are reset and checked, since the check is
    // what reads it.
    image.Write();
    HLXi_ResetSettingsForTests();
    // Static storage keeps the buffer valid after this function returns.
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    // A failed check stops the preparation before the inter-processor link is started. The forked
    // test then exits with 3, the window test's callback returns false.
    if (HLX_CheckConnectionSettings(work) != 0) {
        return false;
    }
    SIM_StartInterProcessor();
    return true;
}

std::vector<std::string> ServiceArgs(const Ports &p, const ssltest::ServiceFiles &files)
{
    // The pair after --https reads front=target: for the first test it is 43716=43715.
    return { "--conntest", std::to_string(p.testPage), "--auth", std::to_string(p.auth), "--https",
        std::to_string(p.authSecure) + "=" + std::to_string(p.auth), "--https-chain", files.chain, "--https-key",
        files.key };
}

std::string OnlineKeys(const Ports &p, const ssltest::ServiceFiles &files)
{
    // Gives the window test the same four settings that Configure stores directly in the options,
    // here as ini lines. A new setting has to go into both.
    return "LocalAddress=127.0.0.1\nAnchors=" + files.anchors + "\nAuthUrl=https://127.0.0.1:"
        + std::to_string(p.authSecure) + "/ac\nConnTestUrl=http://127.0.0.1:" + std::to_string(p.testPage)
        + "/conntest\n";
}

void Configure(const Ports &p, const ssltest::ServiceFiles &files)
{
    // Called inside the forked child, so these options vanish with it and the next case starts
    // from the parent's untouched ones.
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
    std::snprintf(SIM_GetOptions()->onlineAuthUrl, sizeof SIM_GetOptions()->onlineAuthUrl,
        "https://127.0.0.1:%u/ac", p.authSecure);
    std::snprintf(SIM_GetOptions()->onlineConnTestUrl, sizeof SIM_GetOptions()->onlineConnTestUrl,
        "http://127.0.0.1:%u/conntest", p.testPage);
}

TEST(PortConnectCheck, SaysHowFarTheFrontsGot)
{
    struct Case {
        bool service;
        const char *line;
    };
    const Case cases[] = {
        { true, kConnected },
        // The test page unreachable: the first failure's code once the
        // fallback search has found nothing.
        { false, "Connect: access point failed, class 5, code -52201" },
    };
    const Ports ports { 43714, 43715, 43716 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
        // Declared inside the loop, so the first case's service is gone before the second case
        // runs. That case needs port 43714 to have no listener.
        std::optional<test::OnlineService> service;
        if (c.service) {
            // The child is forked only after the service reports ready; otherwise the check could
            // knock before the port is open and fail for the wrong reason.
            service.emplace(ServiceArgs(ports, files));
            ASSERT_TRUE(service->Ready());
        }
        test::ChildResult r = test::ForkRun([&] {
            Configure(ports, files);
            if (!PrepareConsole()) {
                return 3;
            }
            // The brackets fence the line in. The search below includes the closing one, so text
            // added at the end of the line fails the test too.
            std::printf("LINE[%s]\n", PortConnectCheck_Run().c_str());
            return 0;
        }, 90);
        // An exit code of 3 here means the console could not be prepared and the check itself did
        // not run.
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find("LINE[" + std::string(c.line) + "]"), std::string::npos) << r.output;
    }
}

TEST(PortConnectCheck, TheOnlineWindowShowsTheConnectLine)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_connect_line_640x200.png");
    test::TempDir dir;
    const Ports ports { 43717, 43718, 43719 };
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(ports, files));
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, OnlineKeys(ports, files), [] {
        if (!PrepareConsole()) {
            return false;
        }
        const std::string line = PortConnectCheck_Run();
        // The text is compared before the picture is taken, so a failed connection shows up as a
        // readable line and not just as a differing image.
        if (line != kConnected) {
            std::printf("line: %s\n", line.c_str());
            return false;
        }
        PortDebug_SetConnectLine(line);
        return true;
    }, 640);
    ASSERT_TRUE(child.exited) << child.output;
    // A missing display, exit code 2, skips the test; any other non-zero code fails it below.
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
