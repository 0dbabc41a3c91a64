/*
 * Puts a battler into a chosen state, gives it a made-up item, calls the held-item rules and
 * compares both the sub-script number they answer and the fields they write in the battle context.
 * Most cases share item number 90, whose data are written anew for each row, so the item has to be
 * defined before the rule is called. The tests go from plain look-ups through the HP and status
 * triggers, the start of a script and the end-of-turn items to items eaten by the attacker or
 * thrown at the defender. Output fields are first set to values no rule would give, so that a
 * field left alone can be told from one written.
 */
#include "game/battle/engine/held_items.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/nature.h"
#include "game/data/items/item.h"
#include "battler_rules_fixture.h"

#include <functional>

namespace {

using test::BattlerRulesFixture;

constexpr u32 kItem = 90; // neither mail nor a berry
// The number under which the battler's barred turns are set; Bar is its only user.
constexpr u32 kValueBarredTurns = 81;

class HeldItemsTest : public BattlerRulesFixture {
protected:
    void SetUp() override
    {
        BattlerRulesFixture::SetUp();
        // Moves 1-3 with 10 PP each, for the PP items.
        test::MoveFields fields;
        fields.pp = 10;
        // Four equal records, because a move's number is its place in the archive: moves 1 to 3
        // need members 1 to 3, and member 0 fills the place before them.
        test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, std::vector<test::Bytes>(4, test::MoveRecord(fields)));
    }

    // Any count above 0 hides the item from the rules, and 0 lifts the bar again. The setter reads
    // the value through a pointer, here to the parameter itself.
    void Bar(u32 battler, u32 turns) { BattleContext_SetBattlerValue(c_, battler, kValueBarredTurns, &turns); }

    // Folds the answer and the script number into one value, 0 meaning that nothing fires. No
    // script is started, but the call is not free of effects: it writes the message fields and the
    // HP change, and for some effects the battler's stages or PP.
    u32 Decide(u32 battler = 0)
    {
        u32 sub = 0;
        return Battler_GetHeldItemHpStatusScript(&system_, c_, battler, &sub) ? sub : 0;
    }

    // A personality whose nature has the given preference for the flavour.
    static u32 PersonalityFor(u32 flavour, s32 preference)
    {
        // The nature is the personality modulo 25, so 0 to 24 meet each nature once and the lowest
        // match is taken.
        for (u32 p = 0; p < 25; p++) {
            if (Nature_GetFlavorPreference(p, flavour) == preference) {
                return p;
            }
        }
        // Also the answer when no nature matches, so callers should ask only for a preference that
        // exists.
        return 0;
    }
};

