#pragma once
// Runs the real game's main in a forked child over a data tree (the title
// data tree unless the options name another writer) and drives it with a
// script: stages that each wait until the game shows a given state for a
// few frames in a row and then act (press keys, compare the screen with a
// golden, report). A stage may act every frame while it waits (walk the
// player), and a stage whose act resets the game hands the stages after it
// to the restarted program, a child of its own over the same directory.
// Everything the children report goes to the output, which the tests read.
#include "game/system/memory/process.h"
#include "sim/sim_input.h"
#include "support/fork_run.h"
#include "support/title_data_tree.h"
#include "zul/types.h"

#include <functional>
#include <string>
#include <vector>

struct SaveData;

namespace test {

struct TitleStage {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
    int settle = 4; // frames ready must hold in a row
    std::function<void()> meanwhile; // every frame while not yet acted, before ready
    bool resets = false; // act resets the game; the next stages run after the restart
};

struct TitleRunOptions {
    bool window = false;         // the real window (goldens) or interrupts only
    bool setLoadFlags = false;   // the flags below replace the load's
    u32 loadFlags = 0;
    std::string argvProbe;       // set: a reset re-executes into the probe
    int maxFrames = 3000;
    std::function<void()> everyFrame; // before the stage's check
    std::function<void()> beforeStart; // once the tree is written, before the child starts
    std::function<void()> writeTree; // none: WriteTitleDataTree
    int timeoutSeconds = 120; // each child's, as ForkRun counts it
    // The other processor's threads take what the rings carry, as in the
    // program. Without them the ring fills with the touch panel's requests
    // some 2,000 frames in and the pen never reads again; with them sounds
    // end as soon as they start (no driver answers).
    bool pxiChannel = false;
    // The wireless co-processor started as the program starts it (the
    // channel's threads with it), for runs that go online; the firmware
    // image in the directory gives its settings.
    bool radio = false;
    // Lines added to the child's sim_config.ini ("[Online]\nAuthUrl=...").
    std::string simConfig;
};

// The child ends 0 once every stage has acted, 3 when a stage never came.
// With resets, the result is the first child's that did not end through
// its reset (or the last one's), and the output holds every child's, each
// restart marked by a line "restarted as NAME".
ChildResult RunTitleScript(const TitleRunOptions &options, const std::vector<TitleStage> &stages);

// Writes "save.bin" holding a saved game at that location (in a child of
// its own); edit changes the save before it is written.
void WriteSavedGame(s32 mapId, s32 warpId, s32 x, s32 z, s32 direction,
    const std::function<void(SaveData *)> &edit = {});

// Predicates and actions for the stages.
bool IsShowing(const ProcessTemplate &processTemplate);
// Letters of the save screens' message window (first row).
u32 MessageWindowLetters();
void PressOnce(const std::vector<SimButton> &buttons);
void HoldFor(const std::vector<SimButton> &buttons, int frames);
// A tap on the lower screen at (x, y) through the window, as a player's
// mouse gives it: the button's press pushed into the window's events now,
// its release after the frames. Without a window the pen is written into
// the touch panel for those frames instead.
void TouchOnce(u16 x, u16 y, int frames = 1);
// While a tap's pen is down: the pen moved to (x, y), as the mouse's motion
// gives it (a drag).
void TouchMoveTo(u16 x, u16 y);
// Prints "golden NAME: RESULT".
void CompareScreenWithGolden(const std::string &testSource, const std::string &name);

} // namespace test
