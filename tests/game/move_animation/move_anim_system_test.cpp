/*
 * Checks how a move animation starts, runs and is torn down, by playing small built scripts on one
 * animation system. A test writes or plays a script, steps frames, then reads back the running
 * state, task counts, recorded sounds, faults and free heap. The battler types, the background and
 * the mode sit in fixture objects shared with the system, so each test sets them before the call
 * that depends on them. The last tests pass null systems and indexes that are out of range and
 * expect fixed fallback answers.
 */
#include "move_anim_fixture.h"

#include "game/move_animation/effects/move_effects.h"

namespace {

using test::AnimScript;
using test::MoveAnimFixture;
using test::WriteAnimScripts;

class MoveAnimSystemTest : public MoveAnimFixture {};

TEST_F(MoveAnimSystemTest, MemberChoiceFollowsTheMoveAndTheBackground)
{
    struct Case {
        u32 member;
        u32 background;
        u32 loads;
    };
    // Members 0 and 468 both fall back to 1 while 467 still loads itself, so 467 is the highest
    // number used as it stands. Member 290 is chosen by background: 0 gives 189, 9 and 12 give 34,
    // 13 and 200 give 161. Member 5 on background 13 stays 5, so the background does not touch it.
    for (Case c : { Case { 0, 0, 1 }, Case { 468, 0, 1 }, Case { 467, 0, 467 }, Case { 290, 0, 189 },
             Case { 290, 12, 34 }, Case { 290, 13, 161 }, Case { 290, 200, 161 }, Case { 290, 9, 34 },
             Case { 5, 13, 5 } }) {
        // Backgrounds here are below 1000, so the trace number names one case: 290200 is member
        // 290 on background 200.
        SCOPED_TRACE(c.member * 1000 + c.background);
        EXPECT_EQ(MoveAnim_ChooseMember(c.member, c.background), c.loads);
    }
}

// Only the member the background picks exists: the start finds it.
TEST_F(MoveAnimSystemTest, StartLoadsTheChosenMember)
{
    params_.background = 13;
    // Member 290 itself is left out of the archive, so a start that skipped the choice by
    // background would find nothing to load.
    WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 161, AnimScript().Op("sound", { 61 }).Op("end").Bytes() } });
    ASSERT_TRUE(Start(290));
    EXPECT_NE(RunToEnd(), 0u);
    EXPECT_EQ(sound_.FramesOf('p', 61).size(), 1u);
}

TEST_F(MoveAnimSystemTest, StartWithoutTheMemberRunsNothing)
{
    WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 2, AnimScript().Op("end").Bytes() } });
    EXPECT_EQ(MoveAnim_Start(system_, &params_, 3, &environment_), 0);
    EXPECT_FALSE(MoveAnim_IsRunning(system_));
    // The failed start kept no script, so there is nothing to free and the call answers 0.
    EXPECT_EQ(MoveAnim_FreeScript(system_), 0);
    // A member shorter than one word is no script either.
    WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 3, { 4, 0 } } });
    // The member exists this time but holds two bytes, less than one script word, and must be
    // refused like an absent one.
    EXPECT_EQ(MoveAnim_Start(system_, &params_, 3, &environment_), 0);
    EXPECT_FALSE(MoveAnim_IsRunning(system_));
}

TEST_F(MoveAnimSystemTest, MirrorValueFollowsTheSidesAndContestMode)
{
    struct Case {
        u8 attacker;
        u8 defender;
        // The result for an input of 20 in mode 0. Mode 1 turns the sign of every row, so 0
        // against 1 gives 20 and then -20.
        s32 battle;
    };
    const Case cases[] = {
        { 0, 1, 20 }, { 1, 0, -20 }, { 2, 4, -20 }, { 3, 5, 20 }, { 2, 3, 20 }, { 5, 4, -20 }, { 255, 1, 20 },
    };
    for (u32 mode : { 0u, 1u }) {
        MoveAnim_SetMode(system_, mode);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.attacker * 10 + c.defender);
            environment_.battlerTypes[0] = c.attacker;
            environment_.battlerTypes[1] = c.defender;
            ASSERT_TRUE(Play(AnimScript().Op("end")));
            EXPECT_EQ(MoveAnim_MirrorValue(system_, 20), mode == 0 ? c.battle : -c.battle);
        }
    }
    // Both on one side: never the other sign.
    environment_.battlerTypes[0] = 2;
    environment_.battlerTypes[1] = 4;
    // The loop above leaves the mode at 1, so it is put back before the battle sign is checked.
    MoveAnim_SetMode(system_, 0);
    ASSERT_TRUE(Play(AnimScript().Op("end")));
    // Types 2 and 4 turned 20 into -20 above, and -20 comes back as -20 too: the pair sets the
    // sign instead of flipping it.
    EXPECT_EQ(MoveAnim_MirrorValue(system_, -20), -20);
}

