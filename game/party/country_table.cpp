/*
 * Looks up the region data of a country in one constant table of rows. Functions that take a
 * country code search the table, while those that take a row number index it directly, so the two
 * kinds of number must not be mixed. CountryTable_FindCountry turns the first into the second. Row
 * 0 doubles as the fallback for unknown countries and for row numbers out of range. Nothing
 * changes at run time.
 */
#include "game/party/country_table.h"

#include "game/system/frame/debug_assert.h"

#include <iterator>

namespace {

// The length of each order array becomes its row's count through std::size, so adding or dropping
// an entry also changes the region count and limit reported to callers.
constexpr u8 kOrder0[] = {
    1, 2, 3, 6, 8, 9, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 25, 27, 28, 29, 31, 33, 34, 35, 36, 40, 42, 43, 45,
    48, 49, 50, 52, 54, 55, 56, 58, 59, 60, 61, 62, 69, 70, 71, 72, 74, 77, 78, 79, 80, 81, 82, 83, 85, 86, 88, 89,
    90, 91, 92, 93, 94, 95, 97, 98, 100, 101, 102, 103, 104, 107, 111, 115, 117, 118, 121, 122, 126, 129, 131, 133,
    135, 140, 142, 146, 148, 149, 150, 151, 152, 156, 157, 158, 160, 161, 163, 164, 166, 167, 110, 171, 172, 179,
    183, 186, 187, 188, 189, 192, 193, 194, 196, 198, 199, 200, 202, 205, 207, 211, 212, 216, 218, 219, 204, 221,
    220, 222, 224, 226, 227,
};
constexpr u8 kOrder1[] = {
    1, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
};
constexpr u8 kOrder2[] = {
    1, 2, 3, 4, 5, 6, 7,
};
constexpr u8 kOrder3[] = {
    1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 21, 20, 2, 23, 24, 25, 26, 27,
};
constexpr u8 kOrder4[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
};
constexpr u8 kOrder5[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
    31,
};
constexpr u8 kOrder6[] = {
    1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
};
constexpr u8 kOrder7[] = {
    1, 2, 3, 7, 9, 8, 10, 17, 11, 12, 4, 6, 16, 13, 14, 15, 5,
};
constexpr u8 kOrder8[] = {
    1, 3, 2, 5, 4, 6,
};
constexpr u8 kOrder9[] = {
    2, 1, 4, 12, 13, 7, 6, 5, 11, 3, 18, 19, 22, 21, 17, 8, 9, 15, 10, 16, 14, 20,
};
constexpr u8 kOrder10[] = {
    2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
};
constexpr u8 kOrder11[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 22, 23, 25, 26, 27, 28, 29, 30,
    31, 32, 33, 34, 35,
};
constexpr u8 kOrder12[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
};
constexpr u8 kOrder13[] = {
    26, 8, 5, 15, 41, 21, 43, 10, 24, 13, 37, 2, 4, 1, 3, 31, 11, 20, 6, 40, 49, 17, 42, 46, 29, 27, 7, 48, 23, 45,
    32, 18, 47, 36, 50, 30, 44, 14, 28, 35, 25, 12, 39, 16, 34, 19, 33, 9, 38, 22,
};
constexpr u8 kOrder14[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 20, 13, 14, 15, 16, 17, 18, 19,
};
constexpr u8 kOrder15[] = {
    1, 2, 5, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
};
constexpr u8 kOrder16[] = {
    1, 2, 3, 5, 6, 7, 4,
};
constexpr u8 kOrder17[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 11, 16, 17, 18, 19, 20, 12, 21, 22, 23, 24,
};
constexpr u8 kOrder18[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
};

// The order list has no end marker; count is the only bound on it. As country is one byte, a code
// above 255 matches no row.
struct CountryRow {
    u8 country;
    u8 placeMember;
    u16 bank;
    const u8 *order;
    u32 count;
};

// Rows are not sorted by country (193 stands before 70), so the search has to be linear. A row's
// position is the number callers pass back in, so moving a row changes what that number means, and
// row 0 must remain the fallback.
constexpr CountryRow kRows[] = {
    { 0, 18, 694, kOrder0, std::size(kOrder0) },
    { 9, 0, 676, kOrder1, std::size(kOrder1) },
    { 12, 1, 677, kOrder2, std::size(kOrder2) },
    { 28, 2, 678, kOrder3, std::size(kOrder3) },
    { 36, 3, 679, kOrder4, std::size(kOrder4) },
    { 43, 4, 680, kOrder5, std::size(kOrder5) },
    { 77, 5, 681, kOrder6, std::size(kOrder6) },
    { 193, 6, 682, kOrder7, std::size(kOrder7) },
    { 70, 7, 683, kOrder8, std::size(kOrder8) },
    { 71, 8, 684, kOrder9, std::size(kOrder9) },
    { 219, 9, 685, kOrder10, std::size(kOrder10) },
    { 94, 10, 686, kOrder11, std::size(kOrder11) },
    { 101, 11, 687, kOrder12, std::size(kOrder12) },
    { 103, 12, 688, kOrder13, std::size(kOrder13) },
    { 156, 13, 689, kOrder14, std::size(kOrder14) },
    { 166, 14, 690, kOrder15, std::size(kOrder15) },
    { 172, 15, 691, kOrder16, std::size(kOrder16) },
    { 199, 16, 692, kOrder17, std::size(kOrder17) },
    { 220, 17, 693, kOrder18, std::size(kOrder18) },
};
// Keeps the array in step with the public row count, which bounds both the search and the range
// check in Row.
static_assert(std::size(kRows) == COUNTRY_TABLE_ROWS);

// Gives a valid row for any number, so the getters built on it need no check of their own. A
// number past the table asserts and then reads as row 0.
const CountryRow &Row(u32 row)
{
    if (row >= COUNTRY_TABLE_ROWS) {
        Debug_AssertFailed();
        return kRows[0];
    }
    return kRows[row];
}

// The first row whose country matches; -1 for none.
s32 Search(u32 country)
{
    for (u32 row = 0; row < COUNTRY_TABLE_ROWS; ++row) {
        if (kRows[row].country == country) {
            return static_cast<s32>(row);
        }
    }
    return -1;
}

} // namespace

