/*
 * Checks how the engine turns a selector number into a battler, and how it turns a message's
 * operand words into the arguments the message carries. Selectors read battler words such as
 * attacker and defender from the shared context, so each test sets those first. Building a message
 * resolves its operands through the same words and also records the items and abilities it shows
 * in the context's AI state.
 */
#include "game/battle/engine/battle_selectors.h"

#include "script_fixture.h"
#include "support/assert_counter.h"

namespace {

using test::BattleScriptBuilder;

class BattleSelectorsTest : public test::ScriptFixture {
protected:
    u32 Resolve(u32 selector) { return BattleRules_ResolveBattler(&system_, c_, selector); }
};

TEST_F(BattleSelectorsTest, SelectorsInSingleAndDoubleBattles)
{
    // Attacker 1 and defender 0 are the reverse of their battlers' order, so a selector that gave
    // a fixed index in place of the word would be noticed.
    c_->attacker = 1;
    c_->defender = 0;
    c_->msgBattler = 0;
    struct Case {
        u32 selector;
        u32 single;
        u32 twoASide;
    };
    // Double: battlers 0-3 of kinds 2-5 (sides 0, 1, 0, 1); attacker 1, defender 0.
    const Case cases[] = {
        { 0, 1, 1 }, { 1, 1, 1 }, { 13, 1, 1 }, { 18, 1, 1 }, { 23, 1, 1 }, { 254, 1, 1 },
        { 2, 0, 0 }, { 3, 0, 0 }, { 4, 1, 1 }, { 9, 0, 0 }, { 10, 1, 1 },
        { 11, 0, 2 }, { 12, 1, 3 },
        { 16, 0, 3 }, { 17, 0, 2 }, { 19, 0, 0 }, { 20, 1, 1 }, { 21, 0, 0 }, { 255, 0, 0 },
    };
    for (const Case &k : cases) {
        EXPECT_EQ(Resolve(k.selector), k.single) << "single, selector " << k.selector;
    }
    // The same table is used again, so the words set above must survive the change. Selectors 16
    // and 17 now find 3 and 2, the partners of battlers 1 and 0, where the single battle gave 0.
    Double();
    for (const Case &k : cases) {
        EXPECT_EQ(Resolve(k.selector), k.twoASide) << "double, selector " << k.selector;
    }
}

TEST_F(BattleSelectorsTest, SearchesThatFindNoneGiveTheCountAndEmptyWordsFail)
{
    test::AssertCounter asserts;
    // An odd kind on battler 0 leaves the search for an even one with no match. The result, 2, is
    // one past the last battler, so a caller must compare it with the count before using it as an
    // index.
    displays_[0].battlerType = 1;
    EXPECT_EQ(Resolve(3), 2u) << "no battler of an even kind";
    EXPECT_EQ(Resolve(9), 2u);
    displays_[0].battlerType = 0;
    EXPECT_EQ(Resolve(16), 0u) << "no partner in a single battle";
    EXPECT_EQ(asserts.count(), 0);
    c_->faintingBattler = 255;
    EXPECT_EQ(Resolve(5), 255u);
    EXPECT_EQ(asserts.count(), 1);
    // Needs no starting value, as it is read only after a call that returned true.
    u32 battler;
    EXPECT_FALSE(BattleRules_ResolveBattlerChecked(&system_, c_, 5, &battler));
    c_->switchingBattler = 1;
    EXPECT_TRUE(BattleRules_ResolveBattlerChecked(&system_, c_, 22, &battler));
    EXPECT_EQ(battler, 1u);
}

TEST_F(BattleSelectorsTest, MessageOperandsByKind)
{
    c_->attacker = 0;
    c_->defender = 1;
    c_->msgBattler = 1;
    // A creature argument packs the battler in the low byte and its party slot above it: selector
    // 1 gives battler 0 in slot 2, so 0 + 256 x 2 = 512. Selector 22 takes switchSlot instead, 1 +
    // 256 x 5 = 1281, except in kind 14's second operand, which takes partySlot and gives 769.
    c_->partySlot[0] = 2;
    c_->partySlot[1] = 3;
    c_->switchSlot[1] = 5;
    c_->switchingBattler = 1;
    c_->battlers[0].heldItem = 70;
    c_->battlers[1].heldItem = 80;
    c_->battlers[1].ability = 22;
    c_->currentMove = 33;
    c_->msgMove = 44;
    c_->msgNumber = 9;
    c_->msgAbility = 55;
    c_->msgItem = 66;
    struct Case {
        const char *name;
        std::vector<u32> words; // id, kind, operands
        std::vector<s32> args;
    };
    const Case cases[] = {
        { "kind 19 passes its second operand", { 100, 19, 1, 0xDEAD }, { 0 + 256 * 2, 0xDEAD } },
        { "kind 47 passes its second and third", { 100, 47, 2, 7, 8 }, { 1 + 256 * 3, 7, 8 } },
        { "item 21 is msgBattler's", { 100, 5, 21 }, { 80 } },
        { "selector 22 names the creature to switch in", { 100, 2, 22 }, { 1 + 256 * 5 } },
        { "kind 14 slots by partySlot", { 100, 14, 22, 22 }, { 1 + 256 * 5, 1 + 256 * 3 } },
        { "moves 1, 255 and others", { 100, 22, 1, 255 }, { 33, 44 } },
        { "ability by selector and 255", { 100, 23, 2, 1 }, { 22, 0 + 256 * 2 } },
        { "numbers 255 and others", { 100, 25, 255, 3 }, { 9, 0 } },
        { "kind 60's six", { 100, 60, 1, 2, 2, 1, 2, 1 }, { 0, 1, 1 + 256 * 3, 0, 1, 0 + 256 * 2 } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleMessage message {};
        // The value -7 marks arguments that were not written. Unused operand words are 0, so
        // resolving one operand too many would replace the marker.
        for (s32 &arg : message.args) {
            arg = -7;
        }
        u32 words[BATTLE_MESSAGE_OPERAND_WORDS] = {};
        std::copy(k.words.begin(), k.words.end(), words);
        BattleScript_BuildMessage(&system_, c_, words, &message);
        EXPECT_EQ(message.id, 100);
        EXPECT_EQ(message.kind, k.words[1]);
        for (size_t i = 0; i < k.args.size(); i++) {
            EXPECT_EQ(message.args[i], k.args[i]) << "argument " << i;
        }
        EXPECT_EQ(message.args[k.args.size()], -7) << "no more arguments";
    }
    // The cases share one context, so these records come from the item 21 and the ability cases
    // together. Battler 0 holds item 70, but no case shows it.
    EXPECT_EQ(c_->aiArea.state.knownItems[1], 80) << "the item shown is recorded for msgBattler";
    EXPECT_EQ(c_->aiArea.state.knownItems[0], 0);
    EXPECT_EQ(c_->aiArea.state.knownAbilities[1], 22);
}

TEST_F(BattleSelectorsTest, KindsOutsideTheTableTakeNoOperandsAndLeaveTheArguments)
{
    // The kinds sit on both sides of each change in the count: 8 takes one operand and 9 two, 30
    // takes two and 31 three, 51 takes three and 52 four.
    const u32 counts[][2] = { { 0, 0 }, { 1, 1 }, { 8, 1 }, { 9, 2 }, { 30, 2 }, { 31, 3 }, { 51, 3 }, { 52, 4 },
        { 59, 4 }, { 60, 6 }, { 61, 0 }, { 0xFFFF'FFFF, 0 } };
    for (const auto &k : counts) {
        EXPECT_EQ(BattleScript_GetMessageOperandCount(k[0]), k[1]) << k[0];
    }
    BattleMessage message {};
    message.args[0] = 5;
    const u32 words[BATTLE_MESSAGE_OPERAND_WORDS] = { 1, 61, 2 };
    BattleScript_BuildMessage(&system_, c_, words, &message);
    EXPECT_EQ(message.args[0], 5);

    // Reading takes the id, the kind and its operands, no more.
    BattleScriptBuilder script;
    // Kind 9 takes two operands, so four words are read, 7, 9, 1 and 2, and the position stops at
    // 4, on the 222 that follows.
    script.Words({ 7, 9, 1, 2, 222 });
    Sub(0, script);
    WriteSubs();
    BattleScript_Load(c_, 1, 0);
    u32 read[BATTLE_MESSAGE_OPERAND_WORDS] = {};
    BattleScript_ReadMessageOperands(c_, read);
    EXPECT_EQ(c_->scriptPos, 4);
    EXPECT_EQ(read[3], 2u);
}

} // namespace