TEST_F(MoveAnimSystemTest, CountedTasksRaiseAndLowerTheirCounts)
{
    auto nothing = [](SysTask *, void *) {};
    SysTask *effect = MoveAnim_StartEffectTask(system_, nothing, nullptr);
    SysTask *sound = MoveAnim_StartSoundTaskWithPriority(system_, nothing, nullptr, 10);
    // Kind 7 belongs to neither count, so three live tasks still give 1 and 1.
    SysTask *other = MoveAnim_StartTask(7, system_, nothing, nullptr, 10);
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 1u);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 1u);
    MoveAnim_EndEffectTask(system_, effect);
    MoveAnim_EndSoundTask(system_, sound);
    MoveAnim_EndTask(7, system_, other);
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
    // Ending again never takes a count below 0.
    SysTask *again = MoveAnim_StartEffectTask(system_, nothing, nullptr);
    // An effect task ended as a sound task finds the sound count already at 0. The count must hold
    // there, since it is unsigned and would wrap, and the task itself must still go.
    MoveAnim_EndSoundTask(system_, again);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

// A battle that ends mid-animation: the delete takes the script, the live
// tasks and their blocks down, and the heap is whole again.
TEST_F(MoveAnimSystemTest, DeleteEndsLiveTasksAndGivesTheHeapBack)
{
    AnimScript script;
    // The wait of 200 frames keeps the script alive, so the delete meets live tasks of both
    // counts.
    script.Effect(1).Effect(2).Effect(3).Op("repeat_sound", { 1, 0, 9, 50 }).Op("wait", { 200 }).Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 1u);
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 2u);
    DeleteSystem();
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart_);
}

TEST_F(MoveAnimSystemTest, AStartWhileRunningFirstRunsTheEndsCleanUp)
{
    ASSERT_TRUE(Play(AnimScript().Op("wait", { 100 }).Op("end")));
    Frame();
    ASSERT_TRUE(Play(AnimScript().Op("sound", { 2 }).Op("end"), 2));
    EXPECT_EQ(Faults(MOVE_ANIM_FAULT_START_WHILE_RUNNING), 1u);
    // Frame 1 went to the first script and the frame count runs on across the second start, so the
    // new sound falls in frame 2 and the end in frame 3.
    EXPECT_EQ(RunToEnd(), 3u);
    EXPECT_EQ(sound_.FramesOf('p', 2), std::vector<u32>({ 2 }));
}

TEST_F(MoveAnimSystemTest, CallsOnAnInvalidSystemDoNothing)
{
    EXPECT_EQ(MoveAnim_RunFrame(nullptr), 0);
    EXPECT_EQ(MoveAnim_Start(nullptr, &params_, 1, &environment_), 0);
    EXPECT_EQ(MoveAnim_Delete(nullptr), 0);
    EXPECT_FALSE(MoveAnim_IsRunning(nullptr));
    EXPECT_EQ(MoveAnim_FreeScript(nullptr), 0);
}

TEST_F(MoveAnimSystemTest, AccessorsAnswerSafelyOutsideTheirRanges)
{
    ASSERT_TRUE(Play(AnimScript().Op("end")));
    EXPECT_EQ(MoveAnim_GetArg(system_, 10), 0u);
    EXPECT_EQ(MoveAnim_GetSprite(system_, 10), nullptr);
    EXPECT_EQ(MoveAnim_GetOwnSprite(system_, 5), nullptr);
    EXPECT_EQ(MoveAnim_ReadBattlerType(system_, 4), MOVE_ANIM_TYPE_ABSENT);
    EXPECT_EQ(MoveAnim_GetCreatureSprite(system_, 2), nullptr);
    EXPECT_EQ(MoveAnim_GetBattlerHeight(system_, 9), 0);
    EXPECT_EQ(MoveAnim_GetParamValue(system_, 6), 0);
    EXPECT_EQ(MoveAnim_GetBgLayer(system_, 0), 1u);
    EXPECT_EQ(MoveAnim_GetBgLayerAlt(system_, 2), 3u);
    // Kind 3 has its answer from the mode: layer 1 here, layer 2 once contest mode is set below.
    EXPECT_EQ(MoveAnim_GetBgLayerByKind(system_, 3), 1u);
    MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST);
    EXPECT_EQ(MoveAnim_GetBgLayerByKind(system_, 3), 2u);
    // Without the context's background nothing is loaded.
    MoveAnim_LoadContextBgTiles(system_, 2);
    MoveAnim_LoadContextBgPalette(system_);
}

} // namespace
