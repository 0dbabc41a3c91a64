// Two copies of the real program (`zul --net-host` and `zul --net-client`),
// each in a directory of its own with the play data tree and a saved game
// on the route, played by their play scripts: each continues the game,
// walks down to the trade desks (the host to the host's desk, the other to
// the join desk), they meet at the reception, each offers its first
// creature and both agree; the film plays, the screens save both games
// together, both quit, the link ends, and each saves again from the start
// menu. Each save.bin, read back, holds the other's creature. A second run
// meets at the services' counter (the host on the road, the other at its
// join desk): both are linked and pass the counter's sync point; a third at
// the battle room's reception: both are let into the battle room. A fourth
// meets in the union room: the other talks to the host's figure, and each
// sees the other's trainer card.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/fork_run.h"
#include "support/play_data_tree.h"
#include "support/play_program.h"
#include "support/program_process.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/union_room_scripts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct Console {
    const char *name;
    const char *role;
    u32 trainerId;
    const char *mac;
    u32 kinds[2];
    s32 deskX;
};

const Console kHost { "HOST", "--net-host", 1111, "98e255000300", { test::kPlayGiftKind, test::kPlaySecondGiftKind },
    test::kPlayTradeHostDeskX };
const Console kGuest { "GUEST", "--net-client", 2222, "98e255000301",
    { test::kPlayGrassFirstKind, test::kPlayGrassFirstKind + 1 }, test::kPlayTradeJoinDeskX };
constexpr s32 kStartX = 41;
constexpr int kTimeoutSeconds = 600;

