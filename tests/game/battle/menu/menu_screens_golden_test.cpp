// The command menu's screens on the lower screen of a real window, both
// compositors against PNG goldens, over archive 7's menu members built
// here (solid tiles, so each button reads as a block of its palette's
// colours) and bank 368's captions: the command screen once its entry
// effect is over, the fight button in its pressed frame, and the move
// screen of a creature with two moves (slots 3 and 4 blanked).
#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/menu/battle_menu.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/text_sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "support/archive_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/menu_screen_archive.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <string>

namespace {

class MenuScreensGoldenTest : public test::BattleFixture {};

// One turn of the game's main loop done by hand: input first, so that the process and its tasks
// see this frame's touch, then the main tasks, then the interrupt and VBlank work that brings
// their drawing to the screen, and the host's frame last. The result of Process_Run is dropped, so
// this is for frames in which the process is not expected to end.
void RunGameFrame(Process *process)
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

TEST_F(MenuScreensGoldenTest, TheCommandScreenItsPressedFightButtonAndAMoveScreenOfTwoMoves)
{
    test::WriteBattleScreenData();
    test::WriteMenuBackgrounds();
    test::WriteMenuCaptions();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteTextSpriteCellArchive();
    test::WriteCreatureIconArchive(7);
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        NewSetup(BATTLE_TYPE_TRAINER);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        // A scripted battle of 600 waiting frames stands in for the engine's own play, so the menu
        // shows just what this test asks of it. The frames run below have to stay within that
        // number.
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            RunGameFrame(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        // Gives the battle's opening time to pass before the test takes over the menu.
        for (int f = 0; f < 60; f++) {
            RunGameFrame(process);
        }
        BattleMenu *menu = system->bottomScreen;
        // Three groups of four: the move numbers, the PP left and the maximum PP. Slot 0 is move
        // 33 with 35 of 35, slot 1 move 45 with 40 of 40, and a move number of 0 leaves a slot
        // empty.
        const u16 moves[12] = { 33, 45, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0 };
        BattleMenu_UpdateMoveCache(menu, 0, moves);
        const u8 command[BATTLE_MENU_PARAMS_SIZE] = { 0, 0, 0, 1, 20, 0, 20, 0, 0 };
        // Both handles serve the two screens shown from them and stay open until the last of these
        // is built.
        ArchiveHandle *backgrounds = Archive_Open(7, BATTLE_HEAP);
        ArchiveHandle *objects = Archive_Open(27, BATTLE_HEAP);
        BattleMenu_ShowScreen(backgrounds, objects, menu, BATTLE_MENU_COMMAND_ENTRY, 0, command);
        // The entry effect's five frames and its clean-up.
        for (int f = 0; f < 8; f++) {
            RunGameFrame(process);
        }
        std::printf("blocked %d labels %d\n", menu->inputBlocked, menu->labels[0].sprite != nullptr);
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_menu_command_screen.png"));
        // The touch is fed and polled directly instead of through a whole frame, so the test gets
        // the menu's answer itself and can stop the press at its first step.
        test::SetTouch(128, 80, 1);
        Input_Update();
        const s32 answer = BattleMenu_Poll(menu);
        // The press's first frame sinks the button.
        SysTask_RunList(SysTask_GetMainList());
        std::printf("answer %d\n", answer);
        // This frame leaves out the process and the main task list. Running them would move the
        // press animation on with each picture, and the two compositors would not compare the same
        // sunken button.
        result = std::max(result, test::CompareEachCompositorWithGolden([&] {
            SysTask_RunList(SysTask_GetIrqList());
            VBlank_RunCallback();
            SIM_RunHostFrame();
        }, test::GoldenPath(__FILE__, "battle_menu_fight_pressed.png")));
        test::ReleaseAllInput();
        // Lets the press animation finish after the release, before another screen is built over
        // it.
        for (int f = 0; f < 4; f++) {
            RunGameFrame(process);
        }
        // The same moves as in the cache, but as bytes: each move number takes two, low byte
        // first, so 33, 0 is move 33 and 45, 0 is move 45. The PP left follow from byte 8 and the
        // maximum PP from byte 12, one byte each.
        u8 block[BATTLE_MENU_PARAMS_SIZE] = { 33, 0, 45, 0, 0, 0, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0, 0 };
        BattleMenu_ShowScreen(backgrounds, objects, menu, BATTLE_MENU_MOVES_SCREEN, 0, block);
        for (int f = 0; f < 2; f++) {
            RunGameFrame(process);
        }
        std::printf("move labels %d %d %d\n", menu->labels[0].sprite != nullptr, menu->labels[1].sprite != nullptr,
            menu->labels[2].sprite != nullptr);
        // The larger result is kept, so one differing picture out of the three is enough to fail
        // the child.
        result = std::max(result, test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_menu_two_moves.png")));
        Archive_Close(backgrounds);
        Archive_Close(objects);
        // The blank screen takes neither archives nor parameters, so it can be shown after both
        // are closed.
        BattleMenu_ShowScreen(nullptr, nullptr, menu, BATTLE_MENU_BLANK, 0, nullptr);
        // Runs the battle out to its scripted end without showing frames. The task lists must
        // still run, as work the process waits for is done by tasks. Only after Process_Run has
        // reported the end is the process freed.
        while (Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("blocked 0 labels 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("answer 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("move labels 1 1 0"), std::string::npos) << child.output;
}

} // namespace
