/*
 * Tests the record of which species have been seen and caught, with the forms, genders, languages
 * and personality noted along the way. The fixture writes species and regional archives into a
 * temporary directory; See and Catch build a creature and mark it, and the tests read the result
 * back through the queries. Forms are kept as lists in the order first met, without repeats.
 * IndexProgress_Init has to run first, because it sets the magic number that queries such as
 * IndexProgress_IsSeen check.
 */
#include "game/system/records/index_progress.h"

#include <gtest/gtest.h>

#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/regional_index.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/temp_dir.h"

#include <vector>

namespace {

constexpr u32 kGenderlessSpecies = 100;

// Species data with one genderless species, and a regional index of 210
// species: 387-493, then 1-103.
void WriteSpeciesData()
{
    std::vector<test::Bytes> species(SPECIES_EGG + 1, test::SpeciesRecord({}));
    test::SpeciesFields genderless;
    genderless.genderRatio = SPECIES_GENDER_RATIO_NONE;
    species[kGenderlessSpecies] = test::SpeciesRecord(genderless);
    test::WriteGameArchive(2, species);
    std::vector<u16> regional;
    for (u32 n = 0; n < REGIONAL_INDEX_COUNT; n++) {
        // Entry 106 is species 493, and entry 107 starts again at 107 - 106 = 1.
        regional.push_back(static_cast<u16>(n < 107 ? 387 + n : n - 106));
    }
    test::WriteGameArchive(145, { test::RegionalIndexMember(regional) });
}

class IndexProgressTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    IndexProgress progress_ {};
    void SetUp() override
    {
        WriteSpeciesData();
        IndexProgress_Init(&progress_);
    }

    void See(u32 species, u32 gender = CREATURE_GENDER_MALE, u32 form = 0)
    {
        CreatureRecord creature = test::MakeCreature({ species, gender, form });
        IndexProgress_MarkSeen(&progress_, &creature);
    }

    void Catch(u32 species, u32 language = 2)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species, .language = language });
        IndexProgress_MarkCaught(&progress_, &creature);
    }
};

TEST_F(IndexProgressTest, InitLeavesEveryFormRecordEmpty)
{
    EXPECT_EQ(progress_.magic, 0xBEEFCAFEu);
    EXPECT_EQ(progress_.forms201[27], 0xFF);
    EXPECT_EQ(progress_.forms412, 0xFF);
    EXPECT_EQ(progress_.forms479, 0xFFFFFFFFu);
    EXPECT_EQ(progress_.forms487, 0xFF);
    // Species 386's entries live in the spare top bits of both arrays.
    EXPECT_EQ(progress_.caught[63], 0xFF);
    EXPECT_EQ(progress_.seen[63], 0xFF);
    // Species 493 is bit 492, in byte 61, so byte 63 lies beyond the real species, while byte 61
    // still holds some of them and must start at 0.
    EXPECT_EQ(progress_.caught[61], 0);
    EXPECT_EQ(IndexProgress_CountSeen(&progress_), 0u);
    EXPECT_EQ(IndexProgress_CountCaught(&progress_), 0u);
    EXPECT_EQ(IndexProgress_IsNationalEnabled(&progress_), 0u);
}

TEST_F(IndexProgressTest, AFourthFormOfAThreeFormSpeciesIsNotStored)
{
    See(412, CREATURE_GENDER_MALE, 0);
    See(412, CREATURE_GENDER_MALE, 2);
    // A repeated form is not added again, so the list ends up as 0, 2, 1.
    See(412, CREATURE_GENDER_MALE, 2);
    See(412, CREATURE_GENDER_MALE, 1);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 412), 3u);
    See(412, CREATURE_GENDER_MALE, 3);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 412), 3u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 412, 0), 0u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 412, 1), 2u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 412, 2), 1u);
    // Past the end of the list the answer is 0, the same as for form 0, so callers have to go by
    // the count.
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 412, 3), 0u);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 413), 0u);
}

TEST_F(IndexProgressTest, AFifthFormOfTheFourFormSpeciesIsAFailedCheck)
{
    test::AssertCounter asserts;
    // The second 3 is skipped, leaving 3, 1, 0, 2, with form 2 at index 3.
    for (u32 form : { 3, 1, 3, 0, 2 }) {
        See(386, CREATURE_GENDER_NONE, form);
    }
    EXPECT_EQ(asserts.count(), 0);
    See(386, CREATURE_GENDER_NONE, 9);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 386), 4u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 386, 3), 2u);
    // The entries never count as species above 493.
    EXPECT_EQ(IndexProgress_CountSeen(&progress_), 1u);
}

