#pragma once
// A framed 10 x 10-tile area that shows a creature's picture, driven by its
// creator through a state byte: 0 showing, 1 close now, 2 play the closing
// animation, 3 closing animation running.
//
// The creature picture and its sprite come with the creature-picture
// services, which are not built yet: for now the window draws and clears
// its frame and runs its states, and the closing animation ends at once.
#include "zul/types.h"

struct BgConfig;
struct CreatureRecord;

enum CreaturePictureWindowState : u8 {
    CREATURE_PICTURE_SHOWING = 0,
    CREATURE_PICTURE_CLOSE = 1,
    CREATURE_PICTURE_PLAY_CLOSING = 2,
    CREATURE_PICTURE_CLOSING = 3,
};

// The address of the state byte, or null when the task cannot be made; it
// is invalid from the frame after the window closes.
u8 *CreaturePictureWindow_New(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile, u32 species,
    u32 gender, u32 heapId);
u8 *CreaturePictureWindow_NewFromCreature(BgConfig *config, u8 layer, u8 x, u8 y, u8 palette, u16 baseTile,
    const CreatureRecord *creature, u32 heapId);
