// 10^5 seeded encounter checks and casts on a running field, headless: the
// player stands in home's grass (rate 100) and every check builds its
// setup and wild creature (the dearest path: the setup is then freed), and
// every cast of the good rod rolls its bite. Reports the median and the
// 99.9th percentile of one call in nanoseconds and their share of 1 ms.
#include "fs/fs_data_tree.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/encounters/wild_encounter_check.h"
#include "game/system/files/archive_cache.h"
#include "game/system/numbers/random.h"
#include "support/creature_data_tree.h"
#include "support/display_hardware.h"
#include "support/grass_field.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr int kCalls = 100000;
constexpr double kBudgetNs = 1'000'000.0;

bool OpenGrass(test::WalkField &walk)
{
    test::ResetDisplayHardware();
    // As the program runs: containers read again and again stay in memory
    // (a new working directory: none is kept from another tree).
    ArchiveCache_SetEnabled(true);
    FS_NoteDataTreeChanged();
    test::SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    fields.growthRate = 1;
    test::WriteCreatureDataTree(fields);
    if (!walk.Start(test::GrassFieldDataTree()) || walk.RunUntilOpen(60) >= 60) {
        return false;
    }
    CreatureRecord lead;
    Creature_Init(&lead, 7, 30, 31, 1, 0x00C0FFEE, CREATURE_OWNER_ID_NONE, 0);
    Party_AddCreature(SaveData_GetParty(walk.save), &lead);
    MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
    MapObject_SetTilePositionAndDirection(player, test::kGrassStartX, player->y, test::kGrassStartZ + 1, 1);
    for (int i = 0; i < 3; ++i) {
        walk.Frame();
    }
    return true;
}

// Times kCalls seeded calls; the counters in ns and as shares of the budget.
void TimeCalls(benchmark::State &state, const std::function<bool(u32)> &call)
{
    std::vector<double> times(kCalls);
    u32 hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int i = 0; i < kCalls; i++) {
            Random_SetSeed(static_cast<u32>(i) + 1);
            const auto start = std::chrono::steady_clock::now();
            hits += call(static_cast<u32>(i)) ? 1 : 0;
            times[i] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_ns"] = times[kCalls / 2];
    state.counters["p99.9_ns"] = times[kCalls * 999 / 1000];
    state.counters["p99.9_of_1ms"] = times[kCalls * 999 / 1000] / kBudgetNs;
    state.counters["hits"] = hits;
}

void BM_WildEncounter_FieldChecks(benchmark::State &state)
{
    test::TempDir dir;
    test::WalkField walk;
    if (!OpenGrass(walk)) {
        state.SkipWithError("no field");
        return;
    }
    TimeCalls(state, [&](u32) {
        BattleSetup *setup = nullptr;
        const bool found = WildEncounter_CheckAndBuild(walk.field, &setup) != 0;
        BattleSetup_Free(setup);
        return found;
    });
    walk.Close();
}
BENCHMARK(BM_WildEncounter_FieldChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WildEncounter_Casts(benchmark::State &state)
{
    test::TempDir dir;
    test::WalkField walk;
    if (!OpenGrass(walk)) {
        state.SkipWithError("no field");
        return;
    }
    TimeCalls(state, [&](u32) {
        BattleSetup *setup = nullptr;
        const bool bit = WildEncounter_TryFishing(walk.field, 1, &setup) != 0;
        BattleSetup_Free(setup);
        return bit;
    });
    walk.Close();
}
BENCHMARK(BM_WildEncounter_Casts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
