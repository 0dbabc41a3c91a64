// The creature-index holder over archives of the builder's making: the
// members by the player's gender, the variants' archives and banks, tables
// cut short, and the language table.
#include "game/data/kinds/index_data.h"

#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/index_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The variant is shared by all holders and outlives them, so it is put back to 0 both before and
// after each test.
struct IndexDataTest : testing::Test {
    test::TempDir dir;

    void SetUp() override
    {
        test::ResetGameHeaps();
        IndexData_SetVariant(0);
    }
    void TearDown() override { IndexData_SetVariant(0); }
};

// Loads the same archive once for each gender and compares four tables. Height and weight must
// come out the same for both.
TEST_F(IndexDataTest, TheSizeComparisonTablesComeFromTheMembersOfThePlayersGender)
{
    test::WriteIndexData({ { 25, 4 } }, { { 25, 60 } });
    struct Case {
        u32 female;
        // Each expected value is the number of the member it is read from: gender 0 takes members
        // 9, 10, 5 and 6, gender 1 takes 7, 8, 3 and 4. A mixed-up member shows at once in the
        // number.
        u32 trainerOffset, creatureOffset, trainerScale, creatureScale;
    };
    for (const Case &c : { Case { 0, 9, 10, 5, 6 }, Case { 1, 7, 8, 3, 4 } }) {
        IndexData *index = IndexData_New(kHeap);
        ASSERT_NE(index, nullptr);
        IndexData_Load(index, c.female, kHeap);
        EXPECT_EQ(IndexData_GetHeight(index, 25), 4u);
        EXPECT_EQ(IndexData_GetWeight(index, 25), 60u);
        EXPECT_EQ(IndexData_GetTrainerOffset(index, 25), c.trainerOffset) << c.female;
        EXPECT_EQ(IndexData_GetCreatureOffset(index, 25), c.creatureOffset) << c.female;
        EXPECT_EQ(IndexData_GetTrainerScale(index, 25), c.trainerScale) << c.female;
        EXPECT_EQ(IndexData_GetCreatureScale(index, 25), c.creatureScale) << c.female;
        IndexData_Free(index);
    }
}

// First checks the numbers each variant gives, then that the variant counts only at the moment of
// loading.
TEST_F(IndexDataTest, TheVariantChoosesArchiveAndBanksAndALoadedHolderKeepsItsTables)
{
    struct Case {
        u32 variant, archive, bankA, bankB;
    };
    // Variant 7 gives the same three numbers as variant 1, so a value other than 0 and 1 is not
    // refused.
    for (const Case &c : { Case { 0, 194, 708, 710 }, Case { 1, 75, 707, 709 }, Case { 7, 75, 707, 709 } }) {
        IndexData_SetVariant(c.variant);
        EXPECT_EQ(IndexData_GetArchive(), c.archive) << c.variant;
        EXPECT_EQ(IndexData_GetBankA(), c.bankA) << c.variant;
        EXPECT_EQ(IndexData_GetBankB(), c.bankB) << c.variant;
    }
    // The two archives differ in the height of species 487, 45 against 69, so the value read tells
    // which archive it came from.
    test::WriteIndexData({ { 487, 45 } }, {}, 10, 100, 194);
    test::WriteIndexData({ { 487, 69 } }, {}, 10, 100, 75);
    IndexData_SetVariant(0);
    IndexData *index = IndexData_New(kHeap);
    IndexData_Load(index, 0, kHeap);
    EXPECT_EQ(IndexData_GetHeight(index, 487), 45u) << "variant 0 reads archive 194";
    IndexData_SetVariant(1);
    EXPECT_EQ(IndexData_GetHeight(index, 487), 45u) << "a later switch leaves a loaded holder alone";
    // This call takes no holder, so it follows the variant in force now, while the loaded holder
    // still answers 45.
    EXPECT_EQ(IndexData_ReadHeight(487, kHeap), 69u) << "a new holder reads archive 75";
    IndexData_Free(index);
}

