// Commands 23-44: animations, the hit, HP, fainting, waits, sounds, the
// flow commands, the critical roll, experience and replacements.
#include "game/battle/engine/battle_script_commands.h"

#include "command_fixture.h"
#include "game/battle/engine/battle_end.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "support/battle_script_builder.h"
#include "support/input_registers.h"

namespace {

using test::BattleScriptBuilder;
using Pairs = std::vector<std::pair<u32, u32>>;

// Script variable that the test scripts write and Var reads back to show which path ran. Where one
// marker is not enough, the scripts use variable 29 as the second.
constexpr u32 kVarScratch = 23;

class BattleScriptHitTest : public test::CommandFixture {
protected:
    // Null until AnimationsOff makes the record. The fixture owns it, and system_.options merely
    // borrows the pointer.
    Options *options_ = nullptr;

    // Frees the options before the base fixture is taken down, and does nothing for tests that
    // never turned animations off.
    void TearDown() override
    {
        if (options_ != nullptr) {
            Heap_Free(options_);
        }
        test::CommandFixture::TearDown();
    }
    // Turns the battle scene option to 1, the value the animation command treats as off. Call it
    // at most once in a test: a second call would replace the pointer that TearDown frees.
    void AnimationsOff()
    {
        options_ = Options_New(HEAP_ID_APPLICATION);
        Options_SetBattleScene(options_, 1);
        system_.options = options_;
    }
};

// Subroutine 291 adds 1 to the scratch variable each time it runs, so the variable counts the
// calls across all three scripts: 0 with animations on, then 2 from move 144, then 3 after move
// 33.
TEST_F(BattleScriptHitTest, AMovesAnimationPlaysOnceUntilTheNextMoveScript)
{
    Sub(291, BattleScriptBuilder().UpdateVar(8, kVarScratch, 1).Return());
    c_->attacker = 0;
    c_->defender = 1;
    // currentMove and msgMove differ on purpose: the 33 found in the payload shows that operand 0
    // takes the move from currentMove.
    c_->currentMove = 33;
    c_->msgMove = 44;
    Run(BattleScriptBuilder().Op(test::kBtlPlayMoveAnimation, { 0 }).Op(test::kBtlPlayMoveAnimation, { 255 }).Return());
    std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "bit 0x4000 holds the second back";
    EXPECT_EQ(sent[0].command, 22u);
    EXPECT_EQ(sent[0].Field(2, 2), 33u);
    EXPECT_EQ(sent[0].Field(20, 2), 0u) << "from the attacker";
    EXPECT_EQ(sent[0].Field(22, 2), 1u) << "onto the defender";
    EXPECT_EQ(Var(kVarScratch), 0u) << "animations on: no subroutine 291";

    AnimationsOff();
    // The first script left bit 0x4000 set. Without this reset the bit could hold the next
    // animation back, and the test would no longer be about the option.
    c_->battleFlags = 0;
    c_->currentMove = 144;
    Run(BattleScriptBuilder().Op(test::kBtlPlayMoveAnimation, { 0 }).Op(test::kBtlPlayMoveAnimation, { 0 }).Return());
    EXPECT_EQ(Sent().size(), 2u) << "move 144 plays even when animations are off, every time";
    EXPECT_EQ(Var(kVarScratch), 2u) << "and then still calls 291";
    // An ordinary move with animations off sends nothing to the battler but still calls 291, which
    // takes the count from 2 to 3.
    c_->currentMove = 33;
    c_->battleFlags = 0;
    Run(BattleScriptBuilder().Op(test::kBtlPlayMoveAnimation, { 0 }).Return());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Var(kVarScratch), 3u);
}

TEST_F(BattleScriptHitTest, TheAnimationBetweenTwoBattlersGoesToTheFirst)
{
    Double();
    c_->currentMove = 33;
    c_->msgBattler = 3;
    c_->attacker = 0;
    // Word 21 resolves to msgBattler, 3 here, and word 1 to the attacker, 0. The command is sent
    // to the battler the animation starts from, not to the attacker.
    Run(BattleScriptBuilder().Op(test::kBtlPlayMoveAnimationBetween, { 0, 21, 1 }).Return());
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].battler, 3u);
    EXPECT_EQ(sent[0].Field(20, 2), 3u);
    EXPECT_EQ(sent[0].Field(22, 2), 0u);
}

