// The dig's costs: one strike with the layer tiles rewritten for all 130
// cells (the layer copy is the screen's, here the tile entries), seven
// remote strikes applied in one frame, and generating the sites over a
// full 16 x 16 matrix.
#include "game/data/underground/underground_block.h"
#include "game/link/room/comm_player.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_visit.h"

#include "support/underground_seam.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times three parts of the dig, each with its own setup. The single strike works on a local
// DigWall and needs no group. The remote strikes and the site generator go through the seam, which
// has to be set up and taken down below before the dig's functions are called. Striped stands in
// for the map there, telling the generator which places are blocked.
bool Striped(s32 x, s32 z)
{
    return x % 4 == 0 || z % 7 == 0;
}

// The 2 x 2 tile entries of every cell, as the screen writes them.
void WriteLayerTiles(const DigWall &wall, u16 *tilemap)
{
    for (u32 r = 0; r < DIG_ROWS; r++) {
        for (u32 c = 0; c < DIG_COLUMNS; c++) {
            // A layer value of 6 gives base 13: entries 13 and 14 on top, 29 and 30 below.
            const u16 base = static_cast<u16>(wall.layerGrid[r][c] * 2 + 1);
            // The map is 32 entries wide and the grid starts at its row 4. Row 9, column 12 begins
            // at 22 * 32 + 24 = 728 and ends at 761, inside the 1,024 entries.
            u16 *at = tilemap + (4 + 2 * r) * 32 + 2 * c;
            at[0] = base;
            at[1] = static_cast<u16>(base + 1);
            at[32] = static_cast<u16>(base + 16);
            at[33] = static_cast<u16>(base + 17);
        }
    }
}

void StrikeAndRedraw(benchmark::State &state)
{
    DigWall wall {};
    wall.random.state = 3;
    DigWall_Reset(&wall);
    DigWall_GeneratePieces(&wall, 0, false, nullptr);
    DigWall_GenerateLayers(&wall);
    u16 tilemap[32 * 32] = {};
    u32 n = 0;
    for (auto _ : state) {
        // Refilled on the first pass and every 64th after it, so a long run does not go on
        // striking a worn-down wall.
        if ((n & 63) == 0) {
            std::memset(wall.layerGrid, 6, sizeof wall.layerGrid);
        }
        // Aims at cell centres: n = 14 gives column 1, row 4, so x = 24 and y = 104. As 13 and 10
        // share no factor, 130 strikes visit every cell before one repeats.
        const DigStrike strike = DigWall_Strike(&wall, static_cast<s32>(16 * (n % 13) + 8),
            static_cast<s32>(16 * (n % 10) + 40), n & 1);
        WriteLayerTiles(wall, tilemap);
        benchmark::DoNotOptimize(strike);
        benchmark::DoNotOptimize(tilemap);
        ++n;
    }
}
BENCHMARK(StrikeAndRedraw);

void SevenRemoteStrikesInAFrame(benchmark::State &state)
{
    test::UndergroundSeam seam;
    test::UndergroundSeamState &s = seam.State();
    s.flags.insert(UNDERGROUND_FEATURE_FLAG);
    seam.GoDown();
    CommPlayerMan *man = CommPlayer_GetMan();
    for (u32 id = 0; id < 8; id++) {
        man->present[id] = 1;
        man->ruling[id] = { static_cast<u16>(100 + id), 200, 3, 0, 0, 0 };
        man->shown[id] = man->ruling[id];
    }
    DigWall *wall = UndergroundDig_GetWall();
    u32 n = 0;
    for (auto _ : state) {
        // Part of the timed frame, so that each frame's strikes start from the same layers.
        std::memset(wall->layerGrid, 6, sizeof wall->layerGrid);
        for (u32 id = 1; id < 8; id++) {
            // Consecutive ids strike different columns. The largest coordinates, 200 and 184,
            // still fit in a byte.
            const u8 strike[3] = { static_cast<u8>(id), static_cast<u8>(16 * ((n + id) % 13) + 8),
                static_cast<u8>(16 * ((n + id) % 10) + 40) };
            UndergroundDig_HandleRemoteStrike(0, sizeof strike, strike, nullptr);
        }
        benchmark::DoNotOptimize(UndergroundDig_ApplyRemoteStrikes());
        ++n;
    }
}
BENCHMARK(SevenRemoteStrikesInAFrame);

void SitesOnAFullMatrix(benchmark::State &state)
{
    test::UndergroundSeam seam;
    test::UndergroundSeamState &s = seam.State();
    s.flags.insert(UNDERGROUND_FEATURE_FLAG);
    s.blockedAt = Striped;
    s.matrixWidth = 16;
    s.matrixHeight = 16;
    seam.GoDown();
    UndergroundBlock block {};
    for (u32 i = 0; i < UNDERGROUND_BURIED_SPHERES; i++) {
        UndergroundBlock_SetBuriedSphere(&block, i, { static_cast<u16>(60 + 4 * i), 200, 10, 0, 1 });
    }
    u32 seed = 1;
    u32 sites = 0;
    for (auto _ : state) {
        // A new seed each pass spreads the timing over many layouts; the counter shows only the
        // last pass's sites.
        block.seed = seed++;
        sites = UndergroundDig_GenerateSites(&block);
        benchmark::DoNotOptimize(sites);
    }
    state.counters["sites"] = sites;
}
BENCHMARK(SitesOnAFullMatrix)->Unit(benchmark::kMicrosecond);

} // namespace