TEST_F(HeldItemsTest, Ability103AndBarredTurnsHideTheItemFromTheRules)
{
    // The values all differ, so a rule that reads the wrong parameter gives a visibly wrong
    // number.
    Item(kItem, { { ITEM_PARAM_HOLD_EFFECT, 1 }, { ITEM_PARAM_HOLD_EFFECT_POWER, 20 }, { ITEM_PARAM_EATEN_EFFECT, 7 },
                    { ITEM_PARAM_THROWN_EFFECT, 9 }, { ITEM_PARAM_THROWN_POWER, 30 }, { ITEM_PARAM_MOVE_POWER, 80 },
                    { ITEM_PARAM_MOVE_TYPE, 13 } });
    c_->battlers[0].heldItem = kItem;
    EXPECT_EQ(Battler_GetHeldItem(c_, 0), kItem);
    EXPECT_EQ(Battler_GetHeldItemEffect(c_, 0), 1u);
    EXPECT_EQ(Battler_GetHeldItemMovePower(c_, 0), 80u);
    EXPECT_EQ(Battler_GetHeldItemMoveType(c_, 0), 13u);
    struct Row {
        const char *what;
        u8 ability;
        u32 turns;
        u32 item;
        u32 powers[3];
        u32 eaten;
        u32 thrown;
        u32 throwPower;
    };
    // The two ways of hiding an item do not reach equally far. Ability 103 zeroes the power in
    // mode 0 only, while barred turns also zero mode 2 and the thrown effect and power. Mode 1 and
    // the eaten effect still read the item in every row.
    const Row rows[] = {
        { "usable", 0, 0, kItem, { 20, 20, 20 }, 7, 9, 30 },
        { "ability 103", 103, 0, 0, { 0, 20, 20 }, 7, 9, 30 },
        { "barred", 0, 2, 0, { 0, 20, 0 }, 7, 0, 0 },
    };
    for (const Row &row : rows) {
        c_->battlers[0].ability = row.ability;
        // Set for every row, including those with 0 turns, so that no row depends on the one
        // before it.
        Bar(0, row.turns);
        EXPECT_EQ(Battler_GetHeldItem(c_, 0), row.item) << row.what;
        for (u32 mode = 0; mode < 3; mode++) {
            EXPECT_EQ(Battler_GetHeldItemPower(c_, 0, mode), row.powers[mode]) << row.what << " mode " << mode;
        }
        EXPECT_EQ(Battler_GetHeldItemEatenEffect(c_, 0), row.eaten) << row.what;
        EXPECT_EQ(Battler_GetHeldItemThrowEffect(c_, 0), row.thrown) << row.what;
        EXPECT_EQ(Battler_GetHeldItemThrowPower(c_, 0), row.throwPower) << row.what;
        // Low enough for hold effect 1 to fire script 198, so an answer of 0 can only come from
        // the item being hidden.
        c_->battlers[0].hp = 10;
        EXPECT_EQ(Decide(), row.item != 0 ? 198u : 0u) << row.what << ": no hold effect acts";
    }
    EXPECT_EQ(Battler_GetHeldItemPower(c_, 0, 3), 0u);
}

TEST_F(HeldItemsTest, ItemsFromTheDataNeverReadPastTheTable)
{
    // The largest number the field can hold, far past the last item; it must read as an item
    // without an effect.
    c_->battlers[0].heldItem = 0xFFFF;
    EXPECT_EQ(Battler_GetHeldItemEffect(c_, 0), 0u);
    // The count itself is the first number past the table, for items here and for parameters in
    // the next check.
    EXPECT_EQ(BattleContext_GetItemParam(c_, ITEM_COUNT, ITEM_PARAM_HOLD_EFFECT), 0);
    EXPECT_EQ(BattleContext_GetItemParam(c_, 1, ITEM_PARAM_COUNT), 0);
    // There is no battler 7, and the answer is no item rather than a read past the battlers.
    EXPECT_EQ(Battler_GetHeldItem(c_, 7), 0u);
    // Every hold effect, eaten and thrown effect a byte can hold, with
    // powers that divide by zero or overflow: nothing faults.
    c_->attacker = 0;
    c_->defender = 1;
    for (u32 effect = 0; effect < 256; effect++) {
        // 0 is the divisor to avoid, 1 and 2 are the smallest real ones, 100 and 101 lie on both
        // sides of a full percentage, and 255 is the largest byte.
        for (const u32 power : { 0u, 1u, 2u, 100u, 101u, 255u }) {
            Item(kItem, { { ITEM_PARAM_HOLD_EFFECT, static_cast<s32>(effect) },
                            { ITEM_PARAM_HOLD_EFFECT_POWER, static_cast<s32>(power) },
                            { ITEM_PARAM_EATEN_EFFECT, static_cast<s32>(effect) },
                            { ITEM_PARAM_THROWN_EFFECT, static_cast<s32>(effect) },
                            { ITEM_PARAM_THROWN_POWER, static_cast<s32>(power) } });
            for (u32 b = 0; b < 2; b++) {
                // Set up again in each round, since the calls below may heal or cure. 1 HP of 200
                // meets the low-HP conditions.
                Live(b, 1, 200, 10);
                c_->battlers[b].heldItem = kItem;
                // Ability 82 halves the divisor of the low-HP items, so power 2 becomes a divisor
                // of 1.
                c_->battlers[b].ability = static_cast<u8>(power == 2 ? 82 : 0);
                // With every condition bit set, the curing effects have something to cure.
                c_->battlers[b].status = 0xFFF;
                c_->battlers[b].volatileStatus = 0xFFFFFFFF;
                c_->battlers[b].moves[0] = 1;
                c_->battlers[b].statStages[2] = 0;
            }
            Decide();
            Battler_RunTurnEndHealItem(&system_, c_, 0);
            Battler_RunTurnEndStatusItem(&system_, c_, 0);
            BattleRules_EatTargetItem(&system_, c_, 1);
            BattleRules_ApplyThrownItem(&system_, c_, 0);
        }
    }
    // The loops compare nothing; getting here without a fault is the result.
    SUCCEED();
}

