/*
 * Plays short scripts of sound opcodes and checks which sound calls come out, on which frame and
 * with which values. Each test builds a script, starts it with Play and steps it with Frame or
 * RunToEnd, while the fixture's sound_ records calls under a letter: 'p' for a play and 'e' for
 * its pan, 'a' for a later pan change, 'c' for a cry's pan, 's' for a stop and 'x' for stopped
 * cries. Frames count from 1, so an opcode reached at once acts on frame 1 and a task it starts
 * first runs on frame 2. A test that plays several cases must clear the calls and frame_ between
 * them.
 */
#include "move_anim_fixture.h"

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

// Script operands are unsigned words, so a negative pan goes in modulo 2^32: -100 becomes
// 0xFFFFFF9C.
constexpr u32 Neg(s32 value)
{
    return static_cast<u32>(value);
}

class MoveAnimSoundTest : public MoveAnimFixture {
protected:
    // Nothing swaps the two back, so the loops that call this list their opponent case last. It
    // has to run before Play for the script to see the new sides.
    void AttackFromOpponentsSide()
    {
        params_.attacker = 1;
        params_.defender = 0;
    }
};

// The sweep pans at once to its start, then one step a frame (interval 0)
// until it reaches its end; a sweep for an attacker on the opponent's
// side runs the other way.
TEST_F(MoveAnimSoundTest, PanSweepStepsEachFrameUntilItReachesItsEnd)
{
    struct Case {
        bool opponent;
        s32 first;
        s32 step;
    };
    for (Case c : { Case { false, -100, 20 }, Case { true, 100, -20 } }) {
        SCOPED_TRACE(c.opponent);
        sound_.calls.clear();
        frame_ = 0;
        if (c.opponent) {
            AttackFromOpponentsSide();
        }
        AnimScript script;
        script.Op("pan_sweep", { 7, Neg(-100), 100, 20, 0 }).Op("end");
        // Both cases play the same operands, -100 to 100 by 20; only the attacker's side turns the
        // second into 100 to -100.
        ASSERT_TRUE(Play(script));
        Frame();
        EXPECT_EQ(sound_.FramesOf('p', 7), std::vector<u32>({ 1 }));
        EXPECT_EQ(sound_.ValuesOf('e'), std::vector<s32>({ c.first }));
        // The task is already counted on the frame its sound starts, though it takes its first
        // step a frame later.
        EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 1u);
        for (u32 i = 0; i < 10; i++) {
            Frame();
        }
        std::vector<s32> expected;
        // The start pan is an 'e' entry and is left out here. The distance of 200 in steps of 20
        // gives ten changes on frames 2 to 11: -80 up to 100, or 80 down to -100.
        for (s32 i = 1; i <= 10; i++) {
            expected.push_back(c.first + i * c.step);
        }
        EXPECT_EQ(sound_.ValuesOf('a'), expected);
        EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
        // The task goes on frame 11 and the animation ends one frame later.
        EXPECT_EQ(RunToEnd(), 12u);
    }
}

TEST_F(MoveAnimSoundTest, PanSweepEndsWhenItsSoundStops)
{
    // No sound plays on the player from the start, yet the sweep still makes one change, -100 + 20
    // = -80, before it ends far short of 100.
    sound_.playingOnPlayer = 0;
    AnimScript script;
    script.Op("pan_sweep_fixed", { 7, Neg(-100), 100, 20, 2 }).Op("end");
    ASSERT_TRUE(Play(script));
    // The interval holds the first step back two frames.
    EXPECT_EQ(RunToEnd(), 5u);
    EXPECT_EQ(sound_.ValuesOf('a'), std::vector<s32>({ -80 }));
}

TEST_F(MoveAnimSoundTest, RepeatPlaysOnTheTasksFrames1_4And7)
{
    AnimScript script;
    // Sound 8 at pan 0, interval 2, three plays. An interval of 2 leaves two silent frames between
    // plays, so they lie three frames apart.
    script.Op("repeat_sound", { 8, 0, 2, 3 }).Op("end");
    ASSERT_TRUE(Play(script));
    EXPECT_NE(RunToEnd(), 0u);
    // The task's first frame is the animation's second.
    EXPECT_EQ(sound_.FramesOf('p', 8), std::vector<u32>({ 2, 5, 8 }));
    EXPECT_EQ(MoveAnim_GetSoundTaskCount(system_), 0u);
}

