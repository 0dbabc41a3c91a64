#pragma once
// Where a trainer class's picture lies in the trainer-picture archives.
//
// Bounds: any class gives members; faces other than the front are
// reported and answered with the front picture's archive. Pure lookup.
//
// Sources: trainer_sprite.cpp.
#include "zul/types.h"

inline constexpr u32 TRAINER_PICTURE_FRONT = 2;
inline constexpr u32 TRAINER_FRONT_PICTURE_ARCHIVE = 60;

// The five members class x 5 .. class x 5 + 4 in archive order.
struct TrainerPictureMembers {
    u32 archive;
    u32 chars;
    u32 palette;
    u32 cells;
    u32 anims;
    u32 picture;
};

void TrainerSprite_GetPictureMembers(u32 trainerClass, u32 face, TrainerPictureMembers *out);
