// The creature index reached as a player reaches it: X at home, A on the
// index entry of the start menu. Block 7 has the regional species 1, 2 and
// 5 seen, 2 caught, no national index. After the opening fade
// both screens match a golden (rows 1, 2, two blank rows, 5; the first
// creature's picture; seen 003, caught 001; the dial); Down held stops in
// the middle of a row step (golden); B closes the index. With the
// national index on, the index opens again in national numbering (the
// resume mode is still undecided); Select switches to regional and back
// (golden); B leaves, the map comes back and the start menu shows again.
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/index_screen.h"
#include "game/creature_index/index_text.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_sprite.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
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
#include <cstring>
#include <functional>
#include <string>

namespace {

void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

struct IndexScene : test::SceneWindow {
    test::IndexDataOptions options;
    // Banks left out, and banks cut to their first entry (damaged texts).
    std::vector<u32> droppedBanks;
    std::vector<u32> shortBanks;
    // Banks written in place of the usual ones.
    std::map<u32, std::vector<u8>> replacedBanks;
    bool soundStep = false;

    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        for (auto &[bank, data] : test::IndexTextBanks()) {
            banks[bank] = data;
        }
        for (u32 bank : droppedBanks) {
            banks.erase(bank);
        }
        for (u32 bank : shortBanks) {
            banks[bank] = test::BuildMessageBank({ test::GameText("ONLY") }, static_cast<u16>(bank));
        }
        for (const auto &[bank, data] : replacedBanks) {
            banks[bank] = data;
        }
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteStartMenuIconArchive();
        test::WriteIndexArchives(options);
        test::SpeciesFields fields;
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
        std::vector<u32> kinds;
        for (u32 n : { 1u, 2u, 5u }) {
            kinds.push_back(test::IndexRegionalSpecies(n));
        }
        test::WriteBattleCreaturePictures(kinds);
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // As the main loop: the blend fades step after the V-blank wait.
        afterFrame = [this] {
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            BlendFade_Update();
            VBlank_RunCallback();
            // The cry tab waits for the music's fade, which the sound step counts.
            if (soundStep) {
                Sound_Update();
            }
        };
        return true;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    StartMenu *Menu() const
    {
        for (FieldTask *task = field->task; task != nullptr; task = task->parent) {
            if (task->function == StartMenu_RunTask) {
                return static_cast<StartMenu *>(task->env);
            }
        }
        return nullptr;
    }

    // The list page takes keys once both screens have faded in, no switch
    // runs and its first main step (which reads nothing) is past.
    IndexListState *WaitForList()
    {
        for (int i = 0; i < 120; ++i) {
            Frame();
            IndexApp *app = IndexApp_GetRunning();
            if (app == nullptr || !IndexModuleRunner_IsRunning(app->runners[0])
                || !IndexModuleRunner_IsRunning(app->runners[1]) || !ScreenWipe_IsDone()
                || app->runners[0]->logicContext.subState == 0) {
                continue;
            }
            bool busy = false;
            for (IndexRequestDispatcher *dispatcher : app->dispatchers) {
                busy = busy || IndexRequestDispatcher_IsBusy(dispatcher);
            }
            if (!busy) {
                return static_cast<IndexListState *>(app->logicModules[0].logicData);
            }
        }
        return nullptr;
    }

    // The game on the home map, three regional kinds seen and `prepare`
    // adding the rest, then the start menu's index.
    bool OpenIndexWith(const std::function<void(IndexProgress *)> &prepare = {})
    {
        test::StartPxiChannelInChild();
        Input_Init();
        RunUntilOpen(60);
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), START_MENU_VAR_STARTER) = 1;
        IndexProgress *progress = SaveData_GetIndexProgress(save);
        IndexProgress_SetObtained(progress);
        for (u32 n : { 1u, 2u, 5u }) {
            SetBit(progress->seen, test::IndexRegionalSpecies(n));
        }
        if (prepare) {
            prepare(progress);
        }
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        return OpenIndex();
    }

    bool OpenIndex()
    {
        field->startMenuCursor = START_MENU_INDEX;
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        if (WaitForList() != nullptr) {
            return true;
        }
        return false;
    }

    // B, then frames until the map runs again; whether the menu passed
    // through its show-again state on the way.
    bool Leave(bool *showAgain)
    {
        Press(SIM_BUTTON_B);
        *showAgain = false;
        for (int i = 0; i < 150; ++i) {
            Frame();
            *showAgain = *showAgain || (Menu() != nullptr && Menu()->state == 12);
            if (field->processBlock->childProcess == nullptr && FieldSystem_IsMapActive(field) && ScreenWipe_IsDone()
                && Menu() != nullptr && Menu()->state == 1) {
                return true;
            }
        }
        return false;
    }
};

