/*
 * Checks the rules that read one battler's state: conditions cured or kept off by its ability,
 * whether it stands on the ground, whether it is trapped or can choose an action, and which status
 * visuals may show. Each test writes the fixture's battler records directly, calls the rule and
 * compares its answer, mostly over a table of rows. Rows share the same record, so a field one row
 * sets stays until it is written again, and every test resets what its next step must not inherit.
 */
#include "game/battle/engine/battler_state.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/turn_controller.h"
#include "battler_rules_fixture.h"

namespace {

using test::BattlerRulesFixture;

class BattlerStateTest : public BattlerRulesFixture { };

// The first nine rows hold a condition the ability cures and name the message number expected. The
// last four pair an ability with a condition that is not its own, or ability 0 with all
// conditions, and expect -1.
TEST_F(BattlerStateTest, AbilitiesCureTheirConditionsByKind)
{
    struct Row {
        u8 ability;
        u32 status;
        u32 volatileStatus;
        s32 kind;
    };
    const Row rows[] = {
        { 7, 0x40, 0, 3 }, { 12, 0, 1u << 17, 6 }, { 15, 0x3, 0, 0 }, { 72, 0x1, 0, 0 }, { 17, 0x8, 0, 1 },
        { 17, 0x800, 0, 1 }, { 20, 0, 0x2, 5 }, { 40, 0x20, 0, 4 }, { 41, 0x10, 0, 2 },
        { 7, 0x10, 0, -1 }, { 15, 0x40, 0, -1 }, { 20, 0x7, 0, -1 }, { 0, 0xFF, 0xFFFFFFFF, -1 },
    };
    for (const Row &row : rows) {
        BattlerRecord &r = c_->battlers[1];
        r.ability = row.ability;
        r.status = row.status;
        r.volatileStatus = row.volatileStatus;
        // With -1 written first, a row that cures nothing proves the number was left alone;
        // otherwise the last row's number could pass for this one's.
        c_->msgNumber = -1;
        c_->msgBattler = 0;
        c_->controllerStep = 9;
        const bool cured = Battler_CheckAbilityStatusCure(&system_, c_, 1, true);
        EXPECT_EQ(cured, row.kind >= 0) << int(row.ability) << " " << row.status;
        EXPECT_EQ(c_->msgNumber, row.kind) << int(row.ability) << " " << row.status;
        EXPECT_EQ(c_->controllerStep, 9) << "report only";
        if (cured) {
            EXPECT_EQ(c_->msgBattler, 1);
            EXPECT_EQ(c_->msgAbility, row.ability);
        }
    }
    c_->battlers[1].ability = 7;
    c_->battlers[1].status = 0x40;
    // Without the report flag the call also redirects the controller: the step becomes the script
    // step, the 9 left over from the loop is kept as the step to return to, and sub-script 221 is
    // loaded.
    ASSERT_TRUE(Battler_CheckAbilityStatusCure(&system_, c_, 1, false));
    EXPECT_EQ(c_->controllerStep, BATTLE_STEP_RUN_SCRIPT);
    EXPECT_EQ(c_->returnStep, 9);
    EXPECT_EQ(c_->scriptMember, 221);
    c_->battlers[1].battlerEffectFlags = 1u << 21;
    EXPECT_FALSE(Battler_CheckAbilityStatusCure(&system_, c_, 1, true)) << "a suppressed ability cures nothing";
}

// Status 0xFF is set so that any cure would show. The mark is read back as battler value 82: 0
// without an item, 1 once item 5 is held, and still 1 after the item is gone.
TEST_F(BattlerStateTest, Ability84MarksAnItemOnEveryCheckAndNeverCures)
{
    BattlerRecord &r = c_->battlers[0];
    r.ability = 84;
    r.status = 0xFF;
    EXPECT_FALSE(Battler_CheckAbilityStatusCure(&system_, c_, 0, false));
    EXPECT_EQ(Value(0, 82), 0u) << "no item, no mark";
    r.heldItem = 5;
    EXPECT_FALSE(Battler_CheckAbilityStatusCure(&system_, c_, 0, false));
    EXPECT_EQ(Value(0, 82), 1u);
    r.heldItem = 0;
    EXPECT_FALSE(Battler_CheckAbilityStatusCure(&system_, c_, 0, false));
    EXPECT_EQ(Value(0, 82), 1u) << "never cleared here";
}

TEST_F(BattlerStateTest, AbilitiesThatPreventAStatus)
{
    struct Row {
        u32 ability;
        u32 bits;
        bool prevents;
    };
    // The rule takes the ability number itself, so no battler is set up. One matching bit is
    // enough: ability 41 answers to 0x10, which 0x7F contains. Abilities 12 and 20 cure volatile
    // conditions, so even 0xFF gives false for them.
    const Row rows[] = {
        { 7, 0x40, true }, { 7, 0x10, false }, { 15, 0x1, true }, { 72, 0x4, true }, { 17, 0x80, true },
        { 17, 0x8, true }, { 40, 0x20, true }, { 41, 0x10, true }, { 12, 0xFF, false }, { 20, 0xFF, false },
        { 41, 0x7F, true }, { 0, 0xFF, false },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(BattleRules_AbilityPreventsStatus(c_, row.ability, row.bits), row.prevents)
            << row.ability << " " << row.bits;
    }
}

TEST_F(BattlerStateTest, GroundMovesReachUnlessFlyingLevitatingOrAType2)
{
    BattlerRecord &r = c_->battlers[0];
    EXPECT_TRUE(Battler_IsGrounded(c_, 0));
    r.type2 = 2;
    EXPECT_FALSE(Battler_IsGrounded(c_, 0));
    // Hold writes effect 106 into item 90's record and gives battler 0 the item; the effect
    // outweighs type 2.
    Hold(0, 90, 106);
    EXPECT_TRUE(Battler_IsGrounded(c_, 0)) << "type 2 holding effect 106";
    r.heldItem = 0;
    r.type2 = 0;
    const u32 turns = 3;
    BattleContext_SetBattlerValue(c_, 0, 79, &turns);
    EXPECT_FALSE(Battler_IsGrounded(c_, 0)) << "levitation turns";
    // Field condition bit 14 brings the battler down although its value 79 still counts 3 turns.
    c_->fieldConditions = 1u << 14;
    EXPECT_TRUE(Battler_IsGrounded(c_, 0));
    // Turns and field are cleared so that ability 26 alone decides the next check; effect flag bit
    // 10 then takes the ability away again.
    const u32 none = 0;
    BattleContext_SetBattlerValue(c_, 0, 79, &none);
    c_->fieldConditions = 0;
    r.ability = 26;
    EXPECT_FALSE(Battler_IsGrounded(c_, 0));
    r.battlerEffectFlags = 1u << 10;
    EXPECT_TRUE(Battler_IsGrounded(c_, 0)) << "ability 26 read as 0";
}

TEST_F(BattlerStateTest, TrappedByBindingOrAFoesAbilityUnlessHoldingEffect123)
{
    struct Row {
        const char *what;
        u8 foeAbility;
        u8 ownAbility;
        u8 ownType;
        u32 volatileStatus;
        u32 holdEffect;
        bool trapped;
    };
    const Row rows[] = {
        { "free", 0, 0, 0, 0, 0, false },
        { "bound", 0, 0, 0, 1u << 14, 0, true },
        { "bit 26", 0, 0, 0, 1u << 26, 0, true },
        { "ability 23", 23, 0, 0, 0, 0, true },
        { "own ability 23", 23, 23, 0, 0, 0, false },
        { "type 8 against ability 42", 42, 0, 8, 0, 0, true },
        { "type 8 against ability 42 holding 123", 42, 0, 8, 0, 123, false },
        { "bound holding 123", 0, 0, 0, 1u << 14, 123, false },
        { "type 9 against ability 42", 42, 0, 9, 0, 0, false },
        { "grounded against ability 71", 71, 0, 0, 0, 0, true },
        { "type 2 against ability 71", 71, 0, 2, 0, 0, false },
        { "type 2 holding 106 against ability 71", 71, 0, 2, 0, 106, true },
    };
    for (const Row &row : rows) {
        BattlerRecord &r = c_->battlers[0];
        // Hold runs just for rows with an effect, so the item of the row before must be dropped
        // here or it would free this row's battler too.
        r.heldItem = 0;
        r.ability = row.ownAbility;
        r.type1 = row.ownType;
        r.type2 = row.ownType;
        r.volatileStatus = row.volatileStatus;
        c_->battlers[1].ability = row.foeAbility;
        if (row.holdEffect != 0) {
            Hold(0, 90, row.holdEffect);
        }
        EXPECT_EQ(Battler_IsTrapped(&system_, c_, 0), row.trapped) << row.what;
    }
    // The last row's conditions and item are wiped, and Live restores HP and stages, leaving the
    // foe's ability 23 as the one possible trap. At 0 HP it must not count.
    c_->battlers[0] = {};
    Live(0, 100, 100, 50);
    c_->battlers[1].ability = 23;
    c_->battlers[1].hp = 0;
    EXPECT_FALSE(Battler_IsTrapped(&system_, c_, 0)) << "a fainted foe traps no one";
    EXPECT_EQ(BattleRules_CountFoesWithAbility(&system_, c_, 0, 23), 0u);
}

TEST_F(BattlerStateTest, ABattlerBoundToItsMoveCannotChoose)
{
    for (const u32 bit : { 4u, 5u, 6u, 10u, 11u, 12u, 22u }) {
        c_->battlers[0].volatileStatus = 1u << bit;
        EXPECT_FALSE(Battler_CanChooseAction(c_, 0)) << bit;
    }
    // These are the neighbours of the blocking bits (3 and 7 around 4 to 6, 9 and 13 around 10 to
    // 12, 21 and 23 around 22), so a mask one bit too wide fails.
    for (const u32 bit : { 3u, 7u, 9u, 13u, 21u, 23u }) {
        c_->battlers[0].volatileStatus = 1u << bit;
        EXPECT_TRUE(Battler_CanChooseAction(c_, 0)) << bit;
    }
}

TEST_F(BattlerStateTest, StatusVisualsBehindAShieldOrOffScreenAreLimited)
{
    BattlerRecord &r = c_->battlers[0];
    EXPECT_TRUE(Battler_CanShowStatusVisual(c_, 0, 3));
    for (const u32 hidden : { 1u << 6, 1u << 7, 1u << 18, 1u << 29 }) {
        r.battlerEffectFlags = hidden;
        EXPECT_FALSE(Battler_CanShowStatusVisual(c_, 0, 3)) << hidden;
        EXPECT_TRUE(Battler_CanShowStatusVisual(c_, 0, 15)) << hidden;
    }
    r.battlerEffectFlags = 0;
    r.volatileStatus = 1u << 24;
    // Under volatile bit 24 the allowed visuals are 15 to 22, 25 and 26. The sweep of 0 to 29 also
    // catches 23, 24 and 27, which lie right beside them.
    for (u32 visual = 0; visual < 30; visual++) {
        const bool allowed = (visual >= 15 && visual <= 22) || visual == 25 || visual == 26;
        EXPECT_EQ(Battler_CanShowStatusVisual(c_, 0, visual), allowed) << visual;
    }
}

} // namespace
