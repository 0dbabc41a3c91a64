// The whole program idling or at play where a player spends time, started
// as it starts itself (the host's boot, default options: 512 x 768, the
// render scale it chooses, 60 frames a second) in a scratch directory: on
// the tests' synthetic title tree, the title screen and standing in the
// overworld after continuing a saved game; on the play-through's tree
// (support/play_data_tree.h, a saved game with the two gift creatures),
// walking the field for 10 s with a direction held (the map scrolling,
// across the border between home and the route), a trainer battle's
// command menu, battle turns with their move animations, the start menu,
// the party screen, a summary, the bag and the storage box. Keys are
// pressed through the key registers to get there (game_drive.h). Each
// state runs in a child process of its own for a fixed time and reports
// frames per second, the cores the process kept busy and its resident
// memory. Needs a display; run it with tools/measure-idle (Xvfb with
// Mesa's software renderer). Times are reported, never judged.
#include "game_drive.h"

#include "game/field/menu/start_menu.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "sim/sim_host.h"

#include "support/play_data_tree.h"
#include "support/save_fixture.h"
#include "support/title_data_tree.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using bench::DriveStep;
using bench::HasDisplay;
using bench::Pressing;
using bench::Showing;

constexpr double kSeconds = 5.0;
constexpr double kWalkSeconds = 10.0;

// The button every n frames while the state holds.
std::function<void()> PressingEvery(u32 n, SimButton button, std::function<bool()> state)
{
    return [n, button, state, frame = 0u]() mutable {
        if (state() && ++frame % n == 0) {
            bench::Press({ button });
        }
    };
}

DriveStep Measure(std::function<bool()> ready, std::function<void()> meanwhile = nullptr, double seconds = kSeconds)
{
    return { "measured", std::move(ready), nullptr, 10, std::move(meanwhile), seconds };
}

// A fresh scratch directory with the title tree, and a saved game standing
// on the tree's field map.
bool PrepareTitleDirectory()
{
    return bench::PrepareDirectory("game_idle_bench", test::WriteTitleDataTree, [](SaveData *save) {
        *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)) = { 3, -1, 7, 9, 1 };
    });
}

void Report(benchmark::State &state, const std::vector<DriveStep> &steps)
{
    for (auto _ : state) {
        std::string output = bench::RunDrive(steps);
        size_t at = output.find("idle ");
        std::string line = at == std::string::npos ? output : output.substr(at);
        double fps = 0;
        double cores = 0;
        double resident = 0;
        int scale = 0;
        if (std::sscanf(line.c_str(), "idle fps %lf cores %lf resident %lf scale %d", &fps, &cores, &resident, &scale)
            != 4) {
            state.SkipWithError(("the state was not reached: " + output.substr(output.size() > 300 ? output.size() - 300 : 0)).c_str());
            return;
        }
        state.counters["fps"] = fps;
        state.counters["cores_busy"] = cores;
        state.counters["resident_MiB"] = resident;
        state.counters["render_scale"] = scale;
        // What the steps reported after the measure (the walk's tiles).
        size_t end = line.find('\n');
        size_t done = line.find("drive done");
        if (end != std::string::npos && done != std::string::npos && done > end + 1) {
            state.SetLabel(line.substr(end + 1, done - end - 2));
        }
    }
}

void MeasureTitleTree(benchmark::State &state, std::vector<DriveStep> steps)
{
    if (!HasDisplay(state)) {
        return;
    }
    if (!PrepareTitleDirectory()) {
        state.SkipWithError("the saved game could not be written");
        return;
    }
    Report(state, steps);
}

void BM_IdleOnTheTitle(benchmark::State &state)
{
    MeasureTitleTree(state, {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Pressing(SIM_BUTTON_A) },
        Measure(Showing(TitleScreen_ProcessTemplate)),
    });
}
BENCHMARK(BM_IdleOnTheTitle)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleInTheOverworld(benchmark::State &state)
{
    MeasureTitleTree(state, {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Pressing(SIM_BUTTON_A) },
        { "title", Showing(TitleScreen_ProcessTemplate), Pressing(SIM_BUTTON_START) },
        { "menu", Showing(MainMenuApp), Pressing(SIM_BUTTON_A) },
        Measure(Showing(FieldProcess_ContinueTemplate)),
    });
}
BENCHMARK(BM_IdleInTheOverworld)->Iterations(1)->Unit(benchmark::kSecond);

// The play tree's saved game at (x, z) of the map, facing the direction,
// continued; then the steps.
void MeasurePlayTree(benchmark::State &state, u32 map, s32 x, s32 z, s32 direction, std::vector<DriveStep> steps)
{
    if (!HasDisplay(state)) {
        return;
    }
    if (!bench::PreparePlayDirectory("game_idle_bench_play", static_cast<int>(map), x, z, direction)) {
        state.SkipWithError("the saved game could not be written");
        return;
    }
    std::vector<DriveStep> all {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Pressing(SIM_BUTTON_A) },
        { "title", Showing(TitleScreen_ProcessTemplate), Pressing(SIM_BUTTON_START) },
        { "menu", Showing(MainMenuApp), Pressing(SIM_BUTTON_A) },
        { "field", bench::FieldOpen, nullptr, 30 },
    };
    all.insert(all.end(), steps.begin(), steps.end());
    Report(state, all);
}

constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;
constexpr s32 kRight = 3;

