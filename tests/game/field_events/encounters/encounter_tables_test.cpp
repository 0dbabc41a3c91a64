/*
 * Checks how encounter records are decoded and what the readers return for short, missing or
 * out-of-range data. Members are built in memory and read either through an archive written for
 * the test or straight from their bytes, and the results are then asked for through the getters,
 * slot copiers and slot replacers. The daily list and the fishing spots have member formats of
 * their own and get the same treatment. A sample record is the only input the tests have in
 * common.
 */
#include "game/field_events/encounters/encounter_tables.h"

#include "game/field/map/map_events.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/encounter_builder.h"
#include "support/game_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Gives the tables distinct numbers, so that a reader using a wrong offset or row shows up as a
// wrong value. Entries not set here keep their default, and the second-slot test counts on the
// unset ones being zero.
test::EncounterTableParts SampleParts()
{
    test::EncounterTableParts parts;
    parts.landRate = 25;
    for (u32 i = 0; i < 12; i++) {
        // Slot 11 stores 0x300 + 2 + 11 = 0x30D, whose low byte 0x0D is the level 13 expected
        // after loading.
        parts.landLevel[i] = 0x300 + 2 + i; // only the low byte counts
        parts.landSpecies[i] = 10 + i;
    }
    parts.swarm[0] = 201;
    parts.day[0] = 30;
    parts.day[1] = 31;
    parts.night[0] = 40;
    parts.night[1] = 41;
    parts.letterForm = 8;
    // The first two rows are not in game order: row 0 serves game 2 and row 1 game 1, while row 4
    // serves game 5. The second index picks which of the two replaced slots gets the species.
    parts.secondSlot[0][0] = 502; // game 2
    parts.secondSlot[1][0] = 501; // game 1
    parts.secondSlot[4][1] = 555; // game 5
    parts.waterRate = 4;
    // The first level is the higher one, so the copy test also shows that the pair is not sorted
    // on the way.
    parts.water[0] = { 20, 15, 60 };
    parts.rodRate[2] = 55;
    parts.rods[2][4] = { 40, 50, 99 };
    return parts;
}

TEST(EncounterTablesTest, ReadsEveryTableOfARecordFromTheArchive)
{
    test::TempDir dir;
    // Member 0 is empty and the record is member 1, so the values below appear only if the index
    // reaches the archive.
    test::WriteGameArchive(ARCHIVE_ID_ENCOUNTERS, { {}, test::BuildEncounterTable(SampleParts()) });
    EncounterData data;
    EncounterData_Load(&data, 1);
    EXPECT_EQ(data.landRate, 25u);
    EXPECT_EQ(data.swarmSpecies[0], 201u);
    EXPECT_EQ(data.waterRate, 4u);
    EXPECT_EQ(EncounterData_GetRodRate(&data, 2), 55u);
    EXPECT_EQ(EncounterData_GetLetterFormRow(&data), 7u);

    EncounterSlot land[ENCOUNTER_LAND_SLOTS];
    EncounterData_CopyLandSlots(&data, land);
    EXPECT_EQ(land[11].species, 21u);
    // The record stores one level per land slot, so level1 and level2 both become 13.
    EXPECT_EQ(land[11].level1, 13u);
    EXPECT_EQ(land[11].level2, 13u);

    EncounterSlot water[ENCOUNTER_WATER_SLOTS];
    EncounterData_CopyWaterSlots(&data, water);
    EXPECT_EQ(water[0].species, 60u);
    EXPECT_EQ(water[0].level1, 20u);
    EXPECT_EQ(water[0].level2, 15u);
    EncounterData_CopyRodSlots(&data, 2, water);
    EXPECT_EQ(water[4].species, 99u);
    EXPECT_EQ(water[4].level2, 50u);
}

