/*
 * Answers questions about a map id from two byte tables, the map headers and a weather calendar.
 * The first lookup searches the program files for both; a table that is not found exactly once is
 * filled from the few rows known here instead. MapHeader_SetTables can supply the tables directly,
 * and MapHeader_ForgetTables makes the next lookup search again. Header getters go through Row,
 * which clamps the id, so an id out of range reads the row of map 3. All lookups share the static
 * sTables, which has no locking.
 */
#include "game/field/map/map_header.h"

#include "game/field/map/program_files.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/system_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Used both as the answer for ids out of range and as the row copied to maps that have no known
// row. FillKnownHeaders needs an entry for it in kKnownRows, since nothing else fills its fallback
// buffer.
constexpr u32 kFallbackMap = 3;
constexpr u32 kHeaderTableSize = MAP_HEADER_COUNT * MAP_HEADER_SIZE;
constexpr u32 kCalendarSize = WEATHER_CALENDAR_DAYS * WEATHER_CALENDAR_COLUMNS;
// Header weather values from here up are calendar columns plus 32, not weathers: 36 means column
// 4.
constexpr u32 kFirstDatedWeather = 32;

// WriteRow gives each field its byte offset, so member order here does not set the table's layout.
// The getters repeat the same offsets as plain numbers and must change along with WriteRow.
struct HeaderFields {
    u8 areaDataId;
    u8 moveModelListId;
    u16 matrixId;
    u16 scriptFileId;
    u16 initScriptFileId;
    u16 messageBankId;
    u16 dayMusic;
    u16 nightMusic;
    u16 encounterDataId;
    u16 eventDataId;
    u8 placeNameId;
    u8 popupStyle;
    u8 weather;
    u8 cameraId;
    u16 bits; // type, battle background << 7, permissions from bit 12
};

constexpr u16 Bits(u32 type, u32 background, u32 permissions)
{
    // The type must fit in 7 bits and the background in 5, or they spill into the field above. For
    // map 3 the background 2 gives 0x100 and the permissions 1 + 2 + 8 = 11 give 0xB000, so the
    // result is 0xB100 plus the type.
    return static_cast<u16>(type | background << 7 | permissions << 12);
}

// Permission nibble: cycling 1, the unread bit 2, escape 4, travel 8.
struct KnownRow {
    u32 mapId;
    HeaderFields fields;
};
// These rows are both the signature that HeaderRunAt looks for and the content used when the
// search fails. Changing a value here therefore also changes which bytes are accepted as the real
// table.
constexpr KnownRow kKnownRows[] = {
    { 0, { 0, 0, 0, 401, 897, 23, 1000, 1000, 0xFFFF, 0, 0, 6, 0, 0, Bits(MAP_TYPE_ROUTE, 3, 1 | 2 | 4) } },
    { 1, { 0, 0, 0, 401, 897, 23, 1000, 1000, 0xFFFF, 0, 0, 6, 0, 0, Bits(MAP_TYPE_NONE, 3, 0) } },
    { 3, { 6, 0, 0, 2, 502, 23, 1010, 1039, 0xFFFF, 2, 6, 1, 0, 0, Bits(MAP_TYPE_TOWN, 2, 1 | 2 | 8) } },
    { 4, { 22, 15, 122, 3, 503, 24, 1090, 1090, 0xFFFF, 3, 6, 6, 0, 4, Bits(MAP_TYPE_BUILDING, 6, 0) } },
    { 588, { 72, 15, 284, 392, 889, 322, 1063, 1063, 0xFFFF, 529, 123, 4, 0, 12, Bits(MAP_TYPE_DUNGEON, 11, 1 | 2 | 4) } },
};
constexpr u32 kDatedTownMap = 165;
constexpr u8 kDatedTownWeather = 36;
constexpr u32 kWeatherOffset = 20;

