// Facility D's party screen rules: restore answers by rank, points and the
// creature's state; the rental lists by rank with their prices; rank
// raises; grey menu items; the cursor over columns and the exit button;
// and the check of purchases received from the partner.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_rules.h"
#include "game/system/memory/heap.h"
#include "game/system/input/input.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/game_data_builder.h"

#include <gtest/gtest.h>

namespace {

// These tests feed tables of cases to the rule functions and compare the returned message numbers,
// prices, ranks and states. Most rules take plain values and need no save, so their tests use no
// fixture. The fixture tests read creatures or write to the save and depend on the game data that
// SetUp writes first. This helper builds the creature for the restore cases, with chosen HP
// missing and PP used on its first move. The last groups apply whole purchases to the save and
// party, then check layout and menu answers.
CreatureRecord Creature(u32 hpDamage, u32 ppUsed)
{
    CreatureRecord c = test::MakeCreature({ .species = 25 });
    const u32 move = 1;
    for (u32 j = 0; j < 4; ++j) {
        // The move goes in before its maximum PP is read, because that maximum belongs to the
        // move. PP is then stored as the maximum less ppUsed, for the first slot alone: ppUsed 3
        // leaves 32 of 35 there and the other three slots full.
        Creature_SetValue(&c, CREATURE_VALUE_MOVE_1 + j, &move);
        const u32 pp = Creature_GetValue(&c, CREATURE_VALUE_MAX_PP_1 + j, nullptr) - (j == 0 ? ppUsed : 0);
        Creature_SetValue(&c, CREATURE_VALUE_PP_1 + j, &pp);
    }
    // The stats are calculated before the maximum HP is read, since the HP stored below is derived
    // from it. The subtraction is unsigned, so hpDamage must not exceed the maximum or the value
    // wraps to a huge number.
    Creature_CalcStats(&c);
    const u32 hp = Creature_GetValue(&c, CREATURE_VALUE_MAX_HP, nullptr) - hpDamage;
    Creature_SetValue(&c, CREATURE_VALUE_HP, &hp);
    return c;
}

// Move 1 has 35 PP.
class FacilityDPartyRulesTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        // Three equal records are written so that index 1, the move the creatures use, exists. The
        // base SetUp has to run first, and the archive must be in place before a test builds a
        // creature.
        test::WriteGameArchive(9, std::vector<test::Bytes>(3, test::MoveRecord({ .pp = 35 })));
    }
};

// An answer of FACILITY_D_MESSAGE_NONE means the restore may go ahead. Otherwise 33 refuses for
// the rank, 37 because there is nothing to restore and 32 for too few points. Action 1 restores HP
// for 10 points, action 2 PP for 8 and action 3 both for 12, so 11 points with action 3 gives 32.
TEST_F(FacilityDPartyRulesTest, RestoreAnswersByRankPointsAndCondition)
{
    struct Case {
        u8 action;
        u32 rank;
        u16 balance;
        u32 damage;
        u32 ppUsed;
        u32 answer;
    };
    const Case cases[] = {
        { 1, 1, 200, 5, 0, FACILITY_D_MESSAGE_NONE }, // rank 1: HP works
        { 2, 1, 200, 0, 3, 33 },                      // PP needs rank 2
        { 3, 2, 200, 5, 3, 33 },                      // both needs rank 3
        { 1, 1, 200, 0, 3, 37 },                      // full HP
        { 3, 3, 200, 0, 3, FACILITY_D_MESSAGE_NONE }, // both: PP still down
        { 3, 3, 200, 5, 0, FACILITY_D_MESSAGE_NONE },
        { 3, 3, 200, 0, 0, 37 },                      // both only when all full
        { 2, 2, 200, 5, 0, 37 },
        { 1, 1, 9, 5, 0, 32 },                        // 9 against 10
        { 2, 2, 9, 0, 3, FACILITY_D_MESSAGE_NONE },   // 9 against 8
        { 2, 1, 0, 0, 0, 33 },                        // the rank is asked first
        { 3, 3, 11, 5, 0, 32 },
        { 1, 7, 200, 5, 0, FACILITY_D_MESSAGE_NONE }, // a rank outside 1-3 is 1
        { 2, 0, 200, 0, 3, 33 },
    };
    for (const Case &c : cases) {
        const CreatureRecord creature = Creature(c.damage, c.ppUsed);
        EXPECT_EQ(FacilityDParty_CheckRestore(&creature, c.action, c.rank, c.balance), c.answer)
            << int(c.action) << " rank " << c.rank << " balance " << c.balance;
    }
    // The message shown after a restore follows the action: 34 for action 1 and 36 for action 3.
    EXPECT_EQ(FacilityDParty_GetRestoreMessage(1), 34u);
    EXPECT_EQ(FacilityDParty_GetRestoreMessage(3), 36u);
}

