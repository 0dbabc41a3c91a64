#pragma once
// The field cut-in's graphics: archive 97 opened for the cut-in's life, the
// band background on main layer 3, the sprite resources (characters 4,
// palettes 3, cells 4, animations 2 under the cut-in's resource ids), the
// creature picture written over characters [3] and palette [2], and one
// sprite per position record of the cut-in, brought up to date with the
// records every frame it draws.
//
// The resource helpers below serve the flight arrival's sprite set too.
//
// Bounds: a missing archive or member loads nothing of it (reported); the
// sprites whose resources are missing are not made and their records then
// only move. Every call takes null for the graphics.
//
// Sources: field_cut_in_graphics.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct FieldCutIn;
struct FieldCutInGraphics;
struct SpriteResource;
struct SpriteResourceCollection;

// Band background, sprite resources and the picture's buffers (heap, tail).
FieldCutInGraphics *FieldCutInGraphics_New(BgConfig *bgs, const void *creature, u32 gender, u32 heapId);
// In the V-blank wait: the VRAM transfers still to be made, then the
// picture over characters [3] and its palette over palette [2].
void FieldCutInGraphics_Transfer(FieldCutInGraphics *graphics);
// After the V-blank wait: the transferred resources' file data and the
// picture's buffers go.
void FieldCutInGraphics_DiscardFiles(FieldCutInGraphics *graphics);
void FieldCutInGraphics_AddSprites(FieldCutInGraphics *graphics, const FieldCutIn *cutIn);
void FieldCutInGraphics_ReleasePicture(FieldCutInGraphics *graphics);
// Characters [0] and cells [0] of the flying creature, to transfer next.
void FieldCutInGraphics_LoadFlyer(FieldCutInGraphics *graphics);
void FieldCutInGraphics_AddFlyer(FieldCutInGraphics *graphics, const FieldCutIn *cutIn);
void FieldCutInGraphics_RemoveFlyer(FieldCutInGraphics *graphics);
void FieldCutInGraphics_Draw(FieldCutInGraphics *graphics, const FieldCutIn *cutIn);
// Layer 3 cleared, every sprite and resource released, the archive closed.
void FieldCutInGraphics_Free(FieldCutInGraphics *graphics, BgConfig *bgs);
// A sprite brought up to date with its record: position, draw flag,
// animation (advanced one frame while animating), double-size affine scale
// and rotation in degrees. Takes a null sprite.
struct Sprite;
struct FieldCutInSprite;
void FieldCutInSprite_Sync(Sprite *sprite, const FieldCutInSprite &record);
// One sprite resource of the kind (SPRITE_RESOURCE_CHARS, _PALETTE with one
// line, _CELL_BANK or _CELL_ANIM_BANK) from the open archive for the main
// screen; null, reported, when it cannot be loaded.
SpriteResource *FieldCutInGraphics_LoadResource(SpriteResourceCollection *collection, ArchiveHandle *archive,
    u32 kind, u32 member, s32 id, u32 heapId);
// The VRAM of a transferred character or palette resource; other kinds
// hold none.
void FieldCutInGraphics_ReleaseVram(SpriteResource *resource, u32 kind);
// Sprites made, and of them those drawn in the last update.
u32 FieldCutInGraphics_CountSprites(const FieldCutInGraphics *graphics, u32 *drawn);
