// The summary screen on the test data tree (archive 39, banks 455 and
// 647, kind, growth and move data) and a party of four: SummaryScreen_Init
// from a cold archive cache and a warm one, a page change (Right on the
// page view) and a creature step (Down, with its data, windows and
// picture made again).
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/system/files/archive_cache.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/summary_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Measures the summary screen's start, a page change and a step to another creature by calling the
// screen's own functions, without input or the main loop. Scene writes the data and a party of
// four and offers every page in this list, closed by its end marker. InitAndExit opens and closes
// a new screen on each pass with the archive cache off or on. The other two benchmarks open one
// screen, time only the step, and then exit before the process is freed.
constexpr u8 kAllPages[] = { 0, 1, 2, 4, 3, 5, 6, 7, SUMMARY_PAGE_END };

struct Scene {
    test::TempDir dir;
    Party party {};
    SummaryScreenArgs args {};

    Scene()
    {
        test::ResetTextSystems();
        Font_InitManager();
        test::WriteDemoFontArchive();
        test::WriteSummaryScreenData();
        Font_Load(0, HEAP_ID_APPLICATION);
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
        for (u16 species = 1; species <= 4; ++species) {
            CreatureRecord creature = test::MakeCreature({ .species = species });
            // Levels follow the species, from 10 for species 1 to 40 for species 4, so each
            // creature step has different values to show.
            const u32 level = 10 * species;
            Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
            Party_AddCreature(&party, &creature);
        }
        args.creatures = &party;
        args.kind = SUMMARY_KIND_PARTY;
        // Must match the number of creatures added by the loop above.
        args.count = 4;
        args.contestPages = 1;
        // The entries are single bytes, so sizeof is also the entry count: eight pages plus the
        // end marker make 9.
        SummaryScreen_SetPages(&args, kAllPages, sizeof kAllPages);
    }
};

void InitAndExit(benchmark::State &state, bool warm)
{
    Scene scene;
    ArchiveCache_SetEnabled(warm);
    for (auto _ : state) {
        Process *process = Process_Create(&SummaryScreen_ProcessTemplate, &scene.args, HEAP_ID_APPLICATION);
        // Starts at zero for every new screen; the same variable then goes to the exit, which so
        // sees whatever the init left in it.
        u32 sub = 0;
        SummaryScreen_Init(process, &sub);
        // Only the exit and the free fall outside the timing; creating the process is measured
        // together with the init.
        state.PauseTiming();
        SummaryScreen_Exit(process, &sub);
        Process_Free(process);
        state.ResumeTiming();
    }
    // Undoes the global cache setting, which would otherwise stay on for the benchmarks that run
    // afterwards.
    ArchiveCache_SetEnabled(false);
}

void BM_SummaryScreen_InitCold(benchmark::State &state)
{
    InitAndExit(state, false);
}

void BM_SummaryScreen_InitWarm(benchmark::State &state)
{
    InitAndExit(state, true);
}

void BM_SummaryScreen_PageChange(benchmark::State &state)
{
    Scene scene;
    Process *process = Process_Create(&SummaryScreen_ProcessTemplate, &scene.args, HEAP_ID_APPLICATION);
    u32 sub = 0;
    SummaryScreen_Init(process, &sub);
    auto *screen = static_cast<SummaryScreen *>(Process_GetData(process));
    for (auto _ : state) {
        // Always steps one page forward, so the average covers the changes between different pages
        // and not one fixed pair.
        SummaryScreen_StepPage(screen, 1);
    }
    SummaryScreen_Exit(process, &sub);
    Process_Free(process);
}

void BM_SummaryScreen_CreatureStep(benchmark::State &state)
{
    Scene scene;
    Process *process = Process_Create(&SummaryScreen_ProcessTemplate, &scene.args, HEAP_ID_APPLICATION);
    u32 sub = 0;
    SummaryScreen_Init(process, &sub);
    auto *screen = static_cast<SummaryScreen *>(Process_GetData(process));
    s32 delta = 1;
    for (auto _ : state) {
        // A refused step means the end of the party was reached, so the direction flips and the
        // step is made the other way. From the first of four creatures the positions run 0, 1, 2,
        // 3, then 2, 1, 0, then 1 again. The refused call at each end is part of the measured
        // time.
        if (!SummaryScreen_StepCreature(screen, delta)) {
            delta = -delta;
            SummaryScreen_StepCreature(screen, delta);
        }
    }
    SummaryScreen_Exit(process, &sub);
    Process_Free(process);
}

BENCHMARK(BM_SummaryScreen_InitCold);
BENCHMARK(BM_SummaryScreen_InitWarm);
BENCHMARK(BM_SummaryScreen_PageChange);
BENCHMARK(BM_SummaryScreen_CreatureStep);

} // namespace
