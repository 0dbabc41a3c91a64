// The mixing game online: tools/online-service on 127.0.0.1, two players
// who log in through the online club's link, are matched as friends, and play the online game (the half-rate sends under the
// children's budgets, transfer mode 1 while stirring); both end with the
// host's treat.
#include "game/link/comm_online_mode.h"
#include "game/online/online_match.h"
#include "support/berry_mixer_console.h"
#include "game/system/save/save_data.h"
#include "support/online_link_game.h"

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

// A missing file reads as an empty string, which the tests catch by looking for content.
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

// What the run left behind, one entry per player in player order: the treat line, the link figures
// and the printed output.
struct OnlineOutcome {
    std::vector<std::string> results;
    std::vector<std::string> stats;
    std::vector<std::string> outputs;
};

// Runs one online game with a process per player. The records and the service are made before the
// fork, so the players start from the same records and find one service. Marks in the shared
// directory order the steps: the host asks first, the others follow, and each stays until all are
// done.
OnlineOutcome RunOnline(const std::vector<OnlinePlayer> &players)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    const u32 count = static_cast<u32>(players.size());
    onlinetest::Records records;
    onlinetest::MakeRecords(&records, count);
    auto service = onlinetest::StartLinkService();
    EXPECT_TRUE(service->Ready()) << "the online service did not start";
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < count; i++) {
        bodies.push_back([&, i]() -> int {
            // Player 0 hosts; the others join it once it asked.
            if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("asked_0")); }, 60000)) {
                return 2;
            }
            // No wireless role is passed here, unlike in the wireless test, because the players
            // meet through the online link.
            StartConsole(at("p" + std::to_string(i)), i == 0 ? "Host" : "Kid", static_cast<int>(i), nullptr);
            // The login's 3,600 frames at the game's pace.
            SIM_GetOptions()->capFrameRate = 1;
            onlinetest::StartSoundDriver(true);
            // The console's heaps hold its fonts: the save joins them.
            SaveData *save = SaveData_Init();
            // The outcome is kept and checked inside the inner lambda, so a failure here also
            // passes the flush at the end.
            const bool online = onlinetest::StartOnlineParts(i);
            // The steps sit in a lambda of their own so that whichever return ends them, the code
            // below still flushes the output before handing the result on.
            const int code = [&]() -> int {
                CHECK(online && save != nullptr);
                onlinetest::FillRoster(save, i, count, records);
                CHECK(CommState_StartOnlineClub(save, kClubWorkSize) != nullptr);
                // This mode is set for a pair; a larger group would go on without it.
                if (count == 2) {
                    CommState_SetOnlineMode19();
                }
                test::Touch(at("asked_" + std::to_string(i)));
                // The flag lives outside the frame loop because the join step is called again each
                // frame and needs what it noted on earlier ones.
                bool joining = false;
                CHECK(FramesUntil([&] {
                    // Friends are polled once the match object exists, which is some frames after
                    // the link was started.
                    if (OnlineMatch_Exists() != 0) {
                        onlinetest::PollFriends();
                    }
                    onlinetest::ClubJoinStep(i, &joining);
                    // Both conditions must hold: the state has to be Matched and the count has to
                    // include everybody, or the game could start with a player short.
                    return CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == count;
                }, 60000));
                // The net id must follow the player's index, as the host's pot decides and the
                // figures are later looked up by this id.
                CHECK(Comm_GetCurrentNetId() == i);
                // Stirring is switched on before Play, since the test expects a treat that was
                // really stirred.
                sConsole.stir = true;
                CHECK(Play(at("result_" + std::to_string(i)), players[i].berry, players[i].answer,
                    at("stats_" + std::to_string(i)), true) == 0);
                // Read after the game has finished, so it shows the mode the game leaves behind
                // and not the one used while stirring.
                std::printf("mode after %u\n", Comm_GetOnlineTransferMode());
                test::Touch(at("done_" + std::to_string(i)));
                for (u32 k = 0; k < count; k++) {
                    // A player that left at once would end the link under a partner still writing
                    // its result, so each waits for all marks while its frames go on.
                    CHECK(FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000));
                }
                CommState_EndOnline();
                // The link closes over several frames. The result of this wait is not checked, so
                // a slow closing doesn't fail a game that went well.
                FramesUntil([] { return CommState_Exists() == 0; }, 10000);
                return 0;
            }();
            std::fflush(stdout);
            return code;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    OnlineOutcome outcome;
    // Bounded by both counts, so a run that returned fewer results gives shorter lists, which the
    // caller's size check reports.
    for (u32 i = 0; i < count && i < results.size(); i++) {
        const test::ChildResult &r = results[i];
        EXPECT_TRUE(r.exited && r.exitCode == 0) << "player " << i << "\n" << r.output;
        outcome.results.push_back(ReadFile(at("result_" + std::to_string(i))));
        outcome.stats.push_back(ReadFile(at("stats_" + std::to_string(i))));
        outcome.outputs.push_back(r.output);
    }
    return outcome;
}

TEST(BerryMixerOnline, TwoPlayersMatchedAsFriendsGetTheSameTreat)
{
    const OnlineOutcome outcome = RunOnline({ { 0, SIM_BUTTON_B }, { 2, SIM_BUTTON_B } });
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_FALSE(outcome.results[0].empty());
    EXPECT_EQ(outcome.results[0], outcome.results[1]) << "both cases got the host's treat";
    EXPECT_EQ(outcome.results[0].substr(0, 2), "2 ") << outcome.results[0];
    // The kind follows the count: a line starting with 2 and then 27 would be two foul treats.
    EXPECT_NE(outcome.results[0].substr(0, 5), "2 27 ") << "stirred different berries are no foul treat";
    std::printf("%s%s%s", outcome.results[0].c_str(), outcome.stats[0].c_str(), outcome.stats[1].c_str());
    for (u32 i = 0; i < 2; i++) {
        // Each player's figures must carry its own id; the space after the number keeps id 1 from
        // matching 10 or more.
        EXPECT_NE(outcome.stats[i].find("id " + std::to_string(i) + " "), std::string::npos) << outcome.stats[i];
        // The line end after the number pins the mode to exactly 1.
        EXPECT_NE(outcome.stats[i].find(" mode 1\n"), std::string::npos)
            << "transfer mode 1 while stirring: " << outcome.stats[i];
        EXPECT_NE(outcome.outputs[i].find("mode after 0\n"), std::string::npos)
            << "the finish leaves transfer mode 0\n" << outcome.outputs[i];
    }
}

} // namespace
