// The tower's opponents from synthetic archives 178 and 179: distinct
// species outside the player's, the fixed items after 50 item clashes,
// effort by the mask, ability by personality parity, given personalities,
// and broken archive data that must end the drawing.
#include "game/data/creature/creature_stats.h"
#include "support/numbered.h"
#include "tower_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using test::TowerSetFields;
using test::TowerTrainerFields;

// Tower() has to run before Choose or Make, since both take their random draw from tower_, which
// is null until then.
class TowerOpponentsTest : public test::TowerFixture {
protected:
    BattleTower *Tower()
    {
        BattleTower *tower = New(0, TOWER_MODE_SINGLE);
        // A fixed seed makes every run draw the same creatures.
        tower->seed = 0xABCDEF;
        return tower;
    }

    // Draws a whole party from a trainer's sets and returns 1 when the fixed items were handed
    // out, 0 in an ordinary drawing. It hides the fixture's Choose, which copies party slots, so
    // that one must be called by its qualified name.
    u32 Choose(const FacilityTrainerData *data, FacilityCreature *out, u32 count, const u16 *species = nullptr,
        const u16 *items = nullptr, TowerPartnerRecord *partner = nullptr)
    {
        const FacilityFDraw draw = BattleTower_GetDraw(tower_);
        return FacilityF_DrawParty(&draw, data, 150, out, static_cast<u8>(count), species, items, partner,
            HEAP_ID_FIELD);
    }

    // Builds one creature from a set without going through a trainer. Personality 0 asks for a
    // drawn one and any other value is used as given; the personality used is returned.
    u32 Make(FacilityCreature *out, u32 set, u32 owner, u32 personality, u8 iv, u8 slot, int fixedItems)
    {
        const FacilityFDraw draw = BattleTower_GetDraw(tower_);
        return FacilityF_CreatureFromSet(&draw, out, static_cast<u16>(set), owner, personality, iv, slot, fixedItems,
            HEAP_ID_FIELD);
    }

    // The returned data is allocated on the field heap and belongs to the caller, who frees it
    // with Heap_Free. The trainer's own record goes to trainer_, which each call overwrites. The
    // result is null when the archive has no such member.
    FacilityTrainerData *Load(u32 id)
    {
        return FacilityTrainer_Load(&trainer_, static_cast<u16>(id), HEAP_ID_FIELD, FACILITY_TRAINER_ARCHIVE);
    }

    FacilityTrainer trainer_ {};
};

TEST_F(TowerOpponentsTest, SetsOfOneSpeciesOrTheExcludedSpeciesAreDrawnAgain)
{
    // Sets 0-3 share species 7; 4 and 5 are the player's species.
    std::vector<TowerSetFields> sets(10);
    // Sets 4 to 9 become species 24 to 29. With 24 and 25 excluded, species 7 and 26 to 29 remain,
    // five for the four places, so a valid party exists. The items 100 to 109 all differ, which
    // keeps item clashes out of this test.
    for (u16 i = 0; i < 10; ++i) {
        sets[i].species = i < 4 ? 7 : static_cast<u16>(20 + i);
        sets[i].item = static_cast<u16>(100 + i);
    }
    test::WriteTowerArchives({ { .trainerClass = 3, .setIds = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } } }, sets);
    Tower();
    const u16 excluded[4] = { 24, 25, 0, 0 };
    // The seed moves on from round to round, so the 30 rounds try different draws rather than
    // repeating one.
    for (int round = 0; round < 30; ++round) {
        FacilityTrainerData *data = Load(0);
        ASSERT_NE(data, nullptr);
        FacilityCreature creatures[4];
        EXPECT_EQ(Choose(data, creatures, 4, excluded), 0u);
        std::set<u32> species;
        for (const FacilityCreature &c : creatures) {
            // The low 11 bits hold the species and the form sits above them, hence the mask.
            species.insert(c.speciesForm & 0x7FF);
            EXPECT_NE(c.speciesForm & 0x7FF, 24u);
            EXPECT_NE(c.speciesForm & 0x7FF, 25u);
        }
        EXPECT_EQ(species.size(), 4u);
        Heap_Free(data);
    }
}