TEST_F(MoveAnimSoundTest, DelayedSoundPlaysOnTheTasksDelayPlusFirstFrame)
{
    // The expected frame is the delay plus 2: one for the opcode's own frame and one because a
    // delay of 0 still plays on the task's first frame.
    for (auto [delay, frame] : { std::pair<u32, u32> { 0, 2 }, { 4, 6 } }) {
        sound_.calls.clear();
        frame_ = 0;
        AnimScript script;
        script.Op("delay_sound", { 9, 20, delay }).Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(sound_.FramesOf('p', 9), std::vector<u32>({ frame }));
        EXPECT_EQ(sound_.ValuesOf('e'), std::vector<s32>({ 20 }));
    }
}

TEST_F(MoveAnimSoundTest, WaitForSoundsGivesUpOnTheNinetyFirstFrame)
{
    // This stays true for the whole test, so only the wait's own limit lets the script reach sound
    // 5: ninety frames held, then the play on the next.
    sound_.effectPlaying = true;
    AnimScript script;
    script.Op("wait_sounds").Op("sound", { 5 }).Op("end");
    ASSERT_TRUE(Play(script));
    EXPECT_NE(RunToEnd(), 0u);
    EXPECT_EQ(sound_.FramesOf('p', 5), std::vector<u32>({ 91 }));
}

TEST_F(MoveAnimSoundTest, WaitForSoundsWaitsForSoundTasksFirst)
{
    AnimScript script;
    // A delay of 3 plays sound 9 on frame 5, when its task ends; the wait lets go on frame 6. A
    // wait that ignored tasks would let sound 5 out before sound 9.
    script.Op("delay_sound", { 9, 0, 3 }).Op("wait_sounds").Op("sound", { 5 }).Op("end");
    ASSERT_TRUE(Play(script));
    EXPECT_NE(RunToEnd(), 0u);
    EXPECT_EQ(sound_.FramesOf('p', 9), std::vector<u32>({ 5 }));
    EXPECT_EQ(sound_.FramesOf('p', 5), std::vector<u32>({ 6 }));
}

TEST_F(MoveAnimSoundTest, CryWaitStopsTheCriesAtOnceWhenNoneIsPlaying)
{
    AnimScript script;
    script.Op("wait_cry", { 4 }).Op("sound", { 5 }).Op("end");
    ASSERT_TRUE(Play(script));
    // One frame is enough: with no cry playing the opcode does not hold the script, so the sound
    // after it plays on the same frame.
    Frame();
    EXPECT_EQ(sound_.FramesOf('x', 0), std::vector<u32>({ 1 }));
    EXPECT_EQ(sound_.ValuesOf('x'), std::vector<s32>({ 4 }));
    EXPECT_EQ(sound_.FramesOf('p', 5), std::vector<u32>({ 1 }));
}

TEST_F(MoveAnimSoundTest, CryWaitHoldsWhileACryPlays)
{
    sound_.cryPlaying = true;
    AnimScript script;
    script.Op("wait_cry", { 0 }).Op("sound", { 5 }).Op("end");
    ASSERT_TRUE(Play(script));
    Frame();
    Frame();
    // Cleared between frames, so the third frame is the first on which the wait finds no cry.
    sound_.cryPlaying = false;
    Frame();
    EXPECT_EQ(sound_.FramesOf('p', 5), std::vector<u32>({ 3 }));
}

TEST_F(MoveAnimSoundTest, PansAndTheCryAreMirroredForTheOpponentsSide)
{
    struct Case {
        bool opponent;
        s32 pan;
    };
    // Two different species show whose cry is played: the attacker's, 25 from battler 0 or 40 from
    // battler 1.
    environment_.species[0] = 25;
    environment_.species[1] = 40;
    for (Case c : { Case { false, 50 }, Case { true, -50 } }) {
        SCOPED_TRACE(c.opponent);
        sound_.calls.clear();
        frame_ = 0;
        if (c.opponent) {
            AttackFromOpponentsSide();
        }
        AnimScript script;
        // Each opcode leaves its pan under a letter of its own, so a missing mirror in one of them
        // can't hide behind the others. None of them waits, which is why the stop falls on frame
        // 1.
        script.Op("sound_pan", { 4, 50 }).Op("pan_all", { 50 }).Op("cry", { 2, 50, 100 }).Op("stop_sound", { 4 })
            .Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(sound_.ValuesOf('e'), std::vector<s32>({ c.pan }));
        EXPECT_EQ(sound_.ValuesOf('a'), std::vector<s32>({ c.pan }));
        EXPECT_EQ(sound_.ValuesOf('c'), std::vector<s32>({ c.pan }));
        EXPECT_EQ(sound_.crySpecies, c.opponent ? 40u : 25u);
        EXPECT_EQ(sound_.FramesOf('s', 4), std::vector<u32>({ 1 }));
    }
}

} // namespace