TEST(EncounterTablesTest, ShortAndMissingMembersReadZerosPastTheirEnd)
{
    test::TempDir dir;
    std::vector<u8> shortMember = test::BuildEncounterTable(SampleParts());
    // The rate 4 is stored low byte first, so what is left of it still says 4 once the missing
    // high bytes read as zero. The water slots and the rods lie wholly past the cut.
    shortMember.resize(206); // ends inside the water rate
    test::WriteGameArchive(ARCHIVE_ID_ENCOUNTERS, { shortMember });
    EncounterData data;
    EncounterData_Load(&data, 0);
    EXPECT_EQ(data.landRate, 25u);
    EXPECT_EQ(data.waterRate, 4u); // its low bytes are inside
    EXPECT_EQ(data.water[0].species, 0u);
    EXPECT_EQ(data.rods[2].rate, 0u);

    EncounterData_Load(&data, 7); // past the archive's members
    // The struct still held the record loaded above, so a zero here proves that a load without a
    // member clears old values.
    EXPECT_EQ(data.landRate, 0u);
    EXPECT_EQ(data.land[0].species, 0u);

    // Three bytes reach only into the land rate, whose value 25 fits in its first byte; the first
    // slot is already past them.
    EncounterData_FromBytes(&data, shortMember.data(), 3);
    EXPECT_EQ(data.landRate, 25u);
    EXPECT_EQ(data.land[0].species, 0u);
}

TEST(EncounterTablesTest, LetterFormRowsAndBadRods)
{
    struct Case {
        u32 stored;
        u32 row;
        int asserts;
    };
    // Stored forms count from 1: 2 gives row 1 and 8 gives row 7. A stored 0 gives row 0 quietly,
    // while 9 and the largest value give row 0 and raise one assert.
    const Case cases[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 1, 0 }, { 8, 7, 0 }, { 9, 0, 1 }, { 0xFFFFFFFF, 0, 1 } };
    test::AssertCounter asserts;
    for (const Case &c : cases) {
        EncounterData data {};
        data.letterForm = c.stored;
        asserts.reset();
        EXPECT_EQ(EncounterData_GetLetterFormRow(&data), c.row) << c.stored;
        EXPECT_EQ(asserts.count(), c.asserts) << c.stored;
    }
    EncounterData data {};
    // Rod 0 gets a rate so that falling back to it would show: rod 3 has to give 0, not 9.
    data.rods[0].rate = 9;
    asserts.reset();
    EXPECT_EQ(EncounterData_GetRodRate(&data, 3), 0u);
    EncounterSlot slots[ENCOUNTER_WATER_SLOTS];
    // A species left in the buffer shows that a bad rod zeroes the slots instead of leaving them
    // untouched.
    slots[0].species = 5;
    EncounterData_CopyRodSlots(&data, 3, slots);
    EXPECT_EQ(slots[0].species, 0u);
    EXPECT_EQ(asserts.count(), 2);
}

TEST(EncounterTablesTest, TimeOfDayAndSecondSlotReplacements)
{
    EncounterData data;
    const std::vector<u8> bytes = test::BuildEncounterTable(SampleParts());
    EncounterData_FromBytes(&data, bytes.data(), static_cast<u32>(bytes.size()));
    struct Case {
        u32 period;
        u32 slot2;
        u32 slot3;
    };
    // Periods 1 and 2 take the day pair, 3 and 4 the night pair; 0 and 5 leave the caller's 12 and
    // 13 alone.
    for (const Case &c : { Case { 0, 12, 13 }, Case { 1, 30, 31 }, Case { 2, 30, 31 }, Case { 3, 40, 41 },
             Case { 4, 40, 41 }, Case { 5, 12, 13 } }) {
        u32 a = 12;
        u32 b = 13;
        EncounterData_ApplyTimeOfDaySlots(&data, c.period, &a, &b);
        EXPECT_EQ(a, c.slot2) << c.period;
        EXPECT_EQ(b, c.slot3) << c.period;
    }
    struct GameCase {
        u32 game;
        bool national;
        u32 slot8;
        u32 slot9;
    };
    // A replacement writes both slots, even from an empty entry: game 1 turns 7 and 8 into 501 and
    // 0. Without the national flag, or for game 0 or 6, both stay as they were.
    for (const GameCase &c : { GameCase { 1, true, 501, 0 }, GameCase { 2, true, 502, 0 },
             GameCase { 5, true, 0, 555 }, GameCase { 1, false, 7, 8 }, GameCase { 0, true, 7, 8 },
             GameCase { 6, true, 7, 8 } }) {
        u32 a = 7;
        u32 b = 8;
        EncounterData_ApplySecondSlotSlots(&data, c.game, c.national, &a, &b);
        EXPECT_EQ(a, c.slot8) << c.game;
        EXPECT_EQ(b, c.slot9) << c.game;
    }
}