// The rank sets how many entries of a list are offered, while item and price are looked up by
// index alone. A rank outside 1 to 3 counts as rank 1: rank 9 gives 8 berries and rank 0 gives no
// held items. An action that is not a rental, such as 5, has an empty list.
TEST(FacilityDPartyRules, RentalListsFollowTheRentalRank)
{
    struct Case {
        u8 action;
        u32 rank;
        u32 count;
    };
    const Case cases[] = { { 6, 1, 8 }, { 7, 1, 0 }, { 6, 2, 8 }, { 7, 2, 12 }, { 6, 3, 32 }, { 7, 3, 27 },
        { 6, 9, 8 }, { 7, 0, 0 }, { 5, 3, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(FacilityDParty_GetRentalCount(c.action, c.rank), c.count) << int(c.action) << " " << c.rank;
    }
    // The first berries cost 2, from the seventh on 5.
    EXPECT_EQ(FacilityDParty_GetRentalItem(6, 0), 149);
    // Indexes start at 0, so index 5 is the sixth berry, the last one at 2 points, and index 6 is
    // the first at 5.
    EXPECT_EQ(FacilityDParty_GetRentalPrice(6, 5), 2);
    EXPECT_EQ(FacilityDParty_GetRentalPrice(6, 6), 5);
    // Index 31 is the last of the 32 berries at rank 3, and index 26 below is the last of the 27
    // held items. These pin the ends of both tables, so an entry added or removed shows up here.
    EXPECT_EQ(FacilityDParty_GetRentalItem(6, 31), 200);
    EXPECT_EQ(FacilityDParty_GetRentalItem(7, 26), 270);
    EXPECT_EQ(FacilityDParty_GetRentalPrice(7, 26), 20);
    // Past the lists: nothing, never outside the tables.
    EXPECT_EQ(FacilityDParty_GetRentalItem(6, 32), 0);
    EXPECT_EQ(FacilityDParty_GetRentalPrice(7, 27), 0);
}

// The return value tells whether the purchase exists and the price comes back through the pointer.
// A price of 0 is therefore no refusal: actions 9 and 10 are known and free, and the raises 4 and
// 8 are known at rank 3 but cost 0. The rank changes the price of the raises, as with action 8 at
// 100 from rank 1 and 150 from rank 2.
TEST(FacilityDPartyRules, PricesByItemRankAndAction)
{
    struct Case {
        u8 action;
        u16 item;
        u32 rank;
        bool known;
        u16 price;
    };
    const Case cases[] = {
        { 1, 0, 1, true, 10 }, { 2, 0, 1, true, 8 }, { 3, 0, 1, true, 12 },
        { 4, 0, 1, true, 100 }, { 4, 0, 2, true, 100 }, { 4, 0, 3, true, 0 },
        { 8, 0, 1, true, 100 }, { 8, 0, 2, true, 150 }, { 8, 0, 3, true, 0 },
        { 6, 149, 1, true, 2 }, { 7, 221, 1, true, 10 }, { 7, 270, 1, true, 20 },
        { 6, 1, 1, false, 0 },  // an item in neither table costs nothing and is refused
        { 9, 0, 1, true, 0 },   { 10, 0, 1, true, 0 }, { 0, 0, 1, false, 0 }, { 11, 0, 1, false, 0 },
    };
    for (const Case &c : cases) {
        // The price starts at 99, which no case expects, so a refused purchase passes only if the
        // function writes 0 itself and does not leave the variable untouched.
        u16 price = 99;
        EXPECT_EQ(FacilityDParty_GetPrice(c.action, c.item, c.rank, &price), c.known) << int(c.action);
        EXPECT_EQ(price, c.price) << int(c.action) << " item " << c.item << " rank " << c.rank;
    }
    // The first argument picks the rank, 0 for restore and 1 for rental. The second is the rank
    // before the raise, so going from 1 to 2 in rentals gives 68 and from 2 to 3 gives 69. At rank
    // 3 there is no further raise and no message.
    EXPECT_EQ(FacilityDParty_GetRaiseMessage(1, 2), 69u);
    EXPECT_EQ(FacilityDParty_GetRaiseMessage(1, 1), 68u);
    EXPECT_EQ(FacilityDParty_GetRaiseMessage(0, 2), 43u);
    EXPECT_EQ(FacilityDParty_GetRaiseMessage(0, 3), FACILITY_D_MESSAGE_NONE);
}

// Each menu looks at its own rank. In menu 1, value 2 needs restore rank 2 and value 3 needs rank
// 3, while the raise, value 4, turns grey once rank 3 is reached. In menu 2, value 7 needs rental
// rank 2 and the raise is value 8. The back entry, -2, stays usable.
TEST(FacilityDPartyRules, ItemsOutOfReachAreGrey)
{
    struct Case {
        u8 menu;
        s32 value;
        u32 restoreRank;
        u32 rentalRank;
        bool grey;
    };
    const Case cases[] = {
        { 1, 1, 1, 1, false }, { 1, 2, 1, 1, true }, { 1, 3, 1, 1, true }, { 1, 3, 2, 1, true },
        { 1, 2, 2, 1, false }, { 1, 3, 3, 1, false }, { 1, 4, 2, 1, false }, { 1, 4, 3, 1, true },
        { 1, -2, 3, 3, false }, { 2, 6, 1, 1, false }, { 2, 7, 1, 1, true }, { 2, 7, 1, 2, false },
        { 2, 8, 1, 2, false }, { 2, 8, 1, 3, true }, { 0, 0, 1, 1, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FacilityDParty_IsGrey(c.menu, c.value, c.restoreRank, c.rentalRank), c.grey)
            << int(c.menu) << " " << c.value;
    }
}

// Positions 0 to count - 1 are the columns and count itself is the exit button. Left and Right
// wrap within the columns and keep the remembered column. Down stores the current column in
// previous and Up returns to it: with three columns, Down from 1 gives position 3 and previous 1,
// and Up then gives 1.
TEST(FacilityDPartyRules, TheCursorWalksTheColumnsAndTheExitButton)
{
    struct Case {
        u8 count;
        u8 position;
        u8 previous;
        u32 keys;
        u8 to;
        u8 previousAfter;
        bool moved;
    };
    const Case cases[] = {
        { 3, 0, 2, INPUT_KEY_LEFT, 2, 2, true },
        { 3, 2, 2, INPUT_KEY_RIGHT, 0, 2, true },
        { 4, 1, 3, INPUT_KEY_RIGHT, 2, 3, true },
        { 3, 1, 2, INPUT_KEY_DOWN, 3, 1, true },
        { 3, 3, 1, INPUT_KEY_UP, 1, 1, true },
        { 3, 3, 1, INPUT_KEY_LEFT, 3, 1, false }, // nothing on the button
        { 3, 3, 1, INPUT_KEY_RIGHT, 3, 1, false },
        { 3, 3, 1, INPUT_KEY_DOWN, 3, 1, false },
        { 3, 1, 2, INPUT_KEY_UP, 1, 2, false },
        // Left is handled first and ends the frame, even when it cannot act.
        { 3, 3, 0, INPUT_KEY_LEFT | INPUT_KEY_UP, 3, 0, false },
        { 3, 1, 2, INPUT_KEY_LEFT | INPUT_KEY_DOWN, 0, 2, true },
        { 3, 3, 9, INPUT_KEY_UP, 2, 9, true }, // a lost column comes back as the last
    };
    for (const Case &c : cases) {
        // The function takes the cursor by value and returns the new one, so the caller has to
        // store both position and previous. With previous 9 and three columns, Up lands on 2 while
        // previous stays 9; the bad value is replaced in the position, not in the memory.
        const FacilityDCursorMove m = FacilityDParty_MoveCursor(c.position, c.previous, c.count, c.keys);
        EXPECT_EQ(m.position, c.to) << int(c.position) << " keys " << c.keys;
        EXPECT_EQ(m.previous, c.previousAfter) << int(c.position) << " keys " << c.keys;
        EXPECT_EQ(m.moved, c.moved) << int(c.position) << " keys " << c.keys;
    }
}

// A decided number holds the column and the side that chose it, so with 4 columns it runs from 0
// to 7 and 8 is already refused. Rentals must name an item from their own list. Restores, raises
// and action 10 pass with item 0.
TEST(FacilityDPartyRules, ReceivedPurchasesOutsideTheTablesAreDropped)
{
    struct Case {
        u8 decided;
        u8 action;
        u16 item;
        bool sound;
    };
    const Case cases[] = {
        { 0, 1, 0, true }, { 7, 2, 0, true }, { 8, 1, 0, false }, { 0xFF, 1, 0, false },
        { 1, 0, 0, false }, { 1, 11, 0, false }, { 1, 5, 0, false }, { 1, 255, 0, false },
        { 5, 6, 149, true }, { 5, 6, 221, false }, // a held item is not a berry
        { 5, 7, 221, true }, { 5, 7, 0, false }, { 2, 7, 999, false }, { 3, 8, 0, true }, { 4, 10, 0, true },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FacilityDParty_IsPurchaseSound(c.decided, c.action, c.item, 4), c.sound)
            << int(c.decided) << " " << int(c.action) << " " << c.item;
    }
    // With no columns there is no valid decided number, so even 0 is refused.
    EXPECT_FALSE(FacilityDParty_IsPurchaseSound(0, 1, 0, 0));
    // Who pays: the parent's own purchases lie below the count, the child's above.
    EXPECT_TRUE(FacilityDParty_IsOwnPurchase(1, 4, true));
    EXPECT_FALSE(FacilityDParty_IsOwnPurchase(5, 4, true));
    EXPECT_TRUE(FacilityDParty_IsOwnPurchase(5, 4, false));
    EXPECT_FALSE(FacilityDParty_IsOwnPurchase(1, 4, false));
    // The partner copy never drops below 0.
    EXPECT_EQ(FacilityDParty_ChargePartner(200, 150), 50);
    // The price is larger than the points here. A plain unsigned subtraction of 10 from 9 would
    // wrap to a very large balance, so the result has to stop at 0.
    EXPECT_EQ(FacilityDParty_ChargePartner(9, 10), 0);
    EXPECT_EQ(FacilityDParty_ChargePartner(0, 100), 0);
}

} // namespace

