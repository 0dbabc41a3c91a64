// Two consoles dance one linked round (mode 1, rank 2, type 0) over the
// emulated wireless: the host drives the sequence, each console judges
// its own contestant's presses and sends them as command 25, both apply
// every move as the link hands it back and make the two computer
// dancers' moves from the turn data's seeds. Each console writes what it
// applied; both must hold the same scores after every turn, the same
// standing and the same moves.
#include "game/contests/contest.h"
#include "game/contests/contest_link.h"
#include "game/contests/dance_round.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns 1 from the enclosing function, so it fits only functions that return int. Body's result
// becomes the console's exit code, which the test demands to be 0, and the printed line then shows
// up in the test's failure output.
#define CHECK(cond)                                                           \
    do {                                                                      \
        if (!(cond)) {                                                        \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);          \
            std::fflush(stdout);                                              \
            return 1;                                                         \
        }                                                                     \
    } while (0)

constexpr u32 kService = 7;
const char *const kNames[2] = { "host", "child" };

// Shared by Frame, which runs the process, and Body, which creates and frees it. Null until the
// link is up, and again after the teardown.
Process *sProcess;
// Latched once Process_Run returns nonzero, so a finished process is not run again while later
// frames keep the tasks going.
bool sEnded;
ContestManager sManager;
u32 sFrames;

// One console frame. The buttons are set and read before the process runs, so a press given here
// is seen in the same frame. With no process, or an ended one, the task lists still run, which is
// what lets the waits before and after the round use it.
void Frame(const std::vector<SimButton> &held = {})
{
    test::HoldButtons(held);
    Input_Update();
    if (sProcess != nullptr && !sEnded) {
        sEnded = Process_Run(sProcess) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    sFrames++;
}

// The limit is wall time, not a frame count. The condition is tested before the clock, so one that
// already holds returns true without running a frame.
bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Frame();
    }
    return true;
}

// Presses right now and then while the own contestant may dance.
void DanceFrame()
{
    ContestDanceRoundWork *round = ContestDanceRound_GetRunning();
    bool press = false;
    // Elapsed time is asked for only once a turn task exists and the segment has a start time.
    if (round != nullptr && round->turnTask != nullptr && round->segmentStart > 0) {
        const u32 e = DanceRound_Elapsed(round);
        const bool leads = round->turn.leader == round->manager->ownId;
        // The leader and the other dancers are judged by different input windows, hence leads. A
        // press lasts one frame: at sFrames 46 the button goes down if the window is open, at 47
        // it is up again, so the next one counts as a new press.
        press = DanceTurn_InputOpen(leads, e, round->state.segment, round->state.beat, 0, 1) && sFrames % 23 == 0;
    }
    Frame(press ? std::vector<SimButton> { SIM_BUTTON_RIGHT } : std::vector<SimButton> {});
}

// Turns the outcome into text that the test compares whole, so it may hold only values both
// consoles must share. It reads the round's own memory and must run while the round still exists.
std::string Results(const ContestDanceRoundWork *round)
{
    std::ostringstream out;
    for (u32 t = 0; t < 4; ++t) {
        out << "turn " << t << ":";
        for (u32 c = 0; c < 4; ++c) {
            out << " " << round->turnEndScores[t][c];
        }
        out << "\n";
    }
    out << "order:";
    for (u8 o : sManager.order) {
        out << " " << static_cast<u32>(o);
    }
    out << "\nscores:";
    for (const ContestScore &s : sManager.scores) {
        out << " " << s.danceScore;
    }
    // The moves as a sorted list (the order they came in may differ).
    std::vector<std::string> moves;
    // The count can pass the log's size, so reading stops at the log's end while the line below
    // still prints the full count.
    for (u32 i = 0; i < std::min<u32>(round->appliedCount, DANCE_APPLIED_LOG); ++i) {
        const DanceMove &m = round->applied[i];
        // Contestant 1 with kind 4, slot 2 and grade 0 becomes "1/4/2/0".
        moves.push_back(std::to_string(m.contestant) + "/" + std::to_string(m.kind) + "/" + std::to_string(m.slot)
            + "/" + std::to_string(m.grade));
    }
    std::sort(moves.begin(), moves.end());
    out << "\napplied " << round->appliedCount << ":";
    for (const std::string &m : moves) {
        // The test searches for " 0/4/" with this leading space; without it, a move such as
        // 1/0/4/2 would match as well.
        out << " " << m;
    }
    out << "\ndropped " << round->movesDropped << "\n";
    return out.str();
}

