// The bases' per-frame costs: the 17 door markers placed again each frame,
// and the host's intruder check with seven linked peers standing in the
// base strip.
#include "game/link/room/comm_player.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_visit.h"

#include "support/underground_seam.h"

#include <benchmark/benchmark.h>

namespace {

void SeventeenDoorMarkersAFrame(benchmark::State &state)
{
    test::UndergroundSeam seam;
    test::UndergroundSeamState &s = seam.State();
    s.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam.GoDown();
    for (u32 id = 0; id < 8; id++) {
        test::SeamPlayerArrives(id, "P");
    }
    for (u32 m = 0; m < UNDERGROUND_BASE_SLOTS; m++) {
        UndergroundBases_SetEntrance(static_cast<u16>(100 + 3 * m), 150, m % 4, m);
    }
    UndergroundBases_SetActive(1);
    s.avatarX = 100;
    s.avatarZ = 200;
    for (auto _ : state) {
        UndergroundBases_UpdateMarkers();
    }
    state.counters["placed"] = static_cast<double>(UndergroundBases_Get()->markerPlacements);
}
BENCHMARK(SeventeenDoorMarkersAFrame)->Unit(benchmark::kMicrosecond);

void IntruderCheckWithSevenPeers(benchmark::State &state)
{
    test::UndergroundSeam seam;
    test::UndergroundSeamState &s = seam.State();
    s.flags.insert(UNDERGROUND_FEATURE_FLAG);
    s.connected = 0xFF;
    seam.GoDown();
    CommPlayerMan *man = CommPlayer_GetMan();
    for (u32 id = 0; id < 8; id++) {
        test::SeamPlayerArrives(id, "P");
        man->present[id] = 1;
        // Each in its own region: checked, never sent out.
        man->ruling[id] = { static_cast<u16>(32 * (id + 1) + 10), 10, 0, 0, 0, 0 };
        man->shown[id] = man->ruling[id];
    }
    // Called once per unconnected id each frame: here once.
    for (auto _ : state) {
        UndergroundBases_CheckIntruders();
    }
}
BENCHMARK(IntruderCheckWithSevenPeers)->Unit(benchmark::kMicrosecond);

} // namespace
