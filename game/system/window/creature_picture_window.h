#pragma once
// A framed 10 x 10-tile area that shows a creature's front picture as a
// main-screen sprite, driven by its creator through a state byte: 0
// showing, 1 close now (frame, sprite and task go in the next frame), 2
// play the closing animation (sprite sequence 1), 3 closing animation
// running, back to 0 at its frame 6.
//
// The sprite's cells, animations, characters and palette are members 47,
// 46, 48 and 49 of the window-frame archive (38); the picture's two frames
// replace its characters and the picture's first 16 colours its palette.
#include "zul/types.h"

struct BgConfig;
struct CreatureRecord;

enum CreaturePictureWindowState : u8 {
    CREATURE_PICTURE_SHOWING = 0,
    CREATURE_PICTURE_CLOSE = 1,
    CREATURE_PICTURE_PLAY_CLOSING = 2,
    CREATURE_PICTURE_CLOSING = 3,
};

inline constexpr s32 CREATURE_PICTURE_WINDOW_RESOURCE_ID = 89301;
inline constexpr u32 CREATURE_PICTURE_WINDOW_CLOSED_FRAME = 6;

// The address of the state byte, or null when the task or its sprite
// cannot be made; it is invalid from the frame after the window closes.
u8 *CreaturePictureWindow_New(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile, u32 species,
    u32 gender, u32 heapId);
u8 *CreaturePictureWindow_NewFromCreature(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile,
    const CreatureRecord *creature, u32 heapId);
