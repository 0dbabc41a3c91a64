// The tower's opponents for a whole set: 14 trainer ids, then 14 trainers
// of 4 creatures each, against the one-frame target (16.7 ms) and one
// trainer's party (per_trainer) against 20 us, on a plain
// tree and on worst-case sets: every trainer's sets repeat two species
// and carry the player's held items, so each party runs the 50 item
// clashes and the species redraws before its fixed items.
#include "fs/fs_data_tree.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/system/files/archive.h"
#include "game/system/files/archive_cache.h"
#include "game/system/memory/heap.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/tower_archive_builder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void Silent(const char *) {}

struct Tree {
    test::TempDir dir;

    explicit Tree(bool worstCase)
    {
        test::ResetGameHeaps();
        // As the program runs: containers read again and again stay in memory.
        ArchiveCache_SetEnabled(true);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        test::WriteGameArchive(2, std::vector<test::Bytes>(495, test::SpeciesRecord({})));
        std::vector<test::Codes> names(310, test::GameText("Name"));
        test::WriteMessageArchive(Archive_GetPath(26),
            { { 21, test::BuildMessageBank(names, 1) }, { 412, test::BuildMessageBank(names, 2) } });
        if (!worstCase) {
            test::WriteDefaultTowerArchives();
        } else {
            // 16 sets: 12 of two species, 4 usable; all hold item 7.
            std::vector<test::TowerSetFields> sets;
            for (u16 i = 0; i < 16; ++i) {
                sets.push_back({ .species = static_cast<u16>(i < 12 ? 1 + i % 2 : 10 + i), .effortMask = 0x3F,
                    .nature = static_cast<u8>(i % 25), .item = 7 });
            }
            std::vector<test::TowerTrainerFields> trainers(310);
            for (auto &trainer : trainers) {
                for (u16 i = 0; i < 16; ++i) {
                    trainer.setIds.push_back(i);
                }
            }
            test::WriteTowerArchives(trainers, sets);
        }
        Script_SetLogSink(Silent);
        FS_NoteDataTreeChanged();
    }
    ~Tree()
    {
        Script_SetLogSink(nullptr);
        ArchiveCache_SetEnabled(false);
    }
};

std::unique_ptr<BattleTower> NewTower()
{
    auto tower = std::make_unique<BattleTower>();
    std::memset(tower.get(), 0, sizeof *tower);
    tower->magic = BATTLE_TOWER_MAGIC;
    tower->heapId = HEAP_ID_FIELD;
    tower->mode = TOWER_MODE_MULTI;
    tower->partySize = 2;
    tower->seed = 0x1234;
    tower->counter = 3;
    tower->species[0] = 1;
    tower->species[1] = 2;
    tower->items[0] = 7;
    return tower;
}

void RunSet(benchmark::State &state, bool worstCase)
{
    Tree tree(worstCase);
    auto tower = NewTower();
    const u16 excludedSpecies[4] = { 1, 2, 0, 0 };
    const u16 excludedItems[4] = { 7, 0, 0, 0 };
    FacilityOpponent trainer;
    for (auto _ : state) {
        const FacilityFDraw draw = BattleTower_GetDraw(tower.get());
        std::fill(std::begin(tower->trainerIds), std::end(tower->trainerIds), TOWER_NO_TRAINER);
        BattleTower_ChooseTrainers(tower.get(), nullptr);
        for (u16 id : tower->trainerIds) {
            FacilityF_LoadTrainerAndParty(&draw, &trainer, id, TOWER_TRAINER_CREATURES,
                worstCase ? excludedSpecies : nullptr, worstCase ? excludedItems : nullptr, nullptr, HEAP_ID_FIELD);
        }
        benchmark::DoNotOptimize(trainer);
    }
    state.counters["target_ms"] = 16.7;
    state.counters["per_trainer"] = benchmark::Counter(static_cast<double>(state.iterations()) * TOWER_TRAINERS,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TowerSet_14TrainersOf4(benchmark::State &state)
{
    RunSet(state, false);
}
BENCHMARK(BM_TowerSet_14TrainersOf4)->Unit(benchmark::kMillisecond);

void BM_TowerSet_14TrainersOf4_WorstCaseSets(benchmark::State &state)
{
    RunSet(state, true);
}
BENCHMARK(BM_TowerSet_14TrainersOf4_WorstCaseSets)->Unit(benchmark::kMillisecond);

} // namespace
