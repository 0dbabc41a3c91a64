// The mixing game between real processes over the emulated wireless: a
// host and its children link, each runs the game with its own berry, the
// host's pot decides, and every process writes the treat its case got and
// the joint decision; the harness compares them.
#include "support/berry_mixer_console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace test_mixer;

#define CHECK MIXER_CONSOLE_CHECK

// A file that can't be opened gives an empty string and no error, so a player that wrote nothing
// shows up as an empty result.
std::string Read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What one player brings to a game: the berry it puts in and the button it presses at the closing
// question, where A says yes and B says no.
struct Player {
    u32 berry;
    SimButton answer;
};

// Host first; each writes its result to result_<index>.
std::vector<std::string> RunLinked(const std::vector<Player> &players)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    const u32 count = static_cast<u32>(players.size());
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < count; i++) {
        // The bodies run after this loop has ended, so i is captured by value; the directory, the
        // count and the players are captured by reference and outlive the run.
        bodies.push_back([&, i]() -> int {
            // Children start their console after the host's mark appears, so the host is there to
            // be found. Exit code 2 tells this timeout apart from a failed check.
            if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            StartConsole(at("p" + std::to_string(i)), i == 0 ? "Host" : "Kid", static_cast<int>(i),
                i == 0 ? "--net-host" : "--net-client");
            if (i == 0) {
                test::Touch(at("host_up"));
            }
            // Player 0 links as the host and the rest as children, each with its own letter: A for
            // the host, then B, C and D. The count is the whole group, host included.
            CHECK(Link(i == 0, static_cast<u16>('A' + i), count) == 0);
            CHECK(Play(at("result_" + std::to_string(i)), players[i].berry, players[i].answer) == 0);
            // Stay linked until everybody has written.
            test::Touch(at("done_" + std::to_string(i)));
            for (u32 k = 0; k < count; k++) {
                // The wait goes on stepping frames, so this process still serves the link while
                // slower players finish; closing it early could cut off a player still in its
                // game.
                CHECK(FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000));
            }
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    std::vector<std::string> outs;
    for (u32 i = 0; i < count; i++) {
        // EXPECT is used because ASSERT needs a function returning void. A failed player still
        // adds its entry, so the results stay in player order.
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << "player " << i << "\n" << results[i].output;
        outs.push_back(Read(at("result_" + std::to_string(i))));
    }
    return outs;
}

TEST(BerryMixerNet, TwoPlayersWithDifferentBerriesGetTheSameTreatAndOneNoEndsItForBoth)
{
    const std::vector<std::string> outs = RunLinked({ { 0, SIM_BUTTON_A }, { 2, SIM_BUTTON_B } });
    ASSERT_EQ(outs.size(), 2u);
    // Two missing files would compare as equal empty strings, so the host's result is checked for
    // content first.
    EXPECT_FALSE(outs[0].empty());
    EXPECT_EQ(outs[0], outs[1]) << "both cases got the host's treat";
    EXPECT_EQ(outs[0].substr(0, 2), "2 ") << "two copies each: one per player";
    // Player 0 answered yes and player 1 no; the shared outcome is still 0, as one refusal is
    // enough.
    EXPECT_NE(outs[0].find("again 0 journal 14"), std::string::npos) << "an ended linked game is noted" << outs[0];
}

// A partner killed while stirring: the host's link raises its error (which
// the main loop turns into the link error screen) instead of the game
// waiting for records that never come.
TEST(BerryMixerNet, APartnerKilledWhileStirringRaisesTheLinkError)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        StartConsole(at("host"), "Host", 0, "--net-host");
        test::Touch(at("host_up"));
        CHECK(Link(true, 'A', 2) == 0);
        // The error check is still off once the link is up and is on by the time of stirring, so
        // the switch happens after Start.
        CHECK(CommState_IsErrorCheckOn() == 0);
        Start(0, SIM_BUTTON_B);
        CHECK(FramesUntil([] { return Game() != nullptr && Game()->state == 7; }, 60000));
        CHECK(CommState_IsErrorCheckOn() != 0);
        // The mark is set after the host has reached state 7, which keeps the kill from landing in
        // an earlier state.
        test::Touch(at("stirring"));
        CHECK(FramesUntil([] { return CommState_GetErrorKind() != 0; }, 20000));
        // The state is printed when the error shows, and the harness looks for state 7 in this
        // text to prove that the host was still stirring.
        std::printf("error kind %u in state %d\n", CommState_GetErrorKind(), GameState());
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        StartConsole(at("kid"), "Kid", 1, "--net-client");
        CHECK(Link(false, 'B', 2) == 0);
        Start(1, SIM_BUTTON_B);
        CHECK(FramesUntil([&] { return test::PathExists(at("stirring")) && Game() != nullptr && Game()->state == 7; },
            60000));
        // Sixty frames of stirring on both sides come first, so the partner vanishes in the middle
        // of a running exchange.
        for (int i = 0; i < 60; i++) {
            Frame();
        }
        // SIGKILL ends the process without flushing its buffers, so the text printed so far is
        // written out by hand.
        std::fflush(stdout);
        raise(SIGKILL);
        return 3;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find("in state 7"), std::string::npos) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
}

TEST(BerryMixerNet, FourPlayersAndASharedBerryMakeAFoulTreatForEveryone)
{
    // Players 1 and 2 both bring berry 1, and this one duplicate among four players spoils the mix
    // for all of them.
    const std::vector<std::string> outs
        = RunLinked({ { 0, SIM_BUTTON_A }, { 1, SIM_BUTTON_A }, { 1, SIM_BUTTON_A }, { 3, SIM_BUTTON_A } });
    ASSERT_EQ(outs.size(), 4u);
    for (u32 i = 1; i < 4; i++) {
        EXPECT_EQ(outs[i], outs[0]) << "player " << i;
    }
    // The first field is the number of treats, one per player, and the second is the kind, 27 for
    // a foul one. The closing space keeps a longer number from matching.
    EXPECT_EQ(outs[0].substr(0, 5), "4 27 ") << outs[0];
}

} // namespace
