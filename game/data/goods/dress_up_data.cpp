#include "game/data/goods/dress_up_data.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/phrase.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockDressUp = 14;

DressUpPhoto sScratchPhoto;
ContestPhoto sScratchContestPhoto;

void CheckMagic(u32 magic)
{
    if (magic != DRESS_UP_PHOTO_FREE && magic != DRESS_UP_PHOTO_TAKEN) {
        Debug_AssertFailed();
    }
}

template <typename Photo>
Photo *ScratchPhoto(Photo *scratch)
{
    Debug_AssertFailed();
    std::memset(scratch, 0, sizeof *scratch);
    scratch->magic = DRESS_UP_PHOTO_FREE;
    return scratch;
}

} // namespace

u32 DressUpData_GetSize()
{
    return sizeof(DressUpData);
}

void DressUpData_Init(void *block)
{
    auto *data = static_cast<DressUpData *>(block);
    std::memset(data, 0, sizeof *data);
    for (DressUpPhoto &photo : data->photos) {
        photo.magic = DRESS_UP_PHOTO_FREE;
    }
    for (ContestPhoto &photo : data->contestPhotos) {
        photo.magic = DRESS_UP_PHOTO_FREE;
    }
    AccessoryCase_Init(&data->accessoryCase);
}

DressUpData *SaveData_GetDressUpData(SaveData *save)
{
    return static_cast<DressUpData *>(SaveData_GetBlock(save, kSaveBlockDressUp));
}

DressUpPhoto *DressUpData_GetPhoto(DressUpData *data, u32 photo)
{
    if (photo >= DRESS_UP_PHOTO_COUNT) {
        return ScratchPhoto(&sScratchPhoto);
    }
    CheckMagic(data->photos[photo].magic);
    return &data->photos[photo];
}

ContestPhoto *DressUpData_GetContestPhoto(DressUpData *data, u32 category)
{
    if (category >= DRESS_UP_CONTEST_PHOTO_COUNT) {
        return ScratchPhoto(&sScratchContestPhoto);
    }
    CheckMagic(data->contestPhotos[category].magic);
    return &data->contestPhotos[category];
}

u32 DressUpData_HasPhoto(const DressUpData *data, u32 photo)
{
    if (photo >= DRESS_UP_PHOTO_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return data->photos[photo].magic == DRESS_UP_PHOTO_TAKEN ? 1 : 0;
}

u32 DressUpData_HasContestPhoto(const DressUpData *data, u32 category)
{
    if (category >= DRESS_UP_CONTEST_PHOTO_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return data->contestPhotos[category].magic == DRESS_UP_PHOTO_TAKEN ? 1 : 0;
}

void DressUpPhoto_SetTitleWord(DressUpPhoto *photo, u16 word)
{
    Sentence title;
    std::memcpy(&title, reinterpret_cast<u8 *>(photo) + DRESS_UP_PHOTO_TITLE_OFFSET, sizeof title);
    Sentence_Clear(&title);
    Sentence_SetWord(&title, 0, word);
    std::memcpy(reinterpret_cast<u8 *>(photo) + DRESS_UP_PHOTO_TITLE_OFFSET, &title, sizeof title);
}

u16 DressUpPhoto_GetTitleWord(const DressUpPhoto *photo)
{
    Sentence title;
    std::memcpy(&title, reinterpret_cast<const u8 *>(photo) + DRESS_UP_PHOTO_TITLE_OFFSET, sizeof title);
    return Sentence_GetWord(&title, 0);
}