// The species label keeps its text for the same species and numbering,
// makes it again for the other numbering, shows the caught mark only for
// a caught entry; number 0 prints the no-number text before the name.
void LabelChecks(IndexApp *app)
{
    IndexDrawing *drawing = &app->drawing;
    IndexShared *shared = &app->shared;
    const s32 seenOnly = 0;
    const s32 caught = IndexShared_FindSpecies(shared, test::IndexRegionalSpecies(2));
    IndexDrawing_ShowSpeciesLabel(drawing, shared, INDEX_HEAP_ID, seenOnly, 170 * FX_ONE, 82 * FX_ONE);
    const IndexTextSlot *first = drawing->label.text;
    const TextSprite *firstSprite = first != nullptr ? first->sprite : nullptr;
    const int markSeen = SpriteHandle_GetDrawFlag(drawing->label.caughtMark);
    IndexDrawing_ShowSpeciesLabel(drawing, shared, INDEX_HEAP_ID, seenOnly, 170 * FX_ONE, 82 * FX_ONE);
    const bool kept = drawing->label.text == first && first != nullptr && first->sprite == firstSprite;
    IndexDrawing_ShowSpeciesLabel(drawing, shared, INDEX_HEAP_ID, caught, 170 * FX_ONE, 82 * FX_ONE);
    const int markCaught = SpriteHandle_GetDrawFlag(drawing->label.caughtMark);
    const s32 mode = shared->mode;
    shared->mode = mode == 0 ? 1 : 0;
    IndexDrawing_ShowSpeciesLabel(drawing, shared, INDEX_HEAP_ID, caught, 170 * FX_ONE, 82 * FX_ONE);
    const bool rebuilt = drawing->label.modeShown == shared->mode && drawing->label.text != nullptr;
    shared->mode = mode;
    IndexDrawing_ShowLabel(drawing, 0);
    std::printf("label kept %d rebuilt %d mark seen %d caught %d\n", kept ? 1 : 0, rebuilt ? 1 : 0, markSeen,
        markCaught);
    Window printed;
    Window expected;
    IndexTextSprites_NewWindow(drawing->textSprites, &printed, 15, 2);
    IndexTextSprites_NewWindow(drawing->textSprites, &expected, 15, 2);
    IndexText_PrintNumberAndName(&printed, 0, 378, INDEX_HEAP_ID);
    IndexTextSprites_PrintMessage(drawing->textSprites, &expected, INDEX_TEXT_BANK, INDEX_TEXT_NO_NUMBER, 22, 0);
    String *name = IndexText_NewSpeciesName(378, INDEX_TEXT_OWN_LANGUAGE, INDEX_HEAP_ID);
    IndexTextSprites_PrintString(drawing->textSprites, &expected, name, 49, 0);
    IndexText_Free(name);
    const bool same = printed.pixels != nullptr && expected.pixels != nullptr
        && std::memcmp(printed.pixels, expected.pixels, printed.pixelsSize) == 0;
    std::printf("number 0 prints entry 100 %d\n", same ? 1 : 0);
    IndexTextSprites_FreeWindow(&printed);
    IndexTextSprites_FreeWindow(&expected);
}

int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    if (!scene.Open()) {
        return 90;
    }
    int failures = 0;
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        SetBit(progress->caught, test::IndexRegionalSpecies(2));
        // Unlock 1 set, unlock 2 holding a value that is not its unlock value.
        SystemVars_SetUnlock(vars, 1);
        *VarsFlags_GetVarAddress(vars, 0x4038) = static_cast<u16>(SystemVars_GetUnlockValue(2) + 1);
    })) {
        std::printf("no index\n");
        return 91;
    }
    IndexApp *app = IndexApp_GetRunning();
    std::printf("volume open %d\n", Sound_GetPlayerVolume(1));
    std::printf("unlocks %d %d %d %d\n", app->shared.areaUnlocks[0], app->shared.areaUnlocks[1],
        app->shared.areaUnlocks[2], app->shared.areaUnlocks[3]);
    std::printf("rows %d entries %d seen %d caught %d\n", IndexShared_GetRowCount(&app->shared),
        IndexShared_GetEntryCount(&app->shared), IndexShared_GetShownCount(&app->shared),
        IndexShared_GetCaughtCount(&app->shared));
    for (s32 row = 0; row < IndexShared_GetRowCount(&app->shared); row++) {
        std::printf("row %d value %d\n", row, IndexShared_GetRowValue(&app->shared, row));
    }
    CreatureSprite *picture = IndexDrawing_GetCreature(&app->drawing, 0);
    std::printf("picture %d at %d %d\n", picture != nullptr ? 1 : 0,
        picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X) : -1,
        picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y) : -1);
    failures += scene.Compare("index_list.png") != 0;

    // Down held: the first step of 11 frames stops after five.
    auto *list = static_cast<IndexListState *>(app->logicModules[0].logicData);
    for (int i = 0; i < 5; ++i) {
        scene.Frame({ SIM_BUTTON_DOWN });
    }
    std::printf("mid step row %d progress %d direction %d\n", IndexShared_GetRow(&app->shared), list->stepProgress,
        list->scrollDirection);
    failures += test::CompareEachCompositorWithGolden([&] { scene.Frame({ SIM_BUTTON_DOWN }); }, __FILE__,
                    "index_list_step.png")
        != 0;
    for (int i = 0; i < 12; ++i) {
        scene.Frame();
    }
    bool showAgain = false;
    const bool back = scene.Leave(&showAgain);
    std::printf("back %d show again %d volume %d resume %u %u\n", back ? 1 : 0, showAgain ? 1 : 0,
        Sound_GetPlayerVolume(1), scene.field->indexViewState[0], scene.field->indexViewState[1]);

    IndexProgress_EnableNational(SaveData_GetIndexProgress(scene.save));

    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    if (!scene.OpenIndex()) {
        std::printf("no second index\n");
        return 92;
    }
    app = IndexApp_GetRunning();
    // Undecided at start: national now that it is on. Select switches to
    // regional and back.
    std::printf("second mode %d\n", IndexShared_GetMode(&app->shared));
    scene.Press(SIM_BUTTON_SELECT);
    list = scene.WaitForList();
    app = IndexApp_GetRunning();
    std::printf("regional mode %d row %d rows %d\n", app != nullptr ? IndexShared_GetMode(&app->shared) : -1,
        app != nullptr ? IndexShared_GetRow(&app->shared) : -1,
        app != nullptr ? IndexShared_GetRowCount(&app->shared) : -1);
    scene.Press(SIM_BUTTON_SELECT);
    list = scene.WaitForList();
    app = IndexApp_GetRunning();
    std::printf("national mode %d row %d rows %d\n", app != nullptr ? IndexShared_GetMode(&app->shared) : -1,
        app != nullptr ? IndexShared_GetRow(&app->shared) : -1,
        app != nullptr ? IndexShared_GetRowCount(&app->shared) : -1);
    if (list != nullptr) {
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("index_list_national.png") != 0;
    }
    if (app != nullptr) {
        LabelChecks(app);
        // The dial's last-entry button restarts the page with shutters.
        for (int i = 0; i < 3; ++i) {
            test::SetTouch(124, 146, 1);
            scene.Frame();
        }
        test::SetTouch(0, 0, 0);
        scene.Frame();
        list = scene.WaitForList();
        app = IndexApp_GetRunning();
        std::printf("jumped to entry %d of %d, row %d\n", app != nullptr ? IndexShared_GetEntryIndex(&app->shared) : -1,
            app != nullptr ? IndexShared_GetEntryCount(&app->shared) : -1,
            app != nullptr ? IndexShared_GetRow(&app->shared) : -1);
    }
    const bool backAgain = scene.Leave(&showAgain);
    std::printf("back %d show again %d volume %d resume %u %u\n", backAgain ? 1 : 0, showAgain ? 1 : 0,
        Sound_GetPlayerVolume(1), scene.field->indexViewState[0], scene.field->indexViewState[1]);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// Archive 69 with its palettes, tiles, tilemaps and sprite members empty:
