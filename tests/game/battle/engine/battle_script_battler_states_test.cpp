// Commands 64, 65, 98, 100, 103, 106, 112, 126, 130, 134, 139, 156, 157,
// 164 and 209: locks, the party cure, protection, transformation, the
// faint countdown and the per-turn battler states.
#include "game/battle/engine/battle_script_stat_commands.h"

#include "command_fixture.h"
#include "game/battle/battle_context.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"

#include <cstring>
#include <vector>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kLockIntoMove = 64;
constexpr u32 kUnlockMove = 65;
constexpr u32 kCurePartyStatus = 98;
constexpr u32 kTryProtect = 100;
constexpr u32 kTransformIntoTarget = 103;
constexpr u32 kStartFaintCountdown = 106;
constexpr u32 kTryInfatuate = 112;
constexpr u32 kTryHelpPartner = 126;
constexpr u32 kSetReflectMoveFlag = 130;
constexpr u32 kTryMakeDrowsy = 134;
constexpr u32 kSetStealMoveFlag = 139;
constexpr u32 kJumpIfTargetNotProtected = 156;
constexpr u32 kJumpIfCannotShiftStatus = 157;
constexpr u32 kRequestTurnOrderUpdate = 164;
constexpr u32 kJumpIfStatusStays = 209;
// Operation 7 of UpdateVar stores the operand itself, so the marker below ends at exactly 1
// whatever it held before.
constexpr u32 kSet = 7;
// A script variable used as a marker: Branches clears it, and the script sets it on the path
// behind the label.
constexpr u32 kVarWhere = 23;

constexpr u32 kMoveProtect = 182;
constexpr u32 kEffectProtect = 111;
constexpr u32 kEffectEndure = 116;

// Puts one command at a time through a tiny script and gives the tests two views of it: the jump
// it took or did not take, and the battler records and battle context it left behind. Battlers are
// numbered 0 to 3, with 0 attacking 1, and 2 being the partner of 0 in a double battle.
class BattleScriptBattlerStatesTest : public test::CommandFixture {
protected:
    // The base set-up goes first, so nothing it does to the context can undo these three values.
    // An actingCount of 2 matters: with 1 the attacker counts as last to act, and protection,
    // reflection and stealing take their failure jump.
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        c_->actingCount = 2;
    }

    // Tells whether the command jumped to "yes". Falling through meets the first Return with the
    // marker still 0, while the jump lands behind it and sets the marker to 1. The default operand
    // suits commands whose sole operand is the label; one that also takes a battler selector needs
    // the full list, such as { 1, "yes" }.
    bool Branches(u32 opcode, std::initializer_list<test::BattleArg> operands = { "yes" })
    {
        // Without this reset, a jump taken by an earlier call in the same test would still read as
        // 1.
        BattleScript_WriteVar(&system_, c_, kVarWhere, 0);
        BattleScriptBuilder script;
        script.Op(opcode, operands).Return().Label("yes").UpdateVar(kSet, kVarWhere, 1).Return();
        Run(script);
        return Var(kVarWhere) == 1;
    }
    // For commands judged by their effects alone: the script has no label and the result of a jump
    // would go unseen.
    void RunOne(u32 opcode, std::initializer_list<test::BattleArg> operands = {})
    {
        Run(BattleScriptBuilder().Op(opcode, operands).Return());
    }
    u32 Counter(u32 battler, u32 id) { return BattlerRecord_GetCounter(&B(battler), id); }
};

