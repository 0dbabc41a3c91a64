// The trainers' throw in the real window, both compositors against a PNG
// golden, in a battle of the test archives (commands sent as the engine
// sends them): the player's trainer mid-throw as it slides out.
#include "game/battle/display/creature_entry_tasks.h"

#include "../battle_fixture.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_screens.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/graphics/palette_data.h"
#include "game/graphics/render3d_swap.h"
#include "game/graphics/sprite_system.h"
#include "game/system/frame/system.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/scripted_battle.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

class CreatureEntryGoldenTest : public test::BattleFixture {
protected:
    Process *process_ = nullptr;
    BattleSystem *system_ = nullptr;
    int result_ = 0;

    void Frame()
    {
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
    }

    // A battle of the test archives at its run state, the background in.
    void Open(u32 type)
    {
        test::WriteBattleScreenData();
        test::WritePlatformArchive();
        test::WriteTrainerPictureArchives();
        test::WriteBattleCreaturePictures();
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        NewSetup(type);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(2000) });
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process_->subState != BATTLE_APP_RUN) {
            Frame();
        }
        system_ = static_cast<BattleSystem *>(Process_GetData(process_));
        for (int slide = 0; system_->slideTask != nullptr && slide < 40; slide++) {
            Frame();
        }
        PaletteData_LoadBuffer(system_->paletteData, system_->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
            sizeof system_->bgPaletteBackup);
    }

    void Close()
    {
        while (Process_Run(process_) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process_);
        std::fflush(stdout);
    }

    // Frames until `ready` holds (at most `limit`), then the golden; the
    // frame count is printed for the parent.
    void GoldenWhen(const char *name, const std::function<bool()> &ready, int limit = 200)
    {
        int n = 0;
        while (!ready() && n < limit) {
            Frame();
            n++;
        }
        std::printf("%s after %d frames%s\n", name, n, ready() ? "" : " (not ready)");
        result_ = std::max(result_,
            test::CompareEachCompositorWithGolden([&] { Frame(); }, test::GoldenPath(__FILE__, name)));
    }
};

TEST_F(CreatureEntryGoldenTest, ThePlayersTrainerMidThrow)
{
    test::ChildResult child = test::ForkRun([&] {
        Open(BATTLE_TYPE_WILD);
        BattleChannel_SendTrainerEnter(system_, 0);
        BattleChannel_SendTrainerEnter(system_, 1);
        for (int f = 0; f < 90; f++) {
            Frame();
        }
        BattleChannel_SendTrainerThrow(system_, system_->ctx, 0, 0);
        BattleChannel_SendTrainerThrow(system_, system_->ctx, 1, 0);
        GoldenWhen("battle_player_trainer_mid_throw.png", [&] {
            SpriteHandle *trainer = system_->battlers[0]->trainerSprite;
            return trainer != nullptr && SpriteHandle_GetAnimFrame(trainer) == 2;
        });
        Close();
        return result_;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("not ready"), std::string::npos) << child.output;
}

} // namespace
