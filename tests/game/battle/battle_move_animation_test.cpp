// The battle's move-animation system: made with the battle's graphics and
// deleted at its end, taking down an animation still running with its
// effect tasks, so that the battle heap is empty at the result screen.
#include "battle_fixture.h"
#include "game/move_animation/move_anim.h"
#include "support/anim_script_builder.h"
#include "support/scripted_battle.h"

namespace {

class BattleMoveAnimationTest : public test::BattleFixture {};

TEST_F(BattleMoveAnimationTest, ABattleEndingMidAnimationTakesItsTasksDown)
{
    test::AnimScript script;
    // Two effects with a huge count and a wait of 200 frames keep the animation busy well past the
    // 60 frames the scripted battle lasts, so the battle's end always finds it running.
    script.Effect(78, { 100000 }).Effect(78, { 100000 }).Effect(1).Op("wait", { 200 }).Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 33, script.Bytes() } });
    NewSetup(BATTLE_TYPE_WILD);
    Add(0, { .species = 7 });
    Add(1, { .species = 16 });
    test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(60) });
    // Counted before the process exists and compared after it is freed, so a task left behind by
    // the battle or the animation shows as a difference.
    const u16 tasksBefore = SysTask_GetUsedCount(SysTask_GetMainList());
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
    bool started = false;
    bool checked = false;
    for (int frame = 0; frame < 2000 && Process_Run(process) == 0; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        // The animation system is there once the battle runs, and the flag keeps the animation
        // from being started again on later frames.
        if (process->subState == BATTLE_APP_RUN && !started) {
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            ASSERT_NE(system->moveAnim, nullptr);
            MoveAnimParams params {};
            params.moveId = 33;
            params.defender = 1;
            MoveAnimEnvironment environment {};
            environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
            environment.battlerTypes[1] = 1;
            ASSERT_EQ(MoveAnim_Start(system->moveAnim, &params, 33, &environment), 1);
            // One frame stepped by hand takes the script through its three effect commands and
            // stops it at the wait, hence three tasks.
            MoveAnim_RunFrame(system->moveAnim);
            EXPECT_EQ(MoveAnim_GetEffectTaskCount(system->moveAnim), 3u);
            started = true;
        }
        if (process->subState == BATTLE_APP_RESULT_SCREEN && !checked) {
            checked = true;
            EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
        }
    }
    Process_Free(process);
    // The loop can also end without reaching either state, and then the checks inside it would
    // have been skipped unnoticed.
    EXPECT_TRUE(started);
    EXPECT_TRUE(checked);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore);
}

} // namespace