TEST_F(TowerOpponentsTest, FiftyItemClashesGiveEveryCreatureTheFixedItemsByPosition)
{
    // The six species are distinct, so the item is the one thing that can make a set be refused.
    std::vector<TowerSetFields> sets(6);
    for (u16 i = 0; i < 6; ++i) {
        sets[i].species = static_cast<u16>(30 + i);
        sets[i].item = 44; // the player's item, on every set
    }
    test::WriteTowerArchives({ { .setIds = { 0, 1, 2, 3, 4, 5 } } }, sets);
    Tower();
    const u16 excludedItems[4] = { 44, 0, 0, 0 };
    FacilityTrainerData *data = Load(0);
    FacilityCreature creatures[4];
    EXPECT_EQ(Choose(data, creatures, 4, nullptr, excludedItems), 1u);
    // The fixed items go by place in the party, not by set, so the order can be checked although
    // the species are random.
    const u16 fixed[4] = { 213, 157, 234, 217 };
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(creatures[i].item, fixed[i]) << i;
    }
    Heap_Free(data);
}

TEST_F(TowerOpponentsTest, EffortFollowsTheMaskAndAMaskWithoutStatBitsGivesNone)
{
    // The values fit 510 points shared among the chosen stats with at most 255 each: one or two
    // stats get 255, three get 170, six get 85. Bits 6 and 7 name no stat and must not count: 0xC1
    // gives 255 to the first stat, where counting all three bits would give 170.
    const struct {
        u8 mask;
        std::array<u8, 6> effort;
    } cases[] = { { 0x01, { 255, 0, 0, 0, 0, 0 } }, { 0x07, { 170, 170, 170, 0, 0, 0 } },
        { 0x3F, { 85, 85, 85, 85, 85, 85 } }, { 0x12, { 0, 255, 0, 0, 255, 0 } }, { 0x00, {} }, { 0xC0, {} },
        { 0xC1, { 255, 0, 0, 0, 0, 0 } } };
    std::vector<TowerSetFields> sets;
    for (const auto &c : cases) {
        sets.push_back({ .species = 10, .effortMask = c.mask, .nature = 3 });
    }
    test::WriteTowerArchives({}, sets);
    Tower();
    // The sets were written in the order of the cases, so i is both the case and the set id.
    for (u32 i = 0; i < std::size(cases); ++i) {
        FacilityCreature creature;
        Make(&creature, i, 0x12345678, 0, 21, 0, 0);
        for (u32 s = 0; s < 6; ++s) {
            EXPECT_EQ(creature.effort[s], cases[i].effort[s]) << "mask " << int(cases[i].mask) << " stat " << s;
        }
        // The six values are packed five bits apiece at shifts 0, 5, 10, 15, 20 and 25, so the sum
        // puts 21 in every field.
        EXPECT_EQ(creature.ivs, 21u * (1 + 32 + 1024 + 32768 + (1u << 20) + (1u << 25)));
    }
}

TEST_F(TowerOpponentsTest, AbilityByPersonalityParityAndAGivenPersonalityIsKept)
{
    // Species 11 has a second ability (111); species 12 none.
    test::WriteTowerArchives({}, { { .species = 11, .nature = 0 }, { .species = 12, .nature = 0 } });
    Tower();
    // An odd personality takes the second ability and an even one the first: for species 11, 7
    // gives 111 and 8 gives 21. Species 12 has no second one, so both give 22.
    const struct {
        u32 set;
        u32 personality;
        u32 ability;
    } cases[] = { { 0, 7, 111 }, { 0, 8, 21 }, { 1, 7, 22 }, { 1, 8, 22 } };
    for (const auto &c : cases) {
        FacilityCreature creature;
        // Noted before the call because any draw would change the tower's seed. The sets ask for
        // nature 0, while 7 % 25 and 8 % 25 are 7 and 8, so a drawing that insisted on the nature
        // would have to reject these.
        const u32 seed = tower_->seed;
        EXPECT_EQ(Make(&creature, c.set, 99, c.personality, 3, 0, 0),
            c.personality);
        EXPECT_EQ(tower_->seed, seed) << "a given personality draws nothing";
        EXPECT_EQ(creature.personality, c.personality) << "kept although its nature is not the set's";
        EXPECT_EQ(creature.ability, c.ability);
        EXPECT_EQ(creature.language, 2u);
        EXPECT_EQ(creature.friendship, 255u);
    }
}