TEST_F(IndexProgressTest, ListedAndSixFormSpeciesKeepTheirOrder)
{
    for (u32 form : { 25, 3, 25, 7 }) {
        See(201, CREATURE_GENDER_NONE, form);
    }
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 201), 3u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 201, 2), 7u);
    // Forms 0 to 27 fill the 28 entries, whatever was there before, so 28 and 29 add nothing.
    for (u32 form = 0; form < 30; form++) {
        See(201, CREATURE_GENDER_NONE, form);
    }
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 201), 28u);

    // Stored as 5, 0, 4, 1, 2, 3: the repeat is skipped and form 6 is not kept.
    for (u32 form : { 5, 0, 5, 4, 1, 2, 3, 6 }) {
        See(479, CREATURE_GENDER_NONE, form);
    }
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 479), 6u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 479, 0), 5u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 479, 5), 3u);
}

TEST_F(IndexProgressTest, TwoFormSpeciesRecordASecondFormOnce)
{
    See(422, CREATURE_GENDER_MALE, 1);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 422), 1u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 422, 0), 1u);
    See(422, CREATURE_GENDER_MALE, 0);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 422), 2u);
    // Meeting form 1 again neither adds an entry nor changes the order: form 0 stays second.
    See(422, CREATURE_GENDER_MALE, 1);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 422, 1), 0u);
    // An unseen species has no forms, while one without alternate forms, such as 25, counts one
    // form, 0, once it is seen.
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 487), 0u);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 25), 0u);
    See(25);
    EXPECT_EQ(IndexProgress_GetSeenFormCount(&progress_, 25), 1u);
    EXPECT_EQ(IndexProgress_GetSeenForm(&progress_, 25, 0), 0u);
}

TEST_F(IndexProgressTest, GendersSeenFirstAndSecond)
{
    See(30, CREATURE_GENDER_FEMALE);
    See(30, CREATURE_GENDER_MALE);
    // Index 0 asks for the gender seen first and index 1 for the second; 1 is female, 0 male and
    // -1 nothing recorded.
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, 30, 0), 1);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, 30, 1), 0);
    See(31, CREATURE_GENDER_FEMALE);
    See(31, CREATURE_GENDER_FEMALE);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, 31, 0), 1);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, 31, 1), -1);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, 32, 0), -1);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, 0, 0), -1);
}

TEST_F(IndexProgressTest, GenderlessSpeciesReportTwo)
{
    u32 genderless = 0;
    for (u32 s = 1; s <= SPECIES_COUNT && genderless == 0; s++) {
        if (Species_GetValue(s, SPECIES_VALUE_GENDER_RATIO) == SPECIES_GENDER_RATIO_NONE) {
            genderless = s;
        }
    }
    ASSERT_EQ(genderless, kGenderlessSpecies);
    See(genderless, CREATURE_GENDER_NONE);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, genderless, 0), 2);
    EXPECT_EQ(IndexProgress_GetGenderSeen(&progress_, genderless, 1), -1);
}

TEST_F(IndexProgressTest, OnlyTheFirstCreatureOfSpecies327KeepsItsPersonality)
{
    CreatureRecord first = test::MakeCreature({ .species = 327, .personality = 0x11223344 });
    CreatureRecord second = test::MakeCreature({ .species = 327, .personality = 0x55667788 });
    IndexProgress_MarkSeen(&progress_, &first);
    // Catching marks the species as seen too, but index 0 is already taken, so the second
    // personality is dropped and index 1 stays 0.
    IndexProgress_MarkCaught(&progress_, &second);
    EXPECT_EQ(IndexProgress_GetRecordedPersonality(&progress_, 0), 0x11223344u);
    EXPECT_EQ(IndexProgress_GetRecordedPersonality(&progress_, 1), 0u);
}

TEST_F(IndexProgressTest, CatchingRecordsTheLanguageWhenItIsKnown)
{
    Catch(100, 5);
    EXPECT_EQ(IndexProgress_IsLanguageSeen(&progress_, 100, 5), 1u);
    EXPECT_EQ(IndexProgress_IsLanguageSeen(&progress_, 100, 4), 0u);
    // Language 5 is stored as bit 3, so the bit number is not the language number. Language 6 has
    // no bit and leaves the entry at 0, although the species is still marked caught.
    EXPECT_EQ(progress_.languages[100], 1 << 3);
    Catch(101, 6);
    EXPECT_EQ(progress_.languages[101], 0);
    EXPECT_EQ(IndexProgress_IsCaught(&progress_, 101), 1u);
    EXPECT_EQ(IndexProgress_IsSeen(&progress_, 101), 1u);
    See(102);
    EXPECT_EQ(IndexProgress_IsCaught(&progress_, 102), 0u);
    // A caught bit without the seen bit does not count as caught.
    progress_.caught[(103 - 1) / 8] |= 1 << ((103 - 1) % 8);
    EXPECT_EQ(IndexProgress_IsCaught(&progress_, 103), 0u);
    // These are 100 and 101: the bare caught bit of 103 is left out of the count as well.
    EXPECT_EQ(IndexProgress_CountCaught(&progress_), 2u);
}

