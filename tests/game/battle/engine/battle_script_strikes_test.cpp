// The counter-attacks, the substitute, the delayed attack and heal and the
// party strike.
#include "game/battle/engine/battle_script_damage.h"

#include "command_fixture.h"
#include "game/data/creature/creature.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"
#include "support/creature_data_tree.h"

namespace {

using test::BattleScriptBuilder;

// Raw script opcodes, handed to Op() as they are. The two plain counters take no offset and report
// failure through flags; the others used with a "branch" operand report it by jumping.
enum : u32 {
    kCounterPhysical = 90,
    kCounterSpecial = 91,
    kTryMakeSubstitute = 101,
    kScheduleDelayedAttack = 121,
    kPartyStrikeHit = 124,
    kScheduleDelayedHeal = 128,
    kCounterAnyDamage = 147,
};

constexpr u32 kMove = 20;
// Compared with the whole of moveResultFlags, so a failed counter must set this bit and no other.
constexpr u32 kFailedBit = 0x40;

class BattleScriptStrikesTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        c_->currentMove = kMove;
    }

    // Turns the two endings of RunBranching into a bool: 2 means the script left through the
    // "branch" label. An end of 0 is recorded with EXPECT and not ASSERT, because a gtest ASSERT
    // can't be used in a function that returns a value; the result is then false.
    bool Branched(const BattleScriptBuilder &command)
    {
        const u32 end = RunBranching(command);
        EXPECT_NE(end, 0u) << "the script ran to one of its ends";
        return end == 2;
    }
    // Picks a seed by the low four bits of the draw, so r must be 0 to 15; a larger r could never
    // match. The expected values in these tests fit a damage of 100 - r percent: 19 stays 19 at r
    // = 0 and becomes 19 x 85 / 100 = 16 at r = 15.
    static u32 SeedForSpread(u32 r)
    {
        return SeedWhere([&](u16 v) { return (v & 15) == r; });
    }
};

