// The photo merge of record mixing on a bare dress-up block: a received
// photo equal to one of the own photos that the shift pushes out is not
// let in through the second test, so no own photo beyond the new ones is
// overwritten; the own link id's photo and absent senders are skipped.
#include "game/data/goods/dress_up_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

DressUpPhoto Taken(u8 seed)
{
    DressUpPhoto photo {};
    photo.magic = DRESS_UP_PHOTO_TAKEN;
    std::memset(photo.contents, seed, sizeof photo.contents);
    return photo;
}

bool Same(const DressUpPhoto &a, const DressUpPhoto &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DressUpMerge, OnlyPhotosNewBeforeTheShiftAreStored)
{
    DressUpData data {};
    for (u32 i = 0; i < DRESS_UP_PHOTO_COUNT; ++i) {
        data.photos[i] = Taken(static_cast<u8>(i + 1));
    }
    const DressUpPhoto fresh = Taken(0x80);
    const DressUpPhoto lastOwn = data.photos[10];
    // Link 0 is the player; 1 sends a new photo, 2 the player's photo 10
    // (lost by the shift), 3 is absent, 4 a new photo again.
    const DressUpPhoto ownSent = Taken(0x90);
    const DressUpPhoto *received[5] = { &ownSent, &fresh, &lastOwn, nullptr, &fresh };
    EXPECT_EQ(DressUpData_MergePhotos(5, 0, &data, received), 5u);
    EXPECT_TRUE(Same(data.photos[0], Taken(1)));
    EXPECT_TRUE(Same(data.photos[1], fresh));
    EXPECT_EQ(data.photos[2].magic, DRESS_UP_PHOTO_FREE);
    EXPECT_TRUE(Same(data.photos[3], Taken(2)));
    // Photos 9 and 10 are pushed out; the old photo 8 is the last.
    EXPECT_TRUE(Same(data.photos[10], Taken(9)));
}

TEST(DressUpMerge, NothingNewLeavesThePhotos)
{
    DressUpData data {};
    for (u32 i = 0; i < DRESS_UP_PHOTO_COUNT; ++i) {
        data.photos[i] = Taken(static_cast<u8>(i + 1));
    }
    const DressUpData before = data;
    DressUpPhoto freePhoto = Taken(0x70);
    freePhoto.magic = DRESS_UP_PHOTO_FREE;
    const DressUpPhoto *received[5] = { nullptr, &data.photos[4], &freePhoto, nullptr, nullptr };
    DressUpData_MergePhotos(5, 0, &data, received);
    EXPECT_EQ(std::memcmp(&data, &before, sizeof data), 0);
    EXPECT_EQ(DressUpData_MergePhotos(5, 0, nullptr, received), 5u);
}

} // namespace