// the index opens with what is left, scrolls and closes.
int RunDamaged()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    scene.options.emptyGraphics = { 0, 3, 21, 27, 28, 29, 37, 38, 39, 40, 41, 42, 76, 78, 79, 80, 81, 82, 84, 109, 111,
        118, 119 };
    if (!scene.Open()) {
        return 90;
    }
    const bool opened = scene.OpenIndexWith();
    for (int i = 0; i < 30; ++i) {
        scene.Frame({ SIM_BUTTON_DOWN });
    }
    IndexApp *app = IndexApp_GetRunning();
    std::printf("damaged opened %d row %d\n", opened ? 1 : 0, app != nullptr ? IndexShared_GetRow(&app->shared) : -1);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    bool showAgain = false;
    std::printf("damaged back %d\n", scene.Leave(&showAgain) ? 1 : 0);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, ADamagedGraphicsArchiveStillOpensScrollsAndCloses)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDamaged, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("damaged opened 1 row 3\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("damaged back 1\n"), std::string::npos) << child.output;
}

TEST(IndexGolden, TheStartMenuOpensTheListWhichScrollsSwitchesNumberingAndCloses)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "volume open 42\n",
        "unlocks 0 1 0 0\n",
        "rows 5 entries 3 seen 3 caught 1\n",
        "row 0 value 0\n",
        "row 1 value 1\n",
        "row 2 value 494\n",
        "row 3 value 494\n",
        "row 4 value 2\n",
        "picture 1 at 56 80\n",
        "mid step row 1 progress 340 direction 1\n",
        "back 1 show again 1 volume 127 resume 0 2\n",
        "second mode 1\n",
        "regional mode 0 row 0 rows 5\n",
        "national mode 1 row 386 rows 391\n",
        "label kept 1 rebuilt 1 mark seen 0 caught 1\n",
        "number 0 prints entry 100 1\n",
        "jumped to entry 2 of 3, row 390\n",
        "back 1 show again 1 volume 127 resume 0 2\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// The entry pages are settled once all four runners run, no switch runs and
// the controller's first free frame has passed.
bool EntrySettled(IndexApp *app)
{
    if (app == nullptr) {
        return false;
    }
    for (IndexModuleRunner *runner : app->runners) {
        if (!IndexModuleRunner_IsRunning(runner)) {
            return false;
        }
    }
    for (IndexRequestDispatcher *dispatcher : app->dispatchers) {
        if (IndexRequestDispatcher_IsBusy(dispatcher)) {
            return false;
        }
    }
    return IndexTabController_GetTabFade(&app->logicModules[5]) == 1;
}

bool WaitForEntry(IndexScene &scene)
{
    for (int i = 0; i < 120; ++i) {
        scene.Frame();
        if (EntrySettled(IndexApp_GetRunning())) {
            scene.Frame();
            return true;
        }
    }
    return false;
}