// Left from the route, held for 10 s: across the border into home (the
// walk ends short of its west edge).
void BM_WalkingTheField(benchmark::State &state)
{
    static int startX;
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayTrainerX - 2, test::kPlayRowZ, kLeft, {
        { "walk", bench::FieldOpen, [] { bench::Hold({ SIM_BUTTON_LEFT }); startX = bench::PlayerX(); }, 1 },
        Measure([] { return bench::PlayerX() < startX; }, nullptr, kWalkSeconds),
        { "walked", [] { return true; }, [] { std::printf("walked from %d to %d\n", startX, bench::PlayerX()); }, 1 },
    });
}
BENCHMARK(BM_WalkingTheField)->Iterations(1)->Unit(benchmark::kSecond);

// Into the trainer's sight, through its words and the battle's opening.
std::vector<DriveStep> ToTheCommandMenu()
{
    return {
        { "trainer's battle", bench::BattleRunning, nullptr, 1, [] {
             static u32 frame;
             if (bench::FieldOpen() && bench::PlayerX() < test::kPlayTrainerX) {
                 bench::Press({ SIM_BUTTON_RIGHT });
             } else if (!bench::BattleRunning() && ++frame % 8 == 0) {
                 bench::Press({ SIM_BUTTON_A });
             }
         } },
        { "command menu", bench::OnCommandScreen, nullptr, 10, bench::ThroughBattleMessages },
    };
}

void BM_TrainerBattleCommandMenu(benchmark::State &state)
{
    std::vector<DriveStep> steps = ToTheCommandMenu();
    steps.push_back(Measure(bench::OnCommandScreen));
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayTrainerX - 4, test::kPlayRowZ, kRight, steps);
}
BENCHMARK(BM_TrainerBattleCommandMenu)->Iterations(1)->Unit(benchmark::kSecond);

// Fight and the first move, then the turn (and the next ones by keys).
void BM_TrainerBattleTurn(benchmark::State &state)
{
    std::vector<DriveStep> steps = ToTheCommandMenu();
    // The first key may only show the cursor: A until the screen goes.
    steps.push_back({ "fight", bench::MenuShowsMoves, nullptr, 4, PressingEvery(8, SIM_BUTTON_A, bench::OnCommandScreen) });
    steps.push_back({ "move", [] { return !bench::MenuShowsMoves() && !bench::OnCommandScreen(); }, nullptr, 1,
        PressingEvery(8, SIM_BUTTON_A, bench::MenuShowsMoves) });
    steps.push_back(Measure([] { return true; }, bench::FightByKeys));
    steps.back().settle = 1;
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayTrainerX - 4, test::kPlayRowZ, kRight, steps);
}
BENCHMARK(BM_TrainerBattleTurn)->Iterations(1)->Unit(benchmark::kSecond);

std::vector<DriveStep> ToTheStartMenu(int entry)
{
    return {
        { "start menu", bench::FieldOpen, Pressing(SIM_BUTTON_X) },
        { "entry", [entry] { return bench::StartMenuOn(entry); }, nullptr, 4, [entry] { bench::StartMenuTo(entry); } },
    };
}

void BM_StartMenu(benchmark::State &state)
{
    std::vector<DriveStep> steps = ToTheStartMenu(START_MENU_PARTY);
    steps.push_back(Measure([] { return bench::StartMenuOn(START_MENU_PARTY); }));
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayPersonX, test::kPlayRowZ, kDown, steps);
}
BENCHMARK(BM_StartMenu)->Iterations(1)->Unit(benchmark::kSecond);

std::vector<DriveStep> ToTheParty()
{
    std::vector<DriveStep> steps = ToTheStartMenu(START_MENU_PARTY);
    steps.back().act = Pressing(SIM_BUTTON_A);
    return steps;
}

void BM_PartyScreen(benchmark::State &state)
{
    std::vector<DriveStep> steps = ToTheParty();
    steps.push_back(Measure([] { return bench::PartyMenuIn(PARTY_MENU_STATE_INPUT); }));
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayPersonX, test::kPlayRowZ, kDown, steps);
}
BENCHMARK(BM_PartyScreen)->Iterations(1)->Unit(benchmark::kSecond);

// The first creature's commands: its summary (command 1).
void BM_SummaryScreen(benchmark::State &state)
{
    std::vector<DriveStep> steps = ToTheParty();
    steps.push_back({ "creature", [] { return bench::PartyMenuIn(PARTY_MENU_STATE_INPUT); }, Pressing(SIM_BUTTON_A) });
    steps.push_back({ "summary command", [] { return bench::PartyMenuSummaryCommand(); }, Pressing(SIM_BUTTON_A), 4,
        [] {
            static u32 frame;
            if (bench::PartyMenuIn(PARTY_MENU_STATE_COMMANDS) && !bench::PartyMenuSummaryCommand() && ++frame % 4 == 0) {
                bench::Press({ SIM_BUTTON_DOWN });
            }
        } });
    steps.push_back(Measure(bench::SummaryShown));
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayPersonX, test::kPlayRowZ, kDown, steps);
}
BENCHMARK(BM_SummaryScreen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BagScreen(benchmark::State &state)
{
    std::vector<DriveStep> steps = ToTheStartMenu(START_MENU_BAG);
    steps.back().act = Pressing(SIM_BUTTON_A);
    steps.push_back(Measure(bench::BagShown));
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayPersonX, test::kPlayRowZ, kDown, steps);
}
BENCHMARK(BM_BagScreen)->Iterations(1)->Unit(benchmark::kSecond);

// The PC below the road: its script opens the box.
void BM_StorageBox(benchmark::State &state)
{
    MeasurePlayTree(state, test::kPlayRouteMap, test::kPlayStoragePcX, test::kPlayRowZ, kDown, {
        { "talk", bench::FieldOpen, Pressing(SIM_BUTTON_A) },
        Measure(bench::BoxShown),
    });
}
BENCHMARK(BM_StorageBox)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