TEST_F(IndexProgressTest, TheNationalIndexIsCompleteAbove481CountedSpecies)
{
    const std::vector<u32> excluded = { 151, 249, 250, 251, 385, 386, 489, 490, 491, 492, 493 };
    for (u32 s : excluded) {
        Catch(s);
    }
    // 493 species less the 11 excluded leave 482. The loop stops after 481 of them, at species
    // 487, so 488 is the one still missing.
    u32 counted = 0;
    for (u32 s = 1; s <= 493 && counted < 481; s++) {
        if (std::find(excluded.begin(), excluded.end(), s) == excluded.end()) {
            Catch(s);
            counted++;
        }
    }
    EXPECT_EQ(IndexProgress_CountCaughtForCompletion(&progress_), 481u);
    EXPECT_EQ(IndexProgress_IsNationalComplete(&progress_), 0u);
    Catch(488);
    EXPECT_EQ(IndexProgress_CountCaughtForCompletion(&progress_), 482u);
    EXPECT_EQ(IndexProgress_IsNationalComplete(&progress_), 1u);
    EXPECT_EQ(IndexProgress_CountCaught(&progress_), 493u);
}

TEST_F(IndexProgressTest, RegionalCountsTakeOnlyRegionalSpecies)
{
    std::vector<u32> regional;
    for (u32 s = 1; s <= SPECIES_COUNT; s++) {
        See(s);
        // A regional number of 0 means the species is not in the regional index.
        if (Species_GetRegionalNumber(s) != 0) {
            regional.push_back(s);
        }
    }
    EXPECT_EQ(IndexProgress_CountSeen(&progress_), 493u);
    EXPECT_EQ(IndexProgress_CountSeenRegional(&progress_), regional.size());
    EXPECT_EQ(IndexProgress_CountSeenForDisplay(&progress_), regional.size());
    // The displayed count follows the regional index until the national one is enabled.
    IndexProgress_EnableNational(&progress_);
    EXPECT_EQ(IndexProgress_CountSeenForDisplay(&progress_), 493u);
    ASSERT_EQ(regional.size(), REGIONAL_INDEX_COUNT);
    ASSERT_GE(regional.size(), INDEX_REGIONAL_COMPLETE_AT);
    IndexProgress_Init(&progress_);
    // Stops one short of the threshold, so the next species seen tips it. Seeing is enough here;
    // none is caught.
    for (u32 i = 0; i + 1 < INDEX_REGIONAL_COMPLETE_AT; i++) {
        See(regional[i]);
    }
    EXPECT_EQ(IndexProgress_IsRegionalComplete(&progress_), 0u);
    See(regional[INDEX_REGIONAL_COMPLETE_AT - 1]);
    EXPECT_EQ(IndexProgress_IsRegionalComplete(&progress_), 1u);
}

TEST_F(IndexProgressTest, AWrongMagicTripsTheCheckBeforeEveryQuery)
{
    progress_.magic = 0;
    test::AssertCounter asserts;
    IndexProgress_IsSeen(&progress_, 1);
    IndexProgress_CountSeen(&progress_);
    IndexProgress_GetSeenFormCount(&progress_, 1);
    IndexProgress_IsNationalEnabled(&progress_);
    See(4);
    // Five calls, five failed checks; the flag B pair below does not check the magic number, so
    // the count stays.
    EXPECT_EQ(asserts.count(), 5);
    IndexProgress_GetFlagB(&progress_);
    IndexProgress_SetFlagB(&progress_);
    EXPECT_EQ(asserts.count(), 5);
}

TEST_F(IndexProgressTest, InvalidSpeciesAreFailedChecksAndAnswerNothing)
{
    test::AssertCounter asserts;
    // Valid species run from 1 to 493; 0 and 494 each fail a check and read as not seen or not
    // caught.
    EXPECT_EQ(IndexProgress_IsSeen(&progress_, 0), 0u);
    EXPECT_EQ(IndexProgress_IsCaught(&progress_, 494), 0u);
    See(494);
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(IndexProgress_CountSeen(&progress_), 0u);
    // The species is valid here, so the fourth failure comes from language 8.
    EXPECT_EQ(IndexProgress_IsLanguageSeen(&progress_, 1, 8), 0u);
    EXPECT_EQ(asserts.count(), 4);
}

} // namespace