TEST_F(BattleScriptStrikesTest, ACounterStrikesBackAtTheLastAttackerOfItsKind)
{
    struct Case {
        const char *name;
        u32 opcode;
        bool twoOnASide;
        // Either a battler index or 255 for nobody. The row's source HP also goes to this battler,
        // in the special rows too, where both sources are battler 1.
        s32 physicalFrom; // the battler that hit physically, and how hard
        s32 physicalDamage;
        s32 specialFrom;
        s32 specialDamage;
        s32 sourceHp;
        u64 redirection; // the source side's counter word
        s32 redirectorHp;
        s32 damage; // 0: the counter fails
        // Compared only when the counter works; the failing rows just carry 0.
        s32 defender;
    };
    // Bit 20 switches the redirection on and the bits from 21 up hold the battler that draws the
    // hit, here 3.
    const u64 redirectTo3 = (1ull << 20) | (3ull << 21);
    const Case cases[] = {
        { "physical: twice the damage back", kCounterPhysical, false, 1, -30, 1, -70, 10, 0, 0, -60, 1 },
        { "special: its own entries", kCounterSpecial, false, 1, -30, 1, -70, 10, 0, 0, -140, 1 },
        { "physical without a physical hit", kCounterPhysical, false, 1, 0, 1, -70, 10, 0, 0, 0, 0 },
        { "special without a special hit", kCounterSpecial, false, 1, -30, 1, 0, 10, 0, 0, 0, 0 },
        { "the one that hit it has fainted", kCounterPhysical, false, 1, -30, 1, 0, 0, 0, 0, 0, 0 },
        { "a hit by the partner", kCounterPhysical, true, 2, -30, 1, 0, 10, 0, 0, 0, 0 },
        { "no attacker recorded", kCounterPhysical, false, 255, -30, 1, 0, 10, 0, 0, 0, 0 },
        { "the source's side draws it to battler 3", kCounterPhysical, true, 1, -30, 1, 0, 10, redirectTo3, 10, -60, 3 },
        { "a fainted redirector draws nothing", kCounterPhysical, true, 1, -30, 1, 0, 10, redirectTo3, 0, -60, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Battlers 2 and 3 matter only in the rows with two on a side: 2 as the attacker's
        // partner, 3 as the redirector.
        if (k.twoOnASide) {
            Double();
        } else {
            Single();
        }
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            Plain(b);
        }
        // Damage entries are kept per source battler, so a row that used battler 2 would leave its
        // entry behind for the next row without this reset.
        c_->moveStates[0] = {};
        BattlerMoveState &m = c_->moveStates[0];
        m.lastPhysicalAttacker = k.physicalFrom;
        // 255 must not be used as an index into the four damage entries or the battlers; the
        // special source needs no such test because it is 1 in these rows.
        if (k.physicalFrom < 4) {
            m.physicalDamageFrom[k.physicalFrom] = k.physicalDamage;
        }
        m.lastSpecialAttacker = k.specialFrom;
        m.specialDamageFrom[k.specialFrom] = k.specialDamage;
        if (k.physicalFrom < 4) {
            B(static_cast<u32>(k.physicalFrom)).hp = k.sourceHp;
        }
        // Side 1 is the side of battlers 1 and 3, the one being struck back at.
        c_->sideCounters[1] = k.redirection;
        B(3).hp = k.redirectorHp;
        // A redirected counter leaves 3 here, so the defender is put back before the next command
        // runs.
        c_->defender = 1;
        c_->damage = 0;
        c_->moveResultFlags = 0;
        c_->hitRecords[0] = {};
        Run(BattleScriptBuilder().Op(k.opcode).Return());
        // Damage is negative and doubled: a physical hit of -30 returns -60, and the special
        // opcode reads its own entry, -70, and returns -140.
        EXPECT_EQ(c_->damage, k.damage);
        if (k.damage == 0) {
            // A failure shows in two places, the result flags and bit 0 of the attacker's hit
            // record; a counter that works must leave both clear.
            EXPECT_EQ(c_->moveResultFlags, kFailedBit);
            EXPECT_EQ(c_->hitRecords[0].flags & 1, 1u) << "the move failed";
        } else {
            EXPECT_EQ(c_->moveResultFlags, 0u);
            EXPECT_EQ(c_->hitRecords[0].flags & 1, 0u);
            EXPECT_EQ(c_->defender, k.defender);
        }
    }
}

// chosenSlot picks which PP entry pays, here entry 2. The 5 drops to 4 through the counter command
// alone, since the script holds nothing else.
TEST_F(BattleScriptStrikesTest, ACounterAtAPressureHolderCostsAnotherPp)
{
    c_->moveStates[0].lastPhysicalAttacker = 1;
    c_->moveStates[0].physicalDamageFrom[1] = -10;
    c_->chosenSlot[0] = 2;
    B(0).pp[2] = 5;
    B(1).ability = 46;
    Run(BattleScriptBuilder().Op(kCounterPhysical).Return());
    EXPECT_EQ(c_->damage, -20);
    EXPECT_EQ(B(0).pp[2], 4);
}

