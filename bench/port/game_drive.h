#pragma once
// Drives the whole program, started as it starts itself (the host's boot,
// default options), in a forked child over the data tree in the working
// directory: steps that each wait until the game shows a state for a few
// frames in a row and then act (press keys, report, measure). A measuring
// step keeps its frame callback going while it reads frames per second,
// the cores the process kept busy and its resident memory over a fixed
// time. Shared by the benchmarks of the whole program (game_idle_bench,
// game_memory_bench); times are reported, never judged.
#include "game/system/memory/process.h"
#include "sim/sim_options.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

struct SaveData;

namespace bench {

struct DriveStep {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act; // once ready has held `settle` frames
    int settle = 10;
    std::function<void()> meanwhile; // every frame while waiting (and measuring)
    double measureSeconds = 0; // > 0: once ready, measures this long, then acts
    int maxFrames = 2400; // the step's wait (or measure) before the run gives up
};

// Runs the program through the steps in a child; its standard output (the
// measuring steps' lines "idle fps F cores C resident R scale S", what the
// acts print, "drive done" at the end or "step NAME never came").
std::string RunDrive(const std::vector<DriveStep> &steps);

// The buttons held for a frame, or for the frames given.
void Press(const std::vector<SimButton> &buttons, int frames = 1);
// The buttons held until the next press or release.
void Hold(const std::vector<SimButton> &buttons);
// The frame count since the start; resident memory in MiB.
int DriveFrame();
// Wall time since the child started the program, in seconds.
double SecondsSinceStart();
double ResidentMiB();
// The resident size and what the C heap holds in use and free, as a line.
std::string MemoryLine();
// What the pools kept on purpose hold, with their bounds: the archive
// cache, the 3D textures and the spare draw calls.
std::string PoolsLine();

// A fresh scratch directory `name` under the temporary directory, made the
// working directory, with the tree `writeTree` writes and a saved game that
// `fillSave` fills. False when the saved game could not be written.
bool PrepareDirectory(const char *name, void (*writeTree)(), const std::function<void(SaveData *)> &fillSave);
// A fresh scratch directory of that name, entered, with the play-through's
// data tree and a saved game at (mapId, x, z) facing the direction (0 up,
// 1 down, 2 left, 3 right), its party of the two gift creatures, the bag's
// start-menu entry had and `balls` of the first ball. False when the saved
// game could not be written.
bool PreparePlayDirectory(const char *name, int mapId, int x, int z, int direction, int balls = 0);

// Predicates and actions over the play tree's game, for the steps.
bool FieldOpen();
int PlayerX();
bool BattleRunning();
bool OnCommandScreen();
bool MenuShowsMoves();
// A through a battle's messages and openings (never on a menu), every
// fourth frame.
void ThroughBattleMessages();
// A every other frame while a battle runs: its choices by keys.
void FightByKeys();
// Held towards x while the field is open and the player short of it.
void WalkTowards(int x);
bool StartMenuOn(int entry);
// Presses Down every fourth frame while the start menu's cursor is not on
// the entry.
void StartMenuTo(int entry);
bool PartyMenuIn(unsigned state);
// The party menu's commands with the cursor on the summary.
bool PartyMenuSummaryCommand();
bool SummaryShown();
bool BagShown();
bool BoxShown();

// A benchmark without a display is skipped, saying so.
bool HasDisplay(benchmark::State &state);
// Whether `screen` is the running process, past its start and its wipe.
bool IsShowing(const ProcessTemplate &screen);
std::function<bool()> Showing(const ProcessTemplate &screen);
std::function<void()> Pressing(SimButton button);

} // namespace bench