u32 CountryTable_GetCount()
{
    return COUNTRY_TABLE_ROWS;
}

u32 CountryTable_FindCountry(u32 country)
{
    const s32 row = Search(country);
    // Not found (-1) and found at row 0 both give 0, so callers cannot tell an unknown country
    // from country 0 here.
    return row > 0 ? static_cast<u32>(row) : 0;
}

// One more than the number of regions: country 12 has 7, so its limit is 8. Unlike the row lookup,
// an unknown country does not fall back to row 0 but gives 0.
u32 CountryTable_GetRegionLimit(u32 country)
{
    const s32 row = Search(country);
    return row >= 0 ? kRows[row].count + 1 : 0;
}

// Country 28 is found at row 3 and gives bank 678. An unknown country gives row 0's bank, 694.
u32 CountryTable_GetRegionBankByCountry(u32 country)
{
    return CountryTable_GetRegionBank(CountryTable_FindCountry(country));
}

u32 CountryTable_GetRegionBank(u32 row)
{
    return Row(row).bank;
}

u32 CountryTable_GetCountryId(u32 row)
{
    return Row(row).country;
}

u32 CountryTable_GetPlaceMember(u32 row)
{
    return Row(row).placeMember;
}

// Points into constant data that the caller must not free. Read at most
// CountryTable_GetRegionCount entries, using the same row for both calls.
const u8 *CountryTable_GetRegionOrder(u32 row)
{
    return Row(row).order;
}

u32 CountryTable_GetRegionCount(u32 row)
{
    return Row(row).count;
}
