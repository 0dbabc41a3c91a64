// The balls in the real window, both compositors against PNG goldens, in a
// wild battle of the test archives with the ball sprites in archive 27:
// after the opening send-out and a recall, the player's ball hanging at
// the top of its throw as the creature is sent out again, then a ball
// thrown at the wild creature by the capture task, opened at its target,
// in its second shake and at the fade's weight 8 as the catch ends (both
// compositors still draw a semi-transparent object opaque); and a send-out
// of a capsule with three seals.
#include "../battle_fixture.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_screens.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_command.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_tasks.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/seal_table.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/frame/system.h"
#include "game/system/numbers/random.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "support/ball_sprite_data.h"
#include "support/battle_gauge_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/creature_picture_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/particle_file_builder.h"
#include "support/party_lineup_data.h"
#include "support/scripted_battle.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

namespace {

class BallThrowGoldenTest : public test::BattleFixture {
protected:
    Process *process_ = nullptr;
    BattleSystem *system_ = nullptr;
    int result_ = 0;

    void Frame() { test::RunGameFrame(process_); }

    void Open(const std::function<void(CreatureRecord &, u32 slot)> &dress = {})
    {
        // The throws' spins draw from the global generator: as a fresh
        // program starts it, whichever tests ran before in this one.
        Random_SetSeed(0);
        test::WriteBattleScreenData();
        test::WritePlatformArchive({}, [](std::vector<std::vector<u8>> &members) {
            test::AddBallSpriteMembers(members, { test::kMasterBallSprite, test::kStandardBallSprite });
        });
        test::WriteTrainerPictureArchives();
        test::WriteBattleCreaturePictures();
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        test::ResetTextSystems();
        Font_InitManager();
        NewSetup(BATTLE_TYPE_WILD);
        const u32 balls[2] = { 4, 4 };
        for (u32 slot = 0; slot < 2; slot++) {
            CreatureRecord creature = test::MakeBattler({ .species = slot == 0 ? 7u : 16u });
            Creature_SetValue(&creature, CREATURE_VALUE_BALL, &balls[slot]);
            if (dress) {
                dress(creature, slot);
            }
            BattleSetup_AddCreatureToParty(setup_, &creature, slot);
        }
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(3000) });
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
        BattleScript_EndRunningTask(system_->ctx);
        while (Process_Run(process_) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process_);
        std::fflush(stdout);
    }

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

    void WaitFor(const char *what, const std::function<bool()> &ready, int limit = 400)
    {
        int n = 0;
        while (!ready() && n < limit) {
            Frame();
            n++;
        }
        std::printf("%s after %d frames%s\n", what, n, ready() ? "" : " (not ready)");
    }

    // Frames until `ready` holds, then the golden of the next frame.
    void GoldenWhen(const char *name, const std::function<bool()> &ready, int limit = 400)
    {
        WaitFor(name, ready, limit);
        result_ = std::max(result_,
            test::CompareEachCompositorWithGolden([&] { Frame(); }, test::GoldenPath(__FILE__, name)));
    }

    // The ball of the running send-out task of battler 0.
    BallThrow *SendOutBall() const
    {
        for (u32 i = 0; i < std::size(system_->creatureTasks); i++) {
            SysTask *task = system_->creatureTasks[i];
            if (task != nullptr && system_->creatureTaskFuncs[i] == BattleDisplay_SendOutTask) {
                return static_cast<SendOutRecord *>(SysTask_GetData(task))->ballThrow;
            }
        }
        return nullptr;
    }

    // The record of the running send-out task of battler 0.
    SendOutRecord *SendOut() const
    {
        for (u32 i = 0; i < std::size(system_->creatureTasks); i++) {
            SysTask *task = system_->creatureTasks[i];
            if (task != nullptr && system_->creatureTaskFuncs[i] == BattleDisplay_SendOutTask) {
                return static_cast<SendOutRecord *>(SysTask_GetData(task));
            }
        }
        return nullptr;
    }

    // The capture task's ball, once it has one.
    BallThrow *CaptureBall() const
    {
        return BattleTask_GetCaptureBall(system_->ctx);
    }
};

