/*
 * Checks the map header accessors and the weather calendar against three sources: the built-in
 * known rows, tables handed over by a test, and tables searched for in program files. The chosen
 * tables are global state, so the base fixture resets them after each test. The search tests write
 * the program and overlay files first and then trigger a search, either directly or by forgetting
 * the tables and calling an accessor. A table counts as found only when it matches exactly once;
 * otherwise the known rows serve.
 */
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/records/system_data.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Expected values of one map, with one field for each stored value. The checks for dungeon,
// building, outdoor and world matrix are worked out from type and matrix, so they need no columns
// here.
struct KnownRowCase {
    u32 map;
    u32 area, models, matrix, script, initScripts, messages, day, night, events, place, popup, weather, camera;
    u32 type, background;
    bool cycling, escape, travel;
};

// The rows the game knows; every other map reads as map 3 without a table.
const KnownRowCase kKnownRows[] = {
    { 0, 0, 0, 0, 401, 897, 23, 1000, 1000, 0, 0, 6, 0, 0, MAP_TYPE_ROUTE, 3, true, true, false },
    { 1, 0, 0, 0, 401, 897, 23, 1000, 1000, 0, 0, 6, 0, 0, MAP_TYPE_NONE, 3, false, false, false },
    { 3, 6, 0, 0, 2, 502, 23, 1010, 1039, 2, 6, 1, 0, 0, MAP_TYPE_TOWN, 2, true, false, true },
    { 4, 22, 15, 122, 3, 503, 24, 1090, 1090, 3, 6, 6, 0, 4, MAP_TYPE_BUILDING, 6, false, false, false },
    { 588, 72, 15, 284, 392, 889, 322, 1063, 1063, 529, 123, 4, 0, 12, MAP_TYPE_DUNGEON, 11, true, true, false },
};

class MapHeaderTest : public testing::Test {
protected:
    void TearDown() override { MapHeader_SetTables(nullptr, nullptr); }
};

TEST_F(MapHeaderTest, EveryAccessorReadsTheKnownRows)
{
    // Null for both tables selects the known rows without searching any file.
    MapHeader_SetTables(nullptr, nullptr);
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_KNOWN_ROWS);
    for (const KnownRowCase &c : kKnownRows) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(MapHeader_GetAreaDataId(c.map), c.area);
        EXPECT_EQ(MapHeader_GetMoveModelListId(c.map), c.models);
        EXPECT_EQ(MapHeader_GetMatrixId(c.map), c.matrix);
        EXPECT_EQ(MapHeader_GetScriptFileId(c.map), c.script);
        EXPECT_EQ(MapHeader_GetInitScriptFileId(c.map), c.initScripts);
        EXPECT_EQ(MapHeader_GetMessageBankId(c.map), c.messages);
        EXPECT_EQ(MapHeader_GetDayMusic(c.map), c.day);
        EXPECT_EQ(MapHeader_GetNightMusic(c.map), c.night);
        EXPECT_EQ(MapHeader_GetEncounterDataId(c.map), MAP_HEADER_NO_ENCOUNTERS);
        EXPECT_FALSE(MapHeader_HasEncounterData(c.map));
        EXPECT_EQ(MapHeader_GetEventDataId(c.map), c.events);
        EXPECT_EQ(MapHeader_GetPlaceNameId(c.map), c.place);
        EXPECT_EQ(MapHeader_GetPopupStyle(c.map), c.popup);
        EXPECT_EQ(MapHeader_GetWeather(c.map), c.weather);
        EXPECT_EQ(MapHeader_GetCameraId(c.map), c.camera);
        EXPECT_EQ(MapHeader_GetMapType(c.map), c.type);
        EXPECT_EQ(MapHeader_GetBattleBackground(c.map), c.background);
        EXPECT_EQ(MapHeader_IsCyclingAllowed(c.map), c.cycling);
        EXPECT_EQ(MapHeader_IsEscapeAllowed(c.map), c.escape);
        EXPECT_EQ(MapHeader_IsTravelAllowed(c.map), c.travel);
        // Matrix 0 is the world matrix, so maps 0, 1 and 3 use it while 4 and 588 have their own.
        EXPECT_EQ(MapHeader_UsesWorldMatrix(c.map), c.matrix == 0);
        EXPECT_EQ(MapHeader_IsDungeon(c.map), c.type == MAP_TYPE_DUNGEON);
        EXPECT_EQ(MapHeader_IsBuilding(c.map), c.type == MAP_TYPE_BUILDING);
        // Only towns and routes are outdoors. Map 1 has MAP_TYPE_NONE and is neither outdoor, nor
        // building, nor dungeon.
        EXPECT_EQ(MapHeader_IsOutdoor(c.map), c.type == MAP_TYPE_TOWN || c.type == MAP_TYPE_ROUTE);
        EXPECT_FALSE(MapHeader_IsMapType5(c.map));
        EXPECT_EQ(MapHeader_IsMapType5Flag(c.map), 0u);
    }
    // A town keeps travel to itself: travel is set, but not outside a town.
    EXPECT_FALSE(MapHeader_IsTravelAllowedOutsideTown(3));
    // Map 165 has no full row in the list above, yet its weather is 36 and not map 3's 0. The
    // dated weather test relies on this value.
    EXPECT_EQ(MapHeader_GetWeather(165), 36u);
    EXPECT_EQ(MapHeader_GetMatrixId(200), 0u); // read as map 3
    EXPECT_EQ(MapHeader_GetInitScriptFileId(200), 502u);
}