// This counter reads one last-hit pair, whatever the kind of damage, and scales it by 3 / 2 with
// truncation: 40 gives 60 and 1 gives 1.
TEST_F(BattleScriptStrikesTest, TheLastDamageCounterPaysBackHalfAgainAndBranchesOnFailure)
{
    struct Case {
        const char *name;
        s32 from;
        s32 lastDamage;
        s32 sourceHp;
        bool branches;
        s32 damage;
    };
    const Case cases[] = {
        { "half again of the last hit", 1, -40, 10, false, -60 },
        { "a hit of 1 pays back 1", 1, -1, 10, false, -1 },
        { "no damage taken", 1, 0, 10, true, 0 },
        { "the one that hit it has fainted", 1, -40, 0, true, 0 },
        { "a hit by itself", 0, -40, 10, true, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // In the last row the source is battler 0, the attacker itself, which must fail although
        // damage was recorded and battler 1 still has HP.
        c_->moveStates[0].lastHitAttacker = k.from;
        c_->moveStates[0].lastHitDamage = k.lastDamage;
        B(1).hp = k.sourceHp;
        c_->damage = 0;
        c_->moveResultFlags = 0;
        c_->hitRecords[0] = {};
        EXPECT_EQ(Branched(BattleScriptBuilder().Op(kCounterAnyDamage, { "branch" })), k.branches);
        EXPECT_EQ(c_->damage, k.damage);
        EXPECT_EQ(c_->moveResultFlags, 0u) << "failure branches instead of setting bits";
        EXPECT_EQ(c_->hitRecords[0].flags, 0u);
    }
}

// The cost is maxHp / 4, truncated, but at least 1: 101 gives 25 and 3 gives 1 instead of 0. HP
// must be greater than the cost, so 25 HP against a cost of 25 fails while 2 HP against a cost of
// 1 works.
TEST_F(BattleScriptStrikesTest, ASubstituteCostsAQuarterOfTheMaximumRoundedAwayFromZero)
{
    struct Case {
        const char *name;
        u32 maxHp;
        s32 hp;
        bool branches;
        s32 cost;
    };
    const Case cases[] = {
        { "a quarter of 100", 100, 100, false, 25 },
        { "a quarter of 101", 101, 30, false, 25 },
        { "maximum 3: a cost of 1", 3, 2, false, 1 },
        { "maximum 3 with 1 HP left fails", 3, 1, true, 0 },
        { "exactly a quarter left fails", 100, 25, true, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(0).maxHp = k.maxHp;
        B(0).hp = k.hp;
        B(0).shieldHp = 0;
        // Bits 13 to 15 hold the binding turns. Their neighbours 12 and 16 are set as well, so a
        // mask that is one bit too wide on either side shows up.
        B(0).volatileStatus = (7u << 13) | (1u << 12) | (1u << 16);
        c_->hpChange = 0;
        EXPECT_EQ(Branched(BattleScriptBuilder().Op(kTryMakeSubstitute, { "branch" })), k.branches);
        // The cost is stored as a negative HP change and, with the sign turned, as the
        // substitute's own HP. On failure both stay 0.
        EXPECT_EQ(c_->hpChange, -k.cost);
        EXPECT_EQ(B(0).shieldHp, static_cast<u32>(k.cost));
        EXPECT_EQ(B(0).volatileStatus, k.branches ? (7u << 13) | (1u << 12) | (1u << 16) : (1u << 12) | (1u << 16))
            << "only the binding turns are cleared";
    }
}

// The damage is worked out when the attack is scheduled. A screen halves the 17 before the 2 is
// added, 8 + 2 = 10; help gives 100 x 60 x 22 / 100 / 50 = 26, + 2 = 28, and then 28 x 3 / 2 = 42.
TEST_F(BattleScriptStrikesTest, ADelayedAttackIsStoredWithItsDamageForTheDefendersPosition)
{
    struct Case {
        const char *name;
        u32 defenderSide; // the defender side's condition word
        u32 spread;
        bool helped;
        s32 stored;
    };
    // Attack 100 x power 40 x 22 / defense 100 / 50 = 17, + 2.
    const Case cases[] = {
        { "the lowest spread", 0, 0, false, -19 },
        { "the highest spread", 0, 15, false, -16 },
        { "the defender side's screen halves it", 1u << 0, 0, false, -10 },
        // The help raises the power to 60 (28), then the stored damage again.
        { "helped by the partner", 0, 0, true, -42 },
    };
    SetMove(kMove, { .power = 40 });
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The run before leaves 3 turns here, and a count that is still running makes the command
        // branch.
        c_->delayedAttackTurns[1] = 0;
        c_->sideConditions[0] = 0;
        c_->sideConditions[1] = k.defenderSide;
        c_->moveStates[0].flags = k.helped ? 1u << 3 : 0;
        system_.randomState = SeedForSpread(k.spread);
        EXPECT_FALSE(Branched(BattleScriptBuilder().Op(kScheduleDelayedAttack, { "branch" })));
        // The arrays are indexed by the defender's position, 1, not by the attacker's; the
        // attacker is kept as the user.
        EXPECT_EQ(c_->delayedAttackTurns[1], 3);
        EXPECT_EQ(c_->delayedAttackMove[1], kMove);
        EXPECT_EQ(c_->delayedAttackUser[1], 0);
        EXPECT_EQ(c_->delayedAttackDamage[1], k.stored);
        // Bit 4 marks the pending attack and is added to the word, so a screen already on that
        // side survives.
        EXPECT_EQ(c_->sideConditions[1], k.defenderSide | (1u << 4));
        EXPECT_EQ(c_->sideConditions[0], 0u);
    }

    c_->delayedAttackTurns[1] = 1;
    c_->delayedAttackDamage[1] = -7;
    // A different move makes an overwrite visible: the refused command must leave the old move,
    // turns and damage as they were.
    c_->currentMove = kMove + 1;
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kScheduleDelayedAttack, { "branch" })))
        << "one already on its way";
    EXPECT_EQ(c_->delayedAttackTurns[1], 1);
    EXPECT_EQ(c_->delayedAttackMove[1], kMove);
    EXPECT_EQ(c_->delayedAttackDamage[1], -7);
}

