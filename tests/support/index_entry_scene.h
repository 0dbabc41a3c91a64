#pragma once
// The creature index as a player reaches it, for the entry tabs' tests: a
// home map with the start menu, the index archives built from options,
// pictures for the species given and a species archive whose records a
// test may change. Settle() waits until no switch runs and every runner
// in use runs; Hold() touches for frames, then releases.
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/data/creature/creature_picture.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/sys_task.h"
#include "support/battle_graphics_data.h"
#include "support/game_data_builder.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"

#include <map>
#include <vector>

namespace test {

struct IndexEntryScene : SceneWindow {
    IndexDataOptions options;
    std::vector<u32> pictures;
    std::map<u32, SpeciesFields> species;
    // Pictures of forms above 0 (species, form), beside the shadow strip
    // in the forms archive.
    std::vector<std::pair<u32, u32>> formPictures;

    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = StartMenuBanks();
        for (auto &[bank, data] : IndexTextBanks()) {
            banks[bank] = data;
        }
        WriteSceneData(PersonScene(), SceneTexts(), {}, banks);
        WriteStartMenuIconArchive();
        WriteIndexArchives(options);
        std::vector<Bytes> records(500, SpeciesRecord(SpeciesFields {}));
        for (const auto &[kind, fields] : species) {
            if (kind < records.size()) {
                records[kind] = SpeciesRecord(fields);
            }
        }
        WriteGameArchive(2, records);
        WriteBattleCreaturePictures(pictures);
        if (!formPictures.empty()) {
            std::map<u32, Bytes> forms = {
                { 251, CreaturePictureFile(ShadowStripPicture(), 0x5151, false) },
                { 252, PaletteFile(kShadowColours) },
            };
            std::map<u32, Bytes> heights;
            for (const auto &[kind, form] : formPictures) {
                for (u32 face : { 0u, 2u }) {
                    CreaturePictureSpec spec {};
                    CreatureSprite_MakeTemplateInSet(&spec, kind, 0, face, 0, form, 0, CREATURE_PICTURE_SET_STANDARD);
                    forms[spec.characterMember] = CreaturePictureFile(BodyPicture(1), 0x2222, false);
                    forms[spec.paletteMember] = PaletteFile(CreaturePalette(true));
                    heights[spec.characterMember] = { 0 };
                }
            }
            WriteArchiveMembers(Archive_GetPath(CREATURE_PICTURE_ARCHIVE_FORMS), forms);
            WriteArchiveMembers(Archive_GetPath(CREATURE_HEIGHT_ARCHIVE_FORMS), heights);
        }
        FieldDataTree tree = HomeFieldDataTree();
        PlaceMember(tree.scripts, 0, PersonScene());
        AddStartMenuScripts(tree);
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // As the main loop: the blend fades step after the V-blank wait.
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

    static bool Settled()
    {
        IndexApp *app = IndexApp_GetRunning();
        if (app == nullptr || !ScreenWipe_IsDone()) {
            return false;
        }
        for (IndexModuleRunner *runner : app->runners) {
            if (!IndexModuleRunner_IsRunning(runner) && !IndexModuleRunner_IsIdle(runner)) {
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

    bool Settle()
    {
        for (int i = 0; i < 120; ++i) {
            Frame();
            if (Settled()) {
                Frame();
                return true;
            }
        }
        return false;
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

    static bool OnLogic(u32 module)
    {
        IndexApp *app = IndexApp_GetRunning();
        return app != nullptr && app->runners[0]->logicData == app->logicModules[module].logicData;
    }

    // The start menu's index, then A on the first row: the text tab.
    bool OpenFirstEntry()
    {
        field->startMenuCursor = START_MENU_INDEX;
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        if (!Settle()) {
            return false;
        }
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        for (int i = 0; i < 120 && !(OnLogic(2) && IndexTabController_GetTabFade(
                                                     &IndexApp_GetRunning()->logicModules[5]) == 1);
             ++i) {
            Frame();
        }
        return Settle() && OnLogic(2);
    }
};

} // namespace test
