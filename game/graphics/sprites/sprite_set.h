#pragma once
// A simple sprite set: one sprite list with its renderer, four (or six)
// resource collections with their resource lists, and a heap id. Small
// screens and windows that show a handful of sprites load their resources
// into it by id and add sprites from a short template. A load that fails
// reports a failed check and loads nothing; freeing releases the sprites,
// the resources and their VRAM. Main thread only.
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

struct SpriteSetHeader;

struct SpriteSet {
    SpriteList *spriteList;
    SpriteRenderer renderer;
    SpriteResourceCollection *collections[SPRITE_RESOURCE_TYPE_COUNT];
    SpriteResourceList *lists[SPRITE_RESOURCE_TYPE_COUNT];
    u32 collectionCount;
    u32 heapId;
    SpriteSetHeader *headers;  // one per sprite added
};

// Resource-list sizes: characters, palettes, cells, animations,
// multi-cells, multi-cell animations.
struct SpriteSetCounts {
    u8 counts[SPRITE_RESOURCE_TYPE_COUNT];
};

struct SpriteSetTemplate {
    s16 x, y, z;
    u16 animation;
    u32 priority;
    u32 palette;
    u32 vramType;  // 1 main, 2 sub (y + 192)
    s32 resourceIds[SPRITE_RESOURCE_TYPE_COUNT];
    u32 bgPriority;
    u32 vramTransfer;
};

// Six collections when the last two sizes are not 0, else four. False
// when the sprite list cannot be made.
bool SpriteSet_Init(SpriteSet *set, const SpriteSetCounts *counts, u32 spriteCapacity, u32 heapId);
void SpriteSet_LoadPalette(SpriteSet *set, u32 archive, u32 member, int compressed, u32 paletteCount, u32 vramType,
    s32 id);
void SpriteSet_LoadChars(SpriteSet *set, u32 archive, u32 member, int compressed, u32 vramType, s32 id);
void SpriteSet_LoadCellBank(SpriteSet *set, u32 archive, u32 member, int compressed, s32 id);
void SpriteSet_LoadCellAnimBank(SpriteSet *set, u32 archive, u32 member, int compressed, s32 id);
// Null when a resource is missing or the list is full. The set keeps the
// sprite's header until it is freed.
Sprite *SpriteSet_AddSprite(SpriteSet *set, const SpriteSetTemplate *spriteTemplate);
void SpriteSet_Free(SpriteSet *set);
