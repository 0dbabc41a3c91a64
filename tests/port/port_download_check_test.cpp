// The debug panel's download list against the local online service: its
// authentication service (SSL front on 43667 before the service on 43668,
// name servers on 127.0.0.18-19), whose locator names the download service
// (SSL front on 43663 before it on 43664); and the Online window showing
// its line.
#include "port/port_download_check.h"

#include "port/port_debug.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "online_window_shot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr PortDownloadCheck kLocal = { "https://service.test:43667/ac", "127.0.0.18", "127.0.0.19" };
const char kLine[] = "Download: 2 files: news (11 bytes), gift (7 bytes)";

// The authentication service, whose locator hands out the given token, and
// the download service, which takes only "panel-token".
struct Services {
    explicit Services(const std::string &token)
    {
        auth = std::make_unique<test::OnlineService>(std::vector<std::string> { "--auth", "43668", "--https",
            "43667=43668", "--https-chain", files.chain, "--https-key", files.key, "--auth-reply",
            "SVCLOC:svchost=service.test:43663;servicetoken=" + token, "--dns-on", "127.0.0.18,127.0.0.19",
            "--dns", "service.test=127.0.0.1" });
        download = std::make_unique<test::OnlineService>(std::vector<std::string> { "--download", "43664",
            "--https", "43663=43664", "--https-chain", files.chain, "--https-key", files.key,
            "--download-token", "panel-token", "--download-file", "news||||the news||hello world",
            "--download-file", "gift||||a gift||present" });
    }
    bool Ready() const { return auth->Ready() && download->Ready(); }

    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    std::unique_ptr<test::OnlineService> auth;
    std::unique_ptr<test::OnlineService> download;
};

std::string Online(const ssltest::ServiceFiles &files)
{
    return "LocalAddress=127.0.0.1\nDnsPort=" + std::to_string(test::DnsTestPort()) + "\nAnchors=" + files.anchors +
        "\n";
}

std::string RunInChild(const Services &s)
{
    test::ChildResult r = test::ForkRun([&s] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        std::strcpy(SIM_GetOptions()->onlineAnchors, s.files.anchors.c_str());
        std::printf("LINE[%s]\n", PortDownloadCheck_Run(kLocal).c_str());
        return 0;
    }, 60);
    size_t at = r.output.find("LINE[");
    size_t end = r.output.find("]\n", at);
    return at == std::string::npos || end == std::string::npos ? r.output : r.output.substr(at + 5, end - at - 5);
}

TEST(PortDownloadCheck, CountsAndListsTheServicesFilesAndSaysWhyNot)
{
    {
        Services s("panel-token");
        ASSERT_TRUE(s.Ready());
        EXPECT_EQ(RunInChild(s), kLine);
    }
    // Another token: the service's return code comes back.
    Services s("stale");
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(RunInChild(s), "Download: the count ended with error 5, server code 102");
}

// The Online window after a download list: the count and each file.
TEST(PortDownloadCheck, TheOnlineWindowShowsTheDownloadList)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_download_line_512x200.png");
    Services s("panel-token");
    ASSERT_TRUE(s.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, Online(s.files), [&] {
        std::string line = PortDownloadCheck_Run(kLocal);
        if (line != kLine) {
            std::printf("line: %s\n", line.c_str());
            return false;
        }
        PortDebug_SetDownloadLine(line);
        return true;
    });
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