// Each case runs the HP change and the gauge update in one script, because the second command
// reports the change the first one worked on. A loss past the HP, 20 - 37, leaves 0 HP and an
// applied change of -20, while a heal of 500 from 90 stops at 100 HP but keeps 500 as the applied
// change.
TEST_F(BattleScriptHitTest, AnHpChangeIsClampedAndItsLossCounted)
{
    struct Case {
        const char *name;
        s32 hp;
        s32 change;
        s32 after;
        s32 applied;
        u32 taken;
    };
    const Case cases[] = {
        { "a hit", 100, -37, 63, -37, 37 },
        { "a loss past the HP", 20, -37, 0, -20, 20 },
        { "a heal past the maximum", 90, 500, 100, 500, 0 },
        { "nothing", 50, 0, 50, 0, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(1).hp = k.hp;
        // The loss is a running total, so it starts from 0 in each case; otherwise the 37 of the
        // first case would show up in the second.
        c_->hpLostTotal[1] = 0;
        c_->hpChange = k.change;
        c_->defender = 1;
        Run(BattleScriptBuilder().Op(test::kBtlApplyHpChange, { 2 }).Op(test::kBtlUpdateHealthGauge, { 2 }).Return());
        EXPECT_EQ(B(1).hp, k.after);
        EXPECT_EQ(c_->hpChangeApplied, k.applied);
        // Value 7 gives the lost HP as a positive number, trimmed to what the battler had. Healing
        // adds nothing to it.
        EXPECT_EQ(BattleContext_GetValue(&system_, c_, 7, 1), k.taken);
        const std::vector<test::SentCommand> sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].command, 39u) << "written back to the party";
        EXPECT_EQ(sent[0].Field(2, 2), static_cast<u32>(k.after));
        EXPECT_EQ(sent[1].command, 24u);
        EXPECT_EQ(sent[1].Field(2, 2), static_cast<u32>(k.after));
        // The gauge gets the requested change, not the trimmed one: with 20 HP and a change of -37
        // it is sent -37 along with the final HP of 0.
        EXPECT_EQ(static_cast<s32>(sent[1].Field(8, 4)), k.change);
    }
}

// Follows the two steps of a faint. The check records the battler and raises bit 25 of
// battleFlags; the faint command consumes that bit, raises bit 29 of battleFlags2 and clears the
// battler's action and stat stages.
TEST_F(BattleScriptHitTest, AFaintIsCheckedThenPlayed)
{
    c_->defender = 1;
    // Step 13 and a stat stage of 9 differ from what a faint leaves behind, so the reset to
    // BATTLE_ACTION_NONE and to 6 can be seen further down.
    c_->actions[1].handlerStep = 13;
    B(1).hp = 1;
    B(1).statStages[1] = 9;
    Run(BattleScriptBuilder().Op(test::kBtlCheckFaint, { 2 }).Return());
    EXPECT_EQ(c_->battleFlags & (1u << 25), 0u) << "HP above 0: nothing";
    EXPECT_EQ(c_->faintCount[1], 0u);
    B(1).hp = 0;
    Run(BattleScriptBuilder().Op(test::kBtlCheckFaint, { 2 }).Return());
    EXPECT_EQ(c_->faintingBattler, 1);
    EXPECT_NE(c_->battleFlags & (1u << 25), 0u);
    EXPECT_EQ(BattleContext_GetValue(&system_, c_, 6, 1), 1u) << "its faint count";
    Run(BattleScriptBuilder().Op(test::kBtlFaintCreature).Return());
    EXPECT_EQ(c_->battleFlags & (1u << 25), 0u);
    EXPECT_NE(c_->battleFlags2 & (1u << 29), 0u) << "its replacement is due";
    EXPECT_EQ(c_->actions[1].handlerStep, static_cast<s32>(BATTLE_ACTION_NONE));
    EXPECT_EQ(B(1).statStages[1], 6) << "reset";
    EXPECT_EQ(SentPairs(), (Pairs { { 1, 26 } }));

    c_->faintingBattler = BATTLE_NO_BATTLER;
    Run(BattleScriptBuilder().Op(test::kBtlFaintCreature).Return());
    EXPECT_TRUE(Sent().empty()) << "no fainting battler, nothing";
}

