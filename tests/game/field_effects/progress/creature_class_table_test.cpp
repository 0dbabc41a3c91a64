/*
 * Looks up classes and flags for chosen species, then sweeps the whole table; a species past the
 * last row reads as class 0 and flag 0.
 */
#include "game/field_effects/progress/creature_class_table.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeciesClassTableTest, RowsAcrossTheTable)
{
    struct Case {
        u32 species;
        u32 form;
        u32 speciesClass;
        u32 flag;
    };
    // Species 487 shows that class and flag are looked up apart: form 1 changes the flag while the
    // class stays 2.
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 1, 0, 1, 1 },
        { 11, 0, 5, 0 },
        { 54, 0, 4, 1 },
        { 99, 0, 2, 1 },
        { 487, 0, 2, 1 },
        { 487, 1, 2, 0 }, // the form alone clears the flag
        { 487, 2, 2, 1 },
        { 490, 0, 1, 0 },
        { 493, 0, 2, 1 },
        { 493, 1, 2, 1 },
        { 494, 0, 0, 0 }, // past the table
        { 0xFFFF, 1, 0, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SpeciesClass_GetClass(c.species), c.speciesClass) << c.species;
        EXPECT_EQ(SpeciesClass_GetFlag(c.species, c.form), c.flag) << c.species << " form " << c.form;
    }
}

TEST(SpeciesClassTableTest, EveryRowHoldsAClassUpTo5AndAFlagOf0Or1)
{
    u32 classCounts[6] {};
    for (u32 species = 0; species < SPECIES_CLASS_TABLE_ROWS; species++) {
        const u32 c = SpeciesClass_GetClass(species);
        // This must stop the test, not just report, because the class is the index into six
        // counters on the next line.
        ASSERT_LE(c, 5u) << species;
        classCounts[c]++;
        ASSERT_LE(SpeciesClass_GetFlag(species, 0), 1u) << species;
    }
    EXPECT_EQ(classCounts[0], 1u) << "only species 0 has class 0";
}

} // namespace