TEST_F(TowerOpponentsTest, DrawnPersonalitiesHaveTheSetsNatureAndAreNeverShiny)
{
    test::WriteTowerArchives({}, { { .species = 5, .moves = { 218, 1, 2, 3 }, .nature = 17, .item = 9, .form = 3 } });
    Tower();
    // The owners' two halves are both zero, equal, and as different as they can be, so the shiny
    // test is met with each kind of id.
    for (u32 owner : { 0u, 0x00010001u, 0xFFFF0000u }) {
        FacilityCreature creature;
        const u32 p = Make(&creature, 0, owner, 0, 31, 2, 0);
        EXPECT_EQ(p % 25, 17u);
        EXPECT_FALSE(Personality_IsShiny(owner, p));
        // Species 5 with form 3 is 5 + 3 * 2048 = 6149.
        EXPECT_EQ(creature.speciesForm, 5u | 3u << 11);
        EXPECT_EQ(creature.item, 9u);
        EXPECT_EQ(creature.friendship, 0u) << "move 218 gives 0";
        EXPECT_EQ(creature.ownerId, owner);
        EXPECT_EQ(creature.nickname[0], test::GameText("S5")[0]);
    }
}

TEST_F(TowerOpponentsTest, BrokenTrainerDataEndsTheDrawingAfterBoundedTries)
{
    // Four sets but three species, 60 to 62, because set 3 is turned into a second 60 below.
    // Trainer 3 lists sets 0 and 3 and can therefore offer a single species.
    std::vector<TowerSetFields> sets(4);
    for (u16 i = 0; i < 4; ++i) {
        sets[i].species = static_cast<u16>(60 + i);
    }
    sets[3].species = 60; // same as set 0
    test::WriteTowerArchives({
                                 { .setIds = {} },                                   // 0: no sets
                                 { .setIds = { 0, 1 }, .statedCount = 40 },          // 1: shorter than its count
                                 { .setIds = { 0, 900, 901, 1 } },                   // 2: ids past archive 179
                                 { .setIds = { 0, 3 } },                             // 3: one distinct species
                             },
        sets);
    Tower();
    FacilityCreature creatures[4];
    FacilityTrainerData *none = Load(0);
    // A trainer without sets still loads, with a count of 0; a null result is kept for a member
    // that does not exist, as id 77 shows at the end.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->setCount, 0u);
    Choose(none, creatures, 3);
    EXPECT_EQ(creatures[0].speciesForm, 0u) << "nothing to draw: cleared";
    Heap_Free(none);

    FacilityTrainerData *shortOne = Load(1);
    EXPECT_EQ(shortOne->setCount, 2u) << "the count is cut to the ids held";
    Choose(shortOne, creatures, 2);
    // The order of the two draws is not fixed, so the sum is compared: 60 + 61 whichever comes
    // first.
    EXPECT_EQ((creatures[0].speciesForm & 0x7FF) + (creatures[1].speciesForm & 0x7FF), 60u + 61u);
    Heap_Free(shortOne);

    FacilityTrainerData *past = Load(2);
    Choose(past, creatures, 2);
    // Ids 900 and 901 lie beyond the four sets written, so the drawing has to pass over them and
    // settle on sets 0 and 1.
    std::set<u32> species { creatures[0].speciesForm & 0x7FFu, creatures[1].speciesForm & 0x7FFu };
    EXPECT_EQ(species, (std::set<u32> { 60, 61 }));
    Heap_Free(past);

    FacilityTrainerData *few = Load(3);
    // Emptied so that the check after the loop sees lines logged by this drawing alone.
    test::ScriptLogLines().clear();
    Choose(few, creatures, 3);
    for (const FacilityCreature &c : creatures) {
        // The array has four places but three were asked for, so the last is left out of the
        // check.
        if (&c - creatures < 3) {
            EXPECT_EQ(c.speciesForm & 0x7FF, 60u) << "the one species repeats";
        }
    }
    EXPECT_FALSE(test::ScriptLogLines().empty());
    Heap_Free(few);

    EXPECT_EQ(Load(77), nullptr) << "no member";
}

