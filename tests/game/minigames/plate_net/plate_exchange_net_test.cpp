// The plate exchange between real processes over the emulated wireless:
// two and then five consoles link, each starts the game from its
// arguments with the group's link record and command table (the gathering
// is not run here), one child presses the plate during the spin, and each
// writes what its party and its save.bin hold afterwards, the latter read
// back after a restart of the save container; the harness checks the
// exchange against the rules.
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/net_console.h"
#include "support/plate_exchange_console.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace test_plate;

#define CHECK(cond) PLATE_CONSOLE_CHECK(cond)

// After a restart: what save.bin holds in the offered slot. Read in a
// process of its own: this one's radio thread still uses the heaps a new
// save container would reset.
int Reload(u32 offered, const std::string &out)
{
    const test::ChildResult child = test::ForkRun([&] {
        SaveData *save = test::StartSaveContainer();
        if (save == nullptr) {
            return 1;
        }
        std::ofstream file(out);
        file << Species(SaveData_GetParty(save)->creatures[offered]) << "\n";
        return 0;
    });
    CHECK(child.exited && child.exitCode == 0);
    return 0;
}

std::string Read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

u32 Field(const std::string &text, const std::string &name)
{
    const size_t at = text.find(name + " ");
    return at == std::string::npos ? 0xFFFFFFFFu : static_cast<u32>(std::stoul(text.substr(at + name.size() + 1)));
}

struct Outcome {
    std::vector<std::string> results;
    std::vector<std::string> reloaded;
};

