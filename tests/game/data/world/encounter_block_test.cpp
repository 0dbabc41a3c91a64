/*
 * Exercises the special encounters block through its accessors and, in places, through its raw
 * bytes. Roamer records are fetched by slot from a table inside the block and then read and
 * written field by field, so a write through the record pointer shows up in later queries on the
 * block. The other tests cover route indexes, the player's current and previous map, the daily
 * species indexes, the encounter mode and the swarm flag. An AssertCounter tallies the failed
 * checks that rejected arguments raise.
 */
#include "game/data/world/encounter_block.h"

#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EncounterBlock, RoamerFieldsKeepTheirWidthsAndClearingMakesInactive)
{
    SpecialEncounters block {};
    RoamerRecord *record = SpecialEncounters_GetRoamer(&block, 3);
    ASSERT_NE(record, nullptr);
    struct Case {
        u32 field;
        u32 written;
        u32 read;
    };
    // Values wider than a field lose their high bits: species 0x10091 keeps 16 bits and reads
    // 0x91, while level 0x13C keeps 8 bits and reads 0x3C.
    const Case cases[] = {
        { ROAMER_FIELD_MAP, 0x12345678, 0x12345678 }, { ROAMER_FIELD_IV_WORD, 0x3FFFFFFF, 0x3FFFFFFF },
        { ROAMER_FIELD_PERSONALITY, 0xDEADBEEF, 0xDEADBEEF }, { ROAMER_FIELD_SPECIES, 0x10091, 0x91 },
        { ROAMER_FIELD_HP, 0x1FFFF, 0xFFFF }, { ROAMER_FIELD_LEVEL, 0x13C, 0x3C },
        { ROAMER_FIELD_STATUS, 0x208, 0x08 }, { ROAMER_FIELD_ACTIVE, 1, 1 },
    };
    for (const Case &c : cases) {
        Roamer_SetValue(record, c.field, c.written);
        EXPECT_EQ(Roamer_GetValue(record, c.field), c.read) << "field " << c.field;
    }
    EXPECT_TRUE(SpecialEncounters_IsRoamerActive(&block, 3));
    EXPECT_FALSE(SpecialEncounters_IsRoamerActive(&block, 2));
    // The record sits where the block's table puts it.
    const auto *bytes = reinterpret_cast<const u8 *>(&block);
    // Slot 3 starts at byte 200 + 3 * 20 = 260, which puts the low species byte at 272 and the
    // active byte at 278.
    EXPECT_EQ(bytes[200 + 3 * 20 + 12], 0x91);
    EXPECT_EQ(bytes[200 + 3 * 20 + 18], 1);

    std::memset(record, 0, sizeof(*record));
    EXPECT_FALSE(SpecialEncounters_IsRoamerActive(&block, 3));
}

TEST(EncounterBlock, BadSlotsAndFieldsAreFailedChecksWithSafeResults)
{
    test::AssertCounter asserts;
    SpecialEncounters block {};
    // With the block full of 0xFF, a zero or null result must come from the range check and not
    // from stored data.
    std::memset(&block, 0xFF, sizeof(block));
    EXPECT_FALSE(SpecialEncounters_IsRoamerActive(&block, 6));
    EXPECT_EQ(SpecialEncounters_GetRoamer(&block, 6), nullptr);
    RoamerRecord record {};
    Roamer_SetValue(&record, 9, 77);
    Roamer_SetValue(&record, 0, 77);
    EXPECT_EQ(Roamer_GetValue(&record, 9), 0u);
    const RoamerRecord zero {};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof(record)), 0);
    EXPECT_EQ(SpecialEncounters_GetRouteIndex(&block, 6), 0u);
    SpecialEncounters_SetRouteIndex(&block, 6, 3);
    SpecialEncounters_SetRouteIndex(&block, 0, 29);
    // Each of the eight rejected calls above raises one failed check: two with roamer slot 6,
    // three with fields 9 and 0, two with route slot 6 and one with route index 29. The highest
    // index accepted below is 28.
    EXPECT_EQ(asserts.count(), 8);
    EXPECT_EQ(SpecialEncounters_GetRouteIndex(&block, 0), 0xFFu);
    SpecialEncounters_SetRouteIndex(&block, 5, 28);
    EXPECT_EQ(SpecialEncounters_GetRouteIndex(&block, 5), 28u);
}

TEST(EncounterBlock, PlayerMapMovesToPreviousOnlyOnChange)
{
    SpecialEncounters block {};
    SpecialEncounters_NotePlayerMap(&block, 342);
    SpecialEncounters_NotePlayerMap(&block, 343);
    // The repeated map must not shift again, or the previous map would become 343 and 342 would be
    // lost.
    SpecialEncounters_NotePlayerMap(&block, 343);
    EXPECT_EQ(SpecialEncounters_GetPlayerMap(&block), 343u);
    EXPECT_EQ(SpecialEncounters_GetPreviousPlayerMap(&block), 342u);
}

TEST(EncounterBlock, DailyIndexesPushAndRejectAboveFifteen)
{
    test::AssertCounter asserts;
    SpecialEncounters block {};
    block.dailySpeciesIndexes[0] = DAILY_SPECIES_NONE;
    block.dailySpeciesIndexes[1] = 40; // hostile
    EXPECT_EQ(SpecialEncounters_GetDailySpeciesIndex(&block, 0), DAILY_SPECIES_NONE);
    // A stored 40 reads as no species without a failed check, since the count below stays at 1 for
    // the rejected push of 16.
    EXPECT_EQ(SpecialEncounters_GetDailySpeciesIndex(&block, 1), DAILY_SPECIES_NONE);
    SpecialEncounters_PushDailySpeciesIndex(&block, 7);
    SpecialEncounters_PushDailySpeciesIndex(&block, 15);
    // A rejected push must leave both entries in place, so 15 stays at index 0 and 7 at index 1.
    SpecialEncounters_PushDailySpeciesIndex(&block, 16);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(SpecialEncounters_GetDailySpeciesIndex(&block, 0), 15u);
    EXPECT_EQ(SpecialEncounters_GetDailySpeciesIndex(&block, 1), 7u);
}

TEST(EncounterBlock, EncounterModeAndSwarmFlag)
{
    test::AssertCounter asserts;
    SpecialEncounters block {};
    SpecialEncounters_SetEncounterMode(&block, 2);
    // Mode 3 is refused and the earlier 2 stays, which is read back through the rate mode getter.
    SpecialEncounters_SetEncounterMode(&block, 3);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(SpecialEncounters_GetRateMode(&block), 2u);
    EXPECT_FALSE(SpecialEncounters_GetSwarmFlag(&block));
    SpecialEncounters_SetSwarmFlag(&block);
    EXPECT_TRUE(SpecialEncounters_GetSwarmFlag(&block));
    EXPECT_EQ(reinterpret_cast<const u8 *>(&block)[12], 1);
}

} // namespace
