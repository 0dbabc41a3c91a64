#pragma once
// The dress-up block (save block 14, 2,100 bytes): 11 studio photos of 116
// bytes, 5 contest photos of 152 bytes (one per contest category) from byte
// 1,276, and the accessory case from byte 2,036. A photo's first word is its
// magic: 4660 while free, 9029 once taken; any other magic is a failed
// check. A photo number past the last is a failed check and reaches a
// scratch free photo that no one else reads.
// Sources: dress_up_data.cpp.
#include "game/data/goods/accessory_case.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 DRESS_UP_PHOTO_COUNT = 11;
inline constexpr u32 DRESS_UP_CONTEST_PHOTO_COUNT = 5;
inline constexpr u32 DRESS_UP_PHOTO_FREE = 4660;
inline constexpr u32 DRESS_UP_PHOTO_TAKEN = 9029;

struct DressUpPhoto {
    u32 magic;
    u8 contents[112];
};
static_assert(sizeof(DressUpPhoto) == 116);

struct ContestPhoto {
    u32 magic;
    u8 contents[148];
};
static_assert(sizeof(ContestPhoto) == 152);

struct DressUpData {
    DressUpPhoto photos[DRESS_UP_PHOTO_COUNT];
    ContestPhoto contestPhotos[DRESS_UP_CONTEST_PHOTO_COUNT];
    AccessoryCase accessoryCase;
};
static_assert(sizeof(DressUpData) == 2'100);
static_assert(offsetof(DressUpData, contestPhotos) == 1'276);
static_assert(offsetof(DressUpData, accessoryCase) == DRESS_UP_ACCESSORY_CASE_OFFSET);

DressUpData *SaveData_GetDressUpData(SaveData *save);
DressUpPhoto *DressUpData_GetPhoto(DressUpData *data, u32 photo);
ContestPhoto *DressUpData_GetContestPhoto(DressUpData *data, u32 category);
// 1 when the photo is taken.
u32 DressUpData_HasPhoto(const DressUpData *data, u32 photo);
u32 DressUpData_HasContestPhoto(const DressUpData *data, u32 category);
// The title (a phrase sentence at byte 64): cleared, then word 0.
inline constexpr u32 DRESS_UP_PHOTO_TITLE_OFFSET = 64;
void DressUpPhoto_SetTitleWord(DressUpPhoto *photo, u16 word);
u16 DressUpPhoto_GetTitleWord(const DressUpPhoto *photo);
