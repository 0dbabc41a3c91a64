// Link battles between real processes: two (and four) copies of the game,
// each in its own process on its own saved game, meet over ENet and each
// starts the battle from the field's link battle start. Each runs its own
// versus screen (and team preview), the battle and its results screen, and
// the machines meet at the screens' sync points; what each showed is
// printed and checked here.
#include "../link_screen_fixture.h"

#include "game/link/comm_state.h"
#include "game/system/numbers/random.h"
#include "support/fork_run.h"
#include "support/net_link_peer.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kNames[4] = { "LUCA", "NOAH", "MAYA", "TOBI" };

class LinkScreensNetTest : public test::LinkScreenFixture {
protected:
    void SetUp() override
    {
        startsInChild_ = true;
        test::LinkScreenFixture::SetUp();
    }

    // One machine: its saved game, the meeting, the battle from the field.
    int RunMachine(u32 id, u32 players, u16 port, u32 outcome)
    {
        // A directory of its own: its saved game, and the battle's data
        // with the outcome its own script ends the battle with.
        const std::string dir = "machine" + std::to_string(id);
        if (mkdir(dir.c_str(), 0700) != 0 || chdir(dir.c_str()) != 0) {
            return 4;
        }
        test::WriteCreatureDataTree({});
        test::WriteTrainerMessageTables({});
        test::WriteLinkScreenData();
        StartGame();
        Random_SetSeed(id + 1);
        LinkSetup(outcome);
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        const test::Codes name = test::GameText(kNames[id]);
        std::fill(std::begin(player->name), std::end(player->name), 0);
        std::copy(name.begin(), name.end(), player->name);
        if (players == 4) {
            battleType_ = BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_PARTNER;
            CommState_Create(save_, 4);
        }
        test::NetLinkPeer link(id, players, port);
        if (!link.Meet()) {
            std::printf("machine %u: nobody met\n", id);
            return 3;
        }
        StartFromField();
        int frames = 0;
        bool done = false;
        for (; frames < 30000 && !done; frames++) {
            link.Poll();
            done = Frame();
            // The others' frames run in their own processes.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        link.Linger(300);
        Report(id);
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
        const u16 port = test::FreeUdpPort();
        std::vector<std::function<int()>> bodies;
        for (u32 id = 0; id < players; id++) {
            const u32 outcome = 1;
            bodies.push_back([this, id, players, port, outcome] { return RunMachine(id, players, port, outcome); });
        }
        return test::ForkRunSideBySide(bodies, 120);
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