TEST_F(MapHeaderTest, TypeFiveAndTravelOutsideTownFollowTheBits)
{
    test::MapHeaderRow second;
    // The map type sits in the low bits and the travel permission in bit 15. The shift binds
    // tighter than the or, so no brackets are needed.
    second.bits = MAP_TYPE_BUILDING_2 | 1u << 15;
    test::MapHeaderRow route;
    route.bits = MAP_TYPE_ROUTE | 1u << 15;
    const std::vector<u8> table = test::BuildMapHeaderTable({}, { { 10, second }, { 11, route } });
    MapHeader_SetTables(table.data(), nullptr);
    EXPECT_TRUE(MapHeader_IsMapType5(10));
    EXPECT_EQ(MapHeader_IsMapType5Flag(10), 1u);
    // Type 5 counts as a building as well, so both checks are true for the same map.
    EXPECT_TRUE(MapHeader_IsBuilding(10));
    EXPECT_TRUE(MapHeader_IsTravelAllowedOutsideTown(10));
    EXPECT_TRUE(MapHeader_IsTravelAllowedOutsideTown(11));
}

TEST_F(MapHeaderTest, AMapIdPastTheTableIsReportedAndReadsMapThree)
{
    // Serves as the default row, so that area 99 marks a value read from the table and area 6 one
    // that fell back to map 3.
    test::MapHeaderRow other;
    other.areaDataId = 99;
    const std::vector<u8> table = test::BuildMapHeaderTable(other);
    MapHeader_SetTables(table.data(), nullptr);
    test::AssertCounter asserts;
    for (u32 map : { 593u, 0xFFFFFFFFu }) {
        EXPECT_EQ(MapHeader_GetAreaDataId(map), 6u) << map;
        EXPECT_EQ(MapHeader_GetDayMusic(map), 1010u) << map;
    }
    // Two map ids read through two accessors each make four reports: every read reports, not just
    // the first for an id.
    EXPECT_EQ(asserts.count(), 4);
    // Map 592 is the last row of the table, so it reads normally and adds no report.
    EXPECT_EQ(MapHeader_GetAreaDataId(592), 99u);
    EXPECT_EQ(asserts.count(), 4);
}

