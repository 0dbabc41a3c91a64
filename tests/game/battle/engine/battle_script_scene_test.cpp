// Commands 0-22: which display commands go to which battlers, with the
// values they carry; the damage commands; the message commands.
#include "game/battle/engine/battle_script_commands.h"

#include "command_fixture.h"
#include "game/battle/engine/battle_selectors.h"
#include "support/battle_script_builder.h"

namespace {

using test::BattleScriptBuilder;
using Pairs = std::vector<std::pair<u32, u32>>;

// Battler and command number make up a pair, which is enough to show who was told to do what;
// tests that care about the contents read the fields of the sent commands.
class BattleScriptSceneTest : public test::CommandFixture {
protected:
    Pairs RunOp(u32 opcode, std::initializer_list<test::BattleArg> operands)
    {
        // Takes out what was sent before, so that the pairs returned come from this command alone.
        Sent();
        Run(BattleScriptBuilder().Op(opcode, operands).Return());
        return SentPairs();
    }
};

TEST_F(BattleScriptSceneTest, GroupsNameTheirBattlers)
{
    struct Case {
        const char *name;
        bool twoASide;
        u32 opcode;
        std::vector<u32> operands;
        Pairs sent;
    };
    // In a double, battlers 0 and 2 are the near side and 1 and 3 the far side. Groups differ from
    // command to command: group 4 reaches both far battlers in command 1, skips the absent one in
    // command 4, and stops after the first in command 9. The operands must therefore be read
    // together with the opcode in front of them.
    const Case cases[] = {
        { "1: group 3 shows nothing", false, 1, { 3 }, {} },
        { "1: group 4 the far side", true, 1, { 4 }, { { 1, 2 }, { 3, 2 } } },
        { "1: another value everyone", false, 1, { 7 }, { { 0, 2 }, { 1, 2 } } },
        { "4: group 4 skips the absent", true, 4, { 4 }, { { 3, 5 } } },
        { "4: a selector names one", false, 4, { 2 }, { { 1, 5 } } },
        { "5: the attacker's sprite", false, 5, { 1 }, { { 0, 7 } } },
        { "6: group 3 first position in a plain double", true, 6, { 3 }, { { 0, 8 } } },
        { "6: group 4 first position in a plain double", true, 6, { 4 }, { { 1, 8 } } },
        { "6: everyone, the first two in a plain double", true, 6, { 0 }, { { 0, 8 }, { 1, 8 } } },
        { "6: everyone in a single battle", false, 6, { 0 }, { { 0, 8 }, { 1, 8 } } },
        { "8: group 10 the first of kind 1 or 3", true, 8, { 10 }, { { 1, 10 } } },
        { "8: group 11 the battler of kind 4", true, 8, { 11 }, { { 2, 10 } } },
        { "8: group 12 in a single battle: none", false, 8, { 12 }, {} },
        { "9: group 4 stops after the first in a double", true, 9, { 4, 2 }, { { 1, 11 } } },
        { "10: every battler", true, 10, {}, { { 0, 40 }, { 1, 40 }, { 2, 40 }, { 3, 40 } } },
        { "11: group 0 every battler", false, 11, { 0 }, { { 0, 12 }, { 1, 12 } } },
        { "13: group 3 skips the absent near side", true, 13, { 3 }, { { 2, 13 } } },
        { "13: group 4 hides every far gauge", true, 13, { 4 }, { { 1, 13 }, { 3, 13 } } },
        { "13: a selector that names none hides nothing", false, 13, { 255 }, {} },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.twoASide) {
            Double();
        } else {
            Single();
        }
        c_->attacker = 0;
        c_->defender = 1;
        c_->msgBattler = BATTLE_NO_BATTLER;
        // 0x3 marks battlers 0 and 1 as absent in the doubles. Command 4 then reaches battler 3
        // alone, and group 3 of command 13 reaches battler 2 alone, while the other commands
        // listed still send to the absent ones.
        c_->absentMask = k.twoASide ? 0x3 : 0;
        BattleScriptBuilder script;
        // The words are written one by one, since the number of operands differs from case to
        // case.
        script.Words({ k.opcode });
        for (u32 word : k.operands) {
            script.Words({ word });
        }
        Sent();
        Run(script.Return());
        EXPECT_EQ(SentPairs(), k.sent);
    }
}

TEST_F(BattleScriptSceneTest, TheThrowWaitsAFrameAndCarriesTheMotionAndPartnerSlot)
{
    Double();
    c_->partySlot[2] = 4;
    BattleScriptBuilder script;
    script.Op(test::kBtlTrainerThrowBalls, { 3, 9 }).Return();
    // The first run stops at the throw, so the Return is reached in the second.
    EXPECT_EQ(Run(script), 2u) << "the stop bit ends the first run";
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].battler, 0u);
    // Field takes a byte offset and a width; the motion is the second operand, 9, in the byte at
    // offset 1.
    EXPECT_EQ(sent[0].Field(1, 1), 9u);
    EXPECT_EQ(sent[0].Field(2, 2), 4u) << "the partner's party slot";
}