TEST(EncounterTablesTest, DailyListIsBoundedByItsMemberAndIndex)
{
    test::TempDir dir;
    std::vector<u32> species;
    for (u32 i = 0; i < 10; i++) { // a list shorter than 16
        species.push_back(300 + i);
    }
    // Eight empty members put the list at index 8, the member the daily id has to name.
    test::WriteGameArchive(ARCHIVE_ID_ENCOUNTER_LISTS, { {}, {}, {}, {}, {}, {}, {}, {}, test::BuildWordList(species) });
    u32 list[DAILY_SPECIES_COUNT];
    EXPECT_EQ(EncounterList_Load(ENCOUNTER_LIST_DAILY, list, DAILY_SPECIES_COUNT), 10u);
    EXPECT_EQ(DailySpecies_At(list, 0), 300u);
    EXPECT_EQ(DailySpecies_At(list, 9), 309u);
    // Index 12 is inside the buffer but past the ten loaded entries. The buffer starts
    // uninitialised, so the load itself must have zeroed the rest. Index 16 is past the buffer.
    EXPECT_EQ(DailySpecies_At(list, 12), 0u);
    EXPECT_EQ(DailySpecies_At(list, 16), 0u);
    EXPECT_EQ(DailySpecies_At(list, DAILY_INDEX_NONE), 0u);
    EXPECT_EQ(EncounterList_Load(40, list, DAILY_SPECIES_COUNT), 0u);
    EXPECT_EQ(list[0], 0u);
}

TEST(EncounterTablesTest, FishingSpotsFollowTheDailyBytes)
{
    std::vector<u16> keys;
    for (u16 i = 0; i < 10; i++) {
        keys.push_back(static_cast<u16>(1000 + i));
    }
    const std::vector<u8> member = test::BuildFishingSpots({ 6, 4 }, keys);
    u16 spots[4] = {};
    // total 10: quarter 2, rest 2 folded into the offset after spot 0.
    ASSERT_EQ(FishingSpots_Compute(member.data(), static_cast<u32>(member.size()), 0x01000302, spots), 4u);
    // The bytes of 0x01000302 are used from the top down, each modulo the quarter 2, giving 1, 0,
    // 1 and 0. Spot 2 is therefore key 4 + 1 + 2 = 7, which lies in the second group: positions
    // run on across the groups.
    EXPECT_EQ(spots[0], 1001);
    EXPECT_EQ(spots[1], 1000 + 2 + 0 + 2);
    EXPECT_EQ(spots[2], 1000 + 4 + 1 + 2);
    EXPECT_EQ(spots[3], 1000 + 6 + 0 + 2);
}

TEST(EncounterTablesTest, HostileFishingSpotMembersGiveNoSpotOrStayInside)
{
    u16 spots[4] = {};
    // Under four tiles: no spot (and no division by zero).
    const std::vector<u8> three = test::BuildFishingSpots({ 3 }, { 1, 2, 3 });
    EXPECT_EQ(FishingSpots_Compute(three.data(), static_cast<u32>(three.size()), 0xFFFFFFFF, spots), 0u);
    // Counts past the member: only what it holds counts.
    std::vector<u8> lying = test::BuildFishingSpots({ 5000 }, { 1, 2, 3, 4, 5 });
    // Five keys are present, so the total becomes 5, the quarter 1 and the rest 1, which still
    // allows four spots.
    EXPECT_EQ(FishingSpots_Compute(lying.data(), static_cast<u32>(lying.size()), 0xFFFFFFFF, spots), 4u);
    for (u16 spot : spots) {
        EXPECT_GE(spot, 1);
        EXPECT_LE(spot, 5);
    }
    // Multiplied by 4 in 32 bits, 0x40000000 wraps to 0, so a bound on that product would let the
    // count through; the answer has to be no spot.
    test::PutU32(lying, 0, 0x40000000); // a group count past the member
    EXPECT_EQ(FishingSpots_Compute(lying.data(), static_cast<u32>(lying.size()), 0xFFFFFFFF, spots), 0u);
    EXPECT_EQ(FishingSpots_Compute(lying.data(), 3, 0, spots), 0u);
    EXPECT_EQ(FishingSpots_Compute(nullptr, 100, 0, spots), 0u);
}

} // namespace
