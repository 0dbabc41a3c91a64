// The debug panel's socket check against the local online service's echo
// peer, the lines it gives when a step fails, and the Online window
// showing it.
#include "port/port_socket_check.h"

#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "online_window_shot.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The check runs in a child: the stack is one per process.
std::string RunInChild(const PortSocketCheck &check)
{
    test::ChildResult r = test::ForkRun([check] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        const PortSocketResult result = PortSocketCheck_Run(check);
        std::printf("LINE[%s] failure %d echoed %u timed %u\n", PortSocketCheck_Line(check, result).c_str(),
            result.failure, result.echoed, result.roundTripUs > 0 ? 1 : 0);
        return 0;
    }, 60);
    const size_t at = r.output.find("LINE[");
    return at == std::string::npos ? r.output : r.output.substr(at, r.output.find('\n', at) - at);
}

TEST(PortSocketCheck, EchoesTheBlockThenTimesTheMessage)
{
    test::OnlineService service({ "--tcp", "43413", "--step", "echo" });
    ASSERT_TRUE(service.Ready());
    const std::string line = RunInChild({ "127.0.0.1", 43413 });
    EXPECT_EQ(line.rfind("LINE[Sockets: 1,000 bytes echoed by 127.0.0.1:43413, round trip ", 0), 0u) << line;
    EXPECT_NE(line.find(" ms] failure 0 echoed 1000 timed 1"), std::string::npos) << line;
}

TEST(PortSocketCheck, SaysWhichStepFailed)
{
    struct Case {
        std::vector<std::string> service; // empty: no peer at all
        PortSocketCheck check;
        const char *line;
    };
    const Case cases[] = {
        // Nobody listens on the port.
        { {}, { "127.0.0.1", 43412 }, "LINE[Sockets: 127.0.0.1:43412, connect failed (" },
        // The peer takes the block and closes without a byte back.
        { { "--tcp", "43412", "--step", "recv:1000", "--step", "close" }, { "127.0.0.1", 43412 },
            "LINE[Sockets: 127.0.0.1:43412, echo failed (ECONNRESET)] failure -15 echoed 0" },
        // Four bytes of the block back, then the peer closes.
        { { "--tcp", "43412", "--step", "recv:1000", "--step", "send:\x03\x0a\x11\x18", "--step", "close" },
            { "127.0.0.1", 43412 }, "LINE[Sockets: 127.0.0.1:43412, echo failed (ECONNRESET) after 4 bytes]" },
        // Not an address: nothing starts.
        { {}, { "nowhere", 43412 }, "LINE[Sockets: nowhere:43412, address failed (EINVAL)] failure -28 echoed 0" },
        { {}, { nullptr, 43412 }, "LINE[Sockets: ?:43412, address failed (EINVAL)] failure -28" },
    };
    for (const Case &c : cases) {
        std::optional<test::OnlineService> service;
        if (!c.service.empty()) {
            service.emplace(c.service);
            ASSERT_TRUE(service->Ready());
        }
        const std::string line = RunInChild(c.check);
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
    }
}

// The Online window after a real check: the socket line gives the echoed
// bytes and the round trip. The trip's time differs run to run, so the
// picture shows it fixed at 0.4 ms; the rest of the line is the check's.
TEST(PortSocketCheck, TheOnlineWindowShowsTheSocketLine)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_socket_line_512x200.png");
    test::TempDir dir;
    test::OnlineService service({ "--tcp", "43411", "--step", "echo" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, "LocalAddress=127.0.0.1\n", [&] {
        constexpr PortSocketCheck kShown = { "127.0.0.1", 43411 };
        PortSocketResult result = PortSocketCheck_Run(kShown);
        if (result.failure != 0 || result.echoed != PORT_SOCKET_CHECK_BLOCK) {
            std::printf("check: %s\n", PortSocketCheck_Line(kShown, result).c_str());
            return false;
        }
        result.roundTripUs = 400;
        PortDebug_SetSocketLine(PortSocketCheck_Line(kShown, result));
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
