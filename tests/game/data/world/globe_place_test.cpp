// The globe block's places: own place bytes and 2-bit marks by country
// and region.
#include "game/data/world/globe_place.h"

#include "game/data/blocks/save_blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Backs the opaque globe type with a zeroed buffer of the size it reports, so tests can set and
// compare raw bytes. The pointer from globe() lasts as long as the vector's storage.
struct Block {
    std::vector<u8> bytes = std::vector<u8>(GlobeData_GetSize(), 0);
    GlobeData *globe() { return reinterpret_cast<GlobeData *>(bytes.data()); }
};

TEST(GlobePlace, MarksArePlacedByCountryAndRegionWithinTheBlock)
{
    Block b;
    struct Case {
        u32 country;
        u32 region;
        u32 byte;  // of the block
        u32 shift; // within it
    };
    // The cases fit byte 8 + (country - 1) * 16 + region / 4 and shift (region % 4) * 2. Country
    // 255, region 63 gives 8 + 4,064 + 15 = 4,087 and shift 6.
    const Case cases[] = {
        { 1, 0, 8, 0 },
        { 1, 3, 8, 6 },
        { 2, 0, 24, 0 },
        { 255, 63, 4'087, 6 }, // the block's last byte
    };
    for (const Case &c : cases) {
        GlobeData_SetMark(b.globe(), c.country, c.region, 2);
        EXPECT_EQ((b.bytes[c.byte] >> c.shift) & 3, 2u) << c.country << "/" << c.region;
        EXPECT_EQ(GlobeData_GetMark(b.globe(), c.country, c.region), 2u);
    }
    // Places outside the block read 0 and write nothing.
    const std::vector<u8> before = b.bytes;
    // Countries run from 1 to 255 and regions from 0 to 63. By the same sum, region 64 of country
    // 5 would land on country 6's first mark.
    for (auto [country, region] : { std::pair<u32, u32> { 0, 0 }, { 256, 0 }, { 5, 64 }, { 5, 255 } }) {
        GlobeData_SetMark(b.globe(), country, region, 1);
        EXPECT_EQ(GlobeData_GetMark(b.globe(), country, region), 0u);
    }
    EXPECT_EQ(b.bytes, before);
}

TEST(GlobePlace, OwnPlaceBytesAndMarkKinds)
{
    Block b;
    b.bytes[5] = 12;
    b.bytes[6] = 4;
    EXPECT_EQ(GlobeData_GetOwnCountry(b.globe()), 12);
    EXPECT_EQ(GlobeData_GetOwnRegion(b.globe()), 4);
    EXPECT_EQ(GlobeData_GetOwnCountry(nullptr), 0);
    GlobeData_SetMark(b.globe(), 7, 1, 1);
    // Regions 0 to 3 share one byte, so writing region 2 must keep region 1's mark and leave
    // region 0 at zero.
    GlobeData_SetMark(b.globe(), 7, 2, 3);
    EXPECT_EQ(GlobeData_GetMark(b.globe(), 7, 1), 1u);
    EXPECT_EQ(GlobeData_GetMark(b.globe(), 7, 2), 3u);
    EXPECT_EQ(GlobeData_GetMark(b.globe(), 7, 0), 0u);
}

} // namespace