// One case of the trigger table. The setup runs last, so it can override the HP of 100 and
// anything else already set. The expected value is the sub-script number, 0 for none. The two
// defaults of -1 equal what the test stores before the call, so a row that omits them claims that
// the fields stay untouched.
struct TriggerRow {
    const char *what;
    u32 effect;
    u32 power;
    std::function<void(BattlerRecord &)> setup;
    u32 expected;
    s32 msgNumber = -1;
    s32 hpChange = -1;
};

TEST_F(HeldItemsTest, TheHpAndStatusTriggerTable)
{
    // Makes a setup that changes only the HP. The value is captured by copy because the returned
    // function outlives this call.
    auto hp = [](s32 value) { return [value](BattlerRecord &r) { r.hp = value; }; };
    // Flavour 1 is the one hold effect 15 goes by; its rows expect that number as the message
    // number too.
    const u32 liked = PersonalityFor(1, 1);
    const u32 disliked = PersonalityFor(1, -1);
    const TriggerRow rows[] = {
        { "1 at half HP", 1, 20, hp(50), 198, -1, 20 },
        { "1 above half", 1, 20, hp(51), 0 },
        { "5 paralysis", 5, 0, [](BattlerRecord &r) { r.status = 0x40; }, 199 },
        { "6 sleep", 6, 0, [](BattlerRecord &r) { r.status = 0x2; }, 200 },
        { "7 poison bit 3", 7, 0, [](BattlerRecord &r) { r.status = 0x8; }, 201 },
        { "7 toxic counter", 7, 0, [](BattlerRecord &r) { r.status = 0x300; }, 201 },
        { "7 without poison", 7, 0, [](BattlerRecord &r) { r.status = 0x10; }, 0 },
        { "8 burn", 8, 0, [](BattlerRecord &r) { r.status = 0x10; }, 202 },
        { "9 freeze", 9, 0, [](BattlerRecord &r) { r.status = 0x20; }, 203 },
        { "11 confusion", 11, 0, [](BattlerRecord &r) { r.volatileStatus = 0x3; }, 205 },
        { "12 paralysis", 12, 0, [](BattlerRecord &r) { r.status = 0x40; }, 199 },
        { "12 the last match", 12, 0, [](BattlerRecord &r) { r.status = 0x11; }, 202 },
        { "12 confusion", 12, 0, [](BattlerRecord &r) { r.volatileStatus = 0x1; }, 205 },
        { "12 both kinds", 12, 0,
            [](BattlerRecord &r) {
                // Sleep and confusion together have a script of their own, 206, instead of the one
                // for either alone.
                r.status = 0x1;
                r.volatileStatus = 0x1;
            },
            206 },
        { "13 a share", 13, 25, hp(50), 198, -1, 25 },
        { "14 liked", 15, 8,
            [liked](BattlerRecord &r) {
                // The power is a divisor here: 100 / 8 gives 12, rounded down. A liked flavour
                // only heals, with script 198.
                r.hp = 50;
                r.personality = liked;
            },
            198, 1, 12 },
        { "15 disliked", 15, 8,
            [disliked](BattlerRecord &r) {
                // The same 12 HP are restored, but a disliked flavour selects script 207.
                r.hp = 50;
                r.personality = disliked;
            },
            207, 1, 12 },
        { "a flavour row of power 0", 15, 0, hp(50), 0 },
        { "36 at a quarter", 36, 4, hp(25), 208, 1 },
        { "40 at a quarter", 40, 4, hp(25), 208, 5 },
        { "36 above", 36, 4, hp(26), 0 },
        { "36 at stage 12", 36, 4,
            [](BattlerRecord &r) {
                // HP is low enough, but stage 12 is the highest, so the item is kept rather than
                // wasted.
                r.hp = 25;
                r.statStages[1] = 12;
            },
            0 },
        { "36 with ability 82 at half", 36, 4,
            [](BattlerRecord &r) {
                // Ability 82 halves the divisor from 4 to 2, which lifts the limit from 25 HP to
                // 50.
                r.hp = 50;
                r.ability = 82;
            },
            208, 1 },
        { "36 with power 1 halved to 0", 36, 1,
            [](BattlerRecord &r) {
                // 1 / 2 is 0 in whole numbers, so the halved power has to be checked again before
                // it divides the maximum HP.
                r.hp = 1;
                r.ability = 82;
            },
            0 },
        { "36 with power 0", 36, 0, hp(1), 0 },
        { "41", 41, 4, hp(25), 209 },
        { "41 already raised", 41, 4,
            [](BattlerRecord &r) {
                // Bit 20 marks the raise that effect 41 gives; while it is set, the item does not
                // fire again.
                r.hp = 25;
                r.volatileStatus = 1u << 20;
            },
            0 },
        { "42 only speed can rise", 42, 4,
            [](BattlerRecord &r) {
                // Stages 1, 2, 4 and 5 are at the top, so the random pick can only settle on 3,
                // which the row expects as the message number.
                r.hp = 25;
                for (const u32 stat : { 1, 2, 4, 5 }) {
                    r.statStages[stat] = 12;
                }
            },
            210, 3 },
        { "42 nothing can rise", 42, 4,
            [](BattlerRecord &r) {
                // With all five stages at the top there is nothing to pick, and the search must
                // end without an answer.
                r.hp = 25;
                for (u32 stat = 1; stat <= 5; stat++) {
                    r.statStages[stat] = 12;
                }
            },
            0 },
        { "44", 44, 4, hp(25), 265 },
        { "49 a lowered stage", 49, 0, [](BattlerRecord &r) { r.statStages[7] = 2; }, 211 },
        { "49 nothing lowered", 49, 0, [](BattlerRecord &r) { r.statStages[7] = 8; }, 0 },
        { "54", 54, 0, [](BattlerRecord &r) { r.volatileStatus = 1u << 18; }, 212, 6 },
        { "0 HP: nothing fires", 1, 20, hp(0), 0 },
        { "an unknown effect", 99, 20, hp(1), 0 },
    };
    for (const TriggerRow &row : rows) {
        // The order matters: clearing drops the conditions of the previous row, Live and Hold give
        // a healthy battler with the item, and the row's own setup comes last so that its HP
        // stands.
        c_->battlers[0] = {};
        Live(0, 100, 100, 50);
        Hold(0, kItem, row.effect, row.power);
        row.setup(c_->battlers[0]);
        c_->msgNumber = -1;
        c_->hpChange = -1;
        c_->msgItem = 0;
        // A fixed state makes the random picks the same in every run.
        system_.randomState = 3;
        EXPECT_EQ(Decide(), row.expected) << row.what;
        EXPECT_EQ(c_->msgNumber, row.msgNumber) << row.what;
        EXPECT_EQ(c_->hpChange, row.hpChange) << row.what;
        // The item is recorded for the message exactly when a script is reported.
        EXPECT_EQ(c_->msgItem, row.expected != 0 ? static_cast<s32>(kItem) : 0) << row.what;
    }
}

