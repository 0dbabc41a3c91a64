// The debug panel's visit to the plaza: tools/online-service's chat service
// on 127.0.0.1 port 26470 with one published bot member, its lobby web
// service on port 26472 with a timetable of two events, its name servers
// on 127.0.0.24 and 127.0.0.25 port 26471.
#include "port/port_lobby_check.h"

#include "base/hlx_text.h"
#include "lobby/lobby_internal.h"
#include "online_window_shot.h"
#include "port/port_debug.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// 77 is the visitor's own number, listed as "77 (you)" in kLines. The chat port and both name
// server addresses must match those StartService gives the service; the name servers' port comes
// from the test's DnsPort setting instead.
constexpr PortLobbyCheck kCheck = { "zul", "zul", 77, 26470, "127.0.0.24", "127.0.0.25", 20'000 };

std::string Encode(const void *bytes, u32 size)
{
    // Base64 turns each started group of 3 bytes into 4 characters, so 24 bytes need 32 and 152
    // need 204, with one more to spare. The text is then cut to the length returned, or left empty
    // if encoding fails.
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::unique_ptr<test::OnlineService> StartService(const test::TempDir &dir)
{
    ZVQ_LobbyUserSystemRecord system;
    system.entered = 1;
    u8 bytes[24];
    ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
    const u8 profile[152] = { 1 };
    const std::string channel = "#GSP!zul!R!M!plaza1";
    // The bot joins the channel first, then sets its two keys there, the system record and the
    // profile. Its 601 is the second number in the expected member line.
    const std::string scenario = "start join " + channel + " N_601_1\n" + "start key " + channel +
        " N_601_1 b_lib_u_system " + Encode(bytes, 24) + "\n" + "start key " + channel + " N_601_1 b_lib_u_user " +
        Encode(profile, 152) + "\n";
    test::WriteFile(dir.file("chat.txt"), scenario);
    std::string image(4, '\0');
    // The 45 becomes the lock time in kLines, and the 2 near the end matches the two records
    // below. Each record holds a time and then an event, low byte first: 10 and 3 are shown as
    // 3@10.
    const u8 header[16] = { 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0 };
    const u8 records[16] = { 10, 0, 0, 0, 3, 0, 0, 0, 20, 0, 0, 0, 4, 0, 0, 0 };
    image.append(reinterpret_cast<const char *>(header), 16);
    image.append(reinterpret_cast<const char *>(records), 16);
    test::WriteFile(dir.file("schedule.bin"), image);
    // Both files are written by now, as the service is started with their paths.
    return std::make_unique<test::OnlineService>(std::vector<std::string> { "--chat", "26470", "--chat-game",
        "zul=zul", "--dns", "zul.chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--dns-on",
        "127.0.0.24,127.0.0.25", "--dns-port", "26471", "--chat-scenario", dir.file("chat.txt"), "--lobby-web",
        "26472", "--lobby-web-reply", "getSchedule=" + dir.file("schedule.bin") });
}

const std::vector<std::string> kLines { "Lobby: state 8, in room M!plaza1", "Lobby members: 77 (you) 601",
    "Lobby timetable: lock after 45 s, events 3@10 4@20" };

TEST(PortLobbyCheck, TheOnlineWindowShowsThePlazaRoomItsMembersAndTimetable)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_lobby_lines_640x200.png");
    test::TempDir dir;
    auto service = StartService(dir);
    ASSERT_TRUE(service->Ready());
    // The host names must stay within what the service's name servers answer: zul.chat.test, which
    // ends in this ChatDomain, and lobby.test.
    const std::string online =
        "LocalAddress=127.0.0.1\nDnsPort=26471\nChatDomain=chat.test\nLobbyWebRelease=http://lobby.test:26472/\n";
    test::ChildResult child = porttest::ShootOnlineWindow(golden, online, [] {
        const std::vector<std::string> lines = PortLobbyCheck_Lines(kCheck);
        // Printed before the comparison, so that a mismatch shows the lines received in the
        // child's output.
        for (const std::string &l : lines) {
            std::printf("line: %s\n", l.c_str());
        }
        if (lines != kLines) {
            return false;
        }
        PortDebug_SetChatLines(lines);
        return true;
    }, 640);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
