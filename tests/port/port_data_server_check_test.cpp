// The debug panel's data-server check against the local online service's
// data server (ports 43655-43657 on 127.0.0.1), and the Online window's line.
#include "port/port_data_server_check.h"

#include "port/port_debug.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "online_window_shot.h"
#include "support/online_service.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string RunInChild(const PortDataServerCheck &check)
{
    test::ChildResult r = test::ForkRun([check] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        std::printf("LINE[%s]\n", PortDataServerCheck_Run(check).c_str());
        return 0;
    }, 60);
    size_t at = r.output.find("LINE[");
    size_t end = r.output.find("]\n", at);
    return at == std::string::npos || end == std::string::npos ? r.output : r.output.substr(at + 5, end - at - 5);
}

TEST(PortDataServerCheck, SaysHowTheRequestEnded)
{
    test::OnlineService service({ "--gds", "43655", "--gds-token", "check-token" });
    ASSERT_TRUE(service.Ready());
    const struct {
        PortDataServerCheck check;
        std::string line;
    } cases[] = {
        { { "127.0.0.1", 43655, "check-token" },
            "Data server: 22000 from 127.0.0.1:43655: 8 bytes, kinds 1 2 3 4" },
        { { "127.0.0.1", 43655, "other-token" }, "Data server: 22000 from 127.0.0.1:43655: state 9, error 9" },
        { { "127.0.0.1", 43656, "check-token" }, "Data server: 22000 from 127.0.0.1:43656: state 9, error 7" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RunInChild(c.check), c.line);
    }
}

// The Online window after the check: under the form post line, the data
// server's line says request 22000 came back with its four kind bytes
// (the row of buttons below it, the data server's own button out of view).
TEST(PortDataServerCheck, TheOnlineWindowShowsTheDataServerLine)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_data_server_line_512x200.png");
    test::TempDir dir;
    test::OnlineService service({ "--gds", std::to_string(PORT_DATA_SERVER_CHECK_LOCAL.port), "--gds-token",
        PORT_DATA_SERVER_CHECK_LOCAL.token });
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, "LocalAddress=127.0.0.1\n", [&] {
        PortDebug_SetDataServerLine(PortDataServerCheck_Run(PORT_DATA_SERVER_CHECK_LOCAL));
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
