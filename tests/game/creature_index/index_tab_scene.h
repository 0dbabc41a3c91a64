// An entry's tab reached as a player reaches it, in the real window: the
// start menu's index over the home map (three regional kinds seen, the
// second caught), the list moved down to a row and A on it. A scene adds
// its tab's own data and frame work.
#pragma once

#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/index_screen.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/records/index_progress.h"
#include "support/battle_graphics_data.h"
#include "support/field_overlay.h"
#include "support/game_data_builder.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"

#include <map>
#include <vector>

namespace test {

struct IndexTabScene : SceneWindow {
    virtual ~IndexTabScene() = default;

    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = StartMenuBanks();
        for (auto &[bank, data] : IndexTextBanks()) {
            banks[bank] = data;
        }
        WriteSceneData(PersonScene(), SceneTexts(), {}, banks);
        WriteStartMenuIconArchive();
        WriteIndexArchives();
        WriteTabData();
        SpeciesFields fields;
        WriteGameArchive(2, std::vector<Bytes>(500, SpeciesRecord(fields)));
        std::vector<u32> kinds;
        for (u32 n : { 1u, 2u, 5u }) {
            kinds.push_back(IndexRegionalSpecies(n));
        }
        WriteBattleCreaturePictures(kinds);
        FieldDataTree tree = HomeFieldDataTree();
        PlaceMember(tree.scripts, 0, PersonScene());
        AddStartMenuScripts(tree);
        if (!OpenWindowOn(tree)) {
            return false;
        }
        afterFrame = [this] {
            SysTask_RunList(SysTask_GetPrintList());
            SysTask_RunList(SysTask_GetPrintList());
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            BlendFade_Update();
            VBlank_RunCallback();
            AfterEachFrame();
        };
        return true;
    }

    static void MarkSeen(u8 *bits, u32 species)
    {
        bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
    }

    // Three regional kinds seen, the second caught.
    static void SeeThreeCatchOne(IndexProgress *progress)
    {
        for (u32 n : { 1u, 2u, 5u }) {
            MarkSeen(progress->seen, IndexRegionalSpecies(n));
        }
        MarkSeen(progress->caught, IndexRegionalSpecies(2));
    }

    // Every runner runs (the list's may be paused) and no request is busy.
    bool Idle(IndexApp *app, bool list)
    {
        if (app == nullptr) {
            return false;
        }
        for (IndexModuleRunner *runner : app->runners) {
            if (!list && !IndexModuleRunner_IsRunning(runner)) {
                return false;
            }
        }
        for (IndexRequestDispatcher *dispatcher : app->dispatchers) {
            if (IndexRequestDispatcher_IsBusy(dispatcher)) {
                return false;
            }
        }
        return true;
    }

    bool WaitForList()
    {
        for (int i = 0; i < 150; ++i) {
            Frame();
            IndexApp *app = IndexApp_GetRunning();
            if (app != nullptr && IndexModuleRunner_IsRunning(app->runners[0])
                && IndexModuleRunner_IsRunning(app->runners[1]) && ScreenWipe_IsDone()
                && app->runners[0]->logicData == app->logicModules[0].logicData
                && app->runners[0]->logicContext.subState != 0 && Idle(app, true)) {
                return true;
            }
        }
        return false;
    }

    // Runner 0 runs the page of logic module n, all four runners run and no
    // switch is busy; a frame more for the first free frames.
    bool WaitForPage(u32 n)
    {
        for (int i = 0; i < 150; ++i) {
            Frame();
            IndexApp *app = IndexApp_GetRunning();
            if (Idle(app, false) && app->runners[0]->logicData == app->logicModules[n].logicData
                && IndexTabController_GetTabFade(&app->logicModules[5]) == 1) {
                Frame();
                return true;
            }
        }
        return false;
    }

    // The start menu's index entry, opened with A; the list shown.
    bool OpenIndex()
    {
        field->startMenuCursor = START_MENU_INDEX;
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        return WaitForList();
    }

    // From the list: down to a row, then A opens its entry.
    void OpenRow(s32 downs)
    {
        for (s32 i = 0; i < downs; ++i) {
            Press(SIM_BUTTON_DOWN);
            for (int f = 0; f < 20; ++f) {
                Frame();
            }
            WaitForList();
        }
        Press(SIM_BUTTON_A);
    }

    void Hold(u16 x, u16 y, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            SetTouch(x, y, 1);
            Frame();
        }
        SetTouch(0, 0, 0);
        Frame();
    }

    // B back to the list, B out of the index, frames until the map runs.
    void Leave()
    {
        Press(SIM_BUTTON_B);
        WaitForList();
        Press(SIM_BUTTON_B);
        for (int i = 0; i < 150; ++i) {
            Frame();
            if (field->processBlock->childProcess == nullptr && FieldSystem_IsMapActive(field)
                && ScreenWipe_IsDone()) {
                break;
            }
        }
    }

protected:
    virtual void WriteTabData() {}
    virtual void AfterEachFrame() {}
};

} // namespace test
