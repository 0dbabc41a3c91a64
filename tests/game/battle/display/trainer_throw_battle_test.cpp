// The trainers' throw in a trainer battle of the demonstration data run
// through the engine: both trainers are on screen when command 9 arrives,
// and once both creatures' send-outs and both throws are acknowledged
// neither trainer's picture is left standing on its platform.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_command.h"
#include "game/graphics/sprites/sprite_system.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"

namespace {

constexpr u32 kTrainerClass = 65;
constexpr s16 kPlayerGoneX = -39;
constexpr s16 kEnemyGoneX = 295;

class TrainerThrowBattleTest : public test::DemoBattleFixture {};

// The trainer's picture is gone or past the screen edge its side leaves by.
bool OffScreen(BattlerDisplay *display, u32 battler)
{
    if (display->trainerSprite == nullptr) {
        return true;
    }
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(display->trainerSprite, &x, &y);
    return battler == 0 ? x < kPlayerGoneX : x > kEnemyGoneX;
}

TEST_F(TrainerThrowBattleTest, BothTrainersHaveLeftOnceBothCreaturesAreOut)
{
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives(kTrainerClass + 1);
    test::WriteBattleCreaturePictures();
    test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
    test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
    setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
    // The fight's choices, so that the battle runs to its end and takes
    // its graphics down.
    for (int turn = 0; turn < 4; turn++) {
        BattleDisplay_QueueReply(1);
        BattleDisplay_QueueReply(1);
    }
    BattleChannel_ResetLog();

    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    bool thrownWithPicture[2] = { false, false };
    bool out[2] = { false, false };
    bool thrown[2] = { false, false };
    bool checked = false;
    u32 seen = 0;
    bool ended = false;
    for (int frame = 0; frame < 4000 && !(ended = Process_Run(process) != 0); frame++) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        layer_->Frame();
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        const BattleChannelLog *log = BattleChannel_GetLog();
        for (; seen < log->count; seen++) {
            const BattleChannelLogEntry &e = log->entries[seen];
            if (e.battler > 1) {
                continue;
            }
            if (e.kind == BATTLE_CHANNEL_COMMAND && e.bytes[0] == DISPLAY_COMMAND_TRAINER_THROW) {
                thrownWithPicture[e.battler] = system->battlers[e.battler]->trainerSprite != nullptr;
            }
            if (e.kind == BATTLE_CHANNEL_DONE && e.bytes[0] == DISPLAY_COMMAND_SEND_OUT_AT_START) {
                out[e.battler] = true;
            }
            if (e.kind == BATTLE_CHANNEL_DONE && e.bytes[0] == DISPLAY_COMMAND_TRAINER_THROW) {
                thrown[e.battler] = true;
            }
        }
        if (!checked && out[0] && out[1] && thrown[0] && thrown[1]) {
            checked = true;
            for (u32 b = 0; b < 2; b++) {
                SCOPED_TRACE(b);
                EXPECT_TRUE(OffScreen(system->battlers[b], b));
            }
        }
    }
    Process_Free(process);

    EXPECT_TRUE(thrownWithPicture[0]) << "the player's trainer stood there to throw";
    EXPECT_TRUE(thrownWithPicture[1]) << "the foe's trainer stood there to throw";
    EXPECT_TRUE(checked) << "both creatures were sent out";
    EXPECT_TRUE(ended);
}

} // namespace
