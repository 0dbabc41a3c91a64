#pragma once
// The slot machine's sprite resources in one set: a sprite list with its
// renderer, the cell and VRAM transfers, and four resource collections
// whose slots are found by a small id shared by the machine's objects (0
// reel symbols, 1 digits, 2-10 the show's figures). Each table marks a
// free slot with its own marker id, which is never a resource id; a load
// into a full table, or a transfer by an id no slot holds, is a failed
// check that changes nothing. Main thread only.
//
// Sources: slot_sprites.cpp.
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

struct ArchiveHandle;
struct SlotSprites;

struct SlotSpriteHolder {
    u32 imageTransfer;
    Sprite *sprite;
    ImageProxy *proxy;
    SpriteResourceHeader header; // the sprite reads it while it lives
};

struct SlotSpritesTemplate {
    u32 heapId;
    s32 sprites;
    s32 transfers;
    u8 capacities[4]; // characters, palettes, cells, animations
    u8 markers[4];
};

// Null (nothing kept) when the heap has no room.
SlotSprites *SlotSprites_New(const SlotSpritesTemplate *spritesTemplate);
// Releases every slot still in use, then the set.
void SlotSprites_Free(SlotSprites *set);
void SlotSprites_Update(SlotSprites *set);
void SlotSprites_LoadChars(SlotSprites *set, u32 screen, ArchiveHandle *archive, u32 member, s32 id);
void SlotSprites_LoadPalette(SlotSprites *set, u32 screen, ArchiveHandle *archive, u32 member, s32 id);
void SlotSprites_LoadCells(SlotSprites *set, ArchiveHandle *archive, u32 member, s32 id);
void SlotSprites_LoadCellAnims(SlotSprites *set, ArchiveHandle *archive, u32 member, s32 id);
void SlotSprites_TransferChars(SlotSprites *set, s32 id);
void SlotSprites_DiscardChars(SlotSprites *set, s32 id);
void SlotSprites_TransferPalette(SlotSprites *set, s32 id);
void SlotSprites_DiscardPalette(SlotSprites *set, s32 id);
// Ids equal to their table's marker leave that table alone; ids no slot
// holds are ignored.
void SlotSprites_Release(SlotSprites *set, s32 charId, s32 paletteId, s32 cellId, s32 animId);
// Whether a slot of the table (0-3) holds the id.
bool SlotSprites_Holds(const SlotSprites *set, u32 table, s32 id);
// False (holder empty) when a resource is missing or the list is full.
bool SlotSprites_AddSprite(SlotSprites *set, SlotSpriteHolder *holder, const FixedVec3 *position, u32 screen,
    u32 imageTransfer, s32 ids[4], u32 bgPriority, u32 spritePriority);
void SlotSprites_RemoveSprite(SlotSpriteHolder *holder);
// The set's sprite list (null without one), for walking what is shown.
SpriteList *SlotSprites_GetList(const SlotSprites *set);
