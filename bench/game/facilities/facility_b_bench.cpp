// Facility B against one frame (16.7 ms): a linked new round (trainers,
// both rental blocks, the opponents away from twelve known creatures, six
// rentals built into the party) in round 7 with the largest boost, one
// battle set-up built from a chosen linked party, and one frame of the
// screen while its balls slide under the cover with the confirmation's
// three creature pictures drawn.
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/b/facility_b_screen_internal.h"
#include "game/facilities/engine/facility_script.h"
#include "game/system/memory/process.h"
#include "support/facility_room_archive.h"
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

// Three benchmarks share one fixture, which starts a save, a heap and the test archives and keeps
// the script log quiet until it is destroyed. Two of them drive a challenge directly, and the
// third opens the rental screen as a child process and works on that process's data. After the
// timed loop the challenge is freed by hand, before the fixture goes out of scope.
void Silent(const char *) {}

struct Setting {
    // As the first member it is constructed before the constructor's body writes any data, and
    // destroyed after the destructor's body has run.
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
    // The log sink and the cache switch outlive the fixture, so both are put back for the
    // benchmark that follows.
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
    // The round and both swap counts are written directly instead of being played up to, once for
    // the whole run.
    b->roundCount = 7;
    b->swapCount = 35;
    b->partnerSwaps = 35;
    for (auto _ : state) {
        // Each round builds its rentals into this party, so it is initialised again first; that
        // small cost is part of the timing.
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
    // The parties are built once here, so the loop measures only the set-up made from them.
    FacilityB_BuildBattleParties(b);
    for (auto _ : state) {
        BattleSetup *setup = FacilityB_CreateBattleSetup(b, &s.args);
        benchmark::DoNotOptimize(setup);
        // Freed within the timed pass: the figure covers making and freeing, and set-ups do not
        // fill the heap however many passes are run.
        FacilityBattle_Free(setup);
    }
    FacilityB_FreeChallenge(b);
}
BENCHMARK(BM_FacilityB_BattleSetupBuild)->Unit(benchmark::kMicrosecond);

void BM_FacilityBScreen_SlideFrameWithThreePictures(benchmark::State &state)
{
    Setting s;
    test::WriteFacilityRoomArchives();
    test::WriteFacilityBScreenGraphics();
    FacilityBChallenge *b = FacilityB_CreateChallenge(s.save, 0, 0, 0);
    FacilityB_PrepareRound(b, 0);
    FacilitySystem system {};
    system.args = &s.args;
    // The order matters: the child is run only once the screen has opened, and this first run has
    // to return 0 before its data is used.
    if (!FacilityB_OpenScreen(&system, b, FACILITY_B_SCREEN_RENTAL) || Process_Run(system.child) != 0) {
        state.SkipWithError("the screen does not open");
        return;
    }
    auto *screen = static_cast<FacilityBScreen *>(Process_GetData(system.child));
    constexpr s16 kRowX[] = { 44, 128, 212 };
    for (u32 i = 0; i < 3; ++i) {
        FacilityBScreen_ShowPicture(screen, i, screen->playerParty, i, kRowX[i], 43, 0);
    }
    screen->cover = 1;
    FacilityBScreen_ShiftBallsRight(screen);
    // One frame is drawn before the loop, so the first timed pass is not also the first draw.
    FacilityBDisplay_Frame(screen);
    for (auto _ : state) {
        // A true result ends the slide, so the balls are shifted back and the next pass has a
        // slide to measure again, whatever the number of passes.
        if (FacilityBScreen_SlideBallsIn(screen)) {
            FacilityBScreen_ShiftBallsRight(screen);
        }
        FacilityBDisplay_Frame(screen);
    }
    // Asked while the screen still exists, and reported after the clean-up.
    const bool drawn = FacilityBDisplay_IsPictureDrawn(screen, 2);
    // The exit step frees the screen, its heap and the arguments' block.
    FacilityBScreen_ProcessTemplate.exit(system.child, nullptr);
    Process_Free(system.child);
    system.childDone(system.childArgs);
    FacilityB_FreeChallenge(b);
    if (!drawn) {
        state.SkipWithError("the pictures were not drawn");
    }
}
BENCHMARK(BM_FacilityBScreen_SlideFrameWithThreePictures)->Unit(benchmark::kMicrosecond);

} // namespace
