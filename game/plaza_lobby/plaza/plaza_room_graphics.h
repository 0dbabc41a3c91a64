#pragma once
// The plaza room's graphics: the top screen's 3D layer (main BG0) under
// the text layer of the room's windows (main BG1), three text layers of
// the lower screen (sub BG0-BG2), the window frames' tiles, the OBJ
// managers, the room's sprite set (24 sprites, four resource collections
// of 24) and the 3D engine state. Made in the room's init step before
// anything that draws, freed in its exit step after them. A missing
// sprite animation file leaves the room without sprites; the rest runs.
//
// Main thread. Sources: plaza_room_graphics.cpp.
#include "zul/types.h"

struct BgConfig;
struct PlazaGraphics;
struct SaveData;
struct SpriteList;
struct SpriteSet;

inline constexpr u8 PLAZA_TEXT_LAYER = 1;
inline constexpr u32 PLAZA_SPRITE_COUNT = 24;

PlazaGraphics *PlazaGraphics_Create(SaveData *save, u32 heapId);
void PlazaGraphics_Delete(PlazaGraphics *graphics);
BgConfig *PlazaGraphics_GetBgConfig(PlazaGraphics *graphics);
// Null when the room has no sprites.
SpriteSet *PlazaGraphics_GetSprites(PlazaGraphics *graphics);
// The frame's draw: the geometry reset before the scene, and after it the
// swap request and the sprites.
void PlazaGraphics_BeginDraw(PlazaGraphics *graphics);
void PlazaGraphics_EndDraw(PlazaGraphics *graphics);
// The V-blank's share: scheduled layer updates, OAM, VRAM transfers.
void PlazaGraphics_VBlank(PlazaGraphics *graphics);
