// The debug panel's IP stack check against the local online service, and
// the line it gives when nothing answers.
#include "port/port_stack_check.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/online_service.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr PortStackCheck kCheck = { "service.test", 43416, "127.0.0.4", "127.0.0.5" };

std::string RunInChild(const PortStackCheck &check)
{
    test::ChildResult r = test::ForkRun([check] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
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
        test::OnlineService service({ "--tcp", "43416", "--step", "close", "--dns-on", "127.0.0.4,127.0.0.5",
            "--dns", "service.test=127.0.0.1" });
        ASSERT_TRUE(service.Ready());
        EXPECT_EQ(RunInChild(kCheck), "IP stack: service.test is 127.0.0.1, the round trip broke");
    }
    {
        test::OnlineService service({ "--dns-on", "127.0.0.4,127.0.0.5", "--dns", "service.test=127.0.0.1" });
        ASSERT_TRUE(service.Ready());
        EXPECT_EQ(RunInChild(kCheck), "IP stack: service.test is 127.0.0.1, no connection on port 43416");
    }
    {
        test::OnlineService service({ "--dns-on", "127.0.0.4,127.0.0.5", "--dns", "other.test=127.0.0.1" });
        ASSERT_TRUE(service.Ready());
        EXPECT_EQ(RunInChild(kCheck), "IP stack: service.test did not resolve");
    }
}

} // namespace
