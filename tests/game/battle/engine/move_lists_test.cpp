// The move lists: the exclusion table's two searches, the effect
// comparisons of lists A and B and the effect list.
#include "game/battle/engine/move_lists.h"

#include "plain_battlers_fixture.h"

namespace {

class MoveListsTest : public test::PlainBattlersFixture { };

TEST_F(MoveListsTest, TheCopyCheckStopsAtTheMarkAndTheCallCheckRunsToTheEnd)
{
    // The two bans are separate answers: the first three moves fail both, the next three fail only
    // the call check, and the rest pass both. The ids 0xFFFE, 0xFFFF and 0 must pass like any
    // unlisted move.
    struct Case {
        u32 move;
        bool copyable;
        bool callable;
    };
    const Case cases[] = {
        { 448, false, false },
        { 118, false, false },
        { 102, false, false },
        { 214, true, false },
        { 415, true, false },
        { 264, true, false },
        { 33, true, true },
        { 0xFFFE, true, true },
        { 0xFFFF, true, true },
        { 0, true, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.move);
        EXPECT_EQ(BattleRules_IsOutsideCopyBanList(k.move), k.copyable);
        EXPECT_EQ(BattleRules_IsOutsideCallBanList(c_, 0, k.move), k.callable);
    }
}

TEST_F(MoveListsTest, TheFieldAndTheBattlersHealBlockBanMovesFromBeingCalled)
{
    EXPECT_TRUE(BattleRules_IsOutsideCallBanList(c_, 0, 19));
    // 0x2000 is bit 13, so the counter in bits 12-14 reads 2 and counts as running. Move 19 is
    // refused by it while move 105 is not.
    c_->fieldConditions = 0x2000;
    EXPECT_FALSE(BattleRules_IsOutsideCallBanList(c_, 0, 19)) << "a field counter in bits 12-14";
    EXPECT_TRUE(BattleRules_IsOutsideCallBanList(c_, 0, 105));
    c_->fieldConditions = 0;
    B(1).counterWordB = 2u << 16;
    EXPECT_FALSE(BattleRules_IsOutsideCallBanList(c_, 1, 105)) << "the heal-block counter runs";
    EXPECT_TRUE(BattleRules_IsOutsideCallBanList(c_, 0, 105)) << "only for that battler";
    // Move 33 passes for battler 0 in the test above, so the refusal here comes from the battler
    // number alone.
    EXPECT_FALSE(BattleRules_IsOutsideCallBanList(c_, 4, 33)) << "no battler 4";
}

TEST_F(MoveListsTest, ListsAAndBCompareEffectsNotMoveIds)
{
    SetMove(144, { .effect = 50 });
    SetMove(68, { .effect = 60 });
    // These moves get effects from 202 (move 102) to 248 (move 448), clear of the 50, 60 and 7
    // used below. A match can then come only from move 144 or move 68.
    for (u32 move : { 102u, 166u, 119u, 227u, 165u, 243u, 168u, 343u, 264u, 448u }) {
        SetMove(move, { .effect = static_cast<u16>(200 + move % 50) });
    }
    SetMove(300, { .effect = 50 });
    SetMove(301, { .effect = 60 });
    SetMove(302, { .effect = 7 });
    EXPECT_FALSE(BattleRules_IsEffectOutsideListA(c_, 300)) << "shares move 144's effect";
    EXPECT_TRUE(BattleRules_IsEffectOutsideListB(c_, 300));
    EXPECT_FALSE(BattleRules_IsEffectOutsideListB(c_, 301)) << "shares move 68's effect";
    EXPECT_TRUE(BattleRules_IsEffectOutsideListA(c_, 301));
    EXPECT_TRUE(BattleRules_IsEffectOutsideListA(c_, 302));
    EXPECT_TRUE(BattleRules_IsEffectOutsideListB(c_, 302));
    EXPECT_FALSE(BattleRules_IsEffectOutsideListA(c_, 144));
}

TEST_F(MoveListsTest, TheEffectListNamesSixEffects)
{
    // After the six listed effects come three that must miss: 0, and the direct neighbours 42 and
    // 228.
    for (u32 effect : { 41u, 87u, 88u, 89u, 144u, 227u, 0u, 42u, 228u }) {
        SCOPED_TRACE(effect);
        SetMove(300, { .effect = static_cast<u16>(effect) });
        const bool listed = effect == 41 || effect == 87 || effect == 88 || effect == 89 || effect == 144 || effect == 227;
        EXPECT_EQ(BattleRules_IsMoveEffectInList(c_, 300), listed);
    }
    // MOVE_COUNT is the first id without a record, so the answer has to be false instead of an
    // effect read from beyond the table.
    EXPECT_FALSE(BattleRules_IsMoveEffectInList(c_, MOVE_COUNT)) << "past the table";
}

} // namespace
