#pragma once
// Treat pictures: one sprite per treat whose colours follow the treat's
// kind. Every kind shares archive 88's characters (member 0), cells (1) and
// animations (2), all under id 0xE000; kind k has its own palette, member
// k + 3, which a picture's palette slot (id 0xE000 + slot) is recoloured
// with. A set is made with a number of palette slots (at most 16) and
// takes one picture per slot.
//
// Bounds: a kind past the 29 named ones draws as kind 0; a picture asked
// for with every slot taken is a failed check and null. Missing members
// are logged by the loaders and leave the pictures blank.
//
// Sources: treat_pictures.cpp.
#include "game/graphics/sprites/sprite_set.h"
#include "zul/types.h"

inline constexpr u32 TREAT_PICTURE_ARCHIVE = 88;
inline constexpr s32 TREAT_PICTURE_RESOURCE_ID = 0xE000;
inline constexpr u32 TREAT_PICTURE_KINDS = 29;
inline constexpr u32 TREAT_PICTURE_MAX_SLOTS = 16;

struct TreatPictureSlot {
    u8 used;
    u8 kind;
    u16 index;
};

struct TreatPictureHolder;

struct TreatPicture {
    s16 slot;
    TreatPictureHolder *holder;
};

struct TreatPictures {
    u32 heapId;
    u32 charTransferMode; // 1 freeable region, 2 the same in the current mapping, else permanent
    u16 slotCount;
    u16 spriteCount;
    u16 vramTarget;
    SpriteSet sprites; // the list and the four collections with their lists
    TreatPictureSlot *slots;
};

TreatPictures *TreatPictures_New(u32 heapId, u32 spriteCount, u32 slotCount, u32 vramTarget, u32 charTransferMode);
void TreatPictures_Free(TreatPictures *set);
// Animation and drawing, once a frame.
void TreatPictures_Update(TreatPictures *set);
// A shown sprite at (x, y, z) on the main screen, or the sub screen when
// subScreen is set.
TreatPicture *TreatPictures_AddPicture(TreatPictures *set, u32 kind, s16 x, s16 y, s16 z, u32 headerPriority,
    u32 listPriority, u32 subScreen);
void TreatPictures_SetPictureKind(TreatPictures *set, TreatPicture *picture, u32 kind);
void TreatPictures_RemovePicture(TreatPictures *set, TreatPicture *picture);
// The picture's sprite, for showing and hiding it.
Sprite *TreatPicture_GetSprite(const TreatPicture *picture);
