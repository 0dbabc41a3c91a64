/*
 * Plays short hand-built scripts through the move-animation system and checks what they did from
 * the fake sound log, the fault counts and the system's own state. A script usually goes from an
 * AnimScript through Play, which writes it to the archive and starts it, to Frame or RunToEnd,
 * which step it from the task list. Sounds serve as markers: the id tells which place in the
 * script was reached, the recorded frame when. params_ and environment_ have to be filled before
 * Play, which hands them to the start. Several scripts share one fixture within a test, so the
 * loops reset whatever log or counter they compare.
 */
#include "move_anim_fixture.h"

#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/system/frame/sprite_system_setup.h"
#include "support/display_hardware.h"
#include "support/trainer_picture_builder.h"

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

class MoveAnimScriptTest : public MoveAnimFixture {};

// A wait of n frames ends the frame that runs it; the countdown takes n
// frames and one more frame puts the loop back, so the script resumes on
// frame n + 3. A wait of 0 goes on in the same frame and costs the next
// two (the end's first pass set the counter the countdown then spends).
TEST_F(MoveAnimScriptTest, WaitResumesOnTheFramesItCounts)
{
    struct Case {
        u32 frames;
        u32 resumesOn;
        u32 endsOn;
    };
    // Reaching the end costs one more frame when a counted wait came before it: 3 resumes on 6 and
    // ends on 7, 1 resumes on 4 and ends on 5. Only the 0 case differs, going from 1 to 4.
    for (Case c : { Case { 0, 1, 4 }, Case { 3, 6, 7 }, Case { 1, 4, 5 } }) {
        SCOPED_TRACE(c.frames);
        sound_.calls.clear();
        // Frame numbers are compared as absolute values, so each case counts from 0 again. Without
        // this the second script would start on frame 5, as the first one ended on 4.
        frame_ = 0;
        AnimScript script;
        script.Op("sound", { 1 }).Op("wait", { c.frames }).Op("sound", { 2 }).Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_EQ(RunToEnd(), c.endsOn);
        EXPECT_EQ(sound_.FramesOf('p', 1), std::vector<u32>({ 1 }));
        EXPECT_EQ(sound_.FramesOf('p', 2), std::vector<u32>({ c.resumesOn }));
    }
}

TEST_F(MoveAnimScriptTest, LoopsRunTheirBodyTheCountOr256Times)
{
    // A count of 0 means 256 passes, not none. Each pass has a wait of 1, which costs three
    // frames, so 256 passes take about 770 frames and stay under RunToEnd's limit of 2000. Only
    // the first pair spells out its type; the list's element type is deduced from it.
    for (auto [count, plays] : { std::pair<u32, u32> { 3, 3 }, { 0, 256 }, { 1, 1 } }) {
        SCOPED_TRACE(count);
        sound_.calls.clear();
        AnimScript script;
        script.Op("loop", { count }).Op("sound", { 9 }).Op("wait", { 1 }).Op("loop_end").Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(sound_.FramesOf('p', 9).size(), plays);
    }
}

// Nested loops and calls use their stacks; returns pop the latest call.
TEST_F(MoveAnimScriptTest, CallsReturnAfterTheirOffsetWordAndAnEmptyReturnGoesOn)
{
    AnimScript script;
    // The opening return finds an empty stack and falls through to sound 1. The call plays 2 in
    // "sub", which calls "inner" for 4; the two returns then unwind to just after the first call's
    // offset word, where 3 plays. Resuming on the offset word itself would run it as an opcode.
    script.Op("return").Op("sound", { 1 })
        .Op("call").Offset("sub").Op("sound", { 3 })
        .Op("end")
        .Label("sub").Op("sound", { 2 }).Op("call").Offset("inner").Op("return")
        .Label("inner").Op("sound", { 4 }).Op("return");
    ASSERT_TRUE(Play(script));
    EXPECT_NE(RunToEnd(), 0u);
    std::vector<u32> order;
    // The order across different ids is what matters here, so the raw log is read; FramesOf would
    // filter it down to one id.
    for (const test::SoundCall &call : sound_.calls) {
        order.push_back(call.id);
    }
    EXPECT_EQ(order, std::vector<u32>({ 1, 2, 4, 3 }));
    EXPECT_EQ(Faults(MOVE_ANIM_FAULT_READ_PAST_END), 0u);
}

