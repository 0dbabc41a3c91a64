// Four consoles in their own processes, linked over the host's transport on
// loopback, play one berry mixer game of 1,800 stirring frames. Reports the
// sends the link refused in every process (each one retried the next
// frame) and the arrival lag: how many more stirring frames a child ran
// than the host before the host's stop reached it. Uses ZUL_NET_PORT, or
// 21247 when it is not set.
#include "support/berry_mixer_console.h"
#include "support/child_wait.h"
#include "support/net_console.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace test_mixer;

constexpr u32 kPlayers = 4;
constexpr int kTimeoutSeconds = 300;

int RunConsole(const std::string &base, u32 i)
{
    auto at = [&](const std::string &name) { return base + "/" + name; };
    if (i > 0 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    // Printed, not concatenated: GCC's -O3 warns of an overlap in "p" + to_string.
    char folder[16];
    std::snprintf(folder, sizeof folder, "p%u", static_cast<unsigned>(i));
    StartConsole(at(folder), i == 0 ? "Host" : "Kid", static_cast<int>(i),
        i == 0 ? "--net-host" : "--net-client");
    if (i == 0) {
        test::Touch(at("host_up"));
    }
    if (Link(i == 0, static_cast<u16>('A' + i), kPlayers) != 0) {
        return 3;
    }
    if (Play(at("result_" + std::to_string(i)), i, SIM_BUTTON_B, at("stats_" + std::to_string(i))) != 0) {
        return 4;
    }
    test::Touch(at("done_" + std::to_string(i)));
    for (u32 k = 0; k < kPlayers; k++) {
        if (!FramesUntil([&] { return test::PathExists(at("done_" + std::to_string(k))); }, 60000)) {
            return 5;
        }
    }
    SIM_Net_Shutdown();
    return 0;
}

struct Stats {
    u32 refused = 0;
    u32 stir = 0;
    bool read = false;
};

Stats ReadStats(const std::string &path)
{
    Stats s;
    std::ifstream in(path);
    std::string word;
    u32 id = 0;
    s.read = static_cast<bool>(in >> word >> id >> word >> s.refused >> word >> s.stir);
    return s;
}

void BM_MixerFourLinkedProcesses(benchmark::State &state)
{
    setenv("ZUL_NET_PORT", "21247", 0);
    double refused = 0;
    double worstLag = 0;
    double lagSum = 0;
    for (auto _ : state) {
        std::string base;
        const bool ok = test::ForkConsolesInFolder("/tmp/zul_mixer_bench_XXXXXX", kPlayers,
            [](const std::string &folder, unsigned i) { return RunConsole(folder, i); }, kTimeoutSeconds, &base);
        if (base.empty()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        std::vector<Stats> stats;
        for (u32 i = 0; i < kPlayers; i++) {
            stats.push_back(ReadStats(base + "/stats_" + std::to_string(i)));
        }
        std::filesystem::remove_all(base);
        if (!ok || std::any_of(stats.begin(), stats.end(), [](const Stats &s) { return !s.read; })) {
            state.SkipWithError("a console did not finish its game");
            return;
        }
        for (u32 i = 0; i < kPlayers; i++) {
            refused += stats[i].refused;
            if (i > 0) {
                const double lag = static_cast<double>(stats[i].stir) - static_cast<double>(stats[0].stir);
                worstLag = std::max(worstLag, lag);
                lagSum += lag;
            }
        }
    }
    state.counters["refused_sends"] = refused;
    state.counters["worst_arrival_lag_frames"] = worstLag;
    state.counters["mean_arrival_lag_frames"] = lagSum / (kPlayers - 1);
}
BENCHMARK(BM_MixerFourLinkedProcesses)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
