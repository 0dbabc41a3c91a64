// Two to five consoles in their own processes, linked over the host's
// transport on loopback, play one plate exchange each run (the last child
// presses the plate during the spin). Reports the frames from the first
// party sent (command 131) to a full party mask, the worst and the mean
// over the consoles, and the jitter of the spin states the children took:
// the standard deviation of the gaps between arrivals (frames; 0 when one
// comes every frame), the widest gap, and the share of gaps not one frame.
// Uses ZUL_NET_PORT, or 21251 when it is not set.
#include "support/child_wait.h"
#include "support/game_net_console.h"
#include "support/plate_exchange_console.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace test_plate;

constexpr int kTimeoutSeconds = 300;

int RunConsole(const std::string &base, u32 i, u32 players)
{
    auto at = [&](const std::string &name) { return base + "/" + name; };
    if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    // Printed, not concatenated: GCC's -O3 warns of an overlap in "p" + to_string.
    char folder[16];
    std::snprintf(folder, sizeof folder, "p%u", static_cast<unsigned>(i));
    test::StartGameNetConsole(at(folder), i == 0 ? "Host" : "Kid", "98e2550307", static_cast<int>(i),
        i == 0 ? "--net-host" : "--net-client");
    test::ReleaseAllInput();
    Input_Init();
    const u32 offered = i % kPartySize;
    SaveData *save = StartSave(i, offered);
    sConsole.presser = i == players - 1;
    if (i == 0) {
        test::Touch(at("host_up"));
    }
    if (Link(i == 0, players) != 0) {
        return 3;
    }
    if (Play(save, players, offered, at("result_" + std::to_string(i))) != 0) {
        return 4;
    }
    test::Touch(at("done_" + std::to_string(i)));
    for (u32 k = 0; k < players; k++) {
        if (!FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000)) {
            return 5;
        }
    }
    SIM_Net_Shutdown();
    return 0;
}

// A field of a console's result line ("name value ..."), -1 when missing.
double ResultField(const std::string &line, const std::string &name)
{
    std::istringstream in(line);
    std::string word;
    double value = 0;
    while (in >> word >> value) {
        if (word == name) {
            return value;
        }
    }
    return -1;
}

void BM_PlateLinkedProcesses(benchmark::State &state)
{
    setenv("ZUL_NET_PORT", "21251", 0);
    const u32 players = static_cast<u32>(state.range(0));
    double worstPartyFrames = 0;
    double partyFrames = 0;
    double jitter = 0;
    double widest = 0;
    double uneven = 0;
    double gaps = 0;
    for (auto _ : state) {
        std::string base;
        const bool ok = test::ForkConsolesInFolder("/tmp/zul_plate_bench_XXXXXX", players,
            [players](const std::string &folder, unsigned i) { return RunConsole(folder, i, players); },
            kTimeoutSeconds, &base);
        if (base.empty()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        std::vector<std::string> results;
        for (u32 i = 0; i < players; i++) {
            std::ifstream in(base + "/result_" + std::to_string(i));
            std::string line;
            std::getline(in, line);
            results.push_back(line);
        }
        std::filesystem::remove_all(base);
        if (!ok || std::any_of(results.begin(), results.end(), [](const std::string &r) { return r.empty(); })) {
            state.SkipWithError("a console did not finish its exchange");
            return;
        }
        for (const std::string &r : results) {
            const double frames = ResultField(r, "partyFrames");
            worstPartyFrames = std::max(worstPartyFrames, frames);
            partyFrames += frames / players;
            // Only children take spin states; the leader sends them.
            if (ResultField(r, "id") == 0) {
                continue;
            }
            const double arrivals = ResultField(r, "arrivals");
            jitter = std::max(jitter, ResultField(r, "jitterMilli") / 1000);
            widest = std::max(widest, ResultField(r, "widest"));
            uneven += ResultField(r, "uneven");
            gaps += std::max(0.0, arrivals - 1);
        }
    }
    state.counters["party_frames_worst"] = worstPartyFrames;
    state.counters["party_frames_mean"] = partyFrames / static_cast<double>(state.iterations());
    state.counters["spin_jitter_frames_worst"] = jitter;
    state.counters["spin_widest_gap_frames"] = widest;
    state.counters["spin_uneven_gap_share"] = gaps > 0 ? uneven / gaps : 0;
}
BENCHMARK(BM_PlateLinkedProcesses)->DenseRange(2, 5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