struct KnownDay {
    u32 row;
    u8 weather[WEATHER_CALENDAR_COLUMNS];
};
// Row numbers follow MapHeader_GetCalendarRow: 0 is January 1, 59 is February 29 and 365 is
// December 31. Like kKnownRows, they serve as signature and as fallback content.
constexpr KnownDay kKnownDays[] = {
    { 0, { 2, 0, 6, 5, 5 } },
    { 1, { 2, 0, 6, 6, 5 } },
    { 59, { 3, 1, 7, 5, 11 } },
    { 365, { 4, 2, 7, 6, 5 } },
};
constexpr u8 kUsualWeather[WEATHER_CALENDAR_COLUMNS] = { 2, 0, 6, 6, 5 };

constexpr u16 kLinkRoomEntranceMaps[] = { 421, 429, 436, 444, 453, 460, 7, 37, 49, 495, 70, 102, 124, 135, 152, 169,
    174, 190 };

struct EvolutionPlace {
    u16 mapId;
    u8 method;
};
constexpr EvolutionPlace kEvolutionPlaces[] = {
    { 385, 26 }, { 203, 25 }, { 207, 24 }, { 208, 24 }, { 209, 24 }, { 210, 24 }, { 211, 24 }, { 212, 24 }, { 213, 24 },
    { 214, 24 }, { 215, 24 }, { 216, 24 }, { 217, 24 }, { 218, 24 }, { 219, 24 }, { 220, 24 }, { 221, 24 }, { 510, 24 },
    { 511, 24 }, { 584, 24 }, { 585, 24 },
};

// The byte arrays hold usable data only once located is set and the search or MapHeader_SetTables
// has filled them, so readers go through GetTables.
struct Tables {
    bool located = false;
    MapHeaderSource headerSource = MAP_HEADER_SOURCE_KNOWN_ROWS;
    MapHeaderSource calendarSource = MAP_HEADER_SOURCE_KNOWN_ROWS;
    u8 headers[kHeaderTableSize];
    u8 calendar[kCalendarSize];
};
Tables sTables;

// Writes the low byte first whatever the machine's own byte order: 897, which is 0x381, becomes
// 0x81, 0x03. GetU16 is the inverse.
void PutU16(u8 *bytes, u16 value)
{
    bytes[0] = static_cast<u8>(value);
    bytes[1] = static_cast<u8>(value >> 8);
}

u16 GetU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

void WriteRow(u8 *row, const HeaderFields &f)
{
    row[0] = f.areaDataId;
    row[1] = f.moveModelListId;
    PutU16(row + 2, f.matrixId);
    PutU16(row + 4, f.scriptFileId);
    PutU16(row + 6, f.initScriptFileId);
    PutU16(row + 8, f.messageBankId);
    PutU16(row + 10, f.dayMusic);
    PutU16(row + 12, f.nightMusic);
    PutU16(row + 14, f.encounterDataId);
    PutU16(row + 16, f.eventDataId);
    row[18] = f.placeNameId;
    row[19] = f.popupStyle;
    row[20] = f.weather;
    row[21] = f.cameraId;
    PutU16(row + 22, f.bits);
}

void FillKnownHeaders(u8 *table)
{
    u8 fallback[MAP_HEADER_SIZE];
    for (const KnownRow &known : kKnownRows) {
        if (known.mapId == kFallbackMap) {
            WriteRow(fallback, known.fields);
        }
    }
    // Every map first gets the row of map 3, then the known rows overwrite their own places. The
    // order matters, as the copy would otherwise wipe them out.
    for (u32 map = 0; map < MAP_HEADER_COUNT; map++) {
        std::memcpy(table + map * MAP_HEADER_SIZE, fallback, MAP_HEADER_SIZE);
    }
    for (const KnownRow &known : kKnownRows) {
        WriteRow(table + known.mapId * MAP_HEADER_SIZE, known.fields);
    }
    // Only the weather byte of this map is known, so the rest of its row stays that of map 3.
    table[kDatedTownMap * MAP_HEADER_SIZE + kWeatherOffset] = kDatedTownWeather;
}

