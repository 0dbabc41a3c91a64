// Facility B against one frame (16.7 ms): a linked new round (trainers,
// both rental blocks, the opponents away from twelve known creatures, six
// rentals built into the party) in round 7 with the largest boost, and one
// battle set-up built from a chosen linked party.
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/facility_app.h"
#include "game/field/process/field_system.h"
#include "game/system/files/archive_cache.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/facility_b_data.h"
#include "support/facility_script_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void Silent(const char *) {}

struct Setting {
    test::TempDir dir;
    SaveData *save = nullptr;
    FacilityAppArgs args {};

    Setting()
    {
        Port_OpenDoors();
        save = test::StartSaveContainer();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        ArchiveCache_SetEnabled(true);
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        test::WriteFacilityBanks({ { 21, std::vector<std::string>(311, "TRAINER") } });
        GameLog_SetSink(GAME_LOG_SCRIPT, Silent);
        args.save = save;
    }
    ~Setting()
    {
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
        ArchiveCache_SetEnabled(false);
    }
};

void BM_FacilityB_LinkedNewRound(benchmark::State &state)
{
    Setting s;
    FacilityBChallenge *b = FacilityB_CreateChallenge(s.save, 0, 2, 0);
    b->roundCount = 7;
    b->swapCount = 35;
    b->partnerSwaps = 35;
    for (auto _ : state) {
        Party_Init(b->playerParty);
        FacilityB_StartNewRound(b);
        benchmark::DoNotOptimize(b->next.sets[0]);
    }
    FacilityB_FreeChallenge(b);
}
BENCHMARK(BM_FacilityB_LinkedNewRound)->Unit(benchmark::kMicrosecond);

void BM_FacilityB_BattleSetupBuild(benchmark::State &state)
{
    Setting s;
    FacilityBChallenge *b = FacilityB_CreateChallenge(s.save, 0, 2, 1);
    FacilityB_StartNewRound(b);
    FacilityB_BuildBattleParties(b);
    for (auto _ : state) {
        BattleSetup *setup = FacilityB_CreateBattleSetup(b, &s.args);
        benchmark::DoNotOptimize(setup);
        FacilityBattle_Free(setup);
    }
    FacilityB_FreeChallenge(b);
}
BENCHMARK(BM_FacilityB_BattleSetupBuild)->Unit(benchmark::kMicrosecond);

} // namespace
