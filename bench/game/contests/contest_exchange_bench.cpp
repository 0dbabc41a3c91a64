// The linked contest's exchange (election to judges, sync points 5-16)
// between 2 and 4 consoles, each a process of its own over the emulated
// wireless on loopback. Each iteration starts fresh consoles, links them
// and times the host's exchange alone, from ContestLink_Start until its
// task is done; the link's set-up is left out. Counters: frames of the
// exchange on the host.
//
// BM_ContestVisualRoundLinked goes on from the exchange into the visual
// round on every console (the guests in first, as the hall's flow leaves
// them) and times the host's round from its start to its end. Counters:
// the host's frames per round step (mean and the longest step), its wall
// time per step, and the steps. Frames are capped at the console's rate.
#include "game/contests/contest.h"
#include "game/contests/visual_round.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/sound/sound.h"
#include "sim/sim_net.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/contest_hall_scene.h"
#include "support/dress_up_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_net_console.h"
#include "support/message_bank_builder.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr u32 kService = 7;
u32 sPlayers;
u32 sPolls;
u32 sFrames;
// The visual round's run: its process, and the host's frames per step.
bool sRound;
Process *sProcess;
bool sEnded;
u16 sStep;
u32 sStepStart;
std::vector<u32> sStepFrames;

void NoteStep()
{
    const ContestVisualRoundWork *round = ContestVisualRound_GetRunning();
    if (round == nullptr || round->step == sStep) {
        return;
    }
    sStepFrames.push_back(sFrames - sStepStart);
    sStep = round->step;
    sStepStart = sFrames;
}

bool ProfilesKnown()
{
    for (u32 i = 0; i < Comm_GetConnectedCount(); i++) {
        if (CommInfo_GetPlayerProfile(i) == nullptr) {
            return false;
        }
    }
    return true;
}

// The counter's duties before a contest: the parent relays every player's
// info, a child sends its own until it knows everyone.
void Frame()
{
    sFrames++;
    if (CommState_IsLinkRunning() != 0) {
        if (Comm_GetCurrentNetId() == 0) {
            CommInfo_RelayAll();
        }
        if (!ProfilesKnown() && sPolls++ % 60 == 0) {
            CommInfo_SendOwnInfo();
        }
    }
    Input_Update();
    if (sProcess != nullptr && !sEnded) {
        sEnded = Process_Run(sProcess) != 0;
    }
    NoteStep();
    SysTask_RunList(SysTask_GetMainList());
    if (sRound) {
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        BlendFade_Update();
        Sound_Update();
    }
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
}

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

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fflush(stdout);                                                                                       \
            std::fprintf(stderr, "console failed at line %d: %s\n", __LINE__, #cond);                                  \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

bool Exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

bool AllMarked(const std::string &base, const char *const names[], const std::string &mark)
{
    for (u32 other = 0; other < sPlayers; other++) {
        if (!Exists(base + "/" + names[other] + "_" + mark)) {
            return false;
        }
    }
    return true;
}

// The visual round on every console: the guests enter first and wait for
// the host's steps; the host writes its time, its frames per step and its
// longest step. 0 when the round ended on every console without an error.
int RunVisualRound(const std::string &base, const char *const names[], u32 id, ContestManager *contest)
{
    ContestManager_ResetPhotos(contest);
    if (id != 0) {
        sProcess = Process_Create(&ContestVisualRound, contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
        CHECK(FramesUntil([&] { return contest->roundWork != nullptr || sEnded; }, 30000));
    }
    std::ofstream(base + "/" + names[id] + "_in").put('1');
    CHECK(FramesUntil([&] { return AllMarked(base, names, "in"); }, 60000));
    const u32 firstFrame = sFrames;
    const auto started = std::chrono::steady_clock::now();
    if (id == 0) {
        sProcess = Process_Create(&ContestVisualRound, contest, HEAP_ID_APPLICATION);
        CHECK(sProcess != nullptr);
    }
    sStep = 0;
    sStepStart = sFrames;
    sStepFrames.clear();
    CHECK(FramesUntil([] { return sEnded || Comm_HasError() != 0; }, 120000));
    CHECK(Comm_HasError() == 0);
    // The last step ends with the round.
    sStepFrames.push_back(sFrames - sStepStart);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Process_Free(sProcess);
    sProcess = nullptr;
    sEnded = false;
    if (id == 0) {
        u32 longest = 0;
        for (u32 frames : sStepFrames) {
            longest = frames > longest ? frames : longest;
        }
        std::ofstream(base + "/result") << seconds << " " << sFrames - firstFrame << " " << sStepFrames.size() << " "
                                        << longest << "\n";
    }
    return 0;
}

// One console's part: linked, then the exchange (and with sRound the
// visual round); the host writes its time and frames. 0 when it went
// through.
int RunConsole(const std::string &base, u32 id)
{
    const char *const names[4] = { "host", "child1", "child2", "child3" };
    test::StartGameNetConsole(base + "/" + names[id], names[id], "98e2557188", static_cast<int>(id),
        id == 0 ? "--net-host" : "--net-client");
    Input_Init();
    Clock_Init();
    CHECK(Heap_Create(HEAP_ID_APPLICATION, CONTEST_PARENT_HEAP, 0x20000) == 1);
    test::WriteCreatureKindArchives({});
    if (sRound) {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        banks.merge(test::ContestMessageBanks());
        test::WriteSceneData({}, test::SceneTexts(), {}, banks);
        test::WriteDressUpScene({ 25 });
        test::WriteContestArchive(test::ContestHallVisualData());
        test::WriteContestGraphicsArchives();
        test::WriteContestResultsArchives({ 25 });
    } else {
        test::WriteContestArchive(test::DefaultContestData(25));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::ContestMessageBanks());
    }
    SaveData *save = SaveData_Init();
    CHECK(save != nullptr);
    if (id == 0) {
        CommState_StartParent(save, kService, 0, nullptr);
        std::ofstream(base + "/host_up").put('1');
    } else {
        CommState_StartChild(save, kService, 0, nullptr);
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && Comm_GetConnectedCount() == sPlayers; }, 60000));
    CHECK(FramesUntil(ProfilesKnown, 30000));
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    TrainerInfo player {};
    const ContestStartArgs args { 0, 0, 0, 0, 0, 0, &creature, nullptr, &player, nullptr, nullptr, save, nullptr };
    ContestManager *contest = ContestManager_Create(&args);
    CHECK(contest != nullptr);
    const u32 firstFrame = sFrames;
    const auto started = std::chrono::steady_clock::now();
    CHECK(ContestLink_Start(contest) == 1);
    CHECK(FramesUntil([&] { return ContestLink_IsTaskDone(contest) || Comm_HasError() != 0; }, 60000));
    CHECK(Comm_HasError() == 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (sRound) {
        CHECK(RunVisualRound(base, names, id, contest) == 0);
    } else if (id == 0) {
        std::ofstream(base + "/result") << seconds << " " << sFrames - firstFrame << "\n";
    }
    // Nobody leaves before everyone is through, so no exchange ends in a link error.
    std::ofstream(base + "/" + names[id] + "_done").put('1');
    FramesUntil(
        [&] {
            for (u32 other = 0; other < sPlayers; other++) {
                if (!Exists(base + "/" + names[other] + "_done")) {
                    return false;
                }
            }
            return true;
        },
        30000);
    ContestManager_Delete(contest);
    CommState_End();
    FramesUntil([] { return CommState_Exists() == 0; }, 10000);
    SIM_Net_Shutdown();
    return 0;
}