TEST_F(BattleScriptBattlerStatesTest, LockingAndUnlockingAMove)
{
    c_->currentMove = 205;
    // The operand is a selector, not a battler number: 2 picks the defender, so the lock shows up
    // in battler 1.
    RunOne(kLockIntoMove, { 2 });
    EXPECT_EQ(B(1).volatileStatus, 1u << 12);
    EXPECT_EQ(c_->lockedMove[1], 205u);

    BattlerRecord &r = B(1);
    // Each word mixes bits that must go with neighbours that must stay. Here bits 8, 9 and 12 are
    // cleared and bits 0 and 21 survive. In counterWordA the six bits 15 to 20 go, and bit 21
    // directly above them would expose a mask that is one bit too wide.
    r.volatileStatus = 0x3u << 8 | 1u << 12 | 1u << 0 | 1u << 21;
    r.battlerEffectFlags = 1u << 6 | 1u << 7 | 1u << 18 | 1u << 29 | 1u << 5;
    r.counterWordA = 0x3Fu << 15 | 0x7u | 1u << 21;
    RunOne(kUnlockMove, { 2 });
    EXPECT_EQ(r.volatileStatus, 1u << 0 | 1u << 21);
    EXPECT_EQ(r.battlerEffectFlags, 1u << 5);
    EXPECT_EQ(r.counterWordA, 0x7u | 1u << 21) << "only the rolling and repeated-use counters go";

    test::AssertCounter asserts;
    c_->msgBattler = 255;
    // Selector 21 takes the battler from msgBattler, and 255 is no battler, so the command must
    // stop at one assert instead of indexing a record with it.
    RunOne(kLockIntoMove, { 21 });
    EXPECT_EQ(asserts.count(), 1) << "a selector naming no battler does nothing";
}

TEST_F(BattleScriptBattlerStatesTest, ThePartyCureFollowsTheMoveTheBattleAndAbility43)
{
    // One row is a whole battle layout with the expected outcome. The last two fields are what the
    // command leaves in the context; an msgBattler of 9 means that it was not written.
    struct Case {
        const char *name;
        bool isDouble;
        u32 move;
        u8 attackerAbility;
        u8 partnerAbility;
        bool partnerAbsent;
        bool attackerCured;
        bool partnerCured;
        u32 scratch;
        s32 msgBattler;
    };
    // In scratchValue the single battles start from 8 even when the cure works. An attacker
    // blocked by its ability adds 5, giving 13. In a double battle a blocked partner gives 10, and
    // both blocked give 10 + 5 = 15. Move 33 cures regardless of ability 43, so its rows show no
    // block.
    const Case cases[] = {
        { "single, move 215", false, 215, 0, 0, false, true, false, 8, 9 },
        { "single, move 215, ability 43", false, 215, 43, 0, false, false, false, 13, 9 },
        { "single, another move", false, 33, 43, 0, false, true, false, 8, 9 },
        { "double, move 215, partner of ability 43", true, 215, 0, 43, false, true, false, 10, 2 },
        { "double, move 215, both of ability 43", true, 215, 43, 43, false, false, false, 15, 2 },
        { "double, move 215, ability 104 ignores the partner's", true, 215, 104, 43, false, true, true, 0, 9 },
        { "double, move 215, partner gone", true, 215, 0, 0, true, true, false, 0, 9 },
        { "double, another move", true, 33, 0, 43, false, true, true, 0, 9 },
        { "double, another move, partner gone", true, 33, 0, 0, true, true, false, 0, 9 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The layout is chosen before the battlers are written, so whatever the helper sets cannot
        // overwrite the values of the row.
        if (k.isDouble) {
            Double();
        } else {
            Single();
        }
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Bit 27 belongs to the cure and bit 1 does not: a cured battler ends with status 0
            // and a volatileStatus of exactly 1 << 1. All battlers are refilled because the rows
            // share one battle and the previous row may have cured some of them.
            B(b).status = 0x40;
            B(b).volatileStatus = 1u << 27 | 1u << 1;
        }
        B(0).ability = k.attackerAbility;
        B(2).ability = k.partnerAbility;
        c_->absentMask = k.partnerAbsent ? 1u << 2 : 0;
        c_->currentMove = static_cast<s32>(k.move);
        // Values the command would not write itself, so a field left alone can be told from one
        // that was set.
        c_->msgBattler = 9;
        c_->msgMove = 0;
        c_->scratchValue = 77;
        RunOne(kCurePartyStatus);
        EXPECT_EQ(B(0).status == 0 && B(0).volatileStatus == (1u << 1), k.attackerCured);
        EXPECT_EQ(B(2).status == 0 && B(2).volatileStatus == (1u << 1), k.partnerCured);
        EXPECT_EQ(B(1).status, 0x40u) << "the foe is never cured";
        EXPECT_EQ(c_->scratchValue, k.scratch);
        EXPECT_EQ(c_->msgBattler, k.msgBattler);
        // The move is recorded for 215 even in rows where nobody is blocked; for another move the
        // 0 from above stays.
        EXPECT_EQ(c_->msgMove, k.move == 215 ? 215 : 0);
        const std::vector<test::SentCommand> sent = Sent();
        // A display command goes out in each row, even when no battler was cured. The check is an
        // ASSERT because the lines after it index sent[0].
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].battler, 0u);
        EXPECT_EQ(sent[0].command, 42u);
        EXPECT_EQ(sent[0].payload.size(), 4u);
        // The payload is four bytes, with the ability in byte 1 and the move in bytes 2 and 3.
        EXPECT_EQ(sent[0].Field(1, 1), k.attackerAbility);
        EXPECT_EQ(sent[0].Field(2, 2), k.move);
    }
}

