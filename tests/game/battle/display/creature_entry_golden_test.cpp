// The trainers' throw and the creatures' entries and exits in the real
// window, both compositors against PNG goldens, in a battle of the test
// archives (commands sent as the engine sends them): the player's trainer
// mid-throw, the creatures half out of their balls and at rest, the foe
// halfway down while fainting, the defeated trainer slid back in, a wild
// creature darkened mid-slide and brightened at rest, and a caught
// creature shrinking into the ball.
#include "game/battle/display/creature_entry_tasks.h"

#include "../battle_fixture.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_screens.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/system.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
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
        // As the V-blank wait runs them: the frame, then the swap's clear.
        SIM_RunHostFrame();
        SIM_EndVBlank();
    }

    // A battle of the test archives at its run state, the background in.
    void Open(u32 type)
    {
        test::WriteBattleScreenData();
        test::WritePlatformArchive();
        test::WriteTrainerPictureArchives();
        test::WriteBattleCreaturePictures();
        // A fresh 3D engine and its program, as the boot sets them up: the
        // creature pictures are drawn by it.
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        test::ResetTextSystems();
        Font_InitManager();
        NewSetup(type);
        // Each in a ball of its own colour, as the send-outs show it.
        const u32 balls[2] = { 4, 2 };
        for (u32 slot = 0; slot < 2; slot++) {
            CreatureRecord creature = test::MakeBattler({ .species = slot == 0 ? 7u : 16u });
            Creature_SetValue(&creature, CREATURE_VALUE_BALL, &balls[slot]);
            BattleSetup_AddCreatureToParty(setup_, &creature, slot);
        }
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

    CreatureSprite *Creature(u32 battler) { return system_->battlers[battler]->creatureSprite; }

    static s32 X(SpriteHandle *sprite)
    {
        s16 x = -999;
        s16 y = 0;
        if (sprite != nullptr) {
            SpriteHandle_GetPosition(sprite, &x, &y);
        }
        return x;
    }

    s32 Attr(u32 battler, u32 id)
    {
        CreatureSprite *sprite = Creature(battler);
        return sprite != nullptr ? CreatureSprite_GetAttribute(sprite, id) : -1;
    }

    // True once the display acknowledged `command` for `battler`.
    static bool Acked(u32 battler, u32 command)
    {
        const BattleChannelLog *log = BattleChannel_GetLog();
        for (u32 i = 0; i < log->count && i < BATTLE_CHANNEL_LOG_SIZE; i++) {
            const BattleChannelLogEntry &e = log->entries[i];
            if (e.kind == BATTLE_CHANNEL_DONE && e.battler == battler && e.bytes[0] == command) {
                return true;
            }
        }
        return false;
    }

    // Frames until `ready` holds (at most `limit`); the count is printed.
    void WaitFor(const char *what, const std::function<bool()> &ready, int limit = 300)
    {
        int n = 0;
        while (!ready() && n < limit) {
            Frame();
            n++;
        }
        std::printf("%s after %d frames%s\n", what, n, ready() ? "" : " (not ready)");
    }

    // Both trainers in, then thrown, as a trainer battle opens.
    void TrainersIn()
    {
        BattleChannel_SendTrainerEnter(system_, 0);
        BattleChannel_SendTrainerEnter(system_, 1);
        for (int f = 0; f < 90; f++) {
            Frame();
        }
        BattleChannel_SendTrainerThrow(system_, system_->ctx, 0, 0);
        BattleChannel_SendTrainerThrow(system_, system_->ctx, 1, 0);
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

TEST_F(CreatureEntryGoldenTest, TheCreaturesComeOutOfTheirBallsThenTheFoeFaintsAndItsTrainerSlidesBackIn)
{
    test::ChildResult child = test::ForkRun([&] {
        Open(BATTLE_TYPE_WILD);
        TrainersIn();
        BattleChannel_SendSendOutAtStart(system_, system_->ctx, 0);
        BattleChannel_SendSendOutAtStart(system_, system_->ctx, 1);
        // The foe's ball opens where it stands long before the player's
        // throw lands; the golden's frame grows the player's creature to 128.
        GoldenWhen("battle_creatures_half_out.png", [&] { return Attr(0, CREATURE_SPRITE_SCALE_X) == 96; });
        std::printf("half out scales %d %d fade %d %d\n", Attr(0, CREATURE_SPRITE_SCALE_X),
            Attr(1, CREATURE_SPRITE_SCALE_X), Attr(0, CREATURE_SPRITE_FADE_TARGET), Attr(1, CREATURE_SPRITE_FADE_TARGET));
        WaitFor("send-outs acknowledged", [&] {
            return Acked(0, DISPLAY_COMMAND_SEND_OUT_AT_START) && Acked(1, DISPLAY_COMMAND_SEND_OUT_AT_START);
        });
        GoldenWhen("battle_creatures_at_rest.png", [&] {
            return !CreatureSprite_IsFading(Creature(0)) && !CreatureSprite_IsFading(Creature(1));
        });
        std::printf("at rest scale %d %d\n", Attr(0, CREATURE_SPRITE_SCALE_X), Attr(1, CREATURE_SPRITE_SCALE_X));

        system_->ctx->faintingBattler = 1;
        BattleChannel_SendFaint(system_, system_->ctx);
        // The golden's frame sinks it to half of the 80 rows.
        GoldenWhen("battle_foe_fainting_halfway.png", [&] {
            const s32 h = Attr(1, CREATURE_SPRITE_PARTIAL_HEIGHT);
            return h > 0 && h <= 48;
        });
        std::printf("fainting rows %d\n", Attr(1, CREATURE_SPRITE_PARTIAL_HEIGHT));
        WaitFor("faint acknowledged", [&] { return Acked(1, DISPLAY_COMMAND_FAINT); });
        std::printf("foe sprite gone %d\n", Creature(1) == nullptr);
        BattleChannel_SendTrainerReturn(system_, 1, 0);
        GoldenWhen("battle_defeated_trainer_back.png",
            [&] { return Acked(1, DISPLAY_COMMAND_TRAINER_RETURN); });
        Close();
        return result_;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("not ready"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("half out scales 128 256 fade 16 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("at rest scale 256 256"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("fainting rows 40"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("foe sprite gone 1"), std::string::npos) << child.output;
}

TEST_F(CreatureEntryGoldenTest, AWildCreatureSlidesInDarkenedAndBrightensAtRestThenShrinksIntoTheBall)
{
    test::ChildResult child = test::ForkRun([&] {
        Open(BATTLE_TYPE_WILD);
        BattleChannel_SendTrainerEnter(system_, 0);
        BattleChannel_SendWildAppear(system_, system_->ctx, 1);
        s32 startX = 0;
        WaitFor("wild sprite", [&] {
            startX = Attr(1, CREATURE_SPRITE_X);
            return Creature(1) != nullptr;
        });
        // Mid-slide: halfway from where it starts to its place on the platform.
        GoldenWhen("battle_wild_mid_slide.png", [&] { return Attr(1, CREATURE_SPRITE_X) >= (startX + 192) / 2; });
        std::printf("mid-slide fade %d\n", Attr(1, CREATURE_SPRITE_FADE_TARGET));
        // Where the golden's frame put them: the wild creature rides its
        // platform from the left, the player's trainer its own from the
        // right, while layer 3 scrolls back from 132 pixels right.
        std::printf("mid-slide creature %d platform %d trainer %d layer 3 %d\n", Attr(1, CREATURE_SPRITE_X),
            X(system_->platforms[1].sprite), X(system_->battlers[0]->trainerSprite),
            Bg_GetXOffset(system_->bgConfig, 3));
        WaitFor("wild appear acknowledged", [&] { return Acked(1, DISPLAY_COMMAND_WILD_APPEAR); });
        GoldenWhen("battle_wild_at_rest.png", [&] { return !CreatureSprite_IsFading(Creature(1)); });
        std::printf("at rest fade %d x %d\n", Attr(1, CREATURE_SPRITE_FADE_TARGET), Attr(1, CREATURE_SPRITE_X));

        BattleChannel_SendFadeIntoBall(system_, 1, 4);
        GoldenWhen("battle_catch_shrinking.png", [&] { return Attr(1, CREATURE_SPRITE_SCALE_X) == 128; });
        WaitFor("shrink acknowledged", [&] { return Acked(1, DISPLAY_COMMAND_FADE_INTO_BALL); });
        std::printf("caught sprite gone %d\n", Creature(1) == nullptr);
        Close();
        return result_;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("not ready"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("mid-slide fade 8"), std::string::npos) << "darkened while it slides\n" << child.output;
    // 18 frames into the slides (the trainer's began a frame earlier): the
    // creature on its platform at -80 + 18 x 8, the trainer on its own at
    // 336 - 19 x 8, layer 3 at -132 + 18 x 4.
    EXPECT_NE(child.output.find("mid-slide creature 64 platform 64 trainer 184 layer 3 -60\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("at rest fade 0 x 192"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("caught sprite gone 1"), std::string::npos) << child.output;
}

} // namespace
