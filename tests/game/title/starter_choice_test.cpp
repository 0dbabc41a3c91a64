// The starter choice scene in the real main loop, swapped in where the main
// menu hands over: key sequences from each cursor position, the record's
// species, the question's golden, and the heap afterwards; as a top-level
// application and as another application's child.
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/starter_choice.h"
#include "game/title/title_screen.h"
#include "support/temp_dir.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// These variables link the frame hook, the host and the script's stages. Each case resets the
// flags before its run starts.
StarterChoiceArgs sArgs;
bool sArmed;
bool sStarted;
bool sEnded;
bool sYesPressed;
bool sAsChild;
u32 sBlocksBefore;
Process *sChild;

// Runs the scene as its child, then ends.
s32 HostMain(Process *process, u32 *subState)
{
    // The first call only creates the child, and ends the host if that fails. Later calls run the
    // child until it reports its end, then free it and end the host too, so a second child is not
    // created.
    if (sChild == nullptr) {
        sChild = Process_Create(&StarterChoiceApp, &sArgs, HEAP_ID_APPLICATION);
        return sChild == nullptr ? 1 : 0;
    }
    if (Process_Run(sChild) == 0) {
        return 0;
    }
    Process_Free(sChild);
    sChild = nullptr;
    return 1;
}

const ProcessTemplate kHost = { nullptr, HostMain, nullptr, -1 };

bool SceneShowing()
{
    // As a child the scene also has to be in its main state, since the host is already showing
    // while the child is still being set up.
    return test::IsShowing(sAsChild ? kHost : StarterChoiceApp)
        && (!sAsChild || (sChild != nullptr && sChild->state == PROCESS_STATE_MAIN));
}

void EveryFrame()
{
    const Process *current = Main_GetCurrentProcess();
    // The gap after the main menu, when no process is current. Blocks are counted here, before the
    // scene allocates anything, and the species starts at 0.
    if (sArmed && !sStarted && current == nullptr) {
        sBlocksBefore = Heap_GetBlockCount(HEAP_ID_APPLICATION);
        sArgs = {};
        Main_SetProcessArgs(&sArgs);
        Main_SetNextProcess(-1, sAsChild ? &kHost : &StarterChoiceApp);
        sStarted = true;
        // No process is current in this frame yet, so going on would mark the scene as ended at
        // once.
        return;
    }
    // Reports a species that was written before the final yes was sent.
    if (sStarted && !sYesPressed && sArgs.species != 0) {
        std::printf("species before yes\n");
    }
    if (sStarted && !sEnded && current == nullptr) {
        sEnded = true;
    }
}

struct StarterCase {
    const char *name;
    std::vector<SimButton> keys; // the last is the yes
    u32 species;
    bool child;
    bool golden; // after the first two keys
};

TEST(StarterChoice, KeySequencesFromEachPositionEndWithThatSpeciesOnlyOnYes)
{
    const SimButton L = SIM_BUTTON_LEFT;
    const SimButton R = SIM_BUTTON_RIGHT;
    const SimButton A = SIM_BUTTON_A;
    const SimButton B = SIM_BUTTON_B;
    const SimButton D = SIM_BUTTON_DOWN;
    // The cursor starts at the first position and stops at both edges. In the long case R, A, B
    // returns to choosing at the second; R, A, D, A answers no at the third; L, L, A, A then takes
    // the first, 387.
    const StarterCase cases[] = {
        { "first at once", { A, A }, 387, false, false },
        { "second", { R, A, A }, 390, false, true },
        { "third", { R, R, A, A }, 393, false, false },
        { "past the right edge", { R, R, R, A, A }, 393, false, false },
        { "past the left edge", { L, A, A }, 387, false, false },
        { "B while choosing does nothing", { B, R, A, A }, 390, false, false },
        { "B and no go back", { R, A, B, R, A, D, A, L, L, A, A }, 387, false, false },
        { "as a child, back from the third", { R, R, A, B, L, A, A }, 390, true, false },
    };
    for (const StarterCase &c : cases) {
        test::TempDir dir;
        sArmed = sStarted = sEnded = sYesPressed = false;
        sAsChild = c.child;
        sChild = nullptr;
        test::TitleRunOptions options;
        options.window = c.golden;
        options.everyFrame = EveryFrame;
        std::vector<TitleStage> stages = {
            { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
                [] { test::PressOnce({ SIM_BUTTON_A }); } },
            { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
                [] { test::PressOnce({ SIM_BUTTON_START }); } },
            { "main menu", [] { return test::IsShowing(MainMenuApp); }, [] {
                 // Set before the key that closes the menu, so that the hook is ready for the gap
                 // that follows.
                 sArmed = true;
                 test::PressOnce({ SIM_BUTTON_A });
             } },
        };
        for (size_t i = 0; i < c.keys.size(); i++) {
            // After two keys, R and A, the question is on screen and the yes has not been sent.
            if (c.golden && i == 2) {
                stages.push_back({ "golden", SceneShowing,
                    [] { test::CompareScreenWithGolden(__FILE__, "starter_question.png"); }, 6 });
            }
            SimButton key = c.keys[i];
            bool last = i + 1 == c.keys.size();
            stages.push_back({ "key", SceneShowing, [key, last] {
                                  if (last) {
                                      std::printf("species at the yes %u\n", sArgs.species);
                                      // Set before the press, so the species written in answer to
                                      // it is not reported as too early.
                                      sYesPressed = true;
                                  }
                                  test::PressOnce({ key });
                              },
                6 });
        }
        // Compares the block count once the scene has gone, at the same kind of gap where it was
        // first taken.
        stages.push_back({ "ended", [] { return sEnded; }, [] {
                              std::printf("species %u, blocks back %d\n", sArgs.species,
                                  Heap_GetBlockCount(HEAP_ID_APPLICATION) == sBlocksBefore);
                          },
            1 });
        test::ChildResult child = test::RunTitleScript(options, stages);
        const std::string &out = child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << out;
        EXPECT_NE(out.find("species at the yes 0\n"), std::string::npos) << c.name << "\n" << out;
        // The only search that must find nothing.
        EXPECT_EQ(out.find("species before yes\n"), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find("species " + std::to_string(c.species) + ", blocks back 1\n"), std::string::npos)
            << c.name << "\n" << out;
        if (c.golden) {
            EXPECT_NE(out.find("golden starter_question.png: 0\n"), std::string::npos) << out;
        }
    }
}

} // namespace