// The consoles as children; false when one failed or ran out of time.
bool RunExchange(const std::string &base, u32 players)
{
    std::vector<pid_t> children;
    for (u32 id = 0; id < players; id++) {
        const pid_t pid = fork();
        if (pid == 0) {
            sPlayers = players;
            if (id != 0) {
                for (int i = 0; i < 6000 && !Exists(base + "/host_up"); i++) {
                    usleep(10000);
                }
            }
            const int result = RunConsole(base, id);
            std::fflush(stdout);
            _exit(result);
        }
        children.push_back(pid);
    }
    bool ok = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ok = false;
                break;
            }
            usleep(20000);
        }
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// One linked run in a folder of its own; the result file's numbers go to `read`.
template <typename Read>
bool RunInFolder(u32 players, Read &&read)
{
    char dir[] = "/tmp/zul_contest_exchange_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return false;
    }
    const std::string base = dir;
    const bool ok = RunExchange(base, players);
    std::ifstream result(base + "/result");
    const bool readOk = read(result);
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return ok && readOk;
}

void BM_ContestExchange(benchmark::State &state)
{
    const u32 players = static_cast<u32>(state.range(0));
    double frames = 0;
    for (auto _ : state) {
        double seconds = 0;
        u32 hostFrames = 0;
        const bool ok = RunInFolder(players, [&](std::istream &in) {
            in >> seconds >> hostFrames;
            return hostFrames != 0;
        });
        if (!ok) {
            state.SkipWithError("the exchange did not go through");
            return;
        }
        state.SetIterationTime(seconds);
        frames += hostFrames;
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ContestExchange)->Arg(2)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ContestVisualRoundLinked(benchmark::State &state)
{
    const u32 players = static_cast<u32>(state.range(0));
    double frames = 0;
    double steps = 0;
    double seconds = 0;
    u32 longest = 0;
    sRound = true;
    for (auto _ : state) {
        double roundSeconds = 0;
        u32 roundFrames = 0;
        u32 roundSteps = 0;
        u32 roundLongest = 0;
        const bool ok = RunInFolder(players, [&](std::istream &in) {
            in >> roundSeconds >> roundFrames >> roundSteps >> roundLongest;
            return roundSteps != 0;
        });
        if (!ok) {
            state.SkipWithError("the linked visual round did not go through");
            break;
        }
        state.SetIterationTime(roundSeconds);
        frames += roundFrames;
        steps += roundSteps;
        seconds += roundSeconds;
        longest = roundLongest > longest ? roundLongest : longest;
    }
    sRound = false;
    if (steps > 0) {
        state.counters["frames_per_step"] = frames / steps;
        state.counters["ms_per_step"] = seconds * 1000 / steps;
        state.counters["longest_step_frames"] = longest;
        state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
        state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    }
}

BENCHMARK(BM_ContestVisualRoundLinked)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