namespace {

TEST_F(FacilityDPartyRulesTest, RaisesGiftsAndChargesReachTheRecords)
{
    // The challenge is freed at once and never used, so what matters to the test is the state its
    // creation leaves in the save. Rank and points are set to known values afterwards.
    FacilityDChallenge *d = FacilityDChallenge_New(save_, 0, 0, 0, 1, 2);
    FacilityDChallenge_Free(d);
    FacilityD_WriteRank(save_, 0, 1, 1);
    // The message belongs to the rank before the raise while the record holds the rank after it:
    // 68 with a record of 2, then 69 with a record of 3.
    EXPECT_EQ(FacilityDParty_RaiseOwnRank(save_, 0, 1), 68u);
    EXPECT_EQ(FacilityD_ReadRank(save_, 0, 1), 2);
    EXPECT_EQ(FacilityDParty_RaiseOwnRank(save_, 0, 1), 69u);
    EXPECT_EQ(FacilityD_ReadRank(save_, 0, 1), 3);
    // Rank 3 does not rise.
    EXPECT_EQ(FacilityDParty_RaiseOwnRank(save_, 0, 1), FACILITY_D_MESSAGE_NONE);
    EXPECT_EQ(FacilityD_ReadRank(save_, 0, 1), 3);

    // Adding the difference brings the balance to exactly 200. This relies on the balance not
    // being above 200 at this point, as the function is given an amount to add.
    FacilityD_EarnPoints(save_, 0, 200 - FacilityD_GetPoints(save_, 0));
    u16 partner = 30;
    // The flag picks one payer and the other amount stays as it was. An own purchase takes 150
    // from 200 and leaves 50 in the save; the partner's 100 is more than its 30, so the copy stops
    // at 0.
    FacilityDParty_Charge(save_, 0, true, 150, &partner);
    EXPECT_EQ(FacilityD_GetPoints(save_, 0), 50);
    EXPECT_EQ(partner, 30);
    FacilityDParty_Charge(save_, 0, false, 100, &partner);
    EXPECT_EQ(FacilityD_GetPoints(save_, 0), 50);
    EXPECT_EQ(partner, 0);

    CreatureRecord c = test::MakeCreature({ .species = 25 });
    EXPECT_EQ(FacilityDParty_ApplyToCreature(&c, FACILITY_D_ACTION_BERRY, 150, HEAP_ID_FIELD), 59u);
    EXPECT_EQ(Creature_GetValue(&c, CREATURE_VALUE_HELD_ITEM, nullptr), 150u);
    // An item in neither list is not given.
    EXPECT_EQ(FacilityDParty_ApplyToCreature(&c, FACILITY_D_ACTION_HELD_ITEM, 5, HEAP_ID_FIELD), FACILITY_D_MESSAGE_NONE);
    EXPECT_EQ(Creature_GetValue(&c, CREATURE_VALUE_HELD_ITEM, nullptr), 150u);
    EXPECT_EQ(FacilityDParty_ApplyToCreature(&c, 11, 0, HEAP_ID_FIELD), FACILITY_D_MESSAGE_NONE);
}

} // namespace