// The console's directory: its options, the play tree and a saved game on
// the road west of the desks with two creatures of its own.
void PrepareConsole(const std::string &dir, const Console &console)
{
    const test::ChildResult child = test::ForkRun([&]() -> int {
        if (chdir(dir.c_str()) != 0) {
            return 2;
        }
        test::WriteFile("sim_config.ini",
            std::string("[General]\nMacAddr=") + console.mac
                + "\nWindowWidth=256\nWindowHeight=384\nInternalResolutionScale=1\n\n[OSNVRAM]\nOwner_Nickname="
                + console.name + "\n\n[LAN]\nServerIp=127.0.0.1\n");
        test::WritePlayDataTree();
        const test::RoadParty party { console.name, console.trainerId, { console.kinds[0], console.kinds[1] }, 0x1000 };
        return test::SaveOnTheRoad(kStartX, party) ? 0 : 3;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
}

std::string Hex(u32 value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

constexpr const char *kOpening = "limit 7200\n"
                                 "wait opening\npress A\nwait title\npress START\nwait main-menu\npress A\n"
                                 "wait field\nprint continued\n";

// Talking to a desk south of the road: down to the tile above it.
std::string ToDesk(s32 x)
{
    const std::string desk = std::to_string(x);
    return "walk " + std::string(x > kStartX ? "RIGHT" : "LEFT") + " at " + desk + " "
        + std::to_string(test::kPlayRowZ) + "\nwalk DOWN at " + desk + " " + std::to_string(test::kPlayDeskZ - 1)
        + "\nwait facing down\nprint at the desk\npress A\n";
}

// At the reception: the host lets the other in, the other picks the host.
std::string AtTheReception(bool host)
{
    return host ? "wait reception-ask\nprint asked\npress A\n" : "wait reception-choose\nprint chose\npress A\n";
}

// Back on the road once the var holds the value, then the start menu's save.
std::string SaveWhen(u16 var, u32 value)
{
    return "wait var " + Hex(var) + " " + std::to_string(value) + "\nwait field\nprint back on the road\n"
        + "press X\ntap DOWN start-menu " + std::to_string(START_MENU_SAVE) + "\npress A\n" + "wait var "
        + Hex(test::kPlaySavedVar) + " 1\nwait field\nprint saved\nquit\n";
}

// The player's keys: Continue, down to the trade's desk, the reception,
// the trade of the first creature, quitting, the start menu's save.
std::string TradeScript(const Console &console, bool host)
{
    std::string s = kOpening + ToDesk(console.deskX) + AtTheReception(host);
    s += "wait trade-browse 0\nprint browsing\npress A\n";
    s += "wait trade-dialog " + std::to_string(TRADE_DIALOG_OWN_ANSWER) + "\npress DOWN\npress A\n";
    s += "wait trade-dialog " + std::to_string(TRADE_DIALOG_TRADE_ANSWER) + "\npress A\n";
    s += "limit 36000\nwait trade-browse 1\nlimit 7200\nprint traded\npress B\nidle 4\npress A\n";
    s += "wait trade-dialog " + std::to_string(TRADE_DIALOG_QUIT_ANSWER) + "\npress A\n";
    return s + SaveWhen(test::kPlayTradeDeskTradedVar, 1);
}

// The host at the services' counter on the road (below it), the other at
// its join desk; both meet at the counter's sync point and save.
std::string CounterScript(bool host)
{
    std::string s = kOpening;
    if (host) {
        s += "walk LEFT at " + std::to_string(test::kPlayCounterX) + " " + std::to_string(test::kPlayRowZ)
            + "\npress DOWN\nwait facing down\nprint at the desk\npress A\n";
    } else {
        s += ToDesk(test::kPlayCounterJoinDeskX);
    }
    return s + AtTheReception(host) + SaveWhen(test::kPlayCounterVisitVar, 1);
}

struct SavedGame {
    std::vector<u32> kinds;
    u32 var = 0;
};

// The console's save.bin as the game loads it: the party's kinds and the
// script variable.
SavedGame ReadSavedGame(const std::string &dir, u16 var)
{
    const test::ChildResult child = test::ForkRun([&]() -> int {
        if (chdir(dir.c_str()) != 0) {
            return 2;
        }
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        std::printf("kinds");
        for (u32 i = 0; i < Party_GetCount(party); i++) {
            std::printf(" %u", Creature_GetValue(Party_GetCreature(party, i), CREATURE_VALUE_SPECIES, nullptr));
        }
        VarsFlags *vars = SaveData_GetVarsFlags(save);
        std::printf("\nvar %u\n", *VarsFlags_GetVarAddress(vars, var));
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    SavedGame game;
    std::stringstream text(child.output.substr(child.output.find("kinds")));
    std::string word;
    text >> word;
    while (text >> word && word != "var") {
        game.kinds.push_back(static_cast<u32>(std::stoul(word)));
    }
    text >> game.var;
    return game;
}

// The host at the battle room's person on the road (above it), the other
// at its join desk; both are let into the battle room and stand at its
// arrival, then end.
std::string BattleRoomScript(bool host)
{
    std::string s = kOpening;
    if (host) {
        s += "walk LEFT at " + std::to_string(test::kPlayBattleRoomX) + " " + std::to_string(test::kPlayRowZ)
            + "\npress UP\nwait facing up\nprint at the desk\npress A\n";
    } else {
        s += ToDesk(test::kPlayBattleRoomJoinDeskX);
    }
    s += AtTheReception(host);
    s += "wait var " + Hex(test::kPlayBattleRoomSetUpVar) + " 1\nprint in the battle room\nidle 120\nquit\n";
    return s;
}

// Both into the union room by its door person; the other waits below the
// host's wandering figure (beacon slot 0) and presses A until the talk
// brings the host's card; both close the other's card with B, the talk
// ends, and both end.
std::string UnionScript(bool host)
{
    std::string s = kOpening;
    s += "walk RIGHT at " + std::to_string(test::kPlayUnionDoorX) + " " + std::to_string(test::kPlayRowZ)
        + "\npress UP\nwait facing up\npress A\n";
    s += "wait at " + std::to_string(test::kPlayUnionExitX) + " " + std::to_string(test::kPlayUnionExitZ - 1)
        + "\nprint at the desk\nwait union-visitor 0\nprint sees the other\n";
    if (!host) {
        s += "walk UP at " + std::to_string(test::kPlayUnionExitX) + " " + std::to_string(test::kPlayUnionExitZ - 2)
            + "\nwait facing up\nprint talks\ntap A trainer-card\n";
    }
    s += "wait trainer-card\nprint card\ntap B var " + Hex(test::kUnionStep) + " 1\nwait field\nprint talked\nidle 60\nquit\n";
    return s;
}

struct LinkedRun {
    std::string hostDir;
    std::string guestDir;
    std::string hostOut;
    std::string guestOut;
};

// Both programs from their prepared directories, the host first, each with
// its script; both must end 0 having printed what every run prints.
void RunBoth(const test::TempDir &root, const std::function<std::string(const Console &, bool)> &script, LinkedRun *run)
{
    run->hostDir = root.file("host");
    run->guestDir = root.file("guest");
    for (const auto &[dir, console] : { std::pair { run->hostDir, &kHost }, std::pair { run->guestDir, &kGuest } }) {
        mkdir(dir.c_str(), 0700);
        PrepareConsole(dir, *console);
        test::WriteFile(dir + "/play.txt", script(*console, console == &kHost));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    const pid_t host = test::StartPlayProgram(ZUL_PROGRAM, run->hostDir, { kHost.role });
    // The client looks for its host for 5 s from its start: it starts once
    // the host listens.
    EXPECT_TRUE(test::WaitForOutput(run->hostDir + "/output.txt", "NET: Hosting on port", 30));
    const pid_t guest = test::StartPlayProgram(ZUL_PROGRAM, run->guestDir, { kGuest.role });
    const int hostCode = test::WaitPlayProgram(host, deadline);
    const int guestCode = test::WaitPlayProgram(guest, deadline);
    run->hostOut = test::ReadFile(run->hostDir + "/output.txt");
    run->guestOut = test::ReadFile(run->guestDir + "/output.txt");
    // Each side's failure is read best beside the other's output.
    ASSERT_EQ(hostCode, 0) << run->hostOut << "\nthe other:\n" << run->guestOut;
    ASSERT_EQ(guestCode, 0) << run->guestOut << "\nthe host:\n" << run->hostOut;
    for (const std::string *out : { &run->hostOut, &run->guestOut }) {
        for (const char *line : { "continued", "at the desk", "play script done" }) {
            EXPECT_NE(out->find(std::string(line) + "\n"), std::string::npos) << line << "\n" << *out;
        }
    }
}

// The host was asked about the other, the other picked the host.
void ExpectMetAtTheReception(const LinkedRun &run)
{
    EXPECT_NE(run.hostOut.find("asked\n"), std::string::npos) << run.hostOut;
    EXPECT_NE(run.guestOut.find("chose\n"), std::string::npos) << run.guestOut;
}

TEST(PlayLinked, TwoProgramsTradeAtTheDesksAndBothSavesHoldTheOthersCreature)
{
    test::TempDir root;
    LinkedRun run;
    RunBoth(root, TradeScript, &run);
    ExpectMetAtTheReception(run);
    if (HasFatalFailure()) {
        return;
    }
    for (const std::string *out : { &run.hostOut, &run.guestOut }) {
        for (const char *line : { "browsing", "traded", "back on the road", "saved" }) {
            EXPECT_NE(out->find(std::string(line) + "\n"), std::string::npos) << line << "\n" << *out;
        }
    }
    const SavedGame hostGame = ReadSavedGame(run.hostDir, test::kPlayTradeDeskTradedVar);
    const SavedGame guestGame = ReadSavedGame(run.guestDir, test::kPlayTradeDeskTradedVar);
    EXPECT_EQ(hostGame.kinds, (std::vector<u32> { kGuest.kinds[0], kHost.kinds[1] }));
    EXPECT_EQ(guestGame.kinds, (std::vector<u32> { kHost.kinds[0], kGuest.kinds[1] }));
    // The desk counts the trade after the screens' linked save: only the
    // start menu's save holds the count.
    EXPECT_EQ(hostGame.var, 1u);
    EXPECT_EQ(guestGame.var, 1u);
}

TEST(PlayLinked, TwoProgramsMeetAtTheCounterAndPassItsSyncPoint)
{
    test::TempDir root;
    LinkedRun run;
    RunBoth(root, [](const Console &, bool host) { return CounterScript(host); }, &run);
    ExpectMetAtTheReception(run);
    if (HasFatalFailure()) {
        return;
    }
    for (const std::string *out : { &run.hostOut, &run.guestOut }) {
        for (const char *line : { "back on the road", "saved" }) {
            EXPECT_NE(out->find(std::string(line) + "\n"), std::string::npos) << line << "\n" << *out;
        }
    }
    for (const std::string &dir : { run.hostDir, run.guestDir }) {
        EXPECT_EQ(ReadSavedGame(dir, test::kPlayCounterResultVar).var, 2u) << dir << ": linked";
        EXPECT_EQ(ReadSavedGame(dir, test::kPlayCounterMetVar).var, 1u) << dir << ": met at the sync point";
        EXPECT_EQ(ReadSavedGame(dir, test::kPlayCounterVisitVar).var, 1u) << dir << ": the link ended in order";
    }
}

TEST(PlayLinked, TwoProgramsMeetAtTheBattleRoomsReceptionAndBothEnterTheRoom)
{
    test::TempDir root;
    LinkedRun run;
    RunBoth(root, [](const Console &, bool host) { return BattleRoomScript(host); }, &run);
    ExpectMetAtTheReception(run);
    for (const std::string *out : { &run.hostOut, &run.guestOut }) {
        EXPECT_NE(out->find("in the battle room\n"), std::string::npos) << *out;
    }
}

TEST(PlayLinked, TwoProgramsTalkInTheUnionRoomAndEachSeesTheOthersCard)
{
    test::TempDir root;
    LinkedRun run;
    RunBoth(root, [](const Console &, bool host) { return UnionScript(host); }, &run);
    for (const std::string *out : { &run.hostOut, &run.guestOut }) {
        for (const char *line : { "sees the other", "card", "talked" }) {
            EXPECT_NE(out->find(std::string(line) + "\n"), std::string::npos) << line << "\n" << *out;
        }
    }
}

} // namespace