// The slot is copied when the heal is scheduled. Changing partySlot to 1 afterwards doesn't alter
// the stored 4, and a second heal for the same position branches without replacing it.
TEST_F(BattleScriptStrikesTest, ADelayedHealRemembersTheSlotThatMadeIt)
{
    c_->partySlot[0] = 4;
    EXPECT_FALSE(Branched(BattleScriptBuilder().Op(kScheduleDelayedHeal, { "branch" })));
    EXPECT_EQ(c_->delayedHealTurns[0], 2);
    EXPECT_EQ(c_->delayedHealSlot[0], 4);
    c_->partySlot[0] = 1;
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kScheduleDelayedHeal, { "branch" })));
    EXPECT_EQ(c_->delayedHealSlot[0], 4);
}

// Five commands run without an attacker and one with a defender outside 0 to 3. Each raises one
// assert and then fails in its usual way, which makes the 6 counted at the end.
TEST_F(BattleScriptStrikesTest, CommandsWithoutTheirBattlerBranchOrDoNothing)
{
    test::AssertCounter asserts;
    c_->attacker = BATTLE_NO_BATTLER;
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kTryMakeSubstitute, { "branch" })));
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kScheduleDelayedHeal, { "branch" })));
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kScheduleDelayedAttack, { "branch" })));
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kCounterAnyDamage, { "branch" })));
    // The plain counter has no offset to take, so its failure is read from the flags, which are
    // cleared first.
    c_->moveResultFlags = 0;
    Run(BattleScriptBuilder().Op(kCounterPhysical).Return());
    EXPECT_EQ(c_->moveResultFlags, kFailedBit);
    c_->attacker = 0;
    c_->defender = 7;
    EXPECT_TRUE(Branched(BattleScriptBuilder().Op(kScheduleDelayedAttack, { "branch" })));
    EXPECT_EQ(asserts.count(), 6);
}

