// The globe's places from the place archive's records, their marks from
// the globe block and the search for the marked place nearest the view.
#include "game/online/globe/globe_internal.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "game/data/blocks/save_blocks.h"
#include "game/data/world/globe_place.h"
#include "game/party/country_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One country record of the archive member: three 16-bit words, 6 bytes, whose position in the
// member gives the country's number.
struct CountryRecord {
    u16 kind;
    u16 u;
    u16 v;
};

// Writes the words low byte first with no header or count, so the reader has to get the number of
// records from the byte size.
std::vector<u8> Countries(const std::vector<CountryRecord> &records)
{
    std::vector<u8> bytes;
    for (const CountryRecord &r : records) {
        for (u16 value : { r.kind, r.u, r.v }) {
            bytes.push_back(static_cast<u8>(value));
            bytes.push_back(static_cast<u8>(value >> 8));
        }
    }
    return bytes;
}

// Region records have no kind word, just u and v, so they are 4 bytes long.
std::vector<u8> Regions(const std::vector<std::pair<u16, u16>> &records)
{
    std::vector<u8> bytes;
    for (auto [u, v] : records) {
        for (u16 value : { u, v }) {
            bytes.push_back(static_cast<u8>(value));
            bytes.push_back(static_cast<u8>(value >> 8));
        }
    }
    return bytes;
}

// A zeroed globe block held as bytes, so a test can compare its raw contents. The pointer from
// globe() is good while the Block lives and bytes is not resized.
struct Block {
    std::vector<u8> bytes = std::vector<u8>(GlobeData_GetSize(), 0);
    GlobeData *globe() { return reinterpret_cast<GlobeData *>(bytes.data()); }
};

std::unique_ptr<GlobePlaceList> NewList()
{
    auto list = std::make_unique<GlobePlaceList>();
    list->count = 0;
    return list;
}

TEST(GlobePlaces, CountriesSkipRecordZeroAndKindTwoAndKeepEveryOtherKind)
{
    auto list = NewList();
    // Record 0 stands for no country; kinds 0, 1 and any unknown kind are
    // places, kind 2 is not.
    const std::vector<u8> data = Countries({ { 0, 1, 1 }, { 0, 100, 200 }, { 2, 5, 5 }, { 1, 0xFFFF, 0x8000 },
        { 0xFFFF, 0x7FFF, 0 }, { 3, 7, 9 } });
    EXPECT_EQ(GlobePlaces_AddCountries(list.get(), data.data(), static_cast<u32>(data.size())), 0);
    struct Expected {
        u16 country;
        s16 u;
        s16 v;
    };
    // A country keeps its record's index as its number even when a record before it is skipped:
    // record 2 is left out, and record 3 lands at list index 1 as country 3. The 16-bit angles are
    // read as signed, so 0xFFFF becomes -1 and 0x8000 becomes -32768.
    const Expected expected[] = { { 1, 100, 200 }, { 3, -1, -32768 }, { 4, 32767, 0 }, { 5, 7, 9 } };
    ASSERT_EQ(list->count, std::size(expected));
    for (u32 i = 0; i < list->count; i++) {
        EXPECT_EQ(list->places[i].country, expected[i].country) << i;
        EXPECT_EQ(list->places[i].region, 0) << i;
        EXPECT_EQ(list->places[i].u, expected[i].u) << i;
        EXPECT_EQ(list->places[i].v, expected[i].v) << i;
    }
}

