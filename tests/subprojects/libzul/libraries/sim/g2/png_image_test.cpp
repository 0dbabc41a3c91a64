// The screenshot goldens' PNG code: checksums and a round trip.
#include "support/png_image.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(PngImage, ChecksumsMatchTheirStandardValues)
{
    const char *digits = "123456789";
    EXPECT_EQ(test::Crc32(reinterpret_cast<const u8 *>(digits), 9), 0xCBF43926u);
    const char *word = "Wikipedia";
    EXPECT_EQ(test::Adler32(reinterpret_cast<const u8 *>(word), 9), 0x11E60398u);
}

TEST(PngImage, PicturesSurviveARoundTripIndexedOrNot)
{
    // Three colours fit a palette. The second pass numbers every pixel, and 37 x 21 gives 777
    // distinct colours, too many for 256 entries.
    for (int colors : { 3, 1000 }) {
        test::RgbImage image;
        image.width = 37;
        image.height = 21;
        for (int i = 0; i < image.width * image.height; i++) {
            int value = colors > 256 ? i : (i / 5) % colors;
            image.rgb.insert(image.rgb.end(), { static_cast<u8>(value), static_cast<u8>(value >> 8), 200 });
        }
        std::vector<u8> file = test::EncodePng(image);
        // The colour type follows 8 signature bytes, 8 of chunk header, and 9 of width, height and
        // bit depth: offset 25.
        EXPECT_EQ(file[25], colors <= 256 ? 3 : 2) << "colour type";
        test::RgbImage back;
        ASSERT_TRUE(test::DecodePng(file, &back)) << colors;
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_EQ(back.rgb, image.rgb);
        // The header chunk ends at byte 33, so byte 40 is the last letter of the next chunk's
        // type, which the CRC covers too.
        file[40] ^= 1;
        EXPECT_FALSE(test::DecodePng(file, &back)) << "a damaged chunk fails its CRC";
    }
}

} // namespace