void FillKnownCalendar(u8 *calendar)
{
    for (u32 row = 0; row < WEATHER_CALENDAR_DAYS; row++) {
        std::memcpy(calendar + row * WEATHER_CALENDAR_COLUMNS, kUsualWeather, WEATHER_CALENDAR_COLUMNS);
    }
    for (const KnownDay &day : kKnownDays) {
        std::memcpy(calendar + day.row * WEATHER_CALENDAR_COLUMNS, day.weather, WEATHER_CALENDAR_COLUMNS);
    }
}

// Encoding the known rows once keeps the search cheap, since HeaderRunAt is tried at every byte
// offset of each file.
struct EncodedRows {
    u8 rows[std::size(kKnownRows)][MAP_HEADER_SIZE];
    EncodedRows()
    {
        for (size_t i = 0; i < std::size(kKnownRows); i++) {
            WriteRow(rows[i], kKnownRows[i].fields);
        }
    }
};

// The caller must guarantee kHeaderTableSize readable bytes from run. Most offsets already fail on
// the row of map 0, so the later rows are seldom compared.
bool HeaderRunAt(const u8 *run)
{
    static const EncodedRows kEncoded;
    for (size_t i = 0; i < std::size(kKnownRows); i++) {
        if (std::memcmp(run + kKnownRows[i].mapId * MAP_HEADER_SIZE, kEncoded.rows[i], MAP_HEADER_SIZE) != 0) {
            return false;
        }
    }
    return run[kDatedTownMap * MAP_HEADER_SIZE + kWeatherOffset] == kDatedTownWeather;
}

bool CalendarRunAt(const u8 *run)
{
    for (const KnownDay &day : kKnownDays) {
        if (std::memcmp(run + day.row * WEATHER_CALENDAR_COLUMNS, day.weather, WEATHER_CALENDAR_COLUMNS) != 0) {
            return false;
        }
    }
    return true;
}

// Returns the offset of the first match, or -1, and counts all matches so that the caller can tell
// a unique hit from an ambiguous one. Offsets go up by one byte because no alignment is assumed.
s64 FindRun(const u8 *bytes, u32 size, u32 runSize, bool (*matchesAt)(const u8 *), u32 *matches)
{
    s64 found = -1;
    u32 count = 0;
    // Without the size test, size - runSize would wrap around for a short file and the loop would
    // read past its end. A file of exactly runSize bytes is tried at offset 0 only.
    if (bytes != nullptr && size >= runSize) {
        for (u32 offset = 0; offset <= size - runSize; offset++) {
            if (matchesAt(bytes + offset)) {
                if (count == 0) {
                    found = offset;
                }
                count++;
            }
        }
    }
    if (matches != nullptr) {
        *matches = count;
    }
    return found;
}

struct Search {
    const char *what;
    u32 runSize;
    s64 (*find)(const u8 *, u32, u32 *);
    u8 *destination;
    MapHeaderSource *source;
};

// Relies on both sources being reset to the known rows beforehand, as MapHeader_LocateTables does;
// a stale program source would keep the fill steps at the end from running.
void SearchProgramFiles()
{
    Search searches[] = {
        { "map header table", kHeaderTableSize, MapHeader_FindHeaderTable, sTables.headers, &sTables.headerSource },
        { "weather calendar", kCalendarSize, MapHeader_FindWeatherCalendar, sTables.calendar, &sTables.calendarSource },
    };
    u32 counts[std::size(searches)] = {};
    for (const std::string &path : ProgramFiles_GetPaths()) {
        std::vector<u8> bytes = ProgramFiles_Read(path);
        for (size_t i = 0; i < std::size(searches); i++) {
            u32 matches = 0;
            s64 at = searches[i].find(bytes.data(), static_cast<u32>(bytes.size()), &matches);
            // Only the first match over all files is copied, but counting goes on, because a
            // second match anywhere makes the result ambiguous. The copy is then overwritten by
            // the known rows below.
            if (matches != 0 && counts[i] == 0) {
                std::memcpy(searches[i].destination, bytes.data() + at, searches[i].runSize);
            }
            counts[i] += matches;
        }
    }
    for (size_t i = 0; i < std::size(searches); i++) {
        if (counts[i] == 1) {
            *searches[i].source = MAP_HEADER_SOURCE_PROGRAM;
            continue;
        }
        std::printf("The %s was %s in the program files; only its known rows are used.\n", searches[i].what,
            counts[i] == 0 ? "not found" : "found more than once");
        std::fflush(stdout);
    }
    if (sTables.headerSource != MAP_HEADER_SOURCE_PROGRAM) {
        FillKnownHeaders(sTables.headers);
    }
    if (sTables.calendarSource != MAP_HEADER_SOURCE_PROGRAM) {
        FillKnownCalendar(sTables.calendar);
    }
}