TEST_F(MapHeaderTest, FixedMapsAndThePlacesEvolutionMethods)
{
    MapHeader_SetTables(nullptr, nullptr);
    EXPECT_TRUE(MapHeader_IsLinkRoomMap(466));
    EXPECT_FALSE(MapHeader_IsLinkRoomMap(465));
    for (u32 map : { 421u, 429u, 436u, 444u, 453u, 460u, 7u, 37u, 49u, 495u, 70u, 102u, 124u, 135u, 152u, 169u, 174u,
             190u }) {
        EXPECT_TRUE(MapHeader_IsLinkRoomEntranceMap(map)) << map;
    }
    // Map 466 is the link room itself and does not count as one of its entrances.
    EXPECT_FALSE(MapHeader_IsLinkRoomEntranceMap(466));
    EXPECT_TRUE(MapHeader_IsMap219(219));
    EXPECT_TRUE(MapHeader_IsMap287(287));
    EXPECT_TRUE(MapHeader_IsMap253(253));
    EXPECT_FALSE(MapHeader_IsMap253(252));
    for (u32 map : { 220u, 584u, 585u }) {
        EXPECT_TRUE(MapHeader_IsMap220Group(map)) << map;
    }
    EXPECT_FALSE(MapHeader_IsMap220Group(221));
    // Pairs of map and evolution method, where 0 means that the place has none. Maps 206 and 222
    // lie just outside listed ids and guard against a check by range.
    const std::pair<u32, u32> methods[] = { { 385, 26 }, { 203, 25 }, { 207, 24 }, { 214, 24 }, { 221, 24 },
        { 510, 24 }, { 511, 24 }, { 584, 24 }, { 585, 24 }, { 206, 0 }, { 222, 0 }, { 0, 0 } };
    for (const auto &[map, method] : methods) {
        EXPECT_EQ(MapHeader_GetLocationEvolutionMethod(map), method) << map;
    }
}

TEST_F(MapHeaderTest, CalendarRowsOfDates)
{
    struct Case {
        s32 year, month, day;
        bool penalty;
        u32 row;
    };
    // Rows are numbered as in a leap year, so a date has the same row every year. March 1 is 31 +
    // 29 = 60 in both years, and in year 23 row 59 is simply not used. With the penalty, every
    // date gives row 1.
    const Case cases[] = {
        { 24, 1, 1, false, 0 },
        { 24, 2, 29, false, 59 },
        { 24, 3, 1, false, 60 },  // leap year
        { 23, 3, 1, false, 60 },  // common year: February 29's row is skipped
        { 23, 2, 28, false, 58 },
        { 23, 12, 31, false, 365 },
        { 24, 12, 31, false, 365 },
        { 23, 3, 1, true, 1 },
        { 24, 12, 31, true, 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MapHeader_GetCalendarRow(c.year, c.month, c.day, c.penalty), c.row)
            << c.year << "-" << c.month << "-" << c.day << " " << c.penalty;
    }
    test::AssertCounter asserts;
    EXPECT_EQ(MapHeader_GetCalendarRow(23, 13, 1, false), 0u);
    EXPECT_EQ(MapHeader_GetCalendarRow(23, 1, 0, false), 0u);
    // December starts at row 335, so adding this day before checking it would overflow a signed
    // 32-bit value. The day has to be refused first.
    EXPECT_EQ(MapHeader_GetCalendarRow(23, 12, 0x7FFFFFFF, false), 0u);
    // 335 + 31 = 366, one past the last row, 365.
    EXPECT_EQ(MapHeader_GetCalendarRow(23, 12, 32, false), 0u); // row 366 is past the calendar
    EXPECT_EQ(asserts.count(), 4);
}