// One console's whole run, with id as both its role and the link id it must be given. Returns 0 on
// success and 1 from a failed CHECK.
int Body(const std::string &base, u32 id)
{
    const std::string dir = base + "/" + kNames[id];
    test::StartGameNetConsole(dir, kNames[id], "98e2557003", static_cast<int>(id),
        id == 0 ? "--net-host" : "--net-client");
    test::ReleaseAllInput();
    Input_Init();
    Clock_Init();
    SaveData *save = SaveData_Init();
    CHECK(save != nullptr);
    if (id == 0) {
        CommState_StartParent(save, kService, 0, nullptr);
        // Touched only after the parent has started, since the child's process waits for this file
        // before it begins.
        test::Touch(base + "/host_up");
    } else {
        CommState_StartChild(save, kService, 0, nullptr);
        // Slot 0 is used for connecting, so a parent must have been found first.
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && Comm_GetConnectedCount() == 2; }, 30000));
    std::memset(&sManager, 0, sizeof sManager);
    sManager.linked = 1;
    sManager.playerCount = 2;
    sManager.ownId = static_cast<u8>(Comm_GetCurrentNetId());
    // The host id of 0 and the order in which the two enter the round both rest on this match.
    CHECK(sManager.ownId == id);
    sManager.hostId = 0;
    sManager.rank = 2;
    sManager.type = 0;
    sManager.mode = 1;
    for (u32 c = 0; c < 4; ++c) {
        // Slots 0 and 1 are the players, so the computer dancers in 2 and 3 get levels 2 and 3.
        sManager.aiLevel[c] = static_cast<u8>(c);
    }
    sManager.dressUpLink.linked = 1;
    sManager.dressUpLink.players = 2;
    // Installed before either round starts, so that no round command arrives without its handler.
    ContestLink_InstallCommands(&sManager);
    // The child is in its round before the host sends the first step.
    if (id == 1) {
        sProcess = Process_Create(&ContestDanceRound, &sManager, HEAP_ID_APPLICATION);
        CHECK(FramesUntil([] { return ContestDanceRound_GetRunning() != nullptr; }, 10000));
        test::Touch(base + "/child_in_round");
    } else {
        // Waits by running frames, so the host's side of the link keeps going meanwhile.
        CHECK(FramesUntil([&] { return test::PathExists(base + "/child_in_round"); }, 30000));
        sProcess = Process_Create(&ContestDanceRound, &sManager, HEAP_ID_APPLICATION);
    }
    CHECK(sProcess != nullptr);
    std::string results;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!sEnded) {
        CHECK(std::chrono::steady_clock::now() < end);
        ContestDanceRoundWork *round = ContestDanceRound_GetRunning();
        // Taken once, on the first pass that sees the round ended, before the next frame can let
        // the process free it. The text has its headings even without moves, so an empty string
        // means not yet taken.
        if (round != nullptr && round->ended == 1 && results.empty()) {
            results = Results(round);
        }
        DanceFrame();
    }
    CHECK(!results.empty());
    test::WriteFile(dir + "_results.txt", results);
    // Marked after the results are written; each console then holds the link open until the other
    // has its results too.
    test::Touch(dir + "_done");
    CHECK(FramesUntil([&] { return test::PathExists(base + "/" + kNames[1 - id] + "_done"); }, 60000));
    Process_Free(sProcess);
    sProcess = nullptr;
    ContestLink_RemoveCommands(&sManager);
    CommState_End();
    FramesUntil([] { return CommState_Exists() == 0; }, 10000);
    SIM_Net_Shutdown();
    return 0;
}

TEST(DanceRoundNet, BothConsolesApplyTheSameMovesAndEndWithTheSameScoresAndOrder)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return Body(base, 0); });
    bodies.push_back([&]() -> int {
        // The child has no console yet, so this is a plain wait without frames. The 2 tells a host
        // that never came up from a failed CHECK.
        if (!test::WaitUntil([&] { return test::PathExists(base + "/host_up"); }, 60000)) {
            return 2;
        }
        return Body(base, 1);
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &result : results) {
        ASSERT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
    }
    const std::string host = test::ReadFile(base + "/host_results.txt");
    const std::string child = test::ReadFile(base + "/child_results.txt");
    // Two empty texts would pass the comparison below.
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(host, child);
    // Both players danced: moves of contestants 0 and 1 were applied.
    EXPECT_NE(host.find(" 0/4/"), std::string::npos) << host;
    EXPECT_NE(host.find(" 1/4/"), std::string::npos) << host;
    // The count has no leading zeros, so this matches zero alone, and the equality above extends
    // it to the child.
    EXPECT_NE(host.find("dropped 0"), std::string::npos) << host;
    std::printf("%s", host.c_str());
}

} // namespace