// The seen creatures of the list demonstration, the caught one (regional 2)
// also recorded in languages 3 and 5, the language viewer on: A on its
// row opens the text tab with its cry; a language button shows that
// language; Down steps to the next entry with its cry; B glides the picture
// home and the next opening starts on that entry.
int RunEntry()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    if (!scene.Open()) {
        return 90;
    }
    const u32 caught = test::IndexRegionalSpecies(2);
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        SetBit(progress->caught, caught);
        // Bits by language: 1, 2, 3, 5, 4, 7.
        progress->languages[caught] = 1 << 1 | 1 << 2 | 1 << 3;
        IndexProgress_SetFlagB(progress);
    })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    IndexApp *app = IndexApp_GetRunning();
    if (scene.WaitForList() == nullptr) {
        return 92;
    }
    const u32 cries = Sound_CountCryRequests();
    scene.Press(SIM_BUTTON_A);
    if (!WaitForEntry(scene)) {
        std::printf("no entry\n");
        return 93;
    }
    app = IndexApp_GetRunning();
    auto *bar = static_cast<IndexTabBarState *>(app->displayModules[3].logicData);
    auto *panel = static_cast<IndexInfoPanelWork *>(app->runners[1]->logicContext.work);
    std::printf("entry species %d caught %d cries %u mask %u tab %d text state %d\n",
        IndexShared_GetCurrentSpecies(&app->shared) == static_cast<s32>(caught) ? 1 : 0,
        IndexShared_GetCurrentStatus(&app->shared), Sound_CountCryRequests() - cries,
        panel != nullptr ? panel->languageMask : 0, bar->controller->currentTab, bar->tabStates[0]);
    int failures = scene.Compare("index_entry_text.png") != 0;

    // Language button 1 (language 3) held: the language page restarts runner 0.
    const u32 before = Sound_CountCryRequests();
    for (int i = 0; i < 3; ++i) {
        test::SetTouch(68, 176, 1);
        scene.Frame();
    }
    test::SetTouch(0, 0, 0);
    scene.Frame();
    for (int i = 0; i < 60 && !EntrySettled(IndexApp_GetRunning()); ++i) {
        scene.Frame();
    }
    scene.Frame();
    app = IndexApp_GetRunning();
    auto *language = static_cast<IndexLanguageState *>(app->logicModules[4].logicData);
    std::printf("language page %d code %d cries %u\n",
        app->runners[0]->logicData == app->logicModules[4].logicData ? 1 : 0, language->language,
        Sound_CountCryRequests() - before);
    failures += scene.Compare("index_entry_language.png") != 0;

    // Down: the next entry, back on the text tab, with its cry.
    const u32 beforeDown = Sound_CountCryRequests();
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 60 && !EntrySettled(IndexApp_GetRunning()); ++i) {
        scene.Frame();
    }
    scene.Frame();
    scene.Frame();
    app = IndexApp_GetRunning();
    const s32 next = IndexShared_GetCurrentSpecies(&app->shared);
    std::printf("down entry %d text %d cries %u\n", IndexShared_GetEntryIndex(&app->shared),
        app->runners[0]->logicData == app->logicModules[2].logicData ? 1 : 0,
        Sound_CountCryRequests() - beforeDown);

    // B: the picture glides to the list's place.
    scene.Press(SIM_BUTTON_B);
    std::string glide;
    s32 lastX = 48, lastY = 72;
    for (int i = 0; i < 60; ++i) {
        scene.Frame();
        app = IndexApp_GetRunning();
        CreatureSprite *picture = app != nullptr ? IndexDrawing_GetCreature(&app->drawing, 0) : nullptr;
        if (picture != nullptr) {
            const s32 x = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X);
            const s32 y = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y);
            if (x != lastX || y != lastY) {
                glide += " " + std::to_string(x) + "," + std::to_string(y);
                lastX = x;
                lastY = y;
            }
        }
        if (app != nullptr && IndexModuleRunner_IsRunning(app->runners[0])
            && app->runners[0]->logicData == app->logicModules[0].logicData) {
            break;
        }
    }
    std::printf("glide%s\n", glide.c_str());
    scene.WaitForList();
    bool showAgain = false;
    const bool back = scene.Leave(&showAgain);
    std::printf("back %d resume %d\n", back ? 1 : 0,
        scene.field->indexViewState[0] == static_cast<u32>(next) ? 1 : 0);
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    if (!scene.OpenIndex()) {
        return 94;
    }
    app = IndexApp_GetRunning();
    std::printf("reopened on it %d\n", IndexShared_GetCurrentSpecies(&app->shared) == next ? 1 : 0);
    scene.Leave(&showAgain);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexGolden, AOnACaughtRowOpensItsEntryWithLanguagesAndBGlidesBack)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunEntry, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "entry species 1 caught 2 cries 1 mask 7 tab 0 text state 1\n",
        "language page 1 code 3 cries 0\n",
        "down entry 2 text 1 cries 1\n",
        "glide 50,74 52,76 54,78 56,80\n",
        "back 1 resume 1\n",
        "reopened on it 1\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// Touches (touch-screen pixels) held for frames, then a release frame.
void Hold(IndexScene &scene, u16 x, u16 y, int frames)
{
    for (int i = 0; i < frames; ++i) {
        test::SetTouch(x, y, 1);
        scene.Frame();
    }
    test::SetTouch(0, 0, 0);
    scene.Frame();
}

void Settle(IndexScene &scene)
{
    for (int i = 0; i < 60 && !EntrySettled(IndexApp_GetRunning()); ++i) {
        scene.Frame();
    }
    scene.Frame();
    scene.Frame();
}

