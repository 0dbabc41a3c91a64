// The mixing game between real processes over the emulated wireless: a
// host and its children link, each runs the game with its own berry, the
// host's pot decides, and every process writes the treat its case got and
// the joint decision; the harness compares them.
#include "game/data/goods/treat_case.h"
#include "game/data/records/journal.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/minigames/berry_mixer/berry_mixer.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/berry_mixer_archive.h"
#include "support/berry_tag_data.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                                                       \
    do {                                                                                                  \
        if (!(cond)) {                                                                                    \
            std::printf("failed at line %d: %s (game state %d)\n", __LINE__, #cond, GameState());         \
            std::fflush(stdout);                                                                          \
            return 1;                                                                                     \
        }                                                                                                 \
    } while (0)

constexpr u32 kService = COMM_SERVICE_DIRECT;

struct Console {
    Process *process = nullptr;
    bool ended = false;
    BerryMixerShell shell {};
    BerryMixingArgs args {};
    TreatCase treats {};
    JournalPage page {};
    u32 polls = 0;
    SimButton answerKey = SIM_BUTTON_COUNT;
};

Console sConsole;

const BerryMixerGame *Game()
{
    return sConsole.process != nullptr && !sConsole.ended
        ? static_cast<const BerryMixerGame *>(Process_GetData(sConsole.process))
        : nullptr;
}

int GameState()
{
    return Game() != nullptr ? static_cast<int>(Game()->state) : -1;
}

void FieldDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own == 0) {
        CommInfo_RelayAll();
    } else if (CommInfo_GetState(own) != COMM_INFO_FINAL && sConsole.polls++ % 60 == 0) {
        CommInfo_SendOwnInfo();
    }
}

void Frame()
{
    // The answer key once the question waits, one frame held.
    const BerryMixerGame *game = Game();
    static u32 tick = 0;
    if (game != nullptr && game->state == 10 && game->subState >= 2 && game->subState <= 5) {
        const SimButton key = game->subState == 4 ? sConsole.answerKey : SIM_BUTTON_A;
        test::HoldButtons(++tick % 2 == 0 ? std::vector<SimButton> { key } : std::vector<SimButton> {});
    } else {
        test::ReleaseAllInput();
    }
    test::SetTouch(0, 0, 0);
    TP_PxiCallback(TP_PXI_TAG, 0, 0);
    Input_Update();
    if (sConsole.process != nullptr && !sConsole.ended) {
        sConsole.ended = Process_Run(sConsole.process) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    FieldDuties();
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u state %d\n", Comm_GetCurrentNetId(), Comm_GetConnectedCount(), GameState());
            if (const BerryMixerGame *game = Game(); game != nullptr) {
                const MixerShared &m = game->shared;
                std::printf("answers %u%u%u%u flags %u%u%u%u sent %u pending %u requested %u/%u sub %u\n", m.answers[0],
                    m.answers[1], m.answers[2], m.answers[3], m.answerFlags[0], m.answerFlags[1], m.answerFlags[2],
                    m.answerFlags[3], m.decisionSent, m.decisionPending, m.requested, m.requestedState, game->subState);
            }
            return false;
        }
        Frame();
    }
    return true;
}

TrainerInfo sOwn;

void SetOwnName(u16 letter)
{
    sOwn = TrainerInfo {};
    sOwn.name[0] = letter;
    sOwn.name[1] = CHAR_END;
    sOwn.id = 7000u + letter;
    CommInfo_SetOwnProfile(&sOwn);
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550206", index, role);
    test::ReleaseAllInput();
    Input_Init();
    // Four berries of one flavour each, and a rich one.
    test::WriteBerryRecords({ { 0, { 0, 0, { 20, 0, 0, 0, 0 }, 25 } }, { 1, { 0, 0, { 0, 20, 0, 0, 0 }, 30 } },
        { 2, { 0, 0, { 0, 0, 20, 0, 0 }, 35 } }, { 3, { 0, 0, { 0, 0, 0, 20, 0 }, 40 } } });
    // The screens' data, so every process draws its pot and texts.
    test::WriteBerryMixerArchive();
    test::WriteWindowFrameArchive();
    test::WriteDemoFontArchive();
    std::map<u32, std::vector<u8>> banks;
    test::AddBerryMixerBanks(banks);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
}

