/*
 * Checks the two rules for leaving a battle. BattleRules_CheckEscapeBlocked says whether something
 * holds the battler and fills the message that names the cause; BattleRules_TryEscape decides
 * whether running works, by speed, by a free way out or by a draw. Blocked starts from an empty
 * message each time, and CountRecordsSent empties ring 1 to see what a failed attempt sent.
 * Expected draws are read ahead from the random state.
 */
#include "game/battle/engine/ability_rules.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_selectors.h"
#include "battler_rules_fixture.h"

namespace {

using test::BattlerRulesFixture;

class EscapeRulesTest : public BattlerRulesFixture {
protected:
    BattleMessage message_ {};

    u32 Blocked(u32 battler = 0)
    {
        // Otherwise a battler that is not blocked would still show the id of the previous check.
        message_ = {};
        return BattleRules_CheckEscapeBlocked(&system_, c_, battler, &message_);
    }
    // Display command 54 messages in ring 1 since the last call.
    u32 CountRecordsSent()
    {
        u32 count = 0;
        while (const u8 *message = BattleRing_Peek(&system_.queue1)) {
            if (message[BATTLE_RING_HEADER_SIZE] == 54 && message[BATTLE_RING_HEADER_SIZE + 2] == 98) {
                count++;
            }
            // Advances past messages that do not match as well, since Peek would otherwise keep
            // returning the same one.
            BattleRing_Advance(&system_.queue1);
        }
        return count;
    }
};

TEST_F(EscapeRulesTest, TrappingAbilitiesOfLivingFoesAndTheWaysOut)
{
    struct Row {
        const char *what;
        u8 foeAbility;
        s32 foeHp;
        u8 ownAbility;
        u8 ownType;
        u32 holdEffect;
        u32 battleType;
        u32 field;
        u32 expectedId;
    };
    // Each trapping ability is followed by the ways out of it, and ability 71 also by what takes a
    // way out back: bit 13 of the field and hold effect 106 put a flying type on the ground again.
    const Row rows[] = {
        { "nothing", 0, 100, 0, 0, 0, 0, 0, 0 },
        { "ability 23", 23, 100, 0, 0, 0, 0, 0, 39 },
        { "ability 23 fainted", 23, 0, 0, 0, 0, 0, 0, 0 },
        { "own ability 23", 23, 100, 23, 0, 0, 0, 0, 0 },
        { "ability 71 on the ground", 71, 100, 0, 0, 0, 0, 0, 39 },
        { "ability 71, a flying type", 71, 100, 0, 2, 0, 0, 0, 0 },
        { "ability 71, levitating", 71, 100, 26, 0, 0, 0, 0, 0 },
        { "ability 71, flying but grounded by the field", 71, 100, 0, 2, 0, 0, 1u << 13, 39 },
        { "ability 71, flying but holding effect 106", 71, 100, 0, 2, 106, 0, 0, 39 },
        { "ability 42, type 8", 42, 100, 0, 8, 0, 0, 0, 39 },
        { "ability 42, another type", 42, 100, 0, 9, 0, 0, 0, 0 },
        { "ability 42, type 8 holding effect 63", 42, 100, 0, 8, 63, 0, 0, 0 },
        { "ability 42, type 8, ability 50", 42, 100, 50, 8, 0, 0, 0, 0 },
        { "ability 23 in a battle of bit 0x20", 23, 100, 0, 0, 0, BATTLE_BIT_CATCHING_ZONE, 0, 0 },
        { "ability 23 in a link battle", 23, 100, 0, 0, 0, BATTLE_BIT_LINK, 0, 0 },
    };
    for (const Row &row : rows) {
        BattlerRecord &own = c_->battlers[0];
        // The whole record is wiped first so that no ability, type or item lasts into the next
        // row; Live must come after it to give the HP back.
        own = {};
        Live(0, 100, 100, 50);
        Live(1, row.foeHp, 100, 50);
        c_->battlers[1].ability = row.foeAbility;
        own.ability = row.ownAbility;
        own.type1 = row.ownType;
        own.type2 = row.ownType;
        if (row.holdEffect != 0) {
            Hold(0, 200, row.holdEffect);
        }
        system_.battleType = row.battleType;
        c_->fieldConditions = row.field;
        const u32 blocked = Blocked();
        EXPECT_EQ(blocked != 0, row.expectedId != 0) << row.what;
        EXPECT_EQ(message_.id, row.expectedId) << row.what;
        if (row.expectedId == 39) {
            EXPECT_EQ(message_.kind, 11) << row.what;
            EXPECT_EQ(message_.args[1], row.foeAbility) << row.what;
        }
    }
}

TEST_F(EscapeRulesTest, TheMessageNamesTheLowestBattlerWithTheAbility)
{
    Double();
    c_->battlers[3].ability = 42;
    c_->battlers[1].ability = 42;
    // Ability 42 holds only type 8. Both foes have the ability, so battler 1 is named until its HP
    // is 0.
    c_->battlers[0].type1 = 8;
    ASSERT_NE(Blocked(), 0u);
    EXPECT_EQ(message_.args[0], BattleRules_GetMessageBattler(c_, 1));
    c_->battlers[1].hp = 0;
    ASSERT_NE(Blocked(), 0u);
    EXPECT_EQ(message_.args[0], BattleRules_GetMessageBattler(c_, 3)) << "the lowest living one";
    c_->battlers[1].hp = 100;
    c_->battlers[1].ability = 0;
    c_->battlers[3].ability = 0;
    c_->battlers[2].ability = 23;
    ASSERT_NE(Blocked(), 0u) << "ability 23 traps from any side";
    EXPECT_EQ(message_.args[0], BattleRules_GetMessageBattler(c_, 2));
    EXPECT_NE(BattleRules_CheckEscapeBlocked(&system_, c_, 0, nullptr), 0u) << "no message record";
}

TEST_F(EscapeRulesTest, BindingAndRootingBlockWithMessage794)
{
    // Any one of bits 13 to 15 is enough to hold the battler; bit 16, tried after the loop, lies
    // just outside that group.
    for (const u32 bit : { 13u, 14u, 15u, 26u }) {
        c_->battlers[0].volatileStatus = 1u << bit;
        EXPECT_NE(Blocked(), 0u) << bit;
        EXPECT_EQ(message_.id, 794) << bit;
        EXPECT_EQ(message_.kind, 0) << bit;
    }
    c_->battlers[0].volatileStatus = 1u << 16;
    EXPECT_EQ(Blocked(), 0u);
    c_->battlers[0].battlerEffectFlags = 1u << 10;
    EXPECT_NE(Blocked(), 0u) << "rooted";
    EXPECT_EQ(message_.id, 794);
}

TEST_F(EscapeRulesTest, RunningAwayRollsAgainstTheSpeedsAndCountsTheAttempts)
{
    c_->battlers[0].speed = 30;
    c_->battlers[1].speed = 128;
    // S x 128 / F = 30; attempt n adds 30 x n, kept in 8 bits.
    for (u32 attempts = 0; attempts < 12; attempts++) {
        c_->escapeAttempts = static_cast<u8>(attempts);
        system_.randomState = attempts * 31337 + 5;
        // The threshold is 30 for attempt 0 and 240 for attempt 7; attempt 8 would be 270, which 8
        // bits cut to 14.
        const u32 threshold = (30 + attempts * 30) & 0xFF;
        const bool expected = (NextDraw() & 0xFF) < threshold;
        // Drops what earlier attempts sent, so the count below belongs to this attempt alone.
        CountRecordsSent();
        EXPECT_EQ(BattleRules_TryEscape(&system_, c_, 0), expected) << attempts;
        EXPECT_EQ(c_->escapeAttempts, attempts + 1) << attempts;
        EXPECT_EQ(CountRecordsSent(), expected ? 0u : 1u) << "record 98 on a failure, attempt " << attempts;
    }
    c_->escapeAttempts = 8;
    system_.randomState = 0;
    // Looks for a state whose draw fails against 14. Against an uncut 270 every 8-bit draw would
    // pass, so a failure shows that the threshold was cut.
    for (u32 n = 0; n < 100 && (NextDraw() & 0xFF) < 14; n++) {
        system_.randomState += 7;
    }
    EXPECT_FALSE(BattleRules_TryEscape(&system_, c_, 0)) << "threshold 270 kept as 14";
}

TEST_F(EscapeRulesTest, AFasterBattlerAndTheFreeWaysOutNeedNoDraw)
{
    struct Row {
        const char *what;
        u16 speed;
        u32 holdEffect;
        u8 ability;
        u32 battleType;
        u32 reason;
        bool counted;
    };
    // In the fourth row the battle type decides before the ability does, so the reason stays 0
    // where the third row gives 2.
    const Row rows[] = {
        { "as fast", 50, 0, 0, 0, 0, true },
        { "hold effect 63", 1, 63, 0, 0, 1, false },
        { "ability 50", 1, 0, 50, 0, 2, false },
        { "ability 50 in a battle of bit 0x4", 1, 0, 50, BATTLE_BIT_LINK, 0, false },
        { "bit 0x200", 1, 0, 0, BATTLE_BIT_PARK, 0, false },
    };
    for (const Row &row : rows) {
        // The reason sits in bits 7 and 8; without this the one from the row before could still be
        // there.
        c_->moveStates[0].flags = 0;
        c_->escapeAttempts = 0;
        c_->battlers[0].heldItem = 0;
        c_->battlers[0].speed = row.speed;
        c_->battlers[0].ability = row.ability;
        if (row.holdEffect != 0) {
            Hold(0, 200, row.holdEffect);
        }
        system_.battleType = row.battleType;
        system_.randomState = 77;
        EXPECT_TRUE(BattleRules_TryEscape(&system_, c_, 0)) << row.what;
        EXPECT_EQ(system_.randomState, 77u) << row.what << ": no draw";
        EXPECT_EQ((c_->moveStates[0].flags >> 7) & 3, row.reason) << row.what;
        EXPECT_EQ(c_->escapeAttempts, row.counted ? 1 : 0) << row.what;
    }
    c_->battlers[0].heldItem = 0;
    c_->battlers[0].ability = 0;
    system_.battleType = 0;
    // With F = 0 the ratio S x 128 / F cannot be worked out, so the speeds must be compared first.
    c_->battlers[0].speed = 0;
    c_->battlers[1].speed = 0;
    EXPECT_TRUE(BattleRules_TryEscape(&system_, c_, 0)) << "both speeds 0: as fast, no division";
}

} // namespace
