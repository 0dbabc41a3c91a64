#pragma once
// The set-up the minigames' screens share: text layers placed from a table
// (32x32 tilemaps of 2 KiB, their tiles and maps cleared), their release,
// and the blended, anti-aliased 3D display of a screen that draws its
// pictures in 3D. A null configuration does nothing.
#include "game/graphics/bg/bg_config.h"
#include "zul/types.h"

struct MinigameLayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};

void MinigameScreen_InitLayers(BgConfig *bg, const MinigameLayerPlace *places, u32 count, u32 heapId);
void MinigameScreen_FreeLayers(BgConfig *bg, const MinigameLayerPlace *places, u32 count);
// For a screen's Render3D set-up: BG0's priority and the clear colour; BG0's
// visibility and the fog switch are left as they are.
void MinigameScreen_Setup3D(u8 bg0Priority, u16 clearColor);