// Each branch target plays its own sound; the branch's choice is the
// sound heard.
class MoveAnimBranchTest : public MoveAnimFixture {
protected:
    // Runs the script out and returns the one sound it played. It uses EXPECT because gtest's
    // ASSERT macros need a void function, and returns 0 for an empty log so that a silent script
    // fails the comparison rather than reading past the vector.
    u32 Heard()
    {
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(sound_.calls.size(), 1u);
        return sound_.calls.empty() ? 0 : sound_.calls[0].id;
    }

    // Appends targets t0, t1 and so on, where target i plays sound 100 + i. Each closes with its
    // own end, so a branch cannot run on into the next target and play a second sound. The script
    // passed in must not fall off its last opcode, or it would run into t0.
    static AnimScript Targets(AnimScript script, u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            script.Label("t" + std::to_string(i)).Op("sound", { 100 + i }).Op("end");
        }
        return script;
    }
};

TEST_F(MoveAnimBranchTest, ConditionWordPicksTheFirstMaskItSharesABitWith)
{
    struct Case {
        u32 condition;
        u32 sound;
    };
    // A condition of 0 takes the first offset. Several bits may lead to one target: 0x3 sets bits
    // 0 and 1 and gives t1, while 0xc4 sets bits 2, 6 and 7 and gives t2.
    for (Case c : { Case { 0, 100 }, Case { 0x10, 103 }, Case { 0x100, 105 }, Case { 0x3, 101 }, Case { 0xc4, 102 } }) {
        SCOPED_TRACE(c.condition);
        sound_.calls.clear();
        params_.conditionWord = c.condition;
        AnimScript script;
        script.Op("branch_condition").Offset("t0").Offset("t1").Offset("t2").Offset("t3").Offset("t4").Offset("t5");
        ASSERT_TRUE(Play(Targets(script, 6)));
        EXPECT_EQ(Heard(), c.sound);
    }
}

TEST_F(MoveAnimBranchTest, SideBranchTakesTheSecondOffsetForTheOpponentsSide)
{
    struct Case {
        u32 which;
        u8 attackerType;
        u8 defenderType;
        u32 sound;
    };
    // The first operand chooses whose type is tested, 0 for the attacker and 1 for the defender.
    // Types 1 and 3 take the second offset, 0 and 2 the first. The 255 case shows that an odd
    // number alone is not enough for the second offset.
    for (Case c : { Case { 1, 2, 3, 101 }, Case { 0, 2, 3, 100 }, Case { 0, 1, 0, 101 }, Case { 1, 0, 255, 100 } }) {
        SCOPED_TRACE(c.sound);
        sound_.calls.clear();
        environment_.battlerTypes[0] = c.attackerType;
        environment_.battlerTypes[1] = c.defenderType;
        AnimScript script;
        script.Op("branch_side", { c.which }).Offset("t0").Offset("t1");
        ASSERT_TRUE(Play(Targets(script, 2)));
        EXPECT_EQ(Heard(), c.sound);
    }
}

// Opcodes 30 and 33 count their target from their own word, as the other
// branches do.
TEST_F(MoveAnimBranchTest, ArgumentAndFlagBranchesCountTheirTargetFromTheirOwnWord)
{
    struct Case {
        u32 arg;
        u8 flag;
        u32 sound;
    };
    for (Case c : { Case { 7, 0, 100 }, Case { 6, 0, 101 }, Case { 6, 1, 102 } }) {
        SCOPED_TRACE(c.sound);
        sound_.calls.clear();
        params_.flag = c.flag;
        AnimScript script;
        // The tests are chained: argument 4 equal to 7 goes to t0, otherwise a set flag goes to
        // t2, otherwise the jump goes to t1. With argument 6 and flag 1 the first branch is passed
        // over and sound 102 is heard.
        script.Op("set_arg", { 4, c.arg }).Op("branch_arg", { 4, 7 }).Offset("t0")
            .Op("branch_flag").Offset("t2").Op("jump").Offset("t1");
        ASSERT_TRUE(Play(Targets(script, 3)));
        EXPECT_EQ(Heard(), c.sound);
    }
}