TEST_F(HeldItemsTest, Effect49RestoresEveryLoweredStageAndEffect10TheFirstEmptySlot)
{
    BattlerRecord &r = c_->battlers[0];
    Hold(0, kItem, 49);
    // 6 is the neutral stage: 0 and 5 are lowered and must come back to it, while 9 is raised and
    // must stay.
    r.statStages[1] = 0;
    r.statStages[6] = 5;
    r.statStages[3] = 9;
    EXPECT_EQ(Decide(), 211u);
    EXPECT_EQ(r.statStages[1], 6);
    EXPECT_EQ(r.statStages[6], 6);
    EXPECT_EQ(r.statStages[3], 9);

    Hold(0, kItem, 10, 5);
    r.moves[0] = 1;
    // Slot 0 still has PP and slot 1 has no move, so neither counts as empty. Slots 2 and 3 both
    // qualify, and only the first of them is filled.
    r.pp[0] = 3;
    r.moves[1] = 0;
    r.moves[2] = 2;
    r.pp[2] = 0;
    r.moves[3] = 3;
    r.pp[3] = 0;
    EXPECT_EQ(Decide(), 204u);
    EXPECT_EQ(r.pp[2], 5) << "the first slot with a move and no PP";
    EXPECT_EQ(r.pp[3], 0);
    // This is the number of the move, not its slot.
    EXPECT_EQ(c_->msgMove, 2);
    // Slot 3 was still at 0 and would have fired next, so both slots get a PP before the last
    // check.
    r.pp[2] = 1;
    r.pp[3] = 1;
    EXPECT_EQ(Decide(), 0u) << "no slot is empty";
}

