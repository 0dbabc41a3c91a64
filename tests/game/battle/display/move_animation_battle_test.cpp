// A move's animation through the battle's own command-22 task: a trainer
// battle of the demonstration data in which both creatures use the
// fixture move, whose script greys the background, hides the defender,
// waits 20 frames and undoes both. Each command 22 is acknowledged only
// once the machine has stopped, its script freed and no task counted.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/display/display_command.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/effects/move_anim_effects.h"
#include "support/anim_script_builder.h"

#include <vector>

namespace {

constexpr u32 kTrainerClass = 65;

class MoveAnimationBattleTest : public test::DemoBattleFixture {};

// The machine as the frame that delivered an acknowledgement left it.
struct AckState {
    u32 battler;
    int frame;
    bool running;
    bool scriptHeld;
    u32 effectTasks;
    u32 soundTasks;
};

TEST_F(MoveAnimationBattleTest, Command22IsAcknowledgedOnceTheAnimationHasEndedAndFreedItsScript)
{
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { test::kDemoMove, test::FixtureMoveAnimScript() } });
    test::DemoFighter player { .species = 7, .hp = 60, .attack = 40, .defense = 40, .speed = 20 };
    test::DemoFighter trainer { .species = 16, .hp = 60, .attack = 40, .defense = 40 };
    setup_ = test::NewBattleDemoSetup(player, trainer, kTrainerClass);
    MoveAnim_ResetEffectLog();
    MoveAnim_ResetFaultLog();

    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    std::vector<int> commandFrames;
    std::vector<AckState> acks;
    int runningFrames = 0;
    u32 seen = 0;
    for (int frame = 0; frame < 3000 && Process_Run(process) == 0; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        layer_->Frame();
        const auto *system = static_cast<const BattleSystem *>(Process_GetData(process));
        const MoveAnimSystem *anim = system != nullptr ? system->moveAnim : nullptr;
        if (anim != nullptr && MoveAnim_IsRunning(anim)) {
            runningFrames++;
        }
        const BattleChannelLog *log = BattleChannel_GetLog();
        for (; seen < log->count; seen++) {
            const BattleChannelLogEntry &e = log->entries[seen];
            if (e.bytes[0] != DISPLAY_COMMAND_MOVE_ANIMATION) {
                continue;
            }
            if (e.kind == BATTLE_CHANNEL_COMMAND) {
                commandFrames.push_back(frame);
            } else if (e.kind == BATTLE_CHANNEL_DONE && anim != nullptr) {
                acks.push_back({ e.battler, frame, MoveAnim_IsRunning(anim), anim->script != nullptr,
                    MoveAnim_GetEffectTaskCount(anim), MoveAnim_GetSoundTaskCount(anim) });
            }
        }
    }
    Process_Free(process);

    ASSERT_FALSE(commandFrames.empty());
    ASSERT_EQ(acks.size(), commandFrames.size()) << "every command 22 is acknowledged";
    bool playerMoved = false;
    for (size_t i = 0; i < acks.size(); i++) {
        SCOPED_TRACE(i);
        const AckState &ack = acks[i];
        playerMoved = playerMoved || ack.battler == 0;
        EXPECT_FALSE(ack.running);
        EXPECT_FALSE(ack.scriptHeld) << "the script is freed first";
        EXPECT_EQ(ack.effectTasks, 0u);
        EXPECT_EQ(ack.soundTasks, 0u);
        // The script waits 20 frames between hiding and showing again.
        EXPECT_GT(ack.frame - commandFrames[i], 20);
    }
    EXPECT_TRUE(playerMoved);
    EXPECT_GE(runningFrames, 21 * static_cast<int>(acks.size()));
    const MoveAnimEffectLog *effects = MoveAnim_GetEffectLog();
    ASSERT_GE(effects->count, 1u);
    EXPECT_EQ(effects->archives[0], MOVE_ANIM_MOVE_ARCHIVE);
    EXPECT_EQ(effects->effects[0], test::kDemoMove);
    const MoveAnimFaultLog *faults = MoveAnim_GetFaultLog();
    for (u32 kind = 0; kind < MOVE_ANIM_FAULT_KINDS; kind++) {
        EXPECT_EQ(faults->counts[kind], 0u) << "fault " << kind;
    }
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
}

} // namespace
