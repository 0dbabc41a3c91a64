#pragma once
// The countries whose regions have names: per row the country code, the
// member of the globe's place archive (102) that positions its entries,
// the message bank (archive 26) that names them, the order they are
// offered in and their count. Row 0 stands for the list of countries
// itself (country 0, bank 694, 130 countries).
//
// Bounds: a row above 18 is a failed check and reads row 0.
//
// Sources: country_table.cpp.
#include "zul/types.h"

inline constexpr u32 COUNTRY_TABLE_ROWS = 19;
inline constexpr u32 COUNTRY_TABLE_PLACE_ARCHIVE = 102;
inline constexpr u32 COUNTRY_NAMES_BANK = 694;

u32 CountryTable_GetCount();
// The row of the country, 0 when it has none (country 0 is row 0 too).
u32 CountryTable_FindCountry(u32 country);
// The row's count + 1, 0 for a country without a row.
u32 CountryTable_GetRegionLimit(u32 country);
// A country without a row gets row 0's bank, the country names.
u32 CountryTable_GetRegionBankByCountry(u32 country);
u32 CountryTable_GetRegionBank(u32 row);
u32 CountryTable_GetCountryId(u32 row);
u32 CountryTable_GetPlaceMember(u32 row);
// The row's entries in the order they are offered, GetRegionCount long.
const u8 *CountryTable_GetRegionOrder(u32 row);
u32 CountryTable_GetRegionCount(u32 row);