TEST_F(MoveAnimBranchTest, VariantContestAndSameSideBranches)
{
    params_.variant = 5;
    AnimScript script;
    // With variant 5, the branch on 4 must fall through and the branch on 5 must be taken. Sound 1
    // would mean that neither was.
    script.Op("branch_variant", { 4 }).Offset("t3").Op("branch_variant", { 5 }).Offset("t1").Op("sound", { 1 }).Op("end");
    ASSERT_TRUE(Play(Targets(script, 4)));
    EXPECT_EQ(Heard(), 101u);

    sound_.calls.clear();
    AnimScript bit;
    bit.Op("branch_variant_bit").Offset("t0").Offset("t1");
    ASSERT_TRUE(Play(Targets(bit, 2)));
    EXPECT_EQ(Heard(), 101u);

    sound_.calls.clear();
    // SetUp gives the battlers types 0 and 1, which stand on opposite sides. Type 2 puts the
    // defender on the attacker's side, so the contest branch is passed over and the same-side
    // branch goes to t1.
    environment_.battlerTypes[1] = 2;
    AnimScript side;
    side.Op("branch_contest").Offset("t0").Op("branch_same_side").Offset("t1").Op("sound", { 1 }).Op("end");
    ASSERT_TRUE(Play(Targets(side, 2)));
    EXPECT_EQ(Heard(), 101u);
}

// Effect 1 holds for two frames; the end waits for it, then for a sound
// still playing at most 90 frames more.
TEST_F(MoveAnimScriptTest, EndWaitsForTasksThenForASoundAtMost90Frames)
{
    AnimScript script;
    script.Effect(1).Op("end");
    ASSERT_TRUE(Play(script));
    EXPECT_EQ(RunToEnd(), 4u);

    frame_ = 0;
    // The fake goes on reporting a playing sound and nothing here switches it off, so only the
    // limit can finish the script: 4 frames as before plus 90 makes 94.
    sound_.effectPlaying = true;
    ASSERT_TRUE(Play(script));
    EXPECT_EQ(RunToEnd(), 94u);
    EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
}

