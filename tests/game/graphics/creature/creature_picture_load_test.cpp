/*
 * Checks the loaders that cut tiles out of creature pictures against tiles cut straight from the
 * fixture's plain copy of the same picture. A test builds its expected bytes with Tile, calls the
 * caller-buffer and allocating forms of a loader, and compares the 32-byte tiles they give. Two
 * layouts are covered: row-major rectangles, and the object order that splits a 10 x 10 tile frame
 * into blocks. Allocated blocks come from one heap and must be freed in the test body, because the
 * fixture requires that heap to be empty and the resource file count to be unchanged at the end.
 */
#include "game/graphics/creature/creature_picture_load.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Tile (c, r) of a picture as 32 bytes: its eight rows of 8 texels.
Bytes Tile(const Bytes &picture, u32 c, u32 r)
{
    // The bytes must start at zero, because the loop below only ORs colours in, two texels to a
    // byte.
    Bytes tile(32, 0);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            u32 colour = test::PictureTexel(picture, c * 8 + x, r * 8 + y);
            // Even columns go to the low nibble and odd ones to the high nibble. Texel x 5 of row
            // 2 lands in byte 2 * 4 + 2 = 10, shifted left by 4.
            tile[y * 4 + x / 2] |= static_cast<u8>(colour << (4 * (x & 1)));
        }
    }
    return tile;
}

// There is no range check here: the buffer has to hold at least (index + 1) * 32 bytes.
Bytes TileAt(const Bytes &out, u32 index)
{
    return Bytes(out.begin() + index * 32, out.begin() + (index + 1) * 32);
}

class CreaturePictureLoad : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        test::WriteCreaturePictureArchives();
        // Taken after the archives are written, so whatever that step leaves registered belongs to
        // the baseline TearDown compares with.
        registered = ResourceFile_GetRegisteredCount();
    }
    void TearDown() override
    {
        // The count is compared with zero and not with a baseline, since SetUp resets the heaps.
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
        EXPECT_EQ(ResourceFile_GetRegisteredCount(), registered);
    }
    test::TempDir dir;
    test::AssertCounter asserts;
    u32 registered = 0;
};

TEST_F(CreaturePictureLoad, RowMajorTilesOfARectangleInBothPasses)
{
    // A picture is 20 x 10 tiles, two frames of 10 x 10 side by side. The second rectangle is
    // exactly the right-hand frame, and { 17, 8, 3, 2 } ends at column 20 and row 10, touching
    // both far edges.
    const struct {
        u32 archive;
        u32 member;
        PictureRect rect;
    } cases[] = { { 4, test::PICTURE_BODY_1, { 2, 1, 3, 2 } }, { 4, test::PICTURE_BODY_1, { 10, 0, 10, 10 } },
        { test::kBackwardPictureArchive, test::kBackwardBody, { 17, 8, 3, 2 } },
        { test::kBackwardPictureArchive, test::kBackwardBody, { 0, 0, 20, 10 } } };
    for (const auto &c : cases) {
        const Bytes plain = test::PlainPicture(static_cast<u16>(c.archive), static_cast<u16>(c.member));
        Bytes expected;
        // Rows form the outer loop. For { 2, 1, 3, 2 } the order is (2,1) (3,1) (4,1) (2,2) (3,2)
        // (4,2), six tiles or 192 bytes.
        for (s32 r = c.rect.y; r < c.rect.y + c.rect.height; ++r) {
            for (s32 col = c.rect.x; col < c.rect.x + c.rect.width; ++col) {
                Bytes tile = Tile(plain, static_cast<u32>(col), static_cast<u32>(r));
                expected.insert(expected.end(), tile.begin(), tile.end());
            }
        }
        // The 0xAA fill makes bytes the loader skipped differ from the expected tiles.
        Bytes out(expected.size(), 0xAA);
        Graphics_LoadCreaturePictureCharsNoSpots(c.archive, c.member, kHeap, c.rect.x, c.rect.y, c.rect.width,
            c.rect.height, out.data());
        EXPECT_EQ(out, expected) << c.archive << " " << c.rect.x;
        u8 *block = static_cast<u8 *>(Graphics_LoadCreaturePictureCharsNoSpotsAlloc(c.archive, c.member, kHeap,
            c.rect.x, c.rect.y, c.rect.width, c.rect.height));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Bytes(block, block + expected.size()), expected);
        Heap_Free(block);
    }
    EXPECT_EQ(asserts.count(), 0);
}

