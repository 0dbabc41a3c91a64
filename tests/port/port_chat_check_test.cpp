// The debug panel's visit to the plaza chat service: tools/online-service's
// chat service on 127.0.0.1 port 43817, its name servers on 127.0.0.20 and
// 127.0.0.21 port 43818, two bots in the channel, a channel key and a
// bot's answer to the visitor's message.
#include "port/port_chat_check.h"

#include "online_window_shot.h"
#include "port/port_debug.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The channel, key name, port and name server addresses must agree with kScenario and
// StartService. 77 is the visitor's own number, which the member line marks with (you).
constexpr PortChatCheck kCheck = { "zul", "zul", "lobby", "b_lib_c_time", 77, 43817, "127.0.0.20", "127.0.0.21", 8000 };

// The bots N_501_1 and N_502_1 come out as members 501 and 502. In the last line everything from
// "0 6" on reaches the panel unchanged, the two spaces before "welcome" included.
const char kScenario[] = "start join #GSP!zul!R!lobby N_501_1\n"
                         "start join #GSP!zul!R!lobby N_502_1\n"
                         "start key #GSP!zul!R!lobby * b_lib_c_time 1234\n"
                         "utm #GSP!zul!R!lobby utm #GSP!zul!R!lobby N_501_1 0 6 S A 1 _  welcome\n";

std::unique_ptr<test::OnlineService> StartService(const test::TempDir &dir)
{
    // The scenario lives in the caller's directory, so the caller declares that directory before
    // the service: the service is then destroyed first and its file outlasts it.
    const std::string path = dir.file("chat.txt");
    test::WriteFile(path, kScenario);
    // The served name zul.chat.test ends in the ChatDomain value the window test sets, and 43818
    // is its DnsPort; change them together.
    return std::make_unique<test::OnlineService>(std::vector<std::string> { "--chat", "43817", "--chat-game", "zul=zul",
        "--dns", "zul.chat.test=127.0.0.1", "--dns-on", "127.0.0.20,127.0.0.21", "--dns-port", "43818",
        "--chat-scenario", path });
}

const std::vector<std::string> kLines { "Chat: ready, in channel lobby", "Chat members: 77 (you) 501 502",
    "Chat key b_lib_c_time: 1234", "Chat message from 501: 0 6 S A 1 _  welcome" };

TEST(PortChatCheck, TheOnlineWindowShowsTheChannelItsMembersAKeyAndAMessage)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_chat_lines_640x200.png");
    test::TempDir dir;
    auto service = StartService(dir);
    ASSERT_TRUE(service->Ready());
    const std::string online = "LocalAddress=127.0.0.1\nDnsPort=43818\nChatDomain=chat.test\n";
    test::ChildResult child = porttest::ShootOnlineWindow(golden, online, [] {
        const std::vector<std::string> lines = PortChatCheck_Lines(kCheck);
        for (const std::string &l : lines) {
            std::printf("line: %s\n", l.c_str());
        }
        // The lists must match in order as well as content. They are printed beforehand so that a
        // mismatch can be read in the child's output.
        if (lines != kLines) {
            return false;
        }
        PortDebug_SetChatLines(lines);
        return true;
    }, 640);
    ASSERT_TRUE(child.exited) << child.output;
    // Exit code 2 stands for a machine without a display. It is handled before the check for 0, so
    // the test is skipped there instead of failing.
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST(PortChatCheck, WithoutADomainTheVisitIsRefused)
{
    test::ChildResult child = test::ForkRun([] {
        const std::vector<std::string> lines = PortChatCheck_Lines(kCheck);
        // An empty list has no first element to print, so it prints as an empty line and then
        // fails the comparison.
        std::printf("line: %s\n", lines.empty() ? "" : lines[0].c_str());
        return lines == std::vector<std::string> { "Chat: connect refused (2)" } ? 0 : 1;
    }, 30);
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}

} // namespace