Outcome RunLinked(u32 count)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < count; i++) {
        bodies.push_back([&, i]() -> int {
            if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            test::StartGameNetConsole(at("p" + std::to_string(i)), i == 0 ? "Host" : "Kid", "98e2550306",
                static_cast<int>(i), i == 0 ? "--net-host" : "--net-client");
            test::ReleaseAllInput();
            Input_Init();
            const u32 offered = i % kPartySize;
            SaveData *save = StartSave(i, offered);
            sConsole.presser = i == count - 1;
            if (i == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(Link(i == 0, count) == 0);
            CHECK(Play(save, count, offered, at("result_" + std::to_string(i))) == 0);
            test::Touch(at("done_" + std::to_string(i)));
            for (u32 k = 0; k < count; k++) {
                CHECK(FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000));
            }
            SIM_Net_Shutdown();
            CHECK(Reload(offered, at("reload_" + std::to_string(i))) == 0);
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 600);
    Outcome outcome;
    for (u32 i = 0; i < count; i++) {
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << "player " << i << "\n" << results[i].output;
        outcome.results.push_back(Read(at("result_" + std::to_string(i))));
        outcome.reloaded.push_back(Read(at("reload_" + std::to_string(i))));
    }
    return outcome;
}

// Console i offers species 100 + i; link ids follow the order of joining.
void ExpectExchanged(const Outcome &o, u32 count)
{
    std::vector<u32> consoleOf(GROUP_EXCHANGE_MEMBERS, 99);
    for (u32 i = 0; i < count; i++) {
        const u32 id = Field(o.results[i], "id");
        ASSERT_LT(id, GROUP_EXCHANGE_MEMBERS) << o.results[i];
        consoleOf[id] = i;
    }
    std::set<u32> owners;
    for (u32 i = 0; i < count; i++) {
        const std::string &r = o.results[i];
        std::printf("player %u: %s", i, r.c_str());
        const u32 linkOwner = Field(r, "owner");
        ASSERT_LT(linkOwner, GROUP_EXCHANGE_MEMBERS) << r;
        const u32 owner = consoleOf[linkOwner];
        EXPECT_LT(owner, count) << r;
        EXPECT_NE(owner, i) << "player " << i << " got its own";
        EXPECT_EQ(Field(r, "holds"), 100 + owner) << r;
        EXPECT_EQ(Field(r, "bonus"), Field(o.results[0], "bonus")) << "one bonus mask for all";
        // Only a receiver whose creature rests in a zone draws, and its bag
        // holds the item.
        const bool inZone = (Field(r, "bonus") >> linkOwner & 1) != 0;
        EXPECT_EQ(Field(r, "item") != 0, inZone) << r;
        EXPECT_EQ(Field(r, "inBag"), inZone ? 1u : 0u) << r;
        EXPECT_EQ(Field(r, "record"), 1u) << r;
        EXPECT_EQ(Field(r, "journal"), 17u) << r;
        EXPECT_EQ(Field(r, "pressed"), 1u) << "the child's press reached player " << i;
        EXPECT_EQ(o.reloaded[i], std::to_string(100 + owner) + "\n") << "save.bin of player " << i;
        owners.insert(owner);
    }
    EXPECT_EQ(owners.size(), count) << "each offered creature went to one player";
}

TEST(PlateExchangeNet, TwoPlayersSwapAndBothSavesHoldTheSwap)
{
    const Outcome o = RunLinked(2);
    ASSERT_EQ(o.results.size(), 2u);
    ExpectExchanged(o, 2);
}

TEST(PlateExchangeNet, FivePlayersEachReceiveAnotherCreatureAndSaveItTogether)
{
    const Outcome o = RunLinked(5);
    ASSERT_EQ(o.results.size(), 5u);
    ExpectExchanged(o, 5);
}

// A partner killed between the linked save's two meetings: the other
// player's link raises its error (the main loop's error screen), and both
// save.bin files still load with what they held before the exchange.
TEST(PlateExchangeNet, APartnerKilledBetweenTheSaveMeetingsLosesNoSave)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        test::StartGameNetConsole(at("p0"), "Host", "98e2550306", 0, "--net-host");
        test::ReleaseAllInput();
        Input_Init();
        SaveData *save = StartSave(0, 0);
        test::Touch(at("host_up"));
        CHECK(Link(true, 2) == 0);
        GroupExchangeArgs model {};
        model.save = save;
        model.gameRecords = &sConsole.records;
        model.journal = &sConsole.page;
        sConsole.args = GroupExchangeArgs_New(nullptr, model, HEAP_ID_APPLICATION);
        CHECK(sConsole.args != nullptr);
        sConsole.args->memberCount = 2;
        sConsole.args->memberMask = 3;
        sConsole.args->groupFormed = 1;
        GroupLink_SetCommandTable(sConsole.args->link);
        sConsole.process = Process_Create(&gPlateExchangeApp, sConsole.args, HEAP_ID_APPLICATION);
        CHECK(FramesUntil([] { return CommState_GetErrorKind() != 0; }, 120000));
        std::printf("error kind %u in state %d\n", CommState_GetErrorKind(), GameState());
        std::fflush(stdout);
        CHECK(test::WaitUntil([&] { return test::PathExists(at("killed")); }, 60000));
        SIM_Net_Shutdown();
        CHECK(Reload(0, at("reload_0")) == 0);
        CHECK(chdir(at("p1").c_str()) == 0);
        CHECK(Reload(1, at("reload_1")) == 0);
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        test::StartGameNetConsole(at("p1"), "Kid", "98e2550306", 1, "--net-client");
        test::ReleaseAllInput();
        Input_Init();
        SaveData *save = StartSave(1, 1);
        CHECK(Link(false, 2) == 0);
        Play(save, 2, 1, at("unused")); // killed inside
        return 3;
    });
    // The child kills itself from its frame once its save waits at 112.
    sKillBetweenMeetings = [&] { test::Touch(at("killed")); };
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    sKillBetweenMeetings = nullptr;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find("in state 45"), std::string::npos) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
    EXPECT_EQ(Read(at("reload_0")), "100\n") << "the leader's previous save";
    EXPECT_EQ(Read(at("reload_1")), "101\n") << "the killed child's previous save";
}

} // namespace
