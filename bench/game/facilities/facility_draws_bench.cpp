// The facilities' heaviest draws against one frame (16.7 ms): facility B's
// new round of a linked challenge (six sets away from twelve known
// creatures), facility F's worst-case party (sets repeating species and
// carrying the excluded item, so the 50 clashes and the fixed items run),
// and facility C's full scans (a type no set of the range has, so every
// lap of the scan runs before the rules drop).
#include "fs/fs_data_tree.h"
#include "game/facilities/records/facility_c_draws.h"
#include "game/facilities/records/facility_opponents.h"
#include "game/system/files/archive_cache.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/tower_archive_builder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void Silent(const char *) {}

struct Tree {
    test::TempDir dir;

    Tree()
    {
        test::ResetGameHeaps();
        ArchiveCache_SetEnabled(true);
        Heap_Create(HEAP_ID_APPLICATION, 11, 0x40000);
        test::WriteFacilityNamesAndSpecies();
        std::vector<test::TowerSetFields> sets(951);
        for (u16 i = 0; i < sets.size(); ++i) {
            sets[i].species = static_cast<u16>(1 + i % 490);
            sets[i].item = static_cast<u16>(1 + i);
            sets[i].nature = static_cast<u8>(i % 25);
        }
        // Trainer 0: 16 sets, 12 of two species, all of item 7.
        std::vector<test::TowerSetFields> worst(16);
        for (u16 i = 0; i < 16; ++i) {
            worst[i] = { .species = static_cast<u16>(i < 12 ? 1 + i % 2 : 10 + i), .effortMask = 0x3F,
                .nature = static_cast<u8>(i % 25), .item = 7 };
        }
        test::TowerTrainerFields trainer;
        for (u16 i = 0; i < 16; ++i) {
            trainer.setIds.push_back(i);
        }
        test::WriteDefaultTowerArchives();
        test::WriteTowerArchives({ trainer }, worst, 134, 135);
        test::WriteTowerArchives({ trainer }, sets);
        GameLog_SetSink(GAME_LOG_SCRIPT, Silent);
        FS_NoteDataTreeChanged();
    }
    ~Tree()
    {
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
        ArchiveCache_SetEnabled(false);
    }
};

void BM_FacilityB_LinkedNewRoundDraw(benchmark::State &state)
{
    Tree tree;
    u16 exclSpecies[12];
    u16 exclItems[12];
    for (u16 i = 0; i < 12; ++i) {
        exclSpecies[i] = static_cast<u16>(1 + i);
        exclItems[i] = static_cast<u16>(20 + i);
    }
    const FacilityBSetRow *row = FacilityB_GetRentalSetRange(0, 0);
    for (auto _ : state) {
        u16 sets[6];
        u8 ivs[6];
        FacilityB_DrawSets(exclSpecies, exclItems, 12, 6, sets, row, 35, ivs);
        benchmark::DoNotOptimize(sets);
    }
    state.counters["target_ms"] = 16.7;
}

u16 Step(void *context)
{
    auto *s = static_cast<u32 *>(context);
    *s = *s * 48'828'125u + 1;
    return static_cast<u16>(*s / 65'535);
}

void BM_FacilityF_WorstCaseParty(benchmark::State &state)
{
    Tree tree;
    u32 seed = 1;
    // The older data set holds the worst-case trainer.
    const FacilityFDraw draw { { Step, &seed }, FacilityF_GetTrainerArchive(false),
        FacilityF_GetCreatureArchive(false) };
    FacilityTrainer trainer;
    FacilityTrainerData *data = FacilityTrainer_Load(&trainer, 0, 11, draw.trainerArchive);
    const u16 exclSpecies[4] = { 1, 2, 0, 0 };
    const u16 exclItems[4] = { 7, 0, 0, 0 };
    for (auto _ : state) {
        FacilityCreature creatures[4];
        FacilityF_DrawParty(&draw, data, 150, creatures, 4, exclSpecies, exclItems, nullptr, 11);
        benchmark::DoNotOptimize(creatures);
    }
    Heap_Free(data);
    state.counters["target_ms"] = 16.7;
}

void BM_FacilityC_FullScans(benchmark::State &state)
{
    Tree tree;
    for (auto _ : state) {
        u16 sets[2];
        FacilityC_DrawOpponentSet(2, 200, 9, 0, 0, sets, FACILITY_C_ORDINARY);
        benchmark::DoNotOptimize(sets);
    }
    state.counters["target_ms"] = 16.7;
}

BENCHMARK(BM_FacilityB_LinkedNewRoundDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FacilityF_WorstCaseParty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FacilityC_FullScans)->Unit(benchmark::kMicrosecond);

} // namespace