TEST_F(MapHeaderTest, DatedWeatherReadsTheCalendarRowOfTheSavedClock)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    test::MapHeaderRow dated;
    // Weather 33 makes the map read column 1 of the calendar, as 36 makes map 165 read column 4.
    // The 31 of the plain map is returned as it stands, whatever the date.
    dated.weather = 33;
    test::MapHeaderRow plain;
    plain.weather = 31;
    const std::vector<u8> table = test::BuildMapHeaderTable({}, { { 373, dated }, { 374, plain } });
    // Each entry is a row, a column and a weather: March 1 is row 60 and gives 9, March 2 is row
    // 61 and gives 10.
    const std::vector<u8> calendar = test::BuildWeatherCalendar({ { 60, 1, 9 }, { 61, 1, 10 } });
    MapHeader_SetTables(table.data(), calendar.data());
    FieldSystem fieldSystem {};
    fieldSystem.saveData = save;
    SaveClock *clock = SaveData_GetSaveClock(save);
    clock->penaltyMinutes = 0;
    // A common and a leap year must agree, which they do only if February 29 keeps its row in
    // both.
    for (s32 year : { 23, 24 }) {
        clock->date = { year, 3, 1, 0 };
        EXPECT_EQ(MapHeader_GetWeatherForDate(&fieldSystem, 373), 9u) << year;
        clock->date = { year, 3, 2, 0 };
        EXPECT_EQ(MapHeader_GetWeatherForDate(&fieldSystem, 373), 10u) << year;
    }
    EXPECT_EQ(MapHeader_GetWeatherForDate(&fieldSystem, 374), 31u);
    // The penalty reads row 1 on every date.
    clock->penaltyMinutes = 60;
    // Row 1 was not filled in for this calendar and reads 0, so the 10 of the saved date, March 2,
    // must not appear.
    EXPECT_EQ(MapHeader_GetWeatherForDate(&fieldSystem, 373), 0u);
    // The known calendar's days of map 165's column.
    MapHeader_SetTables(table.data(), nullptr);
    clock->penaltyMinutes = 0;
    clock->date = { 24, 2, 29, 0 };
    // February 29 is row 31 + 28 = 59, and the known calendar has 11 there in column 4.
    EXPECT_EQ(MapHeader_GetWeatherForDate(&fieldSystem, 165), 11u);
    clock->date = { 24, 6, 1, 0 };
    EXPECT_EQ(MapHeader_GetWeatherForDate(&fieldSystem, 165), 5u);
    EXPECT_EQ(WeatherCalendar_Get(365, 0), 4u);
    EXPECT_EQ(WeatherCalendar_Get(200, 3), 6u);
}

class ProgramSearchTest : public MapHeaderTest {
protected:
    test::TempDir dir_;
    // Default row of the planted tables. Map 200 reads area 42 and matrix 288 from such a table
    // but 6 and 0 from the known rows, so one look shows which source is in use.
    test::MapHeaderRow marked_ = [] {
        test::MapHeaderRow row;
        row.areaDataId = 42;
        row.matrixId = 288;
        return row;
    }();
};

TEST_F(ProgramSearchTest, TablesPlantedAtOddOffsetsOfTheProgramAreFound)
{
    const std::vector<u8> table = test::BuildMapHeaderTable(marked_);
    const std::vector<u8> calendar = test::BuildWeatherCalendar({ { 100, 2, 7 } });
    // Both offsets are odd, so a search that moved in steps of two or four bytes would miss the
    // tables.
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(40'000, { { 12'345, table }, { 77, calendar } }));
    test::WriteDataFile("arm9ovt.bin", {});
    MapHeader_LocateTables();
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_PROGRAM);
    EXPECT_EQ(MapHeader_GetCalendarSource(), MAP_HEADER_SOURCE_PROGRAM);
    EXPECT_EQ(MapHeader_GetAreaDataId(200), 42u);
    EXPECT_EQ(MapHeader_GetMatrixId(200), 288u);
    // Map 3 keeps its known values in the built table. The search recognises a table by those
    // rows, so a table without them would not be found.
    EXPECT_EQ(MapHeader_GetDayMusic(3), 1010u);
    EXPECT_EQ(WeatherCalendar_Get(100, 2), 7u);
}

// Tables an earlier test set give way, once forgotten, to those of the
// program files found at the next use.
TEST_F(ProgramSearchTest, ForgottenTablesAreSearchedForAgainAtTheNextUse)
{
    MapHeader_SetTables(nullptr, nullptr);
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_KNOWN_ROWS);
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(9'000, { { 4'001, test::BuildMapHeaderTable(marked_) } }));
    test::WriteDataFile("arm9ovt.bin", {});
    // The program file now holds a table, but the earlier choice of null tables still counts as
    // set, so no search takes place.
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_KNOWN_ROWS) << "set tables stay until forgotten";
    MapHeader_ForgetTables();
    // No call to MapHeader_LocateTables is needed: after forgetting, the first accessor does the
    // search.
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_PROGRAM);
    EXPECT_EQ(MapHeader_GetAreaDataId(200), 42u);
}