const Tables &GetTables()
{
    if (!sTables.located) {
        MapHeader_LocateTables();
    }
    return sTables;
}

const u8 *Row(u32 mapId)
{
    return GetTables().headers + MapHeader_ClampId(mapId) * MAP_HEADER_SIZE;
}

u32 Flags(u32 mapId)
{
    return GetU16(Row(mapId) + 22);
}

} // namespace

// Marks the tables as located whatever the search finds, so a failed search is not repeated on
// each lookup. Calling it again searches anew and replaces tables set by MapHeader_SetTables.
void MapHeader_LocateTables()
{
    sTables.located = true;
    sTables.headerSource = MAP_HEADER_SOURCE_KNOWN_ROWS;
    sTables.calendarSource = MAP_HEADER_SOURCE_KNOWN_ROWS;
    SearchProgramFiles();
}

// The old bytes stay in place but are no longer used: the next lookup runs the search, even if the
// tables had been handed over.
void MapHeader_ForgetTables()
{
    sTables.located = false;
}

// Null for either table means its known rows, not "keep the current one". The buffers must hold
// kHeaderTableSize and kCalendarSize bytes; they are copied, so the caller may free them
// afterwards.
void MapHeader_SetTables(const u8 *headers, const u8 *calendar)
{
    sTables.located = true;
    if (headers != nullptr) {
        std::memcpy(sTables.headers, headers, kHeaderTableSize);
        sTables.headerSource = MAP_HEADER_SOURCE_INJECTED;
    } else {
        FillKnownHeaders(sTables.headers);
        sTables.headerSource = MAP_HEADER_SOURCE_KNOWN_ROWS;
    }
    if (calendar != nullptr) {
        std::memcpy(sTables.calendar, calendar, kCalendarSize);
        sTables.calendarSource = MAP_HEADER_SOURCE_INJECTED;
    } else {
        FillKnownCalendar(sTables.calendar);
        sTables.calendarSource = MAP_HEADER_SOURCE_KNOWN_ROWS;
    }
}

// Asking for the source may itself start the search, since it goes through GetTables.
MapHeaderSource MapHeader_GetHeaderSource()
{
    return GetTables().headerSource;
}

MapHeaderSource MapHeader_GetCalendarSource()
{
    return GetTables().calendarSource;
}

s64 MapHeader_FindHeaderTable(const u8 *bytes, u32 size, u32 *matches)
{
    return FindRun(bytes, size, kHeaderTableSize, HeaderRunAt, matches);
}

s64 MapHeader_FindWeatherCalendar(const u8 *bytes, u32 size, u32 *matches)
{
    return FindRun(bytes, size, kCalendarSize, CalendarRunAt, matches);
}

// Since the id is unsigned, a negative map id cast by a caller arrives as a huge number and also
// ends up as map 3.
u32 MapHeader_ClampId(u32 mapId)
{
    if (mapId >= MAP_HEADER_COUNT) {
        Debug_AssertFailed();
        return kFallbackMap;
    }
    return mapId;
}

u32 MapHeader_GetAreaDataId(u32 mapId)
{
    return Row(mapId)[0];
}

u32 MapHeader_GetMoveModelListId(u32 mapId)
{
    return Row(mapId)[1];
}

u32 MapHeader_GetMatrixId(u32 mapId)
{
    return GetU16(Row(mapId) + 2);
}

u32 MapHeader_GetScriptFileId(u32 mapId)
{
    return GetU16(Row(mapId) + 4);
}

