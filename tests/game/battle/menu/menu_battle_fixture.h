#pragma once
// The battle application over the command menu's test data (archive 7's
// solid-tile screens, bank 368's captions, the platform, trainer picture,
// text sprite and icon archives), run to its running state in a real
// window, for tests that drive the menu of a live battle in a forked child.
#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/menu/battle_menu.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/text/font.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/golden_screenshot.h"
#include "support/menu_screen_archive.h"
#include "support/scripted_battle.h"

#include <cstdio>

namespace test {

class MenuBattleFixture : public BattleFixture {
protected:
    void WriteData()
    {
        WriteBattleScreenData();
        WriteMenuBackgrounds();
        WriteMenuCaptions();
        WritePlatformArchive();
        WriteTrainerPictureArchives();
        WriteTextSpriteCellArchive();
        WriteCreatureIconArchive(7);
    }

    // The battle application up to its running state and a second more.
    Process *StartBattle(u32 type, u32 perSide)
    {
        OpenCaptureWindow();
        ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        NewSetup(type);
        for (u32 party = 0; party < 2; party++) {
            for (u32 i = 0; i < perSide; i++) {
                Add(party, { .species = 7 });
            }
        }
        WriteScriptedBattle({ .outcome = 1, .waits = WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            Frame(process);
        }
        for (int f = 0; f < 60; f++) {
            Frame(process);
        }
        return process;
    }

    static void Frame(Process *process)
    {
        Input_Update();
        Process_Run(process);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
    }

    static void Show(Process *process, BattleMenu *menu, u32 screen, const u8 *params)
    {
        ArchiveHandle *backgrounds = Archive_Open(7, BATTLE_HEAP);
        ArchiveHandle *objects = Archive_Open(27, BATTLE_HEAP);
        BattleMenu_ShowScreen(backgrounds, objects, menu, screen, 0, params);
        Archive_Close(backgrounds);
        Archive_Close(objects);
        // Past any entry effect and its clean-up.
        for (int f = 0; f < 8; f++) {
            Frame(process);
        }
    }

    static void End(Process *process, BattleMenu *menu)
    {
        BattleMenu_ShowScreen(nullptr, nullptr, menu, BATTLE_MENU_BLANK, 0, nullptr);
        // Bounded: a stopped playback's wipe runs in the V-blank callback.
        for (int i = 0; i < 3000 && Process_Run(process) == 0; i++) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetIrqList());
            VBlank_RunCallback();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        std::fflush(stdout);
    }
};

} // namespace test
