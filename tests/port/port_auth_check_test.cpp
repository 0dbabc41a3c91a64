// The debug panel's sign-in against the local authentication service
// (ports 43636-43637): the account created, logged in to, the service
// located, and the Online window showing the codes and the server date.
#include "port/port_auth_check.h"

#include "auth/hlx_auth.h"
#include "base/hlx_init.h"
#include "base/hlx_settings.h"
#include "online_window_shot.h"
#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr PortAuthCheck kCheck = { nullptr, "127.0.0.2", "127.0.0.3" };

// A console with a provisional user id only, as a first start leaves it.
bool NewConsole()
{
    test::FirmwareImage().SetIdentity({ 0, 0x2345, 7, 1 }).Write();
    HLXi_ResetSettingsForTests();
    alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
    HLX_Init(work);
    HLXi_AuthSetTimingsForTests(20, 2000);
    return HLX_HasProvisionalUserId() != 0 && HLX_HasAuthenticatedUserId() == 0;
}

std::string RunInChild(const std::string &url)
{
    test::ChildResult r = test::ForkRun([url] {
        test::TempDir dir;
        test::HostClock clock;
        clock.SetUtc(2027, 1, 2, 12, 0, 0);
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        std::strcpy(SIM_GetOptions()->onlineAuthUrl, url.c_str());
        if (!NewConsole()) {
            return 3;
        }
        std::printf("LINE[%s]\n", PortAuthCheck_Run(kCheck).c_str());
        return 0;
    }, 60);
    size_t at = r.output.find("LINE[");
    size_t end = r.output.find("]\n", at);
    return at == std::string::npos || end == std::string::npos ? r.output : r.output.substr(at + 5, end - at - 5);
}

TEST(PortAuthCheck, SignsInTwiceAndAsksTheLocator)
{
    test::OnlineService service({ "--auth", "43636", "--auth-reply", "*:date=Fri, 01 Jan 2027 10:30:00 GMT" });
    ASSERT_TRUE(service.Ready());
    EXPECT_EQ(RunInChild("http://127.0.0.1:43636/ac"),
        "Sign-in: 20002 then 20001, locator 3 (Y), server date 2027-01-01 10:30");
    // No service configured: nothing to resolve, four times.
    EXPECT_EQ(RunInChild(""), "Sign-in: -20100 (state 9), locator 4, no server date");
}

// The Online window after signing in over SSL 3.0: the service's SSL front
// (43637) before its authentication service (43636), its leaf made for the
// address, the configured anchors trusted.
TEST(PortAuthCheck, TheOnlineWindowShowsTheSignIn)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_sign_in_line_640x200.png");
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service({ "--auth", "43636", "--https", "43637=43636", "--https-chain", files.chain,
        "--https-key", files.key, "--auth-reply", "*:date=Fri, 01 Jan 2027 10:30:00 GMT" });
    ASSERT_TRUE(service.Ready());
    const std::string online = "LocalAddress=127.0.0.1\nAnchors=" + files.anchors
        + "\nAuthUrl=https://127.0.0.1:43637/ac\n";
    test::ChildResult child = porttest::ShootOnlineWindow(golden, online, [&] {
        static test::HostClock clock;
        clock.SetUtc(2027, 1, 2, 12, 0, 0);
        if (!NewConsole()) {
            return false;
        }
        const std::string line = PortAuthCheck_Run(kCheck);
        if (line != "Sign-in: 20002 then 20001, locator 3 (Y), server date 2027-01-01 10:30") {
            std::printf("line: %s\n", line.c_str());
            return false;
        }
        PortDebug_SetAuthLine(line);
        return true;
    }, 640);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
