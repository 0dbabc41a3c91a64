// The debug panel's anybody match for two against the local online service
// (ports 44210-44213: presence, authentication, its SSL front, master): two
// programs log in, list themselves, reserve with each other and connect,
// and the Online window of the one that found the other shows it listed,
// connected and held in state 1; once the group completes, each sends 64 KB
// to the other and the window shows both AIDs and the bytes received.
#include "port/port_match_check.h"

#include "online_console.h"
#include "online_peer_shot.h"
#include "online_window_shot.h"
#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr u16 kMaster = 44213;

// A console with an account; filter limits what this side finds.
std::string MatchAs(u32 ownPlayer, const char *filter)
{
    u8 *record = porttest::PrepareOnlineConsole(ownPlayer);
    static u8 friends[32 * 12];
    std::memset(friends, 0, sizeof friends);
    const PortMatchCheck check { { "127.0.0.1", 44210, "127.0.0.2", "127.0.0.3", 30'000 }, "127.0.0.1", kMaster,
        filter, 4000 };
    return PortMatchCheck_Run(check, record, friends, 32);
}

TEST(PortMatchCheck, TwoProgramsListAndReserveEachOther)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_match_line_640x200.png");
    test::TempDir dir;
    char here[512];
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1", getcwd(here, sizeof here));
    test::OnlineService service({ "--auth", "44211", "--https", "44212=44211", "--https-chain", files.chain,
        "--https-key", files.key, "--presence", "44210", "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    const std::string url = "https://127.0.0.1:44212/ac";
    // The other program finds nobody (its filter passes no listing) and so
    // is the one found: the window's program reserves with it.
    porttest::ShootOnlineWindowWithPeer(golden, files, url, [] {
        const std::string line = MatchAs(222, "maxplayers = 0");
        std::printf("peer: %s\n", line.c_str());
        std::fflush(stdout);
        return line.find("connected by profile ") != std::string::npos
            && line.find("held in state 16") != std::string::npos
            && line.find("\nGroup complete as AID 0: 65536 bytes sent to AID 1, 65536 received intact")
            != std::string::npos;
    }, [] {
        std::string line = MatchAs(333, nullptr);
        std::printf("line: %s\n", line.c_str());
        const size_t at = line.find("listed profile ");
        if (at == std::string::npos || line.find(", connected to it, held in state 1") == std::string::npos
            || line.find("\nGroup complete as AID 1: 65536 bytes sent to AID 0, 65536 received intact")
                == std::string::npos) {
            return false;
        }
        // Profiles are numbered in login order, which the two programs race.
        line.replace(at, line.find(',', at) - at, "listed profile 10000x");
        PortDebug_SetMatchLine(line);
        return true;
    });
}

} // namespace