// One visit of the entry pages through a table of touches and keys, each
// case printing what it changed: sounds, tab, cursor, entry, cries.
int RunTabCases()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    if (!scene.Open()) {
        return 90;
    }
    const u32 caught = test::IndexRegionalSpecies(2);
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        SetBit(progress->caught, caught);
        // Language 3 and bits past the six codes, which no button shows.
        progress->languages[caught] = 1 << 1 | 1 << 2 | 1 << 6 | 1 << 7;
        IndexProgress_SetFlagB(progress);
    })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    scene.Press(SIM_BUTTON_A);
    if (!WaitForEntry(scene)) {
        return 93;
    }
    IndexApp *app = IndexApp_GetRunning();
    auto *bar = static_cast<IndexTabBarState *>(app->displayModules[3].logicData);
    auto work = [&] { return static_cast<IndexTabBarWork *>(app->runners[3]->logicContext.work); };
    auto panel = [&] { return static_cast<IndexInfoPanelWork *>(app->runners[1]->logicContext.work); };
    const u32 cries = Sound_CountCryRequests() - 1; // the opening's cry counts as 1
    auto report = [&](const char *name) {
        std::printf("%s: action %u row %u tab %d entry %d cries %u\n", name, Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
            Sound_CountLoggedEffect(INDEX_SOUND_ROW), bar->controller->currentTab,
            IndexShared_GetEntryIndex(&app->shared), Sound_CountCryRequests() - cries);
        Sound_ResetEffectLog();
    };
    auto view = [&] { return static_cast<IndexInfoView *>(app->runners[0]->displayContext.work); };
    auto drawn = [&](const char *name) {
        IndexInfoView *v = view();
        std::printf("%s footprint %d icons %d %d plate %d\n", name, v != nullptr && v->footprint != nullptr ? 1 : 0,
            v != nullptr && v->icons[0] != nullptr ? 1 : 0, v != nullptr && v->icons[1] != nullptr ? 1 : 0,
            v != nullptr && v->plateLabel != nullptr ? 1 : 0);
    };
    drawn("caught");
    std::printf("mask %u\n", panel() != nullptr ? panel()->languageMask : 99);
    Sound_ResetEffectLog();
    Hold(scene, 28, 24, 3);
    report("text tab again");
    Hold(scene, 28, 176, 3);
    report("own language again");
    // The size tab opens for a caught creature; the text tab takes it back.
    Hold(scene, 148, 24, 5);
    Settle(scene);
    report("size held");
    Hold(scene, 28, 24, 2);
    Settle(scene);
    report("text from size");
    // Keys: the cursor passes over the locked forms tab.
    std::string columns;
    scene.Press(SIM_BUTTON_A); // back to key mode on the text tab: the tab shown, nothing
    for (int i = 0; i < 4; ++i) {
        scene.Press(SIM_BUTTON_RIGHT);
        columns += " " + std::to_string(work()->grid.column);
    }
    std::printf("right%s\n", columns.c_str());
    scene.Press(SIM_BUTTON_LEFT);
    std::printf("left %d\n", work()->grid.column);
    Sound_ResetEffectLog();
    scene.Press(SIM_BUTTON_A);
    Settle(scene);
    scene.Press(SIM_BUTTON_A);
    report("a twice on size");
    for (int i = 0; i < 3; ++i) {
        scene.Press(SIM_BUTTON_LEFT);
    }
    scene.Press(SIM_BUTTON_A);
    Settle(scene);
    Sound_ResetEffectLog();
    // The panel: Up to the first entry, then Up again at the start.
    scene.Press(SIM_BUTTON_UP);
    Settle(scene);
    report("up");
    std::printf("first entry mask %u\n", panel() != nullptr ? panel()->languageMask : 99);
    drawn("seen only");
    Hold(scene, 148, 24, 3);
    report("size on seen only");
    Hold(scene, 148, 24, 2);
    report("size again on seen only");
    scene.Press(SIM_BUTTON_UP);
    Settle(scene);
    report("up at the start");
    for (int i = 0; i < 2; ++i) {
        scene.Press(SIM_BUTTON_DOWN);
        Settle(scene);
    }
    Sound_ResetEffectLog();
    scene.Press(SIM_BUTTON_DOWN);
    Settle(scene);
    report("down at the end");
    // The previous button held: one entry each time the page has been
    // rebuilt, then nothing at the start.
    std::string held;
    s32 shown = IndexShared_GetEntryIndex(&app->shared);
    int lastMove = 0;
    int shortestGap = 1000;
    for (int i = 1; i <= 40; ++i) {
        test::SetTouch(128, 76, 1);
        scene.Frame();
        const s32 entry = IndexShared_GetEntryIndex(&app->shared);
        if (entry != shown) {
            held += " " + std::to_string(entry);
            if (lastMove != 0 && i - lastMove < shortestGap) {
                shortestGap = i - lastMove;
            }
            lastMove = i;
            shown = entry;
        }
    }
    test::SetTouch(0, 0, 0);
    Settle(scene);
    std::printf("held previous%s gap over 3 %d\n", held.c_str(), shortestGap > 3 && shortestGap < 1000 ? 1 : 0);
    // A hold of the back tab switches on its second frame.
    test::SetTouch(228, 24, 1);
    scene.Frame();
    const bool first = IndexRequestDispatcher_IsBusy(app->dispatchers[2]);
    test::SetTouch(228, 24, 1);
    scene.Frame();
    const bool second = IndexRequestDispatcher_IsBusy(app->dispatchers[2]);
    test::SetTouch(0, 0, 0);
    std::printf("back held first %d second %d\n", first ? 1 : 0, second ? 1 : 0);
    scene.WaitForList();
    // B in touch mode: a touch on the panel's ground, then B.
    scene.Press(SIM_BUTTON_A);
    WaitForEntry(scene);
    app = IndexApp_GetRunning();
    Hold(scene, 240, 100, 2);
    const s32 mode = IndexShared_GetInputMode(&app->shared);
    scene.Press(SIM_BUTTON_B);
    std::printf("b in mode %d back %d\n", mode, scene.WaitForList() != nullptr ? 1 : 0);
    bool showAgain = false;
    scene.Leave(&showAgain);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, TheTabBarAndThePanelTakeTouchesAndKeysAsTheirTablesSay)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunTabCases, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        // Own language and language 3; the bits past the codes show nothing.
        "mask 3\n",
        "text tab again: action 0 row 0 tab 0 entry 1 cries 1\n",
        "own language again: action 0 row 0 tab 0 entry 1 cries 1\n",
        "size held: action 0 row 1 tab 3 entry 1",
        "text from size: action 0 row 1 tab 0 entry 1",
        // Every tab opens for a caught creature: the cursor is back on the text tab.
        "right 1 2 3 5\n",
        "left 3\n",
        // A opens the size tab; the second A, on the tab shown, does nothing.
        "a twice on size: action 0 row 1 tab 3 entry 1",
        // A scroll cries; the silent ends and the tab touches do not.
        "up: action 0 row 1 tab 0 entry 0 cries 2\n",
        "first entry mask 0\n",
        // Seen only: no footprint and no icons; equal types: one icon.
        "caught footprint 1 icons 1 0 plate 1\n",
        "seen only footprint 0 icons 0 0 plate 1\n",
        // A creature only seen keeps the size tab refused, sounding once a
        // press however long held.
        "size on seen only: action 1 row 0 tab 0 entry 0",
        "size again on seen only: action 1 row 0 tab 0 entry 0",
        "up at the start: action 0 row 0 tab 0 entry 0 cries 2\n",
        "down at the end: action 0 row 0 tab 0 entry 2 cries 4\n",
        "held previous 1 0 gap over 3 1\n",
        "back held first 0 second 1\n",
        "b in mode 0 back 1\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// The panel's large buttons at their rectangles' edges: next covers lines
