#pragma once
// Where a trainer class's picture lies in the trainer-picture archives, and
// the battle's trainer picture sprite made from it: front pictures (face 2)
// in archive 60, back pictures (face 0) in archive 6, both laid out as five
// members per class.
//
// Bounds: any class gives members; faces other than the front and the back
// are reported and answered with the front picture's archive. A picture
// whose archive is missing or whose resources do not load makes no sprite
// (null) and keeps nothing loaded. Main thread.
//
// Sources: trainer_sprite.cpp.
#include "zul/types.h"

struct PaletteData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;

inline constexpr u32 TRAINER_PICTURE_BACK = 0;
inline constexpr u32 TRAINER_PICTURE_FRONT = 2;
inline constexpr u32 TRAINER_FRONT_PICTURE_ARCHIVE = 60;
inline constexpr u32 TRAINER_BACK_PICTURE_ARCHIVE = 6;
// Resource ids of a battle trainer picture, each plus the resource index.
inline constexpr s32 TRAINER_PICTURE_CHARS_ID = 20'015;
inline constexpr s32 TRAINER_PICTURE_PALETTE_ID = 20'010;
inline constexpr s32 TRAINER_PICTURE_CELLS_ID = 20'007;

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

// Loads the picture's chars, palette (through the palette data's main
// object palettes), cells and animations under the ids above plus the
// index, and adds its sprite at (x, y) on the main screen.
SpriteHandle *TrainerPicture_NewBattleSprite(SpriteSystem *spriteSystem, SpriteManager *manager,
    PaletteData *paletteData, s32 x, s32 y, u32 trainerClass, u32 face, u32 resourceIndex, u32 heapId);
// Deletes the sprite and releases the resources of its index.
void TrainerPicture_FreeBattleSprite(SpriteManager *manager, SpriteHandle *handle, u32 resourceIndex);