TEST_F(MoveAnimScriptTest, EffectOpcodeFillsItsCountOfArgumentsAndClearsTheRest)
{
    struct Case {
        std::vector<u32> words; // count, then the words
        std::vector<u32> args;
    };
    const std::vector<Case> cases = {
        { { 3, 1, 2, 3 }, { 1, 2, 3, 0, 0, 0, 0, 0, 0, 0 } },
        { { 0 }, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        // Twelve words: ten kept, two skipped, and the script goes on.
        { { 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
    };
    for (const Case &c : cases) {
        AnimScript script;
        // Argument 5 holds 77 beforehand, so the two short cases fail if the effect opcode leaves
        // the slots it did not fill untouched. Only the effect number is written here; the count
        // and its words follow from the case.
        script.Op("set_arg", { 5, 77 }).Op("effect", { 0 });
        for (u32 w : c.words) {
            script.Word(w);
        }
        script.Op("sound", { 1 }).Op("wait", { 5 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frame();
        // Read after a single frame, while the wait of 5 still keeps the script running. The sound
        // on the next line shows that surplus words 11 and 12 were stepped over and not run as
        // opcodes.
        EXPECT_EQ(std::vector<u32>(system_->args, system_->args + 10), c.args);
        EXPECT_EQ(sound_.FramesOf('p', 1).size(), 1u);
        EXPECT_NE(RunToEnd(), 0u);
        sound_.calls.clear();
    }
    // The log is not reset between these cases, so a total of 1 means that only the twelve-word
    // case was reported.
    EXPECT_EQ(Faults(MOVE_ANIM_FAULT_COUNT_TOO_LARGE), 1u);
}

// Faults end the script with the end's clean-up in the frame they happen.
TEST_F(MoveAnimScriptTest, ScriptFaultsEndTheScriptAndAreLogged)
{
    struct Case {
        const char *name;
        std::vector<u32> words;
        MoveAnimFault fault;
    };
    // Branch offsets count from their own word. In { 15, 2, 4 } that word has index 1, so the
    // target is 3, just past the last word: accepted as a target, then failing on the read. Offset
    // 3 gives 4 and is refused at once. For 0xFFFFFFFF, 1 plus the offset would wrap to 0 in 32
    // bits, yet it must count as outside. An offset of 1 leads to the next word, so the four calls
    // nest without returning and the fourth finds the stack full at three.
    const std::vector<Case> cases = {
        { "operand past the end", { 5, 1, 0 }, MOVE_ANIM_FAULT_READ_PAST_END },
        { "no end", { 5, 1 }, MOVE_ANIM_FAULT_READ_PAST_END },
        { "opcode 85", { 85, 4 }, MOVE_ANIM_FAULT_NO_HANDLER },
        { "opcode 1000", { 1000, 4 }, MOVE_ANIM_FAULT_NO_HANDLER },
        { "reserved 6", { 6, 4 }, MOVE_ANIM_FAULT_NO_HANDLER },
        { "reserved 55", { 55, 4 }, MOVE_ANIM_FAULT_NO_HANDLER },
        { "picture background without its follow word", { 31, 1 }, MOVE_ANIM_FAULT_READ_PAST_END },
        { "jump outside", { 15, 100, 4 }, MOVE_ANIM_FAULT_TARGET_OUTSIDE },
        { "jump to its own end", { 15, 2, 4 }, MOVE_ANIM_FAULT_READ_PAST_END },
        { "jump past its end", { 15, 3, 4 }, MOVE_ANIM_FAULT_TARGET_OUTSIDE },
        { "huge offset", { 10, 0xFFFFFFFF, 4 }, MOVE_ANIM_FAULT_TARGET_OUTSIDE },
        { "four calls", { 10, 1, 10, 1, 10, 1, 10, 1, 4 }, MOVE_ANIM_FAULT_CALL_STACK_FULL },
        { "four loops", { 2, 2, 2, 2, 2, 2, 2, 2, 4 }, MOVE_ANIM_FAULT_LOOP_STACK_FULL },
        // 256 x 256 x 256 passes with no wait would hold the frame.
        { "spinning", { 2, 0, 2, 0, 2, 0, 3, 3, 3, 4 }, MOVE_ANIM_FAULT_SPINNING },
        { "count runs off", { 45, 0, 0xFFFFFFFF, 1, 2 }, MOVE_ANIM_FAULT_READ_PAST_END },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        AnimScript script;
        for (u32 w : c.words) {
            script.Word(w);
        }
        ASSERT_TRUE(Play(script));
        // One frame has to be enough, for the spinning script too: a fault may not leave the
        // animation running into the next frame.
        Frame();
        EXPECT_FALSE(MoveAnim_IsRunning(system_));
        EXPECT_EQ(Faults(c.fault), 1u);
        EXPECT_EQ(MoveAnim_FreeScript(system_), 1);
    }
}

// Out-of-range operands are consumed and do nothing; the script goes on.
// With every family built, no id of either table is left without a creator.
TEST(MoveEffectTablesTest, EveryIdOfBothTablesHasItsCreator)
{
    // EXPECT lets the loop go on after a gap, so one run names every id that lacks a creator.
    for (u32 id = 0; id < MOVE_EFFECT_COUNT; id++) {
        EXPECT_NE(MoveEffect_GetCreator(id), nullptr) << "effect " << id;
    }
    for (u32 id = 0; id < MOVE_SPRITE_EFFECT_COUNT; id++) {
        EXPECT_NE(MoveSpriteEffect_GetCreator(id), nullptr) << "sprite effect " << id;
    }
}

// Each bad opcode is followed by a marker sound. Hearing it once, with no read past the end, shows
// that the opcode consumed exactly its own words, since a leftover word would be run as an opcode.
TEST_F(MoveAnimScriptTest, OperandsOutsideTheirRangesAreSkipped)
{
    struct Case {
        const char *name;
        AnimScript script;
        MoveAnimFault fault;
    };
    std::vector<Case> cases;
    cases.push_back({ "argument 10", AnimScript().Op("set_arg", { 10, 5 }), MOVE_ANIM_FAULT_BAD_SLOT });
    // The offset of 1 leads to the word after it, which is where the script goes on anyway.
    cases.push_back({ "branch on argument 12", AnimScript().Op("branch_arg", { 12, 0, 1 }), MOVE_ANIM_FAULT_BAD_SLOT });
    cases.push_back({ "effect 84", AnimScript().Effect(84, { 1 }), MOVE_ANIM_FAULT_BAD_EFFECT });
    // The operands are manager slot, effect number, six resource words, a count and then that many
    // arguments. The single argument 9 has to be consumed although the slot is refused.
    cases.push_back({ "manager slot 4",
        AnimScript().Op("sprite_effect", { 4, 0, 1, 2, 3, 4, 5, 6, 1, 9 }), MOVE_ANIM_FAULT_BAD_SLOT });
    cases.push_back({ "sprite effect 33",
        AnimScript().Op("sprite_effect", { 0, 33, 1, 2, 3, 4, 5, 6, 0 }), MOVE_ANIM_FAULT_BAD_EFFECT });
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        sound_.calls.clear();
        c.script.Op("sound", { 3 }).Op("end");
        ASSERT_TRUE(Play(c.script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(sound_.FramesOf('p', 3).size(), 1u);
        EXPECT_EQ(Faults(c.fault), 1u);
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_READ_PAST_END), 0u);
    }
    // The last script passes no arguments, so neither the 1 given to effect 84 nor the 9 of the
    // slot case may remain in argument 0.
    EXPECT_EQ(std::vector<u32>(system_->args, system_->args + 1), std::vector<u32>({ 0 }));
}

// Opcode 78 makes its sprite in the script's sprite manager and hands it
// to the sprite effect's creator; with none to take it (an effect not
// built yet, an id past 32) the sprite is deleted in the same frame. The
// manager is put in its slot as the sprite opcodes put theirs, and the
// end's clean-up frees it.
class MoveAnimSpriteEffectTest : public MoveAnimFixture {
protected:
    test::TrainerPictureScreen screen_;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        // The base SetUp comes before the screen and the picture because it resets the heaps the
        // screen allocates from and creates the data tree the picture is written into.
        MoveAnimFixture::SetUp();
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 2));
        environment_.spriteSystem = screen_.system;
        test::WriteTrainerPicture(60, 0, { { 0 } });
    }
    void TearDown() override
    {
        // Reverse of SetUp: the animation system was given a pointer to the screen's sprite
        // system, so it is deleted while that still exists.
        MoveAnimFixture::TearDown();
        screen_.Free();
    }

    // A manager with one picture's resources under the ids the script
    // names (each its word + 5000).
    SpriteManager *NewManager()
    {
        SpriteManager *manager = SpriteSystem_NewManager(screen_.system);
        SpriteSystem_InitSpriteList(screen_.system, manager, 4);
        // One resource for each of the first four types and none for the last two, which is why
        // the sprites below name SPRITE_RESOURCE_NONE for those. The cell bank and its animation
        // bank can share id 5003, as ids are looked up by type.
        const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };
        SpriteSystem_InitResources(screen_.system, manager, capacities);
        EXPECT_TRUE(SpriteSystem_LoadChars(screen_.system, manager, 60, 0, 0, 1, 5001));
        EXPECT_GE(SpriteSystem_LoadPalette(screen_.system, manager, 60, 1, 0, 1, 1, 5002), 0);
        EXPECT_TRUE(SpriteSystem_LoadCellBank(screen_.system, manager, 60, 2, 0, 5003));
        EXPECT_TRUE(SpriteSystem_LoadCellAnimBank(screen_.system, manager, 60, 3, 0, 5003));
        return manager;
    }
};