TEST(GlobePlaces, RegionsAreNumberedFromOneAndATrailingPartRecordIsIgnored)
{
    auto list = NewList();
    std::vector<u8> data = Regions({ { 9, 9 }, { 10, 20 }, { 30, 40 } });
    data.push_back(0x55);  // part of a fourth record
    data.push_back(0x55);
    data.push_back(0x55);
    // Three whole records and 3 odd bytes make 15 bytes; 15 / 4 gives 3 records, and record 0 is
    // skipped, which leaves regions 1 and 2.
    EXPECT_EQ(GlobePlaces_AddRegions(list.get(), 103, data.data(), static_cast<u32>(data.size())), 0);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->places[0].country, 103);
    EXPECT_EQ(list->places[0].region, 1);
    EXPECT_EQ(list->places[0].u, 10);
    EXPECT_EQ(list->places[1].region, 2);
    EXPECT_EQ(list->places[1].v, 40);
    // Members shorter than one record, or missing, add nothing.
    for (u32 size : { 0u, 1u, 3u, 4u }) {
        // Size 4 is one whole record, but it is record 0, which gives no place.
        EXPECT_EQ(GlobePlaces_AddRegions(list.get(), 12, data.data(), size), 0);
    }
    // The size claims data here, so the pointer itself must be tested before anything is read.
    EXPECT_EQ(GlobePlaces_AddRegions(list.get(), 12, nullptr, 400), 0);
    EXPECT_EQ(GlobePlaces_AddCountries(list.get(), nullptr, 400), 0);
    EXPECT_EQ(list->count, 2u);
}

TEST(GlobePlaces, PlacesPastTheListsEndAreDroppedAndTold)
{
    auto list = NewList();
    // 1,100 countries: the list keeps 1,024 and says it cut.
    std::vector<CountryRecord> records(1'101, CountryRecord { 0, 1, 1 });
    const std::vector<u8> countries = Countries(records);
    EXPECT_EQ(GlobePlaces_AddCountries(list.get(), countries.data(), static_cast<u32>(countries.size())), 1);
    EXPECT_EQ(list->count, GLOBE_PLACE_MAX);
    // Country 1 sits at index 0 because record 0 is skipped, so the last slot, index 1023, holds
    // country 1024.
    EXPECT_EQ(list->places[GLOBE_PLACE_MAX - 1].country, GLOBE_PLACE_MAX);
    const std::vector<u8> regions = Regions({ { 0, 0 }, { 1, 1 } });
    // The one region here, record 1, finds the list full: the call reports the cut and leaves
    // count as it was.
    EXPECT_EQ(GlobePlaces_AddRegions(list.get(), 9, regions.data(), static_cast<u32>(regions.size())), 1);
    EXPECT_EQ(list->count, GLOBE_PLACE_MAX);
    // Exactly full is no cut.
    auto exact = NewList();
    // 1,025 records less record 0 are 1,024 places, which fill the last slot without dropping one.
    records.resize(GLOBE_PLACE_MAX + 1);
    const std::vector<u8> fit = Countries(records);
    EXPECT_EQ(GlobePlaces_AddCountries(exact.get(), fit.data(), static_cast<u32>(fit.size())), 0);
    EXPECT_EQ(exact->count, GLOBE_PLACE_MAX);
}

TEST(GlobePlaces, ThePlaceRotationIsTurnUThenTiltMinusVThenAQuarterTurnAboutZ)
{
    for (auto [u, v] : { std::pair<s16, s16> { 0, 0 }, { 0x1000, 0x0800 }, { -32768, 32767 }, { -1, -16384 } }) {
        FixedMtx33 y;
        FixedMtx33 x;
        FixedMtx33 z;
        FixedMtx33 expected;
        FX_Mtx33RotY(&y, FX_SinAngle(static_cast<u16>(u)), FX_CosAngle(static_cast<u16>(u)));
        // The negation happens in int, and the cast then wraps it into a 16-bit angle, where
        // 0x10000 is a full turn: -(-16384) is 0x4000, a quarter turn.
        FX_Mtx33RotX(&x, FX_SinAngle(static_cast<u16>(-v)), FX_CosAngle(static_cast<u16>(-v)));
        FX_Mtx33RotZ(&z, FX_ONE, 0);
        // The order of the factors matters, because turns about different axes do not commute. The
        // expected matrix is built with the library's own fixed-point calls, so the entries are
        // compared exactly, with no tolerance for rounding.
        FX_Mtx33Concat(&y, &x, &expected);
        FX_Mtx33Concat(&expected, &z, &expected);
        FixedMtx33 made;
        GlobePlaces_MakeRotation(&made, u, v);
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                EXPECT_EQ(made.m[r][c], expected.m[r][c]) << u << "," << v << " [" << r << "][" << c << "]";
            }
        }
    }
    // At (0, 0) only the quarter turn is left: x goes to y.
    FixedMtx33 made;
    GlobePlaces_MakeRotation(&made, 0, 0);
    FixedVec3 out;
    const FixedVec3 unitX { FX_ONE, 0, 0 };
    FX_Mtx33MulVec(&unitX, &made, &out);
    EXPECT_EQ(out.x, 0);
    // Either sign of y is accepted, so this check holds the axis and the length; the direction is
    // held by the matrix comparison above.
    EXPECT_EQ(out.y < 0 ? -out.y : out.y, FX_ONE);
}