TEST_F(HeldItemsTest, AFiringItemRunsItsSubScriptAndComesBack)
{
    // The scripts must be written before the run checks below, which start them.
    Sub(198, test::BattleScriptBuilder().Return());
    Sub(213, test::BattleScriptBuilder().Return());
    WriteSubs();
    Hold(1, kItem, 1, 20);
    c_->battlers[1].hp = 40;
    c_->controllerStep = 30;
    c_->msgBattler = 0;
    u32 sub = 0;
    // The first call only answers the number; the run check after it also sets the message battler
    // and moves the controller.
    ASSERT_TRUE(Battler_GetHeldItemHpStatusScript(&system_, c_, 1, &sub));
    EXPECT_EQ(sub, 198u);
    EXPECT_EQ(c_->msgBattler, 0) << "only reported";
    EXPECT_EQ(c_->controllerStep, 30);
    ASSERT_TRUE(Battler_RunHeldItemHpStatusCheck(&system_, c_, 1));
    EXPECT_EQ(c_->msgBattler, 1);
    EXPECT_EQ(c_->msgItem, static_cast<s32>(kItem));
    EXPECT_EQ(c_->controllerStep, BATTLE_STEP_RUN_SCRIPT);
    // The step that was current is kept, so the controller can go on from 30 once the script
    // returns.
    EXPECT_EQ(c_->returnStep, 30);
    EXPECT_EQ(c_->scriptArchive, 1);
    EXPECT_EQ(c_->scriptMember, 198);
    EXPECT_EQ(c_->hpChange, 20);
    // Above half HP now, so nothing may fire and the controller must stay where it is. The new
    // step, 9, is also the return step expected from the end-of-turn item below.
    c_->battlers[1].hp = 60;
    c_->controllerStep = 9;
    EXPECT_FALSE(Battler_RunHeldItemHpStatusCheck(&system_, c_, 1));
    EXPECT_EQ(c_->controllerStep, 9);

    Hold(1, kItem, 69);
    ASSERT_TRUE(Battler_RunTurnEndHealItem(&system_, c_, 1));
    EXPECT_EQ(c_->scriptMember, 213);
    EXPECT_EQ(c_->returnStep, 9);
}

