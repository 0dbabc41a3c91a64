// The index search reached as a player reaches it: the start menu opens
// the index, X on the list opens the search (golden of the sort page),
// touches open the types tab and pick types 4 and 7 (golden), the search
// button runs the search (golden of the spinner's middle frame) and the
// list comes back with the result (golden); B drops the result and keeps
// the creature. A second visit, from the dial's search button, starts clean; a search finding nothing
// shows message 93 (golden) and then the row's help text again; B twice
// (the first only switches to keys) leaves with the list unchanged.
#include "game/creature_index/index_app.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/search/index_search.h"
#include "game/field/menu/start_menu.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/input/input.h"
#include "game/system/records/index_progress.h"
#include "support/battle_graphics_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Bit 0 of byte 0 is species 1, so species 8 is the last bit of byte 0 and species 9 opens byte 1.
// Species 0 has no bit and must not be passed.
void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

// The numbers in this test are regional ones counted from 1, while the progress bits and picture
// data go by species, so each number passes through here first.
u16 Kind(u32 n)
{
    return test::IndexRegionalSpecies(n);
}

struct SearchScene : test::SceneWindow {
    test::IndexDataOptions options;

    bool Open()
    {
        // Types 4 and 7 share regional numbers 4, 6, 8 and 12 (all caught).
        options.lists[26 + 4] = { Kind(2), Kind(4), Kind(6), Kind(8), Kind(12) };
        // Number 2 has only type 4 and number 10 only type 7. A search that joined the two lists
        // would find six kinds instead of the four they share.
        options.lists[26 + 7] = { Kind(4), Kind(6), Kind(8), Kind(10), Kind(12) };
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        // Where both sets hold the same bank number, the index's bank replaces the start menu's.
        for (auto &[bank, data] : test::IndexTextBanks()) {
            banks[bank] = data;
        }
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteStartMenuIconArchive();
        test::WriteIndexArchives(options);
        test::SpeciesFields fields;
        // All 500 species get the same record, so nothing the test checks may depend on
        // differences between species records.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
        std::vector<u32> kinds;
        for (u32 n = 1; n <= 20; n++) {
            kinds.push_back(Kind(n));
        }
        test::WriteBattleCreaturePictures(kinds);
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // The hook is set only once the window is open. The print tasks run twice in a frame, and
        // the fades step before the VBlank callback runs.
        afterFrame = [] {
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            BlendFade_Update();
            VBlank_RunCallback();
        };
        return true;
    }

    // Hands over this test's own path with the picture's name. A return of 0 means that the
    // picture matches.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Settled means that no dispatcher still has a request, that runners 0 and 1 both run, and
    // that the fades of both screens have ended. A golden taken sooner could catch a half-faded
    // picture.
    bool Idle(IndexApp *app)
    {
        for (IndexRequestDispatcher *dispatcher : app->dispatchers) {
            if (IndexRequestDispatcher_IsBusy(dispatcher)) {
                return false;
            }
        }
        return IndexModuleRunner_IsRunning(app->runners[0]) && IndexModuleRunner_IsRunning(app->runners[1])
            && BlendFade_IsDone(BLEND_FADE_MAIN) && BlendFade_IsDone(BLEND_FADE_SUB);
    }

    // Frames until runner 0 runs the given logic module, settled.
    IndexApp *WaitFor(u32 module)
    {
        for (int i = 0; i < 150; ++i) {
            Frame();
            IndexApp *app = IndexApp_GetRunning();
            // The page is known by its state: runner 0 must hold the very logicData of the wanted
            // module. The list must also have left sub-state 0, because its first step reads no
            // input and a key pressed then would be lost.
            if (app != nullptr && Idle(app) && app->runners[0]->logicData == app->logicModules[module].logicData
                && (module != 0 || app->runners[0]->logicContext.subState != 0)) {
                return app;
            }
        }
        // Null after 150 frames lets the caller stop with its own exit code instead of working on
        // the wrong page.
        return nullptr;
    }

    // The touch is set again before each frame, and one frame without it follows, so the next call
    // counts as a new press. The callers use 3 frames because the buttons act only from the
    // second.
    void Touch(u16 x, u16 y, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            test::SetTouch(x, y, 1);
            Frame();
        }
        test::SetTouch(0, 0, 0);
        Frame();
    }

    bool OpenIndex()
    {
        // The cursor is placed before X opens the menu, so A can choose the index without moving
        // through the other entries.
        field->startMenuCursor = START_MENU_INDEX;
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        return WaitFor(0) != nullptr;
    }
};