TEST(GlobePlaces, MarksComeFromTheBlockAndTheOwnPlaceAlwaysShowsThree)
{
    auto list = NewList();
    const std::vector<u8> countries = Countries({ { 0, 0, 0 }, { 0, 10, 10 }, { 0, 20, 20 }, { 0, 30, 30 } });
    GlobePlaces_AddCountries(list.get(), countries.data(), static_cast<u32>(countries.size()));
    const std::vector<u8> regions = Regions({ { 0, 0 }, { 40, 40 }, { 50, 50 } });
    GlobePlaces_AddRegions(list.get(), 2, regions.data(), static_cast<u32>(regions.size()));
    Block b;
    GlobeData_SetMark(b.globe(), 1, 0, 1);
    GlobeData_SetMark(b.globe(), 3, 0, 2);
    GlobeData_SetMark(b.globe(), 2, 2, 1);  // the own place, stored as met
    // Marks of places the files do not hold change nothing.
    GlobeData_SetMark(b.globe(), 200, 5, 1);
    GlobeData_SetMark(b.globe(), 2, 40, 2);
    struct Case {
        u32 ownCountry;
        u32 ownRegion;
        s32 ownIndex;
        std::vector<u16> marks;  // in list order: countries 1-3, then regions 2/1, 2/2
    };
    // ownIndex is the own place's index in the list, or -1 when the list does not hold it. With
    // 2/2 as home, index 4 shows 3 although the block stores 1; with 3/0 as home, index 2 shows 3
    // and index 4 goes back to the stored 1.
    const Case cases[] = {
        { 2, 2, 4, { 1, 0, 2, 0, 3 } },
        { 3, 0, 2, { 1, 0, 3, 0, 1 } },
        { 0, 0, -1, { 1, 0, 2, 0, 1 } },     // none registered
        { 200, 5, -1, { 1, 0, 2, 0, 1 } },   // a home the files do not hold
        { 2, 64, -1, { 1, 0, 2, 0, 1 } },
    };
    for (const Case &c : cases) {
        // The same list serves each case in turn, so marks from the case before must be
        // overwritten, or an old 3 would stay beside the new one.
        EXPECT_EQ(GlobePlaces_ApplyMarks(list.get(), b.globe(), c.ownCountry, c.ownRegion), c.ownIndex)
            << c.ownCountry << "/" << c.ownRegion;
        std::vector<u16> marks;
        for (u32 i = 0; i < list->count; i++) {
            marks.push_back(list->places[i].mark);
        }
        EXPECT_EQ(marks, c.marks) << c.ownCountry << "/" << c.ownRegion;
    }
    // Without a block every mark is 0 but the own place's.
    EXPECT_EQ(GlobePlaces_ApplyMarks(list.get(), nullptr, 1, 0), 0);
    EXPECT_EQ(list->places[0].mark, 3);
    // This place had mark 2 after the last case, so 0 shows that a call without a block clears old
    // marks.
    EXPECT_EQ(list->places[2].mark, 0);
}