// The expected calls are the waiting calls plus one that ends the wait and one for the return. Ten
// frames give 10 + 2 = 12, a link battle counting by two gives 5 + 2 = 7, and a key press leaves
// just the 2.
TEST_F(BattleScriptHitTest, AWaitCountsFramesAndAKeyEndsItOutsideALink)
{
    struct Case {
        const char *name;
        u32 type;
        bool press;
        u32 calls;
    };
    const Case cases[] = {
        // The call that ends the wait stops too; the return takes one more.
        { "ten frames", 0, false, 12 },
        { "a link battle counts two a frame", BATTLE_BIT_LINK, false, 7 },
        { "a key ends it at once", 0, true, 2 },
        { "a key never shortens a link battle's", BATTLE_BIT_LINK, true, 7 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_.battleType = k.type;
        c_->scriptWaitFrames = 0;
        // An update with nothing held comes first, so that the button pressed afterwards is a new
        // press and not one still held from the case before.
        test::HoldButtons({});
        Input_Update();
        if (k.press) {
            test::HoldButtons({ SIM_BUTTON_A });
            Input_Update();
        }
        EXPECT_EQ(Run(BattleScriptBuilder().Op(test::kBtlWait, { 10 }).Return()), k.calls);
        // The counter has to be back at 0 when the wait ends, or the next wait would start part of
        // the way through.
        EXPECT_EQ(c_->scriptWaitFrames, 0);
    }
    // Releases the button again so that no later test starts with it held.
    test::HoldButtons({});
    Input_Update();
}

// Sends the same pairs through both test commands, which must agree. Condition 2 is a signed
// comparison: -1 is above -2. Condition 4 jumps when a bit is shared (6 & 2 = 2, but 4 & 2 = 0), 5
// when none is, and 6 when x has all the bits of v (7 & 6 = 6, but 5 & 6 = 4). Numbers 7 and 200
// jump as well, here with 0 against 1.
TEST_F(BattleScriptHitTest, ConditionsOfTheTestCommands)
{
    struct Case {
        u32 condition;
        s32 x;
        s32 v;
        bool jumps;
    };
    const Case cases[] = {
        { 0, 5, 5, true }, { 0, 5, 6, false }, { 1, 5, 6, true }, { 2, -1, -2, true }, { 2, -2, -1, false },
        { 3, 5, 5, true }, { 3, 6, 5, false }, { 4, 6, 2, true }, { 4, 4, 2, false }, { 5, 4, 2, true },
        { 6, 7, 6, true }, { 6, 5, 6, false }, { 7, 0, 1, true }, { 200, 0, 1, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << k.condition << " x " << k.x << " v " << k.v);
        BattleScriptBuilder var;
        // Both paths write variable 29, 0 when the script goes on and 1 at the label, so a value
        // left by the previous case cannot pass for a result.
        var.UpdateVar(7, kVarScratch, static_cast<u32>(k.x))
            .Op(test::kBtlIfVar, { k.condition, kVarScratch, static_cast<u32>(k.v), "yes" })
            .UpdateVar(7, 29, 0)
            .Return()
            .Label("yes")
            .UpdateVar(7, 29, 1)
            .Return();
        Run(var);
        EXPECT_EQ(Var(29), k.jumps ? 1u : 0u) << "variable";
        // The attacker's HP merely carries x here, negative numbers included; the command reads it
        // back as value 47 of battler word 1.
        B(0).hp = k.x;
        c_->attacker = 0;
        BattleScriptBuilder value;
        value.Op(test::kBtlIfBattlerValue, { k.condition, 1, 47, static_cast<u32>(k.v), "yes" })
            .UpdateVar(7, 29, 0)
            .Return()
            .Label("yes")
            .UpdateVar(7, 29, 1)
            .Return();
        Run(value);
        EXPECT_EQ(Var(29), k.jumps ? 1u : 0u) << "battler value";
    }
}

TEST_F(BattleScriptHitTest, JumpsToScriptsOfTheirArchives)
{
    Sub(12, BattleScriptBuilder().UpdateVar(7, kVarScratch, 12).Return());
    // The effect number, 3, differs from the move number, 33, so the test can tell that the effect
    // script is chosen through the move's data and not by the move itself.
    SetMove(33, { .effect = 3 });
    c_->currentMove = 33;
    test::WriteBattleScripts(BATTLE_SCRIPT_EFFECT_ARCHIVE, { { 3, BattleScriptBuilder().UpdateVar(7, 29, 3).Return().Build() } });
    // Neither outer script has a return of its own: these commands jump and do not come back, so
    // the script they reach has to end the run.
    Run(BattleScriptBuilder().Op(test::kBtlJumpToSubscript, { 12 }));
    EXPECT_EQ(Var(kVarScratch), 12u);
    Run(BattleScriptBuilder().Op(test::kBtlJumpToEffectScript));
    EXPECT_EQ(Var(29), 3u) << "the effect of the current move";
}

// Operand 0 lets the command pick a target, and operand 1 keeps the defender as it is. A kept
// defender that names no battler leads to subroutine 281 and return step 38 instead of the move's
// script.
TEST_F(BattleScriptHitTest, AMoveScriptWithoutATargetGoesToSubScript281AndStep38)
{
    Sub(281, BattleScriptBuilder().UpdateVar(7, kVarScratch, 281).Return());
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, { { 50, BattleScriptBuilder().UpdateVar(7, 29, 50).Return().Build() } });
    c_->attacker = 0;
    c_->msgMove = 50;
    // Both bits are set beforehand so that their clearing shows. Bit 0x4000 is the one that holds
    // back a second animation, so the called move can play its own.
    c_->battleFlags = 0x4001;
    // Any step other than 38 would serve: it must survive the run that finds a target and change
    // in the one that does not.
    c_->returnStep = 33;
    Run(BattleScriptBuilder().Op(test::kBtlJumpToMoveScript, { 0 }));
    EXPECT_EQ(Var(29), 50u) << "the first living foe";
    EXPECT_EQ(c_->defender, 1);
    EXPECT_EQ(c_->actions[0].target, 1);
    EXPECT_EQ(c_->currentMove, 50);
    EXPECT_EQ(c_->battleFlags & 0x4001, 0u);
    EXPECT_EQ(c_->returnStep, 33);

    c_->defender = BATTLE_NO_BATTLER;
    Run(BattleScriptBuilder().Op(test::kBtlJumpToMoveScript, { 1 }));
    EXPECT_EQ(Var(kVarScratch), 281u) << "kept: no target";
    EXPECT_EQ(c_->returnStep, 38);
}