// 112-151 and previous 56-95, both x 48-207; a pen held one pixel outside
// moves nothing. Each case prints how far the entry moved; a key press takes
// the entry back to the middle one between cases.
int RunPanelEdges()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    if (!scene.Open()) {
        return 90;
    }
    const u32 caught = test::IndexRegionalSpecies(2);
    if (!scene.OpenIndexWith([&](IndexProgress *progress) { SetBit(progress->caught, caught); })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    scene.Press(SIM_BUTTON_A);
    if (!WaitForEntry(scene)) {
        return 93;
    }
    IndexApp *app = IndexApp_GetRunning();
    const s32 middle = IndexShared_GetEntryIndex(&app->shared);
    const struct {
        u16 x;
        u16 y;
    } points[] = {
        { 128, 111 }, { 128, 112 }, { 128, 151 }, { 128, 152 }, { 47, 130 }, { 48, 130 }, { 207, 130 }, { 208, 130 },
        { 128, 55 }, { 128, 56 }, { 128, 95 }, { 128, 96 }, { 47, 76 }, { 48, 76 }, { 207, 76 }, { 208, 76 },
        { 128, 104 },
    };
    for (const auto &p : points) {
        Hold(scene, p.x, p.y, 3);
        const s32 moved = IndexShared_GetEntryIndex(&app->shared) - middle;
        std::printf("edge %u,%u moved %d\n", p.x, p.y, moved);
        Settle(scene);
        if (moved != 0) {
            scene.Press(moved > 0 ? SIM_BUTTON_UP : SIM_BUTTON_DOWN);
            Settle(scene);
        }
        if (IndexShared_GetEntryIndex(&app->shared) != middle) {
            return 94;
        }
    }
    bool showAgain = false;
    scene.Leave(&showAgain);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, TheLargePanelButtonsAnswerOnTheirRectanglesEdgesAndNotAPixelBeyond)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunPanelEdges, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "edge 128,111 moved 0\n", "edge 128,112 moved 1\n", "edge 128,151 moved 1\n", "edge 128,152 moved 0\n",
        "edge 47,130 moved 0\n", "edge 48,130 moved 1\n", "edge 207,130 moved 1\n", "edge 208,130 moved 0\n",
        "edge 128,55 moved 0\n", "edge 128,56 moved -1\n", "edge 128,95 moved -1\n", "edge 128,96 moved 0\n",
        "edge 47,76 moved 0\n", "edge 48,76 moved -1\n", "edge 207,76 moved -1\n", "edge 208,76 moved 0\n",
        // Between the two buttons.
        "edge 128,104 moved 0\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// B leaves every tab for the list, after a touch of the tab (touch mode):
// the picture glides home from the area and cry tabs, not from the size
// and forms tabs. The text tab leaves and is entered again by the tab kind.
// On a creature only seen, the refused size tab is silent while the cry
// tab shows and sounds once from the text tab.
int RunBackFromEveryTab()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    scene.soundStep = true;
    if (!scene.Open()) {
        return 90;
    }
    const u32 caught = test::IndexRegionalSpecies(2);
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        SetBit(progress->caught, caught);
        IndexProgress_SetFlagA(progress);
    })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    auto picturePath = [&](std::string *path, bool *hidden, bool *dimmed) {
        IndexApp *app = IndexApp_GetRunning();
        CreatureSprite *picture = app != nullptr ? IndexDrawing_GetCreature(&app->drawing, 0) : nullptr;
        if (picture == nullptr) {
            return;
        }
        *hidden = *hidden || CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_HIDDEN) != 0;
        *dimmed = *dimmed || CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_FADE_FRACTION) != 0;
        const std::string at = std::to_string(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X)) + ","
            + std::to_string(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y));
        if (path->empty() || path->substr(path->rfind(' ') + 1) != at) {
            *path += " " + at;
        }
    };
    struct Case {
        const char *name;
        s32 tab;
        u16 x;
    };
    const Case cases[] = {
        { "cry", 2, 108 },
        { "area", 1, 68 },
        { "size", 3, 148 },
        { "forms", 4, 188 },
    };
    for (const Case &c : cases) {
        scene.Press(SIM_BUTTON_A);
        if (!WaitForEntry(scene)) {
            return 93;
        }
        IndexApp *app = IndexApp_GetRunning();
        auto *bar = static_cast<IndexTabBarState *>(app->displayModules[3].logicData);
        Hold(scene, c.x, 24, 3);
        Settle(scene);
        for (int i = 0; i < 60; ++i) {
            scene.Frame();
        }
        const s32 shown = bar->controller->currentTab;
        const s32 mode = IndexShared_GetInputMode(&app->shared);
        std::string path;
        bool hidden = false;
        bool dimmed = false;
        scene.Frame({ SIM_BUTTON_B });
        for (int frame = 0; frame < 30; ++frame) {
            picturePath(&path, &hidden, &dimmed);
            scene.Frame();
        }
        const bool back = scene.WaitForList() != nullptr;
        std::printf("b from %s: shown %d mode %d back %d path%s\n", c.name, shown == c.tab ? 1 : 0, mode,
            back ? 1 : 0, path.c_str());
    }
    // The text tab to the area tab and back: each leaves by the tab kind.
    scene.Press(SIM_BUTTON_A);
    WaitForEntry(scene);
    const struct {
        const char *name;
        u16 x;
    } hops[] = { { "text to area", 68 }, { "area to text", 28 } };
    for (const auto &hop : hops) {
        IndexApp *app = IndexApp_GetRunning();
        auto *controller =
            static_cast<IndexTabControllerState *>(IndexApp_GetLogicModule(app, 5)->logicData);
        std::string path;
        bool hidden = false;
        bool dimmed = false;
        for (int frame = 0; frame < 40; ++frame) {
            test::SetTouch(hop.x, 24, frame < 3 ? 1 : 0);
            scene.Frame();
            picturePath(&path, &hidden, &dimmed);
        }
        Settle(scene);
        std::printf("%s: kind %d tab %d hidden %d dimmed %d\n", hop.name,
            controller->text != nullptr ? controller->text->transition : -1, controller->currentTab, hidden ? 1 : 0,
            dimmed ? 1 : 0);
    }
    scene.Press(SIM_BUTTON_B);
    scene.WaitForList();
    // A creature only seen: the cry tab opens; the size tab, refused, is
    // silent there, and sounds from the text tab.
    scene.Press(SIM_BUTTON_UP);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    scene.Press(SIM_BUTTON_A);
    WaitForEntry(scene);
    IndexApp *app = IndexApp_GetRunning();
    auto *bar = static_cast<IndexTabBarState *>(app->displayModules[3].logicData);
    Hold(scene, 108, 24, 3);
    Settle(scene);
    Sound_ResetEffectLog();
    Hold(scene, 148, 24, 3);
    std::printf("size on seen only from cry: action %u tab %d\n", Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
        bar->controller->currentTab);
    Hold(scene, 28, 24, 3);
    Settle(scene);
    Sound_ResetEffectLog();
    Hold(scene, 148, 24, 3);
    std::printf("size on seen only from text: action %u tab %d\n", Sound_CountLoggedEffect(INDEX_SOUND_ACTION),
        bar->controller->currentTab);
    scene.Press(SIM_BUTTON_B);
    scene.WaitForList();
    bool showAgain = false;
    scene.Leave(&showAgain);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, BLeavesEveryTabForTheListAndTheRefusedSizeTabIsSilentOnTheCryTab)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunBackFromEveryTab, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        // Touch mode (0) on every tab; the area and cry tabs glide the
        // picture home in four steps, the size and forms tabs put it there.
        "b from cry: shown 1 mode 0 back 1 path 48,64 50,68 52,72 54,76 56,80\n",
        "b from area: shown 1 mode 0 back 1 path 40,120 44,110 48,100 52,90 56,80\n",
        "b from size: shown 1 mode 0 back 1 path 88,88 56,80\n",
        "b from forms: shown 1 mode 0 back 1 path 76,88 56,80\n",
        // The text tab leaves for and comes from another tab by kind 1.
        "text to area: kind 1 tab 1 hidden 1 dimmed 1\n",
        "area to text: kind 1 tab 0 hidden 1 dimmed 1\n",
        "size on seen only from cry: action 0 tab 2\n",
        "size on seen only from text: action 1 tab 0\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