TEST_F(TowerOpponentsTest, TrainerRecordsTakeClassNameAndPhraseAndPartnersTheirRecord)
{
    BattleTower *tower = New(0, TOWER_MODE_MULTI);
    tower->seed = 5;
    SetParty({ { 1, 1 }, { 2, 2 } });
    // Must come before the partners are generated: the species it copies into the tower, 1 and 2,
    // are the ones the candidates have to avoid.
    TowerFixture::Choose(tower, 2);
    BattleTower_GeneratePartners(tower);
    for (u32 i = 0; i < TOWER_CANDIDATES; ++i) {
        const FacilityOpponent &candidate = tower->candidates[i];
        // The expected values follow from the id in the default archives: candidate 0 is trainer
        // 300, class 300 % 95 = 15, with first phrase value 900.
        EXPECT_EQ(candidate.trainer.trainerId, 300 + i);
        EXPECT_EQ(candidate.trainer.trainerClass, (300 + i) % 95);
        EXPECT_EQ(candidate.trainer.intro.kind, 0xFFFF);
        EXPECT_EQ(candidate.trainer.intro.values[0], (300 + i) * 3);
        EXPECT_EQ(candidate.trainer.name[0], test::GameText(test::Numbered("T", 300 + i))[0]);
        const TowerPartnerRecord &partner = tower->partners[i];
        // The partner record repeats the candidate's owner and personalities. Since a given
        // personality is kept, the same creatures can be built from it again.
        EXPECT_EQ(partner.ownerId, candidate.creatures[0].ownerId);
        EXPECT_EQ(partner.personalities[1], candidate.creatures[1].personality);
        for (u32 c = 0; c < 2; ++c) {
            EXPECT_NE(candidate.creatures[c].speciesForm & 0x7FF, 1u);
            EXPECT_NE(candidate.creatures[c].speciesForm & 0x7FF, 2u);
        }
        EXPECT_EQ(candidate.creatures[2].speciesForm, 0u) << "party size 2";
    }
    // The value depends on the trainer id alone, and the three ids sample a low, a middle and the
    // highest step.
    EXPECT_EQ(Facility_GetIvsForTrainer(99), 3u);
    EXPECT_EQ(Facility_GetIvsForTrainer(219), 21u);
    EXPECT_EQ(Facility_GetIvsForTrainer(305), 31u);
    EXPECT_EQ(FacilityTrainer_GetActorGraphics(22), 71u);
    EXPECT_EQ(FacilityTrainer_GetActorGraphics(94), 145u);
    EXPECT_EQ(FacilityTrainer_GetActorGraphics(1), 3u);
    tower->opponents[1].trainer.trainerClass = 61;
    EXPECT_EQ(BattleTower_GetOpponentGraphicsId(tower, 1), 8u);
    // Index 2 has no opponent here: the graphics id is 0, and the message call further down
    // returns false.
    EXPECT_EQ(BattleTower_GetOpponentGraphicsId(tower, 2), 0u);
    u16 words[4] {};
    // The phrase's first value ends up in words[1], one place further on. The words start at zero,
    // so the 42 can only come from the call.
    tower->opponents[0].trainer.intro = { 0xFFFF, { 42, 0, 0 } };
    EXPECT_TRUE(BattleTower_GetOpponentMessage(tower, 0, words));
    EXPECT_EQ(words[1], 42u);
    EXPECT_FALSE(BattleTower_GetOpponentMessage(tower, 2, words));
}

} // namespace
