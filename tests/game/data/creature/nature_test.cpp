/*
 * Tests three small sets of pure lookups: what a nature does to statistics and flavours, bit and
 * nibble access, and the split of location ids into range and index. Each runs a table of inputs
 * through the functions and then tries input just outside the range, where the answer is 0. Where
 * such input also raises an assertion, a counter checks that it did so once.
 */
#include "game/data/creature/nature.h"

#include "game/data/blocks/bits.h"
#include "game/data/world/location_id.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(NatureTest, EachKindOfNatureRaisesLowersAndTastes)
{
    struct Case {
        u32 personality;
        std::array<s32, 5> stats;   // Atk, Def, Spe, SpA, SpD
        std::array<s32, 5> flavors; // spicy, dry, sweet, bitter, sour
    };
    // Nature / 5 is the raised stat and nature % 5 the lowered one: 13 gives 2 (Spe) and 3 (SpA).
    // Equal numbers, as in 0, 12 and 24, cancel out. Flavours use another order, so Def, stat 1,
    // is sour, flavour 4.
    const Case cases[] = {
        { 0, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },            // neutral
        { 25 + 12, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },      // 12 neutral
        { 24, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { 1, { 1, -1, 0, 0, 0 }, { 1, 0, 0, 0, -1 } },          // +Atk -Def: spicy, not sour
        { 5, { -1, 1, 0, 0, 0 }, { -1, 0, 0, 0, 1 } },          // +Def -Atk
        { 13, { 0, 0, 1, -1, 0 }, { 0, -1, 1, 0, 0 } },         // +Spe -SpA: sweet, not dry
        { 23, { 0, 0, 0, -1, 1 }, { 0, -1, 0, 1, 0 } },         // +SpD -SpA: bitter, not dry
        { 0xFFFFFFFF, { -1, 0, 0, 0, 1 }, { -1, 0, 0, 1, 0 } }, // 20: +SpD -Atk
    };
    for (const Case &c : cases) {
        u32 nature = Nature_FromPersonality(c.personality);
        EXPECT_EQ(nature, c.personality % 25);
        for (u32 i = 0; i < 5; i++) {
            EXPECT_EQ(Nature_GetStatEffect(nature, i), c.stats[i]) << c.personality << " stat " << i;
            // This call takes the personality, whereas the stat effect takes the nature already
            // reduced to 0-24.
            EXPECT_EQ(Nature_GetFlavorPreference(c.personality, i), c.flavors[i]) << c.personality << " flavour " << i;
        }
    }
    EXPECT_EQ(Nature_GetStatEffect(25, 0), 0);
    EXPECT_EQ(Nature_GetStatEffect(1, 5), 0);
    EXPECT_EQ(Nature_GetFlavorPreference(1, 5), 0);
}

TEST(BitsTest, BitsAndNibbles)
{
    test::AssertCounter asserts;
    EXPECT_EQ(Bit_FromIndex(0), 1u);
    EXPECT_EQ(Bit_FromIndex(31), 0x80000000u);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(Bit_FromIndex(32), 0u);
    EXPECT_EQ(asserts.count(), 1);
    struct Case {
        u32 value;
        u32 index;
    };
    // The lowest set bit counts, so 0x00F00F00 gives 8; zero has none and gives 32.
    for (const Case &c : { Case { 1, 0 }, Case { 0x80000000, 31 }, Case { 0x00F00F00, 8 }, Case { 0, 32 } }) {
        EXPECT_EQ(Bit_ToIndex(c.value), c.index) << c.value;
    }
    // The low half of a byte comes first: index 0 reads 1 from 0x21 and index 1 reads 2.
    u8 bytes[3] = { 0x21, 0x43, 0x65 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(NibbleArray_Get(i, bytes), i + 1) << i;
    }
    NibbleArray_Set(3, bytes, 0xFA); // only the low 4 bits are kept
    NibbleArray_Set(4, bytes, 0);
    EXPECT_EQ(bytes[0], 0x21);
    EXPECT_EQ(bytes[1], 0xA3);
    EXPECT_EQ(bytes[2], 0x60);
}

TEST(LocationIdTest, RangesBothWays)
{
    struct Case {
        u32 range;
        u32 index;
        u32 id;
    };
    // Ranges 0, 1 and 2 start at 0, 2000 and 3000, so 2010 splits into range 1, index 10.
    const Case cases[] = { { 0, 0, 0 }, { 0, 111, 111 }, { 1, 0, 2000 }, { 1, 10, 2010 }, { 2, 0, 3000 }, { 2, 76, 3076 } };
    for (const Case &c : cases) {
        EXPECT_EQ(LocationId_FromRange(c.range, c.index), c.id);
        EXPECT_EQ(LocationId_GetRange(c.id), c.range);
        EXPECT_EQ(LocationId_GetIndexInRange(c.id), c.index);
    }
    test::AssertCounter asserts;
    EXPECT_EQ(LocationId_FromRange(3, 5), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