// Progress of the party strike lives in c_ between runs, so consecutive StrikeOnce calls in a test
// are consecutive hits of one move.
class PartyStrikeTest : public BattleScriptStrikesTest {
protected:
    // Species 2 and 4 strike with base attack 100 and 50; species 3 takes
    // them with base defense 100, species 5 with base defense 0.
    void SetUp() override
    {
        BattleScriptStrikesTest::SetUp();
        // Records not replaced below keep the defaults; species 5 is one of them and gets its base
        // defense of 0 that way.
        std::vector<test::Bytes> kinds(test::kCreatureDataSpecies, test::SpeciesRecord({}));
        kinds[2] = test::SpeciesRecord({ .baseStats = { 50, 100, 50, 50, 50, 50 } });
        kinds[3] = test::SpeciesRecord({ .baseStats = { 50, 50, 100, 50, 50, 50 } });
        kinds[4] = test::SpeciesRecord({ .baseStats = { 50, 50, 50, 50, 50, 50 } });
        test::WriteGameArchive(2, kinds);
        SetMove(kMove, { .power = 100 });
        // The defense comes from the defender's species record, so a test changes it by changing
        // the species.
        B(1).species = 3;
    }

    struct Member {
        u32 species;
        u32 hp;
        u32 level;
        bool egg = false;
        u32 status = 0;
    };
    // The new party replaces both pointers without freeing the old one, so a test that calls this
    // again must free parties_[0] first.
    void GiveStrikers(std::initializer_list<Member> members)
    {
        Party *party = Party_New(HEAP_ID_APPLICATION);
        for (const Member &m : members) {
            CreatureRecord creature = test::MakeBattler({ .species = m.species, .hp = m.hp, .level = m.level, .egg = m.egg });
            // HP 0 is written explicitly, so the member has fainted whatever MakeBattler does with
            // an hp of 0.
            if (m.hp == 0) {
                const u32 zero = 0;
                Creature_SetValue(&creature, CREATURE_VALUE_HP, &zero);
            }
            Creature_SetValue(&creature, CREATURE_VALUE_STATUS, &m.status);
            Party_AddCreature(party, &creature);
        }
        parties_[0] = party;
        system_.parties[0] = party;
    }

    struct Strike {
        s32 damage;
        u32 slot;
        u32 hitsLeft;
    };
    // One run at the lowest spread: the damage, the slot the message names
    // and the hits left.
    Strike StrikeOnce()
    {
        system_.randomState = SeedForSpread(0);
        Run(BattleScriptBuilder().Op(kPartyStrikeHit).Return());
        EXPECT_EQ(c_->message.id, 481);
        EXPECT_EQ(c_->message.kind, 2);
        EXPECT_EQ(c_->message.args[0] & 0xFF, 0);
        // The message packs the slot above its low byte: slot 4 arrives as 0x400 and is shifted
        // back to 4.
        return { c_->damage, static_cast<u32>(c_->message.args[0]) >> 8, c_->hitsLeft };
    }
};

// Only slots 0 and 4 qualify. hitsLeft goes from 2 to 1 rather than to 0: 1 is the value that ends
// the strikes.
TEST_F(PartyStrikeTest, EachEligibleCreatureStrikesOnceInSlotOrder)
{
    // Slot 1 has fainted, slot 2 is an egg, slot 3 is poisoned.
    GiveStrikers({ { 2, 20, 50 }, { 2, 0, 50 }, { 2, 20, 50, true }, { 2, 20, 50, false, 8 }, { 4, 20, 20 } });
    c_->partySlot[0] = 0;
    // 100 x 100 x (50 x 2 / 5 + 2) / 100 / 50 + 2 = 46; 50 x 100 x 10 / 100 / 50 + 2 = 12.
    const Strike first = StrikeOnce();
    EXPECT_EQ(first.damage, -46);
    EXPECT_EQ(first.slot, 0u);
    EXPECT_EQ(first.hitsLeft, 2u);
    EXPECT_EQ(c_->hitsTotal, 2);
    EXPECT_EQ(c_->savedSkipChecks, 253u);
    // The next striker is looked up during the current hit, so slot 4 is already stored after the
    // first strike.
    EXPECT_EQ(c_->partyStrikeSlot, 4);
    const Strike second = StrikeOnce();
    EXPECT_EQ(second.damage, -12);
    EXPECT_EQ(second.slot, 4u);
    EXPECT_EQ(second.hitsLeft, 1u) << "no striker left";
}