TEST_F(BattleScriptBattlerStatesTest, ProtectionChainsHalveTheirOdds)
{
    // The effect, not the move number, decides which flag and message a success gives: effect 111
    // sets bit 2 with message 282, effect 116 sets bit 9 with message 442.
    SetMove(kMoveProtect, { .effect = kEffectProtect });
    SetMove(203, { .effect = kEffectEndure });
    // A slot other than 0 makes the message argument checkable: the slot sits above the low byte
    // and battler 0 in it, so 3 * 256 = 768.
    c_->partySlot[0] = 3;
    struct Case {
        const char *name;
        u32 move;
        u16 previous;
        u32 chain;
        u16 roll;
        s32 acting;
        bool fails;
        u32 chainAfter;
        u16 message;
        u16 flags;
    };
    // A use holds while the roll is at most 65535 halved once per chain step: 65535, 32767, 16383,
    // then 8191, where the chain stops at 3. Previous move 197 before move 203 keeps the chain
    // going, while move 33 drops it to 0 first. The last row rolls 0, which would pass at any
    // step, so its failure comes from acting last alone.
    const Case cases[] = {
        { "a first use always holds", kMoveProtect, 0, 0, 65535, 2, false, 1, 282, 1u << 2 },
        { "a chain from another move starts again", kMoveProtect, 33, 3, 65535, 2, false, 1, 282, 1u << 2 },
        { "the second use at 32767 holds", kMoveProtect, kMoveProtect, 1, 32767, 2, false, 2, 282, 1u << 2 },
        { "the second use above 32767 fails", kMoveProtect, kMoveProtect, 1, 32768, 2, true, 0, 7, 0 },
        { "the third at 16383", 203, 197, 2, 16383, 2, false, 3, 442, 1u << 9 },
        { "after three, 8191 holds and the count stays", kMoveProtect, 203, 3, 8191, 2, false, 3, 282, 1u << 2 },
        { "after three, 8192 fails", kMoveProtect, 203, 3, 8192, 2, true, 0, 7, 0 },
        { "acting last always fails", kMoveProtect, 0, 0, 0, 1, true, 0, 7, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->currentMove = static_cast<s32>(k.move);
        c_->lastStartedMove[0] = k.previous;
        c_->actingCount = k.acting;
        c_->moveStates[0].flags = 0;
        c_->message = {};
        // A failure must leave the message untouched, so 7 is expected back in the failing rows.
        c_->message.id = 7;
        BattlerRecord_SetCounter(&B(0), 65, k.chain);
        // Searches for a random state whose next draw is exactly the wanted roll, which allows
        // testing both sides of a limit, such as 32767 and 32768.
        system_.randomState = SeedWhere([&](u16 r) { return r == k.roll; });
        const u32 seed = system_.randomState;
        EXPECT_EQ(Branches(kTryProtect), k.fails);
        // The draw happens even when the attacker acts last. Skipping it there would shift every
        // later random number of the battle.
        EXPECT_EQ(system_.randomState, NextState(seed)) << "one draw";
        EXPECT_EQ(Counter(0, 65), k.chainAfter);
        EXPECT_EQ(c_->message.id, k.message);
        EXPECT_EQ(c_->moveStates[0].flags, k.flags);
        if (!k.fails) {
            EXPECT_EQ(c_->message.kind, 2);
            EXPECT_EQ(c_->message.args[0], 3 * 256);
        }
    }
}

TEST_F(BattleScriptBattlerStatesTest, TransformationCopiesTheFoeWithPpAtMostFive)
{
    // One PP value above the limit of 5, one equal to it and one below, so that a cut can be told
    // from a plain assignment of 5.
    SetMove(33, { .pp = 35 });
    SetMove(45, { .pp = 5 });
    SetMove(99, { .pp = 3 });
    BattlerRecord &d = B(1);
    d.species = 150;
    d.attack = 11;
    d.defense = 12;
    d.speed = 13;
    d.spAttack = 14;
    d.spDefense = 15;
    d.moves[0] = 33;
    d.moves[1] = 45;
    d.moves[2] = 99;
    d.moves[3] = 0;
    d.individualValues = 0x1234'5678;
    std::memset(d.statStages, 8, sizeof d.statStages);
    d.weight = 1220;
    d.type1 = 14;
    d.type2 = 3;
    d.formFlags = 0x21;
    d.ability = 28;
    d.personality = 0xDEAD'BEEF;
    d.genderAndOrigin = 0x51;
    // The foe's HP and level differ from the user's, so copying them by mistake would show.
    d.hp = 3;
    d.level = 70;

    BattlerRecord &a = B(0);
    a.hp = 44;
    a.maxHp = 80;
    a.level = 20;
    // The user's own fields start full or half full, so the checks below see both which bits are
    // cleared and which survive.
    a.entryChecksDone = 0xFFFF;
    a.disabledMove = 33;
    a.counterWordA = 0x5 | 1u << 13;
    a.counterWordB = 0xFFFF'FFFF;
    a.volatileStatus = 1u << 2;
    // An odd turn count: its lowest bit, 1, is expected in bit 30 of counterWordA, and entryTurn
    // becomes 5 + 1 = 6.
    c_->turnCount = 5;
    RunOne(kTransformIntoTarget);

    EXPECT_EQ(a.species, 150);
    EXPECT_EQ(a.attack, 11);
    EXPECT_EQ(a.spDefense, 15);
    EXPECT_EQ(a.moves[1], 45);
    EXPECT_EQ(a.individualValues, 0x1234'5678u);
    EXPECT_EQ(a.statStages[4], 8);
    EXPECT_EQ(a.weight, 1220u);
    EXPECT_EQ(a.type1, 14);
    EXPECT_EQ(a.type2, 3);
    EXPECT_EQ(a.formFlags, 0x21);
    EXPECT_EQ(a.ability, 28);
    EXPECT_EQ(a.pp[0], 5) << "35 cut to 5";
    EXPECT_EQ(a.pp[1], 5);
    EXPECT_EQ(a.pp[2], 3);
    EXPECT_EQ(a.pp[3], 0);
    EXPECT_EQ(a.hp, 44) << "HP, level and the rest stay its own";
    EXPECT_EQ(a.maxHp, 80u);
    EXPECT_EQ(a.level, 20);
    EXPECT_EQ(a.volatileStatus, 1u << 2 | 1u << 21);
    EXPECT_EQ(a.disabledMove, 0);
    EXPECT_EQ(a.counterWordA & 0x7, 0u) << "no disable turns";
    EXPECT_NE(a.counterWordA & (1u << 13), 0u);
    EXPECT_EQ((a.counterWordA >> 30) & 1, 1u) << "the turn count's parity";
    EXPECT_EQ(a.entryTurn, 6u);
    // From all ones, bits 2 to 5 and 10 to 12 are cleared, which leaves 0xFFFFE3C3.
    EXPECT_EQ(a.counterWordB, ~((0xFu << 2) | (0x7u << 10)));
    // The low eleven bits are cleared, so those entry checks are due again, and the upper five are
    // kept.
    EXPECT_EQ(a.entryChecksDone, 0xF800);
    EXPECT_EQ(a.transformPersonality, 0xDEAD'BEEFu);
    // The gender is the low part of genderAndOrigin: 0x51 gives 1.
    EXPECT_EQ(a.transformGender, 1);
    EXPECT_EQ(d.pp[0], 0) << "the foe keeps its own PP";
}

TEST_F(BattleScriptBattlerStatesTest, TheFaintCountdownSparesTheFaintedTheMarkedAndAbility43)
{
    Double();
    // Battlers 1, 2 and 3 are each ruled out for a different reason, which leaves the user itself
    // as the one battler that can be marked.
    B(1).hp = 0;
    B(2).battlerEffectFlags = 1u << 5;
    B(3).ability = 43;
    EXPECT_FALSE(Branches(kStartFaintCountdown));
    // The value is 4 although one battler was marked, so it must not be read as the number
    // affected.
    EXPECT_EQ(c_->scratchValue, 4u);
    EXPECT_NE(B(0).battlerEffectFlags & (1u << 5), 0u);
    EXPECT_EQ(Counter(0, 66), 3u);
    EXPECT_EQ(B(1).battlerEffectFlags, 0u);
    EXPECT_EQ(Counter(2, 66), 0u) << "already counting: left alone";
    EXPECT_EQ(B(3).battlerEffectFlags, 0u);

    // Battler 0 carries bit 5 from the first run, so now all four are excluded and the command
    // takes its failure jump.
    EXPECT_TRUE(Branches(kStartFaintCountdown)) << "nobody newly affected";

    B(0).ability = 104;
    EXPECT_FALSE(Branches(kStartFaintCountdown)) << "ability 104 ignores ability 43";
    EXPECT_EQ(Counter(3, 66), 3u);
}

TEST_F(BattleScriptBattlerStatesTest, InfatuationNeedsTwoDifferentGenders)
{
    struct Case {
        u8 source;
        u8 target;
        u32 targetStatus;
        bool branches;
    };
    // Gender 2 pairs with nothing. The pair 0x30 and 0x41 counts as 0 and 1, since the upper bits
    // are ignored. The last row has a fitting pair, but bit 18 says the target is already
    // infatuated, so nothing changes.
    const Case cases[] = {
        { 0, 1, 0, false }, { 1, 0, 0, false }, { 0, 0, 0, true }, { 1, 1, 0, true }, { 0, 2, 0, true },
        { 2, 1, 0, true }, { 0x30, 0x41, 0, false }, { 0, 1, 1u << 18, true },
    };
    for (const Case &k : cases) {
        // The unary plus turns the u8 into an int, which prints as a number and not as a
        // character.
        SCOPED_TRACE(testing::Message() << "genders " << +k.source << " and " << +k.target);
        c_->msgBattler = 0;
        c_->effectTarget = 1;
        B(0).genderAndOrigin = k.source;
        B(1).genderAndOrigin = k.target;
        B(1).volatileStatus = k.targetStatus;
        EXPECT_EQ(Branches(kTryInfatuate), k.branches);
        EXPECT_EQ(B(1).volatileStatus, k.branches ? k.targetStatus : 1u << 16);
    }
    // With the roles swapped, the expected bit moves from 16 to 17, which shows that it follows
    // the source and not the target.
    c_->msgBattler = 1;
    c_->effectTarget = 0;
    B(0).genderAndOrigin = 1;
    B(1).genderAndOrigin = 0;
    B(0).volatileStatus = 0;
    EXPECT_FALSE(Branches(kTryInfatuate));
    EXPECT_EQ(B(0).volatileStatus, 1u << 17) << "bit 16 + the source battler";

    test::AssertCounter asserts;
    // With no valid source the command asserts once and still takes the failure jump, so a script
    // goes on along its failure path.
    c_->msgBattler = 255;
    EXPECT_TRUE(Branches(kTryInfatuate));
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(BattleScriptBattlerStatesTest, HelpingThePartnerNeedsADoubleBattleAndAPartnerYetToAct)
{
    struct Case {
        const char *name;
        bool isDouble;
        bool partnerAbsent;
        s32 partnerStep;
        s32 partnerHp;
        u16 ownFlags;
        u16 partnerFlags;
        bool branches;
    };
    // Every failing row departs from the first in a single condition. The absent partner, for
    // instance, keeps its 10 HP, so absentMask alone must stop the command. Step 39 marks an
    // action that is already finished.
    const Case cases[] = {
        { "a partner yet to act", true, false, 0, 10, 0, 0, false },
        { "a single battle", false, false, 0, 10, 0, 0, true },
        { "a fainted partner", true, true, 0, 10, 0, 0, true },
        { "a partner that acted", true, false, 39, 10, 0, 0, true },
        { "a partner without HP", true, false, 0, 0, 0, 0, true },
        { "already helped", true, false, 0, 10, 0, 1u << 3, true },
        { "itself helped", true, false, 0, 10, 1u << 3, 0, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.isDouble) {
            Double();
        } else {
            Single();
        }
        c_->absentMask = k.partnerAbsent ? 1u << 2 : 0;
        c_->actions[2].handlerStep = k.partnerStep;
        B(2).hp = k.partnerHp;
        c_->moveStates[0].flags = k.ownFlags;
        c_->moveStates[2].flags = k.partnerFlags;
        c_->msgBattler = 9;
        EXPECT_EQ(Branches(kTryHelpPartner), k.branches);
        // The partner is named for the message on success only; on failure the 9 stays.
        EXPECT_EQ(c_->msgBattler, k.branches ? 9 : 2);
        EXPECT_EQ(c_->moveStates[2].flags, k.branches ? k.partnerFlags : 1u << 3);
    }
}

TEST_F(BattleScriptBattlerStatesTest, TurnFlagsAndStatusTests)
{
    // Reflection and stealing need someone still to act after the attacker.
    for (const auto &[opcode, bit] : { std::pair { kSetReflectMoveFlag, 4u }, std::pair { kSetStealMoveFlag, 5u } }) {
        SCOPED_TRACE(opcode);
        c_->moveStates[0].flags = 0;
        // With an actingCount of 1 nobody acts after the attacker, so the jump is taken and no
        // flag is set.
        c_->actingCount = 1;
        EXPECT_TRUE(Branches(opcode));
        EXPECT_EQ(c_->moveStates[0].flags, 0);
        c_->actingCount = 3;
        EXPECT_FALSE(Branches(opcode));
        EXPECT_EQ(c_->moveStates[0].flags, 1u << bit);
    }

    B(1).battlerEffectFlags = 0;
    EXPECT_FALSE(Branches(kTryMakeDrowsy));
    // The count is two bits wide and starts at bit 11, so 2 << 11 is 1 << 12. Both 2 and 1 block a
    // new attempt, and the running count is not restarted.
    EXPECT_EQ(B(1).battlerEffectFlags, 1u << 12) << "a drowsiness count of 2";
    EXPECT_TRUE(Branches(kTryMakeDrowsy));
    B(1).battlerEffectFlags = 1u << 11;
    EXPECT_TRUE(Branches(kTryMakeDrowsy));
    EXPECT_EQ(B(1).battlerEffectFlags, 1u << 11);

    // Bit 2 alone counts as protected; bit 3, the flag of a helped battler, does not.
    c_->moveStates[1].flags = 1u << 2;
    EXPECT_FALSE(Branches(kJumpIfTargetNotProtected));
    c_->moveStates[1].flags = 1u << 3;
    EXPECT_TRUE(Branches(kJumpIfTargetNotProtected));

    struct Shift {
        u32 attackerStatus;
        u32 defenderStatus;
        bool substitute;
        bool branches;
    };
    // The first row is the one that works: the attacker has a status, and the defender has neither
    // a status nor a substitute, bit 24. The others each break one of these conditions.
    for (const Shift &k : { Shift { 0x40, 0, false, false }, Shift { 0, 0, false, true },
             Shift { 0x40, 0x8, false, true }, Shift { 0x10, 0, true, true } }) {
        B(0).status = k.attackerStatus;
        B(1).status = k.defenderStatus;
        B(1).volatileStatus = k.substitute ? 1u << 24 : 0;
        EXPECT_EQ(Branches(kJumpIfCannotShiftStatus), k.branches)
            << k.attackerStatus << " onto " << k.defenderStatus << (k.substitute ? " behind a substitute" : "");
    }

    // A bit set beforehand shows that the request is added to the flags and does not replace them.
    c_->hitRecords[0].flags = 1u << 0;
    RunOne(kRequestTurnOrderUpdate);
    EXPECT_EQ(c_->hitRecords[0].flags, 1u << 0 | 1u << 4);
}

TEST_F(BattleScriptBattlerStatesTest, AStatusStaysByTheBattlersAbilityOrThePartyCreatures)
{
    GiveParty(0, { 30, 30 });
    CreatureRecord *creature = Party_GetCreature(parties_[0], 1);
    c_->partySlot[0] = 1;
    struct Case {
        const char *name;
        s32 hp;
        u8 slot;
        u8 battlerAbility;
        u32 creatureAbility;
        u32 status;
        bool branches;
    };
    // A jump means that the status stays. Ability 30 is read from the battler, abilities 7 and 17
    // from the party creature, and those two work against particular statuses: 7 against 0x40 but
    // not 0x10. Without HP, or with slot 6, the jump is taken even though the battler has ability
    // 30.
    const Case cases[] = {
        { "ability 30 on the battler", 10, 1, 30, 0, 0x40, false },
        { "the creature's ability 7 keeps paralysis away", 10, 1, 0, 7, 0x40, false },
        { "ability 7 against a burn", 10, 1, 0, 7, 0x10, true },
        { "ability 17 against bad poison", 10, 1, 0, 17, 0x80, false },
        { "no ability", 10, 1, 0, 0, 0x40, true },
        { "no HP", 0, 1, 30, 0, 0x40, true },
        { "no party slot", 10, 6, 30, 0, 0x40, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(0).hp = k.hp;
        B(0).ability = k.battlerAbility;
        c_->partySlot[0] = k.slot;
        Creature_SetValue(creature, CREATURE_VALUE_ABILITY, &k.creatureAbility);
        Creature_SetValue(creature, CREATURE_VALUE_STATUS, &k.status);
        // Selector 1 picks the attacker, battler 0, whose record and party slot were filled above.
        EXPECT_EQ(Branches(kJumpIfStatusStays, { 1, "yes" }), k.branches);
    }
    c_->msgBattler = 3;
    // A battler outside the battle falls through without a jump, unlike one without HP, which
    // takes it.
    EXPECT_FALSE(Branches(kJumpIfStatusStays, { 21, "yes" })) << "battler 3 is not in a single battle";
}

} // namespace
