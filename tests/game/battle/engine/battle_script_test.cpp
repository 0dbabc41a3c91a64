/*
 * Builds small battle scripts word by word, runs them through the script engine and checks where
 * it goes and when it stops. A script is stored as a numbered archive member and loaded into the
 * context's word buffer; each execution call then runs commands from scriptPos until a return, an
 * error or its command limit stops it, and gives 1 once the script has ended. The tests read the
 * results straight from the fixture's shared system_ and c_. The last two go without scripts and
 * use the variable functions directly.
 */
#include "game/battle/engine/battle_script.h"

#include "script_fixture.h"
#include "support/assert_counter.h"

#include <cstring>

namespace {

using test::BattleScriptBuilder;
using test::Bytes;
using test::ScriptLog;

// UpdateVar's operation word: 7 stores the value, 8 adds it to what the variable already holds.
constexpr u32 kSet = 7;
constexpr u32 kAdd = 8;
constexpr u32 kEq = 0;
constexpr u32 kVarA = 23;
constexpr u32 kVarB = 29;
constexpr u32 kVarC = 56;

class BattleScriptTest : public test::ScriptFixture { };

TEST_F(BattleScriptTest, MembersLoadBelow1600BytesOnlyAndARefusalLeavesTheBufferAlone)
{
    test::AssertCounter asserts;
    // The sizes sit around the limit: 1,596 / 4 is exactly 399 words, 1,599 still gives 399, and
    // 1,600 would be the 400th word, which is refused.
    Sub(1, test::BattleScriptOfSize(1'596));
    Sub(2, test::BattleScriptOfSize(1'599));
    Sub(3, test::BattleScriptOfSize(1'600));
    WriteSubs();
    EXPECT_TRUE(BattleScript_Load(c_, 1, 1));
    EXPECT_EQ(c_->scriptWords, 399);
    EXPECT_TRUE(BattleScript_Load(c_, 1, 2)) << "1,599 bytes: 399 whole words and a partial one ignored";
    EXPECT_EQ(asserts.count(), 0);
    // Word 399 lies just past the longest script that loads, so only the refused member could
    // overwrite this marker.
    c_->scriptBuffer[399] = 0xABCD;
    EXPECT_FALSE(BattleScript_Load(c_, 1, 3));
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(c_->scriptMember, 2) << "the refused member never becomes the script";
    EXPECT_EQ(c_->scriptBuffer[399], 0xABCDu);
    EXPECT_TRUE(BattleScript_HasEnded(c_));
    EXPECT_EQ(BattleScript_Exec(&system_, c_), 1u) << "the script reports its end";
    EXPECT_TRUE(Logged("1600 bytes"));
}

TEST_F(BattleScriptTest, FourNestedCallsReturnToTheWordAfterEachCallAndAFifthReturnEnds)
{
    // Each level n calls n + 1, then adds 10^n to A once it is back.
    const u32 tens[] = { 1, 10, 100, 1'000, 10'000 };
    // Each level owns one decimal digit of A, so a level that is skipped or resumed twice shows up
    // in its digit: 10,000 + 1,000 + 100 + 10 from the members and 1 from the top script make
    // 11,111.
    for (u32 n = 1; n <= 4; n++) {
        BattleScriptBuilder script;
        if (n < 4) {
            script.Call(n + 1);
        }
        script.UpdateVar(kAdd, kVarA, tens[n]).Return();
        Sub(n, script);
    }
    BattleScriptBuilder top;
    top.Call(1).UpdateVar(kAdd, kVarA, tens[0]).Return();
    EXPECT_EQ(Run(top), 5u) << "each return ends its frame's run: four back, then the end";
    EXPECT_EQ(Var(kVarA), 11'110u + 1);
    EXPECT_EQ(c_->callDepth, 0);
    EXPECT_EQ(c_->scriptMember, 0) << "the outermost script, re-read from its archive";
}

TEST_F(BattleScriptTest, AFifthCallEndsTheScriptWithTheStackIntact)
{
    test::AssertCounter asserts;
    // The top script's call to member 1 is the first level, so member 4's call to member 5 is the
    // fifth and is refused. Members 5 and 6 still exist: if the call went through, member 5 would
    // come back from 6 and set A to 5.
    for (u32 n = 1; n <= 5; n++) {
        BattleScriptBuilder script;
        script.Call(n + 1).UpdateVar(kSet, kVarA, n).Return();
        Sub(n, script);
    }
    Sub(6, BattleScriptBuilder().Return());
    BattleScriptBuilder top;
    top.Call(1).Return();
    EXPECT_EQ(Run(top), 1u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_TRUE(Logged("a fifth nested call"));
    EXPECT_EQ(Var(kVarA), 0u) << "no caller runs on";
    // The last of the four slots holds member 3, saved when it called member 4. Its position is 2
    // because a call takes two words.
    EXPECT_EQ(c_->callMember[3], 3) << "the four saved callers were not written over";
    EXPECT_EQ(c_->callPos[3], 2);
    EXPECT_EQ(c_->scriptMember, 4);
}

// GoTo fills words 0 and 1, so its offset is added to 2. Offset 4 lands on word 6 and runs only
// the add, leaving 2; offset 9 gives word 11, one past the last word; offset -3 gives word -1.
TEST_F(BattleScriptTest, OffsetsCountFromTheCommandsEndAndStayInsideTheMember)
{
    struct Case {
        const char *name;
        s32 offset;
        u32 expectA;
        bool ends;
    };
    // The script: GoTo offset; A = 1; A += 2; Return. Words 0-1, 2-5, 6-9, 10.
    const Case cases[] = {
        { "offset 0 goes on", 0, 3, false },
        { "offset 4 skips one command", 4, 2, false },
        { "offset 8 lands on the return", 8, 0, false },
        { "offset 9 is the member's end", 9, 0, true },
        { "offset 10 is past it", 10, 0, true },
        { "offset -2 loops on itself", -2, 0, false },
        { "offset -3 is before the member", -3, 0, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScriptLog().clear();
        // A starts from 0 in each case, since skipping the first command leaves the add working on
        // whatever was there.
        BattleScript_WriteVar(&system_, c_, kVarA, 0);
        BattleScriptBuilder script;
        script.Op(test::kBtlGoTo, { static_cast<u32>(k.offset) })
            .UpdateVar(kSet, kVarA, 1)
            .UpdateVar(kAdd, kVarA, 2)
            .Return();
        // Run makes at most three calls here and gives one more than that limit when the script
        // has still not ended, hence the 4 for the loop.
        const u32 calls = Run(script, 3);
        EXPECT_EQ(Var(kVarA), k.expectA);
        if (k.offset == -2) {
            EXPECT_EQ(calls, 4u) << "a loop never ends, but each call yields";
            continue;
        }
        EXPECT_EQ(calls, 1u);
        // A return and a refused jump both end the script in the first call, so only the log tells
        // them apart.
        EXPECT_EQ(Logged("the script ends"), k.ends);
    }
}

TEST_F(BattleScriptTest, BadOpcodesTruncatedCommandsAndCommandsNotBuiltEndTheScript)
{
    struct Case {
        const char *name;
        std::vector<u32> words;
        const char *log;
        u8 outcome;
    };
    // UpdateVar is opcode 50 with three operands. Three words leave the last operand unread past
    // the end, while four make a whole command, so the failure comes only when the next opcode is
    // fetched at word 4.
    const Case cases[] = {
        { "opcode 223", { 223, 222 }, "opcode 223", 0 },
        { "opcode 0xFFFFFFFF", { 0xFFFF'FFFF }, "opcode 4294967295", 0 },
        { "a command cut short", { 50, 7, 23 }, "a read past the member", 0 },
        { "no return at the end", { 50, 7, 23, 5 }, "no return before the member's end", 0 },
        { "a command not built ends the battle won", { 81, 222 }, "command 81 is not built", 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScriptLog().clear();
        // Only the command that is not built sets the outcome, so it is zeroed to keep one case
        // from showing in the next.
        system_.outcome = 0;
        BattleScriptBuilder script;
        script.Words(k.words);
        EXPECT_EQ(Run(script), 1u);
        EXPECT_TRUE(Logged(k.log));
        EXPECT_EQ(system_.outcome, k.outcome);
        EXPECT_EQ(c_->callDepth, 0);
    }
}

TEST_F(BattleScriptTest, AReturnAtDepthZeroEndsTheScript)
{
    EXPECT_EQ(Run(BattleScriptBuilder().Return()), 1u);
    EXPECT_EQ(c_->scriptPos, 0) << "the return stays on itself";
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(BattleScriptTest, ALinkBattleRunsOneCommandPerCall)
{
    system_.battleType = BATTLE_BIT_LINK;
    BattleScriptBuilder script;
    script.UpdateVar(kAdd, kVarA, 1).UpdateVar(kAdd, kVarA, 1).UpdateVar(kAdd, kVarA, 1).Return();
    Sub(0, script);
    WriteSubs();
    // Loaded by hand instead of through Run, so that A can be checked between single calls.
    BattleScript_Load(c_, 1, 0);
    for (u32 n = 1; n <= 3; n++) {
        EXPECT_EQ(BattleScript_Exec(&system_, c_), 0u);
        EXPECT_EQ(Var(kVarA), n);
    }
    EXPECT_EQ(BattleScript_Exec(&system_, c_), 1u);
}

TEST_F(BattleScriptTest, OneCallRunsAtMostTheFrameBudget)
{
    BattleScriptBuilder script;
    // The loop is two commands long, so a call of 256 commands adds 128 times and two calls add
    // 256, which equals the budget itself.
    script.Label("loop").UpdateVar(kAdd, kVarA, 1).GoTo("loop");
    EXPECT_EQ(Run(script, 2), 3u);
    EXPECT_EQ(Var(kVarA), BATTLE_SCRIPT_FRAME_BUDGET) << "two calls of 256 commands, half of them adds";
    EXPECT_EQ(c_->scriptYield, 0) << "the stop bit is cleared for the next frame";
}

TEST_F(BattleScriptTest, VariablesAbove69ReadZeroAndWriteNothing)
{
    BattleContext before;
    // A copy of the whole context is compared, so a write that strays into an unrelated field is
    // caught as well.
    std::memcpy(&before, c_, sizeof before);
    for (u32 id : { 70u, 100u, 0xFFFF'FFFFu }) {
        BattleScript_WriteVar(&system_, c_, id, 0x1234);
        EXPECT_EQ(Var(id), 0u) << id;
    }
    EXPECT_EQ(std::memcmp(&before, c_, sizeof before), 0);
}

TEST_F(BattleScriptTest, VariablesNameTheirWordsAndPerBattlerWordsFollowTheBattlerWord)
{
    // Attacker and defender differ, so a word that follows the wrong one lands in the other index
    // and is noticed.
    c_->attacker = 1;
    c_->defender = 0;
    BattleScript_WriteVar(&system_, c_, 21, 0xFFFF'FF9C);
    EXPECT_EQ(c_->damageTaken[1], -100);
    BattleScript_WriteVar(&system_, c_, 11, 0x40);
    EXPECT_EQ(c_->sideConditions[1], 0x40u) << "the attacker's side";
    BattleScript_WriteVar(&system_, c_, 12, 0x8);
    EXPECT_EQ(c_->sideConditions[0], 0x8u);
    BattleScript_WriteVar(&system_, c_, 33, 0x105);
    EXPECT_EQ(system_.outcome, 5) << "the outcome is the word's low byte";
    BattleScript_WriteVar(&system_, c_, 41, 9);
    EXPECT_EQ(c_->moveStates[1].physicalAttackers, 9u);
    BattleScript_WriteVar(&system_, c_, 62, 4);
    EXPECT_EQ(system_.battlerCount, 2u) << "scripts only read the battler count";
    // With 255 in the attacker word the write of 5 is dropped. Variable 11 also reads 0, although
    // side 1 still holds the 0x40 stored above.
    c_->attacker = 255;
    BattleScript_WriteVar(&system_, c_, 21, 5);
    EXPECT_EQ(Var(21), 0u) << "no battler, no word";
    EXPECT_EQ(Var(11), 0u);
}

} // namespace
