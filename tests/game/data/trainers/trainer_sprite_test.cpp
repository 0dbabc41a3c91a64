/*
 * Checks how trainer pictures are located in their archives and how their battle sprites are made
 * and freed. The first test looks at member numbers alone and needs no screen. The others share a
 * fixture that resets the display hardware and the heaps before it sets up the sprite system and
 * manager. They count heap blocks before making a picture and again at the end, so a resource left
 * behind shows as a difference.
 */
#include "game/data/trainers/trainer_sprite.h"

#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_picture_builder.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

TEST(TrainerPictureMembersTest, FrontPicturesLieInArchive60AndBackPicturesInArchive6InTheSameLayout)
{
    struct Case {
        u32 face;
        u32 archive;
    };
    for (const Case &k : { Case { TRAINER_PICTURE_FRONT, 60 }, Case { TRAINER_PICTURE_BACK, 6 } }) {
        TrainerPictureMembers m {};
        // Five members in a row belong to a picture, so picture 7 starts at 7 * 5 = 35 and ends at
        // 39.
        TrainerSprite_GetPictureMembers(7, k.face, &m);
        EXPECT_EQ(m.archive, k.archive);
        EXPECT_EQ(m.chars, 35u);
        EXPECT_EQ(m.palette, 36u);
        EXPECT_EQ(m.cells, 37u);
        EXPECT_EQ(m.anims, 38u);
        EXPECT_EQ(m.picture, 39u);
    }
}

class TrainerPictureSpriteTest : public testing::Test {
protected:
    test::TempDir dir_;
    test::TrainerPictureScreen screen_;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        // When this fails, the test body is skipped but TearDown still runs, so Free is also
        // called on a screen whose SetUp failed.
        ASSERT_TRUE(screen_.SetUp(kHeap, 2));
    }
    void TearDown() override { screen_.Free(); }
};

TEST_F(TrainerPictureSpriteTest, ABackPictureIsMadeAtItsPlaceAndItsResourcesGoWithIt)
{
    test::WriteTrainerPicture(TRAINER_BACK_PICTURE_ARCHIVE, 3, { { 0, 0 } });
    const u32 blocks = Heap_GetBlockCount(kHeap);
    SpriteHandle *handle = TrainerPicture_NewBattleSprite(screen_.system, screen_.manager, nullptr, -80, 112, 3,
        TRAINER_PICTURE_BACK, 2, kHeap);
    ASSERT_NE(handle, nullptr);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(handle, &x, &y);
    EXPECT_EQ(x, -80);
    EXPECT_EQ(y, 112);
    // The palette id is the base id plus the 2 passed as the picture's index. An index of 0 or
    // more means it is loaded; after the free the same lookup turns negative.
    EXPECT_GE(SpriteSystem_GetPaletteIndex(screen_.manager, TRAINER_PICTURE_PALETTE_ID + 2, 1), 0);
    // A second picture of the same index is refused while the first holds its ids.
    test::AssertCounter asserts;
    EXPECT_EQ(TrainerPicture_NewBattleSprite(screen_.system, screen_.manager, nullptr, 0, 0, 3, TRAINER_PICTURE_BACK,
                  2, kHeap),
        nullptr);
    TrainerPicture_FreeBattleSprite(screen_.manager, handle, 2);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "sprite and resources gone";
    EXPECT_LT(SpriteSystem_GetPaletteIndex(screen_.manager, TRAINER_PICTURE_PALETTE_ID + 2, 1), 0);
}

TEST_F(TrainerPictureSpriteTest, WithoutItsArchiveNoPictureIsMadeAndNothingStaysLoaded)
{
    const u32 blocks = Heap_GetBlockCount(kHeap);
    EXPECT_EQ(TrainerPicture_NewBattleSprite(screen_.system, screen_.manager, nullptr, 0, 0, 3, TRAINER_PICTURE_FRONT,
                  0, kHeap),
        nullptr);
    EXPECT_EQ(TrainerPicture_NewBattleSprite(nullptr, nullptr, nullptr, 0, 0, 3, TRAINER_PICTURE_FRONT, 0, kHeap),
        nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

} // namespace