TEST_F(HeldItemsTest, TheEndOfTurnItems)
{
    // The heal flag chooses which of the two end-of-turn rules is called. The expected script
    // doubles as the expected answer, 0 meaning that the rule does not fire.
    struct Row {
        const char *what;
        u32 effect;
        u32 power;
        s32 hp;
        u8 type;
        u8 ability;
        bool heal;
        u32 expected;
        s32 hpChange;
    };
    // The HP changes are shares of the maximum of 160: a sixteenth is 10, an eighth is 20, and
    // effect 116 with power 4 takes a quarter, 40. Ability 98 prevents the losses, and a battler
    // at full HP is not healed.
    const Row rows[] = {
        { "69 hurt", 69, 0, 50, 0, 0, true, 213, 10 },
        { "69 full", 69, 0, 160, 0, 0, true, 0, -1 },
        { "109 of type 3", 109, 0, 50, 3, 0, true, 213, 10 },
        { "109 of type 3, full", 109, 0, 160, 3, 0, true, 0, -1 },
        { "109 of another type", 109, 0, 160, 0, 0, true, 215, -20 },
        { "109 with ability 98", 109, 0, 50, 0, 98, true, 0, -1 },
        { "116", 116, 4, 160, 0, 0, false, 215, -40 },
        { "116 with ability 98", 116, 4, 160, 0, 98, false, 0, -1 },
        { "116 of power 0", 116, 0, 160, 0, 0, false, 0, -1 },
        { "100", 100, 0, 160, 0, 0, false, 47, -1 },
        { "101", 101, 0, 160, 0, 0, false, 25, -1 },
        { "101 fainted", 101, 0, 0, 0, 0, false, 0, -1 },
        { "69 is no status item", 69, 0, 50, 0, 0, false, 0, -1 },
    };
    for (u32 sub : { 213u, 215u, 47u, 25u }) {
        Sub(sub, test::BattleScriptBuilder().Return());
    }
    WriteSubs();
    for (const Row &row : rows) {
        Live(0, row.hp, 160, 50);
        Hold(0, kItem, row.effect, row.power);
        // Both types get the same value, so type 3 is held either fully or not at all.
        c_->battlers[0].type1 = row.type;
        c_->battlers[0].type2 = row.type;
        c_->battlers[0].ability = row.ability;
        c_->hpChange = -1;
        c_->scriptMember = -1;
        c_->effectSource = 0;
        const bool fired = row.heal ? Battler_RunTurnEndHealItem(&system_, c_, 0)
                                    : Battler_RunTurnEndStatusItem(&system_, c_, 0);
        EXPECT_EQ(fired, row.expected != 0) << row.what;
        // The script member means something only when the rule fired; otherwise 0 is compared with
        // the row's 0.
        EXPECT_EQ(fired ? c_->scriptMember : 0, static_cast<s32>(row.expected)) << row.what;
        EXPECT_EQ(c_->hpChange, row.hpChange) << row.what;
        if (row.effect == 100 || row.effect == 101) {
            // Effects 100 and 101 give the holder a condition and name the item as its source with
            // the value 5; when they do not fire, the source stays 0.
            EXPECT_EQ(c_->effectSource, fired ? 5 : 0) << row.what;
        }
    }
}

