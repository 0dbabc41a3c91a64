// The debug panel's download list against the local online service's
// download service (its SSL front on 43663 before the service on 43664,
// name servers on 127.0.0.18-19), and the Online window showing its line.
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

namespace {

constexpr PortDownloadCheck kLocal = { "service.test:43663", "panel-token", "127.0.0.18", "127.0.0.19" };
const char kLine[] = "Download: 2 files: news (11 bytes), gift (7 bytes)";

std::vector<std::string> ServiceArgs(const ssltest::ServiceFiles &files)
{
    return { "--download", "43664", "--https", "43663=43664", "--https-chain", files.chain, "--https-key",
        files.key, "--dns-on", "127.0.0.18,127.0.0.19", "--dns", "service.test=127.0.0.1", "--download-token",
        kLocal.token, "--download-file", "news||||the news||hello world", "--download-file",
        "gift||||a gift||present" };
}

std::string Online(const ssltest::ServiceFiles &files)
{
    return "LocalAddress=127.0.0.1\nDnsPort=" + std::to_string(test::DnsTestPort()) + "\nAnchors=" + files.anchors +
        "\n";
}

TEST(PortDownloadCheck, CountsAndListsTheServicesFilesAndSaysWhyNot)
{
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    test::OnlineService service(ServiceArgs(files));
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([&files] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        std::printf("LINE[%s]\n", PortDownloadCheck_Run(kLocal).c_str());
        // Another token: the service's return code comes back.
        PortDownloadCheck other = kLocal;
        other.token = "stale";
        std::printf("LINE[%s]\n", PortDownloadCheck_Run(other).c_str());
        return 0;
    }, 60);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_NE(r.output.find(std::string("LINE[") + kLine + "]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("LINE[Download: the count ended with error 5, server code 102]"), std::string::npos)
        << r.output;
}

// The Online window after a download list: the count and each file.
TEST(PortDownloadCheck, TheOnlineWindowShowsTheDownloadList)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_download_line_512x200.png");
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    test::OnlineService service(ServiceArgs(files));
    ASSERT_TRUE(service.Ready());
    test::ChildResult child = porttest::ShootOnlineWindow(golden, Online(files), [&] {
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