namespace {

// Both linked screens apply the same decided purchase, each to its own save and party. The
// creature changes on both sides, but who pays depends on the side: the chooser's save is charged
// on its own machine, and the partner's copy of those points on the other.
TEST_F(FacilityDPartyRulesTest, ADecidedPurchaseIsPaidByWhoChoseIt)
{
    FacilityDChallenge_Free(FacilityDChallenge_New(save_, 0, 2, 0, 1, 2));
    Party *party = Party_New(HEAP_ID_FIELD);
    for (u32 i = 0; i < 4; ++i) {
        const CreatureRecord c = test::MakeCreature({ .species = 25 });
        Party_AddCreature(party, &c);
    }
    FacilityD_EarnPoints(save_, 2, 100 - FacilityD_GetPoints(save_, 2));
    // The copy of the partner's ranks uses the same indexes as the record, 0 for restore and 1 for
    // rental. The partner therefore starts at rental rank 2, which makes its raise cost 150.
    u8 partnerRanks[3] = { 1, 2, 1 };
    // The child's berry for column 1 (decided 1 + 4): on the parent the
    // partner copy pays, on the child the balance.
    const FacilityDDecidedPurchase berry { 5, FACILITY_D_ACTION_BERRY, 149 };
    u16 partnerPoints = 50;
    FacilityDPurchaseOutcome out {};
    // Decided 5 with 4 columns is column 1 and the second side. On the parent that side is the
    // partner, so its copy goes from 50 to 48 and the save keeps 100.
    ASSERT_TRUE(FacilityDParty_ApplyDecided(save_, 2, party, true, 4, &berry, partnerRanks, &partnerPoints,
        HEAP_ID_FIELD, &out));
    EXPECT_EQ(out.column, 1);
    EXPECT_FALSE(out.own);
    EXPECT_EQ(out.price, 2);
    EXPECT_EQ(out.message, 59u);
    EXPECT_EQ(partnerPoints, 48);
    EXPECT_EQ(FacilityD_GetPoints(save_, 2), 100);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_HELD_ITEM, nullptr), 149u);
    // The same purchase seen from the child is its own, so the balance goes from 100 to 98 and the
    // copy stays at 48. Column 1 already holds this berry and the call still succeeds, as it asks
    // no replace question.
    ASSERT_TRUE(FacilityDParty_ApplyDecided(save_, 2, party, false, 4, &berry, partnerRanks, &partnerPoints,
        HEAP_ID_FIELD, &out));
    EXPECT_TRUE(out.own);
    EXPECT_EQ(partnerPoints, 48);
    EXPECT_EQ(FacilityD_GetPoints(save_, 2), 98);

    // The partner's rental raise from its rank 2: 150 from the copy (not
    // below 0), its copy of the rank goes to 3, the own record stays.
    const u16 ownRental = FacilityD_ReadRank(save_, 2, 1);
    const FacilityDDecidedPurchase raise { 4, FACILITY_D_ACTION_RAISE_RENTAL, 0 };
    ASSERT_TRUE(FacilityDParty_ApplyDecided(save_, 2, party, true, 4, &raise, partnerRanks, &partnerPoints,
        HEAP_ID_FIELD, &out));
    EXPECT_EQ(out.price, 150);
    EXPECT_EQ(out.message, 69u);
    EXPECT_EQ(out.raised, 1);
    EXPECT_EQ(partnerPoints, 0);
    EXPECT_EQ(partnerRanks[1], 3);
    EXPECT_EQ(FacilityD_ReadRank(save_, 2, 1), ownRental);
    // The own raise on the parent (decided below the count) lifts the record.
    const FacilityDDecidedPurchase ownRaise { 0, FACILITY_D_ACTION_RAISE_RESTORE, 0 };
    ASSERT_TRUE(FacilityDParty_ApplyDecided(save_, 2, party, true, 4, &ownRaise, partnerRanks, &partnerPoints,
        HEAP_ID_FIELD, &out));
    EXPECT_TRUE(out.own);
    EXPECT_EQ(out.message, 42u);
    EXPECT_EQ(FacilityD_ReadRank(save_, 2, 0), 2);
    EXPECT_EQ(FacilityD_GetPoints(save_, 2), 0);

    // Outside the tables: nothing applied.
    const FacilityDDecidedPurchase bad[] = { { 8, 1, 0 }, { 1, 11, 0 }, { 1, 7, 5 } };
    for (const FacilityDDecidedPurchase &p : bad) {
        EXPECT_FALSE(FacilityDParty_ApplyDecided(save_, 2, party, true, 4, &p, partnerRanks, &partnerPoints,
            HEAP_ID_FIELD, &out));
    }
    Heap_Free(party);
}