TEST_F(BattleScriptHitTest, TheCriticalRollDrawsOnceAndDemoBattlesNeverRollOne)
{
    c_->attacker = 0;
    c_->defender = 1;
    // SeedWhere finds a state whose next draw meets the condition, here a multiple of 16, which is
    // a critical hit. NextState is the state after one draw, so comparing with it shows that the
    // roll takes a single number.
    system_.randomState = SeedWhere([](u16 r) { return r % 16 == 0; });
    const u32 next = NextState(system_.randomState);
    Run(BattleScriptBuilder().Op(test::kBtlCalcCriticalHit).Return());
    EXPECT_EQ(c_->critMultiplier, 2);
    EXPECT_EQ(system_.randomState, next) << "one number drawn";
    // Covers the two ways a battle counts as a demo: flags 0 sets the battle type bit, and flags 1
    // sets the record flag with a plain battle type. Both start from a winning seed, so the
    // multiplier of 1 comes from the battle and not from the roll.
    for (u32 flags : { 0u, 1u }) {
        system_.battleType = flags == 0 ? static_cast<u32>(BATTLE_BIT_DEMO) : 0u;
        system_.recordFlags = flags;
        system_.randomState = SeedWhere([](u16 r) { return r % 16 == 0; });
        Run(BattleScriptBuilder().Op(test::kBtlCalcCriticalHit).Return());
        EXPECT_EQ(c_->critMultiplier, 1);
    }
}

