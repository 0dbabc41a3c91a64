// The creature the computer sends in: the best type matchup that carries
// a super-effective move, else the best damage estimate.
#include "game/battle/engine/replacement_choice.h"

#include "command_fixture.h"
#include "support/creature_data_tree.h"

namespace {

constexpr u32 kFire = 10;
constexpr u32 kGrass = 12;
constexpr u32 kBug = 6;
constexpr u32 kNormal = 0;
// Species 2 is fire/fire, 3 normal/normal.
constexpr u32 kFireKind = 2;
constexpr u32 kNormalKind = 3;
constexpr u32 kFireMove = 50;
constexpr u32 kNormalMove = 51;
constexpr u32 kWeakMove = 52;
constexpr u32 kStrongMove = 53;

// A creature for the bench. hp stays 20 unless a test gives another value, and 0 makes a fainted
// one; moves fill the move slots in order, so an empty list leaves the first move slot empty.
struct Candidate {
    u32 kind;
    std::vector<u32> moves;
    u32 hp = 20;
};

class ReplacementChoiceTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        test::CommandFixture::SetUp();
        // Every species gets a default record first, so the table has its full length and the two
        // kinds can be replaced by index.
        std::vector<test::Bytes> kinds(test::kCreatureDataSpecies, test::SpeciesRecord({}));
        kinds[kFireKind] = test::SpeciesRecord({ .types = { kFire, kFire } });
        kinds[kNormalKind] = test::SpeciesRecord({ .types = { kNormal, kNormal } });
        test::WriteGameArchive(2, kinds);
        SetMove(kFireMove, { .power = 40, .type = kFire, .pp = 10 });
        SetMove(kNormalMove, { .power = 40, .type = kNormal, .pp = 10 });
        SetMove(kWeakMove, { .power = 5, .type = kNormal, .pp = 10 });
        SetMove(kStrongMove, { .power = 80, .type = kNormal, .pp = 10 });
        // The foe, battler 0, is grass and bug: fire hits it hard.
        B(0).type1 = kGrass;
        B(0).type2 = kBug;
        // Battler 1's creature on the field is party slot 0, so the benched ones count from slot
        // 1.
        c_->partySlot[1] = 0;
        c_->pendingSlot[0] = c_->pendingSlot[1] = BATTLE_NO_SLOT;
    }

    // Battler 1's party: the creature on the field in slot 0, then these.
    void Bench(const std::vector<Candidate> &candidates)
    {
        // The 20 HP creature takes slot 0, so candidates[i] lands in slot i + 1, the number
        // Choose() answers with.
        GiveParty(1, { 20 });
        for (const Candidate &k : candidates) {
            CreatureRecord creature = test::MakeBattler({ .species = k.kind, .hp = k.hp });
            for (u32 m = 0; m < k.moves.size(); m++) {
                Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + m, &k.moves[m]);
            }
            Party_AddCreature(parties_[1], &creature);
        }
    }
    // Lets a test call Bench() a second time: the old party is freed first, and the cleared
    // pointer cannot be used after the free.
    void DropParty()
    {
        Heap_Free(parties_[1]);
        parties_[1] = nullptr;
    }
    u32 Choose() { return BattleRules_ChooseReplacement(&system_, 1); }
};

TEST_F(ReplacementChoiceTest, APartyWhoseOnlyOtherCreatureFaintedAnswers6)
{
    Bench({ { kFireKind, { kFireMove }, 0 } });
    EXPECT_EQ(Choose(), BATTLE_NO_SLOT);
    EXPECT_EQ(BattleRules_ChooseReplacement(&system_, 4), BATTLE_NO_SLOT) << "no such battler";
}

TEST_F(ReplacementChoiceTest, EqualMatchupsAreTriedLowerSlotFirstAndNeedASuperEffectiveMove)
{
    Bench({ { kNormalKind, { kFireMove } }, { kNormalKind, { kFireMove } } });
    EXPECT_EQ(Choose(), 1u) << "a tie keeps the lower slot";
    DropParty();
    // Both candidates score 80 again. Normal hits neither grass nor bug hard, so slot 1 is passed
    // over although it comes first.
    Bench({ { kNormalKind, { kNormalMove } }, { kNormalKind, { kFireMove } } });
    EXPECT_EQ(Choose(), 2u) << "slot 1 has no super-effective move: the next is tried";
}

TEST_F(ReplacementChoiceTest, TwoScoresOf160WrapTo64AndLoseToAScoreOf80)
{
    // Fire/fire scores 160 + 160 = 320, kept in 8 bits: 64; normal/normal 80.
    Bench({ { kFireKind, { kFireMove } }, { kNormalKind, { kFireMove } } });
    EXPECT_EQ(Choose(), 2u);
}

TEST_F(ReplacementChoiceTest, TheSlotsOnTheFieldAndAlreadyChosenAreNeverPicked)
{
    Bench({ { kFireKind, { kFireMove } }, { kNormalKind, { kFireMove } } });
    // Slot 2 would win with 80 against 64, so marking it as pending is what leaves slot 1.
    c_->pendingSlot[1] = 2;
    EXPECT_EQ(Choose(), 1u);
    // Slot 1 is now on the field and slot 2 is still pending, which leaves only slot 0.
    c_->partySlot[1] = 1;
    EXPECT_EQ(Choose(), 0u) << "slot 0 is now the benched one";
}

TEST_F(ReplacementChoiceTest, WithoutASuperEffectiveMoveTheDamagePassDecides)
{
    // Both moves are of type normal, so the matchup pass finds nothing super-effective and the
    // estimate compares power 5 with power 80.
    Bench({ { kNormalKind, { kWeakMove } }, { kNormalKind, { kStrongMove } } });
    EXPECT_EQ(Choose(), 2u) << "the stronger move";
}

TEST_F(ReplacementChoiceTest, AnEmptyFirstMoveSlotCarriesTheLastMatchupScoreAndCanWin)
{
    // Slot 1 has no move: it repeats the last matchup score (80), which
    // slot 2's weak move does not beat.
    Bench({ { kNormalKind, {} }, { kNormalKind, { kWeakMove } } });
    EXPECT_EQ(Choose(), 1u);
}

} // namespace