TEST(GlobePlaces, TheNearestMarkedPlaceWithinReachIsFoundAndTheFirstWinsTies)
{
    auto list = NewList();
    // u, v pairs; the marks set below.
    const std::vector<u8> countries = Countries({ { 0, 0, 0 }, { 0, 1000, 2000 }, { 0, 1100, 2000 },
        { 0, 1050, 2000 }, { 0, 0xFFF0, 0x0010 }, { 0, 5000, 5000 }, { 0, 5000, 5000 } });
    GlobePlaces_AddCountries(list.get(), countries.data(), static_cast<u32>(countries.size()));
    const u16 marks[] = { 1, 2, 0, 3, 1, 1 };
    for (u32 i = 0; i < list->count; i++) {
        list->places[i].mark = marks[i];
    }
    struct Case {
        s32 x;
        s32 y;
        s32 found;
    };
    // A difference of 127 is within reach and 128 is not, as y 2127 and 2128 show against v 2000.
    // From x 1040 the unmarked 1050 is passed over, and 1000 at 40 beats 1100 at 60. Differences
    // wrap at 16 bits: 0x10 less 0xFFF0 is 0x20, so place 3 counts as near.
    const Case cases[] = {
        { 1000, 2000, 0 },
        { 1040, 2000, 0 },    // 1050 has no mark: 1000 is nearer than 1100
        { 1060, 2000, 1 },
        { 1127, 2000, 1 },
        { 1228, 2000, -1 },   // 128 away is out of reach
        { 1000, 2127, 0 },
        { 1000, 2128, -1 },
        { 0x10, 0xFFF0, 3 },  // across the wrap on both angles
        { -0x10, 0x0010, 3 }, // a tilt below 0 meets a u near the turn's end
        { 5000, 5000, 4 },    // equal places: the first
        { 30000, 30000, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GlobePlaces_FindNearest(list.get(), c.x, c.y), c.found) << c.x << "," << c.y;
    }
    auto empty = NewList();
    EXPECT_EQ(GlobePlaces_FindNearest(empty.get(), 0, 0), -1);
}

TEST(GlobeData, PartnerMarksOwnPlaceAndTheForeignFlagStayInsideTheBlock)
{
    Block b;
    GlobeData_SetMark(b.globe(), 4, 1, 2);
    struct Case {
        u32 country;
        u32 region;
        u32 mark;  // after the partner mark
    };
    const Case cases[] = {
        { 4, 1, 2 },    // a place with a mark keeps it
        { 4, 2, 1 },
        { 255, 63, 1 },
    };
    // The partner mark is 1 and goes to a place that has no mark yet, so 4/1 keeps its 2. 255/63
    // is the highest pair the block takes.
    for (const Case &c : cases) {
        GlobeData_MarkPartnerPlace(b.globe(), c.country, c.region);
        EXPECT_EQ(GlobeData_GetMark(b.globe(), c.country, c.region), c.mark) << c.country << "/" << c.region;
    }
    EXPECT_TRUE(GlobeData_HasForeignPlace(b.globe()));
    // Requests outside the ranges write nothing, not even past the block.
    const std::vector<u8> before = b.bytes;
    // Countries run from 1 to 255 and regions from 0 to 63, so each pair breaks one limit.
    // Comparing the bytes also catches a write that lands on another place inside the block.
    for (auto [country, region] : { std::pair<u32, u32> { 0, 0 }, { 256, 0 }, { 4, 64 }, { 103, 200 } }) {
        GlobeData_MarkPartnerPlace(b.globe(), country, region);
        GlobeData_SetOwnPlace(b.globe(), country, region);
    }
    EXPECT_EQ(b.bytes, before);
    GlobeData_MarkPartnerPlace(nullptr, 4, 4);
    GlobeData_SetOwnPlace(nullptr, 4, 4);
    EXPECT_FALSE(GlobeData_HasForeignPlace(nullptr));

    Block home;
    GlobeData_SetOwnPlace(home.globe(), 103, 7);
    // The own country and region have fixed byte offsets, 5 and 6, in the block; setting them also
    // gives the place mark 3.
    EXPECT_EQ(home.bytes[5], 103);
    EXPECT_EQ(home.bytes[6], 7);
    EXPECT_EQ(GlobeData_GetMark(home.globe(), 103, 7), 3u);
    // The home market is not a foreign place.
    EXPECT_FALSE(GlobeData_HasForeignPlace(home.globe()));
    // A second place in country 103 leaves the answer false; one in country 12 turns it true.
    GlobeData_MarkPartnerPlace(home.globe(), 103, 8);
    EXPECT_FALSE(GlobeData_HasForeignPlace(home.globe()));
    GlobeData_MarkPartnerPlace(home.globe(), 12, 0);
    EXPECT_TRUE(GlobeData_HasForeignPlace(home.globe()));
}

} // namespace
