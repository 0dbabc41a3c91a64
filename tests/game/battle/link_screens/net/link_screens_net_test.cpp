// Link battles between real processes: two (and four) copies of the game,
// each in its own process on its own saved game, start as the program does
// (its radio and ENet transport), link through the link state machine,
// exchange their player infos and go to relay mode, and each starts the
// battle from the field's link battle start. Each runs its own versus
// screen (and team preview), the battle and its results screen, and the
// machines meet at the screens' sync points over the link's frames; what
// each showed is printed and checked here.
#include "../link_screen_fixture.h"

#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/battle/battle_app.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

const char *const kNames[4] = { "LUCA", "NOAH", "MAYA", "TOBI" };
// Services of two and of four players.
constexpr u32 kTwoPlayers = 1;
constexpr u32 kFourPlayers = 4;

// Every machine has left its mark (prefix and id).
bool AllMarked(const std::string &base, const char *prefix, u32 players)
{
    for (u32 id = 0; id < players; id++) {
        if (!test::PathExists(base + "/" + prefix + std::to_string(id))) {
            return false;
        }
    }
    return true;
}

class LinkScreensNetTest : public test::LinkScreenFixture {
protected:
    void SetUp() override
    {
        startsInChild_ = true;
        test::LinkScreenFixture::SetUp();
    }

    // Frames as the main loop runs them (the link's update in the frame
    // wait) until done() or the time is up.
    bool FramesUntil(const std::function<bool()> &done, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Main_WaitFrame();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        return true;
    }

    // The link as the state machine makes it: the host a parent, the
    // others children of the first parent found; each sends its info once
    // running, the host relays the list, and all wait for every player's.
    bool Meet(u32 id, u32 players, u32 service)
    {
        if (id == 0) {
            CommState_StartParent(save_, service, 0, nullptr);
        } else {
            CommState_StartChild(save_, service, 0, nullptr);
        }
        u32 polls = 0;
        return FramesUntil(
            [&] {
                if (CommState_GetState() == CommStateId::ChildScan && CommWireless_CountFoundParents() != 0) {
                    CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
                    return false;
                }
                if (CommState_IsLinkRunning() == 0 || Comm_GetConnectedCount() < players) {
                    return false;
                }
                const u32 own = Comm_GetCurrentNetId();
                if (CommInfo_GetState(own) != COMM_INFO_FINAL && polls++ % 60 == 0) {
                    CommInfo_SendOwnInfo();
                }
                if (own == 0) {
                    CommInfo_RelayAll();
                }
                for (u32 netId = 0; netId < players; netId++) {
                    if (CommInfo_GetState(netId) == COMM_INFO_EMPTY) {
                        return false;
                    }
                }
                return true;
            },
            60000);
    }