TEST_F(ProgramSearchTest, AnOverlayListedInTheTableIsSearchedAfterTheProgram)
{
    const std::vector<u8> table = test::BuildMapHeaderTable(marked_);
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(5'000, {}));
    // Two entries of 32 bytes, each starting with the overlay's id, which also names its file.
    // Overlay 3 holds no table, so the search has to go on to overlay 5.
    std::vector<u8> overlays(64);
    test::PutU32(overlays, 0, 3);
    test::PutU32(overlays, 32, 5);
    test::WriteDataFile("arm9ovt.bin", overlays);
    test::WriteDataFile("overlay9/overlay9_3.bin", test::BuildProgramImage(100, {}));
    test::WriteDataFile("overlay9/overlay9_5.bin", test::BuildProgramImage(30'000, { { 9'999, table } }));
    MapHeader_LocateTables();
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_PROGRAM);
    EXPECT_EQ(MapHeader_GetAreaDataId(200), 42u);
    // No calendar anywhere: every day the usual weather, the known days kept.
    EXPECT_EQ(MapHeader_GetCalendarSource(), MAP_HEADER_SOURCE_KNOWN_ROWS);
    EXPECT_EQ(WeatherCalendar_Get(100, 0), 2u);
    EXPECT_EQ(WeatherCalendar_Get(59, 4), 11u);
}

// The header table appears twice in one file, while the calendar appears once in the program and
// once in an overlay. Both are ambiguous, so matches have to be counted over all files before one
// is accepted.
TEST_F(ProgramSearchTest, TwoMatchingRunsAreRefusedAndTheKnownRowsServe)
{
    const std::vector<u8> table = test::BuildMapHeaderTable(marked_);
    const std::vector<u8> calendar = test::BuildWeatherCalendar();
    test::WriteDataFile("arm9.bin",
        test::BuildProgramImage(60'000, { { 1'001, table }, { 31'001, table }, { 50'017, calendar } }));
    std::vector<u8> overlays(32);
    test::PutU32(overlays, 0, 0);
    test::WriteDataFile("arm9ovt.bin", overlays);
    test::WriteDataFile("overlay9/overlay9_0.bin", test::BuildProgramImage(3'000, { { 1, calendar } }));
    // The refusals are printed, not asserted, so the output is captured around the search alone.
    testing::internal::CaptureStdout();
    MapHeader_LocateTables();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(MapHeader_GetHeaderSource(), MAP_HEADER_SOURCE_KNOWN_ROWS);
    EXPECT_EQ(MapHeader_GetCalendarSource(), MAP_HEADER_SOURCE_KNOWN_ROWS);
    EXPECT_EQ(MapHeader_GetAreaDataId(200), 6u); // map 3's
    EXPECT_EQ(MapHeader_GetAreaDataId(588), 72u);
    EXPECT_NE(out.find("map header table was found more than once"), std::string::npos) << out;
    EXPECT_NE(out.find("weather calendar was found more than once"), std::string::npos) << out;
}

TEST_F(ProgramSearchTest, ARunMissingOneKnownRowIsNoMatch)
{
    std::vector<u8> table = test::BuildMapHeaderTable(marked_);
    // Rows are 24 bytes long, so this is byte 588 * 24 + 21 = 14,133. A single changed bit in one
    // known row is enough to reject the whole run.
    table[588 * 24 + 21] ^= 1; // map 588's camera
    // Starts at a value no search here gives, so the 0 below proves that the count is written even
    // when nothing is found.
    u32 matches = 7;
    EXPECT_EQ(MapHeader_FindHeaderTable(table.data(), static_cast<u32>(table.size()), &matches), -1);
    EXPECT_EQ(matches, 0u);
    // A run cut short at the end of the bytes is no match either.
    const std::vector<u8> whole = test::BuildMapHeaderTable(marked_);
    // One byte short, the last row is incomplete. At full length the same bytes match once, at
    // offset 0, so a result of 0 means found and only -1 means no match.
    EXPECT_EQ(MapHeader_FindHeaderTable(whole.data(), static_cast<u32>(whole.size() - 1), &matches), -1);
    EXPECT_EQ(MapHeader_FindHeaderTable(whole.data(), static_cast<u32>(whole.size()), &matches), 0);
    EXPECT_EQ(matches, 1u);
}

} // namespace