u32 MapHeader_GetInitScriptFileId(u32 mapId)
{
    return GetU16(Row(mapId) + 6);
}

u32 MapHeader_GetMessageBankId(u32 mapId)
{
    return GetU16(Row(mapId) + 8);
}

u32 MapHeader_GetDayMusic(u32 mapId)
{
    return GetU16(Row(mapId) + 10);
}

u32 MapHeader_GetNightMusic(u32 mapId)
{
    return GetU16(Row(mapId) + 12);
}

u32 MapHeader_GetEncounterDataId(u32 mapId)
{
    return GetU16(Row(mapId) + 14);
}

u32 MapHeader_GetEventDataId(u32 mapId)
{
    return GetU16(Row(mapId) + 16);
}

u32 MapHeader_GetPlaceNameId(u32 mapId)
{
    return Row(mapId)[18];
}

u32 MapHeader_GetPopupStyle(u32 mapId)
{
    return Row(mapId)[19];
}

u32 MapHeader_GetWeather(u32 mapId)
{
    return Row(mapId)[kWeatherOffset];
}

u32 MapHeader_GetCameraId(u32 mapId)
{
    return Row(mapId)[21];
}

// Shifting drops the 7 type bits and the mask drops the permissions: map 588 stores 11 << 7, and
// 11 comes back.
u32 MapHeader_GetBattleBackground(u32 mapId)
{
    return Flags(mapId) >> 7 & 0x1F;
}

u32 MapHeader_GetMapType(u32 mapId)
{
    return Flags(mapId) & 0x7F;
}

bool MapHeader_HasEncounterData(u32 mapId)
{
    return MapHeader_GetEncounterDataId(mapId) != MAP_HEADER_NO_ENCOUNTERS;
}

// The permission nibble starts at bit 12, so this is bit 12, escape is bit 14 and travel is bit
// 15. Map 3 has nibble 11, binary 1011: cycling and travel are allowed, escape is not.
bool MapHeader_IsCyclingAllowed(u32 mapId)
{
    return (Flags(mapId) >> 12 & 1) != 0;
}

bool MapHeader_IsEscapeAllowed(u32 mapId)
{
    return (Flags(mapId) >> 14 & 1) != 0;
}

bool MapHeader_IsTravelAllowed(u32 mapId)
{
    return (Flags(mapId) >> 15 & 1) != 0;
}

// Map 3 allows travel but is a town, so the answer for it is false.
bool MapHeader_IsTravelAllowedOutsideTown(u32 mapId)
{
    return MapHeader_IsTravelAllowed(mapId) && MapHeader_GetMapType(mapId) != MAP_TYPE_TOWN;
}

// With only the known rows loaded, maps filled from map 3 also have matrix 0 and count as using
// it.
bool MapHeader_UsesWorldMatrix(u32 mapId)
{
    return MapHeader_GetMatrixId(mapId) == 0;
}

bool MapHeader_IsDungeon(u32 mapId)
{
    return MapHeader_GetMapType(mapId) == MAP_TYPE_DUNGEON;
}

bool MapHeader_IsBuilding(u32 mapId)
{
    u32 type = MapHeader_GetMapType(mapId);
    return type == MAP_TYPE_BUILDING || type == MAP_TYPE_BUILDING_2;
}

bool MapHeader_IsOutdoor(u32 mapId)
{
    u32 type = MapHeader_GetMapType(mapId);
    return type == MAP_TYPE_TOWN || type == MAP_TYPE_ROUTE;
}

bool MapHeader_IsMapType5(u32 mapId)
{
    return MapHeader_GetMapType(mapId) == MAP_TYPE_BUILDING_2;
}

u32 MapHeader_IsMapType5Flag(u32 mapId)
{
    return MapHeader_IsMapType5(mapId) ? 1 : 0;
}

bool MapHeader_HasPlaceName(const FieldSystem *fieldSystem)
{
    return MapHeader_GetPlaceNameId(static_cast<u32>(fieldSystem->location->mapId)) != 0;
}