    // One machine: its console, its saved game, the link, the battle from
    // the field, then frames until every machine is done.
    int RunMachine(u32 id, u32 players, const std::string &base, u32 outcome)
    {
        auto mark = [&](const std::string &name) { return base + "/" + name; };
        if (id != 0 && !test::WaitUntil([&] { return test::PathExists(mark("host_up")); }, 60000)) {
            return 2;
        }
        // A directory of its own: its saved game, and the battle's data
        // with the outcome its own script ends the battle with.
        char mac[16];
        std::snprintf(mac, sizeof mac, "98e2550002%02x", id);
        test::NetConsole console { kNames[id], mac, id == 0 ? "--net-host" : "--net-client" };
        console.coprocessor = true;
        test::StartNetConsole(mark("machine" + std::to_string(id)), console);
        SIM_Net_SetDumpFrames(false);
        // Frames at the game's pace while meeting: found parents live 300.
        SIM_GetOptions()->capFrameRate = 1;
        test::WriteCreatureDataTree({});
        test::WriteTrainerMessageTables({});
        test::WriteLinkScreenData();
        StartGame();
        Port_InstallGame();
        Random_SetSeed(id + 1);
        LinkSetup(outcome);
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        const test::Codes name = test::GameText(kNames[id]);
        std::fill(std::begin(player->name), std::end(player->name), 0);
        std::copy(name.begin(), name.end(), player->name);
        if (players == 4) {
            battleType_ = BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_PARTNER;
        }
        if (id == 0) {
            test::Touch(mark("host_up"));
        }
        if (!Meet(id, players, players == 4 ? kFourPlayers : kTwoPlayers)) {
            std::printf("machine %u: nobody met (state %u, %u connected)\n", id,
                static_cast<unsigned>(CommState_GetState()), Comm_GetConnectedCount());
            return 3;
        }
        // Every machine's battle commands, its own too, go through the
        // frames to all: relay mode, which the host orders.
        if (id == 0) {
            Comm_RequestRelayMode();
        }
        if (!FramesUntil([] { return Comm_GetTransferMode() == 1; }, 20000)) {
            std::printf("machine %u: no relay mode\n", id);
            return 5;
        }
        // Frames sent before a machine changed layout are thrown away: the
        // battle starts once every machine is in relay mode.
        test::Touch(mark("relay" + std::to_string(id)));
        if (!FramesUntil([&] { return AllMarked(base, "relay", players); }, 20000)) {
            return 6;
        }
        realFrameWait_ = true;
        StartFromField();
        // Uncapped frames spin while they wait for the others: the limit
        // is of time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < end) {
            done = Frame();
        }
        Report(id);
        if (!done) {
            const BattleAppTrace *trace = BattleApp_GetTrace();
            std::printf("machine %u stuck: app state %u, sync numbers %u %u, mode %u, error %u, %u connected\n", id,
                trace->count != 0 ? trace->states[trace->count - 1] : 0xFFu, CommTiming_GetPlayerSyncNo(0),
                CommTiming_GetPlayerSyncNo(1), Comm_GetTransferMode(), Comm_HasError(), Comm_GetConnectedCount());
            std::printf("link: own in flight %d, partner %d, queue empty %u, ring free %u, seen %x, radio %x\n",
                static_cast<s32>(CommSys_GetOwnFramesInFlight()), static_cast<s32>(CommSys_GetFramesInFlight(1)),
                Comm_IsSendQueueEmpty(), Comm_GetSendRingFree(), CommSys_GetSeenBitmap(), CommWireless_GetConnectedBitmap());
        }
        test::Touch(mark("done" + std::to_string(id)));
        // The others may still wait for this machine's last frames.
        FramesUntil([&] { return AllMarked(base, "done", players); }, 60000);
        SIM_GetOptions()->capFrameRate = 1;
        return done ? 0 : 1;
    }

    void Report(u32 id)
    {
        u32 names = 0;
        const std::vector<TeamIntroView> versus = AtStep(ViewsOf(TEAM_INTRO_VERSUS), 3);
        if (!versus.empty()) {
            for (u8 shown : versus.front().nameShown) {
                names += shown == 1 ? 1 : 0;
            }
        }
        const std::vector<TeamIntroView> preview = ViewsOf(TEAM_INTRO_PREVIEW);
        const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
        const std::vector<TeamIntroView> marked = AtStep(results, 12);
        std::printf("machine %u: versus %d names %u preview %d results %d result %u win mark %d journal %u heap %d\n",
            id, versus.empty() ? 0 : 1, names, preview.empty() ? 0 : 1, results.empty() ? 0 : 1, resultShown_,
            marked.empty() ? -1 : marked.front().markX[0], page_.interactions[0][0],
            Heap_Exists(BATTLE_HEAP) ? 1 : 0);
        std::fflush(stdout);
    }

    // Machine 0 runs the engine; its script wins the battle for stands 0
    // and 2. The others run only their displays.
    std::vector<test::ChildResult> RunMachines(u32 players)
    {
        test::TempDir root;
        const std::string base = root.path();
        std::vector<std::function<int()>> bodies;
        for (u32 id = 0; id < players; id++) {
            const u32 outcome = 1;
            bodies.push_back([this, id, players, base, outcome] { return RunMachine(id, players, base, outcome); });
        }
        return test::ForkRunSideBySide(bodies, 300);
    }
};

bool Holds(const test::ChildResult &child, const std::string &text)
{
    return child.output.find(text) != std::string::npos;
}

// Each machine's line: what its screens showed, the journal entry, and
// the battle heap gone. The engine's machine (0) won; the others end with
// the host's end of the battle and no result of their own (a real battle's
// won and lost scripts send it them; the test's script only sets the
// host's), so only machine 0's result and mark are checked.
void ExpectMachine(const test::ChildResult &machine, u32 id, u32 names, bool preview, u32 journal)
{
    ASSERT_TRUE(machine.exited) << machine.output;
    EXPECT_EQ(machine.exitCode, 0) << machine.output;
    const std::string prefix = "machine " + std::to_string(id) + ": ";
    EXPECT_TRUE(Holds(machine, prefix + "versus 1 names " + std::to_string(names) + " preview "
        + (preview ? "1" : "0") + " results 1"))
        << machine.output;
    EXPECT_TRUE(Holds(machine, "journal " + std::to_string(journal) + " heap 0")) << machine.output;
    if (id == 0) {
        EXPECT_TRUE(Holds(machine, "result 1 win mark 48")) << machine.output;
    }
}

// Two machines, each with its own versus and results screens.
TEST_F(LinkScreensNetTest, TwoProcessesFightALinkBattleWithTheirOwnScreens)
{
    const std::vector<test::ChildResult> machines = RunMachines(2);
    ASSERT_EQ(machines.size(), 2u);
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        ExpectMachine(machines[id], id, 2, false, JOURNAL_LINK_BATTLE_SINGLE);
    }
}

// Four machines, two a side: each shows the preview, four names, and the
// multi-battle entry.
TEST_F(LinkScreensNetTest, FourProcessesFightTwoASideWithThePreviewAndFourNames)
{
    const std::vector<test::ChildResult> machines = RunMachines(4);
    ASSERT_EQ(machines.size(), 4u);
    for (u32 id = 0; id < 4; id++) {
        SCOPED_TRACE(id);
        ExpectMachine(machines[id], id, 4, true, JOURNAL_LINK_BATTLE_MULTI);
    }
}

} // namespace