TEST(FacilityDPartyLayout, ColumnsHpColoursAndArrows)
{
    EXPECT_EQ(FacilityDParty_GetColumnX(false, 0), 72);
    EXPECT_EQ(FacilityDParty_GetColumnX(false, 2), 200);
    EXPECT_EQ(FacilityDParty_GetColumnX(true, 3), 232);
    struct Colour {
        u32 colour;
        u8 marker;
        u8 icon;
    };
    // Colours 1 to 4 have animations and a value on either side of that range gives 0 for both.
    // The icon number falls from 4 to 1 as the colour number rises, while colours 3 and 4 share
    // marker 15.
    const Colour colours[] = { { 1, 13, 4 }, { 2, 14, 3 }, { 3, 15, 2 }, { 4, 15, 1 }, { 0, 0, 0 }, { 5, 0, 0 } };
    for (const Colour &c : colours) {
        EXPECT_EQ(FacilityDParty_GetHpMarkerAnimation(c.colour), c.marker) << c.colour;
        EXPECT_EQ(FacilityDParty_GetIconAnimation(c.colour), c.icon) << c.colour;
    }
    struct Arrows {
        u16 scroll;
        bool up;
        bool down;
    };
    // Nine items (eight berries and the back item) in six rows.
    const Arrows arrows[] = { { 0, false, true }, { 1, true, true }, { 3, true, false } };
    for (const Arrows &a : arrows) {
        const FacilityDListArrows got = FacilityDParty_GetListArrows(a.scroll, 9, 6);
        EXPECT_EQ(got.up, a.up) << a.scroll;
        EXPECT_EQ(got.down, a.down) << a.scroll;
    }
}

} // namespace