TEST_F(HeldItemsTest, AnEatenItemActsOnTheAttacker)
{
    c_->attacker = 0;
    c_->defender = 1;
    // The answer tells whether the item was eaten, and scriptParam which sub-script its effect
    // needs. The two are separate: an item can be eaten with no effect, giving 1 and 0.
    struct Row {
        const char *what;
        u32 eaten;
        u32 power;
        std::function<void(BattlerRecord &)> setup;
        u32 answer;
        s32 scriptParam;
    };
    auto nothing = [](BattlerRecord &) { };
    const u32 berry = ITEM_BERRY_FIRST;
    const Row rows[] = {
        { "1 paralysis", 1, 0, [](BattlerRecord &r) { r.status = 0x40; }, 1, 199 },
        { "1 without: still 1", 1, 0, nothing, 1, 0 },
        { "7 hurt", 7, 30, [](BattlerRecord &r) { r.hp = 10; }, 1, 198 },
        { "7 at full HP", 7, 30, nothing, 1, 0 },
        { "6 nothing lacks PP", 6, 5,
            [](BattlerRecord &r) {
                // 10 is the full PP of the move written in SetUp, so no slot lacks any and the
                // item is eaten without effect.
                r.moves[0] = 1;
                r.pp[0] = 10;
            },
            1, 0 },
        { "9 both kinds", 9, 0,
            [](BattlerRecord &r) {
                r.status = 0x40;
                r.volatileStatus = 0x1;
            },
            1, 206 },
        { "16 attack", 16, 0, nothing, 1, 208 },
        { "23", 23, 0, nothing, 1, 265 },
        { "23 to an attacker of ability 103", 23, 0, [](BattlerRecord &r) { r.ability = 103; }, 1, 0 },
        { "23 to an attacker of effect bit 26", 23, 0,
            [](BattlerRecord &r) { r.battlerEffectFlags = 1u << 26; }, 1, 0 },
        { "24 is not eaten", 24, 0, nothing, 0, -5 },
        { "11 of power 0 would divide by zero", 11, 0, [](BattlerRecord &r) { r.hp = 10; }, 1, 0 },
        { "22 with no stat that can rise", 22, 0,
            [](BattlerRecord &r) {
                // As with the held item, no stage can rise, but here the item is used up all the
                // same.
                for (u32 stat = 1; stat <= 5; stat++) {
                    r.statStages[stat] = 12;
                }
            },
            1, 0 },
        { "22", 22, 0, nothing, 1, 210 },
    };
    for (const Row &row : rows) {
        c_->battlers[0] = {};
        Live(0, 100, 100, 50);
        row.setup(c_->battlers[0]);
        Item(kItem, { { ITEM_PARAM_EATEN_EFFECT, static_cast<s32>(row.eaten) },
                        { ITEM_PARAM_HOLD_EFFECT_POWER, static_cast<s32>(row.power) } });
        c_->battlers[1].heldItem = kItem;
        // Barred turns on the holder do not stop its item from being eaten: every row runs with
        // them set.
        Bar(1, 3);
        // No script has this number, so the row whose item is not eaten can show that the field
        // was left alone.
        c_->scriptParam = -5;
        c_->hitRecords[0].outcomeFlags = 0;
        EXPECT_EQ(BattleRules_EatTargetItem(&system_, c_, 1), row.answer) << row.what;
        EXPECT_EQ(c_->scriptParam, row.scriptParam) << row.what;
        // The value 2 is put in the attacker's record whenever the item is eaten, even if it had
        // no effect.
        EXPECT_EQ(c_->hitRecords[0].outcomeFlags, row.answer != 0 ? 2u : 0u) << row.what;
    }
    EXPECT_EQ(c_->battlers[0].hp, 100);

    // A berry with no parameters at all is still eaten; it merely has no script to run.
    Item(berry, {});
    c_->battlers[1].heldItem = static_cast<u16>(berry);
    EXPECT_EQ(BattleRules_EatTargetItem(&system_, c_, 1), 1u) << "any berry can be eaten";
    EXPECT_EQ(c_->scriptParam, 0);
    EXPECT_EQ(c_->msgItem, static_cast<s32>(berry));
    // The flag sits in the defender's own record, not in the attacker's record checked above.
    c_->hitRecords[1].outcomeFlags = 1u << 3;
    EXPECT_EQ(BattleRules_EatTargetItem(&system_, c_, 1), 0u) << "the defender's shield took the hit";
}

TEST_F(HeldItemsTest, AnEatenPpItemRestoresTheSlotThatLacksMost)
{
    c_->attacker = 0;
    c_->defender = 1;
    BattlerRecord &r = c_->battlers[0];
    for (u32 slot = 0; slot < 3; slot++) {
        r.moves[slot] = static_cast<u16>(slot + 1);
    }
    // Of 10 PP each, the slots lack 2, 6 and 6. The first of the largest gaps wins, and power 3
    // brings slot 1 from 4 to 7.
    r.pp[0] = 8;
    r.pp[1] = 4;
    r.pp[2] = 4;
    Item(kItem, { { ITEM_PARAM_EATEN_EFFECT, 6 }, { ITEM_PARAM_HOLD_EFFECT_POWER, 3 } });
    c_->battlers[1].heldItem = kItem;
    EXPECT_EQ(BattleRules_EatTargetItem(&system_, c_, 1), 1u);
    EXPECT_EQ(c_->scriptParam, 204);
    EXPECT_EQ(r.pp[1], 7) << "the first of two that lack 6";
    EXPECT_EQ(r.pp[2], 4);
    // Slot 1 holds move 2, and the message takes the move.
    EXPECT_EQ(c_->msgMove, 2);
}

