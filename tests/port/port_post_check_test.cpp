// The debug panel's form post through the HTTP client against the local
// online service (ports 43573-43574 and name servers on 127.0.0.10-13), and
// the Online window showing its line.
#include "port/port_post_check.h"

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

// The secure form post meets a peer that closes at once: no handshake, so
// the connect fails. The plain one shows the reading of the reply.
constexpr PortPostCheck kPlain = { "http://service.test:43573/echo", "X-Connection", "127.0.0.10", "127.0.0.11" };
constexpr PortPostCheck kSecure = { "https://service.test:43575/echo", "X-Connection", "127.0.0.10", "127.0.0.11" };
constexpr PortPostCheck kShown = { "http://service.test:43574/echo", "X-Connection", "127.0.0.12", "127.0.0.13" };

std::string RunInChild(const PortPostCheck &check)
{
    test::ChildResult r = test::ForkRun([check] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        std::printf("LINE[%s]\n", PortPostCheck_Run(check).c_str());
        return 0;
    }, 60);
    size_t at = r.output.find("LINE[");
    size_t end = r.output.find("]\n", at);
    return at == std::string::npos || end == std::string::npos ? r.output : r.output.substr(at + 5, end - at - 5);
}

TEST(PortPostCheck, PostsTheFormAndReadsTheReply)
{
    test::OnlineService service({ "--http-echo", "43573", "--tcp", "43575", "--step", "close", "--dns-on",
        "127.0.0.10,127.0.0.11", "--dns", "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    // The echoed request: its line, Host, type, length and the 11-byte body.
    const size_t request = std::strlen("POST /echo HTTP/1.1\r\nHost: service.test\r\n"
                                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n\r\n"
                                       "action=list");
    EXPECT_EQ(RunInChild(kPlain), "Form post: status 200, X-Connection 1, body of " + std::to_string(request) + " bytes");
    EXPECT_EQ(RunInChild(kSecure), "Form post: ended with code 5");
}

// The Online window after a form post: status, the header value and the
// body length of the service's reply.
TEST(PortPostCheck, TheOnlineWindowShowsTheFormPost)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_post_line_512x200.png");
    test::TempDir dir;
    test::OnlineService service({ "--http-echo", "43574", "--dns-on", "127.0.0.12,127.0.0.13", "--dns",
        "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, "LocalAddress=127.0.0.1\nDnsPort=" + std::to_string(test::DnsTestPort()) + "\n", [&] {
        PortDebug_SetPostLine(PortPostCheck_Run(kShown));
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// The Online window after the form post over HTTPS, as the content
// download makes it: the service's SSL front (43596) before its echo peer
// (43597), the configured anchors as the list of one root, the name from
// the service's name servers on 127.0.0.14-15.
TEST(PortPostCheck, TheOnlineWindowShowsTheHttpsFormPost)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_https_post_line_512x200.png");
    constexpr PortPostCheck kHttps = { "https://service.test:43596/echo", "X-Connection", "127.0.0.14",
        "127.0.0.15" };
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    test::OnlineService service({ "--http-echo", "43597", "--https", "43596=43597", "--https-chain", files.chain,
        "--https-key", files.key, "--dns-on", "127.0.0.14,127.0.0.15", "--dns", "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    const std::string online = "LocalAddress=127.0.0.1\nDnsPort=" + std::to_string(test::DnsTestPort()) + "\nAnchors="
        + files.anchors + "\n";
    test::ChildResult child = porttest::ShootOnlineWindow(golden, online, [&] {
        const size_t request = std::strlen("POST /echo HTTP/1.1\r\nHost: service.test\r\n"
                                           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n"
                                           "\r\naction=list");
        std::string line = PortPostCheck_Run(kHttps);
        if (line != "Form post: status 200, X-Connection 1, body of " + std::to_string(request) + " bytes, over SSL 3.0") {
            std::printf("line: %s\n", line.c_str());
            return false;
        }
        PortDebug_SetPostLine(line);
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
