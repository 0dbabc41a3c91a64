#pragma once
// Map headers: one 24-byte row per map (593 maps) naming its data, music,
// place name, weather, camera, type and permissions, and the weather
// calendar (366 rows of 5 weather ids) behind the date-dependent weather ids
// 32-36. Both tables are found once, on first use, as the only run in the
// extracted program files ("arm9.bin", then the files of "overlay9/") whose
// known rows match; when none or several match, one line says so and the
// known rows alone serve: other maps read as map 3, other calendar days give
// each column's usual weather. Every lookup keeps the map id within 0-592
// (a larger one is reported and map 3 is used). Main thread only.
//
// Sources: map_header.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 MAP_HEADER_COUNT = 593;
inline constexpr u32 MAP_HEADER_SIZE = 24;
inline constexpr u32 WEATHER_CALENDAR_DAYS = 366;
inline constexpr u32 WEATHER_CALENDAR_COLUMNS = 5;
inline constexpr u16 MAP_HEADER_NO_ENCOUNTERS = 0xFFFF;

enum MapType : u32 {
    MAP_TYPE_NONE = 0,
    MAP_TYPE_TOWN = 1,
    MAP_TYPE_ROUTE = 2,
    MAP_TYPE_DUNGEON = 3,
    MAP_TYPE_BUILDING = 4,
    MAP_TYPE_BUILDING_2 = 5,
    MAP_TYPE_SPECIAL = 6,
};

enum MapHeaderSource : u32 {
    MAP_HEADER_SOURCE_KNOWN_ROWS = 0, // the search failed or has not run
    MAP_HEADER_SOURCE_PROGRAM = 1,
    MAP_HEADER_SOURCE_INJECTED = 2,
};

// Searches the program files again (tests, after writing them).
void MapHeader_LocateTables();
// The next use searches the program files again, as in a new process (a
// test's own tables must not outlive it).
void MapHeader_ForgetTables();
// Uses these tables (593 x 24 and 366 x 5 bytes, copied); null for either
// gives its known rows.
void MapHeader_SetTables(const u8 *headers, const u8 *calendar);
MapHeaderSource MapHeader_GetHeaderSource();
MapHeaderSource MapHeader_GetCalendarSource();
// Where a run matches all known rows, or -1; *matches counts the runs.
s64 MapHeader_FindHeaderTable(const u8 *bytes, u32 size, u32 *matches);
s64 MapHeader_FindWeatherCalendar(const u8 *bytes, u32 size, u32 *matches);

u32 MapHeader_ClampId(u32 mapId);

u32 MapHeader_GetAreaDataId(u32 mapId);
u32 MapHeader_GetMoveModelListId(u32 mapId);
u32 MapHeader_GetMatrixId(u32 mapId);
u32 MapHeader_GetScriptFileId(u32 mapId);
u32 MapHeader_GetInitScriptFileId(u32 mapId);
u32 MapHeader_GetMessageBankId(u32 mapId);
u32 MapHeader_GetDayMusic(u32 mapId);
u32 MapHeader_GetNightMusic(u32 mapId);
u32 MapHeader_GetEncounterDataId(u32 mapId);
u32 MapHeader_GetEventDataId(u32 mapId);
u32 MapHeader_GetPlaceNameId(u32 mapId);
u32 MapHeader_GetPopupStyle(u32 mapId);
u32 MapHeader_GetWeather(u32 mapId);
u32 MapHeader_GetCameraId(u32 mapId);
u32 MapHeader_GetBattleBackground(u32 mapId);
u32 MapHeader_GetMapType(u32 mapId);

bool MapHeader_HasEncounterData(u32 mapId);
bool MapHeader_IsCyclingAllowed(u32 mapId);
bool MapHeader_IsEscapeAllowed(u32 mapId);
bool MapHeader_IsTravelAllowed(u32 mapId);
bool MapHeader_IsTravelAllowedOutsideTown(u32 mapId);
bool MapHeader_UsesWorldMatrix(u32 mapId);
bool MapHeader_IsDungeon(u32 mapId);
bool MapHeader_IsBuilding(u32 mapId);
bool MapHeader_IsOutdoor(u32 mapId);
bool MapHeader_IsMapType5(u32 mapId);
u32 MapHeader_IsMapType5Flag(u32 mapId);
// The current map's place-name id is not 0.
bool MapHeader_HasPlaceName(const FieldSystem *fieldSystem);

// Weather ids up to 31 as they are; 32-36 from the calendar row of the
// saved clock's date (February 29 is row 59 and March 1 row 60 in every
// year; row 1 while the clock-change penalty runs).
u32 MapHeader_GetWeatherForDate(const FieldSystem *fieldSystem, u32 mapId);

// The weather a map is entered with: its weather for the date, with the
// dense fog (14) and the darkness (16) cleared to 0 once their system
// flags are set.
u32 MapHeader_GetEnteredWeather(FieldSystem *fieldSystem, u32 mapId);
// The calendar row of a date, as above.
u32 MapHeader_GetCalendarRow(s32 year, s32 month, s32 day, bool penalty);
u32 WeatherCalendar_Get(u32 row, u32 column);

bool MapHeader_IsLinkRoomMap(u32 mapId);
// The link room's map (466), as the link battle's journal entry asks it.
inline bool Map_IsId466(u32 mapId)
{
    return MapHeader_IsLinkRoomMap(mapId);
}
bool MapHeader_IsLinkRoomEntranceMap(u32 mapId);
bool MapHeader_IsMap219(u32 mapId);
bool MapHeader_IsMap287(u32 mapId);
bool MapHeader_IsMap253(u32 mapId);
bool MapHeader_IsMap220Group(u32 mapId);
// The level-up evolution method bound to the place (24-26), else 0.
u32 MapHeader_GetLocationEvolutionMethod(u32 mapId);