TEST_F(IndexDataTest, ASpeciesPastItsTableReadsZeroWithAFailedCheck)
{
    // Heights for 10 species only, weights for 496, an empty trainer scale
    // table (member 5), three creature scales and an odd byte (member 6).
    test::Bytes odd = test::IndexHalfTable(6, 3);
    // The extra byte is only part of an entry. Species 3 must read 0 with a failed check, not a
    // value made from 0x77.
    odd.push_back(0x77);
    // The position in this list is the member number, which is why the empty table has to stand at
    // 5 and the odd one at 6.
    test::WriteGameArchive(194, { test::IndexSizeTable({ { 9, 33 } }, 10, 10), test::IndexSizeTable({}, 100),
                                    test::IndexHalfTable(2), test::IndexHalfTable(3), test::IndexHalfTable(4),
                                    {}, odd, test::IndexHalfTable(7), test::IndexHalfTable(8),
                                    test::IndexHalfTable(9), test::IndexHalfTable(10) });
    test::AssertCounter asserts;
    IndexData *index = IndexData_New(kHeap);
    IndexData_Load(index, 0, kHeap);
    EXPECT_EQ(IndexData_GetHeight(index, 9), 33u);
    // Loading short or empty tables is no failure in itself; the check fails only when a species
    // past the end is read.
    EXPECT_EQ(asserts.count(), 0);
    struct Case {
        // The getters share one signature, so a single loop can try the last good species and the
        // first bad one of several tables.
        u32 (*read)(const IndexData *, u32);
        u32 species;
        u32 value;
        int failed;
    };
    for (const Case &c : { Case { IndexData_GetHeight, 10, 0, 1 }, Case { IndexData_GetWeight, 495, 100, 0 },
             Case { IndexData_GetWeight, 496, 0, 1 }, Case { IndexData_GetCreatureScale, 2, 6, 0 },
             Case { IndexData_GetCreatureScale, 3, 0, 1 }, Case { IndexData_GetTrainerScale, 0, 0, 1 },
             Case { IndexData_GetTrainerOffset, 0xFFFFFFFFu, 0, 1 } }) {
        // Clearing the count first ties the number below to this one read.
        asserts.reset();
        EXPECT_EQ(c.read(index, c.species), c.value) << c.species;
        EXPECT_EQ(asserts.count(), c.failed) << c.species;
    }
    IndexData_Free(index);
    asserts.reset();
    EXPECT_EQ(IndexData_GetHeight(nullptr, 1), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

// Follows one holder through a load without an archive and another through a refused load, an
// unload and a fresh load.
TEST_F(IndexDataTest, AMissingArchiveAndADoubleLoadAreFailedChecks)
{
    test::AssertCounter asserts;
    IndexData *index = IndexData_New(kHeap);
    IndexData_Load(index, 0, kHeap);
    EXPECT_EQ(IndexData_GetWeight(index, 1), 0u);
    // No archive has been written yet, and the load and the read together count one failed check.
    EXPECT_EQ(asserts.count(), 1);
    IndexData_Free(index);

    test::WriteIndexData({ { 1, 7 } });
    index = IndexData_New(kHeap);
    IndexData_Load(index, 0, kHeap);
    asserts.reset();
    // Asks for the other gender on purpose: had this load gone through, the trainer offset would
    // be 7 from member 7 instead of 9.
    IndexData_Load(index, 1, kHeap);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(IndexData_GetHeight(index, 1), 7u);
    EXPECT_EQ(IndexData_GetTrainerOffset(index, 1), 9u) << "the first load's members stay";
    // Drops the tables but keeps the holder, so a read fails its check until the holder is loaded
    // again. The holder itself still has to be freed.
    IndexData_Unload(index);
    asserts.reset();
    EXPECT_EQ(IndexData_GetHeight(index, 1), 0u);
    EXPECT_EQ(asserts.count(), 1);
    IndexData_Load(index, 0, kHeap);
    EXPECT_EQ(IndexData_GetHeight(index, 1), 7u) << "an unloaded holder loads again";
    IndexData_Free(index);
}

TEST(IndexLanguage, BitsAndCodes)
{
    struct Case {
        u32 language, bit;
    };
    // The bits do not follow the language order: 5 maps to 3 and 4 to 4. Languages 6, 0 and 8 have
    // no bit of their own and share 6.
    for (const Case &c : { Case { 1, 0 }, Case { 2, 1 }, Case { 3, 2 }, Case { 5, 3 }, Case { 4, 4 }, Case { 7, 5 },
             Case { 6, 6 }, Case { 0, 6 }, Case { 8, 6 } }) {
        EXPECT_EQ(IndexLanguage_ToBit(c.language), c.bit) << c.language;
        // Bit 6 stands for several languages, so it cannot be turned back into one; the call below
        // gives 0 and a failed check for it.
        if (c.bit < 6) {
            EXPECT_EQ(IndexLanguage_FromBit(c.bit), c.language);
        }
    }
    test::AssertCounter asserts;
    EXPECT_EQ(IndexLanguage_FromBit(6), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