namespace {

// A pick yields all that the screen needs for its next step: state, message, whether a yes/no
// question opens, sound, price and the digits to print it with. A rank that is too low answers at
// once with price 0, a raise at rank 3 stays in its menu with the buzzer, and an unknown value
// such as 99 acts like the back entry.
TEST(FacilityDPartyRules, MenuPicksLeadToTheirStatesMessagesAndPrices)
{
    struct Case {
        u8 menu; // 1 restore, 2 rental
        s32 value;
        u32 rank;
        u8 state;
        u32 message;
        bool yesNo;
        u16 sound;
        u16 price;
        u8 digits;
    };
    const Case cases[] = {
        { 1, 1, 1, 3, 55, true, 0, 10, 3 },
        { 1, 2, 1, 7, 33, false, 0, 0, 0 }, // answered without a charge
        { 1, 2, 2, 3, 55, true, 0, 8, 3 },
        { 1, 3, 2, 7, 33, false, 0, 0, 0 },
        { 1, 3, 3, 3, 55, true, 0, 12, 3 },
        { 1, 4, 1, 4, 38, true, 0, 100, 4 },
        { 1, 4, 3, 2, FACILITY_D_MESSAGE_NONE, false, 1523, 0, 0 }, // the buzzer
        { 1, -2, 1, 1, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 },
        { 1, 99, 1, 1, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 },
        { 2, 6, 1, 9, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 },
        { 2, 7, 1, 14, 54, false, 0, 0, 0 },
        { 2, 7, 2, 9, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 },
        { 2, 8, 2, 11, 38, true, 0, 150, 4 },
        { 2, 8, 3, 8, FACILITY_D_MESSAGE_NONE, false, 1523, 0, 0 },
        { 2, -2, 3, 1, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const FacilityDMenuAnswer a
            = c.menu == 1 ? FacilityDParty_ChooseRestore(c.value, c.rank) : FacilityDParty_ChooseRental(c.value, c.rank);
        EXPECT_EQ(a.state, c.state) << int(c.menu) << " " << c.value << " rank " << c.rank;
        EXPECT_EQ(a.message, c.message) << int(c.menu) << " " << c.value << " rank " << c.rank;
        EXPECT_EQ(a.yesNo, c.yesNo) << int(c.menu) << " " << c.value;
        EXPECT_EQ(a.sound, c.sound) << int(c.menu) << " " << c.value;
        EXPECT_EQ(a.price, c.price) << int(c.menu) << " " << c.value;
        EXPECT_EQ(a.digits, c.digits) << int(c.menu) << " " << c.value;
    }
    // Yes on an item: too few points, the replace question, or given.
    EXPECT_EQ(FacilityDParty_ConfirmItem(1, 2, 0).message, 32u);
    EXPECT_EQ(FacilityDParty_ConfirmItem(1, 2, 0).state, 15);
    EXPECT_EQ(FacilityDParty_ConfirmItem(2, 2, 221).message, 60u);
    EXPECT_EQ(FacilityDParty_ConfirmItem(2, 2, 221).state, 16);
    EXPECT_EQ(FacilityDParty_ConfirmItem(2, 2, 0).state, 18);
    EXPECT_EQ(FacilityDParty_GetExitIndex(false), 3);
    EXPECT_EQ(FacilityDParty_GetExitIndex(true), 4);
}

} // namespace
