// The mixing game online: the program's match server in a process of its
// own on 127.0.0.1, two players who log in through the online club's link,
// are matched, and play the online game (the half-rate sends under the
// children's budgets, transfer mode 1 while stirring); both end with the
// host's treat.
#include "game/link/comm_online_mode.h"
#include "game/online/online_relay.h"
#include "support/berry_mixer_console.h"
#include "support/online_match_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace test_mixer;

#define CHECK MIXER_CONSOLE_CHECK

constexpr u32 kClubWorkSize = 1188;

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct OnlinePlayer {
    u32 berry;
    SimButton answer;
};

struct OnlineOutcome {
    std::vector<std::string> results;
    std::vector<std::string> stats;
    std::vector<std::string> outputs;
};

OnlineOutcome RunOnline(const std::vector<OnlinePlayer> &players)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    const u32 count = static_cast<u32>(players.size());
    test::OnlineServerOptions options;
    options.upMark = at("server_up");
    options.seconds = 240;
    for (u32 i = 0; i < count; i++) {
        options.goneMarks.push_back(at("gone_" + std::to_string(i)));
    }
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return test::RunOnlineMatchServer(options); });
    for (u32 i = 0; i < count; i++) {
        bodies.push_back([&, i]() -> int {
            const std::string gone = at("gone_" + std::to_string(i));
            u16 port = 0;
            // The first to ask becomes the host: the others ask after it.
            if (!test::WaitUntil([&] { return (port = test::ReadOnlineServerPort(options.upMark)) != 0; }, 60000)
                || (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("asked_0")); }, 60000))) {
                test::Touch(gone);
                return 2;
            }
            StartConsole(at("p" + std::to_string(i)), i == 0 ? "Host" : "Kid", static_cast<int>(i), nullptr);
            OnlineRelay_SetServer("127.0.0.1", port);
            const int code = [&]() -> int {
                CHECK(CommState_StartOnlineClub(nullptr, kClubWorkSize) != nullptr);
                if (count == 2) {
                    CommState_SetOnlineMode19();
                }
                test::Touch(at("asked_" + std::to_string(i)));
                CHECK(FramesUntil([&] {
                    return CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == count;
                }, 60000));
                CHECK(Comm_GetCurrentNetId() == i);
                sConsole.stir = true;
                CHECK(Play(at("result_" + std::to_string(i)), players[i].berry, players[i].answer,
                    at("stats_" + std::to_string(i)), true) == 0);
                std::printf("mode after %u\n", Comm_GetOnlineTransferMode());
                test::Touch(at("done_" + std::to_string(i)));
                for (u32 k = 0; k < count; k++) {
                    CHECK(FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000));
                }
                CommState_EndOnline();
                FramesUntil([] { return CommState_Exists() == 0; }, 10000);
                return 0;
            }();
            std::fflush(stdout);
            test::Touch(gone);
            return code;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    OnlineOutcome outcome;
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << "server\n" << results[0].output;
    for (u32 i = 0; i < count; i++) {
        const test::ChildResult &r = results[i + 1];
        EXPECT_TRUE(r.exited && r.exitCode == 0) << "player " << i << "\n" << r.output;
        outcome.results.push_back(ReadFile(at("result_" + std::to_string(i))));
        outcome.stats.push_back(ReadFile(at("stats_" + std::to_string(i))));
        outcome.outputs.push_back(r.output);
    }
    return outcome;
}

TEST(BerryMixerOnline, TwoPlayersMatchedAtTheServerGetTheSameTreat)
{
    const OnlineOutcome outcome = RunOnline({ { 0, SIM_BUTTON_B }, { 2, SIM_BUTTON_B } });
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_FALSE(outcome.results[0].empty());
    EXPECT_EQ(outcome.results[0], outcome.results[1]) << "both cases got the host's treat";
    EXPECT_EQ(outcome.results[0].substr(0, 2), "2 ") << outcome.results[0];
    EXPECT_NE(outcome.results[0].substr(0, 5), "2 27 ") << "stirred different berries are no foul treat";
    std::printf("%s%s%s", outcome.results[0].c_str(), outcome.stats[0].c_str(), outcome.stats[1].c_str());
    for (u32 i = 0; i < 2; i++) {
        EXPECT_NE(outcome.stats[i].find("id " + std::to_string(i) + " "), std::string::npos) << outcome.stats[i];
        EXPECT_NE(outcome.stats[i].find(" mode 1\n"), std::string::npos)
            << "transfer mode 1 while stirring: " << outcome.stats[i];
        EXPECT_NE(outcome.outputs[i].find("mode after 0\n"), std::string::npos)
            << "the finish leaves transfer mode 0\n" << outcome.outputs[i];
    }
}

} // namespace
