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

struct CreatureRecord;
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
// Record mixing: received[n] is link id n's photo (null when absent).
// Taken photos whose CRC-32 matches none of the 11 own photos are new;
// photos 1-10 move down by their number (those past 10 are lost) and the
// new ones, each stored once, fill photos 1, 2, ... in link-id order.
// Photo 0 stays. Gives the slot count.
u32 DressUpData_MergePhotos(u32 slotCount, u32 ownId, DressUpData *data, const DressUpPhoto *const *received);
u32 DressUpPhoto_Crc32(const DressUpPhoto *photo);

// The title (a phrase sentence at byte 64): cleared, then word 0.
inline constexpr u32 DRESS_UP_PHOTO_TITLE_OFFSET = 64;
void DressUpPhoto_SetTitleWord(DressUpPhoto *photo, u16 word);
u16 DressUpPhoto_GetTitleWord(const DressUpPhoto *photo);

// Photo contents. Layouts (little-endian, offsets from the record's start):
// a studio photo holds the creature at 4, the clip mask at 60, the title
// at 64, 10 clips at 72, the backdrop at 112 and the state at 113; a
// contest photo the rank at 4, the creature at 8, the mask at 64, 20 clips
// at 68 and the backdrop at 148. The creature part (56 bytes) holds the
// personality, owner id, species, 11 nickname and 8 owner-name
// characters, depth, centre x and y, form and owner gender. Positions are
// lower-screen pixels with the stage at its confirm place.
// A record whose magic is neither free nor taken is a failed check: the
// getters then answer an empty photo, the setters write nothing but Clear,
// which makes the record free again. A slot past the last, or a value out
// of its byte's range, is a failed check; the slot is skipped and values
// are clamped. Accessory ids and backdrops are read back as stored (a
// damaged record may hold ids of 100 and more, backdrops of 18 and more):
// readers check them against their tables.
inline constexpr u32 DRESS_UP_PHOTO_CLIPS = 10;
inline constexpr u32 CONTEST_PHOTO_CLIPS = 20;
inline constexpr u8 DRESS_UP_PHOTO_STATE_TAKEN = 2;
inline constexpr s32 PHOTO_DEPTH_MIN = -127;
inline constexpr u32 PHOTO_NICKNAME_LENGTH = 11;
inline constexpr u32 PHOTO_OWNER_NAME_LENGTH = 8;

struct PhotoCreature {
    u32 personality;
    u32 ownerId;
    u16 species;
    u16 nickname[PHOTO_NICKNAME_LENGTH];
    u16 ownerName[PHOTO_OWNER_NAME_LENGTH];
    s8 depth;
    u8 x; // picture centre
    u8 y;
    u8 form;
    u8 ownerGender;
};

struct PhotoClip {
    u8 accessory;
    u8 x; // top-left of its quad
    u8 y;
    s8 depth;
};

void DressUpPhoto_Clear(DressUpPhoto *photo);
void DressUpPhoto_SetCreature(DressUpPhoto *photo, const CreatureRecord *creature, s32 x, s32 y, s32 depth);
// name: up to 8 characters ending in 0xFFFF when shorter.
void DressUpPhoto_SetOwner(DressUpPhoto *photo, const u16 *name, u32 gender);
void DressUpPhoto_SetClip(DressUpPhoto *photo, u32 slot, u32 accessory, s32 x, s32 y, s32 depth);
void DressUpPhoto_SetBackdrop(DressUpPhoto *photo, u32 backdrop);
void DressUpPhoto_MarkTaken(DressUpPhoto *photo);
void DressUpPhoto_GetCreature(const DressUpPhoto *photo, PhotoCreature *out);
u32 DressUpPhoto_GetClipMask(const DressUpPhoto *photo);
u32 DressUpPhoto_HasClip(const DressUpPhoto *photo, u32 slot);
void DressUpPhoto_GetClip(const DressUpPhoto *photo, u32 slot, PhotoClip *out);
u32 DressUpPhoto_GetBackdrop(const DressUpPhoto *photo);
u32 DressUpPhoto_GetState(const DressUpPhoto *photo);
void DressUpPhoto_GetTrainerName(const DressUpPhoto *photo, u16 out[PHOTO_OWNER_NAME_LENGTH]);

void ContestPhoto_Clear(ContestPhoto *photo);
void ContestPhoto_SetCreature(ContestPhoto *photo, const CreatureRecord *creature, s32 x, s32 y, s32 depth);
void ContestPhoto_SetOwner(ContestPhoto *photo, const u16 *name, u32 gender);
void ContestPhoto_SetClip(ContestPhoto *photo, u32 slot, u32 accessory, s32 x, s32 y, s32 depth);
void ContestPhoto_SetBackdrop(ContestPhoto *photo, u32 backdrop);
void ContestPhoto_SetRank(ContestPhoto *photo, u32 rank);
void ContestPhoto_MarkTaken(ContestPhoto *photo);
void ContestPhoto_GetCreature(const ContestPhoto *photo, PhotoCreature *out);
u32 ContestPhoto_GetClipMask(const ContestPhoto *photo);
u32 ContestPhoto_HasClip(const ContestPhoto *photo, u32 slot);
void ContestPhoto_GetClip(const ContestPhoto *photo, u32 slot, PhotoClip *out);
u32 ContestPhoto_GetBackdrop(const ContestPhoto *photo);
u32 ContestPhoto_GetRank(const ContestPhoto *photo);
void ContestPhoto_GetOwnerName(const ContestPhoto *photo, u16 out[PHOTO_OWNER_NAME_LENGTH]);
u32 ContestPhoto_GetOwnerGender(const ContestPhoto *photo);
void ContestPhoto_MakeCreature(const ContestPhoto *photo, CreatureRecord *creature);
// Species, level 0, no individual values, the stored personality and owner
// id, then the nickname and form.
void PhotoCreature_MakeCreature(const PhotoCreature *stored, CreatureRecord *creature);
