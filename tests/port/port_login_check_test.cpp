// The debug panel's presence login against the local online service (ports
// 43760-43762: presence, authentication, its SSL front): two programs that
// list each other by login id, and the Online window of one of them showing
// the other as a mutual friend.
#include "port/port_login_check.h"

#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_user_record.h"
#include "kit/qr2.h"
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

constexpr PortLoginCheck kCheck = { "127.0.0.1", 43760, "127.0.0.2", "127.0.0.3", 20'000 };

// A console with an account and one friend: the other program's login id.
std::string LogInAs(u32 ownPlayer, u32 otherPlayer)
{
    u8 *record = porttest::PrepareOnlineConsole(ownPlayer);
    static u8 friends[32 * 12];
    std::memset(friends, 0, sizeof friends);
    HLXi_CreateLoginIdEntry(friends, HLXi_GetConsoleUserId(), otherPlayer);
    // The login lists the host on a master: none runs here, and a numeric
    // address needs no name lookup (heartbeats to 44214 go unanswered).
    qr2SetMasterAddress("127.0.0.1", 44214);
    return PortLoginCheck_Run(kCheck, record, friends, 32);
}

bool Mutual(const std::string &line)
{
    return line.find(", roster 0 ") != std::string::npos && line.find("friends 1 (1 mutual), status 1") != std::string::npos;
}

TEST(PortLoginCheck, TwoProgramsShowEachOtherAsMutualFriends)
{
    const std::string golden = test::GoldenPath(__FILE__, "online_presence_line_640x200.png");
    test::TempDir dir;
    // Absolute paths: the other program runs in a folder of its own.
    char here[512];
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1", getcwd(here, sizeof here));
    test::OnlineService service({ "--auth", "43761", "--https", "43762=43761", "--https-chain", files.chain,
        "--https-key", files.key, "--presence", "43760" });
    ASSERT_TRUE(service.Ready());
    const std::string url = "https://127.0.0.1:43762/ac";
    // The other program logs in as 222 with 333 as its friend.
    porttest::ShootOnlineWindowWithPeer(golden, files, url, [] {
        const std::string line = LogInAs(222, 333);
        std::printf("peer: %s\n", line.c_str());
        std::fflush(stdout);
        return Mutual(line);
    }, [] {
        std::string line = LogInAs(333, 222);
        if (!Mutual(line)) {
            std::printf("line: %s\n", line.c_str());
            return false;
        }
        // The profile number depends on which program logged in first, and
        // whether the update itself or the answers after it made the
        // friendship mutual on timing: both are masked in the shot.
        size_t at = line.find("profile ");
        line.replace(at, line.find(',', at) - at, "profile 10000x");
        at = line.find("roster 0 ");
        line.replace(at, line.find(',', at) - at, "roster 0");
        PortDebug_SetLoginLine(line);
        return true;
    });
}

} // namespace
