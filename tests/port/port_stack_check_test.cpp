// The debug panel's IP stack check against the local online service, and
// the line it gives when nothing answers.
#include "port/port_stack_check.h"

#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "online_window_shot.h"
#include "support/online_service.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace {

// Each case has ports and addresses of its own: they may run side by side.
constexpr PortStackCheck kCheck = { "service.test", 43416, "127.0.0.4", "127.0.0.5" };
constexpr PortStackCheck kFailing = { "service.test", 43415, "127.0.0.6", "127.0.0.7" };
constexpr PortStackCheck kShown = { "service.test", 43414, "127.0.0.8", "127.0.0.9" };

std::string RunInChild(const PortStackCheck &check)
{
    test::ChildResult r = test::ForkRun([check] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        std::printf("LINE[%s]\n", PortStackCheck_Run(check).c_str());
        return 0;
    }, 60);
    size_t at = r.output.find("LINE[");
    size_t end = r.output.find("]\n", at);
    return at == std::string::npos || end == std::string::npos ? r.output : r.output.substr(at + 5, end - at - 5);
}

TEST(PortStackCheck, ResolvesThenMakesTheRoundTrip)
{
    test::OnlineService service({ "--tcp", "43416", "--step", "recv:4", "--step", "send:pong", "--dns-on",
        "127.0.0.4,127.0.0.5", "--dns", "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    EXPECT_EQ(RunInChild(kCheck), "IP stack: service.test is 127.0.0.1, TCP round trip of 4 bytes");
}

TEST(PortStackCheck, SaysWhichStepFailed)
{
    {
        // The peer closes at once: the exchange breaks.
        test::OnlineService service({ "--tcp", "43415", "--step", "close", "--dns-on", "127.0.0.6,127.0.0.7",
            "--dns", "service.test=127.0.0.1" });
        ASSERT_TRUE(service.Ready());
        EXPECT_EQ(RunInChild(kFailing), "IP stack: service.test is 127.0.0.1, the round trip broke");
    }
    {
        test::OnlineService service({ "--dns-on", "127.0.0.6,127.0.0.7", "--dns", "service.test=127.0.0.1" });
        ASSERT_TRUE(service.Ready());
        EXPECT_EQ(RunInChild(kFailing), "IP stack: service.test is 127.0.0.1, no connection on port 43415");
    }
    {
        test::OnlineService service({ "--dns-on", "127.0.0.6,127.0.0.7", "--dns", "other.test=127.0.0.1" });
        ASSERT_TRUE(service.Ready());
        EXPECT_EQ(RunInChild(kFailing), "IP stack: service.test did not resolve");
    }
}

// The Online window after its button's check: the stack line says the name
// resolved through the service's DNS responder and the round trip came back.
TEST(PortStackCheck, TheOnlineWindowShowsTheStackLine)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_stack_line_512x200.png");
    test::TempDir dir;
    test::OnlineService service({ "--tcp", "43414", "--step", "recv:4", "--step", "send:pong", "--dns-on",
        "127.0.0.8,127.0.0.9", "--dns", "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, "LocalAddress=127.0.0.1\nDnsPort=" + std::to_string(test::DnsTestPort()) + "\n", [&] {
        PortDebug_SetStackLine(PortStackCheck_Run(kShown));
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