TEST_F(BattleScriptHitTest, ExperienceIsSharedAmongThoseWhoFought)
{
    // Slot 2 has 0 HP. That makes mask 0x5 name two creatures but count one, while mask 0x3 counts
    // two.
    GiveParty(0, { 20, 20, 0, 20 });
    system_.battleType = BATTLE_BIT_TRAINER;
    c_->faintingBattler = 1;
    B(1).species = 1;
    struct Case {
        const char *name;
        u32 mask;
        s32 perParticipant;
        bool jumps;
    };
    // The product is divided by 7 and cut to 16 bits before it is shared out, so the halving for
    // two fighters works on an already rounded number. A share is never below 1.
    const u32 e = static_cast<u16>(50 * Species_GetValue(1, SPECIES_VALUE_EXP_YIELD) / 7);
    const Case cases[] = {
        { "two who fought", 0x3, static_cast<s32>(std::max(e / 2, 1u)), false },
        { "a fainted one does not count", 0x5, static_cast<s32>(std::max(e, 1u)), false },
        { "nobody in the mask: unchanged", 0x0, -5, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->expParticipants[0] = k.mask;
        // A share is at least 1, so a -5 that is still there afterwards proves that the command
        // wrote nothing.
        c_->expPerParticipant = -5;
        c_->expPerHolder = -5;
        Run(BattleScriptBuilder().Op(test::kBtlCalcExpShares, { "skip" }).UpdateVar(7, 29, 0).Return().Label("skip").UpdateVar(7, 29, 1).Return());
        EXPECT_EQ(c_->expPerParticipant, k.perParticipant);
        EXPECT_EQ(Var(29), 0u) << "continues after the offset";
    }
    c_->faintingBattler = 0;
    c_->expPerParticipant = -5;
    Run(BattleScriptBuilder().Op(test::kBtlCalcExpShares, { "skip" }).UpdateVar(7, 29, 0).Return().Label("skip").UpdateVar(7, 29, 1).Return());
    EXPECT_EQ(Var(29), 1u) << "a near-side faint gives nothing";
    EXPECT_EQ(c_->expPerParticipant, -5);
}

// The second argument of Run limits the calls, which leaves the script standing at the wait. Exec
// then resumes it and answers one more than its own limit if the script has not ended: 4 for a
// limit of 3.
TEST_F(BattleScriptHitTest, TheExperienceTaskWithNobodyToServeEndsInItsFirstFrame)
{
    Run(BattleScriptBuilder().Op(test::kBtlStartExpTask).Op(test::kBtlWaitExpTask).Return(), 1);
    EXPECT_EQ(c_->runningTask, nullptr) << "no heap 5: no task, no experience";
    EXPECT_TRUE(Logged("no room for the experience task"));
    EXPECT_EQ(Exec(3), 1u) << "the wait passed at once";

    // Creates the heap whose absence made the first start fail, so that the same script now gets
    // its task.
    ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x1000), 0u);
    Run(BattleScriptBuilder().Op(test::kBtlStartExpTask).Op(test::kBtlWaitExpTask).Return(), 1);
    ASSERT_NE(c_->runningTask, nullptr);
    EXPECT_EQ(Exec(3), 4u) << "the wait holds while the task runs";
    // Runs the task list once by hand, as a frame would. With nobody to serve, the task ends
    // itself and clears runningTask, which is what the waiting command looks at.
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(c_->runningTask, nullptr);
    EXPECT_EQ(Exec(3), 2u) << "then the wait ends";

    // A battle that ends before its task ran stops it and frees its record.
    const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    Run(BattleScriptBuilder().Op(test::kBtlStartExpTask).Op(test::kBtlStartExpTask).Return(), 1);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks + 1) << "a second start ends the first";
    BattleScript_EndRunningTask(c_);
    EXPECT_EQ(c_->runningTask, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);
    // The heap goes last, after the running task has been ended and its record freed.
    Heap_Destroy(BATTLE_HEAP);
}