TEST_F(BattleScriptSceneTest, ANearSideSendOutRecordsParticipantsAgainstBothFarPositions)
{
    Double();
    c_->partySlot[0] = 2;
    c_->partySlot[2] = 5;
    c_->attacker = 0;
    EXPECT_EQ(RunOp(test::kBtlSendOutCreature, { 1 }), (Pairs { { 0, 3 } }));
    // Slots 2 and 5 are on the near side, so both far records get bits 2 and 5. Record 0 belongs
    // to position 1 and record 1 to position 3.
    EXPECT_EQ(c_->expParticipants[0], (1u << 2) | (1u << 5));
    EXPECT_EQ(c_->expParticipants[1], (1u << 2) | (1u << 5));
    EXPECT_EQ(system_.sentOutMask[0], 1u << 2) << "the slot is marked as having appeared";

    Single();
    c_->partySlot[2] = BATTLE_NO_SLOT;
    // Cleared, because the first half of the test has left bits in both records.
    c_->expParticipants[0] = c_->expParticipants[1] = 0;
    // Without HP at position 3 its record must stay empty, even though the same send-out fills
    // that of position 1.
    B(3).hp = 0; // no fourth battler in a single battle
    RunOp(test::kBtlSendOutCreature, { 1 });
    EXPECT_EQ(c_->expParticipants[0], 1u << 2);
    EXPECT_EQ(c_->expParticipants[1], 0u) << "position 3 holds nobody with HP";
}

TEST_F(BattleScriptSceneTest, AFarSideSendOutStartsItsPositionsParticipantsAfresh)
{
    Single();
    c_->partySlot[0] = 1;
    c_->partySlot[2] = BATTLE_NO_SLOT;
    c_->expParticipants[1] = 0x3F;
    // 0x20 is an old participant that must go: the record is emptied before battler 0's slot 1 is
    // entered, leaving 1 << 1. The other record keeps its 0x3F, as its position is not the one
    // being filled.
    c_->expParticipants[0] = 0x20;
    c_->defender = 1;
    EXPECT_EQ(RunOp(test::kBtlRestoreCreatureSprite, { 2 }), (Pairs { { 1, 4 } }));
    EXPECT_EQ(c_->expParticipants[0], 1u << 1) << "cleared, then battler 0's slot";
    EXPECT_EQ(c_->expParticipants[1], 0x3Fu);
    // Battler 0 is now absent, so the record is emptied and nothing is entered in its place.
    c_->absentMask = 1;
    RunOp(test::kBtlSendOutCreature, { 4 });
    EXPECT_EQ(c_->expParticipants[0], 0u) << "an absent player's battler takes no part";
}

TEST_F(BattleScriptSceneTest, StaggeredGaugesOfASideComeInEveryFourFrames)
{
    Double();
    Sent();
    Run(BattleScriptBuilder().Op(test::kBtlShowHealthGaugesStaggered, { 4 }).Return());
    std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].battler, 1u);
    // The delay in frames stands at offset 20: 0 for the first gauge of the side and 4 for the
    // second.
    EXPECT_EQ(sent[0].Field(20, 1), 0u);
    EXPECT_EQ(sent[1].battler, 3u);
    EXPECT_EQ(sent[1].Field(20, 1), 4u);
    // Differs from the maximum of 100, so that the two HP fields cannot be mistaken for each
    // other.
    B(1).hp = 37;
    Run(BattleScriptBuilder().Op(test::kBtlShowHealthGauges, { 4 }).Return());
    sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Field(20, 1), 0u) << "the plain form has no delay";
    EXPECT_EQ(sent[0].Field(2, 2), 37u) << "the gauge's HP";
    EXPECT_EQ(sent[0].Field(4, 2), 100u) << "and its maximum";
}

TEST_F(BattleScriptSceneTest, TheOpeningFlashCarriesTheStartSeed)
{
    // All four bytes differ, so a seed that was cut short or had its bytes swapped would be
    // noticed.
    system_.exchangeSeed = 0xCAFE'F00D;
    Run(BattleScriptBuilder().Op(test::kBtlStartBattleDisplay).Return());
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].battler, 0u);
    EXPECT_EQ(sent[0].Field(4, 4), 0xCAFE'F00Du);
}

