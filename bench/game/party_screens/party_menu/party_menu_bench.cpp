// The party menu on the test data tree (archive 20, bank 453) and a party
// of four: PartyMenu_Init from a cold archive cache (every member read from
// its file) and a warm one, and one menu frame in the panel choice, idle
// and with every panel, window and button drawn again.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/system/files/archive_cache.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Measures the party menu's start and its single frames by calling its init, main and exit
// functions directly instead of running the process. Scene writes the data tree and a party of
// four, and args points at the party inside the same object, so a Scene must stay in place while a
// menu uses it. InitAndExit makes a new menu on every pass with the archive cache off or on.
// Frames keeps one menu open and steps it, with or without a forced redraw.
struct Scene {
    test::TempDir dir;
    Party party {};
    PartyMenuArgs args {};

    Scene()
    {
        test::ResetTextSystems();
        Font_InitManager();
        test::WriteDemoFontArchive();
        test::WritePartyMenuData();
        // The 500 species records are identical, so the choice of species 4 below has no influence
        // on the species data read.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        Font_Load(0, HEAP_ID_APPLICATION);
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
        // Current and maximum HP: one creature at half, two full and one at zero, so the panels do
        // not all show the same state.
        const u32 hp[4][2] = { { 15, 30 }, { 10, 10 }, { 0, 25 }, { 40, 40 } };
        for (const auto &[now, most] : hp) {
            CreatureRecord creature = test::MakeCreature({ .species = 4 });
            Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &most);
            Creature_SetValue(&creature, CREATURE_VALUE_HP, &now);
            Party_AddCreature(&party, &creature);
        }
        args.party = &party;
        args.mode = PARTY_MENU_MODE_FIELD;
    }
};

// Creating the process is timed along with the init; the exit and the free are not. There is no
// priming pass before the loop, so whatever the first warm pass still has to load counts in the
// average.
void InitAndExit(benchmark::State &state, bool warm)
{
    Scene scene;
    ArchiveCache_SetEnabled(warm);
    for (auto _ : state) {
        Process *process = Process_Create(&PartyMenu_ProcessTemplate, &scene.args, HEAP_ID_APPLICATION);
        u32 sub = 0;
        PartyMenu_Init(process, &sub);
        state.PauseTiming();
        PartyMenu_Exit(process, &sub);
        Process_Free(process);
        state.ResumeTiming();
    }
    // The cache switch is global, so it is turned off again to keep the warm setting from reaching
    // later benchmarks.
    ArchiveCache_SetEnabled(false);
}

void BM_PartyMenu_InitCold(benchmark::State &state)
{
    InitAndExit(state, false);
}

void BM_PartyMenu_InitWarm(benchmark::State &state)
{
    InitAndExit(state, true);
}

void Frames(benchmark::State &state, bool redraw)
{
    Scene scene;
    Process *process = Process_Create(&PartyMenu_ProcessTemplate, &scene.args, HEAP_ID_APPLICATION);
    u32 sub = 0;
    PartyMenu_Init(process, &sub);
    auto *menu = static_cast<PartyMenu *>(Process_GetData(process));
    // Puts the state machine straight into the panel choice, so no timed frame is spent in the
    // states that lead there.
    sub = PARTY_MENU_STATE_INPUT;
    for (auto _ : state) {
        // Written on every pass: a redraw that clears the flag would otherwise leave the later
        // frames idle, and in the idle case it keeps a pending redraw out.
        menu->screenDirty = redraw;
        PartyMenu_Main(process, &sub);
        PartyMenu_RunScreenUpdates(menu);
    }
    PartyMenu_Exit(process, &sub);
    Process_Free(process);
}

void BM_PartyMenu_FrameIdle(benchmark::State &state)
{
    Frames(state, false);
}

void BM_PartyMenu_FrameRedrawn(benchmark::State &state)
{
    Frames(state, true);
}

} // namespace

BENCHMARK(BM_PartyMenu_InitCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartyMenu_InitWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartyMenu_FrameIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartyMenu_FrameRedrawn)->Unit(benchmark::kMicrosecond);