// The entry's texts damaged: the description, height and weight banks
// missing, the category and language 3's banks cut to one entry. The
// entry, its language page and a scroll still run, and B leaves.
int RunDamagedTexts()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    scene.droppedBanks = { 706, 707, 708, 709, 710 };
    scene.shortBanks = { 711, 713, 719, 701 };
    if (!scene.Open()) {
        return 90;
    }
    const u32 caught = test::IndexRegionalSpecies(2);
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        SetBit(progress->caught, caught);
        progress->languages[caught] = 1 << 1 | 1 << 2;
        IndexProgress_SetFlagB(progress);
    })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    scene.Press(SIM_BUTTON_A);
    const bool opened = WaitForEntry(scene);
    Hold(scene, 68, 176, 3);
    Settle(scene);
    IndexApp *app = IndexApp_GetRunning();
    const bool language = app->runners[0]->logicData == app->logicModules[4].logicData;
    scene.Press(SIM_BUTTON_DOWN);
    Settle(scene);
    scene.Press(SIM_BUTTON_B);
    const bool back = scene.WaitForList() != nullptr;
    bool showAgain = false;
    const bool left = scene.Leave(&showAgain);
    std::printf("damaged texts opened %d language %d back %d left %d\n", opened ? 1 : 0, language ? 1 : 0,
        back ? 1 : 0, left ? 1 : 0);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, DamagedEntryTextsStillShowTheEntryItsLanguageAndScroll)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDamagedTexts, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("damaged texts opened 1 language 1 back 1 left 1\n"), std::string::npos)
        << child.output;
}

// The leftmost written pixel of the text window's rows [top, top + 16).
s32 LeftmostPixel(const Window &w, u32 top)
{
    const auto *pixels = static_cast<const u8 *>(w.pixels);
    if (pixels == nullptr) {
        return -1;
    }
    for (u32 x = 0; x < w.width * 8u; x++) {
        for (u32 y = top; y < top + 16; y++) {
            const u32 tile = (y / 8) * w.width + x / 8;
            const u8 byte = pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            if (((x % 2 != 0 ? byte >> 4 : byte) & 0xF) != 0) {
                return static_cast<s32>(x);
            }
        }
    }
    return -1;
}

// The caught creature's description is one line wider than 240 pixels:
// the text tab starts it at x 8; the next entry's (seen only, entry 0)
// is centred on x 128. Then B on the language page returns to the list.
int RunWideDescription()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    const u32 caught = test::IndexRegionalSpecies(2);
    std::vector<test::Codes> words(494, test::GameText("SHORT"));
    words[caught] = test::GameText(std::string(40, 'W'));
    scene.replacedBanks[706] = test::BuildMessageBank(words, 0x706);
    if (!scene.Open()) {
        return 90;
    }
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        SetBit(progress->caught, caught);
        progress->languages[caught] = 1 << 1 | 1 << 2;
        IndexProgress_SetFlagB(progress);
    })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    scene.Press(SIM_BUTTON_A);
    WaitForEntry(scene);
    Settle(scene);
    IndexApp *app = IndexApp_GetRunning();
    String *wide = IndexText_NewDescription(caught, INDEX_TEXT_OWN_LANGUAGE, 0, INDEX_HEAP_ID);
    const u32 wideWidth = wide != nullptr ? Font_GetMaxLineWidth(0, wide, 0) : 0;
    IndexText_Free(wide);
    const s32 wideLeft = LeftmostPixel(app->drawing.textWindow, 136);
    scene.Press(SIM_BUTTON_DOWN);
    Settle(scene);
    app = IndexApp_GetRunning();
    String *narrow = IndexText_NewDescription(0, INDEX_TEXT_OWN_LANGUAGE, 0, INDEX_HEAP_ID);
    const s32 narrowWidth = narrow != nullptr ? static_cast<s32>(Font_GetMaxLineWidth(0, narrow, 0)) : 0;
    IndexText_Free(narrow);
    const s32 narrowLeft = LeftmostPixel(app->drawing.textWindow, 136);
    // The glyphs' own offset from where each line starts is the same.
    std::printf("wide %d from the margin %d\n", wideWidth >= 240 ? 1 : 0,
        wideLeft >= 0 && wideLeft - 8 == narrowLeft - (128 - narrowWidth / 2) ? 1 : 0);
    std::printf("lefts %d %d widths %u %d\n", wideLeft, narrowLeft, wideWidth, narrowWidth);
    // B from the language page: back to the list, the picture gliding home.
    scene.Press(SIM_BUTTON_UP);
    Settle(scene);
    Hold(scene, 68, 176, 3);
    Settle(scene);
    app = IndexApp_GetRunning();
    const bool language = app->runners[0]->logicData == app->logicModules[4].logicData;
    scene.Press(SIM_BUTTON_B);
    const bool back = scene.WaitForList() != nullptr;
    s32 x = 0;
    s32 y = 0;
    IndexDrawing_GetCreaturePosition(&app->drawing, 0, &x, &y);
    std::printf("b from the language page %d back %d picture %d,%d\n", language ? 1 : 0, back ? 1 : 0, x, y);
    bool showAgain = false;
    scene.Leave(&showAgain);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, ADescriptionOf240PixelsOrMoreStartsAtTheMarginAndBLeavesTheLanguagePage)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunWideDescription, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("wide 1 from the margin 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("b from the language page 1 back 1 picture 56,80\n"), std::string::npos)
        << child.output;
}