TEST_F(BattleScriptSceneTest, DamageIsStoredNegatedAndTheSpreadKeepsItAtLeast1)
{
    SetMove(1, { .moveClass = 0, .power = 80 });
    SetMove(2, { .moveClass = 2, .power = 80 });
    c_->attacker = 0;
    c_->defender = 1;
    struct Case {
        const char *name;
        u32 move;
        u32 opcode;
        s32 critMultiplier;
        u16 roll;
        s32 damage;
    };
    // The plain damage of move 1 is 37 here. The spread takes off the low four bits of the draw in
    // percent: with 15 it is 37 * 85 / 100 = 31. A critical multiplier of 2 gives 74, and 0 is
    // taken as 1, as the damage would otherwise vanish. For the status move 2 * 85 / 100 is 1. The
    // sign is negative because the value is a change of HP.
    const Case cases[] = {
        { "the fixed form has no spread", 1, test::kBtlCalcDamageFixed, 1, 0, -37 },
        { "the lowest spread", 1, test::kBtlCalcDamage, 1, 15, -31 },
        { "a critical hit doubles", 1, test::kBtlCalcDamageFixed, 2, 0, -74 },
        { "a multiplier of 0 counts as 1", 1, test::kBtlCalcDamageFixed, 0, 0, -37 },
        { "a status move's 2 spreads to 1 at the least", 2, test::kBtlCalcDamage, 1, 15, -1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->currentMove = static_cast<s32>(k.move);
        c_->critMultiplier = k.critMultiplier;
        // Picks a generator state by the low four bits of its draw, the part the spread reads.
        system_.randomState = SeedWhere([&](u16 r) { return (r & 15) == k.roll; });
        Run(BattleScriptBuilder().Op(k.opcode).Return());
        EXPECT_EQ(c_->damage, k.damage);
    }
}

TEST_F(BattleScriptSceneTest, ThePowerItemRaisesTheDamage)
{
    SetMove(1, { .moveClass = 0, .power = 80 });
    c_->currentMove = 1;
    c_->attacker = 0;
    c_->defender = 1;
    Hold(0, 100, 98, 20);
    Run(BattleScriptBuilder().Op(test::kBtlCalcDamageFixed).Return());
    // The held item adds its 20 percent to the damage of 37; the division cuts 44.4 to 44 before
    // the sign is put on.
    EXPECT_EQ(c_->damage, -(37 * 120 / 100));
}

TEST_F(BattleScriptSceneTest, TheAttackMessageIsPrintedOncePerMove)
{
    c_->attacker = 1;
    c_->currentMove = 55;
    c_->partySlot[1] = 3;
    // Both commands stand in one script, and the second must send nothing.
    Run(BattleScriptBuilder().Op(test::kBtlPrintAttackMessage).Op(test::kBtlPrintAttackMessage).Return());
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].battler, 1u);
    EXPECT_EQ(sent[0].command, 20u);
    // The party slot sits in the byte at offset 1, the move number in the two bytes at offset 2.
    EXPECT_EQ(sent[0].Field(1, 1), 3u);
    EXPECT_EQ(sent[0].Field(2, 2), 55u);
    // The two flag words keep the record that the message has been shown, so it outlasts the
    // command itself.
    EXPECT_EQ(c_->battleFlags & 1, 1u);
    EXPECT_EQ(c_->battleFlags2 & 0x4, 0x4u);
}

TEST_F(BattleScriptSceneTest, MessageCommandsBuildTheirRecords)
{
    c_->attacker = 0;
    c_->defender = 1;
    c_->partySlot[1] = 2;
    struct Case {
        const char *name;
        std::vector<u32> words;
        u32 tag;
        s32 arg0;
        s32 sideBattler;
    };
    // The operand 2 names the defender, battler 1 with party slot 2. Both are packed into one
    // argument, the battler in the low byte and the slot above it: 1 + 256 * 2 = 513. In command
    // 22 the side's selector stands before the message number, so its words are in another order.
    // Kind 61 is followed directly by the Return, which must not be taken for an operand.
    const Case cases[] = {
        { "18 resolves a creature operand", { 18, 500, 2, 2 }, 2, 1 + 256 * 2, 0 },
        { "19 sets tag bit 7", { 19, 500, 2, 2 }, 0x82, 1 + 256 * 2, 0 },
        { "22 sets bit 6 and the side battler", { 22, 2, 500, 0 }, 0x40, 0, 1 },
        { "a kind above 60 takes no operands", { 18, 500, 61 }, 61, 0, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleScriptBuilder script;
        script.Words(k.words);
        Run(script.Return());
        const std::vector<test::SentCommand> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, 21u);
        EXPECT_EQ(sent[0].battler, 0u) << "to the attacker";
        // The tag is the message kind, with bit 7 or bit 6 added by commands 19 and 22.
        EXPECT_EQ(sent[0].Field(1, 1), k.tag);
        EXPECT_EQ(sent[0].Field(2, 2), 500u);
        EXPECT_EQ(static_cast<s32>(sent[0].Field(4, 4)), k.arg0);
        EXPECT_EQ(static_cast<s32>(sent[0].Field(32, 4)), k.sideBattler);
        EXPECT_FALSE(BattleScript_HasEnded(c_) && Logged("read past")) << "each read exactly its words";
    }
}

TEST_F(BattleScriptSceneTest, APreparedMessageIsPrintedLater)
{
    c_->attacker = 1;
    c_->msgNumber = 77;
    // Preparing fills the record in the context and sends nothing. The operand 255 is resolved
    // here, to the message number 77.
    Run(BattleScriptBuilder().Op(test::kBtlPrepareMessage, { 9, 4, 255 }).Return());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(c_->message.id, 9);
    EXPECT_EQ(c_->message.args[0], 77);
    Run(BattleScriptBuilder().Op(test::kBtlPrintPreparedMessage).Return());
    const std::vector<test::SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].battler, 1u);
    // The first argument at offset 4 is the 77 stored when the message was prepared.
    EXPECT_EQ(sent[0].Field(4, 4), 77u);
}

} // namespace