int Link(bool host, u16 letter, u32 players)
{
    if (host) {
        CommState_StartParent(nullptr, kService, 0, nullptr);
    } else {
        CommState_StartChild(nullptr, kService, 0, nullptr);
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    SetOwnName(letter);
    CommInfo_SendOwnInfo();
    CHECK(FramesUntil([&] { return Comm_GetConnectedCount() == players; }, 60000));
    return 0;
}

void Start(u32 berry, SimButton answer)
{
    TreatCase_Init(&sConsole.treats);
    sConsole.args = BerryMixingArgs {};
    sConsole.args.mode = 1;
    sConsole.args.treatCase = &sConsole.treats;
    sConsole.page = JournalPage {};
    sConsole.args.journalPage = &sConsole.page;
    sConsole.shell = BerryMixerShell {};
    sConsole.shell.linked = 1;
    sConsole.shell.chosenBerry = static_cast<u16>(Berry_GetItemId(berry));
    sConsole.shell.args = &sConsole.args;
    sConsole.shell.heapId = HEAP_ID_APPLICATION;
    sConsole.answerKey = answer;
    sConsole.process = Process_Create(&BerryMixerGame_ProcessTemplate, &sConsole.shell, HEAP_ID_APPLICATION);
}

// Runs one game with the berry and the answer; writes what it got.
int Play(const std::string &out, u32 berry, SimButton answer)
{
    Start(berry, answer);
    CHECK(FramesUntil([] { return Game() != nullptr && Game()->state == 7; }, 60000));
    CHECK(Game()->shared.playerCount >= 2);
    CHECK(FramesUntil([] { return sConsole.ended; }, 120000));
    std::ofstream file(out);
    const Treat &t = sConsole.treats.treats[0];
    file << TreatCase_CountTreats(&sConsole.treats) << " " << int { t.kind } << " " << int { t.flavours[0] } << " "
         << int { t.flavours[1] } << " " << int { t.flavours[2] } << " " << int { t.flavours[3] } << " "
         << int { t.flavours[4] } << " " << int { t.quality } << " again " << sConsole.shell.again << " journal "
         << int { sConsole.page.interactions[0][0] } << "\n";
    return 0;
}

std::string Read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        bodies.push_back([&, i]() -> int {
            if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            StartConsole(at("p" + std::to_string(i)), i == 0 ? "Host" : "Kid", static_cast<int>(i),
                i == 0 ? "--net-host" : "--net-client");
            if (i == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(Link(i == 0, static_cast<u16>('A' + i), count) == 0);
            CHECK(Play(at("result_" + std::to_string(i)), players[i].berry, players[i].answer) == 0);
            // Stay linked until everybody has written.
            test::Touch(at("done_" + std::to_string(i)));
            for (u32 k = 0; k < count; k++) {
                CHECK(FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000));
            }
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    std::vector<std::string> outs;
    for (u32 i = 0; i < count; i++) {
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << "player " << i << "\n" << results[i].output;
        outs.push_back(Read(at("result_" + std::to_string(i))));
    }
    return outs;
}

TEST(BerryMixerNet, TwoPlayersWithDifferentBerriesGetTheSameTreatAndOneNoEndsItForBoth)
{
    const std::vector<std::string> outs = RunLinked({ { 0, SIM_BUTTON_A }, { 2, SIM_BUTTON_B } });
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_FALSE(outs[0].empty());
    EXPECT_EQ(outs[0], outs[1]) << "both cases got the host's treat";
    EXPECT_EQ(outs[0].substr(0, 2), "2 ") << "two copies each: one per player";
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
        CHECK(CommState_IsErrorCheckOn() == 0);
        Start(0, SIM_BUTTON_B);
        CHECK(FramesUntil([] { return Game() != nullptr && Game()->state == 7; }, 60000));
        CHECK(CommState_IsErrorCheckOn() != 0);
        test::Touch(at("stirring"));
        CHECK(FramesUntil([] { return CommState_GetErrorKind() != 0; }, 20000));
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
        for (int i = 0; i < 60; i++) {
            Frame();
        }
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
    const std::vector<std::string> outs
        = RunLinked({ { 0, SIM_BUTTON_A }, { 1, SIM_BUTTON_A }, { 1, SIM_BUTTON_A }, { 3, SIM_BUTTON_A } });
    ASSERT_EQ(outs.size(), 4u);
    for (u32 i = 1; i < 4; i++) {
        EXPECT_EQ(outs[i], outs[0]) << "player " << i;
    }
    EXPECT_EQ(outs[0].substr(0, 5), "4 27 ") << outs[0];
}

} // namespace
