// Two copies of the real program (`zul --net-host` and `zul --net-client`),
// each in a directory of its own with the play data tree and a saved game
// on the route, played by their play scripts: each continues the game,
// walks down to the trade desks (the host to the host's desk, the other to
// the join desk), they meet at the reception, each offers its first
// creature and both agree; the film plays, the screens save both games
// together, both quit, the link ends, and each saves again from the start
// menu. Each save.bin, read back, holds the other's creature.
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/field/save/field_save_state.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/play_data_tree.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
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

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path) << text;
}

std::string ReadText(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The console's directory: its options, the play tree and a saved game on
// the road west of the desks with two creatures of its own.
void PrepareConsole(const std::string &dir, const Console &console)
{
    const test::ChildResult child = test::ForkRun([&]() -> int {
        if (chdir(dir.c_str()) != 0) {
            return 2;
        }
        WriteText("sim_config.ini",
            std::string("[General]\nMacAddr=") + console.mac
                + "\nWindowWidth=256\nWindowHeight=384\nInternalResolutionScale=1\n\n[OSNVRAM]\nOwner_Nickname="
                + console.name + "\n\n[LAN]\nServerIp=127.0.0.1\n");
        test::WritePlayDataTree();
        SaveData *save = test::StartSaveContainer();
        *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save))
            = { static_cast<s32>(test::kPlayRouteMap), -1, kStartX, test::kPlayRowZ, 1 };
        TrainerInfo *info = SaveData_GetTrainerInfo(save);
        const test::Codes name = test::GameText(console.name);
        for (size_t i = 0; i < name.size() && i <= TRAINER_NAME_LENGTH; i++) {
            info->name[i] = name[i];
        }
        info->id = console.trainerId;
        Party *party = SaveData_GetParty(save);
        Party_Init(party);
        for (u32 i = 0; i < 2; i++) {
            CreatureRecord creature;
            Creature_Init(&creature, console.kinds[i], test::kPlayGiftLevel, 5, 1, 0x1000 + i, 1, console.trainerId);
            Party_AddCreature(party, &creature);
        }
        // The start menu lists the party once a first creature is had.
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), START_MENU_VAR_STARTER) = 1;
        return SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 3;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
}

std::string Hex(u32 value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The player's keys: Continue, down to the desk, the reception, the trade
// of the first creature, quitting, the start menu's save.
std::string PlayScript(const Console &console, bool host)
{
    const std::string desk = std::to_string(console.deskX);
    std::string s = "limit 7200\n"
                    "wait opening\npress A\nwait title\npress START\nwait main-menu\npress A\n"
                    "wait field\nprint continued\n";
    s += "walk RIGHT at " + desk + " " + std::to_string(test::kPlayRowZ) + "\n";
    s += "walk DOWN at " + desk + " " + std::to_string(test::kPlayDeskZ - 1) + "\n";
    s += "wait facing down\nprint at the desk\npress A\n";
    s += host ? "wait reception-ask\nprint asked\npress A\n" : "wait reception-choose\nprint chose\npress A\n";
    s += "wait trade-browse 0\nprint browsing\npress A\n";
    s += "wait trade-dialog " + std::to_string(TRADE_DIALOG_OWN_ANSWER) + "\npress DOWN\npress A\n";
    s += "wait trade-dialog " + std::to_string(TRADE_DIALOG_TRADE_ANSWER) + "\npress A\n";
    s += "limit 36000\nwait trade-browse 1\nlimit 7200\nprint traded\npress B\nidle 4\npress A\n";
    s += "wait trade-dialog " + std::to_string(TRADE_DIALOG_QUIT_ANSWER) + "\npress A\n";
    s += "wait var " + Hex(test::kPlayTradeDeskTradedVar) + " 1\nwait field\nprint back on the road\n";
    s += "press X\ntap DOWN start-menu " + std::to_string(START_MENU_SAVE) + "\npress A\n";
    s += "wait var " + Hex(test::kPlaySavedVar) + " 1\nwait field\nprint saved\nquit\n";
    return s;
}

pid_t StartProgram(const std::string &dir, const Console &console)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The program goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(dir.c_str()) != 0) {
            _exit(120);
        }
        const int out = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(ZUL_PROGRAM, "zul", console.role, "--play-script", "play.txt", static_cast<char *>(nullptr));
        _exit(121);
    }
    return pid;
}

// Waits for the program; kills it past the deadline. Its exit code, or -1.
int WaitProgram(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SavedGame {
    std::vector<u32> kinds;
    u32 traded = 0;
};

// The console's save.bin as the game loads it.
SavedGame ReadSavedGame(const std::string &dir)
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
        std::printf("\ntraded %u\n", *VarsFlags_GetVarAddress(vars, test::kPlayTradeDeskTradedVar));
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    SavedGame game;
    std::stringstream text(child.output.substr(child.output.find("kinds")));
    std::string word;
    text >> word;
    while (text >> word && word != "traded") {
        game.kinds.push_back(static_cast<u32>(std::stoul(word)));
    }
    text >> game.traded;
    return game;
}

TEST(PlayLinked, TwoProgramsTradeAtTheDesksAndBothSavesHoldTheOthersCreature)
{
    test::TempDir root;
    const std::string hostDir = root.file("host");
    const std::string guestDir = root.file("guest");
    for (const auto &[dir, console] : { std::pair { hostDir, &kHost }, std::pair { guestDir, &kGuest } }) {
        mkdir(dir.c_str(), 0700);
        PrepareConsole(dir, *console);
        WriteText(dir + "/play.txt", PlayScript(*console, console == &kHost));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    const pid_t host = StartProgram(hostDir, kHost);
    // The client looks for its host for 5 s from its start.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t guest = StartProgram(guestDir, kGuest);
    const int hostCode = WaitProgram(host, deadline);
    const int guestCode = WaitProgram(guest, deadline);
    const std::string hostOut = ReadText(hostDir + "/output.txt");
    const std::string guestOut = ReadText(guestDir + "/output.txt");
    ASSERT_EQ(hostCode, 0) << hostOut;
    ASSERT_EQ(guestCode, 0) << guestOut;
    for (const std::string *out : { &hostOut, &guestOut }) {
        for (const char *line : { "continued", "at the desk", "browsing", "traded", "back on the road", "saved",
                 "play script done" }) {
            EXPECT_NE(out->find(std::string(line) + "\n"), std::string::npos) << line << "\n" << *out;
        }
    }
    EXPECT_NE(hostOut.find("asked\n"), std::string::npos) << hostOut;
    EXPECT_NE(guestOut.find("chose\n"), std::string::npos) << guestOut;

    const SavedGame hostGame = ReadSavedGame(hostDir);
    const SavedGame guestGame = ReadSavedGame(guestDir);
    EXPECT_EQ(hostGame.kinds, (std::vector<u32> { kGuest.kinds[0], kHost.kinds[1] }));
    EXPECT_EQ(guestGame.kinds, (std::vector<u32> { kHost.kinds[0], kGuest.kinds[1] }));
    // The desk counts the trade after the screens' linked save: only the
    // start menu's save holds the count.
    EXPECT_EQ(hostGame.traded, 1u);
    EXPECT_EQ(guestGame.traded, 1u);
}

} // namespace
