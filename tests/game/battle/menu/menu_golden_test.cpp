// The menu's own sprites on the lower screen of a real window, both
// compositors against PNG goldens, in a double battle of two trainers run
// by the battle application: both parties' ball rows and mode 2's key
// cursor framing its group of three with five corners; then the pointing
// hand bobbing over the fight button. The screens' buttons and labels are
// the core's and not drawn here.
#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/menu/ball_rows.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/battle/menu/menu_cursor.h"
#include "game/battle/menu/target_screen.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/menu_sprite_data.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class MenuGoldenTest : public test::BattleFixture {};

void RunGameFrame(Process *process)
{
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

TEST_F(MenuGoldenTest, BallRowsAndModeTwosFiveCornerCursorThenTheHandOverFight)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WritePointingHandArchive();
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
        for (u32 party = 0; party < 2; party++) {
            Add(party, { .species = 7 });
            Add(party, { .species = 16 });
        }
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            RunGameFrame(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        for (int f = 0; f < 60; f++) {
            RunGameFrame(process);
        }
        BattleMenu *menu = system->bottomScreen;
        // The label palette as the core's first screen loads it (into the
        // palette data, so fades take it), then the rows made again over it.
        BattleMenu_DeleteBallRows(menu);
        ArchiveHandle *objects = Archive_Open(test::kPlatformArchive, BATTLE_HEAP);
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(system->paletteData, PALETTE_KIND_SUB_OBJ,
            system->spriteSystem, system->spriteManager, objects, test::kMenuLabelPaletteMember, 0, 7,
            SPRITE_SCREEN_SUB, 20023);
        BattleMenu_CreateBallRows(objects, menu);
        Archive_Close(objects);
        const u8 player[6] = { 1, 1, 2, 3, 0, 0 };
        const u8 opponent[6] = { 1, 3, 0, 0, 0, 0 };
        BattleMenu_SetBallStates(menu, player, opponent);
        BattleMenu_ShowBallRows(menu);
        menu->screen = BATTLE_MENU_TARGETS;
        menu->screenBattlerType = 2;
        menu->targetMode = 2;
        BattleMenu_TargetKeys(menu, 1);
        std::printf("balls %d corners %d %d\n", menu->ballSprites[11] != nullptr,
            menu->cursor != nullptr && menu->cursor->sprites[4] != nullptr,
            CursorFrame_IsCornerShown(menu->cursor, CURSOR_CORNER_EXTRA));
        for (int f = 0; f < 3; f++) {
            RunGameFrame(process);
        }
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_menu_mode2_cursor.png"));
        CursorFrame_Hide(menu->cursor);
        BattleMenu_HideBallRows(menu);
        PointingHand_LoadGraphics(system->spriteSystem, system->spriteManager, BATTLE_HEAP, system->paletteData,
            20412, 20036, 20406, 20395);
        PointingHand *hand = PointingHand_New(system->spriteSystem, system->spriteManager, BATTLE_HEAP, 20412, 20036,
            20406, 20395, 10, 0);
        PointingHand_ShowAtWithOffset(hand, 128, 60, BATTLE_MENU_SUB_OFFSET);
        PointingHand_SetTapDelay(hand, 60);
        // Nine frames into its bob: the top, 14 pixels above the fight button.
        for (int f = 0; f < 8; f++) {
            RunGameFrame(process);
        }
        result = std::max(result,
            test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                test::GoldenPath(__FILE__, "battle_menu_hand_over_fight.png")));
        PointingHand_Delete(hand);
        PointingHand_UnloadGraphics(system->spriteManager, 20412, 20036, 20406, 20395);
        while (Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("balls 1 corners 1 1"), std::string::npos) << child.output;
}

} // namespace