// Object order stores 100 tiles: first the 8 x 8 block at the upper left, row by row, and at the
// very end the 2 x 2 block at the lower right. The 32 tiles between them are held only by the
// permutation check.
TEST_F(CreaturePictureLoad, ObjOrderStartsWithTheUpperLeftBlockAndEndsWithTheLowerRight)
{
    const Bytes plain = test::BodyPicture(0);
    u8 *out = static_cast<u8 *>(Graphics_LoadCreaturePictureObjCharsAlloc(4, test::PICTURE_BODY_0, kHeap));
    ASSERT_NE(out, nullptr);
    // Copied out before the block goes back to the heap, so the comparisons below never touch
    // freed memory.
    const Bytes obj(out, out + CREATURE_PICTURE_OBJ_BYTES);
    Heap_Free(out);
    for (u32 i = 0; i < 64; ++i) {
        // Tile 10 of the output, for example, is column 2 of row 1.
        EXPECT_EQ(TileAt(obj, i), Tile(plain, i % 8, i / 8)) << i;
    }
    const u32 lastFour[4][2] = { { 8, 8 }, { 9, 8 }, { 8, 9 }, { 9, 9 } };
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(TileAt(obj, 96 + i), Tile(plain, lastFour[i][0], lastFour[i][1])) << i;
    }
    // Every tile of the 10 x 10 block appears once.
    std::vector<Bytes> got;
    std::vector<Bytes> all;
    for (u32 i = 0; i < 100; ++i) {
        got.push_back(TileAt(obj, i));
        all.push_back(Tile(plain, i % 10, i / 10));
    }
    // The comparison counts equal tiles, so a tile written twice in place of another makes it fail
    // even when the picture repeats a tile.
    EXPECT_TRUE(std::is_permutation(got.begin(), got.end(), all.begin(), all.end()));

    // The rectangle variants cut the same order from another place.
    Bytes second(CREATURE_PICTURE_OBJ_BYTES);
    // The rectangle starts at tile column 10, so tile 0 of the output is (10, 0) and tile 99, the
    // last of the 2 x 2 block, is (19, 9).
    const PictureRect frame1 { 10, 0, 10, 10 };
    Graphics_LoadCreaturePictureRectNoSpots(4, test::PICTURE_BODY_0, kHeap, &frame1, second.data());
    EXPECT_EQ(TileAt(second, 0), Tile(plain, 10, 0));
    EXPECT_EQ(TileAt(second, 99), Tile(plain, 19, 9));
    Bytes third(CREATURE_PICTURE_OBJ_BYTES);
    Graphics_LoadCreaturePictureObjCharsNoSpots(4, test::PICTURE_BODY_0, kHeap, third.data());
    EXPECT_EQ(third, obj);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(CreaturePictureLoad, SpotsOnlyForTheSpottedSpeciesInSpotModeTwo)
{
    const u32 personality = 0x88888888;
    Bytes spotted = test::BodyPicture(0);
    CreaturePicture_DrawSpots(spotted.data(), personality, false);
    const Bytes plain = test::BodyPicture(0);
    // Tile (3, 2) is the probe for all the cases below; if the spots left it unchanged, the
    // spotted and plain results could not be told apart.
    ASSERT_NE(Tile(spotted, 3, 2), Tile(plain, 3, 2));
    const struct {
        u32 spotMode;
        u32 species;
        // Spots need mode 2 and a spotted species together. { 2, 328 } fails on the species alone
        // and { 1, 327 } on the mode alone.
        bool spots;
    } cases[] = { { 2, 327, true }, { 2, 328, false }, { 1, 327, false }, { 0, 0, false }, { 2, 495, false } };
    for (const auto &c : cases) {
        const Bytes &source = c.spots ? spotted : plain;
        Bytes obj(CREATURE_PICTURE_OBJ_BYTES);
        Graphics_LoadCreaturePictureObjChars(4, test::PICTURE_BODY_0, kHeap, obj.data(), personality, false,
            c.spotMode, c.species);
        // Column 3 of row 2 lies in the leading 8 x 8 block, hence index 2 * 8 + 3 = 19.
        EXPECT_EQ(TileAt(obj, 2 * 8 + 3), Tile(source, 3, 2)) << c.spotMode << " " << c.species;
        Bytes rows(4 * 32);
        Graphics_LoadCreaturePictureChars(4, test::PICTURE_BODY_0, kHeap, 3, 2, 2, 2, rows.data(), personality, false,
            c.spotMode, c.species);
        EXPECT_EQ(TileAt(rows, 0), Tile(source, 3, 2)) << c.spotMode << " " << c.species;
        // A rectangle of one tile, so the returned block is compared over 32 bytes.
        u8 *block = static_cast<u8 *>(Graphics_LoadCreaturePictureCharsAlloc(4, test::PICTURE_BODY_0, kHeap, 3, 2, 1,
            1, personality, false, c.spotMode, c.species));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Bytes(block, block + 32), Tile(source, 3, 2));
        Heap_Free(block);
        Bytes rect(CREATURE_PICTURE_OBJ_BYTES);
        Graphics_LoadCreaturePictureRect(4, test::PICTURE_BODY_0, kHeap, 0, 0, 10, 10, rect.data(), personality, false,
            c.spotMode, c.species);
        EXPECT_EQ(rect, obj);
        const PictureRect whole { 0, 0, 10, 10 };
        Graphics_LoadCreaturePictureRectToBuffer(4, test::PICTURE_BODY_0, kHeap, &whole, rect.data(), personality,
            false, c.spotMode, c.species);
        EXPECT_EQ(rect, obj);
    }
    EXPECT_TRUE(Graphics_IsSpottedSpecies(327));
    EXPECT_FALSE(Graphics_IsSpottedSpecies(495));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(CreaturePictureLoad, BadRequestsAreRefusedAndLeaveTheBufferAlone)
{
    // The limits are 20 columns and 10 rows: 15 + 6 = 21 and 12 + 10 = 22 pass the right edge, 9 +
    // 2 = 11 passes the bottom. Object order accepts no size but 10 x 10, so 8 x 8 is refused
    // although it lies inside the picture.
    const struct {
        const char *name;
        u32 member;
        PictureRect rect;
        bool objOrder;
    } cases[] = {
        { "PastTheRightEdge", test::PICTURE_BODY_0, { 15, 0, 6, 2 }, false },
        { "PastTheBottom", test::PICTURE_BODY_0, { 0, 9, 2, 2 }, false },
        { "Negative", test::PICTURE_BODY_0, { -1, 0, 2, 2 }, false },
        { "Empty", test::PICTURE_BODY_0, { 0, 0, 0, 2 }, false },
        { "ObjOrderOfAnotherSize", test::PICTURE_BODY_0, { 0, 0, 8, 8 }, true },
        { "ObjOrderOutside", test::PICTURE_BODY_0, { 12, 0, 10, 10 }, true },
        { "ShortPicture", test::PICTURE_SHORT, { 0, 0, 2, 2 }, false },
        { "MissingMember", test::PICTURE_MISSING, { 0, 0, 2, 2 }, false },
    };
    for (const auto &c : cases) {
        Bytes out(CREATURE_PICTURE_OBJ_BYTES, 0xAA);
        // Reset for each case, so that the count at the end of the loop belongs to this request
        // alone.
        asserts.reset();
        if (c.objOrder) {
            Graphics_LoadCreaturePictureRectNoSpots(4, c.member, kHeap, &c.rect, out.data());
        } else {
            Graphics_LoadCreaturePictureCharsNoSpots(4, c.member, kHeap, c.rect.x, c.rect.y, c.rect.width,
                c.rect.height, out.data());
            // The allocating form has to answer null for the same request, here with spot drawing
            // switched on; a block left behind would show up in TearDown.
            EXPECT_EQ(Graphics_LoadCreaturePictureCharsAlloc(4, c.member, kHeap, c.rect.x, c.rect.y, c.rect.width,
                          c.rect.height, 0, true, 2, 327),
                nullptr)
                << c.name;
        }
        EXPECT_EQ(out, Bytes(CREATURE_PICTURE_OBJ_BYTES, 0xAA)) << c.name;
        // A lower bound, because the rectangle cases make two refused calls and the object-order
        // cases one.
        EXPECT_GE(asserts.count(), 1) << c.name;
    }
}

} // namespace