TEST_F(BallThrowGoldenTest, TheSendOutHangsAtItsApexAndTheCaughtBallShakesAndFades)
{
    test::ChildResult child = test::ForkRun([&] {
        Open();
        BattleChannel_SendTrainerEnter(system_, 0);
        for (int f = 0; f < 90; f++) {
            Frame();
        }
        BattleChannel_SendTrainerThrow(system_, system_->ctx, 0, 0);
        BattleChannel_SendSendOutAtStart(system_, system_->ctx, 0);
        WaitFor("opening send-out acknowledged", [&] { return Acked(0, DISPLAY_COMMAND_SEND_OUT_AT_START); });
        BattleChannel_SendRecall(system_, system_->ctx, 0);
        WaitFor("recall acknowledged", [&] { return Acked(0, DISPLAY_COMMAND_RECALL); });
        BattleChannel_SendSendOut(system_, system_->ctx, 0, 4, 0);
        // The hold's first frame: the ball at the top of its arc.
        GoldenWhen("battle_ball_send_out_apex.png", [&] {
            const BallThrow *ball = SendOutBall();
            return ball != nullptr && ball->params.motion == 0 && ball->step == 1 && ball->flightCounter == 10;
        });
        // The flash starts 4 frames before the ball lands, and the ball has
        // opened once it is over.
        int flashAt = -1;
        int landedAt = -1;
        for (int n = 0; n < 60 && landedAt < 0; n++) {
            const BallThrow *ball = SendOutBall();
            if (ball == nullptr) {
                break;
            }
            if (flashAt < 0 && ball->flash != nullptr) {
                flashAt = n;
            }
            if (ball->step == 2) {
                landedAt = n;
            }
            Frame();
        }
        std::printf("flash %d frames before landing\n", landedAt - flashAt);
        WaitFor("send-out acknowledged", [&] { return Acked(0, DISPLAY_COMMAND_SEND_OUT); });

        system_->ctx->msgItem = 1;
        system_->ctx->defender = 1;
        if (!BattleTask_StartCapture(system_, system_->ctx, false)) {
            std::printf("capture not started\n");
        }
        GoldenWhen("battle_ball_capture_opened.png", [&] {
            const BallThrow *ball = CaptureBall();
            return ball != nullptr && ball->captureState == 3 && ball->step >= 2;
        });
        GoldenWhen("battle_ball_second_shake.png", [&] {
            const BallThrow *ball = CaptureBall();
            return ball != nullptr && ball->captureState == 17 && ball->shakeNumber == 1 && ball->counter == 1;
        }, 600);
        GoldenWhen("battle_ball_fade_weight_8.png", [&] {
            const BallThrow *ball = CaptureBall();
            return ball != nullptr && ball->captureState == 25 && ball->firstWeight == 8;
        }, 600);
        const BallThrow *ball = CaptureBall();
        std::printf("shakes %d\n", ball != nullptr ? ball->shakeNumber : -1);
        Close();
        return result_;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("not ready"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("capture not started"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("shakes 3"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("flash 4 frames before landing"), std::string::npos) << child.output;
}

// The ball made with the battle's graphics, thrown by the trainer sliding
// out after the opening flash: it hangs at the top of its arc, drawn.
TEST_F(BallThrowGoldenTest, TheOpeningSendOutShowsItsBallAtTheApex)
{
    test::ChildResult child = test::ForkRun([&] {
        Open();
        BattleChannel_SendOpeningFlash(system_, 0);
        BattleChannel_SendTrainerEnter(system_, 0);
        for (int f = 0; f < 90; f++) {
            Frame();
        }
        BattleChannel_SendTrainerThrow(system_, system_->ctx, 0, 0);
        BattleChannel_SendSendOutAtStart(system_, system_->ctx, 0);
        GoldenWhen("battle_ball_opening_apex.png", [&] {
            const BallThrow *ball = system_->battlers[0]->ballThrow;
            return ball != nullptr && ball->params.motion == 0 && ball->step == 1 && ball->flightCounter == 10;
        });
        WaitFor("opening send-out acknowledged", [&] { return Acked(0, DISPLAY_COMMAND_SEND_OUT_AT_START); });
        std::printf("ball freed %d\n", system_->battlers[0]->ballThrow == nullptr ? 1 : 0);
        Close();
        return result_;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("not ready"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("ball freed 1"), std::string::npos) << child.output;
}

// A second battle sends out a creature whose capsule holds three seals:
// the effect starts its seals by their distances only once the ball has
// opened, and ends, freed, before the send-out is acknowledged.
TEST_F(BallThrowGoldenTest, ASendOutOfACapsuleWithThreeSealsStartsThemOnceTheBallHasOpened)
{
    test::ChildResult child = test::ForkRun([&] {
        // One-shot emitters that end a few frames after they start.
        test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
        d.base.flags |= PARTICLE_DEF_ONE_SHOT;
        d.base.duration = 3;
        d.base.lifetime = 1;
        const std::vector<u8> file = test::BuildParticleFile({ d }, { test::DiscTexture(0, 0, 0x7FFF) }).bytes;
        test::WriteArchiveMembers(Archive_GetPath(BALL_PARTICLE_ARCHIVE),
            { { SealTable_GetEffectMember(1), file }, { SealTable_GetEffectMember(50), file },
                { SealTable_GetEffectMember(2), file } });
        Open([](CreatureRecord &creature, u32 slot) {
            if (slot != 0) {
                return;
            }
            BallCapsule capsule {};
            capsule.placements[0] = { 1, 190, 70 };  // the centre: at once
            capsule.placements[1] = { 50, 20, 20 };  // the group flag: 8 frames
            capsule.placements[2] = { 2, 246, 70 };  // 56 pixels out: 20 frames
            const u32 id = 2;
            Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE_ID, &id);
            Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE, &capsule);
        });
        BattleChannel_SendSendOut(system_, system_->ctx, 0, 4, 0);
        int openedAt = -1;
        int startedAt[3] = { -1, -1, -1 };
        int endedAt = -1;
        int loaded = -1;
        int n = 0;
        for (; n < 300 && !Acked(0, DISPLAY_COMMAND_SEND_OUT); n++) {
            Frame();
            const SendOutRecord *r = SendOut();
            if (r == nullptr || r->seal == nullptr) {
                continue;
            }
            if (openedAt < 0 && r->ballThrow != nullptr && BallThrow_HasOpened(r->ballThrow)) {
                openedAt = n;
            }
            loaded = std::max(loaded, r->seal->loadedCount);
            for (u32 i = 0; i < 3; i++) {
                if (startedAt[i] < 0 && r->seal->started[i] != 0) {
                    startedAt[i] = n;
                }
            }
            if (endedAt < 0 && startedAt[0] >= 0 && !BallSeal_IsPlaying(r->seal)) {
                endedAt = n;
            }
        }
        std::printf("loaded %d\n", loaded);
        std::printf("opened %d started %d %d %d ended %d acked %d\n", openedAt, startedAt[0], startedAt[1],
            startedAt[2], endedAt, n);
        std::printf("after opening %d %d %d\n", startedAt[0] - openedAt, startedAt[1] - startedAt[0],
            startedAt[2] - startedAt[0]);
        std::printf("ended %d live %u\n", endedAt > startedAt[2] && endedAt <= n ? 1 : 0, BallSeal_GetLiveCount());
        Close();
        return 0;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("loaded 3\n"), std::string::npos) << child.output;
    // The seals go as the ball opens: the task sees the opened ball in the
    // next frame and the centre seal's start runs in the frame after; the
    // group seal 8 frames later, the far one 20.
    EXPECT_NE(child.output.find("after opening 2 8 20\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("ended 1 live 0\n"), std::string::npos) << child.output;
}

} // namespace