IndexSearchState *Search(IndexApp *app)
{
    // The result belongs to module 1 and is of use only while that module's state exists, so
    // callers first wait for the search page.
    return static_cast<IndexSearchState *>(app->logicModules[1].logicData);
}

void PrintCriteria(const char *what, IndexApp *app)
{
    const IndexSearchState *s = Search(app);
    // The test below looks for these lines word for word, so a change to the format needs the same
    // change in the expected strings.
    std::printf("%s row %d sort %d group %d types %d %d shape %d\n", what, s->row, s->sort, s->nameGroup, s->type1,
        s->type2, s->shape);
}

// Runs in the child process. Codes 90 to 96 name the stage that could not be reached; otherwise
// the result is the number of goldens that differ, at most 5. What the steps printed is compared
// by the parent.
int RunSearch()
{
    // Declared before the scene, so it is destroyed after it and the overlays last as long as the
    // scene does.
    test::FieldOverlayScope overlays;
    SearchScene scene;
    if (!scene.Open()) {
        return 90;
    }
    test::StartPxiChannelInChild();
    Input_Init();
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    IndexProgress *progress = SaveData_GetIndexProgress(scene.save);
    IndexProgress_SetObtained(progress);
    // All twenty kinds are seen, which gives the list its 20 rows, and the even ones are also
    // caught. The shared numbers 4, 6, 8 and 12 are all even, so the search can find them.
    for (u32 n = 1; n <= 20; n++) {
        SetBit(progress->seen, Kind(n));
        if (n % 2 == 0) {
            SetBit(progress->caught, Kind(n));
        }
    }
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    int failures = 0;
    if (!scene.OpenIndex()) {
        std::printf("no index\n");
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    std::printf("list rows %d entries %d\n", IndexShared_GetRowCount(&app->shared),
        IndexShared_GetEntryCount(&app->shared));

    scene.Press(SIM_BUTTON_X);
    app = scene.WaitFor(1);
    if (app == nullptr) {
        std::printf("no search\n");
        return 92;
    }
    PrintCriteria("opened", app);
    // A mismatch is only counted and the run goes on, so one run reports all the pictures that
    // differ.
    failures += scene.Compare("index_search_sort.png") != 0;

    scene.Touch(220, 110, 3); // the types tab
    for (int i = 0; i < 12; ++i) {
        scene.Frame();
    }
    scene.Touch(128, 48, 3); // type 4
    scene.Touch(48, 112, 3); // type 7
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    PrintCriteria("types", app);
    failures += scene.Compare("index_search_types.png") != 0;

    // The search button: pressed, then held (the search), then let go.
    test::SetTouch(212, 176, 1);
    // The first frame only presses the button, and the view state is still 0 after it. The frame
    // is run by hand here, since Touch would hide this step from the output.
    scene.Frame();
    std::printf("pressed view %d\n", Search(app)->viewState);
    test::SetTouch(212, 176, 1);
    // The second frame of the same touch starts the search, seen as apply 1 and kind 1.
    scene.Frame();
    std::printf("held apply %d kind %d\n", Search(app)->apply, Search(app)->applyKind);
    test::SetTouch(0, 0, 0);
    int frames = 0;
    // The spinner moves, so its golden is only comparable at one fixed counter value. The loop
    // stops exactly at 17; if 60 frames pass without it, another counter is printed and the parent
    // finds no matching line.
    while (frames < 60 && !(Search(app)->viewState == INDEX_SEARCH_SEARCHING && Search(app)->counter == 17)) {
        scene.Frame();
        frames++;
    }
    std::printf("spinner counter %d\n", Search(app)->counter);
    failures += scene.Compare("index_search_spinner.png") != 0;

    app = scene.WaitFor(0);
    if (app == nullptr) {
        std::printf("no result list\n");
        return 93;
    }
    // Runner 0 shows the list again after the wait, so its display work is a list view. Before the
    // wait the same pointer belonged to the search page.
    auto *view = static_cast<IndexListView *>(app->runners[0]->displayContext.work);
    std::printf("result flag %d rows %d entries %d row %d species %d\n", app->shared.searchResultShown,
        IndexShared_GetRowCount(&app->shared), IndexShared_GetEntryCount(&app->shared),
        IndexShared_GetRow(&app->shared), IndexShared_GetCurrentSpecies(&app->shared));
    if (view != nullptr) {
        // The end is the start plus the change: the expected 12/20 to 3/14 means changes of -9 and
        // -6.
        std::printf("shutter %d/%d to %d/%d\n", view->frameSlide.topStart, view->frameSlide.bottomStart,
            view->frameSlide.topStart + view->frameSlide.topChange,
            view->frameSlide.bottomStart + view->frameSlide.bottomChange);
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    failures += scene.Compare("index_search_result.png") != 0;

    // Moving off the first result makes the later check stronger: a list that merely went back to
    // its first row would not keep this creature.
    scene.Press(SIM_BUTTON_DOWN);
    app = scene.WaitFor(0);
    const s32 kept = IndexShared_GetCurrentSpecies(&app->shared);
    scene.Press(SIM_BUTTON_B);
    app = scene.WaitFor(0);
    if (app == nullptr) {
        return 94;
    }
    // Only equality with the remembered species is printed, so the row number may differ between
    // the result and the full list.
    std::printf("dropped flag %d rows %d same %d\n", app->shared.searchResultShown,
        IndexShared_GetRowCount(&app->shared), IndexShared_GetCurrentSpecies(&app->shared) == kept ? 1 : 0);

    // Again, from the dial's search button: the criteria start clean; type 1
    // alone matches nothing caught.
    scene.Touch(48, 40, 3);
    app = scene.WaitFor(1);
    if (app == nullptr) {
        return 95;
    }
    // Zeroes here show that the types 4 and 7 of the first search were not kept.
    PrintCriteria("again", app);
    scene.Touch(220, 110, 3);
    for (int i = 0; i < 12; ++i) {
        scene.Frame();
    }
    scene.Touch(48, 16, 3); // type 1
    scene.Touch(212, 176, 3);
    frames = 0;
    // With nothing found the search page stays open, so the loop waits for its idle state and not
    // for the list. The 80 frames only bound the wait.
    while (frames < 80 && Search(app)->viewState != INDEX_SEARCH_IDLE) {
        scene.Frame();
        frames++;
    }
    auto *searchView = static_cast<IndexSearchView *>(app->runners[0]->displayContext.work);
    // The -9 stands for a missing view and cannot be mistaken for -1, the timer's value once the
    // message has gone. The parent does not compare this line, so the frame count may vary.
    std::printf("no result after %d frames timer %d rows %d\n", frames,
        searchView != nullptr ? searchView->messageTimer : -9, IndexShared_GetRowCount(&app->shared));
    for (int i = 0; i < 8; ++i) {
        scene.Frame();
    }
    failures += scene.Compare("index_search_none.png") != 0;
    // The 8 frames before the golden and these 64 together outlast the message, after which the
    // timer must read -1.
    for (int i = 0; i < 64; ++i) {
        scene.Frame();
    }
    std::printf("help again timer %d\n", searchView != nullptr ? searchView->messageTimer : -9);
    scene.Press(SIM_BUTTON_B); // only switches to keys
    scene.Frame();
    // View state 0 after the first B shows that the search page is still open and idle, so the
    // second B is the one that leaves.
    std::printf("first B view %d\n", Search(app)->viewState);
    scene.Press(SIM_BUTTON_B);
    app = scene.WaitFor(0);
    if (app == nullptr) {
        return 96;
    }
    // Leaving without a result must give back all 20 rows and the creature chosen before the
    // visit.
    std::printf("back flag %d rows %d same %d\n", app->shared.searchResultShown, IndexShared_GetRowCount(&app->shared),
        IndexShared_GetCurrentSpecies(&app->shared) == kept ? 1 : 0);
    std::printf("failures %d\n", failures);
    // The parent searches this output, so it is flushed before the scene closes and the child
    // ends.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexSearchGolden, TheListOpensTheSearchWhichFindsShowsNothingFoundAndGoesBack)
{
    // Made before the fork, so that it exists when the child writes its data and is removed only
    // after the child has ended.
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunSearch, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The lines are looked for one by one, so their order is not checked. The result line stops
    // after "species ", which leaves the number itself open.
    const char *expected[] = {
        "list rows 20 entries 20\n",
        "opened row 0 sort 0 group 0 types 0 0 shape 0\n",
        "types row 2 sort 0 group 0 types 4 7 shape 0\n",
        "pressed view 0\n",
        "held apply 1 kind 1\n",
        "spinner counter 17\n",
        "result flag 1 rows 4 entries 4 row 0 species ",
        "shutter 12/20 to 3/14\n",
        "dropped flag 0 rows 20 same 1\n",
        "again row 0 sort 0 group 0 types 0 0 shape 0\n",
        "help again timer -1\n",
        "first B view 0\n",
        "back flag 0 rows 20 same 1\n",
    };
    for (const char *line : expected) {
        // The child's whole output is added to the message, since a missing line often has its
        // cause in an earlier one.
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