TEST_F(MoveAnimSpriteEffectTest, OpcodeSeventyEightDeletesItsSpriteWhenNoCreatorTakesIt)
{
    // The opcode adds 5000 to each resource word, so "none" is written 5000 too low and the
    // addition brings it back, wrapping in 32 bits if it has to.
    constexpr u32 kNone = static_cast<u32>(SPRITE_RESOURCE_NONE - 5000);
    struct Case {
        const char *name;
        u32 effect;
        MoveAnimFault fault;
    };
    const Case cases[] = {
        { "sprite effect 40", 40, MOVE_ANIM_FAULT_BAD_EFFECT },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        MoveAnim_ResetFaultLog();
        SpriteManager *manager = NewManager();
        AnimScript script;
        script.Op("sprite_effect", { 0, k.effect, 1, 2, 3, 3, kNone, kNone, 2, 7, 8 }).Op("wait", { 3 }).Op("end");
        ASSERT_TRUE(Play(script));
        // Filled before the first frame, in which the opcode looks for its manager in slot 0. From
        // here the system owns the manager and the script's end frees it, so the test must not.
        system_->spriteManagers[0] = manager;
        Frame();
        EXPECT_EQ(Faults(k.fault), 1u);
        // Checked while the wait of 3 holds off the end, which frees the manager and its list.
        EXPECT_EQ(manager->spriteList->taken, 0) << "deleted, nothing owning it";
        // The template the opcode kept makes a sprite: one was made and deleted.
        SpriteHandle *again = SpriteSystem_AddSprite(screen_.system, manager, &system_->lastTemplate);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(manager->spriteList->taken, 1);
        // This sprite belongs to the test and has to go before the script's end frees the manager
        // it was made in.
        SpriteHandle_Delete(again);
        // The arguments are filled even though no creator took the sprite.
        EXPECT_EQ(std::vector<u32>(system_->args, system_->args + 3), (std::vector<u32> { 7, 8, 0 }));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(system_->spriteManagers[0], nullptr) << "freed by the end";
    }
}