// The text tab's and the language page's transitions by kind, each case
// watched for 40 frames from its key or touch: the picture's positions in
// turn, whether it was ever hidden, and whether the page's ramp dimmed it.
// A scroll (kind 1) dims the picture and hides it before the next entry
// comes; a language switch (kind 2) keeps it still and shown; the way
// back to the list (kind 0) glides it home in 4 steps.
int RunTransitions()
{
    test::FieldOverlayScope overlays;
    IndexScene scene;
    if (!scene.Open()) {
        return 90;
    }
    const u32 caught = test::IndexRegionalSpecies(2);
    if (!scene.OpenIndexWith([&](IndexProgress *progress) {
        SetBit(progress->caught, caught);
        progress->languages[caught] = 1 << 1 | 1 << 2;
        IndexProgress_SetFlagB(progress);
    })) {
        return 91;
    }
    scene.Press(SIM_BUTTON_DOWN);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.WaitForList();
    scene.Press(SIM_BUTTON_A);
    WaitForEntry(scene);
    Settle(scene);
    struct Case {
        const char *name;
        bool touch;
        SimButton key;
        u16 x, y;
    };
    const Case cases[] = {
        { "text tab scrolled", false, SIM_BUTTON_DOWN, 0, 0 },
        { "text tab scrolled back", false, SIM_BUTTON_UP, 0, 0 },
        { "text tab to language", true, SIM_BUTTON_A, 68, 176 },
        { "language page to text tab", true, SIM_BUTTON_A, 28, 176 },
        { "text tab to language again", true, SIM_BUTTON_A, 68, 176 },
        { "language page scrolled", false, SIM_BUTTON_DOWN, 0, 0 },
        { "text tab scrolled back again", false, SIM_BUTTON_UP, 0, 0 },
        { "text tab to language once more", true, SIM_BUTTON_A, 68, 176 },
        { "language page to list", false, SIM_BUTTON_B, 0, 0 },
        { "text tab to list", false, SIM_BUTTON_B, 0, 0 },
    };
    for (const Case &c : cases) {
        if (std::strcmp(c.name, "text tab to list") == 0) {
            scene.WaitForList();
            scene.Press(SIM_BUTTON_A);
            WaitForEntry(scene);
            Settle(scene);
        }
        std::string path;
        s32 lastX = -1;
        s32 lastY = -1;
        bool hidden = false;
        bool dimmed = false;
        for (int frame = 0; frame < 40; ++frame) {
            if (!c.touch) {
                scene.Frame(frame == 0 ? std::vector<SimButton> { c.key } : std::vector<SimButton> {});
            } else {
                test::SetTouch(c.x, c.y, frame < 3 ? 1 : 0);
                scene.Frame();
            }
            IndexApp *app = IndexApp_GetRunning();
            CreatureSprite *picture = app != nullptr ? IndexDrawing_GetCreature(&app->drawing, 0) : nullptr;
            if (picture == nullptr) {
                continue;
            }
            hidden = hidden || CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_HIDDEN) != 0;
            dimmed = dimmed || CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_FADE_FRACTION) != 0;
            const s32 x = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X);
            const s32 y = CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y);
            if (x != lastX || y != lastY) {
                path += " " + std::to_string(x) + "," + std::to_string(y);
                lastX = x;
                lastY = y;
            }
        }
        Settle(scene);
        // Once a page has come the picture is at full brightness again.
        IndexApp *app = IndexApp_GetRunning();
        CreatureSprite *picture = app != nullptr ? IndexDrawing_GetCreature(&app->drawing, 0) : nullptr;
        const s32 after = picture != nullptr ? CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_FADE_FRACTION) : 0;
        std::printf("%s:%s hidden %d dimmed %d after %d\n", c.name, path.c_str(), hidden ? 1 : 0, dimmed ? 1 : 0,
            after);
    }
    scene.WaitForList();
    bool showAgain = false;
    scene.Leave(&showAgain);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

TEST(IndexGolden, EachPageLeavesByItsKindAScrollDimsALanguageSwitchKeepsTheListGlides)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunTransitions, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "text tab scrolled: 48,72 hidden 1 dimmed 1 after 0\n",
        "text tab scrolled back: 48,72 hidden 1 dimmed 1 after 0\n",
        "text tab to language: 48,72 hidden 0 dimmed 0 after 0\n",
        "language page to text tab: 48,72 hidden 0 dimmed 0 after 0\n",
        "text tab to language again: 48,72 hidden 0 dimmed 0 after 0\n",
        "language page scrolled: 48,72 hidden 1 dimmed 1 after 0\n",
        "text tab scrolled back again: 48,72 hidden 1 dimmed 1 after 0\n",
        "text tab to language once more: 48,72 hidden 0 dimmed 0 after 0\n",
        "language page to list: 48,72 50,74 52,76 54,78 56,80 hidden 0 dimmed 0 after 0\n",
        "text tab to list: 48,72 50,74 52,76 54,78 56,80 hidden 0 dimmed 0 after 0\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