TEST_F(HeldItemsTest, AThrownItemActsOnTheDefender)
{
    c_->attacker = 0;
    c_->defender = 1;
    // The answer tells whether the item can be thrown at all, while script and outcome tell
    // whether it also has an effect. The outcome is 2 only in the rows that have a script.
    struct Row {
        const char *what;
        u32 thrown;
        u32 power;
        u32 throwPower;
        u32 answer;
        s32 script;
        s32 effectSource;
        s32 hpChange;
        u32 outcome;
    };
    // A thrown power of 0 refuses the throw. Effect 7 gives its power as HP, 30, without looking
    // at the HP missing; effect 10 takes a percentage, 25 of 160 being 40.
    const Row rows[] = {
        { "thrown power 0", 7, 30, 0, 0, 0, 0, -1, 0 },
        { "7 heals even at full HP", 7, 30, 10, 1, 198, 0, 30, 2 },
        { "10 a percentage", 10, 25, 10, 1, 198, 0, 40, 2 },
        { "24 nothing lowered", 24, 0, 10, 1, 0, 0, -1, 0 },
        { "26", 26, 0, 10, 1, 14, 2, -1, 0 },
        { "30", 30, 0, 10, 1, 25, 2, -1, 0 },
        { "31 nothing", 31, 0, 10, 1, 0, 0, -1, 0 },
    };
    for (const Row &row : rows) {
        Live(1, 160, 160, 50);
        Item(kItem, { { ITEM_PARAM_THROWN_EFFECT, static_cast<s32>(row.thrown) },
                        { ITEM_PARAM_HOLD_EFFECT_POWER, static_cast<s32>(row.power) },
                        { ITEM_PARAM_THROWN_POWER, static_cast<s32>(row.throwPower) } });
        c_->battlers[0].heldItem = kItem;
        // The fillers of 99 show that the call writes these three fields each time, even when it
        // refuses the throw or has no effect to give.
        c_->powerOverride = 99;
        c_->thrownItemScript = 99;
        c_->effectSource = 99;
        c_->thrownItemHpChange = -1;
        c_->hitRecords[0].outcomeFlags = 0;
        EXPECT_EQ(BattleRules_ApplyThrownItem(&system_, c_, 0), row.answer) << row.what;
        EXPECT_EQ(c_->powerOverride, static_cast<s32>(row.throwPower)) << row.what;
        EXPECT_EQ(c_->thrownItemScript, row.script) << row.what;
        EXPECT_EQ(c_->effectSource, row.effectSource) << row.what;
        EXPECT_EQ(c_->thrownItemHpChange, row.hpChange) << row.what;
        EXPECT_EQ(c_->hitRecords[0].outcomeFlags, row.outcome) << row.what;
    }
    EXPECT_EQ(c_->effectTarget, 0) << "26-30 act on the thrower";

    Item(kItem, { { ITEM_PARAM_THROWN_EFFECT, 24 }, { ITEM_PARAM_THROWN_POWER, 10 } });
    // A lowered stage gives effect 24 something to restore, so the 0 expected below comes from bit
    // 26 alone.
    c_->battlers[1].statStages[4] = 1;
    c_->msgItem = 0;
    c_->battlers[1].battlerEffectFlags = 1u << 26;
    // The throw itself still succeeds; only the item's effect is held back.
    EXPECT_EQ(BattleRules_ApplyThrownItem(&system_, c_, 0), 1u);
    EXPECT_EQ(c_->thrownItemScript, 0) << "a defender of effect bit 26 takes no item effect";
    EXPECT_EQ(c_->msgItem, 0);
    c_->battlers[1].battlerEffectFlags = 0;
    // Lowered again so that this call starts from the same state as the one before, with only the
    // bit changed.
    c_->battlers[1].statStages[4] = 1;
    EXPECT_EQ(BattleRules_ApplyThrownItem(&system_, c_, 0), 1u);
    EXPECT_EQ(c_->thrownItemScript, 211);
    EXPECT_EQ(c_->battlers[1].statStages[4], 6);
    EXPECT_EQ(c_->msgBattler, 1);
    EXPECT_EQ(c_->msgItem, static_cast<s32>(kItem));
    // The bar is on the thrower, battler 0, whose item this is.
    Bar(0, 1);
    EXPECT_EQ(BattleRules_ApplyThrownItem(&system_, c_, 0), 0u) << "a barred item cannot be thrown";
}

} // namespace