// Gives the zero-based day in a year that always has a February 29: March 1 is 59 + 1 - 1 + 1 =
// row 60. A penalty gives row 1 whatever the date. Days are checked against 31, not the month's
// length, so April 31 lands on row 121, the same as May 1.
u32 MapHeader_GetCalendarRow(s32 year, s32 month, s32 day, bool penalty)
{
    if (penalty) {
        return 1;
    }
    static constexpr s32 kDaysBefore[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    s32 row = -1;
    // The saved clock comes from the save file: a day outside 1-31 is no date.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        // Every month after February counts February 29, leap year or not.
        row = kDaysBefore[month - 1] + day - 1 + (month > 2 ? 1 : 0);
    }
    // Row is still -1 when the month or day was out of range; such dates assert and use January 1.
    if (row < 0 || row >= static_cast<s32>(WEATHER_CALENDAR_DAYS)) {
        Debug_AssertFailed();
        return 0;
    }
    return static_cast<u32>(row);
}

u32 WeatherCalendar_Get(u32 row, u32 column)
{
    if (row >= WEATHER_CALENDAR_DAYS || column >= WEATHER_CALENDAR_COLUMNS) {
        Debug_AssertFailed();
        // An invalid row still gives the usual weather of its column; an invalid column gives that
        // of column 0.
        return kUsualWeather[column < WEATHER_CALENDAR_COLUMNS ? column : 0];
    }
    return GetTables().calendar[row * WEATHER_CALENDAR_COLUMNS + column];
}

// The save is read only for dated weather. Map 165 has weather 36, so on February 29 without a
// penalty it reads row 59, column 4, which is 11 in the known rows.
u32 MapHeader_GetWeatherForDate(const FieldSystem *fieldSystem, u32 mapId)
{
    u32 weather = MapHeader_GetWeather(mapId);
    if (weather < kFirstDatedWeather) {
        return weather;
    }
    const SaveClock *clock = SaveData_GetSaveClock(fieldSystem->saveData);
    u32 row = MapHeader_GetCalendarRow(clock->date.year, clock->date.month, clock->date.day,
        SaveClock_HasPenalty(clock) != 0);
    return WeatherCalendar_Get(row, weather - kFirstDatedWeather);
}

u32 MapHeader_GetEnteredWeather(FieldSystem *fieldSystem, u32 mapId)
{
    const u32 weather = MapHeader_GetWeatherForDate(fieldSystem, mapId);
    // Tested after the date is resolved, so a 14 or 16 that came from the calendar is cancelled by
    // its flag too.
    if ((weather == 14 && FieldSystem_CheckFlag(fieldSystem, SYSFLAG_FOG_CLEARED))
        || (weather == 16 && FieldSystem_CheckFlag(fieldSystem, SYSFLAG_DARKNESS_LIFTED))) {
        return 0;
    }
    return weather;
}

bool MapHeader_IsLinkRoomMap(u32 mapId)
{
    return mapId == 466;
}

bool MapHeader_IsLinkRoomEntranceMap(u32 mapId)
{
    // The list is not sorted, so it is searched from end to end. Entries are widened to 32 bits
    // for the comparison, so a large id cannot match by truncation.
    return std::find(std::begin(kLinkRoomEntranceMaps), std::end(kLinkRoomEntranceMaps), mapId)
        != std::end(kLinkRoomEntranceMaps);
}

bool MapHeader_IsMap219(u32 mapId)
{
    return mapId == 219;
}

bool MapHeader_IsMap287(u32 mapId)
{
    return mapId == 287;
}

bool MapHeader_IsMap253(u32 mapId)
{
    return mapId == 253;
}

bool MapHeader_IsMap220Group(u32 mapId)
{
    return mapId == 220 || mapId == 584 || mapId == 585;
}

// Returns 0 for a map not in the list. The id is compared as given, without MapHeader_ClampId, so
// an id out of range also gives 0 and does not assert.
u32 MapHeader_GetLocationEvolutionMethod(u32 mapId)
{
    for (const EvolutionPlace &place : kEvolutionPlaces) {
        if (place.mapId == mapId) {
            return place.method;
        }
    }
    return 0;
}
