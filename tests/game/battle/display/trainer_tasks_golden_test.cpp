// The trainer entry and the opening flash in the real window, both
// compositors against PNG goldens: a battle of the test archives reaches
// its run state with the background faded in, both trainers ride in on
// their platforms (command 8 to each display); then the opening flash
// (command 1) at its peak, the main screen's colours at the flash colour.
#include "game/battle/display/trainer_tasks.h"

#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class TrainerTasksGoldenTest : public test::BattleFixture {};

// Draws last: the tasks and the vblank work have set up their picture by the time the host frame
// runs, so a capture through this function shows the frame the tasks have just made.
void RunGameFrame(Process *process)
{
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

// Calls the handler directly, with no message in the channel. The area is cleared first, so that
// bytes past the given ones read 0 and not the remains of an earlier command. The bytes must fit
// the area, as the copy does not check.
void Command(BattleSystem *system, u32 battler, std::initializer_list<u8> bytes, BattleDisplayHandler handler)
{
    BattlerDisplay *display = system->battlers[battler];
    std::memset(display->commandArea, 0, sizeof display->commandArea);
    std::copy(bytes.begin(), bytes.end(), display->commandArea);
    handler(system, display);
}

TEST_F(TrainerTasksGoldenTest, BothTrainersArriveOnTheirPlatformsThenTheOpeningFlashPeaks)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    // The battle runs in a child, which reports back through its exit code and its output alone.
    // That is why the sprite flags are printed and searched for afterwards rather than asserted
    // here.
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(400) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            RunGameFrame(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        for (int slide = 0; system->slideTask != nullptr && slide < 40; slide++) {
            RunGameFrame(process);
        }
        // Writes the whole saved background over the main screen's colours, so that the picture
        // does not depend on how far an earlier fade has got.
        PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
            sizeof system->bgPaletteBackup);
        Command(system, 0, { 8, 0, 0, 0 }, BattleDisplay_TrainerEnterCommand);
        Command(system, 1, { 8, 0, 1, 0 }, BattleDisplay_TrainerEnterCommand);
        std::printf("platforms %d %d trainers %d %d\n", system->platforms[0].sprite != nullptr,
            system->platforms[1].sprite != nullptr, system->battlers[0]->trainerSprite != nullptr,
            system->battlers[1]->trainerSprite != nullptr);
        // The trainers reach home by frame 61 and the foe then plays its animation, done before
        // frame 75. After 90 frames both stand still.
        for (int f = 0; f < 90; f++) {
            RunGameFrame(process);
        }
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_trainers_arrived.png"));
        // Terrain 0 with background 0 picks the white flash, 0x7FFF.
        system->background = 0;
        system->terrain = 0;
        Command(system, 0, { 1, 0, 0, 0, 0, 0, 0, 0 }, BattleDisplay_OpeningFlashCommand);
        // Stops short of the peak, which comes around frame 21, because the capture runs frames of
        // its own through the callback.
        for (int f = 0; f < 19; f++) {
            RunGameFrame(process);
        }
        // The larger result is kept, so a mismatch in the first picture is not lost when the
        // second one matches.
        result = std::max(result,
            test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                test::GoldenPath(__FILE__, "battle_opening_flash_peak.png")));
        while (Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        // Without the flush the printed line could still be in the child's buffer when it ends.
        std::fflush(stdout);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("platforms 1 1 trainers 1 1"), std::string::npos) << child.output;
}

} // namespace