TEST_F(MoveAnimSpriteEffectTest, ASpritesPaletteNumberIsItsPlaceOnTheMainScreen)
{
    SpriteManager *manager = NewManager();
    SpriteHandleTemplate t {};
    t.priority = 100;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = 5001;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = 5002;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = 5003;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = 5003;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    SpriteHandle *sprite = SpriteSystem_AddSprite(screen_.system, manager, &t);
    ASSERT_NE(sprite, nullptr);
    const s32 expected = SpriteSystem_GetPaletteIndex(manager, 5002, SPRITE_SCREEN_MAIN);
    // Rules out a negative index first, so that the comparison below cannot pass on the -1 that a
    // null sprite gives.
    EXPECT_GE(expected, 0);
    EXPECT_EQ(MoveAnim_GetSpritePaletteIndex(sprite), expected);
    EXPECT_EQ(MoveAnim_GetSpritePaletteIndex(nullptr), -1);
    // This manager was never put in a slot, so the test frees it itself, after the sprite made in
    // it.
    SpriteHandle_Delete(sprite);
    SpriteSystem_FreeManager(screen_.system, manager);
}

TEST_F(MoveAnimScriptTest, DebugPauseHoldsTheScriptFrameAfterFrame)
{
    AnimScript script;
    script.Op("debug_pause").Op("end");
    ASSERT_TRUE(Play(script));
    // Ten frames is well beyond what a bare end needs. The script is still running when the test
    // finishes, and TearDown removes its task before deleting the system.
    for (u32 i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_TRUE(MoveAnim_IsRunning(system_));
}

} // namespace
