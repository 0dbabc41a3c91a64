// The debug panel's web request check against the local online service's
// web paths (ports 43554-43556 on 127.0.0.1), and the Online window's line.
#include "port/port_http_check.h"

#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "online_window_shot.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace {

std::string RunInChild(const std::string &url)
{
    test::ChildResult r = test::ForkRun([url] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        std::printf("LINE[%s]\n", PortHttpCheck_Run(url).c_str());
        return 0;
    }, 60);
    size_t at = r.output.find("LINE[");
    size_t end = r.output.find("]\n", at);
    return at == std::string::npos || end == std::string::npos ? r.output : r.output.substr(at + 5, end - at - 5);
}

TEST(PortHttpCheck, SaysWhatTheServiceAnswered)
{
    test::OnlineService service({ "--http", "43555" });
    ASSERT_TRUE(service.Ready());
    const struct {
        std::string url;
        std::string line;
    } cases[] = {
        { "http://127.0.0.1:43555/hello", "HTTP: http://127.0.0.1:43555/hello: OK, 22 bytes" },
        { "http://127.0.0.1:43555/missing", "HTTP: http://127.0.0.1:43555/missing: failed with 10 (error -98870)" },
        { "http://127.0.0.1:43556/hello", "HTTP: http://127.0.0.1:43556/hello: failed with 6 (error -98020)" },
        { "web page", "HTTP: web page: failed with -2 (error -98820)" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RunInChild(c.url), c.line);
    }
}

// The Online window after its web check: the HTTP line under the stack
// line says the service's /hello path answered with its 22 bytes.
TEST(PortHttpCheck, TheOnlineWindowShowsTheHttpLine)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_http_line_512x200.png");
    test::TempDir dir;
    test::OnlineService service({ "--http", "43554" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, "LocalAddress=127.0.0.1\nWebAddress=http://127.0.0.1:43554\n", [&] {
        PortDebug_SetHttpLine(PortHttpCheck_Run(std::string(SIM_GetOptions()->onlineWebAddress) + "/hello"));
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// The Online window after fetching an https path of the service's SSL front
// (43594, its web paths on 43595) with the configured anchors: the line
// gives the length, the suite and the certificate check's result. The same
// fetch without anchors says the chain had no root.
TEST(PortHttpCheck, TheOnlineWindowShowsTheHttpsFetch)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_https_line_640x200.png");
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service({ "--http", "43595", "--https", "43594=43595", "--https-chain", files.chain,
        "--https-key", files.key });
    ASSERT_TRUE(service.Ready());
    const std::string url = "https://127.0.0.1:43594/hello";
    test::ChildResult untrusted = test::ForkRun([&] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        std::printf("LINE[%s]\n", PortHttpCheck_Run(url).c_str());
        return 0;
    }, 60);
    EXPECT_NE(untrusted.output.find("LINE[HTTP: " + url + ": failed with 17 (error -98910), suite 0x0000, chain 0x0001]"),
        std::string::npos)
        << untrusted.output;
    const std::string online = "LocalAddress=127.0.0.1\nWebAddress=https://127.0.0.1:43594\nAnchors=" + files.anchors + "\n";
    test::ChildResult child = porttest::ShootOnlineWindow(golden, online, [&] {
        std::string line = PortHttpCheck_Run(std::string(SIM_GetOptions()->onlineWebAddress) + "/hello");
        if (line != "HTTP: " + url + ": OK, 22 bytes, suite 0x0005, chain 0x0000") {
            std::printf("line: %s\n", line.c_str());
            return false;
        }
        PortDebug_SetHttpLine(line);
        return true;
    }, 640);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
