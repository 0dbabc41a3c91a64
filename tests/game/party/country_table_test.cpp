// The country and region table: the searches, the limits, every row's
// offering order, and rows past the table.
#include "game/party/country_table.h"

#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each case feeds one country ID to the three lookups. An ID that is not in the table finds row 0,
// so it gets that row's bank, 694, but a limit of 0. Country 0 is row 0's own ID and keeps the
// row's real limit, 131.
TEST(CountryTable, SearchesByCountry)
{
    struct Case {
        u32 country, row, limit, bank;
    };
    // 0x109 has 9 in its low byte, yet must not find country 9, so the search may not cut the ID
    // to eight bits.
    for (const Case &c : { Case { 9, 1, 25, 676 }, Case { 12, 2, 8, 677 }, Case { 71, 9, 23, 684 },
             Case { 103, 13, 51, 688 }, Case { 220, 18, 52, 693 }, Case { 0, 0, 131, 694 }, Case { 5, 0, 0, 694 },
             Case { 255, 0, 0, 694 }, Case { 0x109, 0, 0, 694 } }) {
        EXPECT_EQ(CountryTable_FindCountry(c.country), c.row) << c.country;
        EXPECT_EQ(CountryTable_GetRegionLimit(c.country), c.limit) << c.country;
        EXPECT_EQ(CountryTable_GetRegionBankByCountry(c.country), c.bank) << c.country;
    }
    EXPECT_EQ(CountryTable_GetCount(), 19u);
}

TEST(CountryTable, RowsHoldTheirFieldsAndOrdersArePermutations)
{
    std::set<u32> countries;
    for (u32 row = 0; row < CountryTable_GetCount(); ++row) {
        // Row 0 stands last in the outside numbering: (0 + 18) % 19 = 18 gives bank 694, while row
        // 1 gives 19 % 19 = 0 and bank 676.
        EXPECT_EQ(CountryTable_GetRegionBank(row), 676 + (row + 18) % 19) << row;
        EXPECT_EQ(CountryTable_GetPlaceMember(row), (row + 18) % 19) << row;
        EXPECT_EQ(CountryTable_FindCountry(CountryTable_GetCountryId(row)), row);
        const u8 *order = CountryTable_GetRegionOrder(row);
        const u32 count = CountryTable_GetRegionCount(row);
        ASSERT_NE(order, nullptr);
        // A set drops duplicates. With as many entries as the count, a lowest of 1 and a highest
        // equal to the count, the order must be a permutation of 1 to count.
        std::set<u32> entries(order, order + count);
        EXPECT_EQ(entries.size(), count) << "row " << row << " offers an entry twice";
        if (row != 0) {
            EXPECT_EQ(*entries.begin(), 1u) << row;
            EXPECT_EQ(*entries.rbegin(), count) << row;
            countries.insert(CountryTable_GetCountryId(row));
        }
    }
    // Row 0 offers countries: every country with regions is among them.
    const std::set<u32> offered(CountryTable_GetRegionOrder(0), CountryTable_GetRegionOrder(0) + 130);
    for (u32 country : countries) {
        EXPECT_TRUE(offered.count(country)) << country;
    }
    EXPECT_EQ(CountryTable_GetRegionCount(0), 130u);
    EXPECT_EQ(CountryTable_GetRegionCount(13), 50u);
    EXPECT_EQ(CountryTable_GetRegionOrder(13)[0], 26);
}

TEST(CountryTable, ARowPastTheTableIsAFailedCheckAndReadsRowZero)
{
    test::AssertCounter asserts;
    EXPECT_EQ(CountryTable_GetRegionBank(19), 694u);
    EXPECT_EQ(CountryTable_GetCountryId(0xFFFFFFFF), 0u);
    EXPECT_EQ(CountryTable_GetRegionCount(19), 130u);
    EXPECT_EQ(CountryTable_GetPlaceMember(19), 18u);
    EXPECT_EQ(CountryTable_GetRegionOrder(100), CountryTable_GetRegionOrder(0));
    // One failed check for each of the five bad rows; the comparison's own read of row 0 adds
    // none.
    EXPECT_EQ(asserts.count(), 5);
}

} // namespace