// Status 8 kept slot 3 out in the test above; here the same status doesn't stop slot 1, because
// partySlot says it is the attacker itself.
TEST_F(PartyStrikeTest, TheAttackersOwnSlotStrikesWhateverItsStatus)
{
    GiveStrikers({ { 4, 20, 20 }, { 2, 20, 50, false, 8 } });
    c_->partySlot[0] = 1;
    EXPECT_EQ(StrikeOnce().slot, 0u);
    const Strike own = StrikeOnce();
    EXPECT_EQ(own.slot, 1u);
    EXPECT_EQ(own.damage, -46);
    EXPECT_EQ(own.hitsLeft, 1u);
}

TEST_F(PartyStrikeTest, OnlyTheAttackerEligibleHitsOnce)
{
    GiveStrikers({ { 2, 20, 50 }, { 2, 0, 50 }, { 2, 20, 50, true } });
    c_->partySlot[0] = 0;
    const Strike only = StrikeOnce();
    EXPECT_EQ(only.damage, -46);
    EXPECT_EQ(only.hitsLeft, 1u);
    // hitsTotal is 2 with a single striker as well as with two, so hitsLeft is what tells that the
    // strikes are over.
    EXPECT_EQ(c_->hitsTotal, 2);
}

// The factors apply to the finished 46, its + 2 included: 46 x 2 = 92, 46 x 3 / 2 = 69, 92 x 3 / 2
// = 138 and 46 x 85 / 100 = 39.
TEST_F(PartyStrikeTest, CriticalHitsAndThePartnersHelpScaleTheStrike)
{
    struct Case {
        const char *name;
        s32 critMultiplier;
        bool helped;
        u32 spread;
        s32 damage;
    };
    const Case cases[] = {
        { "a critical hit doubles", 2, false, 0, -92 },
        { "help adds a half", 1, true, 0, -69 },
        { "both", 2, true, 0, -138 },
        { "the highest spread", 1, false, 15, -39 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GiveStrikers({ { 2, 20, 50 } });
        // Back to 0 so that the row starts a new series instead of going on from the slot stored
        // by the row before.
        c_->hitsTotal = 0;
        c_->critMultiplier = k.critMultiplier;
        c_->moveStates[0].flags = k.helped ? 1u << 3 : 0;
        system_.randomState = SeedForSpread(k.spread);
        Run(BattleScriptBuilder().Op(kPartyStrikeHit).Return());
        EXPECT_EQ(c_->damage, k.damage);
        // The next GiveStrikers overwrites the pointer, so the party is freed here, and the null
        // keeps it from being freed twice.
        Heap_Free(parties_[0]);
        parties_[0] = nullptr;
    }
}

// A base defense of 0 raises an assert and is replaced by a divisor of 1. A missing party raises
// another, deals 0 and sets hitsLeft to 1.
TEST_F(PartyStrikeTest, ADefenderWithoutBaseDefenseOrAnEmptyPartyTakesASafePath)
{
    test::AssertCounter asserts;
    GiveStrikers({ { 2, 20, 50 } });
    B(1).species = 5;
    // 100 x 100 x 22 / 1 / 50 + 2.
    EXPECT_EQ(StrikeOnce().damage, -4402);
    EXPECT_EQ(asserts.count(), 1);

    Heap_Free(parties_[0]);
    parties_[0] = nullptr;
    system_.parties[0] = nullptr;
    // Both counters start from 0, so the 1 found afterwards was written by the command; the 0
    // damage likewise replaces the -4402 of the strike before.
    c_->hitsTotal = 0;
    c_->hitsLeft = 0;
    Run(BattleScriptBuilder().Op(kPartyStrikeHit).Return());
    EXPECT_EQ(c_->damage, 0);
    EXPECT_EQ(c_->hitsLeft, 1) << "the strikes end";
    EXPECT_EQ(asserts.count(), 2);
}

} // namespace