TEST_F(BattleScriptHitTest, TheIgnoredCommandTakesTwoWords)
{
    // If the command took just its own word, 0xDEAD would be read as the next command and the
    // variable would never become 9.
    Run(BattleScriptBuilder().Op(test::kBtlIgnore, { 0xDEAD }).UpdateVar(7, kVarScratch, 9).Return());
    EXPECT_EQ(Var(kVarScratch), 9u);
    EXPECT_FALSE(Logged("the script ends"));
}

TEST_F(BattleScriptHitTest, SoundsAndTheFadeGoToTheirBattlers)
{
    c_->defender = 1;
    // Battler word 2 stands for the defender, so the sound goes to battler 1. The fade names no
    // battler and is sent to battler 0.
    Run(BattleScriptBuilder().Op(test::kBtlPlaySound, { 2, 1796 }).Op(test::kBtlFadeOutBattle).Op(test::kBtlFlickerBattler, { 2 }).Return());
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].battler, 1u);
    EXPECT_EQ(sent[0].command, 27u);
    EXPECT_EQ(sent[0].Field(2, 2), 1796u);
    EXPECT_EQ(sent[1].battler, 0u);
    EXPECT_EQ(sent[1].command, 28u);
    EXPECT_EQ(sent[2].command, 23u);
    EXPECT_EQ(sent[2].payload.size(), 4u);
}

// A reply is a party slot plus one, and 0 means no reply yet. Reply 1 is slot 0, which has no HP,
// and reply 7 is slot 6, past a party of three; both are refused. Reply 3 is slot 2 and is
// accepted.
TEST_F(BattleScriptHitTest, ReplacementsAreAskedForAndAReplyThatCannotComeInIsRefused)
{
    GiveParty(0, { 0, 20, 20 });
    GiveParty(1, { 20 });
    B(0).hp = 0;
    c_->partySlot[0] = 0;
    c_->battlerTurnFlags[0] = 1;
    Run(BattleScriptBuilder().Op(test::kBtlRequestReplacements).Return());
    EXPECT_EQ(SentPairs(), (Pairs { { 0, 18 } })) << "the other gets the waiting icon, sent only when recorded";
    EXPECT_EQ(c_->switchingBattler, 0);

    BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
    Sub(0, BattleScriptBuilder().Op(test::kBtlWaitReplacements).Return());
    WriteSubs();
    // Loaded directly and not through Run, so that the one waiting script stays in place and each
    // Exec resumes it with the next reply.
    BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
    EXPECT_EQ(Exec(2), 3u) << "no reply yet";
    struct Reply {
        u8 value;
        bool accepted;
    };
    for (Reply r : { Reply { 1, false }, Reply { 7, false }, Reply { 3, true } }) {
        SCOPED_TRACE(static_cast<int>(r.value));
        // Empties the list of sent commands, so that the check after a refusal sees just the
        // request that this refusal caused.
        Sent();
        c_->replyArea[0][0] = r.value;
        const u32 calls = Exec(2);
        if (r.accepted) {
            EXPECT_EQ(calls, 2u);
            EXPECT_EQ(c_->pendingSlot[0], 2u);
            EXPECT_EQ(c_->battleFlags2 & (0xFu << 24), 0u);
        } else {
            EXPECT_EQ(calls, 3u) << "refused: still waiting";
            EXPECT_EQ(SentPairs(), (Pairs { { 0, 18 } })) << "asked again, the reply cleared";
            EXPECT_EQ(c_->replyArea[0][0], 0u);
        }
    }
}

} // namespace
