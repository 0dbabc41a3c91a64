// The local time at a player's place, from the longitudes of the globe's
// place archive; places beyond its rows read as their fallbacks.
#include "game/plaza_lobby/plaza/plaza_place.h"

#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u16 kReference = 0x4000;
// The circle is 65,536 units, so a sixth is 10,922.67, rounded up here. A longitude below the
// reference means a later hour: 0x4000 - 10,923 turns hour 5 into hour 9.
constexpr u16 kFourHours = 10'923; // a sixth of the circle

std::vector<u8> Rows(u32 count, u32 values)
{
    return std::vector<u8>(count * values * 2, 0);
}

// Words are 16 bits wide, so value 2 of row 104 in a table of 3 values lands at byte (104 * 3 + 2)
// * 2 = 628. Words that are not put stay 0.
void Put(std::vector<u8> &rows, u32 row, u32 values, u32 value, u16 word)
{
    test::PutU16(rows, (row * values + value) * 2, word);
}

TEST(PlazaPlaceTest, TheHoursBetweenTheReferenceAndThePlaceAreAdded)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    std::vector<std::vector<u8>> members(19, std::vector<u8>(4, 0));
    std::vector<u8> countries = Rows(230, 3);
    Put(countries, PLAZA_PLACE_REFERENCE_COUNTRY, 3, 0, 2);
    Put(countries, 104, 3, 2, kReference - kFourHours);
    Put(countries, 105, 3, 2, kReference + kFourHours);
    Put(countries, 106, 3, 2, kReference);
    members[18] = countries;
    std::vector<u8> regions = Rows(4, 2);
    // The difference is -5,462, which wraps to 60,074 as a u16. Distances go round the circle, so
    // this still counts as eight hours on: 5 becomes 13.
    Put(regions, 0, 2, 1, kReference - 2 * kFourHours);
    Put(regions, PLAZA_PLACE_REFERENCE_REGION, 2, 1, kReference);
    members[CountryTable_GetPlaceMember(CountryTable_FindCountry(PLAZA_PLACE_REFERENCE_COUNTRY))] = regions;
    test::WriteDataFile(Archive_GetPath(COUNTRY_TABLE_PLACE_ARCHIVE), test::BuildArchive(members));

    struct Case {
        const char *what;
        u32 country, region, hour;
        int asserts;
    };
    // Twenty hours on gives 5 + 20 = 25, which wraps to hour 1. A country beyond the rows reads
    // longitude 0, a quarter circle from 0x4000, so six hours are added and 5 becomes 11. Each
    // fallback also raises one assert.
    const Case cases[] = {
        { "four hours east", 104, 0, 9, 0 },
        { "twenty hours on, past midnight", 105, 0, 1, 0 },
        { "the reference's longitude", 106, 0, 5, 0 },
        { "the reference place", PLAZA_PLACE_REFERENCE_COUNTRY, PLAZA_PLACE_REFERENCE_REGION, 5, 0 },
        { "a region beyond its rows reads row 0", PLAZA_PLACE_REFERENCE_COUNTRY, 40, 13, 1 },
        { "a country beyond the rows reads 0", 600, 0, 11, 1 },
    };
    const LobbyTimeOfDay time = LobbyTime_Make(5, 6, 7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each pass, so an assert raised by one case is not counted in the next.
        test::AssertCounter asserts;
        const LobbyTimeOfDay local = PlazaPlace_GetLocalTime(c.country, c.region, time, HEAP_ID_APPLICATION);
        EXPECT_EQ(LobbyTime_GetHour(local), c.hour);
        EXPECT_EQ(LobbyTime_GetMinute(local), 6u);
        EXPECT_EQ(LobbyTime_GetSecond(local), 7u);
        EXPECT_EQ(asserts.count(), c.asserts);
    }
}

} // namespace
