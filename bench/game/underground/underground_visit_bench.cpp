// The host's frame of an underground group of eight over the seam: each of
// the seven peers' action request (at another player), ping and player
// state through the host's handlers, then the cycle's group update in
// ParentConnected and the linked players' hooks (the hold table's tick and
// each player's step question).
#include "game/link/room/comm_player.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_visit.h"

#include "support/frame_percentiles.h"
#include "support/underground_seam.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

void HostFrameWithSevenPeers(benchmark::State &state)
{
    test::UndergroundSeam seam;
    test::UndergroundSeamState &s = seam.State();
    s.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam.GoDown();
    CommPlayerMan *man = CommPlayer_GetMan();
    CommPlayer_StopTask();
    for (u32 id = 0; id < 8; id++) {
        test::SeamPlayerArrives(id, "PEER");
        s.infoState[id] = 3;
        man->present[id] = 1;
        man->movable[id] = 1;
        man->ruling[id] = { static_cast<u16>(100 + 2 * id), 200, 3, 0, 0, 0 };
        man->shown[id] = man->ruling[id];
    }
    s.connected = 0xFF;
    s.childBitmap = 0xFE;
    UndergroundCycle_SetState(UndergroundCycleState::ParentConnected, 0);
    const UndergroundCommHooks &hooks = UndergroundComm_GetHooks();
    const u8 action[2] = { 0, 0 };
    const u8 ping[4] = { 100, 0, 200, 0 };
    const u8 player[6] = { 100, 0, 200, 0, 1, 0 };
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        for (u32 id = 1; id < 8; id++) {
            man->inputState[id] = 1;
        }
        s.sent.clear();
        const auto start = std::chrono::steady_clock::now();
        for (u32 id = 1; id < 8; id++) {
            UndergroundVisit_HandleActionRequest(id, sizeof action, action, nullptr);
            man->inputState[id] = 1;
            UndergroundVisit_HandlePing(id, sizeof ping, ping, nullptr);
            UndergroundVisit_HandlePlayerState(id, sizeof player, player, nullptr);
        }
        UndergroundCycle_Step();
        hooks.perFrame(man->undergroundBlock);
        for (u32 id = 0; id < 8; id++) {
            benchmark::DoNotOptimize(hooks.skipsStep(id));
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (UndergroundCycle_GetState() != UndergroundCycleState::ParentConnected) {
        state.SkipWithError("the group broke up");
    }
    test::ReportFramePercentiles(state, micros);
}

} // namespace

BENCHMARK(HostFrameWithSevenPeers)->Iterations(20'000);
